// The answers of the fake controller, from the state of its devices and
// scenes. Runs with the controller's mutex held.

#include <ambixsim/FakeController.h>

#include "SimState.h"

#include <cstring>

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

namespace AmbixSim {
namespace {

// Appends a child element and returns it, so calls can nest. With empty text the element is still
// written, only without content; that is how a scene whose ID was emptied still shows an "ID"
// element.
XMLElement* Add(XMLElement* parent, const char* name, const std::string& text = std::string())
{
    XMLElement* element = parent->GetDocument()->NewElement(name);
    if (!text.empty())
        element->SetText(text.c_str());
    parent->InsertEndChild(element);
    return element;
}

} // namespace

// Builds the "content" answer to one request and applies its changes to the devices and scenes. An
// action or mode not handled here gives an empty "content". Notices are only collected in
// *notices, because Handle must send the answer before them.
std::string FakeController::Answer(const std::string& action, const std::string& body,
                                   std::vector<std::string>* notices, std::vector<std::string>* methods)
{
    XMLDocument request;
    request.Parse(body.c_str(), body.size());
    // Null when the body holds no element, hence the checks on content below.
    const XMLElement* content = request.RootElement();
    XMLDocument answer;
    XMLElement* root = answer.NewElement("content");
    answer.InsertEndChild(root);

    // The pointer goes into m_devices itself, so changes made through it stay. It holds because
    // nothing here adds or removes devices. With duplicate ids the first one is found.
    auto device = [this](const char* id) -> SimDevice* {
        for (SimDevice& d : m_devices)
            if (d.id == id)
                return &d;
        return nullptr;
    };
    auto scene = [this](const char* id) -> std::vector<SimScene>::iterator {
        for (auto it = m_scenes.begin(); it != m_scenes.end(); ++it)
            if (it->id == id)
                return it;
        return m_scenes.end();
    };
    // Replaces the name and all steps but leaves the id alone, so "Modify" keeps it. Steps are
    // kept as text because the elements belong to the request document, which ends with this call.
    auto readScene = [](const XMLElement* element, SimScene& into) {
        into.name = Text(element, "Name");
        into.steps.clear();
        for (const XMLElement* d = element ? element->FirstChildElement("Device") : nullptr; d;
             d = d->NextSiblingElement("Device"))
            into.steps.push_back(PrintCompact(*d));
    };

    if (action == "GetDeviceList") {
        const std::string filter = Text(content, "DeviceType");
        for (const SimDevice& d : m_devices)
            if (filter == "All" || filter == d.type) {
                XMLElement* item = Add(root, "Device");
                Add(item, "DeviceID", d.id);
                Add(item, "DeviceName", d.name);
                Add(item, "DeviceType", d.type);
            }
    } else if (action == "GetStatus") {
        const XMLElement* key = content ? content->FirstChildElement("Device") : nullptr;
        if (const SimDevice* d = device(Text(key, "DeviceID")))
            WriteState(Add(root, "Device"), *d);
    } else if (action == "GetDeviceState") {
        // Answers by type, in the order asked: a type with two devices gives two states, and a
        // type asked twice is listed twice.
        for (const XMLElement* key = content ? content->FirstChildElement("Device") : nullptr; key;
             key = key->NextSiblingElement("Device"))
            for (const SimDevice& d : m_devices)
                if (d.type == Text(key, "DeviceType"))
                    WriteState(Add(root, "Device"), d);
    } else if (action == "Control") {
        // The method texts are built before the refusal check, so a refused request still shows
        // what was asked. A Method owns the "Params" element only when that is its very next
        // sibling; otherwise it is recorded with empty brackets. A Method "Set" followed by Params
        // with Value 60 gives "Set(Value=60)".
        const XMLElement* act = content ? content->FirstChildElement("Action") : nullptr;
        *methods = [&] {
            std::vector<std::string> list;
            for (const XMLElement* m = act ? act->FirstChildElement("Method") : nullptr; m;
                 m = m->NextSiblingElement("Method")) {
                std::string text = m->GetText() ? m->GetText() : "";
                text += "(";
                const XMLElement* params = m->NextSiblingElement();
                if (params && std::strcmp(params->Name(), "Params") == 0)
                    for (const XMLElement* p = params->FirstChildElement(); p; p = p->NextSiblingElement()) {
                        text += p == params->FirstChildElement() ? "" : ",";
                        text += std::string(p->Name()) + "=" + (p->GetText() ? p->GetText() : "");
                    }
                list.push_back(text + ")");
            }
            return list;
        }();
        // Stays 0 when no device or scene has the requested id.
        int result = 0;
        // A refusal set by the test changes nothing, as a controller that refuses does.
        const bool refused = m_controlResult >= 0 && m_controlResult != 1;
        if (!refused && std::strcmp(Text(act, "DeviceType"), "SceneMode") == 0) {
            auto it = scene(Text(act, "DeviceID"));
            if (it != m_scenes.end()) {
                // A scene that exists counts as success even if some of its steps name devices
                // that are gone; those are skipped. The steps run at once in stored order, with a
                // notice for each one that changed its device.
                result = 1;
                for (const std::string& step : it->steps) {
                    XMLDocument stepDoc;
                    stepDoc.Parse(step.c_str());
                    SimDevice* target = device(Text(stepDoc.RootElement(), "DeviceID"));
                    if (target && ApplyStep(*target, stepDoc.RootElement()->FirstChildElement("State")))
                        notices->push_back(DeviceNotice(*target));
                }
            }
        } else if (SimDevice* target = refused ? nullptr : device(Text(act, "DeviceID"))) {
            result = 1;
            bool changed = false;
            // Using |= rather than || runs each method even after one has changed something.
            // However many methods changed the device, one notice with its final state follows.
            for (const XMLElement* m = act->FirstChildElement("Method"); m; m = m->NextSiblingElement("Method")) {
                const XMLElement* params = m->NextSiblingElement();
                changed |= ApplyMethod(*target, m->GetText(),
                                       params && std::strcmp(params->Name(), "Params") == 0 ? params : nullptr);
            }
            if (changed)
                notices->push_back(DeviceNotice(*target));
        }
        // A forced result replaces the real one, so a forced 1 is reported even for an unknown
        // device.
        Add(Add(root, "Action"), "Result", std::to_string(m_controlResult >= 0 ? m_controlResult : result));
    } else if (action == "ConfigSceneMode") {
        const std::string mode = Text(content, "Mode");
        const XMLElement* sceneElement = content ? content->FirstChildElement("Scene") : nullptr;
        if (mode == "New") {
            SimScene created;
            // The counter is shared with AddScene and never goes back, so deleting a scene does
            // not free its number.
            created.id = "scene-" + std::to_string(m_nextScene++);
            readScene(sceneElement, created);
            m_scenes.push_back(created);
            Add(root, "SceneID", created.id);
        } else if (mode == "Modify") {
            // An unknown id changes nothing here or in "Delete", and the answer is the same empty
            // "content" as on success.
            auto it = scene(Text(content, "SceneID"));
            if (it != m_scenes.end())
                readScene(sceneElement, *it);
        } else if (mode == "Delete") {
            auto it = scene(Text(content, "SceneID"));
            if (it != m_scenes.end())
                m_scenes.erase(it);
        } else if (mode == "Get") {
            for (const SimScene& s : m_scenes) {
                XMLElement* element = Add(root, "Scene");
                Add(element, "Name", s.name);
                Add(element, "ID", s.id);
                for (const std::string& step : s.steps) {
                    XMLDocument stepDoc;
                    stepDoc.Parse(step.c_str());
                    // A tinyxml2 node belongs to its document, and stepDoc ends with this loop
                    // pass, so the step is cloned into the answer's document.
                    element->InsertEndChild(stepDoc.RootElement()->DeepClone(&answer));
                }
            }
        }
    }
    return PrintCompact(answer);
}

} // namespace AmbixSim

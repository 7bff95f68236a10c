/*
 * Translates between the library's control records and the XML exchanged with a controller. For a
 * request, elements are added under a "content" root, and the type code chooses which record the
 * base pointer is cast to; ReadDeviceState takes the reverse path for answers and notifications.
 * The reading helpers build on one another, from ChildText through ChildNumber to ReadOptional,
 * and an absent or unreadable element leaves its target untouched. Whoever passes in a record must
 * therefore clear it first if old values matter. Nothing is kept between calls.
 */
#include "AmbixXml.h"

#include "AmbixText.h"

#include <toolgrain/Util.h>

#include <cstring>

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

namespace Climolink {
namespace {

// The position is the type code, so the order has to agree with the AMBIX_ constants the callers
// switch on. TypeText and TypeCode carry the length 6 themselves and must grow with the table.
const char* const kTypeTexts[] = {"CommLight",    "LevelLight",         "Curtain",
                                  "AirCondition", "EnvironmentMonitor", "AudioProcessor"};

void ReadHead(const XMLElement* device, tagAmbixBaseControl* record, bool withType)
{
    if (const char* id = ChildText(device, "DeviceID"))
        UTIL::CUtil::memcpy_x(record->DeviceID, id);
    if (withType) {
        if (const char* type = ChildText(device, "DeviceType"))
            UTIL::CUtil::memcpy_x(record->DeviceType, type);
    }
}

// One "Method" with its "Params" element (returned for the parameters).
XMLElement* AddMethod(XMLElement* action, const char* method)
{
    AddText(action, "Method", method);
    return AddText(action, "Params", nullptr);
}

// Uses the numbering of the scene code's curtain table. An unknown action gives "", so "Method" is
// sent empty.
const char* CurtainMethod(int action)
{
    switch (action) {
    case 0:
        return "Open";
    case 1:
        return "Close";
    case 2:
        return "Stop";
    default:
        return "";
    }
}

void ReadAudioChannels(const XMLElement* device, ControlBGM* bgm)
{
    const XMLElement* state = device->FirstChildElement("AudioChannelState");
    if (!state)
        return;
    int index = 0;
    // Entries are filled by position, not by channel number: the third child goes to Channels[2]
    // even if its "Channel" says 7. Children beyond the array are ignored.
    for (const XMLElement* ch = state->FirstChildElement(); ch && index < AMBIX_AUDIO_CHANNELS;
         ch = ch->NextSiblingElement(), ++index) {
        tagAmbixAudioChannel& channel = bgm->Channels[index];
        ChildNumber(ch, "Type", &channel.Type);
        ChildNumber(ch, "Channel", &channel.Channel);
        ReadOptional(ch, "Volume", channel.Volume);
        ReadOptional(ch, "Mute", channel.Mute);
    }
}

} // namespace

// Null for a code outside the table, which AddText turns into an empty element.
const char* TypeText(int code)
{
    return code >= 0 && code < 6 ? kTypeTexts[code] : nullptr;
}

int TypeCode(const char* text)
{
    if (!text)
        return -1;
    for (int code = 0; code < 6; ++code)
        if (std::strcmp(text, kTypeTexts[code]) == 0)
            return code;
    return -1;
}

XMLElement* NewRequestRoot(XMLDocument& doc)
{
    XMLElement* root = doc.NewElement("content");
    doc.InsertEndChild(root);
    return root;
}

// Returning the new element lets calls be nested to build a tree. Null and "" both give an element
// without text. The document owns the nodes, so callers need not free them.
XMLElement* AddText(XMLElement* parent, const char* name, const char* text)
{
    XMLElement* element = parent->GetDocument()->NewElement(name);
    if (text && *text)
        element->InsertEndChild(parent->GetDocument()->NewText(text));
    parent->InsertEndChild(element);
    return element;
}

XMLElement* AddNumber(XMLElement* parent, const char* name, int value)
{
    return AddText(parent, name, std::to_string(value).c_str());
}

std::string PrintBody(XMLDocument& doc)
{
    tinyxml2::XMLPrinter printer;
    doc.Print(&printer);
    // CStrSize counts the closing null, so a size of 10 gives a string of 9 characters.
    return std::string(printer.CStr(), static_cast<std::size_t>(printer.CStrSize() > 0 ? printer.CStrSize() - 1 : 0));
}

// Null means the element is absent, "" that it is present without text; ReadPower and ReadScenes
// rely on the difference. The pointer refers to memory of the document and ends with it.
const char* ChildText(const XMLElement* parent, const char* name)
{
    const XMLElement* child = parent ? parent->FirstChildElement(name) : nullptr;
    if (!child)
        return nullptr;
    const char* text = child->GetText();
    return text ? text : "";
}

bool ChildNumber(const XMLElement* parent, const char* name, int* value)
{
    return ParseInt(ChildText(parent, name), value);
}

void SetOptional(tagAmbixOptional& field, int value)
{
    field.Set = true;
    field.Value = value;
}

// Goes through a local so that the field is marked as set only once a number was really read.
void ReadOptional(const XMLElement* parent, const char* name, tagAmbixOptional& field)
{
    int value = 0;
    if (ChildNumber(parent, name, &value))
        SetOptional(field, value);
}

// Changes are sent as "Method" and "Params" pairs that are siblings under one "Action", so their
// order ties them together. A dimming lamp with On 1 and Bright 40 sends SetPower and then
// SetBright; with neither set the action has no method.
void BuildControlBody(XMLElement* content, int code, const tagAmbixBaseControl* record, int actionId)
{
    XMLElement* action = AddText(content, "Action", nullptr);
    AddNumber(action, "id", actionId);
    AddText(action, "DeviceID", record->DeviceID);
    AddText(action, "DeviceType", record->DeviceType);
    switch (code) {
    case AMBIX_COMM_LIGHT: {
        const auto* lamp = reinterpret_cast<const ControlOrdinaryLamp*>(record);
        // On is a plain number in this record, not an optional, so the power command is always
        // sent.
        AddNumber(AddMethod(action, "SetPower"), "On", lamp->On);
        break;
    }
    case AMBIX_LEVEL_LIGHT: {
        const auto* lamp = reinterpret_cast<const ControlDimmingLamp*>(record);
        if (lamp->On.Set)
            AddNumber(AddMethod(action, "SetPower"), "On", lamp->On.Value);
        if (lamp->Bright.Set)
            AddNumber(AddMethod(action, "SetBright"), "Bright", lamp->Bright.Value);
        break;
    }
    case AMBIX_CURTAIN: {
        const auto* curtains = reinterpret_cast<const ControlCurtains*>(record);
        if (curtains->Action.Set)
            AddMethod(action, CurtainMethod(curtains->Action.Value));
        if (curtains->Shading.Set)
            AddNumber(AddMethod(action, "SetShading"), "Shading", curtains->Shading.Value);
        break;
    }
    case AMBIX_AIR_CONDITION: {
        const auto* air = reinterpret_cast<const ControlAirConditioning*>(record);
        if (air->On.Set)
            AddNumber(AddMethod(action, "SetPower"), "On", air->On.Value);
        if (air->Temperature.Set)
            AddNumber(AddMethod(action, "SetTemperature"), "Temperature", air->Temperature.Value);
        // The three temperatures share the parameter name "Temperature"; the method name tells
        // them apart.
        if (air->ColdTemperature.Set)
            AddNumber(AddMethod(action, "SetColdTemperature"), "Temperature", air->ColdTemperature.Value);
        if (air->HeatTemperature.Set)
            AddNumber(AddMethod(action, "SetHeatTemperature"), "Temperature", air->HeatTemperature.Value);
        if (air->Mode.Set)
            AddNumber(AddMethod(action, "SetMode"), "Mode", air->Mode.Value);
        if (air->WindSpeed.Set)
            AddNumber(AddMethod(action, "SetWindSpeed"), "WindSpeed", air->WindSpeed.Value);
        break;
    }
    case AMBIX_AUDIO_PROCESSOR: {
        const auto* bgm = reinterpret_cast<const ControlBGM*>(record);
        // The first channel alone is addressed. SetMute takes its value from the record's own Mute
        // but its target from that channel's Type and Channel.
        const tagAmbixAudioChannel& first = bgm->Channels[0];
        if (first.Volume.Set) {
            XMLElement* params = AddMethod(action, "SetVolume");
            AddNumber(params, "Type", first.Type);
            AddNumber(params, "Channel", first.Channel);
            AddNumber(params, "Volume", first.Volume.Value);
        }
        if (bgm->Mute.Set) {
            XMLElement* params = AddMethod(action, "SetMute");
            AddNumber(params, "Type", first.Type);
            AddNumber(params, "Channel", first.Channel);
            AddNumber(params, "Mute", bgm->Mute.Value);
        }
        break;
    }
    default:
        break;
    }
}

// The code decides which record type the base pointer is treated as, so record must point to an
// object of that type or to storage large enough for it. Under an unknown code just the head is
// read.
void ReadDeviceState(const XMLElement* device, int code, tagAmbixBaseControl* record, bool withType)
{
    if (!device || !record)
        return;
    ReadHead(device, record, withType);
    switch (code) {
    case AMBIX_COMM_LIGHT: {
        auto* lamp = reinterpret_cast<ControlOrdinaryLamp*>(record);
        ChildNumber(device, "On", &lamp->On);
        ChildNumber(device, "Online", &lamp->Online);
        break;
    }
    case AMBIX_LEVEL_LIGHT: {
        auto* lamp = reinterpret_cast<ControlDimmingLamp*>(record);
        ReadOptional(device, "On", lamp->On);
        ReadOptional(device, "Bright", lamp->Bright);
        ChildNumber(device, "Online", &lamp->Online);
        break;
    }
    case AMBIX_CURTAIN: {
        auto* curtains = reinterpret_cast<ControlCurtains*>(record);
        ReadOptional(device, "Shading", curtains->Shading);
        ChildNumber(device, "Online", &curtains->Online);
        break;
    }
    case AMBIX_AIR_CONDITION: {
        auto* air = reinterpret_cast<ControlAirConditioning*>(record);
        ReadOptional(device, "On", air->On);
        ReadOptional(device, "Temperature", air->Temperature);
        ReadOptional(device, "Mode", air->Mode);
        ReadOptional(device, "WindSpeed", air->WindSpeed);
        ChildNumber(device, "Online", &air->Online);
        break;
    }
    case AMBIX_ENVIRONMENT_MONITOR: {
        auto* env = reinterpret_cast<EnvironmentMonitor*>(record);
        ChildNumber(device, "Online", &env->Online);
        ChildNumber(device, "Temperature", &env->Temperature);
        ChildNumber(device, "Humidity", &env->Humidity);
        ChildNumber(device, "PM25", &env->PM25);
        break;
    }
    case AMBIX_AUDIO_PROCESSOR: {
        auto* bgm = reinterpret_cast<ControlBGM*>(record);
        ReadOptional(device, "CurrentPreset", bgm->CurrentPreset);
        ReadOptional(device, "Mute", bgm->Mute);
        ChildNumber(device, "Online", &bgm->Online);
        ReadAudioChannels(device, bgm);
        break;
    }
    default:
        break;
    }
}

// Looks at the first element under the root and nowhere else. False covers a missing root, element
// or number, and *result is then unchanged.
bool ReadResult(const XMLDocument& answer, int* result)
{
    const XMLElement* root = answer.RootElement();
    const XMLElement* first = root ? root->FirstChildElement() : nullptr;
    return first && ChildNumber(first, "Result", result);
}

} // namespace Climolink

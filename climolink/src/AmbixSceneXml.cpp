// Scene modes on the wire: a "Scene" holds "Name", one "Device" per step and,
// for "Modify", "ID". Reading a scene back fills each step into the next free
// slot of its type, with every state element that writing sends, so a scene
// read and written back again keeps all its steps.

#include "AmbixXml.h"

#include <toolgrain/Util.h>

#include <cstring>

using tinyxml2::XMLElement;

namespace Climolink {
namespace {

// A name's position is the number held in the record, so Mode 2 goes out as "Hot" and "Hot" is
// read back as 2. Reordering a table changes the meaning of stored values in both directions.
const char* const kAirModes[] = {"Auto", "Cold", "Hot", "Wind", "Wet"};
const char* const kWindModes[] = {"Auto", "Low", "Middle", "High"};
const char* const kCurtainMethods[] = {"Open", "Close", "Stop"};

template <std::size_t N>
const char* NameOf(const char* const (&names)[N], int value, const char* other)
{
    // The sign is tested before the cast, since a negative value would turn into a huge unsigned
    // one. With four wind modes, 3 gives "High" and 4 gives the fallback.
    return value >= 0 && static_cast<std::size_t>(value) < N ? names[value] : other;
}

// The reverse of NameOf, by exact and case-sensitive match. *value is left alone when nothing
// matches, so callers must test the return value before using it.
template <std::size_t N>
bool IndexOf(const char* const (&names)[N], const char* text, int* value)
{
    if (!text)
        return false;
    for (std::size_t i = 0; i < N; ++i)
        if (std::strcmp(names[i], text) == 0) {
            *value = static_cast<int>(i);
            return true;
        }
    return false;
}

// "Power": "On" or "Off"; false when missing.
bool ReadPower(const XMLElement* state, int* on)
{
    // An empty element comes back as "" and not as null, so it counts as present and reads as off,
    // as does any text other than "On".
    const char* power = ChildText(state, "Power");
    if (!power)
        return false;
    *on = std::strcmp(power, "On") == 0 ? 1 : 0;
    return true;
}

// Builds the part that steps of all types share and returns the empty "State" element, already
// attached, for the caller to fill with what is particular to the type.
XMLElement* AddStep(XMLElement* scene, const tagAmbixBaseControl& step, int code)
{
    XMLElement* device = AddText(scene, "Device", nullptr);
    AddText(device, "DeviceID", step.DeviceID);
    AddText(device, "Type", TypeText(code));
    AddNumber(device, "DelayTime", step.DelayTime);
    return AddText(device, "State", nullptr);
}

// Steps go out grouped by type in the order below, which may differ from the order in a scene that
// was read. Slots with an empty DeviceID are skipped wherever they lie, so the arrays may have
// gaps.
void WriteSteps(XMLElement* scene, const tagAmbixSceneItem& item)
{
    for (const ControlOrdinaryLamp& lamp : item.CommLight)
        if (lamp.DeviceID[0]) {
            // The cast relies on the control records beginning with the same fields as
            // tagAmbixBaseControl, which AddStep reads. A change to the head of one record has to
            // be made in all of them.
            XMLElement* state = AddStep(scene, reinterpret_cast<const tagAmbixBaseControl&>(lamp), AMBIX_COMM_LIGHT);
            AddText(state, "Power", lamp.On == 1 ? "On" : "Off");
        }
    for (const ControlDimmingLamp& lamp : item.LevelLight)
        if (lamp.DeviceID[0]) {
            XMLElement* state = AddStep(scene, reinterpret_cast<const tagAmbixBaseControl&>(lamp), AMBIX_LEVEL_LIGHT);
            AddText(state, "Power", lamp.On.Value == 1 ? "On" : "Off");
            if (lamp.Bright.Set)
                AddNumber(state, "Bright", lamp.Bright.Value);
        }
    for (const ControlCurtains& curtain : item.Curtain)
        if (curtain.DeviceID[0]) {
            XMLElement* state = AddStep(scene, reinterpret_cast<const tagAmbixBaseControl&>(curtain), AMBIX_CURTAIN);
            // An action outside the table becomes an empty "Method", which IndexOf does not match
            // when the scene is read again.
            if (curtain.Action.Set)
                AddText(state, "Method", NameOf(kCurtainMethods, curtain.Action.Value, ""));
            if (curtain.Shading.Set)
                AddNumber(state, "Shading", curtain.Shading.Value);
        }
    for (const ControlAirConditioning& air : item.AirCondition)
        if (air.DeviceID[0]) {
            XMLElement* state = AddStep(scene, reinterpret_cast<const tagAmbixBaseControl&>(air), AMBIX_AIR_CONDITION);
            // Here a nonzero value counts as on, while the two lamp types need exactly 1.
            AddText(state, "Power", air.On.Value != 0 ? "On" : "Off");
            if (air.Temperature.Set)
                AddNumber(state, "Temperature", air.Temperature.Value);
            if (air.Mode.Set)
                AddText(state, "Mode", NameOf(kAirModes, air.Mode.Value, "Auto"));
            if (air.WindSpeed.Set)
                AddText(state, "WindMode", NameOf(kWindModes, air.WindSpeed.Value, "Auto"));
        }
    for (const ControlBGM& bgm : item.AudioProcessor)
        if (bgm.DeviceID[0]) {
            XMLElement* state =
                AddStep(scene, reinterpret_cast<const tagAmbixBaseControl&>(bgm), AMBIX_AUDIO_PROCESSOR);
            AddNumber(state, "Mute", bgm.Mute.Value);
            // A scene step carries Channels[0] and no other entry of the array.
            XMLElement* channel = AddText(AddText(state, "AudioChannelState", nullptr), "AudioChannel", nullptr);
            AddNumber(channel, "Type", bgm.Channels[0].Type);
            AddText(channel, "Channel", "0");
            if (bgm.Channels[0].Volume.Set)
                AddNumber(channel, "Volume", bgm.Channels[0].Volume.Value);
            if (bgm.Channels[0].Mute.Set)
                AddNumber(channel, "Mute", bgm.Channels[0].Mute.Value);
        }
}

// The next free slot (empty DeviceID) of an array of five, or null.
template <typename Record>
Record* FreeSlot(Record (&slots)[AMBIX_SCENE_SLOTS])
{
    // A slot is free as long as its DeviceID is empty, so this depends on ReadScenes having zeroed
    // the item first.
    for (Record& slot : slots)
        if (!slot.DeviceID[0])
            return &slot;
    return nullptr;
}

// Elements that are missing or unreadable leave their fields as they were, which is zero and unset
// here because the item was cleared beforehand.
void ReadStateInto(const XMLElement* state, int code, tagAmbixBaseControl* step)
{
    int value = 0;
    switch (code) {
    case AMBIX_COMM_LIGHT:
        ReadPower(state, &reinterpret_cast<ControlOrdinaryLamp*>(step)->On);
        break;
    case AMBIX_LEVEL_LIGHT: {
        auto* lamp = reinterpret_cast<ControlDimmingLamp*>(step);
        if (ReadPower(state, &value))
            SetOptional(lamp->On, value);
        ReadOptional(state, "Bright", lamp->Bright);
        break;
    }
    case AMBIX_CURTAIN: {
        auto* curtain = reinterpret_cast<ControlCurtains*>(step);
        if (IndexOf(kCurtainMethods, ChildText(state, "Method"), &value))
            SetOptional(curtain->Action, value);
        ReadOptional(state, "Shading", curtain->Shading);
        break;
    }
    case AMBIX_AIR_CONDITION: {
        auto* air = reinterpret_cast<ControlAirConditioning*>(step);
        if (ReadPower(state, &value))
            SetOptional(air->On, value);
        ReadOptional(state, "Temperature", air->Temperature);
        if (IndexOf(kAirModes, ChildText(state, "Mode"), &value))
            SetOptional(air->Mode, value);
        if (IndexOf(kWindModes, ChildText(state, "WindMode"), &value))
            SetOptional(air->WindSpeed, value);
        break;
    }
    case AMBIX_AUDIO_PROCESSOR: {
        auto* bgm = reinterpret_cast<ControlBGM*>(step);
        ReadOptional(state, "Mute", bgm->Mute);
        const XMLElement* channels = state->FirstChildElement("AudioChannelState");
        if (const XMLElement* channel = channels ? channels->FirstChildElement() : nullptr) {
            ChildNumber(channel, "Type", &bgm->Channels[0].Type);
            ChildNumber(channel, "Channel", &bgm->Channels[0].Channel);
            ReadOptional(channel, "Volume", bgm->Channels[0].Volume);
            ReadOptional(channel, "Mute", bgm->Channels[0].Mute);
        }
        break;
    }
    default:
        break;
    }
}

// One "Device" step into the next free slot of its type; steps of unknown
// types, without an identifier, or beyond five of a type are not stored.
void ReadStep(const XMLElement* device, tagAmbixSceneItem& item)
{
    const char* id = ChildText(device, "DeviceID");
    const int code = TypeCode(ChildText(device, "Type"));
    if (!id || !*id)
        return;
    tagAmbixBaseControl* step = nullptr;
    // An environment monitor has a known type code but no slots in a scene, so it ends in the
    // default branch along with code -1.
    switch (code) {
    case AMBIX_COMM_LIGHT:
        step = reinterpret_cast<tagAmbixBaseControl*>(FreeSlot(item.CommLight));
        break;
    case AMBIX_LEVEL_LIGHT:
        step = reinterpret_cast<tagAmbixBaseControl*>(FreeSlot(item.LevelLight));
        break;
    case AMBIX_CURTAIN:
        step = reinterpret_cast<tagAmbixBaseControl*>(FreeSlot(item.Curtain));
        break;
    case AMBIX_AIR_CONDITION:
        step = reinterpret_cast<tagAmbixBaseControl*>(FreeSlot(item.AirCondition));
        break;
    case AMBIX_AUDIO_PROCESSOR:
        step = reinterpret_cast<tagAmbixBaseControl*>(FreeSlot(item.AudioProcessor));
        break;
    default:
        return;
    }
    if (!step)
        return;
    // Filling DeviceID is what marks the slot as taken; the next FreeSlot call for this type then
    // passes over it.
    UTIL::CUtil::memcpy_x(step->DeviceID, id);
    UTIL::CUtil::memcpy_x(step->DeviceType, TypeText(code));
    ChildNumber(device, "DelayTime", &step->DelayTime);
    if (const XMLElement* state = device->FirstChildElement("State"))
        ReadStateInto(state, code, step);
}

} // namespace

// What is sent depends on the mode text: "Delete" adds the scene's identifier, "New" and "Modify"
// add the scene itself, and other texts such as "Get" go out alone. Just Scenes[0] is used,
// whatever Count says.
void BuildSceneBody(XMLElement* content, const tagAmbixSceneMode& mode)
{
    const char* text = mode.Mode ? mode.Mode : "";
    AddText(content, "Mode", text);
    const bool isNew = std::strcmp(text, "New") == 0;
    const bool isModify = std::strcmp(text, "Modify") == 0;
    const tagAmbixSceneItem& first = mode.Scenes[0];
    if (std::strcmp(text, "Delete") == 0) {
        AddText(content, "SceneID", first.ID);
        return;
    }
    if (!isNew && !isModify)
        return;
    if (isModify)
        AddText(content, "SceneID", first.ID);
    // The scene joins the request once it holds a step; a modification always sends it.
    tinyxml2::XMLDocument* doc = content->GetDocument();
    XMLElement* scene = doc->NewElement("Scene");
    AddText(scene, "Name", first.Name);
    WriteSteps(scene, first);
    if (isModify)
        AddText(scene, "ID", first.ID);
    if (isModify || scene->FirstChildElement("Device"))
        content->InsertEndChild(scene);
    else
        doc->DeleteNode(scene);
}

// Appends behind the scenes already counted: with Count at 2 the first one read goes to Scenes[2],
// so the caller has to set Count before asking. A negative Count is refused because it would index
// before the array.
void ReadScenes(const XMLElement* root, tagAmbixSceneMode* mode)
{
    if (!root || mode->Count < 0)
        return;
    for (const XMLElement* scene = root->FirstChildElement(); scene && mode->Count < AMBIX_MAX_SCENES;
         scene = scene->NextSiblingElement()) {
        const char* name = ChildText(scene, "Name");
        const char* id = ChildText(scene, "ID");
        // A skipped scene uses up no entry. The name must have text, whereas an "ID" element that
        // is present but empty is accepted.
        if (!name || !*name || !id || !scene->FirstChildElement("Device"))
            continue;
        tagAmbixSceneItem& item = mode->Scenes[mode->Count];
        // Clears what the caller's memory held, otherwise old identifiers would make slots look
        // taken to FreeSlot.
        std::memset(&item, 0, sizeof item);
        UTIL::CUtil::memcpy_x(item.Name, UTIL::CUtil::utf8ToLocal(name).c_str());
        for (const XMLElement* device = scene->FirstChildElement("Device"); device;
             device = device->NextSiblingElement("Device"))
            ReadStep(device, item);
        UTIL::CUtil::memcpy_x(item.ID, id);
        ++mode->Count;
    }
}

} // namespace Climolink

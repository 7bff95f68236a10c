/*
 * Models the state of simulated room devices: their starting values, their XML form and the
 * changes that control methods and scene steps make to them. ApplyMethod and ApplyStep read their
 * input through Text and Number and change fields through Set, whose result tells whether a value
 * really moved. WriteState turns the same fields back into elements, and DeviceNotice wraps them
 * in a document of its own. The functions keep nothing between calls: the state lives in the
 * SimDevice that the caller passes in.
 */
#include "SimState.h"

#include <cstdlib>
#include <cstring>

using tinyxml2::XMLElement;

namespace AmbixSim {
namespace {

// tinyxml2 documents own their elements, so the new one is made by the parent's document and needs
// no delete here.
void Add(XMLElement* parent, const char* name, const std::string& text)
{
    XMLElement* element = parent->GetDocument()->NewElement(name);
    element->SetText(text.c_str());
    parent->InsertEndChild(element);
}

void Add(XMLElement* parent, const char* name, int value)
{
    Add(parent, name, std::to_string(value));
}

// The result says whether the value differed, so setting a lamp that is on to on again counts as
// no change.
bool Set(int& field, int value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

// The match is exact and case-sensitive. An empty text gives -1 with the tables used here, since
// they hold no empty name.
int IndexOf(const char* const* names, int count, const char* text)
{
    for (int i = 0; i < count; ++i)
        if (std::strcmp(names[i], text) == 0)
            return i;
    return -1;
}

} // namespace

std::vector<SimDevice> DefaultDevices()
{
    // The three arrays below run in parallel: entry i of each describes device i, so a new device
    // needs an entry in all of them and a larger count.
    std::vector<SimDevice> devices(6);
    const char* const types[] = {"CommLight",    "LevelLight",         "Curtain",
                                 "AirCondition", "EnvironmentMonitor", "AudioProcessor"};
    const char* const ids[] = {"lamp-1", "dimmer-1", "curtain-1", "aircon-1", "env-1", "audio-1"};
    const char* const names[] = {"Ceiling lamp",    "Desk dimmer", "Window curtain",
                                 "Air conditioner", "Room sensor", "Background music"};
    for (int i = 0; i < 6; ++i) {
        devices[i].id = ids[i];
        devices[i].name = names[i];
        devices[i].type = types[i];
    }
    // These indexes follow the order of the arrays: 1 is the dimmer, 2 the curtain, 5 the audio
    // device.
    devices[1].bright = 40;
    devices[2].shading = 100;
    devices[5].channels = {SimChannel{0, 0, kSimStartVolume, 0}, SimChannel{0, 1, -30, 0}};
    return devices;
}

// A null parent and an element without text give "" as well, so callers can compare or parse the
// result without a null check. Other results point into the document and last no longer than it
// does.
const char* Text(const XMLElement* parent, const char* name)
{
    const XMLElement* child = parent ? parent->FirstChildElement(name) : nullptr;
    const char* text = child ? child->GetText() : nullptr;
    return text ? text : "";
}

// Leading digits are enough: "40%" gives 40. With "abc" or an empty text strtol consumes nothing,
// end stays at the start and the fallback is returned.
int Number(const XMLElement* parent, const char* name, int fallback)
{
    const char* text = Text(parent, name);
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return end == text ? fallback : static_cast<int>(value);
}

std::string PrintCompact(const tinyxml2::XMLNode& node)
{
    // Without a file the printer writes to its own memory, and true leaves out line breaks and
    // indentation. The text is copied into the returned string before the printer goes away.
    tinyxml2::XMLPrinter printer(nullptr, true);
    node.Accept(&printer);
    return printer.CStr();
}

std::string DeviceNotice(const SimDevice& device)
{
    tinyxml2::XMLDocument doc;
    XMLElement* root = doc.NewElement("content");
    doc.InsertEndChild(root);
    XMLElement* element = doc.NewElement("Device");
    root->InsertEndChild(element);
    WriteState(element, device);
    return PrintCompact(doc);
}

void WriteState(XMLElement* device, const SimDevice& d)
{
    Add(device, "DeviceID", d.id);
    Add(device, "DeviceType", d.type);
    Add(device, "Online", d.online);
    // The type decides which further elements follow; a type not named here gets the three common
    // ones alone.
    if (d.type == "CommLight") {
        Add(device, "On", d.on);
    } else if (d.type == "LevelLight") {
        Add(device, "On", d.on);
        Add(device, "Bright", d.bright);
    } else if (d.type == "Curtain") {
        Add(device, "Shading", d.shading);
    } else if (d.type == "AirCondition") {
        Add(device, "On", d.on);
        Add(device, "Temperature", d.temperature);
        Add(device, "Mode", d.mode);
        Add(device, "WindSpeed", d.windSpeed);
    } else if (d.type == "EnvironmentMonitor") {
        Add(device, "Temperature", d.temperature);
        Add(device, "Humidity", d.humidity);
        Add(device, "PM25", d.pm25);
    } else if (d.type == "AudioProcessor") {
        Add(device, "CurrentPreset", d.preset);
        Add(device, "Mute", d.mute);
        // The channels sit one level deeper, in a list element that is written even when the
        // device has no channels.
        XMLElement* channels = device->GetDocument()->NewElement("AudioChannelState");
        device->InsertEndChild(channels);
        for (const SimChannel& c : d.channels) {
            XMLElement* channel = device->GetDocument()->NewElement("AudioChannel");
            channels->InsertEndChild(channel);
            Add(channel, "Type", c.type);
            Add(channel, "Channel", c.channel);
            Add(channel, "Volume", c.volume);
            Add(channel, "Mute", c.mute);
        }
    }
}

// A missing or unreadable parameter falls back to the current value, so it reports no change: with
// bright at 40 and no Bright element, Number returns 40 and Set returns false. An unknown method,
// or a null one, also gives false.
bool ApplyMethod(SimDevice& d, const char* method, const XMLElement* params)
{
    const std::string m = method ? method : "";
    if (m == "SetPower")
        return Set(d.on, Number(params, "On", d.on));
    if (m == "SetBright")
        return Set(d.bright, Number(params, "Bright", d.bright));
    // Shading counts how far the curtain is closed: 0 is open, 100 is closed.
    if (m == "Open")
        return Set(d.shading, 0);
    if (m == "Close")
        return Set(d.shading, 100);
    // Positions change at once, so there is no movement to halt.
    if (m == "Stop")
        return false;
    if (m == "SetShading")
        return Set(d.shading, Number(params, "Shading", d.shading));
    if (m == "SetTemperature")
        return Set(d.temperature, Number(params, "Temperature", d.temperature));
    if (m == "SetColdTemperature")
        return Set(d.coldTemperature, Number(params, "Temperature", d.coldTemperature));
    if (m == "SetHeatTemperature")
        return Set(d.heatTemperature, Number(params, "Temperature", d.heatTemperature));
    if (m == "SetMode")
        return Set(d.mode, Number(params, "Mode", d.mode));
    if (m == "SetWindSpeed")
        return Set(d.windSpeed, Number(params, "WindSpeed", d.windSpeed));
    if (m == "SetMute")
        return Set(d.mute, Number(params, "Mute", d.mute));
    // Without a Channel element channel 0 is meant. The first channel with that number is changed;
    // a number that no channel has falls through to false.
    if (m == "SetVolume") {
        const int channel = Number(params, "Channel", 0);
        for (SimChannel& c : d.channels)
            if (c.channel == channel)
                return Set(c.volume, Number(params, "Volume", c.volume));
    }
    return false;
}

bool ApplyStep(SimDevice& d, const XMLElement* state)
{
    if (!state)
        return false;
    // The position in each table is the number stored in the device: "Hot" becomes mode 2, "High"
    // becomes wind speed 3.
    static const char* const kAirModes[] = {"Auto", "Cold", "Hot", "Wind", "Wet"};
    static const char* const kWindModes[] = {"Auto", "Low", "Middle", "High"};
    // One step may set several values. The |= below still runs its right side once changed is
    // true, where || would skip the remaining settings.
    bool changed = false;
    if (state->FirstChildElement("Power"))
        changed |= Set(d.on, std::strcmp(Text(state, "Power"), "On") == 0 ? 1 : 0);
    if (state->FirstChildElement("Bright"))
        changed |= Set(d.bright, Number(state, "Bright", d.bright));
    // No parameters go along, so just Open and Close can change something here; the setters fall
    // back to the current values. Shading comes later and wins: Close with Shading 30 ends at 30.
    if (state->FirstChildElement("Method"))
        changed |= ApplyMethod(d, Text(state, "Method"), nullptr);
    if (state->FirstChildElement("Shading"))
        changed |= Set(d.shading, Number(state, "Shading", d.shading));
    if (state->FirstChildElement("Temperature"))
        changed |= Set(d.temperature, Number(state, "Temperature", d.temperature));
    // A missing or unknown mode gives -1 and leaves the old one in place.
    const int mode = IndexOf(kAirModes, 5, Text(state, "Mode"));
    if (mode >= 0)
        changed |= Set(d.mode, mode);
    const int wind = IndexOf(kWindModes, 4, Text(state, "WindMode"));
    if (wind >= 0)
        changed |= Set(d.windSpeed, wind);
    if (state->FirstChildElement("Mute"))
        changed |= Set(d.mute, Number(state, "Mute", d.mute));
    return changed;
}

} // namespace AmbixSim

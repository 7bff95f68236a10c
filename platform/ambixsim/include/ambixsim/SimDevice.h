#pragma once

#include <string>
#include <vector>

namespace AmbixSim {

// The controls' volume runs from -56 to 12; a channel starts within it.
constexpr int kSimStartVolume = -20;

struct SimChannel {
    int type = 0;
    int channel = 0;
    int volume = kSimStartVolume;
    int mute = 0;
};

// One device of a fake controller with its whole state; the fields a type
// does not have stay unused.
struct SimDevice {
    std::string id;
    std::string name;
    std::string type; // "CommLight" .. "AudioProcessor"
    int online = 1;
    int on = 0;
    int bright = 0;
    int shading = 0;
    int temperature = 26;
    int coldTemperature = 24;
    int heatTemperature = 28;
    int mode = 0;
    int windSpeed = 0;
    int humidity = 45;
    int pm25 = 12;
    int preset = 1;
    int mute = 0;
    std::vector<SimChannel> channels;
    // Taken offline and online again every flapMs (0: never), each change notified.
    int flapMs = 0;
};

// A meeting room: one device of each of the six types.
std::vector<SimDevice> DefaultDevices();

} // namespace AmbixSim

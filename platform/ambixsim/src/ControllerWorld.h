#pragma once

#include <ambixsim/SimDevice.h>

#include <string>
#include <vector>

namespace AmbixSim {

// A scene mode the controller holds from the start.
struct SceneSpec {
    std::string name;
    std::vector<std::string> steps; // printed "Device" elements
};

// One controller of a world file.
struct ControllerSpec {
    std::string name;
    int port = 0;
    int driftMs = 0;
    std::vector<SimDevice> devices;
    std::vector<SceneSpec> scenes;
};

// Reads the "controllers" of a JSON world file; false with a message naming
// the file and the place when it cannot.
bool ReadControllerWorld(const std::string& path, std::vector<ControllerSpec>* out, std::string* error);

} // namespace AmbixSim

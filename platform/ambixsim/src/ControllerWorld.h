#pragma once

#include <ambixsim/SimDevice.h>

#include <string>
#include <vector>

namespace AmbixSim {

// One controller of a world file.
struct ControllerSpec {
    std::string name;
    int port = 0;
    int driftMs = 0;
    std::vector<SimDevice> devices;
};

// Reads the "controllers" of a JSON world file; false with a message naming
// the file and the place when it cannot.
bool ReadControllerWorld(const std::string& path, std::vector<ControllerSpec>* out, std::string* error);

} // namespace AmbixSim

#pragma once

#include <ambixsim/SimDevice.h>

#include <tinyxml2.h>

#include <string>

namespace AmbixSim {

// The device's state elements as a status answer or a notification carries
// them, appended to `device`.
void WriteState(tinyxml2::XMLElement* device, const SimDevice& state);
// One control Method with its Params; true when the state changed.
bool ApplyMethod(SimDevice& device, const char* method, const tinyxml2::XMLElement* params);
// One scene step's "State"; true when the state changed.
bool ApplyStep(SimDevice& device, const tinyxml2::XMLElement* state);

// A notification body holding the device's whole state.
std::string DeviceNotice(const SimDevice& device);

std::string PrintCompact(const tinyxml2::XMLNode& node);
const char* Text(const tinyxml2::XMLElement* parent, const char* name); // "" when missing
int Number(const tinyxml2::XMLElement* parent, const char* name, int fallback);

} // namespace AmbixSim

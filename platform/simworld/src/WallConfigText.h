#pragma once
// A decoder's wall configurations as the device sends and takes them.

#include <simworld/World.h>

#include <string>

namespace velmora {
namespace sim {

bool isWallConfig(const std::string& name);
SimStatus readWallConfig(const SimDecoder& dec, const std::string& name, int channel, std::string* text);
// All or nothing: a text that does not parse or fit changes nothing.
SimStatus writeWallConfig(SimDecoder& dec, const std::string& name, int channel, const std::string& text);

} // namespace sim
} // namespace velmora

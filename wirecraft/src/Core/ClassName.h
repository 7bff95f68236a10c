#pragma once

// The readable class name of an object, for traces and dumps.

#include <string>

namespace Varnak {
namespace Wirecraft {

class CNetHandler;

std::string ClassName(const CNetHandler* handler);

} // namespace Wirecraft
} // namespace Varnak

#pragma once

#include <cstddef>

namespace Varnak {
namespace Bedrock {
namespace Detail {

// Appends one printed text to the log file, rotating it first when due.
// Does nothing while no log-file path is set.
void writeLogFile(const char* text, std::size_t length);

} // namespace Detail
} // namespace Bedrock
} // namespace Varnak

#pragma once

// Program log of the device-manager service: log4cpp category "Velmora",
// level INFO. Every call is format-checked by the compiler.
namespace Nodolink {

void LogInfo(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

} // namespace Nodolink

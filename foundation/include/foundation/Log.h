#pragma once

// The one way the program and its modules write their log and their console
// lines. Every call is printf-style and checked by the compiler.
//
//     Foundation::Log(Foundation::LogLevel::Info, "[Debug][CDeviceMgr::Login] DevID: %ld", lDeviceId);
//     Foundation::Console("logout=%d\n", nResult);

#include <foundation/Visibility.h>

namespace Foundation VELMORA_SHARED {

// Levels mean the same in every module:
// - Fault: a fault of the program's own code (a bus used against its rules, a
//   task that let an exception escape). Also written to standard error, so a
//   developer sees it with the program log off.
// - Error: an operation refused or failed (a module that cannot be loaded).
// - Warning, Info, Debug as usual; the system's own log texts are Info.
enum class LogLevel {
    Fault,
    Error,
    Warning,
    Info,
    Debug
};

// One line of the program log: log4cpp category "Velmora", whose file appender
// the program sets up at start when logging is enabled. Without it the line
// goes nowhere (Fault lines still reach standard error). The format string is
// the message; no line end is needed.
VELMORA_PRIVATE void Log(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// A line a module must print on the console (standard output), written as it
// stands (with its own line end, if any) and flushed at once.
VELMORA_PRIVATE void Console(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace Foundation

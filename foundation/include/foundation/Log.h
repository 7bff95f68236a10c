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
// the program sets up at start when logging is enabled, and whose console
// (AttachConsole) shows the levels the program's settings ask for. Without
// either the line goes nowhere (Fault lines still reach standard error). The
// format string is the message; no line end is needed (a final one is dropped).
VELMORA_PRIVATE void Log(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// A line a module prints for whoever debugs it (what a module reports while it
// works, the start and end lines of a module): it goes to the program log as an
// Info line (child category "Velmora.Console") and reaches standard output only
// when the console shows Info lines. A final line end is dropped in the log.
VELMORA_PRIVATE void Console(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The program's console on the category "Velmora": lines of `level` and more
// severe reach it. Warnings, errors and faults go to standard error, each text
// once per run (a repeat goes only to the log); Info and Debug lines, and the
// Console lines, go to standard output. Attaching again changes the level. The
// category's priority is lowered to `level` when that is below it.
VELMORA_PRIVATE void AttachConsole(LogLevel level);

// The level a settings text names ("error", "warning", "info" or "debug", any
// case); false for anything else.
VELMORA_PRIVATE bool LogLevelFromText(const char* text, LogLevel* level);

} // namespace Foundation

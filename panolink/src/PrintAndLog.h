#pragma once

// Lines of the back ends, each with one format checked by the compiler.

#include <foundation/Log.h>

// What a back end reports while it works: the program log, and the console
// when the program's settings ask for Info lines.
#define PANOLINK_PRINT_AND_LOG(...) Foundation::Console(__VA_ARGS__)

// A call the SDK refused: a warning, on the console once and in the log.
#define PANOLINK_WARN_AND_LOG(...) Foundation::Log(Foundation::LogLevel::Warning, __VA_ARGS__)

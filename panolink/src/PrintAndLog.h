#pragma once

// Lines the back ends both print on the console and write to the program
// log, with one format checked by the compiler.

#include <foundation/Log.h>

#define PANOLINK_PRINT_AND_LOG(...)                               \
    do {                                                          \
        Foundation::Console(__VA_ARGS__);                         \
        Foundation::Log(Foundation::LogLevel::Info, __VA_ARGS__); \
    } while (0)

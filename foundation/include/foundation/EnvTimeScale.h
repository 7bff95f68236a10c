#pragma once

// The time scale of a library's long waits, read from an environment
// variable: 1 in the program, small in tests so that long waits cost little.
// Header-only and free of Qt, so plain libraries read it the same way.

#include <cstdlib>

namespace Foundation {

// The variable's value when it is a number from 0 to 1000, else 1.
inline double TimeScaleFromEnvironment(const char* variable)
{
    const char* text = std::getenv(variable);
    if (text == nullptr || *text == '\0')
        return 1.0;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(value >= 0.0 && value <= 1000.0))
        return 1.0;
    return value;
}

} // namespace Foundation

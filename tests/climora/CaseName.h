#pragma once

#include <cctype>
#include <string>

// A table row's description as a test name: letters and digits, "_" between.
inline std::string CaseName(const char* what)
{
    std::string name = what;
    for (char& c : name)
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

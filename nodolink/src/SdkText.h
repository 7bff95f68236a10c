#pragma once

#include <cstring>
#include <string>

namespace Nodolink {

// Default wait of a device query, in ms.
const int kWaitTime = 5000;

// A text field of an SDK record, up to its NUL or the end of the field.
inline std::string FixedText(const char* field, size_t size)
{
    return std::string(field, strnlen(field, size));
}

// Texts a device hands out by pointer (GetIP, GetUser, ...) are rewritten
// only when they really change: other threads may be reading them.
inline bool SetIfChanged(std::string& field, const char* value)
{
    const char* text = value ? value : "";
    if (field == text)
        return false;
    field = text;
    return true;
}

} // namespace Nodolink

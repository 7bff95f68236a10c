#pragma once

#include <cstddef>
#include <string>

namespace Climolink {

// Copies text into a fixed field of `size` bytes, NUL-terminated; a text too
// long is cut on a UTF-8 character boundary. A null text gives "".
void CopyText(char* field, std::size_t size, const char* text);

template <std::size_t N>
void CopyText(char (&field)[N], const char* text)
{
    CopyText(field, N, text);
}

// A decimal int at the start of text (leading blanks allowed, anything may
// follow it); false, with *value untouched, when there is none or it does not
// fit an int.
bool ParseInt(const char* text, int* value);

// Names from a controller are UTF-8, and the local 8-bit encoding here is
// UTF-8 too: the conversion is a copy.
std::string Utf8ToGbk(const char* text);

} // namespace Climolink

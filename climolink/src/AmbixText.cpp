#include "AmbixText.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace Climolink {

void CopyText(char* field, std::size_t size, const char* text)
{
    if (size == 0)
        return;
    if (text == nullptr)
        text = "";
    std::size_t length = std::strlen(text);
    if (length >= size) {
        length = size - 1;
        // Step back over continuation bytes (10xxxxxx) to a character start.
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
            --length;
    }
    std::memcpy(field, text, length);
    field[length] = '\0';
}

bool ParseInt(const char* text, int* value)
{
    if (!text)
        return false;
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(text, &end, 10);
    if (end == text || errno == ERANGE || number < INT_MIN || number > INT_MAX)
        return false;
    *value = static_cast<int>(number);
    return true;
}

std::string Utf8ToGbk(const char* text)
{
    return text ? std::string(text) : std::string();
}

} // namespace Climolink

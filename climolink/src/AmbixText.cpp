/*
 * Turns text into an int through strtol, refusing missing digits and values outside int before the
 * caller's variable is written.
 */
#include "AmbixText.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace Climolink {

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

} // namespace Climolink

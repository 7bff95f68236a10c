/*
 * Describes the type of a handler as text, falling back to the raw typeid name when demangling
 * fails.
 */
#include "ClassName.h"

#include <wirecraft/NetHandler.h>

#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace Varnak {
namespace Wirecraft {

std::string ClassName(const CNetHandler* handler)
{
    if (handler == nullptr)
        return "NULL";
    const char* mangled = typeid(*handler).name();
    int status = 0;
    char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && readable != nullptr ? readable : mangled;
    // The demangler mallocs its result; free accepts null.
    std::free(readable);
    return name;
}

} // namespace Wirecraft
} // namespace Varnak

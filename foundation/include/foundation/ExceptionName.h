#pragma once

// The type of the exception being handled, for catch-all handlers that log
// what reached them: "boost::wrapexcept<boost::bad_any_cast>", "std::bad_alloc".

#include <cxxabi.h>

#include <string>
#include <typeinfo>

#include <boost/core/demangle.hpp>

#include <foundation/Visibility.h>

namespace Foundation VELMORA_SHARED {

// Call inside a catch block; "unknown" elsewhere.
inline std::string CaughtExceptionName()
{
    const std::type_info* pType = abi::__cxa_current_exception_type();
    return pType != nullptr ? boost::core::demangle(pType->name()) : std::string("unknown");
}

} // namespace Foundation

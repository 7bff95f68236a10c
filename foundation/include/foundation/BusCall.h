#pragma once

// Calling a bus method with typed arguments: each argument is boxed as its own
// type (pass exactly the parameter type: a device id as long, a unique id as
// long long), the first matching overload is invoked with no bus lock held,
// and its result is unboxed. When no overload matches, or the service answers
// with a box of another type, the given default comes back.

#include <boost/any.hpp>
#include <boost/core/demangle.hpp>
#include <boost/shared_ptr.hpp>

#include <foundation/ComInvoker.h>
#include <foundation/Log.h>
#include <foundation/SvrBusContext.h>

namespace Foundation VELMORA_SHARED {

// Finds the overload of component.method that accepts these boxed arguments.
inline boost::shared_ptr<IComInvoker> FindBusMethod(const SvrBusContext* pContext, const char* pszComponent,
                                                    const char* pszMethod, const boost::any* args, int argc)
{
    if (pContext == nullptr)
        return boost::shared_ptr<IComInvoker>();
    return pContext->GetMethod(pszComponent, pszMethod, args, argc);
}

template <typename R, typename... A>
R CallBusMethod(const SvrBusContext* pContext, const char* pszComponent, const char* pszMethod, R defaultResult,
                const A&... args)
{
    const int argc = static_cast<int>(sizeof...(A));
    boost::any boxes[sizeof...(A) == 0 ? 1 : sizeof...(A)] = {boost::any(args)...};
    boost::shared_ptr<IComInvoker> pInvoker = FindBusMethod(pContext, pszComponent, pszMethod, boxes, argc);
    if (!pInvoker)
        return defaultResult;
    boost::any result = pInvoker->Invoke(boxes, argc);
    if (const R* pValue = boost::any_cast<R>(&result))
        return *pValue;
    Log(LogLevel::Fault, "[BusCall] %s.%s answered a %s box, the caller expects %s; default result used", pszComponent,
        pszMethod, boost::core::demangle(result.type().name()).c_str(),
        boost::core::demangle(typeid(R).name()).c_str());
    return defaultResult;
}

} // namespace Foundation

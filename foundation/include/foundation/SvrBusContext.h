#pragma once

// The record every module receives from the host in LoadImplObjects. Its field
// order is part of the module contract: modules built separately read it.
// Callbacks are plain (host pointer, function) pairs so that no library object
// such as std::function crosses the library boundary.

#include <cstddef>

#include <boost/any.hpp>
#include <boost/shared_ptr.hpp>

#include <foundation/Visibility.h>

namespace Foundation VELMORA_SHARED {

class IComInvoker;
class CEventBus;
class TaskPool;

template <typename Signature>
struct BusCallback;

// Two pointer-sized words. A callback whose host is null is empty: calling it
// does nothing and yields the operation's empty result.
template <typename R, typename... Args>
struct BusCallback<R(Args...)> {
    typedef R (*Function)(void* pHost, Args...);

    void* pHost;
    Function pfn;

    bool IsEmpty() const { return pHost == nullptr || pfn == nullptr; }

    R operator()(Args... args) const
    {
        if (IsEmpty())
            return R();
        return pfn(pHost, args...);
    }
};

struct SvrBusContext {
    // (component, method, invoker) -> false for a null name.
    BusCallback<bool(const char*, const char*, boost::shared_ptr<IComInvoker>)> RegisterMethod;
    // (name, object) -> false for a null or already registered name.
    BusCallback<bool(const char*, const boost::any&)> RegisterObject;
    // (component, method, args, argc) -> the first overload accepting the
    // boxed arguments, or an empty pointer.
    BusCallback<boost::shared_ptr<IComInvoker>(const char*, const char*, const boost::any*, int)> GetMethod;
    // Always empty; kept for the record layout.
    BusCallback<void()> Reserved;
    // (name) -> a copy of the registered object, or an empty box.
    BusCallback<boost::any(const char*)> GetObject;
    CEventBus* pEventBus;
    TaskPool* pTaskPool;
};

// The layout modules rely on: five two-word callbacks, then the two pointers.
static_assert(sizeof(BusCallback<void()>) == 2 * sizeof(void*), "a callback is two words");
static_assert(offsetof(SvrBusContext, RegisterObject) == 2 * sizeof(void*), "context layout");
static_assert(offsetof(SvrBusContext, GetMethod) == 4 * sizeof(void*), "context layout");
static_assert(offsetof(SvrBusContext, Reserved) == 6 * sizeof(void*), "context layout");
static_assert(offsetof(SvrBusContext, GetObject) == 8 * sizeof(void*), "context layout");
static_assert(offsetof(SvrBusContext, pEventBus) == 10 * sizeof(void*), "context layout");
static_assert(offsetof(SvrBusContext, pTaskPool) == 11 * sizeof(void*), "context layout");
static_assert(sizeof(SvrBusContext) == 12 * sizeof(void*), "context layout");

} // namespace Foundation

using Foundation::CEventBus;
using Foundation::SvrBusContext;
using Foundation::TaskPool;

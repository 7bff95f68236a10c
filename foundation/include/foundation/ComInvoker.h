#pragma once

// A bus method: a member function of a service object behind a type-erased
// invoker. IsMatch accepts exactly the parameter types (reference and top-level
// const removed, no conversions: int, long and long long are three types).

#include <cstddef>
#include <type_traits>
#include <utility>

#include <boost/any.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/type_index.hpp>

#include <foundation/Visibility.h>

namespace Foundation VELMORA_SHARED {

class IComInvoker {
public:
    virtual ~IComInvoker() = default;
    // Calls the method with argc boxed arguments; returns its boxed result.
    virtual boost::any Invoke(const boost::any* args, int argc) = 0;
    // True when argc and the held types fit the method exactly.
    virtual bool IsMatch(const boost::any* args, int argc) = 0;
};

template <typename A>
using InvokerArg = std::remove_cv_t<std::remove_reference_t<A>>;

// One template for every arity; CComMethodInvoker0..7 below name it.
template <typename R, typename T, typename F, typename... A>
class CComMethodInvoker : public IComInvoker {
public:
    static constexpr int Arity = static_cast<int>(sizeof...(A));

    CComMethodInvoker(T* pObject, F pMethod) : m_pObject(pObject), m_pMethod(pMethod) {}

    bool IsMatch(const boost::any* args, int argc) override
    {
        if (argc != Arity)
            return false;
        return MatchAll(args, std::index_sequence_for<A...>());
    }

    boost::any Invoke(const boost::any* args, int argc) override
    {
        // A method without parameters runs whatever the count; the others
        // answer a value-initialised result for a wrong count.
        if (Arity != 0 && argc != Arity)
            return DefaultResult();
        return Call(args, std::index_sequence_for<A...>());
    }

private:
    template <std::size_t... I>
    static bool MatchAll(const boost::any* args, std::index_sequence<I...>)
    {
        return (true && ... && (args[I].type() == boost::typeindex::type_id<InvokerArg<A>>()));
    }

    template <std::size_t... I>
    boost::any Call(const boost::any* args, std::index_sequence<I...>)
    {
        (void)args;
        if constexpr (std::is_void<R>::value) {
            (m_pObject->*m_pMethod)(boost::any_cast<InvokerArg<A>>(args[I])...);
            return boost::any();
        } else {
            return boost::any(static_cast<R>((m_pObject->*m_pMethod)(boost::any_cast<InvokerArg<A>>(args[I])...)));
        }
    }

    static boost::any DefaultResult()
    {
        if constexpr (std::is_void<R>::value)
            return boost::any();
        else
            return boost::any(R());
    }

    T* m_pObject; // not owned: the service outlives its invokers
    F m_pMethod;
};

template <typename R, typename T, typename F>
using CComMethodInvoker0 = CComMethodInvoker<R, T, F>;
template <typename R, typename T, typename F, typename A1>
using CComMethodInvoker1 = CComMethodInvoker<R, T, F, A1>;
template <typename R, typename T, typename F, typename A1, typename A2>
using CComMethodInvoker2 = CComMethodInvoker<R, T, F, A1, A2>;
template <typename R, typename T, typename F, typename A1, typename A2, typename A3>
using CComMethodInvoker3 = CComMethodInvoker<R, T, F, A1, A2, A3>;
template <typename R, typename T, typename F, typename A1, typename A2, typename A3, typename A4>
using CComMethodInvoker4 = CComMethodInvoker<R, T, F, A1, A2, A3, A4>;
template <typename R, typename T, typename F, typename A1, typename A2, typename A3, typename A4, typename A5>
using CComMethodInvoker5 = CComMethodInvoker<R, T, F, A1, A2, A3, A4, A5>;
template <typename R, typename T, typename F, typename A1, typename A2, typename A3, typename A4, typename A5,
          typename A6>
using CComMethodInvoker6 = CComMethodInvoker<R, T, F, A1, A2, A3, A4, A5, A6>;
template <typename R, typename T, typename F, typename A1, typename A2, typename A3, typename A4, typename A5,
          typename A6, typename A7>
using CComMethodInvoker7 = CComMethodInvoker<R, T, F, A1, A2, A3, A4, A5, A6, A7>;

// Deduces the invoker for a member function:
//   MakeInvoker(this, &CDeviceMgr::FindDevice)
template <typename R, typename T, typename... A>
boost::shared_ptr<IComInvoker> MakeInvoker(T* pObject, R (T::*pMethod)(A...))
{
    static_assert(sizeof...(A) <= 7, "bus methods take at most 7 arguments");
    return boost::shared_ptr<IComInvoker>(new CComMethodInvoker<R, T, R (T::*)(A...), A...>(pObject, pMethod));
}

template <typename R, typename T, typename... A>
boost::shared_ptr<IComInvoker> MakeInvoker(T* pObject, R (T::*pMethod)(A...) const)
{
    static_assert(sizeof...(A) <= 7, "bus methods take at most 7 arguments");
    return boost::shared_ptr<IComInvoker>(new CComMethodInvoker<R, T, R (T::*)(A...) const, A...>(pObject, pMethod));
}

} // namespace Foundation

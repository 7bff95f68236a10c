#pragma once

// Function objects: the callables that cross Bedrock's interface (and the
// interfaces of the libraries built on it) in place of std::function.
//
// A function object is a plain value: a target (a free function or a pointer
// to a member function), the object the member is called on, a kind and the
// type name of the callable. Kinds:
//   0                        empty; calling it does nothing and returns R()
//   1 (FunctionMember)       the target is called as a member of the object
//   2 (FunctionFree)         the target is a free function
//   16 and above, not ~0u    a member call after the kind was recorded as the
//                            calling thread's reuse mark
//   ~0u (FunctionAnyKind)    compares equal to any kind of 16 and above
//   other kinds              invalid: reported on the console, the member
//                            call is still made
// Two function objects are equal when their kinds are equal (or one is ~0u and
// the other at least 16) and, for a member call, target and object are equal;
// for a free function the targets are equal.

#include <bedrock/Export.h>

#include <cstring>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace Varnak {
namespace Bedrock {

namespace Detail {

// The reuse mark of the calling thread (0 until a function object of kind 16
// or above is called on it).
BEDROCK_API void setCurrentFunctionReuse(unsigned int mark);
BEDROCK_API unsigned int getCurrentFunctionReuse();

// Prints the console line for a call of an invalid kind.
BEDROCK_API void reportInvalidFunctionKind(unsigned int kind, const char* typeName);

// Room for a pointer to a member function (two words on this ABI) or a
// pointer to a free function, compared byte by byte.
struct FunctionTarget {
    alignas(void*) unsigned char bytes[2 * sizeof(void*)];
};

} // namespace Detail

enum FunctionKind : unsigned int {
    FunctionEmpty = 0,
    FunctionMember = 1,
    FunctionFree = 2,
    FunctionReuseFirst = 16,
    FunctionAnyKind = 0xFFFFFFFFu,
};

template <class R, class... Args>
class TFunction {
public:
    using Free = R (*)(Args...);

    TFunction() noexcept = default;

    TFunction(Free fn) noexcept
    {
        if (fn == nullptr)
            return;
        static_assert(sizeof(fn) <= sizeof(m_target.bytes), "function pointer too wide");
        std::memcpy(m_target.bytes, &fn, sizeof(fn));
        m_kind = FunctionFree;
        m_typeName = typeid(Free).name();
        m_invoke = &callFree;
    }

    // `kind` is FunctionMember, or a reuse mark of 16 and above.
    template <class C>
    TFunction(R (C::*fn)(Args...), C* object, unsigned int kind = FunctionMember) noexcept
    {
        bindMember<C>(fn, object, kind);
    }

    template <class C>
    TFunction(R (C::*fn)(Args...) const, const C* object, unsigned int kind = FunctionMember) noexcept
    {
        bindMember<const C>(fn, object, kind);
    }

    R operator()(Args... args) const
    {
        if (m_kind == FunctionEmpty || m_invoke == nullptr)
            return emptyResult();
        if (m_kind >= FunctionReuseFirst && m_kind != FunctionAnyKind)
            Detail::setCurrentFunctionReuse(m_kind);
        else if (m_kind != FunctionMember && m_kind != FunctionFree)
            Detail::reportInvalidFunctionKind(m_kind, m_typeName);
        return m_invoke(*this, std::forward<Args>(args)...);
    }

    bool empty() const noexcept { return m_kind == FunctionEmpty; }
    unsigned int kind() const noexcept { return m_kind; }
    void* object() const noexcept { return m_object; }
    const char* typeName() const noexcept { return m_typeName != nullptr ? m_typeName : ""; }

    friend bool operator==(const TFunction& a, const TFunction& b) noexcept
    {
        const bool sameTarget = std::memcmp(a.m_target.bytes, b.m_target.bytes, sizeof(a.m_target.bytes)) == 0;
        const bool sameObject = a.m_object == b.m_object;
        if (a.m_kind != b.m_kind) {
            const bool wildcard = (a.m_kind == FunctionAnyKind && b.m_kind >= FunctionReuseFirst) ||
                                  (b.m_kind == FunctionAnyKind && a.m_kind >= FunctionReuseFirst);
            return wildcard && sameTarget && sameObject;
        }
        if (a.m_kind == FunctionFree)
            return sameTarget;
        if (a.m_kind == FunctionMember || a.m_kind >= FunctionReuseFirst)
            return sameTarget && sameObject;
        return true;
    }
    friend bool operator!=(const TFunction& a, const TFunction& b) noexcept { return !(a == b); }

private:
    using Invoke = R (*)(const TFunction&, Args...);

    template <class C, class M>
    void bindMember(M fn, C* object, unsigned int kind) noexcept
    {
        if (fn == nullptr)
            return;
        static_assert(sizeof(M) <= sizeof(m_target.bytes), "member pointer too wide");
        std::memcpy(m_target.bytes, &fn, sizeof(M));
        m_object = const_cast<void*>(static_cast<const void*>(object));
        m_kind = kind;
        m_typeName = typeid(C).name();
        m_invoke = &callMember<C, M>;
    }

    static R emptyResult()
    {
        if constexpr (!std::is_void_v<R>)
            return R();
    }

    static R callFree(const TFunction& self, Args... args)
    {
        Free fn;
        std::memcpy(&fn, self.m_target.bytes, sizeof(fn));
        return fn(std::forward<Args>(args)...);
    }

    template <class C, class M>
    static R callMember(const TFunction& self, Args... args)
    {
        M fn;
        std::memcpy(&fn, self.m_target.bytes, sizeof(M));
        return (static_cast<C*>(self.m_object)->*fn)(std::forward<Args>(args)...);
    }

    Detail::FunctionTarget m_target{};
    void* m_object = nullptr;
    unsigned int m_kind = FunctionEmpty;
    const char* m_typeName = nullptr;
    Invoke m_invoke = nullptr;
};

template <class R>
using TFunction0 = TFunction<R>;
template <class R, class A1>
using TFunction1 = TFunction<R, A1>;
template <class R, class A1, class A2>
using TFunction2 = TFunction<R, A1, A2>;
template <class R, class A1, class A2, class A3>
using TFunction3 = TFunction<R, A1, A2, A3>;
template <class R, class A1, class A2, class A3, class A4, class A5, class A6, class A7, class A8>
using TFunction8 = TFunction<R, A1, A2, A3, A4, A5, A6, A7, A8>;

} // namespace Bedrock
} // namespace Varnak

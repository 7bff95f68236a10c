#pragma once

// A callable held as plain words (inline storage and call, move and destroy
// functions) so that callbacks kept in shared bus structures never cross a
// library boundary as std::function or boost::function: the library that
// wraps a callable also provides the code that calls, moves and destroys it.

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

#include <foundation/Visibility.h>

namespace Foundation VELMORA_SHARED {
namespace Internal {

template <typename... Args>
class PlainCallback {
public:
    PlainCallback() = default;

    // Copies the callable (inline when it is small, else on the heap); the
    // functions are instantiated in the caller's library.
    template <typename T>
    static PlainCallback Wrap(T&& callable)
    {
        typedef std::decay_t<T> F;
        PlainCallback callback;
        if constexpr (FitsInline<F>()) {
            new (callback.m_storage) F(std::forward<T>(callable));
            callback.Bind(&InlineOps<F>::Call, &InlineOps<F>::Move, &InlineOps<F>::Destroy);
        } else {
            *reinterpret_cast<F**>(callback.m_storage) = new F(std::forward<T>(callable));
            callback.Bind(&HeapOps<F>::Call, &HeapOps<F>::Move, &HeapOps<F>::Destroy);
        }
        return callback;
    }

    PlainCallback(PlainCallback&& other) noexcept { TakeFrom(other); }

    PlainCallback& operator=(PlainCallback&& other) noexcept
    {
        if (this != &other) {
            Reset();
            TakeFrom(other);
        }
        return *this;
    }

    PlainCallback(const PlainCallback&) = delete;
    PlainCallback& operator=(const PlainCallback&) = delete;

    ~PlainCallback() { Reset(); }

    explicit operator bool() const { return m_pfnCall != nullptr; }

    void operator()(Args... args) const
    {
        m_pfnCall(const_cast<unsigned char*>(m_storage), std::forward<Args>(args)...);
    }

    void Reset()
    {
        if (m_pfnCall != nullptr) {
            m_pfnCall = nullptr;
            m_pfnDestroy(m_storage);
        }
    }

private:
    static constexpr std::size_t kInlineSize = 4 * sizeof(void*);

    typedef void (*CallFn)(void* pStorage, Args...);
    typedef void (*MoveFn)(void* pFrom, void* pTo); // leaves pFrom destroyed
    typedef void (*DestroyFn)(void* pStorage);

    template <typename F>
    static constexpr bool FitsInline()
    {
        return sizeof(F) <= kInlineSize && alignof(F) <= alignof(std::max_align_t) &&
               std::is_nothrow_move_constructible<F>::value;
    }

    template <typename F>
    struct InlineOps {
        static void Call(void* p, Args... args) { (*static_cast<F*>(p))(std::forward<Args>(args)...); }
        static void Move(void* pFrom, void* pTo)
        {
            new (pTo) F(std::move(*static_cast<F*>(pFrom)));
            static_cast<F*>(pFrom)->~F();
        }
        static void Destroy(void* p) { static_cast<F*>(p)->~F(); }
    };

    template <typename F>
    struct HeapOps {
        static void Call(void* p, Args... args) { (**static_cast<F**>(p))(std::forward<Args>(args)...); }
        static void Move(void* pFrom, void* pTo) { *static_cast<F**>(pTo) = *static_cast<F**>(pFrom); }
        static void Destroy(void* p) { delete *static_cast<F**>(p); }
    };

    void Bind(CallFn pfnCall, MoveFn pfnMove, DestroyFn pfnDestroy)
    {
        m_pfnCall = pfnCall;
        m_pfnMove = pfnMove;
        m_pfnDestroy = pfnDestroy;
    }

    void TakeFrom(PlainCallback& other) noexcept
    {
        if (other.m_pfnCall != nullptr) {
            other.m_pfnMove(other.m_storage, m_storage);
            Bind(other.m_pfnCall, other.m_pfnMove, other.m_pfnDestroy);
            other.m_pfnCall = nullptr;
        }
    }

    // No static data anywhere: a template's static would become a symbol the
    // dynamic linker merges across libraries.
    alignas(std::max_align_t) unsigned char m_storage[kInlineSize];
    CallFn m_pfnCall = nullptr;
    MoveFn m_pfnMove = nullptr;
    DestroyFn m_pfnDestroy = nullptr;
};

} // namespace Internal
} // namespace Foundation

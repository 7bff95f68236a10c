#pragma once

// A value made once on one thread (a bus event on the pool thread that
// published it) and read on another (the GUI thread), carried by a queued Qt
// signal, a posted call or any other channel whose ordering the thread
// sanitizer cannot see: Debian's Qt is not built for it, so the posted-event
// queue hands over under a mutex it never observes.
//
// Qt's own copy of a queued signal's argument is made inside Qt and freed by
// Qt, which the sanitizer suppressions name. What a value points to is made
// outside that copy (here, before the signal), so a shared pointer would be
// read and released on the receiving thread with no ordering the sanitizer
// sees. Every copy of a HandOff therefore marks the hand-over where it is
// made (the sending side) and where it is taken (each read, copy and
// destruction on the receiving side); without the sanitizer the marks are
// empty.
//
// The value is shared, never copied: each copy costs a reference count.

#include <foundation/Visibility.h>

#include <memory>
#include <utility>

#if defined(__SANITIZE_THREAD__)
#define VELMORA_HANDOFF_MARKS 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VELMORA_HANDOFF_MARKS 1
#endif
#endif

#if defined(VELMORA_HANDOFF_MARKS)
#include <sanitizer/tsan_interface.h>
#endif

namespace Foundation VELMORA_SHARED {

template <typename T>
class HandOff {
public:
    HandOff() = default;
    // Made on the sending thread, once.
    explicit HandOff(std::shared_ptr<const T> value) : m_value(std::move(value)) { Given(); }
    static HandOff Make(const T& value) { return HandOff(std::make_shared<const T>(value)); }
    static HandOff Make(T&& value) { return HandOff(std::make_shared<const T>(std::move(value))); }

    HandOff(const HandOff& other) : m_value((other.Taken(), other.m_value)) { Given(); }
    HandOff(HandOff&& other) noexcept : m_value((other.Taken(), std::move(other.m_value))) { Given(); }
    HandOff& operator=(const HandOff& other)
    {
        Taken();
        other.Taken();
        m_value = other.m_value;
        Given();
        return *this;
    }
    HandOff& operator=(HandOff&& other) noexcept
    {
        Taken();
        other.Taken();
        m_value = std::move(other.m_value);
        Given();
        return *this;
    }
    ~HandOff() { Taken(); }

    const T* get() const
    {
        Taken();
        return m_value.get();
    }
    const T& operator*() const { return *get(); }
    const T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    // What this copy holds is ordered before whatever takes it later.
    void Given() const
    {
#if defined(VELMORA_HANDOFF_MARKS)
        __tsan_release(const_cast<HandOff*>(this));
#endif
    }
    // Whatever was given into this copy, on any thread, is ordered before
    // what follows here.
    void Taken() const
    {
#if defined(VELMORA_HANDOFF_MARKS)
        __tsan_acquire(const_cast<HandOff*>(this));
#endif
    }

    std::shared_ptr<const T> m_value;
};

} // namespace Foundation

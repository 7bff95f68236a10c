#pragma once

// Small synchronisation helpers for thread tests: bounded waits, no sleeps.

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace FoundationTest {

constexpr std::chrono::seconds kTimeLimit{10};

// A gate that blocked tasks wait on until the test opens it.
class Gate {
public:
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bOpen = true;
        m_cond.notify_all();
    }
    bool WaitOpen()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cond.wait_for(lock, kTimeLimit, [&] { return m_bOpen; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cond;
    bool m_bOpen = false;
};

// A counter the test can wait on.
class Counter {
public:
    void Add(int n = 1)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_nValue += n;
        m_cond.notify_all();
    }
    int Value()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_nValue;
    }
    // A shorter limit serves to show that something does not happen.
    bool WaitAtLeast(int n, std::chrono::milliseconds limit = kTimeLimit)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cond.wait_for(lock, limit, [&] { return m_nValue >= n; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cond;
    int m_nValue = 0;
};

} // namespace FoundationTest

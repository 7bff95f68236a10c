#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace Nodolink {

// Asks again, at a bounded pace, on a thread of its own: `attempt` is called
// after `first`, then after twice the wait before each time, never more than
// `longest` apart, until it returns true or Stop. One attempt at a time.
class PacedRetry {
public:
    PacedRetry() = default;
    ~PacedRetry();
    PacedRetry(const PacedRetry&) = delete;
    PacedRetry& operator=(const PacedRetry&) = delete;

    // Stops the attempts of an earlier Start first.
    void Start(std::function<bool()> attempt, std::chrono::milliseconds first, std::chrono::milliseconds longest);
    // Ends the waiting at once and waits for an attempt under way; no attempt
    // is made afterwards. Never from an attempt.
    void Stop();

private:
    void Run(std::function<bool()> attempt, std::chrono::milliseconds first, std::chrono::milliseconds longest);

    std::mutex m_startMutex; // Start and Stop one at a time
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace Nodolink

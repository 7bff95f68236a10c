#pragma once
// Opens a held gate of the simulated devices after a time unless the test did
// first: a call made on the GUI thread, which would wait for the gate for
// ever, goes on and fails the test.
#include <simworld/SimControl.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class GateOpener {
public:
    GateOpener(std::string call, int ms)
        : m_thread([this, call = std::move(call), ms] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (!m_done.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stop; }))
                  velmora::sim::SimControl::releaseCalls(call);
          })
    {
    }
    ~GateOpener() { Stop(); }
    // The test opened the gate itself: the time no longer counts.
    void Stop()
    {
        if (!m_thread.joinable())
            return;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_done.notify_all();
        m_thread.join();
    }
    GateOpener(const GateOpener&) = delete;
    GateOpener& operator=(const GateOpener&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_stop = false;
    std::thread m_thread;
};

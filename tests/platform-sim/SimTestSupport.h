/*
 * Loads a small JSON world into the simulator with its time sped up, and gives tests the means to
 * watch callbacks that arrive on other threads. A fixture calls loadSmallWorld first, starts the
 * work under test, and uses waitFor to poll for its effect with a time limit. Recorder collects
 * what callbacks deliver under a lock and hands out copies. HeldCallback and waitsForHeldCallback
 * belong together: the first blocks the delivering thread, the second checks that a call made
 * meanwhile returns only after that callback has finished.
 */
#pragma once
// Shared pieces of the simulator tests: a small world, waiting with a bound,
// and a thread-safe recorder of callbacks.

#include <simworld/SimControl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace simtest {

using velmora::sim::SimControl;

// Decoders: a decoder, a wall controller with remote devices and directory,
// a locked account, a device hidden from searches. One platform.
inline const char* smallWorld()
{
    return R"({
  "decoders": [
    { "id": "dec", "ip": "10.0.0.1", "port": 37777, "name": "Decoder one",
      "users": [ {"name": "admin", "password": "pw1"}, {"name": "guard", "password": "pw2", "locked": true} ],
      "lockAfterFailures": 3, "model": "QUILLON", "vendorType": 26, "deviceType": "NVD",
      "serialNumber": "SN-DEC-1", "softwareVersion": "2.6.1", "buildDate": "2024-03-15",
      "mac": "aa:bb:cc:00:00:01", "alarmIn": 4, "alarmOut": 2, "channels": 3,
      "channelTitles": ["One", "Two", "Three"] },
    { "id": "wall", "ip": "10.0.0.2", "port": 37777,
      "users": [ {"name": "admin", "password": "pw1"} ],
      "model": "FENWICK-A", "vendorType": 47, "deviceType": "BIGSCREEN", "channels": 2,
      "channelTitles": ["HDMI 1", "HDMI 2"],
      "configs": {
        "RemoteDevice": [
          { "Id": "r1", "Enable": true, "Address": "10.0.1.1", "Port": 37777, "Protocol": "General",
            "UserName": "u", "Password": "p", "VideoInputs": 1, "Name": "Remote one" },
          { "Id": "r2", "Enable": true, "Address": "10.0.1.2", "Port": 80, "Protocol": "Onvif",
            "UserName": "u", "Password": "p", "VideoInputs": 2, "Name": "Remote two" } ],
        "RemoteChannel": [ { "Enable": true, "Device": "r1", "Channel": 0 }, { "Enable": false, "Device": "", "Channel": 0 } ]
      },
      "remoteOnline": { "r2": false },
      "videoInDirectory": { "name": "top",
        "channels": [ { "name": "HDMI 1", "device": "Local", "channel": 0 } ],
        "directories": [ { "name": "A", "channels": [ { "name": "Remote one", "device": "r1", "channel": 0 } ],
                           "directories": [ { "name": "A1", "channels": [ { "name": "Remote two b", "device": "r2", "channel": 1 } ] } ] },
                         { "name": "B" } ] } },
    { "id": "hidden", "ip": "10.0.0.3", "port": 37777, "searchable": false,
      "users": [ {"name": "admin", "password": "pw1"} ] }
  ],
  "platforms": [
    { "id": "plat", "ip": "10.0.0.50", "port": 443, "serverType": 2,
      "users": [ {"name": "system", "password": "pw9"}, {"name": "frozen", "password": "x", "locked": true} ],
      "organisation": { "code": "root", "name": "Root",
        "groups": [ { "code": "big", "name": "Big group", "generateDevices": { "count": 2500, "channels": 1 } },
                    { "code": "small", "name": "Small group",
                      "groups": [ { "code": "leaf", "name": "Leaf" } ],
                      "devices": [ { "code": "d1", "name": "Nine channels", "ip": "10.9.0.1", "port": 37777, "type": 6,
                                     "channels": [ {"name": "c1"}, {"name": "c2"}, {"name": "c3"}, {"name": "c4"}, {"name": "c5"},
                                                   {"name": "c6"}, {"name": "c7"}, {"name": "c8"}, {"name": "c9", "online": false} ],
                                     "extraChannels": [ {"name": "alarm"} ] },
                                   { "code": "d2", "name": "No channels", "online": false } ] } ] } },
    { "id": "secure", "ip": "10.0.0.51", "port": 443, "transport": "https",
      "users": [ {"name": "system", "password": "pw9"} ] }
  ]
})";
}

// Must return void, as ASSERT_TRUE requires. If the text does not load, the assertion leaves this
// function before the time settings are made and prints the simulator's error.
inline void loadSmallWorld()
{
    std::string error;
    ASSERT_TRUE(SimControl::loadWorldText(smallWorld(), &error)) << error;
    SimControl::setTimeScale(0.001); // a simulated second costs a millisecond
    SimControl::setReconnectDelay(2000);
    SimControl::setSearchInterval(2000);
}

// Waits (at most limitMs real ms) until pred holds.
inline bool waitFor(const std::function<bool()>& pred, int limitMs = 3000)
{
    // The steady clock keeps the limit right when the system time is changed. The condition is
    // tested before the deadline, so one that already holds succeeds even with a limit of 0. It
    // runs on the calling thread, again and again, so it should be cheap and free of side effects.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A callback that holds its thread until released, to see who waits for it.
struct HeldCallback {
    // The flags are set in this order: entered by the first hold(), release by the test, finished
    // by hold() just before it returns. None is ever reset, so an object serves for one holding.
    std::atomic<bool> entered{false};
    std::atomic<bool> release{false};
    std::atomic<bool> finished{false};

    void hold()
    {
        // exchange lets exactly one caller through, even if several arrive together.
        if (entered.exchange(true))
            return; // only the first call is held
        // The result is ignored on purpose: after waitFor's default 3000 ms the callback goes on
        // without a release, so a failed test cannot block the delivering thread for good.
        waitFor([this] { return release.load(); });
        finished = true;
    }
};

// Runs call on another thread while held's callback is held: true when call
// did not return before the callback finished.
inline bool waitsForHeldCallback(HeldCallback& held, const std::function<void()>& call)
{
    // Without a callback in progress there is nothing to wait for, so a callback that never comes
    // counts as a failure.
    if (!waitFor([&] { return held.entered.load(); }))
        return false;
    std::atomic<bool> returned{false};
    std::atomic<bool> finishedFirst{false};
    std::thread caller([&] {
        call();
        // Read right after call() returns and before returned is set. It is true only if the
        // callback had finished by then.
        finishedFirst = held.finished.load();
        returned = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Has to be read before release is set; afterwards a correct call may return at once and would
    // look early. The 20 ms before it give a call that does not wait the time to show itself.
    const bool returnedEarly = returned.load();
    held.release = true;
    // The thread uses locals of this function by reference, so it must end before they go.
    caller.join();
    // Both conditions count. The first catches a call that returned while the callback was held,
    // the second one that returned after the release but before the callback was done.
    return !returnedEarly && finishedFirst.load();
}

// Records callbacks from any thread.
template <typename Entry>
class Recorder {
public:
    void add(const Entry& e)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.push_back(e);
    }
    // Returns a copy, so the caller can go through it while callbacks keep adding.
    std::vector<Entry> entries() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_entries;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.clear();
    }
    // True only for the moment of the call while callbacks still arrive; compare sizes after the
    // source has stopped.
    std::size_t size() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_entries.size();
    }

private:
    // Mutable because the const readers lock it too.
    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
};

} // namespace simtest

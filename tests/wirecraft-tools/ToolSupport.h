#pragma once

// Helpers of the tools' tests: a handler that records the messages it
// receives, and media packets that count themselves.

#include "Support.h"

#include <wirecraft/MediaBuffer.h>

#include <atomic>
#include <mutex>
#include <string>

namespace WirecraftToolsTest {

using namespace WirecraftTest;

// Counts each message type it receives and keeps the last info of each.
class MessageOwner : public OwnedHandler {
public:
    int handle_message(long, unsigned type, long info) override
    {
        if (type >= 16)
            return 0;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_info[type] = info;
        }
        messages[type].Add();
        return 0;
    }
    int Count(unsigned type) { return messages[type].Value(); }
    bool WaitFor(unsigned type, int count = 1) { return messages[type].WaitAtLeast(count); }
    // True when no further message of the type comes within a short while.
    bool NoMore(unsigned type, int count) { return !messages[type].WaitAtLeast(count + 1, milliseconds(150)); }
    long LastInfo(unsigned type)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_info[type];
    }

    Counter messages[16];

private:
    std::mutex m_mutex;
    long m_info[16] = {};
};

// Media packets alive now: each is released once.
inline std::atomic<int> g_livePackets{0};

// A packet of `size` bytes of `fill`.
class Packet : public CMediaPacket {
public:
    Packet(std::size_t size, char fill) : m_data(size, fill) { ++g_livePackets; }
    void Release() override
    {
        --g_livePackets;
        delete this;
    }
    char* GetBuffer() override { return &m_data[0]; }

private:
    std::string m_data;
};

} // namespace WirecraftToolsTest

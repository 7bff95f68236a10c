#pragma once

// A handler that reads its socket a little at a time, as one that leaves the
// rest for its next call does, over any of the framework's stream kinds.

#include "Support.h"

#include <mutex>
#include <string>
#include <vector>

namespace WirecraftTest {

using FoundationTest::Gate;

// One read of `size` bytes per call, as a handler that leaves the rest for
// its next call does; a connection that fails is counted and left.
template <typename Stream>
class OneReadPerCallOn : public OwnedHandler {
public:
    explicit OneReadPerCallOn(unsigned size) : m_size(size) {}
    int handle_input(int) override
    {
        std::vector<char> buf(m_size);
        const int n = stream.Recv(buf.data(), m_size);
        if (n < 0) {
            RemoveSock(stream);
            ended.Add();
            return -1;
        }
        if (n > 0) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_text.append(buf.data(), static_cast<std::size_t>(n));
        }
        bytes.Add(n);
        reads.Add();
        if (holdFirst && reads.Value() == 1) {
            entered.Open();
            release.WaitOpen();
        }
        return 0;
    }
    int handle_input_timeout(int) override
    {
        // Reads nothing: the socket is empty, and the read says so.
        char byte;
        stream.Recv(&byte, 1);
        timeouts.Add();
        return -1;
    }
    // Hears of urgent data and leaves it where it is.
    int handle_exception(int) override
    {
        exceptions.Add();
        return 0;
    }
    int Register(int timeout = 0, unsigned mask = SOCK_MASK_READ) { return RegisterSock(stream, mask, timeout); }
    int Remove() { return RemoveSock(stream); }
    std::string text()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_text;
    }
    Stream stream;
    bool holdFirst = false;
    Gate entered;
    Gate release;
    Counter bytes;
    Counter reads;
    Counter ended;
    Counter timeouts;
    Counter exceptions;

private:
    unsigned m_size;
    std::mutex m_mutex;
    std::string m_text;
};

} // namespace WirecraftTest

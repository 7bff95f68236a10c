#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Climolink {

// Cuts a controller's byte stream into messages. Every message ends with a
// NUL byte; bytes after it belong to the next message and are kept. A
// message that grows past the limit without its NUL is dropped, together
// with everything up to the next NUL, so one runaway message never loses
// the ones after it.
class MessageAssembler {
public:
    static constexpr std::size_t kLimit = 0x100000; // 1 MiB

    explicit MessageAssembler(std::size_t limit = kLimit) : m_limit(limit) {}

    // Appends received bytes and returns the messages they completed, in order
    // (without their NULs; empty messages are skipped).
    std::vector<std::string> Feed(const char* data, std::size_t length);

    // Bytes held for an unfinished message.
    std::size_t Pending() const { return m_partial.size(); }
    // Whether bytes are being skipped after an oversized message.
    bool Skipping() const { return m_skipping; }

private:
    std::size_t m_limit;
    std::string m_partial;
    bool m_skipping = false;
};

} // namespace Climolink

#pragma once

// The allocator behind every packet: the process heap, areas aligned to 4.

#include <cstddef>

namespace Varnak {
namespace Memory {

class PacketManagerInternal {
public:
    // Created on the first call; kept until the process ends, since packets
    // may still be released while it exits.
    static PacketManagerInternal* instance();

    std::size_t alignment() const { return m_alignment; }
    void* allocate(std::size_t size) const { return m_allocate(size); }
    void release(void* block) const { m_free(block); }
    void copy(void* to, const void* from, std::size_t count) const { m_copy(to, from, count); }

private:
    PacketManagerInternal();

    std::size_t m_alignment;
    void* (*m_allocate)(std::size_t);
    void (*m_free)(void*);
    void* (*m_copy)(void*, const void*, std::size_t);
};

} // namespace Memory
} // namespace Varnak

#pragma once

// Packet memory: handles to reference-counted byte areas.

#include <bedrock/Export.h>

#include <cstddef>

namespace Varnak {
namespace Memory {

class PacketInternal;

// A handle on a byte area with a length, a capacity and an optional extra
// area. Copies share the area; it lives until its last handle is gone. A
// creation that fails gives an empty handle, on which every operation answers
// 0, null or false. append and setLength are not synchronised: the owner of a
// packet serialises them; handles may be copied and released on any thread.
class BEDROCK_API CPacket {
public:
    // An empty handle.
    CPacket() noexcept = default;
    // A new area of `size` bytes (length = size) with `extraSize` extra bytes.
    explicit CPacket(std::size_t size, std::size_t extraSize = 0);
    // A view of `size` bytes of `packet`'s area from `offset`; it keeps that
    // area alive. Empty when offset is not below the packet's length or the
    // range passes its end.
    CPacket(const CPacket& packet, std::size_t offset, std::size_t size, std::size_t extraSize = 0);

    CPacket(const CPacket& other) noexcept;
    CPacket(CPacket&& other) noexcept;
    CPacket& operator=(const CPacket& other) noexcept;
    CPacket& operator=(CPacket&& other) noexcept;
    ~CPacket();

    unsigned char* data() const;
    std::size_t length() const;
    std::size_t capacity() const;
    // Copies as many bytes as fit after the length; returns how many.
    std::size_t append(const void* bytes, std::size_t count);
    // True (and length = n) when n is at most the capacity.
    bool setLength(std::size_t n);
    unsigned char* extraData() const;
    std::size_t extraSize() const;

private:
    PacketInternal* m_internal = nullptr;
};

} // namespace Memory
} // namespace Varnak

/*
 * Implements CPacket as a counted handle to a record that shares one heap block with the areas
 * allocated for it. The constructors call one of two create() functions, which return null on
 * failure; the handle's methods then answer null, 0 or false. Copies of a handle share the record,
 * and so its data and length, until the last release destroys it and gives the block back to
 * PacketManagerInternal. A view's record holds a handle to its parent, which keeps the viewed
 * bytes alive as long as the view.
 */
#include "PacketLog.h"
#include "PacketManager.h"

#include <bedrock/Packet.h>

#include <atomic>
#include <cstdint>
#include <new>

namespace Varnak {
namespace Memory {

// The abstract packet behind a handle.
class PacketInternal {
public:
    virtual void destroy() = 0;
    virtual void addRef() = 0;
    virtual void release() = 0;
    virtual std::size_t append(const void* bytes, std::size_t count) = 0;
    virtual unsigned char* data() = 0;
    virtual std::size_t length() = 0;
    virtual bool setLength(std::size_t n) = 0;
    virtual std::size_t capacity() = 0;
    virtual unsigned char* extraData() = 0;
    virtual std::size_t extraSize() = 0;

protected:
    // Protected and not virtual, so a record cannot be deleted through this interface; it has to
    // end through release() or destroy(), which know about the block.
    ~PacketInternal() = default;
};

namespace {

const char* const kSource = ".\\Src\\Memory\\Packet";
const char* const kCreate = "Varnak::Memory::OldPacketInternal::create";

// Areas and records are 32-bit sized: anything larger cannot be a packet.
constexpr std::uint64_t kMaxField = UINT32_MAX;

std::uint64_t roundUp(std::uint64_t value, std::uint64_t alignment)
{
    // Integer division drops the remainder: 10 with alignment 4 gives 13 / 4 = 3, then 12, while
    // 12 stays 12. The alignment must not be 0.
    return (value + alignment - 1) / alignment * alignment;
}

// A packet in one heap block: its area, its extra area, then this record
// (kind 0); or a record and extra area viewing another packet (kind 1).
class OldPacketInternal final : public PacketInternal {
public:
    static PacketInternal* create(std::size_t size, std::size_t extraSize);
    static PacketInternal* create(const CPacket& packet, std::size_t offset, std::size_t size, std::size_t extraSize,
                                  std::size_t parentLength);

    void destroy() override;
    void addRef() override { m_refCount.fetch_add(1); }
    void release() override
    {
        // fetch_sub returns the count before the subtraction, so 1 means this was the last
        // reference.
        if (m_refCount.fetch_sub(1) == 1)
            destroy();
    }
    std::size_t append(const void* bytes, std::size_t count) override;
    unsigned char* data() override { return m_data; }
    std::size_t length() override { return m_length; }
    // Moves only the end mark and leaves the bytes untouched, so growing exposes whatever the area
    // already holds. Refusing more than the capacity keeps m_length <= m_capacity, which append()
    // relies on.
    bool setLength(std::size_t n) override
    {
        if (n > m_capacity)
            return false;
        m_length = static_cast<std::uint32_t>(n);
        return true;
    }
    std::size_t capacity() override { return m_capacity; }
    // With no extra area m_extra still points just past the data area or the view's record, so
    // null is returned instead.
    unsigned char* extraData() override { return m_extraSize != 0 ? m_extra : nullptr; }
    std::size_t extraSize() override { return m_extraSize; }

private:
    OldPacketInternal() = default;
    ~OldPacketInternal() = default;

    // The count starts at 1 for the handle that called create(), which therefore does not call
    // addRef().
    std::atomic<std::int32_t> m_refCount{1};
    unsigned char* m_data = nullptr;
    std::uint32_t m_length = 0;
    std::uint32_t m_capacity = 0;
    unsigned char* m_extra = nullptr;
    std::uint32_t m_extraSize = 0;
    unsigned char m_kind = 0;
    CPacket m_parent; // kind 1: holds one reference to the viewed packet
    // The start of the heap block, which for kind 0 is not the address of the record and so must
    // be remembered for freeing.
    void* m_block = nullptr;
};

PacketInternal* OldPacketInternal::create(std::size_t size, std::size_t extraSize)
{
    PacketManagerInternal* manager = PacketManagerInternal::instance();
    const std::uint64_t alignment = manager->alignment();
    // Sizes are checked before any arithmetic: a huge request must never turn
    // into a small block.
    void* block = nullptr;
    std::uint64_t capacity = 0;
    std::uint64_t recordOffset = 0;
    // Holding back one alignment from the limit leaves room for the rounding, so the capacity
    // still fits its 32-bit field.
    if (size <= kMaxField - alignment && extraSize <= kMaxField) {
        capacity = roundUp(size, alignment);
        // The record needs its own alignment, which can be stricter than the manager's. With
        // alignment 4, size 10 and extra size 6, the capacity is 12 and the extra area ends at 18;
        // a record aligned to 8 then starts at 24.
        recordOffset = roundUp(capacity + extraSize, alignof(OldPacketInternal));
        const std::uint64_t total = roundUp(recordOffset + sizeof(OldPacketInternal), alignment);
        block = manager->allocate(static_cast<std::size_t>(total));
    }
    if (block == nullptr) {
        PACKET_LOG(Bedrock::LogInfo, kSource, kCreate, "PacketInternal::create(): NO enough, need size:%zu ext:%zu\n",
                   size, extraSize);
        return nullptr;
    }
    auto* bytes = static_cast<unsigned char*>(block);
    auto* packet = new (bytes + recordOffset) OldPacketInternal;
    packet->m_block = block;
    packet->m_data = bytes;
    // The length is the size asked for, while the capacity includes the rounding: a packet of 10
    // bytes starts with length 10 and capacity 12, leaving 2 for append().
    packet->m_length = static_cast<std::uint32_t>(size);
    packet->m_capacity = static_cast<std::uint32_t>(capacity);
    packet->m_extra = bytes + capacity;
    packet->m_extraSize = static_cast<std::uint32_t>(extraSize);
    packet->m_kind = 0;
    return packet;
}

PacketInternal* OldPacketInternal::create(const CPacket& packet, std::size_t offset, std::size_t size,
                                          std::size_t extraSize, std::size_t parentLength)
{
    // The offset is checked first, so parentLength - offset cannot wrap. For a parent of 100 bytes
    // and offset 90, size 10 passes and 11 fails; offset 100 fails even with size 0, and so does
    // any view of an empty packet.
    if (packet.data() == nullptr || offset >= parentLength || size > parentLength - offset) {
        PACKET_LOG(Bedrock::LogWarn, kSource, kCreate,
                   "PacketInternal::create() offset or size is invalid!! huge_size:%zu, offset:%zu, size:%zu\n",
                   parentLength, offset, size);
        return nullptr;
    }
    PacketManagerInternal* manager = PacketManagerInternal::instance();
    const std::uint64_t extraOffset = roundUp(sizeof(OldPacketInternal), manager->alignment());
    const std::uint64_t total = roundUp(extraOffset + extraSize, manager->alignment());
    // An extra size beyond 32 bits skips the allocation, so a total computed from it is never used
    // as a block size.
    void* block = extraSize <= kMaxField ? manager->allocate(static_cast<std::size_t>(total)) : nullptr;
    if (block == nullptr) {
        PACKET_LOG(Bedrock::LogError, kSource, kCreate, "PacketInternal::create(): malloc failured! size:%zu\n",
                   static_cast<std::size_t>(extraSize <= kMaxField ? total : extraSize));
        return nullptr;
    }
    auto* bytes = static_cast<unsigned char*>(block);
    auto* view = new (bytes) OldPacketInternal;
    view->m_block = block;
    // No bytes are copied: the view and its parent share them, and writing through one shows in
    // the other.
    view->m_data = packet.data() + offset;
    view->m_length = static_cast<std::uint32_t>(size);
    // The capacity stops at the view's own size, so neither append() nor setLength() can reach
    // parent bytes beyond the window.
    view->m_capacity = static_cast<std::uint32_t>(size);
    view->m_extra = bytes + extraOffset;
    view->m_extraSize = static_cast<std::uint32_t>(extraSize);
    view->m_kind = 1;
    // This assignment adds a reference to the parent, without which m_data could outlive the bytes
    // it points to.
    view->m_parent = packet;
    return view;
}

void OldPacketInternal::destroy()
{
    // Read before the destructor runs, since the member is gone afterwards.
    void* block = m_block;
    // Kind 1 releases its parent here, with the record's destruction.
    this->~OldPacketInternal();
    PacketManagerInternal::instance()->release(block);
}

std::size_t OldPacketInternal::append(const void* bytes, std::size_t count)
{
    // Cannot wrap, because the length never exceeds the capacity.
    const std::size_t room = m_capacity - m_length;
    // Data that does not fit is cut off rather than refused: with length 10 and capacity 12,
    // appending 5 bytes copies 2 and returns 2, so callers must check the result.
    const std::size_t n = count < room ? count : room;
    if (n > 0 && bytes != nullptr) {
        PacketManagerInternal::instance()->copy(m_data + m_length, bytes, n);
        m_length += static_cast<std::uint32_t>(n);
        return n;
    }
    return 0;
}

} // namespace

CPacket::CPacket(std::size_t size, std::size_t extraSize) : m_internal(OldPacketInternal::create(size, extraSize)) {}

CPacket::CPacket(const CPacket& packet, std::size_t offset, std::size_t size, std::size_t extraSize)
    : m_internal(OldPacketInternal::create(packet, offset, size, extraSize, packet.length()))
{
}

CPacket::CPacket(const CPacket& other) noexcept : m_internal(other.m_internal)
{
    if (m_internal != nullptr)
        m_internal->addRef();
}

CPacket::CPacket(CPacket&& other) noexcept : m_internal(other.m_internal)
{
    other.m_internal = nullptr;
}

CPacket& CPacket::operator=(const CPacket& other) noexcept
{
    // The new reference is taken before the old one is dropped. On self-assignment the other order
    // could destroy the record while it is still being assigned.
    if (other.m_internal != nullptr)
        other.m_internal->addRef();
    if (m_internal != nullptr)
        m_internal->release();
    m_internal = other.m_internal;
    return *this;
}

CPacket& CPacket::operator=(CPacket&& other) noexcept
{
    // Without this test a self-move would release the record and then lose the pointer to it.
    if (this != &other) {
        if (m_internal != nullptr)
            m_internal->release();
        m_internal = other.m_internal;
        other.m_internal = nullptr;
    }
    return *this;
}

CPacket::~CPacket()
{
    if (m_internal != nullptr)
        m_internal->release();
}

unsigned char* CPacket::data() const
{
    return m_internal != nullptr ? m_internal->data() : nullptr;
}

std::size_t CPacket::length() const
{
    return m_internal != nullptr ? m_internal->length() : 0;
}

std::size_t CPacket::capacity() const
{
    return m_internal != nullptr ? m_internal->capacity() : 0;
}

std::size_t CPacket::append(const void* bytes, std::size_t count)
{
    return m_internal != nullptr ? m_internal->append(bytes, count) : 0;
}

bool CPacket::setLength(std::size_t n)
{
    return m_internal != nullptr && m_internal->setLength(n);
}

unsigned char* CPacket::extraData() const
{
    return m_internal != nullptr ? m_internal->extraData() : nullptr;
}

std::size_t CPacket::extraSize() const
{
    return m_internal != nullptr ? m_internal->extraSize() : 0;
}

} // namespace Memory
} // namespace Varnak

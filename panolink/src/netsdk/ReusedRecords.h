#pragma once

// Device records the back end reads into again and again, kept between reads.
// A wall's scene comes as one window record (over 100 KiB) per window the
// blocks can hold, and a configuration as text in a 1 MiB buffer: taken fresh
// from the system at every read, those pages would be faulted in and cleared
// each time (tens of MiB for one wall), which cost an operator a wait every
// time a wall was chosen. Up to kKeptBlocks blocks of records per record type
// are kept for the next reads, so that reads side by side (a list of devices
// read in two chains, a page's read beside another's) each find one; a read
// that finds none takes a block of its own, and when every place is taken
// the one given back last is kept. Blocks over kKeptBytes are not kept.
//
// A new block is zeroed; a kept one holds what the last read left in it. The
// caller sets what the SDK checks (the records' sizes) and reads only what
// the answer filled, as it does with a new block.

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <type_traits>

namespace Panolink {

template <typename T>
class ReusedRecords {
    static_assert(std::is_trivial<T>::value, "device records are plain C records");

public:
    static constexpr std::size_t kKeptBytes = std::size_t(64) << 20;
    static constexpr int kKeptBlocks = 2;

    // None yet.
    ReusedRecords() = default;
    // At least count records; ok() false when the memory cannot be had.
    explicit ReusedRecords(std::size_t count) : m_count(count)
    {
        for (std::atomic<Block*>& kept : Kept().blocks) {
            Block* block = kept.exchange(nullptr);
            if (block && block->capacity >= count) {
                m_block = block;
                break;
            }
            Free(block); // too small for this read
        }
        if (!m_block)
            m_block = New(count);
    }
    ~ReusedRecords() { reset(); }
    ReusedRecords(ReusedRecords&& other) noexcept : m_block(other.m_block), m_count(other.m_count)
    {
        other.m_block = nullptr;
        other.m_count = 0;
    }
    ReusedRecords& operator=(ReusedRecords&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_block = other.m_block;
            m_count = other.m_count;
            other.m_block = nullptr;
            other.m_count = 0;
        }
        return *this;
    }
    ReusedRecords(const ReusedRecords&) = delete;
    ReusedRecords& operator=(const ReusedRecords&) = delete;

    // Gives the records back for the next read.
    void reset()
    {
        Block* block = m_block;
        m_block = nullptr;
        m_count = 0;
        if (!block)
            return;
        if (block->capacity * sizeof(T) > kKeptBytes) {
            Free(block);
            return;
        }
        for (std::atomic<Block*>& kept : Kept().blocks) {
            Block* empty = nullptr;
            if (kept.compare_exchange_strong(empty, block))
                return;
        }
        Free(Kept().blocks[0].exchange(block));
    }

    bool ok() const { return m_block != nullptr; }
    std::size_t size() const { return m_block ? m_count : 0; }
    // Byte size of the records, as the SDKs take it.
    std::size_t bytes() const { return size() * sizeof(T); }
    T* get() const { return m_block ? m_block->records : nullptr; }
    T& operator[](std::size_t i) const { return m_block->records[i]; }
    T* begin() const { return get(); }
    T* end() const { return get() + size(); }

private:
    struct Block {
        std::size_t capacity;
        T* records;
    };

    // Freed when the module goes, so nothing is left behind unreachable.
    struct KeptBlocks {
        std::atomic<Block*> blocks[kKeptBlocks] = {};
        ~KeptBlocks()
        {
            for (std::atomic<Block*>& kept : blocks)
                Free(kept.exchange(nullptr));
        }
    };
    static KeptBlocks& Kept()
    {
        static KeptBlocks kept;
        return kept;
    }
    static Block* New(std::size_t count)
    {
        T* records = static_cast<T*>(std::calloc(count ? count : 1, sizeof(T)));
        if (!records)
            return nullptr;
        Block* block = static_cast<Block*>(std::malloc(sizeof(Block)));
        if (!block) {
            std::free(records);
            return nullptr;
        }
        block->capacity = count ? count : 1;
        block->records = records;
        return block;
    }
    static void Free(Block* block)
    {
        if (!block)
            return;
        std::free(block->records);
        std::free(block);
    }

    Block* m_block = nullptr;
    std::size_t m_count = 0;
};

} // namespace Panolink

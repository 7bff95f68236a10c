/*
 * Hands out object ids, either new ones built from a falling sequence or freed ones taken oldest
 * first from a ring. m_mutex guards the ring, its two positions and the sequence.
 */
#include "IdPool.h"

#include <algorithm>
#include <new>

namespace Varnak {
namespace Wirecraft {

CIdPool::CIdPool(int poolIndex) : m_ring(kInitialCapacity, 0), m_pool_index(poolIndex) {}

std::int64_t CIdPool::GetId()
{
    Bedrock::CGuard guard(m_mutex);
    if (m_pool_size > kReuseAfter) {
        const std::int64_t id = m_ring[m_read_ptr];
        m_ring[m_read_ptr] = 0;
        m_read_ptr = (m_read_ptr + 1) % m_max_pool_size;
        --m_pool_size;
        // Generation 255 wraps to 0, and the upper bits stay the same.
        const std::int64_t generation = ((id & 0xff) + 1) & 0xff;
        return (id & ~static_cast<std::int64_t>(0xff)) | generation;
    }
    // Shifted as unsigned: the sequence is negative.
    const std::uint64_t sequence = static_cast<std::uint64_t>(m_min_id);
    // For pool 3 the first id is (-100 * 256 + 3) * 256 = -6552832, and its first reuse gives
    // -6552831.
    const std::int64_t id =
        static_cast<std::int64_t>(((sequence << 8) + static_cast<std::uint64_t>(m_pool_index)) << 8);
    --m_min_id;
    return id;
}

void CIdPool::FreeId(std::int64_t id)
{
    Bedrock::CGuard guard(m_mutex);
    if (static_cast<unsigned>(m_pool_size) >= m_max_pool_size) {
        if (m_max_pool_size >= kMaxCapacity)
            return; // never reused
        // Doubles from 2048 up to 131072, then stops at 204800.
        const unsigned capacity = std::min(m_max_pool_size * 2, kMaxCapacity);
        std::vector<std::int64_t> grown;
        try {
            grown.assign(capacity, 0);
        } catch (const std::bad_alloc&) {
            // The old ring is untouched; just this id is lost to reuse.
            return;
        }
        // The waiting ids, oldest first, at the start of the new ring.
        for (unsigned i = 0; i < m_max_pool_size; ++i)
            grown[i] = m_ring[(m_read_ptr + i) % m_max_pool_size];
        m_read_ptr = 0;
        // The ring was full, so the first free place follows the copied ids.
        m_write_ptr = m_max_pool_size;
        m_max_pool_size = capacity;
        m_ring.swap(grown);
    }
    m_ring[m_write_ptr] = id;
    m_write_ptr = (m_write_ptr + 1) % m_max_pool_size;
    ++m_pool_size;
}

unsigned CIdPool::Capacity()
{
    Bedrock::CGuard guard(m_mutex);
    return m_max_pool_size;
}

int CIdPool::Waiting()
{
    Bedrock::CGuard guard(m_mutex);
    return m_pool_size;
}

} // namespace Wirecraft
} // namespace Varnak

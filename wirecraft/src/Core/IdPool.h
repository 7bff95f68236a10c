#pragma once

// Object ids of one thread pool: ((sequence << 8) + poolIndex) << 8, with the
// sequence counting down from -100 and an 8-bit reuse generation in the low
// byte. A freed id comes back only after more than 1024 others wait, with its
// generation increased by one.

#include <bedrock/Mutex.h>

#include <cstdint>
#include <vector>

namespace Varnak {
namespace Wirecraft {

class CIdPool {
public:
    static constexpr unsigned kInitialCapacity = 2048;
    static constexpr unsigned kMaxCapacity = 204800;
    static constexpr int kReuseAfter = 1024;

    explicit CIdPool(int poolIndex);
    CIdPool(const CIdPool&) = delete;
    CIdPool& operator=(const CIdPool&) = delete;

    std::int64_t GetId();
    void FreeId(std::int64_t id);

    unsigned Capacity();
    int Waiting();

private:
    unsigned m_max_pool_size = kInitialCapacity;
    Bedrock::CMutex m_mutex;
    std::vector<std::int64_t> m_ring;
    unsigned m_read_ptr = 0;
    unsigned m_write_ptr = 0;
    int m_pool_size = 0;
    std::int64_t m_min_id = -100;
    int m_pool_index;
};

} // namespace Wirecraft
} // namespace Varnak

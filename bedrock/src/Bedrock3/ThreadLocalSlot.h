#pragma once

// A thread-local slot of the system, allocated while the library is loaded.
// A slot that could not be allocated reads 0 and refuses every store.

#include <cstdint>
#include <pthread.h>

namespace Varnak {
namespace Bedrock {
namespace Detail {

class ThreadLocalSlot {
public:
    ThreadLocalSlot() { m_valid = pthread_key_create(&m_key, nullptr) == 0; }
    ~ThreadLocalSlot()
    {
        if (m_valid) {
            m_valid = false;
            pthread_key_delete(m_key);
        }
    }
    ThreadLocalSlot(const ThreadLocalSlot&) = delete;
    ThreadLocalSlot& operator=(const ThreadLocalSlot&) = delete;

    std::intptr_t get() const { return m_valid ? reinterpret_cast<std::intptr_t>(pthread_getspecific(m_key)) : 0; }
    bool set(std::intptr_t value) { return m_valid && pthread_setspecific(m_key, reinterpret_cast<void*>(value)) == 0; }

private:
    pthread_key_t m_key{};
    bool m_valid = false;
};

} // namespace Detail
} // namespace Bedrock
} // namespace Varnak

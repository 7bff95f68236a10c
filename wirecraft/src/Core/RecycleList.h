#pragma once

// A free list of records linked through their `next` member: records taken
// are reused before new ones are made, and never freed.

#include <bedrock/Mutex.h>

namespace Varnak {
namespace Wirecraft {

template <class T>
class RecycleList {
public:
    // A record as it was given back, or a new one.
    T* take()
    {
        {
            Bedrock::CGuard guard(m_mutex);
            if (m_free != nullptr) {
                T* record = m_free;
                m_free = record->next;
                record->next = nullptr;
                return record;
            }
        }
        return new T;
    }

    void giveBack(T* record)
    {
        Bedrock::CGuard guard(m_mutex);
        record->next = m_free;
        m_free = record;
    }

private:
    Bedrock::CMutex m_mutex;
    T* m_free = nullptr;
};

} // namespace Wirecraft
} // namespace Varnak

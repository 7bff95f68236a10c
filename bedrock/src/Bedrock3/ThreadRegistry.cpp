/*
 * Links ThreadRecord objects into a doubly linked list through their own pointers, so adding and
 * removing allocate nothing. One mutex covers both the links and the name text, and lookup by id
 * walks from the head while holding it.
 */
#include "ThreadRegistry.h"

#include "ThreadRecord.h"

#include <cstring>

namespace Varnak {
namespace Bedrock {
namespace Detail {

ThreadRegistry* ThreadRegistry::instance()
{
    // Never destroyed: threads still running at exit keep using it.
    static ThreadRegistry* const registry = new ThreadRegistry;
    return registry;
}

void ThreadRegistry::insert(ThreadRecord* record)
{
    CGuard guard(m_mutex);
    record->previous = nullptr;
    record->next = m_head;
    if (m_head != nullptr)
        m_head->previous = record;
    m_head = record;
}

void ThreadRegistry::remove(ThreadRecord* record)
{
    CGuard guard(m_mutex);
    // Without a predecessor the record is either the head or not linked. The comparison with
    // m_head tells them apart, so removing a record twice changes nothing.
    if (record->previous != nullptr)
        record->previous->next = record->next;
    else if (m_head == record)
        m_head = record->next;
    if (record->next != nullptr)
        record->next->previous = record->previous;
    record->previous = nullptr;
    record->next = nullptr;
}

void ThreadRegistry::rename(ThreadRecord* record, const char* name)
{
    CGuard guard(m_mutex);
    std::strncpy(record->name.text, name != nullptr ? name : "Nonamed", sizeof(record->name.text) - 1);
    // strncpy writes no terminator when the name fills all 31 characters.
    record->name.text[sizeof(record->name.text) - 1] = '\0';
}

// Returned by value, so the text stays valid after the lock is released.
ThreadName ThreadRegistry::nameOf(ThreadRecord* record)
{
    CGuard guard(m_mutex);
    return record->name;
}

bool ThreadRegistry::nameById(int id, flex_string& name)
{
    CGuard guard(m_mutex);
    for (ThreadRecord* record = m_head; record != nullptr; record = record->next) {
        if (record->threadId.load() == id) {
            name.assign(record->name.text);
            return true;
        }
    }
    return false;
}

} // namespace Detail
} // namespace Bedrock
} // namespace Varnak

#pragma once

// The list of running threads, by id and name. Names of all thread objects
// live under its lock, so a rename never races a lookup.

#include <bedrock/FlexString.h>
#include <bedrock/Mutex.h>

namespace Varnak {
namespace Bedrock {
namespace Detail {

struct ThreadRecord;

struct ThreadName {
    char text[32];
};

class ThreadRegistry {
public:
    static ThreadRegistry* instance();

    void insert(ThreadRecord* record);
    void remove(ThreadRecord* record);
    // At most 31 characters; "Nonamed" for null.
    void rename(ThreadRecord* record, const char* name);
    ThreadName nameOf(ThreadRecord* record);
    bool nameById(int id, flex_string& name);

private:
    CMutex m_mutex;
    ThreadRecord* m_head = nullptr; // newest first
};

} // namespace Detail
} // namespace Bedrock
} // namespace Varnak

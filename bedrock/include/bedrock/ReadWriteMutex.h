#pragma once

#include <bedrock/Export.h>

namespace Varnak {
namespace Bedrock {

// Read-write lock. Readers never wait for each other; a writer waits until the
// readers inside have left, and readers arriving after it wait for the writer.
// Not recursive for writers: a thread holding any hold must not enterWriting.
class BEDROCK_API CReadWriteMutex {
public:
    CReadWriteMutex();
    ~CReadWriteMutex();
    CReadWriteMutex(const CReadWriteMutex&) = delete;
    CReadWriteMutex& operator=(const CReadWriteMutex&) = delete;

    bool enterReading();
    bool enterWriting();
    // Gives up the caller's hold (a reader's while readers are counted);
    // false with "No lock, maybe err" when nothing is held.
    bool leave();

private:
    struct Internal;
    Internal* m_internal;
};

} // namespace Bedrock
} // namespace Varnak

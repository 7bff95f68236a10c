#pragma once

// The buffers of the buffered files: blocks of 131072 bytes from one shared
// pool, and one buffer of a file with its busy flag, its place in the file
// and its valid bytes.

#include <bedrock/Mutex.h>

#include <cstdint>

namespace Varnak {
namespace Wirecraft {

constexpr unsigned kFileBlockSize = 131072;

struct buffer_node {
    char* data;
    buffer_node* next;
};

// Free blocks, oldest first. Pop makes a new block when none is free; Push
// frees the block when more than 256 are kept.
class CNBufPool {
public:
    explicit CNBufPool(int prepared);
    ~CNBufPool();
    CNBufPool(const CNBufPool&) = delete;
    CNBufPool& operator=(const CNBufPool&) = delete;

    void Push(buffer_node* node);
    buffer_node* Pop();
    int Size();

private:
    Bedrock::CMutex m_mutex;
    buffer_node* m_head = nullptr;
    buffer_node* m_tail = nullptr;
    int m_count = 0;
};

enum SUBMIT_EVENT : int {
    SUBMIT_NONE = 0,
    SUBMIT_READ = 1,
    SUBMIT_WRITE_KEEP = 2,
    SUBMIT_WRITE = 3,
};

// `m_busy` and the submit type change under the buffer's mutex; every other
// field only by whoever holds the buffer busy.
class CNFileBuf {
public:
    CNFileBuf();
    ~CNFileBuf();
    CNFileBuf(const CNFileBuf&) = delete;
    CNFileBuf& operator=(const CNFileBuf&) = delete;

    // True when it was not busy; it is busy afterwards.
    bool TryLock();
    // Clears busy and the submit type.
    void UnLock();
    void Submit(int type);
    int GetSubmitType();
    void Reset();
    // Takes a block from the pool when it has none.
    char* Malloc();
    void Free();

    // Continuous data only: `fileOffset` lies within the valid bytes or just
    // after them. The bytes copied.
    int Write(const char* data, unsigned len, bool& full, std::int64_t fileOffset);
    int Read(char* data, unsigned len, bool& exhausted, bool& eof, std::int64_t fileOffset);

    bool IsFree() const { return m_file_offset < 0; }
    bool Covers(std::int64_t position) const
    {
        return m_file_offset >= 0 && m_file_offset <= position && position < m_file_offset + kFileBlockSize;
    }

    std::int64_t m_file_offset = -1;
    unsigned m_buf_offset = 0;
    bool m_dirty = false;
    bool m_eof = false;
    char* m_block = nullptr;

    // The shared pool while any buffer exists (tests look at it).
    static CNBufPool* Pool();

private:
    Bedrock::CMutex m_mutex;
    bool m_busy = false;
    int m_submit = SUBMIT_NONE;
    buffer_node* m_node = nullptr;
};

} // namespace Wirecraft
} // namespace Varnak

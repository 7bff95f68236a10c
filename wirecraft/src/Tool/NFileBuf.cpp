/*
 * Lends out fixed-size blocks from one shared pool and copies file data into and out of them. The
 * first buffer constructed creates the pool and the last one destroyed deletes it, both under one
 * global mutex. A user takes a buffer with TryLock, gets a block with Malloc, sets the file
 * offset, then calls Write or Read; Reset puts the offset back to -1, which both of those assert
 * against.
 */
#include "NFileBuf.h"

#include "WirecraftLog.h"

#include <cstdlib>
#include <cstring>

namespace Varnak {
namespace Wirecraft {

namespace {

constexpr int kPreparedBlocks = 64;
constexpr int kKeptBlocks = 256;

buffer_node* NewNode()
{
    auto* node = new buffer_node;
    node->data = static_cast<char*>(std::malloc(kFileBlockSize));
    node->next = nullptr;
    return node;
}

void DeleteNode(buffer_node* node)
{
    // The block came from malloc and the node from new, so each is released in its own way.
    std::free(node->data);
    delete node;
}

// The pool lives while any buffer does.
Bedrock::CMutex& PoolMutex()
{
    // Allocated once and not deleted, so a buffer destroyed during program exit can still lock it.
    static Bedrock::CMutex* const mutex = new Bedrock::CMutex;
    return *mutex;
}
CNBufPool* g_pool = nullptr;
int g_poolRefs = 0;

} // namespace

CNBufPool::CNBufPool(int prepared)
{
    for (int i = 0; i < prepared; ++i)
        Push(NewNode());
}

CNBufPool::~CNBufPool()
{
    while (m_head != nullptr) {
        buffer_node* next = m_head->next;
        DeleteNode(m_head);
        m_head = next;
    }
}

// Takes over the node; the caller must not touch it afterwards, as it may already be freed. Null
// is ignored.
void CNBufPool::Push(buffer_node* node)
{
    if (node == nullptr)
        return;
    Bedrock::CGuard guard(m_mutex);
    if (m_count > kKeptBlocks) {
        DeleteNode(node);
        return;
    }
    node->next = nullptr;
    if (m_tail == nullptr)
        m_head = node;
    else
        m_tail->next = node;
    m_tail = node;
    ++m_count;
}

buffer_node* CNBufPool::Pop()
{
    {
        Bedrock::CGuard guard(m_mutex);
        if (m_head != nullptr) {
            buffer_node* node = m_head;
            m_head = node->next;
            if (m_head == nullptr)
                m_tail = nullptr;
            --m_count;
            node->next = nullptr;
            return node;
        }
    }
    // Allocation happens after the lock is left, so it does not hold up other users. m_count
    // covers free nodes only and stays unchanged.
    return NewNode();
}

int CNBufPool::Size()
{
    Bedrock::CGuard guard(m_mutex);
    return m_count;
}

CNFileBuf::CNFileBuf()
{
    Bedrock::CGuard guard(PoolMutex());
    // The first buffer pays for 64 blocks of 131072 bytes, 8 MiB in total.
    if (g_poolRefs++ == 0)
        g_pool = new CNBufPool(kPreparedBlocks);
}

CNFileBuf::~CNFileBuf()
{
    // The block goes back before the reference is dropped, while the pool is sure to exist.
    Free();
    Bedrock::CGuard guard(PoolMutex());
    if (--g_poolRefs == 0) {
        delete g_pool;
        g_pool = nullptr;
    }
}

CNBufPool* CNFileBuf::Pool()
{
    Bedrock::CGuard guard(PoolMutex());
    return g_pool;
}

bool CNFileBuf::TryLock()
{
    Bedrock::CGuard guard(m_mutex);
    if (m_busy)
        return false;
    m_busy = true;
    return true;
}

void CNFileBuf::UnLock()
{
    Bedrock::CGuard guard(m_mutex);
    m_busy = false;
    m_submit = SUBMIT_NONE;
}

void CNFileBuf::Submit(int type)
{
    Bedrock::CGuard guard(m_mutex);
    WC_ASSERT(m_busy == true);
    m_submit = type;
}

int CNFileBuf::GetSubmitType()
{
    Bedrock::CGuard guard(m_mutex);
    return m_submit;
}

// Keeps the block and the busy flag, so the holder can reuse the buffer for another place in the
// file.
void CNFileBuf::Reset()
{
    {
        Bedrock::CGuard guard(m_mutex);
        m_submit = SUBMIT_NONE;
    }
    m_file_offset = -1;
    m_buf_offset = 0;
    m_dirty = false;
    m_eof = false;
}

char* CNFileBuf::Malloc()
{
    if (m_block == nullptr) {
        CNBufPool* pool = Pool();
        if (pool == nullptr)
            return nullptr;
        m_node = pool->Pop();
        m_block = m_node->data;
    }
    return m_block;
}

void CNFileBuf::Free()
{
    if (m_node == nullptr)
        return;
    CNBufPool* pool = Pool();
    if (pool != nullptr)
        pool->Push(m_node);
    else
        DeleteNode(m_node);
    m_node = nullptr;
    m_block = nullptr;
}

int CNFileBuf::Write(const char* data, unsigned len, bool& full, std::int64_t fileOffset)
{
    WC_ASSERT(m_file_offset >= 0 && fileOffset >= m_file_offset);
    WC_ASSERT((uint64_t)(fileOffset - m_file_offset) <= m_buf_offset);
    // With 131000 bytes before the write position and len 100, 72 bytes fit: the call returns 72,
    // sets full, and leaves 28 for the caller to place elsewhere.
    const unsigned relative = static_cast<unsigned>(fileOffset - m_file_offset);
    const unsigned count = len < kFileBlockSize - relative ? len : kFileBlockSize - relative;
    std::memcpy(m_block + relative, data, count);
    // Overwriting earlier bytes must not shorten the valid range.
    if (relative + count > m_buf_offset)
        m_buf_offset = relative + count;
    full = relative + count == kFileBlockSize;
    m_dirty = true;
    return static_cast<int>(count);
}

int CNFileBuf::Read(char* data, unsigned len, bool& exhausted, bool& eof, std::int64_t fileOffset)
{
    WC_ASSERT(m_file_offset >= 0 && fileOffset >= m_file_offset);
    WC_ASSERT((uint64_t)(fileOffset - m_file_offset) <= m_buf_offset);
    const unsigned relative = static_cast<unsigned>(fileOffset - m_file_offset);
    const unsigned available = m_buf_offset - relative;
    const unsigned count = len < available ? len : available;
    if (count > 0)
        std::memcpy(data, m_block + relative, count);
    // Also true when the request ends exactly at the last valid byte, or when the offset is just
    // after it and 0 is returned.
    exhausted = count == available;
    eof = exhausted && m_eof;
    return static_cast<int>(count);
}

} // namespace Wirecraft
} // namespace Varnak

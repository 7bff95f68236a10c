/*
 * Sends bytes over a socket and queues in memory whatever the socket does not take at once. Put
 * tries a direct send when nothing is queued; the unsent rest goes into a chain of fixed-size
 * blocks and the socket is registered for write events. handle_output then drains the chain with
 * gathered writes and notifies receivers waiting for space or for an empty queue. Put needs an
 * earlier Attach, and the state shared by these calls is guarded by one mutex. The object deletes
 * itself in handle_close.
 */
#include "ClassName.h"
#include "NetSock.h"
#include "SockSend.h"
#include "WirecraftLog.h"

#include <wirecraft/R3.h>
#include <wirecraft/StreamSender.h>

#include <bedrock/Mutex.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <vector>

namespace Varnak {
namespace Wirecraft {

namespace {

constexpr unsigned kBlockBytes = 32768;
constexpr unsigned kDefaultBlocks = 8;

std::atomic<int> g_trace{0};

// One link of the chain, with data <= read <= write <= end. The pointers refer to the block's own
// array, so a plain copy would point into the source block; blocks are handled by pointer only.
struct SSendBuf {
    char data[kBlockBytes];
    char* read = data;
    char* write = data;
    char* end = data + kBlockBytes;
    SSendBuf* next = nullptr;
    SSendBuf* prev = nullptr;

    unsigned Unread() const { return static_cast<unsigned>(write - read); }
    unsigned Room() const { return static_cast<unsigned>(end - write); }
    void Empty() { read = write = data; }
};

} // namespace

struct SStreamSender {
    unsigned blocks = kDefaultBlocks;
    unsigned dataLen = 0;
    Bedrock::CMutex mutex;
    // Unsent bytes lie from first through current; blocks behind current are empty spares. dataLen
    // equals the sum of Unread() over that range, which handle_output asserts.
    SSendBuf* first = nullptr;
    SSendBuf* current = nullptr;
    std::vector<iovec> gather;
    CSock* stream = nullptr;
    CNetHandler* owner = nullptr;
    std::map<long, int> spaceWaiters; // wanted bytes, -1 once told
    std::vector<long> finishWaiters;
    long exceptionReceiver = 0;

    unsigned Capacity() const { return blocks * kBlockBytes; }
    // Tests before subtracting because the unsigned difference would wrap if dataLen exceeded the
    // capacity.
    unsigned Free() const { return Capacity() > dataLen ? Capacity() - dataLen : 0; }

    // Queues the part of `data` not yet sent.
    void PutBuffer(const char* data, unsigned len, unsigned alreadySent)
    {
        // At least one byte must remain. With len 1000 and alreadySent 400, 600 bytes are queued
        // starting at data + 400.
        WC_ASSERT(len > (uint32_t)alreadySent);
        if (first == nullptr)
            first = current = new SSendBuf;
        dataLen += len - alreadySent;
        const char* from = data + alreadySent;
        unsigned left = len - alreadySent;
        while (left > 0) {
            // A full block is followed by a spare if one exists, so allocation happens only when
            // the chain has none left.
            if (current->Room() == 0) {
                if (current->next == nullptr) {
                    current->next = new SSendBuf;
                    current->next->prev = current;
                }
                current = current->next;
            }
            const unsigned n = std::min(left, current->Room());
            std::memcpy(current->write, from, n);
            current->write += n;
            from += n;
            left -= n;
        }
    }

    // Takes `n` sent bytes off the front of the chain; emptied blocks move
    // behind the last one for reuse.
    unsigned DelBufferHeader(unsigned n)
    {
        unsigned consumed = 0;
        while (first != nullptr && n > 0) {
            const unsigned unread = first->Unread();
            if (n < unread) {
                first->read += n;
                dataLen -= n;
                consumed += n;
                break;
            }
            first->Empty();
            dataLen -= unread;
            n -= unread;
            consumed += unread;
            // The block being filled stays in place; once emptied it is ready for the next
            // PutBuffer.
            if (first == current) {
                WC_ASSERT(dataLen == 0);
                break;
            }
            SSendBuf* emptied = first;
            first = emptied->next;
            first->prev = nullptr;
            SSendBuf* last = first;
            while (last->next != nullptr)
                last = last->next;
            last->next = emptied;
            emptied->prev = last;
            emptied->next = nullptr;
        }
        return consumed;
    }

    // Called with the mutex held, after bytes were sent or a waiter was added. Each space waiter
    // is told once per WaitBufferSize call, finish waiters once per registration.
    void CheckBufferFree(CStreamSender& sender)
    {
        const unsigned free = Free();
        for (auto& waiter : spaceWaiters)
            if (waiter.second > 0 && static_cast<unsigned>(waiter.second) <= free) {
                sender.NotifyFrom(waiter.first, MSG_BUFFER_AVAILABLE, static_cast<long>(free));
                // The entry stays in the map but is skipped from now on, until WaitBufferSize
                // stores a new positive size.
                waiter.second = -1;
            }
        if (dataLen == 0) {
            for (long id : finishWaiters)
                sender.NotifyFrom(id, MSG_SEND_FINISHED, 0);
            finishWaiters.clear();
        }
    }

    void FreeBlocks()
    {
        while (first != nullptr) {
            SSendBuf* next = first->next;
            delete first;
            first = next;
        }
        // With first and current both null, a later PutBuffer starts a new chain.
        current = nullptr;
        dataLen = 0;
    }
};

CStreamSender::CStreamSender() : m_sender(new SStreamSender) {}

CStreamSender::~CStreamSender()
{
    delete m_sender;
}

CStreamSender* CStreamSender::Create()
{
    return new CStreamSender;
}

void CStreamSender::SetTrace(int on)
{
    g_trace.store(on);
}

void CStreamSender::NotifyFrom(long receiver, unsigned type, long info)
{
    Notify(receiver, type, info);
}

void CStreamSender::ReportException(int line)
{
    SStreamSender& s = *m_sender;
    // Without a receiver set through WaitException, the failure is neither logged nor notified
    // here.
    if (s.exceptionReceiver == 0)
        return;
    WC_LOG_THIS(Bedrock::LogError, "%s on line:%d CStreamSender socket exception! fd: %d\n", __FUNCTION__, line,
                s.stream != nullptr ? s.stream->GetHandle() : -1);
    Notify(s.exceptionReceiver, MSG_STREAM_EXCEPTION, 0);
}

int CStreamSender::Attach(CNetHandler* owner, CSock* socket)
{
    SStreamSender& s = *m_sender;
    if (owner == nullptr || socket == nullptr || !CanSendOn(*socket, false)) {
        WC_LOG_THIS(Bedrock::LogError, "CStreamSender::Attach refused: owner:%p, socket:%p, kind:%u\n",
                    static_cast<void*>(owner), static_cast<void*>(socket),
                    socket != nullptr ? socket->GetType() : static_cast<unsigned>(SOCKTYPE_UNKNOWN));
        return -1;
    }
    Bedrock::CGuard guard(s.mutex);
    s.owner = owner;
    s.stream = socket;
    // Data left from an earlier socket goes out through this one.
    if (s.dataLen > 0)
        CNetSock::RegisterSock(*s.owner, *s.stream, SOCK_MASK_WRITE, 0);
    return 0;
}

// Hands the socket back to the caller and keeps queued data for a later Attach. Put and
// handle_output return -1 in the meantime.
CSock* CStreamSender::Detach()
{
    SStreamSender& s = *m_sender;
    Bedrock::CGuard guard(s.mutex);
    CSock* socket = s.stream;
    if (socket != nullptr && s.owner != nullptr)
        s.owner->CheckSock(*socket);
    s.stream = nullptr;
    return socket;
}

int CStreamSender::Put(const char* buf, unsigned len)
{
    SStreamSender& s = *m_sender;
    Bedrock::CGuard guard(s.mutex);
    // A len above the whole capacity is refused even if a direct send might take it, so that any
    // unsent rest fits into the empty queue.
    if (buf == nullptr || len > s.Capacity() || s.stream == nullptr) {
        WC_LOG(Bedrock::LogWarn, "this:%p %s buf size :%u smaller than data len :%u!, buf :%p, m_stream :%p\n",
               static_cast<void*>(this), __FUNCTION__, s.Capacity(), len, static_cast<const void*>(buf),
               static_cast<void*>(s.stream));
        return -1;
    }
    if (g_trace.load())
        R3Printf("%s, object:%p, class:%s, put len:%d, strem:%p, fd:%d\n", "Varnak::Wirecraft::CStreamSender::Put",
                 static_cast<void*>(this), ClassName(this).c_str(), static_cast<int>(len), static_cast<void*>(s.stream),
                 s.stream->GetHandle());
    if (len == 0)
        return 0;
    // Bytes already waiting must go out first, so new data joins the queue instead of being sent
    // directly. It is taken whole or not at all: if it does not fit, nothing is queued.
    if (s.dataLen > 0) {
        if (s.Free() < len)
            return -1;
        s.PutBuffer(buf, len, 0);
        return 0;
    }
    const int sent = SendOn(*s.stream, buf, len);
    if (sent < 0) {
        ReportException(__LINE__);
        return -1;
    }
    // A result of 0 queues the whole buffer. Write events are requested so that handle_output
    // sends the rest.
    if (static_cast<unsigned>(sent) < len) {
        s.PutBuffer(buf, len, static_cast<unsigned>(sent));
        CNetSock::RegisterSock(*s.owner, *s.stream, SOCK_MASK_WRITE, 0);
    }
    return 0;
}

int CStreamSender::handle_output(int fd)
{
    SStreamSender& s = *m_sender;
    Bedrock::CGuard guard(s.mutex);
    if (s.stream == nullptr)
        return -1;
    WC_ASSERT(fd == s.stream->GetHandle());
    if (g_trace.load())
        R3Printf("%s, object:%p, class:%s, strem:%p, fd:%d\n", "Varnak::Wirecraft::CStreamSender::handle_output",
                 static_cast<void*>(this), ClassName(this).c_str(), static_cast<void*>(s.stream), fd);
    if (s.dataLen > 0) {
        s.gather.clear();
        unsigned gathered = 0;
        for (SSendBuf* block = s.first; block != nullptr; block = block->next) {
            if (block->Unread() > 0) {
                s.gather.push_back(iovec{block->Unread(), block->read});
                gathered += block->Unread();
            }
            // Blocks past this one are spares with nothing to send.
            if (block == s.current)
                break;
        }
        WC_ASSERT(gathered == s.dataLen);
        const int sent = WriteVOn(*s.stream, s.gather.data(), static_cast<int>(s.gather.size()));
        if (sent < 0) {
            CNetSock::RemoveSock(*s.owner, *s.stream);
            ReportException(__LINE__);
            return 0;
        }
        // After a partial write the rest stays queued and the write registration remains, so a
        // later event continues from there.
        if (sent > 0) {
            s.DelBufferHeader(static_cast<unsigned>(sent));
            s.CheckBufferFree(*this);
        }
    }
    // With the queue empty there is nothing to write; Put registers again when a send falls short.
    if (s.dataLen == 0)
        CNetSock::UnregisterSock(*s.owner, *s.stream, SOCK_MASK_WRITE);
    return 0;
}

int CStreamSender::SetBufferSize(unsigned blocks)
{
    SStreamSender& s = *m_sender;
    Bedrock::CGuard guard(s.mutex);
    // Growing is accepted, shrinking only if the queued data still fits: with 70000 bytes queued,
    // 3 blocks (98304) pass and 2 (65536) do not. The 64-bit product avoids overflow.
    if (blocks > s.blocks || s.dataLen <= static_cast<std::uint64_t>(blocks) * kBlockBytes) {
        s.blocks = blocks;
        // Queued data can span one block more than the limit, because the first block may be
        // partly read: a full 8-block queue that starts 100 bytes into its first block reaches
        // into a ninth.
        s.gather.reserve(blocks + 1);
        return 0;
    }
    WC_LOG_THIS(Bedrock::LogError, "%s buf size:%d smaller than data len:%d!\n", __FUNCTION__,
                static_cast<int>(blocks * kBlockBytes), static_cast<int>(s.dataLen));
    return 0;
}

// Returns a number of blocks, not bytes, matching the argument of SetBufferSize.
unsigned CStreamSender::GetBufferSize()
{
    Bedrock::CGuard guard(m_sender->mutex);
    return m_sender->blocks;
}

// Drops unsent data but keeps the blocks for reuse. A write registration still in place is removed
// by the next handle_output, which finds dataLen at 0.
int CStreamSender::Clear()
{
    SStreamSender& s = *m_sender;
    Bedrock::CGuard guard(s.mutex);
    for (SSendBuf* block = s.first; block != nullptr; block = block->next)
        block->Empty();
    s.current = s.first;
    s.dataLen = 0;
    return 0;
}

void CStreamSender::WaitException(long id)
{
    Bedrock::CGuard guard(m_sender->mutex);
    m_sender->exceptionReceiver = id;
}

void CStreamSender::WaitBufferSize(long id, unsigned bytes)
{
    SStreamSender& s = *m_sender;
    Bedrock::CGuard guard(s.mutex);
    // Capped to the int range, since a larger value could turn negative and look like a waiter
    // already told.
    s.spaceWaiters[id] = static_cast<int>(std::min<unsigned>(bytes, INT32_MAX));
    // Notifies at once if enough space is free already; otherwise handle_output does so later.
    s.CheckBufferFree(*this);
}

void CStreamSender::WaitSendFinish(long id)
{
    SStreamSender& s = *m_sender;
    Bedrock::CGuard guard(s.mutex);
    // An id asking twice is stored once and so gets a single notification.
    if (std::find(s.finishWaiters.begin(), s.finishWaiters.end(), id) == s.finishWaiters.end())
        s.finishWaiters.push_back(id);
    s.CheckBufferFree(*this);
}

// Ends the object's life, so it must come from new, as in Create, and must not be used afterwards.
int CStreamSender::handle_close(CNetHandler*)
{
    {
        // The inner scope releases the guard before the delete, because the mutex lives in the
        // state that the destructor frees.
        SStreamSender& s = *m_sender;
        Bedrock::CGuard guard(s.mutex);
        s.FreeBlocks();
        s.stream = nullptr;
        s.owner = nullptr;
    }
    delete this;
    return 0;
}

} // namespace Wirecraft
} // namespace Varnak

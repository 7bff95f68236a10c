#include "Multiplexer.h"

#include "BTree.h"
#include "PollResult.h"
#include "WirecraftLog.h"

#include <wirecraft/NetHandler.h>
#include <wirecraft/Sock.h>

#include <bedrock/Thread.h>

#include <cerrno>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace Varnak {
namespace Wirecraft {

namespace {

constexpr std::uint64_t kWakeTag = ~static_cast<std::uint64_t>(0);
constexpr std::uint64_t kInterruptTag = kWakeTag - 1;
constexpr int kMaxEvents = 256;

// Edge-triggered: a socket is reported when something arrives, not again
// for what is left. A reader also hears of a peer's end and of urgent data,
// after which its dispatch's end looks at the socket again.
std::uint32_t interestOf(std::uint32_t mask)
{
    std::uint32_t events = EPOLLET;
    if ((mask & SOCK_MASK_READ) != 0)
        events |= EPOLLIN | EPOLLRDHUP | EPOLLPRI;
    if ((mask & SOCK_MASK_WRITE) != 0)
        events |= EPOLLOUT;
    if ((mask & SOCK_MASK_EXCEPT) != 0)
        events |= EPOLLPRI;
    return events;
}

void writeOne(int eventFd)
{
    if (eventFd < 0)
        return;
    const std::uint64_t one = 1;
    ssize_t written;
    do {
        written = write(eventFd, &one, sizeof one);
    } while (written < 0 && errno == EINTR);
}

} // namespace

CMultiplexer::~CMultiplexer()
{
    if (m_epoll >= 0)
        close(m_epoll);
    if (m_wake >= 0)
        close(m_wake);
    if (m_interrupt >= 0)
        close(m_interrupt);
}

int CMultiplexer::Init()
{
    m_epoll = epoll_create1(EPOLL_CLOEXEC);
    m_wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    m_interrupt = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // Level-triggered: ready once written; the interrupt until it is read.
    epoll_event wake{};
    wake.events = EPOLLIN;
    wake.data.u64 = kWakeTag;
    epoll_event interrupt{};
    interrupt.events = EPOLLIN;
    interrupt.data.u64 = kInterruptTag;
    if (m_epoll < 0 || m_wake < 0 || m_interrupt < 0 || epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wake, &wake) != 0 ||
        epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_interrupt, &interrupt) != 0) {
        WC_LOG_THIS(Bedrock::LogError, "%s :CreatePipe failed!\n", __PRETTY_FUNCTION__);
        for (int* fd : {&m_epoll, &m_wake, &m_interrupt}) {
            if (*fd >= 0)
                close(*fd);
            *fd = -1;
        }
        return -1;
    }
    return 0;
}

int CMultiplexer::control(int operation, SEvent& entry, std::uint32_t events)
{
    if (m_epoll < 0) {
        errno = EBADF;
        return -1;
    }
    epoll_event event{};
    event.events = events;
    event.data.u64 = static_cast<std::uint64_t>(entry.key);
    return epoll_ctl(m_epoll, operation, static_cast<int>(entry.key), &event);
}

int CMultiplexer::Add(SEvent& entry)
{
    return control(EPOLL_CTL_ADD, entry, interestOf(entry.m_event_mask));
}

int CMultiplexer::Modify(SEvent& entry)
{
    const std::uint32_t events = interestOf(entry.m_event_mask);
    if (control(EPOLL_CTL_MOD, entry, events) == 0)
        return 0;
    // A descriptor closed and opened again under the same number has left
    // the wait with its old file.
    if (errno == ENOENT)
        return control(EPOLL_CTL_ADD, entry, events);
    return -1;
}

int CMultiplexer::Rearm(SEvent& entry)
{
    return control(EPOLL_CTL_MOD, entry, interestOf(entry.m_event_mask));
}

void CMultiplexer::Disarm(SEvent& entry)
{
    control(EPOLL_CTL_MOD, entry, EPOLLET);
}

void CMultiplexer::Remove(SEvent& entry)
{
    control(EPOLL_CTL_DEL, entry, 0);
}

void CMultiplexer::Wake()
{
    writeOne(m_wake);
}

void CMultiplexer::Interrupt()
{
    writeOne(m_interrupt);
}

SEvent* CMultiplexer::Wait(CBTree& sockets, bool block)
{
    if (m_epoll < 0) {
        // No wait could be set up: pass the token on without spinning.
        if (block)
            Bedrock::CThread::sleep(100);
        return nullptr;
    }
    epoll_event ready[kMaxEvents];
    const int n = epoll_wait(m_epoll, ready, kMaxEvents, block ? -1 : 0);
    if (n < 0) {
        const int error = errno;
        if (error != EINTR)
            WC_LOG_THIS(Bedrock::LogError, "select failed!%d,%s\n", error, SockErrorText(error));
        return nullptr;
    }
    SEvent* head = nullptr;
    SEvent* tail = nullptr;
    {
        ReadLock lock(sockets.Lock());
        for (int i = 0; i < n; ++i) {
            if (ready[i].data.u64 == kWakeTag)
                continue;
            if (ready[i].data.u64 == kInterruptTag) {
                std::uint64_t count;
                while (read(m_interrupt, &count, sizeof count) < 0 && errno == EINTR) {
                }
                continue;
            }
            SEvent* entry = static_cast<SEvent*>(sockets.Find(static_cast<std::int64_t>(ready[i].data.u64)));
            if (entry == nullptr)
                continue;
            Bedrock::CGuard guard(entry->mutex);
            if (entry->m_revents.load(std::memory_order_relaxed) != 0) {
                // Being dispatched: what arrived may come after its reads.
                entry->recheck = true;
                continue;
            }
            const std::uint16_t result = PollResultOf(ready[i].events, entry->m_event_mask);
            if (result == VQ_NOPOLL)
                continue;
            // A peer's end or urgent data can stay behind a read that returns
            // short: the end looks again rather than wait for another edge.
            if ((ready[i].events & ~static_cast<std::uint32_t>(EPOLLIN | EPOLLOUT)) != 0)
                entry->recheck = true;
            // The socket time-out cannot fire during the dispatch.
            entry->timer.m_time_out = 0;
            entry->m_revents.store(result, std::memory_order_relaxed);
            entry->next = nullptr;
            if (tail == nullptr)
                head = entry;
            else
                tail->next = entry;
            tail = entry;
        }
    }
    return head;
}

} // namespace Wirecraft
} // namespace Varnak

#include "NetSock.h"

#include "BufferedInput.h"
#include "ClassName.h"
#include "EmptiedSocket.h"
#include "Framework.h"
#include "HandlerInternal.h"
#include "SockTimer.h"
#include "SockTrace.h"
#include "ThreadModuleMap.h"
#include "ThreadPool.h"
#include "WirecraftLog.h"

#include <wirecraft/NetHandler.h>
#include <wirecraft/Sock.h>

#include <bedrock/Time.h>

#include <cerrno>
#include <string>
#include <utility>

namespace Varnak {
namespace Wirecraft {

namespace {

bool check_valid(int fd)
{
    if (fd < 0) {
        WC_LOG(Bedrock::LogError, "RegisterSock sock fd error, fd: %d\n", fd);
        return false;
    }
    if (fd <= 2)
        WC_LOG(Bedrock::LogWarn, "RegisterSock sock fd specially with standard stream value: %d\n", fd);
    return true;
}

// The pool of an open handler: it cannot go while the handler is in it.
CThreadPool& poolOf(CNetHandler& handler)
{
    return *PoolAt(PoolIndexOf(handler.GetID()));
}

bool dispatching(const SEvent& entry)
{
    return entry.m_revents.load(std::memory_order_relaxed) != 0;
}

// The class name of the handler with that id in `pool`, "NULL" when it has gone.
std::string ownerName(CThreadPool& pool, std::int64_t id, CNetHandler*& pointer)
{
    CNetHandler* owner = pool.FindAndPin(id);
    pointer = owner;
    std::string name = owner != nullptr ? ClassName(owner) : "NULL";
    if (owner != nullptr)
        owner->DecRef();
    return name;
}

// The socket count belongs to the entry's owner, which need not be the caller.
void decSockOf(CThreadPool& pool, CNetHandler& caller, std::int64_t owner)
{
    if (owner == caller.GetID()) {
        caller.DecSock();
        return;
    }
    if (CNetHandler* other = pool.FindAndPin(owner)) {
        other->DecSock();
        other->DecRef();
    }
}

} // namespace

int CNetSock::RegisterSock(CNetHandler& handler, CSock& sock, unsigned mask, int timeout)
{
    const int fd = sock.GetHandle();
    WC_SOCK_TRACE(SOCK_TRACE_MID, fd,
                  "<Wirecraft Debug>CNetSock::RegisterSock obj:%p, obj_id:%ld, obj_type:%s, socket:%d, mask:%d, "
                  "time_out:%d\n",
                  static_cast<void*>(&handler), handler.GetID(), ClassName(&handler).c_str(), fd,
                  static_cast<int>(mask), timeout);
    if (!check_valid(fd)) {
        WC_LOG(Bedrock::LogWarn,
               "CNetSock Register an invalid sock, obj:%p, obj_id:%ld, obj_type:%s, socket:%d\n, mask:%d, "
               "time_out:%u\n",
               static_cast<void*>(&handler), handler.GetID(), ClassName(&handler).c_str(), fd, static_cast<int>(mask),
               static_cast<unsigned>(timeout));
        return -1;
    }
    const int ms = timeout / 1000;
    BufferedInputRef input = BufferedInputOf(sock);
    CThreadPool& pool = poolOf(handler);
    WriteLock lock(pool.Sockets().Lock());
    SEvent* entry = static_cast<SEvent*>(pool.Sockets().Find(fd));
    if (entry == nullptr)
        return register_new_event(handler, pool, lock, fd, mask, ms, std::move(input));
    entry->mutex.enter();
    lock.release();
    return modify_exist_event(handler, pool, *entry, mask, ms, std::move(input));
}

// With the table's write lock held (released here): the kernel must take the
// socket before the entry is visible to the wait.
int CNetSock::register_new_event(CNetHandler& handler, CThreadPool& pool, WriteLock& tableLock, int fd, unsigned mask,
                                 int ms, BufferedInputRef input)
{
    WC_SOCK_TRACE(SOCK_TRACE_MID, fd,
                  "<Wirecraft Debug>CNetSock::register_new_event obj:%p, obj_id:%ld, obj_type:%s, socket:%d, "
                  "mask:%u, time_out:%d\n",
                  static_cast<void*>(&handler), handler.GetID(), ClassName(&handler).c_str(), fd, mask, ms);
    SEvent* entry = TakeEvent(fd);
    entry->owner.store(handler.GetID());
    entry->m_event_mask = mask;
    entry->mutex.enter();
    pool.Sockets().Insert(fd, entry);
    if (pool.Mux().Add(*entry) != 0) {
        const int error = errno;
        pool.Sockets().Remove(fd);
        tableLock.release();
        entry->mutex.leave();
        GiveBackEvent(entry);
        WC_LOG(Bedrock::LogError, "RegisterSock refused by the system, socket:%d, error:%d, %s\n", fd, error,
               SockErrorText(error));
        return -1;
    }
    tableLock.release();
    share_input(*entry, pool, std::move(input));
    if (ms > 0)
        CSockTimer::Add(*entry, ms);
    handler.AddSock();
    report_held_input(*entry, pool);
    entry->mutex.leave();
    return 0;
}

// With the entry's mutex held; leaves it.
int CNetSock::modify_exist_event(CNetHandler& handler, CThreadPool& pool, SEvent& entry, unsigned mask, int ms,
                                 BufferedInputRef input)
{
    const int result = update_entry(handler, pool, entry, mask, ms, std::move(input));
    entry.mutex.leave();
    return result;
}

int CNetSock::update_entry(CNetHandler& handler, CThreadPool& pool, SEvent& entry, unsigned mask, int ms,
                           BufferedInputRef input)
{
    WC_SOCK_TRACE(SOCK_TRACE_LESS, entry.key,
                  "<Wirecraft Debug>CNetSock::modify_exist_event obj:%p, obj_id:%ld, obj_type:%s, socket:%d, "
                  "mask:%u, time_out:%d, m_set_time:%d, m_revents:%d.\n",
                  static_cast<void*>(&handler), handler.GetID(), ClassName(&handler).c_str(),
                  static_cast<int>(entry.key), mask, ms, entry.timer.m_set_time,
                  static_cast<int>(entry.m_revents.load()));
    const std::int64_t owner = entry.owner.load();
    const bool deleted = (entry.m_event_mask & SOCK_MASK_DELETE) != 0;
    if ((entry.m_event_mask & SOCK_MASK_PROTECT) != 0 && owner != handler.GetID() && !deleted) {
        CNetHandler* ownerPointer = nullptr;
        const std::string ownerType = ownerName(pool, owner, ownerPointer);
        WC_LOG(Bedrock::LogError,
               "modify a protected socket event failed, socket:%d, owner:%p, owner type:%s, new:%p, new type:%s,\n",
               static_cast<int>(entry.key), static_cast<void*>(ownerPointer), ownerType.c_str(),
               static_cast<void*>(&handler), ClassName(&handler).c_str());
        return -1;
    }
    if (owner != handler.GetID()) {
        // The entry changes hands: so does its place in the socket counts.
        if (!deleted) {
            decSockOf(pool, handler, owner);
            handler.AddSock();
        }
        entry.owner.store(handler.GetID());
    }
    // The number may name another socket than before.
    share_input(entry, pool, std::move(input));
    if (entry.timer.m_set_time != 0 || ms != 0) {
        if (dispatching(entry))
            entry.timer.m_set_time = ms; // the dispatch's end applies it
        else
            reset_timer(entry, ms);
    }
    entry.m_event_mask |= mask;
    if (deleted) {
        // Removed during its dispatch and registered again: it lives on.
        handler.AddSock();
        entry.m_event_mask &= ~static_cast<std::uint32_t>(SOCK_MASK_DELETE);
    }
    if (dispatching(entry)) {
        // The dispatch's end arms it; by then the number may name a new socket.
        entry.readd = true;
        return 0;
    }
    if (pool.Mux().Modify(entry) != 0) {
        const int error = errno;
        WC_LOG(Bedrock::LogError, "RegisterSock refused by the system, socket:%d, error:%d, %s\n",
               static_cast<int>(entry.key), error, SockErrorText(error));
        return -1;
    }
    // A reader paused and resumed (from any thread) finds what its
    // connection kept back meanwhile.
    report_held_input(entry, pool);
    return 0;
}

int CNetSock::UnregisterSock(CNetHandler& handler, CSock& sock, unsigned mask)
{
    const int fd = sock.GetHandle();
    WC_SOCK_TRACE(SOCK_TRACE_MID, fd,
                  "<Wirecraft Debug>CNetSock::UnregisterSock obj:%p, obj_id:%ld, obj_type:%s, socket:%d, mask:%d.\n",
                  static_cast<void*>(&handler), handler.GetID(), ClassName(&handler).c_str(), fd,
                  static_cast<int>(mask));
    CThreadPool& pool = poolOf(handler);
    SEvent* entry;
    {
        ReadLock lock(pool.Sockets().Lock());
        entry = static_cast<SEvent*>(pool.Sockets().Find(fd));
        if (entry == nullptr)
            return 0;
        entry->mutex.enter();
    }
    const int result = unregister_entry(handler, pool, *entry, mask);
    entry->mutex.leave();
    return result;
}

int CNetSock::unregister_entry(CNetHandler& handler, CThreadPool& pool, SEvent& entry, unsigned mask)
{
    const int fd = static_cast<int>(entry.key);
    const std::int64_t owner = entry.owner.load();
    if ((entry.m_event_mask & SOCK_MASK_PROTECT) != 0 && owner != handler.GetID()) {
        CNetHandler* ownerPointer = nullptr;
        const std::string ownerType = ownerName(pool, owner, ownerPointer);
        WC_LOG(Bedrock::LogError,
               "unregister a protected socket event failed, socket:%d, owner:%p, owner type:%s, new:%p, new type:%s\n",
               fd, static_cast<void*>(ownerPointer), ownerType.c_str(), static_cast<void*>(&handler),
               ClassName(&handler).c_str());
        return -1;
    }
    if ((entry.m_event_mask & mask) != 0) {
        entry.m_event_mask &= ~mask;
        if ((entry.m_event_mask & (SOCK_MASK_READ | SOCK_MASK_WRITE)) == 0 && entry.timer.linked)
            CSockTimer::Delete(entry);
        if (!dispatching(entry))
            pool.Mux().Modify(entry);
        else
            entry.recheck = true; // the dispatch's end arms the narrower mask
    }
    return 0;
}

int CNetSock::RemoveSock(CNetHandler& handler, CSock& sock)
{
    const int fd = sock.GetHandle();
    WC_SOCK_TRACE(SOCK_TRACE_LESS, fd,
                  "<Wirecraft Debug>CNetSock::RemoveSock obj:%p, obj_id:%ld, obj_type:%s, socket:%d.\n",
                  static_cast<void*>(&handler), handler.GetID(), ClassName(&handler).c_str(), fd);
    CThreadPool& pool = poolOf(handler);
    WriteLock lock(pool.Sockets().Lock());
    SEvent* entry = static_cast<SEvent*>(pool.Sockets().Find(fd));
    if (entry == nullptr)
        return 0;
    entry->mutex.enter();
    const std::int64_t owner = entry->owner.load();
    if ((entry->m_event_mask & SOCK_MASK_PROTECT) != 0 && owner != handler.GetID()) {
        lock.release();
        entry->mutex.leave();
        CNetHandler* ownerPointer = nullptr;
        const std::string ownerType = ownerName(pool, owner, ownerPointer);
        WC_LOG(Bedrock::LogError,
               "remove a protected socket failed, socket:%d, owner:%p, owner type:%s, new:%p, new type:%s\n", fd,
               static_cast<void*>(ownerPointer), ownerType.c_str(), static_cast<void*>(&handler),
               ClassName(&handler).c_str());
        return -1;
    }
    if (dispatching(*entry)) {
        // Its dispatch removes it from the table when it ends; a pending output
        // call is skipped. It leaves the kernel's wait now, while the caller's
        // descriptor is surely still open: the owner may close it before the
        // dispatch ends.
        lock.release();
        if ((entry->m_event_mask & SOCK_MASK_DELETE) == 0) {
            decSockOf(pool, handler, owner);
            pool.Mux().Remove(*entry);
            entry->readd = false;
            entry->m_revents.store(VQ_POLLDEL);
            entry->m_event_mask = SOCK_MASK_DELETE;
        }
        WC_SOCK_TRACE(SOCK_TRACE_LESS, fd,
                      "<Wirecraft Debug>CNetSock::RemoveSock &2 obj:%p, obj_id:%ld, obj_type:%s, socket:%d.\n",
                      static_cast<void*>(&handler), handler.GetID(), ClassName(&handler).c_str(), fd);
        entry->mutex.leave();
        return 0;
    }
    decSockOf(pool, handler, owner);
    pool.Mux().Remove(*entry);
    WC_SOCK_TRACE(SOCK_TRACE_LESS, fd,
                  "<Wirecraft Debug>CNetSock::RemoveSock &1 obj:%p, obj_id:%ld, obj_type:%s, socket:%d.\n",
                  static_cast<void*>(&handler), handler.GetID(), ClassName(&handler).c_str(), fd);
    remove_sock(*entry, pool, lock);
    return 0;
}

int CNetSock::CheckSock(CNetHandler& handler, CSock& sock)
{
    CThreadPool& pool = poolOf(handler);
    bool found = false;
    bool reading = false;
    {
        ReadLock lock(pool.Sockets().Lock());
        if (SEvent* entry = static_cast<SEvent*>(pool.Sockets().Find(sock.GetHandle()))) {
            Bedrock::CGuard guard(entry->mutex);
            found = true;
            reading = (entry->m_event_mask & SOCK_MASK_READ) != 0;
        }
    }
    if (!found)
        return 0;
    if (reading)
        UnregisterSock(handler, sock, SOCK_MASK_WRITE);
    else
        RemoveSock(handler, sock);
    return 0;
}

void CNetSock::remove_sock(SEvent& entry, CThreadPool& pool, WriteLock& tableLock)
{
    WC_SOCK_TRACE(SOCK_TRACE_LESS, entry.key, "<Wirecraft Debug>Enter CNetSock::remove_sock obj_id:%jd, socket:%jd.\n",
                  static_cast<intmax_t>(entry.owner.load()), static_cast<intmax_t>(entry.key));
    pool.Sockets().Remove(entry.key);
    tableLock.release();
    share_input(entry, pool, nullptr);
    if (entry.timer.linked)
        CSockTimer::Delete(entry);
    entry.mutex.leave();
    GiveBackEvent(&entry);
}

void CNetSock::reset_timer(SEvent& entry, int ms)
{
    WC_SOCK_TRACE(SOCK_TRACE_MORE, entry.key,
                  "<Wirecraft Debug>CNetSock::reset_timer obj_id:%jd, timt_out:%d, socket:%jd.\n",
                  static_cast<intmax_t>(entry.owner.load()), ms, static_cast<intmax_t>(entry.key));
    if (ms > 0) {
        if (entry.timer.linked)
            CSockTimer::Reset(entry, ms);
        else
            CSockTimer::Add(entry, ms);
    } else if (entry.timer.linked) {
        CSockTimer::Delete(entry);
    }
}

// The owner stays pinned until the entry is back in the wait or gone, so its
// descriptor is still open for the kernel's last word on it.
void CNetSock::handle_netevent(SEvent& entry, CThreadPool& pool)
{
    const bool timedOut = (entry.m_revents.load() & (VQ_POLLIN_TIMEOUT | VQ_POLLOUT_TIMEOUT)) != 0;
    CNetHandler* owner = nullptr;
    EmptiedSocket::Forget();
    int result;
    {
        // What the handler's reads leave in its connection is reported by
        // this dispatch's end.
        CDispatchingEntry dispatching(pool.Index(), static_cast<int>(entry.key));
        result = timedOut ? handle_timeout(entry, pool, owner) : handle_net(entry, pool, owner);
    }
    // A time-out took the entry out of the wait: it is armed again whatever was read.
    const bool emptied = !timedOut && EmptiedSocket::Was(static_cast<int>(entry.key));
    if (SockTraceFilter::sm_sock_on.load(std::memory_order_relaxed))
        WC_SOCK_TRACE(SOCK_TRACE_LESS, entry.key,
                      timedOut ? "<Wirecraft Debug>CNetSock::handle_netevent handle_timeout end obj_id:%jd "
                                 "socket:%jd, m_revents:%d, m_event_mask:%d ret:%jd, m_set_time:%d.\n"
                               : "<Wirecraft Debug>Enter CNetSock::handle_netevent handle_net end obj_id:%jd "
                                 "socket:%jd, m_revents:%d, m_event_mask:%d ret:%jd, m_set_time:%d.\n",
                      static_cast<intmax_t>(entry.owner.load()), static_cast<intmax_t>(entry.key),
                      static_cast<int>(entry.m_revents.load()), static_cast<int>(entry.m_event_mask),
                      static_cast<intmax_t>(result), entry.timer.m_set_time);
    // A time-out fires once: its expiry cleared the registered time-out, so only
    // a RegisterSock with a time-out inside the handler arms it again.
    finish_dispatch(entry, pool, timedOut ? 0 : result, emptied);
    if (owner != nullptr)
        owner->DecRef();
}

// A reader whose read left its socket empty stays armed as it is, with no
// call to the kernel; every other entry is armed again with its mask, so
// that the kernel reports it now if it is still ready. A reader whose TLS or
// DTLS connection holds input is reported again at once, unless its
// descriptor was closed (without removing it): the kernel no longer watches
// it, and a closed connection is never dispatched again.
void CNetSock::finish_dispatch(SEvent& entry, CThreadPool& pool, int result, bool emptied)
{
    entry.mutex.enter();
    if ((entry.m_event_mask & SOCK_MASK_DELETE) != 0) {
        // Removal needs the table's write lock, taken before the entry's mutex.
        entry.mutex.leave();
        WriteLock lock(pool.Sockets().Lock());
        entry.mutex.enter();
        if ((entry.m_event_mask & SOCK_MASK_DELETE) != 0) {
            remove_sock(entry, pool, lock); // out of the wait since RemoveSock
            return;
        }
    }
    if ((entry.m_revents.load() & VQ_POLLDEL) != 0)
        result = 0;
    entry.m_revents.store(0);
    const bool readd = entry.readd;
    const bool armed = emptied && !entry.recheck &&
                       (entry.m_event_mask & (SOCK_MASK_READ | SOCK_MASK_WRITE | SOCK_MASK_EXCEPT)) == SOCK_MASK_READ;
    entry.readd = false;
    entry.recheck = false;
    if (readd ? pool.Mux().Modify(entry) != 0 : !armed && pool.Mux().Rearm(entry) != 0) {
        const int error = errno;
        WC_LOG(Bedrock::LogError, "socket %jd can not be watched again, error:%d, %s\n",
               static_cast<intmax_t>(entry.key), error, SockErrorText(error));
        share_input(entry, pool, nullptr);
    }
    int ms = 0;
    if (result == 0)
        ms = entry.timer.m_set_time > 0 ? entry.timer.m_set_time : 0;
    else if (result > 0)
        ms = result / 1000;
    reset_timer(entry, ms);
    report_held_input(entry, pool);
    entry.mutex.leave();
}

// With the entry's mutex held, while it is neither queued nor dispatched.
void CNetSock::report_held_input(SEvent& entry, CThreadPool& pool)
{
    if (entry.input == nullptr || (entry.m_event_mask & SOCK_MASK_READ) == 0 || !entry.input->Held())
        return;
    // As the wait reports it: its time-out cannot fire during the dispatch.
    entry.timer.m_time_out = 0;
    entry.m_revents.store(VQ_POLLIN);
    entry.next = nullptr;
    pool.Events().PushTail(&entry);
}

void CNetSock::share_input(SEvent& entry, CThreadPool& pool, BufferedInputRef input)
{
    const int fd = static_cast<int>(entry.key);
    if (entry.input != nullptr && entry.input != input)
        entry.input->Unwatch(pool.Index(), fd);
    entry.input = std::move(input);
    if (entry.input != nullptr)
        entry.input->Watch(pool.Index(), fd);
}

bool CNetSock::AskHeldInputReport(BufferedInputRef input, int pool, int fd)
{
    SEvent* request = TakeEvent(EVENT_HELD_INPUT);
    request->info = fd;
    request->input = std::move(input);
    if (Post(pool, request))
        return true;
    GiveBackEvent(request);
    return false;
}

// The entry may have been removed, or its number given to another socket,
// since the read asked: only the entry that still shares the note is
// reported, and only while it is neither queued nor dispatched (a dispatch's
// end reports it itself).
void CNetSock::handle_held_input(SEvent* request, CThreadPool& pool)
{
    const BufferedInputRef input = std::move(request->input);
    const int fd = static_cast<int>(request->info);
    GiveBackEvent(request);
    input->ReportTaken();
    ReadLock lock(pool.Sockets().Lock());
    SEvent* entry = static_cast<SEvent*>(pool.Sockets().Find(fd));
    if (entry == nullptr)
        return;
    Bedrock::CGuard guard(entry->mutex);
    if (entry->input == input && !dispatching(*entry))
        report_held_input(*entry, pool);
}

int CNetSock::handle_net(SEvent& entry, CThreadPool& pool, CNetHandler*& owner)
{
    const std::int64_t ownerId = entry.owner.load();
    const int fd = static_cast<int>(entry.key);
    owner = pool.FindAndPin(ownerId);
    if (owner == nullptr) {
        WC_SOCK_TRACE(SOCK_TRACE_MID, fd,
                      "<Wirecraft Debug>CNetSock::handle_net obj_id:%jd, handle sock net event: not found obj.\n",
                      static_cast<intmax_t>(ownerId));
        return -1;
    }
    const std::uint16_t revents = entry.m_revents.load();
    WC_SOCK_TRACE(SOCK_TRACE_MID, fd,
                  "<Wirecraft Debug>CNetSock::handle_net obj:%p, obj_id:%jd, obj_type:%s handle sock event begin at "
                  "%ju us, fd:%jd, revents:%d.\n",
                  static_cast<void*>(owner), static_cast<intmax_t>(ownerId), ClassName(owner).c_str(),
                  static_cast<uintmax_t>(Bedrock::CTime::getCurrentMicroSecond()), static_cast<intmax_t>(fd),
                  static_cast<int>(revents));
    ThreadModuleMap::Serving serving(owner);
    int result = -1;
    if ((revents & VQ_POLLERR) != 0)
        result = owner->handle_exception(fd);
    // Urgent data stays reported until the reads pass its mark: the in-band
    // data before and behind it is read here. Read again: a RemoveSock in
    // handle_exception skips the rest.
    if ((entry.m_revents.load() & VQ_POLLIN) != 0)
        result = owner->handle_input(fd);
    // Read again: a RemoveSock in handle_input skips the output call.
    if ((entry.m_revents.load() & VQ_POLLOUT) != 0)
        result = owner->handle_output(fd);
    return result;
}

int CNetSock::handle_timeout(SEvent& entry, CThreadPool& pool, CNetHandler*& owner)
{
    const std::int64_t ownerId = entry.owner.load();
    const int fd = static_cast<int>(entry.key);
    owner = pool.FindAndPin(ownerId);
    if (owner == nullptr) {
        WC_SOCK_TRACE(SOCK_TRACE_MID, fd,
                      "<Wirecraft Debug>CNetSock::handle_timeout obj_id:%jd, handle sock timeout: not found obj.\n",
                      static_cast<intmax_t>(ownerId));
        return -1;
    }
    const std::uint16_t revents = entry.m_revents.load();
    WC_SOCK_TRACE(SOCK_TRACE_MID, fd,
                  "<Wirecraft Debug>CNetSock::handle_timeout obj:%p, obj_id:%jd, obj_type:%s handle sock timeout "
                  "begin at %ju us, fd:%jd, revents:%d.\n",
                  static_cast<void*>(owner), static_cast<intmax_t>(ownerId), ClassName(owner).c_str(),
                  static_cast<uintmax_t>(Bedrock::CTime::getCurrentMicroSecond()), static_cast<intmax_t>(fd),
                  static_cast<int>(revents));
    ThreadModuleMap::Serving serving(owner);
    if ((revents & VQ_POLLIN_TIMEOUT) != 0)
        owner->handle_input_timeout(fd);
    else
        owner->handle_output_timeout(fd);
    return -1;
}

int CNetSock::InitEnvironment()
{
    CSockTimer::Start();
    return 0;
}

int CNetSock::CleanupEnvironment()
{
    CSockTimer::Stop();
    return 0;
}

} // namespace Wirecraft
} // namespace Varnak

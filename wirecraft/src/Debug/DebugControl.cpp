/*
 * Renders the framework's live state as log lines: trace settings, the thread map, and the public
 * pool's sockets and handlers. The pool dumps run inside withPublicPool and take their locks from
 * the outside in: the global mutex, a table's read lock, then the mutex of a single entry. Owners
 * are found by id and pinned while they are described, since an entry can outlive its handler.
 * Thread and rule dumps do not go through the pool.
 */
#include "DebugControl.h"

#include "Core/BTree.h"
#include "Core/ClassName.h"
#include "Core/Framework.h"
#include "Core/HandlerInternal.h"
#include "Core/SockTrace.h"
#include "Core/ThreadModuleMap.h"
#include "Core/ThreadPool.h"
#include "Core/WirecraftLog.h"

#include <bedrock/FlexString.h>
#include <bedrock/Thread.h>

#include <sys/socket.h>

namespace Varnak {
namespace Wirecraft {

namespace {

struct BitName {
    unsigned bit;
    const char* name;
};

// Table order is the order of names in the text. Zero needs no row, as it matches no bit; bitsText
// gets its name separately.
const BitName kMaskNames[] = {
    {SOCK_MASK_READ, "Read|"},       {SOCK_MASK_WRITE, "Write|"},     {SOCK_MASK_EXCEPT, "Except|"},
    {SOCK_MASK_TIMEOUT, "Timeout|"}, {SOCK_MASK_DEALING, "Dealing|"}, {SOCK_MASK_DELETE, "Delete|"},
    {SOCK_MASK_PROTECT, "Protect|"},
};

const BitName kReventsNames[] = {
    {VQ_POLLIN, "VQ_POLLIN|"},
    {VQ_POLLPRI, "VQ_POLLPRI|"},
    {VQ_POLLOUT, "VQ_POLLOUT|"},
    {VQ_POLLERR, "VQ_POLLERR|"},
    {VQ_POLLHUP, "VQ_POLLHUP|"},
    {VQ_POLLIN_TIMEOUT, "VQ_POLLIN_TIMEOUT|"},
    {VQ_POLLOUT_TIMEOUT, "VQ_POLLOUT_TIMEOUT|"},
    {VQ_POLLDEL, "VQ_POLLDEL|"},
};

constexpr std::size_t kTextLimit = 127;

// The table's size is deduced, so rows can be added without a count to update. Bits without a row
// show up only in the leading number. For 17 = 16 + 1 the revents text is
// "17|VQ_POLLIN|VQ_POLLHUP|".
template <std::size_t N>
std::string bitsText(unsigned value, const BitName (&names)[N], const char* none)
{
    std::string text = std::to_string(value) + "|";
    if (value == 0)
        text += none;
    for (const BitName& name : names)
        if ((value & name.bit) != 0)
            text += name.name;
    // With the present tables the cut is not reached: all revents names with a ten-digit number
    // make 113 characters. Longer tables could lose their last names here.
    if (text.size() > kTextLimit)
        text.resize(kTextLimit);
    return text;
}

const char* sockTypeText(int fd)
{
    // The kernel is asked about whatever the number refers to now, so a closed descriptor or one
    // that is no socket gives "ERR". Only the socket type is checked, not the family: a local
    // stream socket also reads "TCP".
    int type = 0;
    socklen_t length = sizeof type;
    if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0)
        return "ERR";
    switch (type) {
    case SOCK_STREAM:
        return "TCP";
    case SOCK_DGRAM:
        return "UDP";
    case SOCK_RAW:
        return "RAW";
    default:
        return "Unkown";
    }
}

// The public pool under the framework's global mutex, which keeps it from
// going meanwhile (the slot's mutex would stand in the socket timer's way).
template <class F>
void withPublicPool(F&& use)
{
    // Held for the whole callback, so other users of the global mutex, such as EnableR3, wait
    // until the dump is finished. Without a pool the callback is not run.
    Bedrock::CGuard guard(Framework().globalMutex);
    if (CThreadPool* pool = PoolAt(0))
        use(*pool);
}

#define DUMP(format, ...) WC_LOG_PLAIN(::Varnak::Bedrock::LogInfo, format, ##__VA_ARGS__)

// The owner lines of an entry; false when the owner has gone.
bool dumpOwner(CThreadPool& pool, std::int64_t ownerId)
{
    // The pin keeps the handler alive while its address and class name are printed; DecRef below
    // gives it back. When nothing is found there is no pin to return.
    CNetHandler* owner = pool.FindAndPin(ownerId);
    if (owner == nullptr) {
        DUMP("---- obj: not found\n");
        DUMP("---- obj_id: %jd\n", static_cast<intmax_t>(ownerId));
        return false;
    }
    DUMP("---- obj: %p\n", static_cast<void*>(owner));
    DUMP("---- obj_id: %jd\n", static_cast<intmax_t>(ownerId));
    DUMP("---- obj_type: %s\n", ClassName(owner).c_str());
    owner->DecRef();
    return true;
}

void dumpEntryLines(SEvent& entry)
{
    // The mask and the timer fields are read plainly and need this mutex; m_revents is loaded
    // atomically.
    Bedrock::CGuard guard(entry.mutex);
    DUMP("---- m_revents: %s\n", CDebugControl::ReventsText(entry.m_revents.load()).c_str());
    DUMP("---- m_event_mask: %s\n", CDebugControl::MaskText(entry.m_event_mask).c_str());
    DUMP("---- timer.m_set_time: %d\n", entry.timer.m_set_time);
    DUMP("---- timer.m_time_out: %jd\n", static_cast<intmax_t>(entry.timer.m_time_out));
}

// Under the socket table's read lock.
void dumpEntryInList(CThreadPool& pool, std::int64_t fd, SEvent& entry)
{
    DUMP("------------ Dump Sock fd[%jd][%s] SEvent ------------\n", static_cast<intmax_t>(fd),
         sockTypeText(static_cast<int>(fd)));
    // The result is ignored on purpose of the listing: an entry whose owner has gone still shows
    // its events and timer.
    dumpOwner(pool, entry.owner.load());
    dumpEntryLines(entry);
}

// A thread of the map: its id, system name and the handler it serves.
void dumpThreadLine(unsigned long threadId, CNetHandler* handler)
{
    Bedrock::flex_string name;
    Bedrock::CThreadManager::instance()->getThreadNameByID(static_cast<int>(threadId), name);
    if (handler != nullptr)
        DUMP("---- thread[%lu], name[%s], module[%s]\n", threadId, name.c_str(), ClassName(handler).c_str());
    else
        DUMP("---- thread[%lu], name[%s], module[NULL]\n", threadId, name.c_str());
}

} // namespace

std::string CDebugControl::MaskText(unsigned mask)
{
    return bitsText(mask, kMaskNames, "None|");
}

std::string CDebugControl::ReventsText(unsigned revents)
{
    return bitsText(revents, kReventsNames, "VQ_NOPOLL|");
}

void CDebugControl::ShowSockDumpRule()
{
    DUMP("--------------------------- socket debug info ----------------------------\n");
    DUMP(" sm_sock_on    = %s .\n", SockTraceFilter::sm_sock_on.load() ? "true" : "false");
    const int level = SockTraceFilter::sm_sock_level.load();
    if (level == SOCK_TRACE_LESS)
        DUMP(" sm_sock_level = less .\n");
    else if (level == SOCK_TRACE_MID)
        DUMP(" sm_sock_level = mid .\n");
    else if (level == SOCK_TRACE_MORE)
        DUMP(" sm_sock_level = more .\n");
    else
        DUMP(" sm_sock_level = unkown %d .\n", level);
    // With the "all" flag set the stored descriptor list is not shown, even if it has entries.
    if (SockTraceFilter::sm_all_fd.load()) {
        DUMP(" sm_sock_fd    = all .\n");
    } else {
        std::string fds = SockTraceFilter::FdsText();
        if (fds.size() > kTextLimit)
            fds.resize(kTextLimit);
        if (fds.empty())
            DUMP(" sm_sock_fd    = none .\n");
        else
            DUMP(" sm_sock_fd    = %s .\n", fds.c_str());
    }
    DUMP("--------------------------------------------------------------------------\n");
}

void CDebugControl::DumpThreadModALL()
{
    DUMP("----------------------- thread module info ------------------------\n");
    ThreadModuleMap::ForEach(dumpThreadLine);
}

void CDebugControl::DumpThreadModInfo(int threadId)
{
    DUMP("----------------------- thread module info ------------------------\n");
    CNetHandler* handler = nullptr;
    const unsigned long id = static_cast<unsigned long>(threadId);
    // The return value separates an unknown thread from one that is in the map without a handler;
    // the latter is printed as module[NULL].
    if (!ThreadModuleMap::Find(id, handler)) {
        DUMP("---- thread[%lu] not found\n", id);
        return;
    }
    dumpThreadLine(id, handler);
}

void CDebugControl::DumpSockEvent(int fd)
{
    withPublicPool([fd](CThreadPool& pool) {
        // The read lock keeps entries from being removed while the raw pointers from the table are
        // in use.
        ReadLock lock(pool.Sockets().Lock());
        // Since 0 stands for the whole table, descriptor 0 cannot be asked for singly here;
        // DumpSockArrayEvent can look it up.
        if (fd <= 0) {
            pool.Sockets().ForEach(
                [&pool](std::int64_t key, void* value) { dumpEntryInList(pool, key, *static_cast<SEvent*>(value)); });
            return;
        }
        DUMP("------------ Dump Sock fd[%d][%s] SEvent ------------\n", fd, sockTypeText(fd));
        SEvent* entry = static_cast<SEvent*>(pool.Sockets().Find(fd));
        if (entry == nullptr) {
            DUMP("---- sock fd[%d] not found\n", fd);
            return;
        }
        // Unlike in the listings, the entry's own lines are left out when its owner has gone.
        if (dumpOwner(pool, entry->owner.load()))
            dumpEntryLines(*entry);
    });
}

void CDebugControl::DumpSockArrayEvent(const int* fds, int count)
{
    // An empty list means the whole table, not nothing.
    if (fds == nullptr || count <= 0) {
        DumpSockEvent(0);
        return;
    }
    withPublicPool([fds, count](CThreadPool& pool) {
        ReadLock lock(pool.Sockets().Lock());
        // Descriptors without an entry are passed over silently.
        for (int i = 0; i < count; ++i)
            if (SEvent* entry = static_cast<SEvent*>(pool.Sockets().Find(fds[i])))
                dumpEntryInList(pool, fds[i], *entry);
    });
}

void CDebugControl::DumpNethandlerEvent(std::int64_t id)
{
    withPublicPool([id](CThreadPool& pool) {
        // Id 0 lists who the handlers are, without their sockets. Another id prints that handler
        // and then its socket entries.
        if (id == 0) {
            ReadLock lock(pool.Handlers().Lock());
            pool.Handlers().ForEach([](std::int64_t key, void* value) {
                CNetHandler* handler = static_cast<SNetHandlerInternal*>(value)->handler;
                DUMP("------------ Dump NetHandler obj[%jd] SEvent ------------\n", static_cast<intmax_t>(key));
                DUMP("---- obj: %p\n", static_cast<void*>(handler));
                DUMP("---- obj_id: %jd\n", static_cast<intmax_t>(key));
                DUMP("---- obj_type: %s\n", ClassName(handler).c_str());
            });
            return;
        }
        DUMP("------------ Dump NetHandler obj[%jd] SEvent ------------\n", static_cast<intmax_t>(id));
        if (!dumpOwner(pool, id))
            return;
        ReadLock lock(pool.Sockets().Lock());
        // The table is keyed by descriptor, not by owner, so finding a handler's sockets takes a
        // walk over all entries.
        pool.Sockets().ForEach([&pool, id](std::int64_t key, void* value) {
            SEvent* entry = static_cast<SEvent*>(value);
            if (entry->owner.load() == id)
                dumpEntryInList(pool, key, *entry);
        });
    });
}

} // namespace Wirecraft
} // namespace Varnak

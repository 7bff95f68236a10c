#include "BufferedInput.h"

#include "NetSock.h"

namespace Varnak {
namespace Wirecraft {

namespace {

thread_local std::int64_t t_dispatching = -1;

std::int64_t placeOf(int pool, int fd)
{
    return (static_cast<std::int64_t>(pool) << 32) | static_cast<std::uint32_t>(fd);
}

} // namespace

void CBufferedInput::Set(bool held)
{
    m_held.store(held);
    if (!held)
        return;
    const std::int64_t where = m_where.load();
    if (where < 0 || where == t_dispatching)
        return;
    // One report asked at a time: the pool looks at the note as it stands
    // when it takes the report.
    if (m_reportAsked.exchange(true))
        return;
    if (!CNetSock::AskHeldInputReport(shared_from_this(), static_cast<int>(where >> 32),
                                      static_cast<int>(where & 0xffffffff)))
        m_reportAsked.store(false);
}

void CBufferedInput::Watch(int pool, int fd)
{
    m_where.store(placeOf(pool, fd));
}

void CBufferedInput::Unwatch(int pool, int fd)
{
    std::int64_t expected = placeOf(pool, fd);
    m_where.compare_exchange_strong(expected, -1);
}

CDispatchingEntry::CDispatchingEntry(int pool, int fd) : m_previous(t_dispatching)
{
    t_dispatching = placeOf(pool, fd);
}

CDispatchingEntry::~CDispatchingEntry()
{
    t_dispatching = m_previous;
}

} // namespace Wirecraft
} // namespace Varnak

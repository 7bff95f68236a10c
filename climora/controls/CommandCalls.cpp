/*
 * Runs each command on the worker pool, or on the caller's thread when no pool is set, and passes
 * its result with its number to the done callback.
 */
#include "CommandCalls.h"

CommandCalls::CommandCalls(Done done, QObject* parent)
    : QObject(parent), m_done(std::move(done)), m_ends(std::make_shared<Ends>(this, "takeEnded"))
{
}

CommandCalls::~CommandCalls()
{
    m_ends->ownerGone();
    if (m_pPool)
        m_pPool->ClearPending(this);
}

void CommandCalls::setPool(Foundation::TaskPool* pool)
{
    if (pool)
        m_pPool = pool;
}

unsigned CommandCalls::start(std::function<int()> call)
{
    if (++m_nLastRequest == 0)
        ++m_nLastRequest; // 0 stands for no call
    // The job shares m_ends and captures no pointer to this object, so it may outlast it.
    auto make = [ends = m_ends, call = std::move(call), request = m_nLastRequest]() {
        if (ends->live())
            ends->tell({request, call()});
    };
    if (m_pPool)
        m_pPool->Schedule(std::move(make), this);
    else
        make();
    return m_nLastRequest;
}

void CommandCalls::takeEnded()
{
    for (const auto& end : m_ends->take())
        m_done(end.first, end.second);
}

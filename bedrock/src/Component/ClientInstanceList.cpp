/*
 * Holds the process's shared clients and decides when each one is logged out and destroyed.
 * Lookups add a reference under the mutex, and releases and the timer's sweep take references
 * away. Whichever brings the count to zero takes the client off the list before destroying it.
 */
#include "ClientInstanceList.h"

#include "ClientRecord.h"
#include "ComponentTiming.h"

#include <bedrock/Log.h>

#include <algorithm>

namespace Varnak {
namespace Component {

namespace {

void logOutAndDestroy(IClient* client)
{
    client->logout();
    delete client;
}

} // namespace

CClientInstanceList* CClientInstanceList::instance()
{
    static CClientInstanceList list;
    return &list;
}

CClientInstanceList::CClientInstanceList() : m_check("ClientCheck")
{
    // With a delay of 0 the first sweep is dispatched from within this call, on a worker thread.
    // The mutex and the vector are declared before m_check, so both exist by then.
    m_check.start(Bedrock::CTimer::Callback(&CClientInstanceList::removeIdleClientInstance, this), 0,
                  componentTiming().checkPeriodMs, 0, 60000);
}

// Clients still listed at exit may be held by others: they are left alone.
CClientInstanceList::~CClientInstanceList()
{
    // A sweep in progress uses the mutex and the vector, so it has to finish before they are
    // destroyed.
    m_check.stopAndWait();
}

IClient* CClientInstanceList::findAndReferenceClient(const ClassID& classId, const ServerInfo& server, bool liveOnly)
{
    Bedrock::CGuard guard(m_mutex);
    for (IClient* client : m_clients) {
        if (clientIsSameAs(client, classId, server) && !(liveOnly && clientIsBroken(client))) {
            increaseRefCount(client);
            return client;
        }
    }
    return nullptr;
}

bool CClientInstanceList::contains(const ClassID& classId, const ServerInfo& server, bool liveOnly)
{
    Bedrock::CGuard guard(m_mutex);
    for (IClient* client : m_clients)
        if (clientIsSameAs(client, classId, server) && !(liveOnly && clientIsBroken(client)))
            return true;
    return false;
}

void CClientInstanceList::append(IClient* client)
{
    Bedrock::CGuard guard(m_mutex);
    m_clients.push_back(client);
}

int CClientInstanceList::releaseClientInstance(IClient* client)
{
    int left;
    {
        Bedrock::CGuard guard(m_mutex);
        // The count drops and the entry goes under one lock hold, so findAndReferenceClient cannot
        // hand out a client that has reached 0.
        left = decreaseRefCount(client);
        if (left == 0)
            m_clients.erase(std::remove(m_clients.begin(), m_clients.end(), client), m_clients.end());
    }
    // Logging out may take a while: never under the list's lock.
    if (left == 0)
        logOutAndDestroy(client);
    return left;
}

void CClientInstanceList::removeIdleClientInstance(int)
{
    std::vector<IClient*> idle;
    {
        Bedrock::CGuard guard(m_mutex);
        for (auto it = m_clients.begin(); it != m_clients.end();) {
            // The count is tested and the entry erased under the same lock, so no lookup can add a
            // reference in between. The logout then runs after the lock is released.
            if (clientIsIdle(*it) && (*it)->refCount() <= 1) {
                idle.push_back(*it);
                it = m_clients.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (IClient* client : idle) {
        BEDROCK_ASSERT(client != NULL);
        if (decreaseRefCount(client) == 0)
            logOutAndDestroy(client);
    }
}

} // namespace Component
} // namespace Varnak

#pragma once

// Every listed client of the process, and the "ClientCheck" timer that drops
// the ones that stayed idle.

#include <bedrock/Component.h>
#include <bedrock/Mutex.h>
#include <bedrock/Timer.h>

#include <vector>

namespace Varnak {
namespace Component {

class CClientInstanceList {
public:
    static CClientInstanceList* instance();
    ~CClientInstanceList();

    // A client for (class, server) with one more reference; null when none is
    // listed. With liveOnly, broken clients are passed over.
    IClient* findAndReferenceClient(const ClassID& classId, const ServerInfo& server, bool liveOnly = false);
    bool contains(const ClassID& classId, const ServerInfo& server, bool liveOnly);
    void append(IClient* client);
    // One reference less; at 0 the client leaves the list, logs out and is
    // destroyed. Returns the count left.
    int releaseClientInstance(IClient* client);
    void removeIdleClientInstance(int parameter);

private:
    CClientInstanceList();

    Bedrock::CMutex m_mutex;
    std::vector<IClient*> m_clients;
    Bedrock::CTimer m_check;
};

namespace ClientFactory {
// A listed, not yet logged-in client made by the client factory of the class.
IClient* newClient(const ClassID& classId, const ServerInfo& server);
int releaseClientObject(IClient* client);
} // namespace ClientFactory

} // namespace Component
} // namespace Varnak

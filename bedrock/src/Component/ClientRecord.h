#pragma once

// The framework's state of one client, and the helpers that read and change it.

#include <bedrock/Component.h>
#include <bedrock/Time.h>

#include <atomic>
#include <cstdint>
#include <string>

namespace Varnak {
namespace Component {

struct IUnknown::Internal {
    std::atomic<int> refCount{1};
    std::atomic<int> made{0};
    bool externalCounting = false;
};

// A copy of every ServerInfo field, null texts kept as empty ones.
struct ServerCopy {
    std::string address;
    std::int32_t port = 0;
    std::string user;
    std::string password;
    std::string domain;
    std::uint8_t type = 0;
    std::uint8_t subtype = 0;
    std::string serverId;
    std::string serverName;
    std::string localAddress;
    std::string proxyAddress;
    std::int32_t proxyPort = 0;
    std::string protocol;
    std::uint8_t flags[2] = {0, 0};
    std::int32_t timeout = 0;
    std::int32_t retries = 0;
    std::string extra1;
    std::string extra2;
    std::string extra3;
};

enum ClientState {
    ClientCreated = 0,
    ClientLoggedIn = 1,
    ClientBroken = 2
};

struct ClientRecord {
    std::string className;
    ServerCopy server;
    std::atomic<int> state{ClientCreated};
    Bedrock::CTime loginTime;
    std::atomic<std::uint64_t> lastActivity{0};
    int reserved = 0; // made for a caller of the client factory itself
    std::atomic<int> inUse{0};
};

// Reference counts of objects that leave counting to the framework; the
// new count.
int increaseRefCount(IUnknown* object);
int decreaseRefCount(IUnknown* object);
void clientCreateInternal(IClient* client, const ClassID& classId, const ServerInfo& server, int reserved);
bool clientLogin(IClient* client);
// Tests the connection; true (and state broken) when it is.
bool clientUpdateBroken(IClient* client);
bool clientIsCreated(IClient* client);
bool clientIsLogined(IClient* client);
bool clientIsBroken(IClient* client);
bool clientIsIdle(IClient* client);
// Marks the client taken by a caller; true the first time.
bool clientGetAndMarkUsing(IClient* client);
bool clientIsSameAs(IClient* client, const ClassID& classId, const ServerInfo& server);

} // namespace Component
} // namespace Varnak

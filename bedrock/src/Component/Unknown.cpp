// Component objects, factories, clients and the helpers that keep the state
// of a listed client.

#include "ClientRecord.h"
#include "ComponentTiming.h"

#include <bedrock/Log.h>

#include <cstring>

namespace Varnak {
namespace Component {

const ServerInfo ServerInfo::none = {};

IUnknown::IUnknown() : m_internal(new Internal) {}

// The counts live in the separate Internal object and go with the object, so a pointer taken from
// m_internal must not be used after this.
IUnknown::~IUnknown()
{
    delete m_internal;
}

int IUnknown::addRef()
{
    // fetch_add returns the count before the addition, so the 1 is added again to report the new
    // count.
    return m_internal->refCount.fetch_add(1) + 1;
}

int IUnknown::release()
{
    // The new count is kept in a local because the object, and m_internal with it, may be gone by
    // the return. Only the caller that takes the count from 1 to 0 deletes.
    const int left = m_internal->refCount.fetch_sub(1) - 1;
    if (left == 0)
        delete this;
    return left;
}

int IUnknown::refCount() const
{
    return m_internal->refCount.load();
}

// Only increaseRefCount() and decreaseRefCount() look at this flag; addRef() and release() change
// the count whatever it says.
void IUnknown::setExternalCounting(bool external)
{
    m_internal->externalCounting = external;
}

IFactoryUnknown::~IFactoryUnknown() = default;

// A new client has no record until clientCreateInternal() attaches one; the destructor frees it,
// and deleting null does nothing.
IClient::IClient() : m_internal(nullptr) {}

IClient::~IClient()
{
    delete m_internal;
}

int increaseRefCount(IUnknown* object)
{
    BEDROCK_ASSERT(object);
    // The qualified name picks the base's counts even if a derived class has an m_internal of its
    // own.
    IUnknown::Internal* counts = object->IUnknown::m_internal;
    if (counts->externalCounting)
        return counts->refCount.load();
    return counts->refCount.fetch_add(1) + 1;
}

// Unlike release(), this never deletes the object: a result of 0 is only reported, and acting on
// it is left to the caller.
int decreaseRefCount(IUnknown* object)
{
    BEDROCK_ASSERT(object);
    IUnknown::Internal* counts = object->IUnknown::m_internal;
    if (counts->externalCounting)
        return counts->refCount.load();
    return counts->refCount.fetch_sub(1) - 1;
}

namespace {

std::string text(const char* value)
{
    return value != nullptr ? value : "";
}

// Strings pass through text(), so a null pointer and an empty string compare equal afterwards. A
// field added to ServerCopy has to be filled here and compared in operator== below, or
// clientIsSameAs() will overlook it.
ServerCopy copyOf(const ServerInfo& s)
{
    ServerCopy c;
    c.address = text(s.address);
    c.port = s.port;
    c.user = text(s.user);
    c.password = text(s.password);
    c.domain = text(s.domain);
    c.type = s.type;
    c.subtype = s.subtype;
    c.serverId = text(s.serverId);
    c.serverName = text(s.serverName);
    c.localAddress = text(s.localAddress);
    c.proxyAddress = text(s.proxyAddress);
    c.proxyPort = s.proxyPort;
    c.protocol = text(s.protocol);
    c.flags[0] = s.flags[0];
    c.flags[1] = s.flags[1];
    c.timeout = s.timeout;
    c.retries = s.retries;
    c.extra1 = text(s.extra1);
    c.extra2 = text(s.extra2);
    c.extra3 = text(s.extra3);
    return c;
}

bool operator==(const ServerCopy& a, const ServerCopy& b)
{
    return a.address == b.address && a.port == b.port && a.user == b.user && a.password == b.password &&
           a.domain == b.domain && a.type == b.type && a.subtype == b.subtype && a.serverId == b.serverId &&
           a.serverName == b.serverName && a.localAddress == b.localAddress && a.proxyAddress == b.proxyAddress &&
           a.proxyPort == b.proxyPort && a.protocol == b.protocol && a.flags[0] == b.flags[0] &&
           a.flags[1] == b.flags[1] && a.timeout == b.timeout && a.retries == b.retries && a.extra1 == b.extra1 &&
           a.extra2 == b.extra2 && a.extra3 == b.extra3;
}

// The client class: the name up to its first '.'.
std::string clientClass(const char* name)
{
    const std::string whole = text(name);
    // Without a '.', find() gives npos and substr() returns the whole name: "Foo.Bar" and "Foo"
    // both yield "Foo".
    return whole.substr(0, whole.find('.'));
}

void stamp(ClientRecord* record)
{
    record->lastActivity.store(Bedrock::CTime::getCurrentMilliSecond());
}

} // namespace

#define CHECK_CLIENT(client) BEDROCK_ASSERT(client != NULL && client->m_internal != NULL)

// The client must not have a record yet. The record is filled in and stamped before it is
// attached, and from then on the client owns it.
void clientCreateInternal(IClient* client, const ClassID& classId, const ServerInfo& server, int reserved)
{
    BEDROCK_ASSERT(client != NULL && client->m_internal == NULL);
    auto* record = new ClientRecord;
    record->className = text(classId.name);
    record->server = copyOf(server);
    record->reserved = reserved;
    stamp(record);
    client->m_internal = record;
}

bool clientLogin(IClient* client)
{
    CHECK_CLIENT(client);
    // The stamp comes before the attempt, so a failed login also restarts the idle time while
    // leaving the state as it was.
    stamp(client->m_internal);
    if (!client->login())
        return false;
    client->m_internal->loginTime = Bedrock::CTime::getCurrentTime();
    client->m_internal->state.store(ClientLoggedIn);
    return true;
}

// Asks the client itself and records a positive answer. A negative answer leaves the stored state
// alone, so a client once marked broken is not restored here.
bool clientUpdateBroken(IClient* client)
{
    CHECK_CLIENT(client);
    stamp(client->m_internal);
    if (!client->isBroken())
        return false;
    client->m_internal->state.store(ClientBroken);
    return true;
}

bool clientIsCreated(IClient* client)
{
    CHECK_CLIENT(client);
    return client->m_internal->state.load() == ClientCreated;
}

bool clientIsLogined(IClient* client)
{
    CHECK_CLIENT(client);
    return client->m_internal->state.load() == ClientLoggedIn;
}

// Reads the stored state only; clientUpdateBroken() is the call that asks the client.
bool clientIsBroken(IClient* client)
{
    CHECK_CLIENT(client);
    return client->m_internal->state.load() == ClientBroken;
}

bool clientIsIdle(IClient* client)
{
    CHECK_CLIENT(client);
    const ClientRecord* record = client->m_internal;
    const std::uint64_t now = Bedrock::CTime::getCurrentMilliSecond();
    const std::uint64_t last = record->lastActivity.load();
    // Another thread may stamp the record after now was read, so now > last keeps the unsigned
    // subtraction from wrapping. With a limit of 300000 and a last activity at 1000, the client is
    // not idle at 301000 but is at 301001.
    return record->state.load() == ClientCreated && record->reserved == 0 && now > last &&
           now - last > componentTiming().idleLimitMs;
}

bool clientGetAndMarkUsing(IClient* client)
{
    CHECK_CLIENT(client);
    // The exchange tests and sets in one step, so of several threads racing for a free client just
    // one gets true.
    return client->m_internal->inUse.exchange(1) == 0;
}

// Only the part of the class name before the first '.' has to match, but the server must match in
// every compared field, timeout and retries included.
bool clientIsSameAs(IClient* client, const ClassID& classId, const ServerInfo& server)
{
    CHECK_CLIENT(client);
    return clientClass(client->m_internal->className.c_str()) == clientClass(classId.name) &&
           client->m_internal->server == copyOf(server);
}

} // namespace Component
} // namespace Varnak

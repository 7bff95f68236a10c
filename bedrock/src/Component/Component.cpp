// The factory registry, the client factories' wrappers and the public helper.

#include "ClientInstanceList.h"
#include "ClientRecord.h"

#include "Bedrock3/LogPrivate.h"
#include "Bedrock3/ThreadLocalSlot.h"

#include <bedrock/Component.h>
#include <bedrock/Mutex.h>
#include <bedrock/Thread.h>

#include <cstring>
#include <map>
#include <string>
#include <typeinfo>

namespace Varnak {
namespace Component {

namespace {

const char* const kClientInterface = "Client";
const char* const kLocalClass = "Local";

Bedrock::Detail::ThreadLocalSlot g_currentUser;

// interface id -> class name -> factory; nothing is registered by the system.
struct Registry {
    Bedrock::CMutex lock;
    // The factory pointers are borrowed: unregistering drops the entry and does not delete the
    // factory.
    std::map<std::string, std::map<std::string, IFactoryUnknown*>> factories;
};

Registry& registry()
{
    static Registry* const r = new Registry;
    return *r;
}

bool isLocalClass(IFactoryUnknown* factory)
{
    const char* name = factory->getClassName();
    return name != nullptr && std::strcmp(name, kLocalClass) == 0;
}

// Wraps a client factory so that the clients it makes are listed, and reused
// for the same server.
class IClientFactoryWrap final : public IClient::IFactory {
public:
    explicit IClientFactoryWrap(IClient::IFactory* original) : m_original(original) {}

    const char* getClassName() override { return m_original->getClassName(); }
    // For a caller that keeps the client itself.
    IClient* create(const ServerInfo& server) override { return make(server, true); }
    // For the framework's own list.
    IClient* createAndMake(const ServerInfo& server) { return make(server, false); }

private:
    IClient* make(const ServerInfo& server, bool reserved);

    IClient::IFactory* m_original;
};

struct Wrappers {
    Bedrock::CMutex lock; // also serialises the wrappers' client making
    std::map<IFactoryUnknown*, IClientFactoryWrap*> byFactory;
};

Wrappers& wrappers()
{
    static Wrappers* const w = new Wrappers;
    return *w;
}

// Yields one wrapper per factory, however often it is asked for. A factory registered under the
// client interface that is not an IClient::IFactory gives null, which newClient reports as
// ErrorNoClientFactory.
IClientFactoryWrap* wrapperFor(IFactoryUnknown* factory)
{
    auto* clientFactory = dynamic_cast<IClient::IFactory*>(factory);
    if (clientFactory == nullptr)
        return nullptr;
    Wrappers& w = wrappers();
    Bedrock::CGuard guard(w.lock);
    // The reference binds to the map slot, which operator[] creates as null for a new factory, so
    // assigning through it stores the wrapper.
    IClientFactoryWrap*& wrapper = w.byFactory[factory];
    if (wrapper == nullptr)
        wrapper = new IClientFactoryWrap(clientFactory); // kept to the end of the process
    return wrapper;
}

IClient* IClientFactoryWrap::make(const ServerInfo& server, bool reserved)
{
    // One lock serves every wrapper and is held from the lookup to the append. Two threads asking
    // for the same server therefore cannot both find nothing and each make a client. The list's
    // own mutex is taken inside this one.
    Bedrock::CGuard guard(wrappers().lock);
    CClientInstanceList* list = CClientInstanceList::instance();
    const ClassID classId{m_original->getClassName()};
    const bool local = isLocalClass(m_original);
    // A factory whose class name is "Local" skips reuse and makes a new client on each call. For
    // others, the client found already carries the extra reference added by
    // findAndReferenceClient.
    if (!local) {
        if (IClient* live = list->findAndReferenceClient(classId, server, true))
            return live;
    }
    IClient* client = m_original->create(server);
    if (client == nullptr)
        return nullptr;
    clientCreateInternal(client, classId, server, reserved ? 1 : 0);
    if (reserved) {
        // The creator's reference is the caller's.
        clientGetAndMarkUsing(client);
    } else {
        // One reference for the list, one for the caller that takes it.
        Detail::CComponentHelper::adoptComponentObject(client);
        // With framework counting the count goes from 1 to 2 here. When getComponentFactory hands
        // the client to its first caller it takes one off again, leaving 1; a second caller's
        // lookup raises it to 2.
        increaseRefCount(client);
    }
    // The lookup above found no live match, so a hit means one was listed or became live since
    // then. It is only logged, and the new client is still appended.
    if (!local && list->contains(classId, server, true))
        BEDROCK_LOG(Bedrock::LogError, "this:%p remote client instance:%p has been in CClientInstanceList already.\n",
                    static_cast<void*>(this), static_cast<void*>(client));
    list->append(client);
    Detail::CComponentHelper::setAsCurrentUser(client);
    return client;
}

// Logs a listed client in as its state asks; false, with the reason logged,
// when that fails.
bool bringUp(IClient* client, bool newlyMade, const char* iid)
{
    if (newlyMade) {
        if (clientLogin(client))
            return true;
        BEDROCK_LOG(Bedrock::LogDebug, "iid:%s could not been generated because log failed.\n", iid);
        return false;
    }
    switch (client->m_internal->state.load()) {
    case ClientLoggedIn:
        // A logged-in client has its connection tested first. If it still works, no login is made;
        // if it is broken, the same object logs in again, so callers already holding it keep their
        // pointer.
        if (!clientUpdateBroken(client) || clientLogin(client))
            return true;
        BEDROCK_LOG(Bedrock::LogDebug, "iid:%s could not been got because re-log failed.\n", iid);
        return false;
    // A listed client can still be in the created state, because make lists it before any login
    // and a failed first login may leave it there.
    case ClientCreated:
    case ClientBroken:
        if (clientLogin(client))
            return true;
        BEDROCK_LOG(Bedrock::LogDebug, "iid:%s could not been got because log failed.\n", iid);
        return false;
    default:
        BEDROCK_LOG(Bedrock::LogError, "Bedrock.getComponentFactory(): client state is unknown!\n");
        return false;
    }
}

} // namespace

bool registerComponentFactory(const char* iid, IFactoryUnknown* factory)
{
    if (iid == nullptr || factory == nullptr || factory->getClassName() == nullptr)
        return false;
    Registry& r = registry();
    Bedrock::CGuard guard(r.lock);
    // Registering the same interface and class again replaces the earlier factory without an
    // error. The keys are string copies, so the caller's text need not outlive the call.
    r.factories[iid][factory->getClassName()] = factory;
    return true;
}

bool unregisterComponentFactory(const char* iid, const char* className)
{
    if (iid == nullptr || className == nullptr)
        return false;
    Registry& r = registry();
    Bedrock::CGuard guard(r.lock);
    auto found = r.factories.find(iid);
    if (found == r.factories.end() || found->second.erase(className) == 0)
        return false;
    // Dropping the empty inner map makes later lookups report ErrorInterfaceNotRegistered rather
    // than ErrorClassNotRegistered.
    if (found->second.empty())
        r.factories.erase(found);
    return true;
}

namespace ClientFactory {

IClient* newClient(const ClassID& classId, const ServerInfo& server)
{
    const std::string name = classId.name != nullptr ? classId.name : "";
    // The part before the first dot picks the client factory: "Remote.Config" gives "Remote".
    // Without a dot, find returns npos and the whole name is used.
    const std::string clientClass = name.substr(0, name.find('.'));
    IClient* none = nullptr;
    // Asking for the client interface with ServerInfo::none skips the branch that makes clients,
    // so this call back into getComponentFactory does not lead here again. The result is a wrapper
    // or null, which is what the static_cast below relies on.
    IFactoryUnknown* found = Detail::CComponentHelper::getComponentFactory(
        kClientInterface, ClassID{clientClass.c_str()}, ServerInfo::none, none);
    auto* wrapper = static_cast<IClientFactoryWrap*>(found);
    if (wrapper == nullptr) {
        Bedrock::setLastError(ErrorNoClientFactory);
        return nullptr;
    }
    IClient* client = wrapper->createAndMake(server);
    if (client == nullptr)
        Bedrock::setLastError(ErrorClientNotCreated);
    return client;
}

int releaseClientObject(IClient* client)
{
    BEDROCK_ASSERT(client != NULL);
    return CClientInstanceList::instance()->releaseClientInstance(client);
}

} // namespace ClientFactory

namespace Detail {

IFactoryUnknown* CComponentHelper::getComponentFactory(const char* iid, const ClassID& classId,
                                                       const ServerInfo& server, IClient*& client)
{
    // Cleared first, so the caller sees null on every failure path and whenever no server is
    // involved.
    client = nullptr;
    if (iid == nullptr)
        iid = "";
    const bool clientInterface = std::strcmp(iid, kClientInterface) == 0;
    IClient* reached = nullptr;
    // The address is compared, not the contents: only the ServerInfo::none object itself means no
    // server, and a copy of it counts as one.
    if (!clientInterface && &server != &ServerInfo::none) {
        CClientInstanceList* list = CClientInstanceList::instance();
        // Broken clients are accepted here, since liveOnly is left false; bringUp then logs the
        // same client in again.
        reached = list->findAndReferenceClient(classId, server);
        const bool newlyMade = reached == nullptr;
        if (newlyMade)
            reached = ClientFactory::newClient(classId, server);
        if (reached == nullptr) {
            BEDROCK_LOG(Bedrock::LogError, "iid:%s could not been got because clientInstance could not be created.\n",
                        iid);
            return nullptr;
        }
        if (!bringUp(reached, newlyMade, iid)) {
            // Gives back this call's reference. With framework counting, a newly made client goes
            // from 2 to 1 and stays listed, so a later request can find it and retry the login.
            list->releaseClientInstance(reached);
            return nullptr;
        }
    }

    IFactoryUnknown* factory = nullptr;
    {
        Registry& r = registry();
        Bedrock::CGuard guard(r.lock);
        // Uses find rather than operator[], so a failed lookup adds no empty entries. The block
        // ends the registry lock before a client is released or a wrapper made.
        auto byInterface = r.factories.find(iid);
        if (byInterface == r.factories.end()) {
            Bedrock::setLastError(ErrorInterfaceNotRegistered);
        } else {
            auto byClass = byInterface->second.find(classId.name != nullptr ? classId.name : "");
            if (byClass == byInterface->second.end())
                Bedrock::setLastError(ErrorClassNotRegistered);
            else
                factory = byClass->second;
        }
    }
    if (factory == nullptr) {
        if (reached != nullptr)
            CClientInstanceList::instance()->releaseClientInstance(reached);
        return nullptr;
    }
    if (reached != nullptr) {
        // Repeated for a new client because make read its token before the login.
        setAsCurrentUser(reached);
        client = reached;
    }
    if (clientInterface)
        return wrapperFor(factory);
    // The first caller to take a newly made client takes over the reference
    // the list made for it.
    if (reached != nullptr && clientGetAndMarkUsing(reached))
        decreaseRefCount(reached);
    return factory;
}

IUnknown* CComponentHelper::makeComponentInstance(IUnknown* object)
{
    if (object == nullptr) {
        Bedrock::setLastError(ErrorMakeNull);
        return nullptr;
    }
    // The first call hands out the reference the object was created with; later calls add one, so
    // two calls leave a count of 2. The atomic exchange lets only one thread be first.
    if (!object->IUnknown::m_internal->externalCounting && object->IUnknown::m_internal->made.exchange(1) != 0)
        increaseRefCount(object);
    return object;
}

IUnknown* CComponentHelper::adoptComponentObject(IUnknown* object)
{
    if (object == nullptr) {
        Bedrock::setLastError(ErrorAdoptNull);
        return nullptr;
    }
    // Marks the creation reference as taken, so the next makeComponentInstance adds a reference
    // instead of handing that one out.
    if (!object->IUnknown::m_internal->externalCounting)
        object->IUnknown::m_internal->made.store(1);
    return object;
}

int CComponentHelper::release(IUnknown* object)
{
    if (object == nullptr)
        return 0;
    // Clients go through the list, so the last release also unlists them and logs them out; other
    // objects count down by themselves.
    if (auto* client = dynamic_cast<IClient*>(object))
        return ClientFactory::releaseClientObject(client);
    return object->release();
}

bool CComponentHelper::setAsCurrentUser(IClient* client)
{
    if (client == nullptr)
        return false;
    // The preset -1 is what gets stored if getUserToken leaves the token unwritten.
    std::intptr_t token = -1;
    client->getUserToken(&token);
    return g_currentUser.set(token);
}

std::intptr_t CComponentHelper::getCurrentUser()
{
    return g_currentUser.get();
}

} // namespace Detail
} // namespace Component
} // namespace Varnak

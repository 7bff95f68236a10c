#pragma once

// Component client framework: component factories found by interface id and
// class id, in this process ("local") or behind a client object that stands
// for a connection to a server. Clients are shared by everyone asking for the
// same class and server, logged in on demand, logged in again when they
// report a broken connection, and dropped after five idle minutes.

#include <bedrock/Export.h>

#include <cstdint>

namespace Varnak {
namespace Component {

struct ClientRecord;

// Error codes left in Bedrock's getLastError.
enum ComponentError : int {
    ErrorInterfaceNotRegistered = 0x10030000,
    ErrorClassNotRegistered = 0x10030001,
    ErrorNoClientFactory = 0x10030002,
    ErrorClientNotCreated = 0x10030003,
    ErrorAdoptNull = 0x1003000D,
    ErrorMakeNull = 0x1003000E,
};

// A class of component. For a client class, the part of the name before the
// first '.' names the client class.
struct ClassID {
    const char* name;
};

// Identifies a server. The framework only copies and compares these fields
// (null texts count as empty); what they mean is the client class's business.
struct BEDROCK_API ServerInfo {
    const char* address;
    std::int32_t port;
    const char* user;
    const char* password;
    const char* domain;
    std::uint8_t type;
    std::uint8_t subtype;
    const char* serverId;
    const char* serverName;
    const char* localAddress;
    const char* proxyAddress;
    std::int32_t proxyPort;
    const char* protocol;
    std::uint8_t flags[2]; // bit 0 of flags[1] is used
    std::int32_t timeout;
    std::int32_t retries;
    const char* extra1;
    const char* extra2;
    const char* extra3;

    // "Local": recognised by its address, not its contents.
    static const ServerInfo none;
};

// Base of component objects, with a reference count that starts at 1 (the
// creator's reference).
class BEDROCK_API IUnknown {
public:
    struct Internal;

    IUnknown();
    virtual ~IUnknown();
    IUnknown(const IUnknown&) = delete;
    IUnknown& operator=(const IUnknown&) = delete;

    virtual int addRef();
    // Deletes the object when the count reaches 0.
    virtual int release();

    int refCount() const;
    // An object that counts its references itself: the framework's helpers
    // leave its counters alone.
    void setExternalCounting(bool external);

    Internal* m_internal;
};

class BEDROCK_API IFactoryUnknown {
public:
    virtual ~IFactoryUnknown();
    // "Local" for a component made in this process.
    virtual const char* getClassName() = 0;
};

// A connection to a server, shared through the framework's client list.
class BEDROCK_API IClient : public IUnknown {
public:
    class BEDROCK_API IFactory : public IFactoryUnknown {
    public:
        virtual IClient* create(const ServerInfo& server) = 0;
    };

    IClient();
    ~IClient() override;

    // True when the connection is broken.
    virtual bool isBroken() = 0;
    virtual bool login() = 0;
    virtual void logout() = 0;
    // Writes the user token of the session; it stays -1 when there is none.
    virtual void getUserToken(std::intptr_t* token) = 0;

    // The framework's record of the client; null until it is listed.
    ClientRecord* m_internal;
};

// Makes `factory` known under the interface id and its own class name; a
// null factory removes that class. The factory stays the caller's.
BEDROCK_API bool registerComponentFactory(const char* iid, IFactoryUnknown* factory);
BEDROCK_API bool unregisterComponentFactory(const char* iid, const char* className);

namespace Detail {

class BEDROCK_API CComponentHelper {
public:
    // The factory of the class for the interface; for a class behind a
    // server, also the client that reaches it (logged in), made the calling
    // thread's current user. For the interface "Client" the answer is a
    // client factory that keeps the clients it makes listed. Null, with the
    // error in getLastError, when there is none.
    static IFactoryUnknown* getComponentFactory(const char* iid, const ClassID& classId, const ServerInfo& server,
                                                IClient*& client);
    // Takes a new object into counting: the first call adopts the creator's
    // reference, every later one adds a reference.
    static IUnknown* makeComponentInstance(IUnknown* object);
    // Marks the object adopted without adding a reference.
    static IUnknown* adoptComponentObject(IUnknown* object);
    // Gives up one reference: the count left for a client (logged out and
    // destroyed at 0), the object's own answer otherwise, 0 for null.
    static int release(IUnknown* object);
    static bool setAsCurrentUser(IClient* client);
    // The user token of the client last made current on this thread (0 when
    // none was).
    static std::intptr_t getCurrentUser();
};

} // namespace Detail
} // namespace Component
} // namespace Varnak

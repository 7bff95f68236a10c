#pragma once

// The in-process service bus the main program hosts: the object and method
// registries (one mutex, never held while a method runs), the event bus and
// the worker pool, and the context record handed to every module.

#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <boost/any.hpp>
#include <boost/shared_ptr.hpp>

#include <foundation/ComInvoker.h>
#include <foundation/EventBus.h>
#include <foundation/SvrBusContext.h>
#include <foundation/TaskPool.h>

namespace nsPlatSvrMgr {

class CSvrBus {
public:
    explicit CSvrBus(std::size_t nPoolThreads = 8);
    // Drains the pool, drops the subscriptions, releases the methods and the
    // objects (whose destructors may still schedule, wait and publish), drains
    // again, then stops the pool and frees the event bus.
    ~CSvrBus();
    CSvrBus(const CSvrBus&) = delete;
    CSvrBus& operator=(const CSvrBus&) = delete;

    bool RegisterMethod(const char* pszComponent, const char* pszMethod,
                        boost::shared_ptr<Foundation::IComInvoker> pInvoker);
    bool RegisterObject(const char* pszName, const boost::any& object);
    boost::shared_ptr<Foundation::IComInvoker> GetMethod(const char* pszComponent, const char* pszMethod,
                                                         const boost::any* args, int argc);
    boost::any GetObject(const char* pszName);

    Foundation::CEventBus* GetEventBus() { return m_pEventBus; }
    Foundation::TaskPool* GetTaskPool() { return m_pTaskPool; }
    // The record the loader hands to every module; valid while the bus lives.
    Foundation::SvrBusContext* GetContext() { return &m_context; }

private:
    typedef std::vector<boost::shared_ptr<Foundation::IComInvoker>> Overloads;
    typedef std::map<std::string, std::map<std::string, Overloads, std::less<>>, std::less<>> MethodRegistry;
    typedef std::map<std::string, boost::any, std::less<>> ObjectRegistry;

    void DrainPool();
    void ReleaseRegistries();

    Foundation::CEventBus* m_pEventBus;
    Foundation::TaskPool* m_pTaskPool;
    Foundation::SvrBusContext m_context;
    ObjectRegistry m_objects;
    MethodRegistry m_methods;
    std::vector<std::string> m_objectOrder; // registration order, for release
    std::mutex m_mutex;
};

} // namespace nsPlatSvrMgr

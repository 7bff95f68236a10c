#include <host/SvrBus.h>

#include <exception>
#include <new>

#include <foundation/ExceptionName.h>
#include <foundation/Log.h>

namespace nsPlatSvrMgr {

using Foundation::IComInvoker;

namespace {

// The context's callbacks: plain functions taking the bus as host.
bool RegisterMethodThunk(void* pHost, const char* pszComponent, const char* pszMethod,
                         boost::shared_ptr<IComInvoker> pInvoker)
{
    return static_cast<CSvrBus*>(pHost)->RegisterMethod(pszComponent, pszMethod, pInvoker);
}

bool RegisterObjectThunk(void* pHost, const char* pszName, const boost::any& object)
{
    return static_cast<CSvrBus*>(pHost)->RegisterObject(pszName, object);
}

boost::shared_ptr<IComInvoker> GetMethodThunk(void* pHost, const char* pszComponent, const char* pszMethod,
                                              const boost::any* args, int argc)
{
    return static_cast<CSvrBus*>(pHost)->GetMethod(pszComponent, pszMethod, args, argc);
}

boost::any GetObjectThunk(void* pHost, const char* pszName)
{
    return static_cast<CSvrBus*>(pHost)->GetObject(pszName);
}

// A console line; called inside the handler, so it names what was thrown.
void ReportTeardownException()
{
    Foundation::Log(Foundation::LogLevel::Error, "[CSvrBus]throw %s\n", Foundation::CaughtExceptionName().c_str());
}

} // namespace

CSvrBus::CSvrBus(std::size_t nPoolThreads) : m_pEventBus(nullptr), m_pTaskPool(nullptr), m_context()
{
    m_context.RegisterMethod = {this, &RegisterMethodThunk};
    m_context.RegisterObject = {this, &RegisterObjectThunk};
    m_context.GetMethod = {this, &GetMethodThunk};
    m_context.Reserved = {nullptr, nullptr};
    m_context.GetObject = {this, &GetObjectThunk};
    // A facility that cannot be allocated stays null.
    m_pEventBus = new (std::nothrow) Foundation::CEventBus();
    m_context.pEventBus = m_pEventBus;
    m_pTaskPool = new (std::nothrow) Foundation::TaskPool(nPoolThreads);
    m_context.pTaskPool = m_pTaskPool;
}

CSvrBus::~CSvrBus()
{
    // Queued tasks are module code that may still publish: let them run first.
    DrainPool();
    // Module objects rarely unsubscribe; drop every subscription before any
    // object goes, so no later publication can reach a destroyed object.
    if (m_pEventBus != nullptr) {
        try {
            m_pEventBus->ClearSubscribers();
        } catch (const std::exception&) {
            ReportTeardownException();
        }
    }
    ReleaseRegistries();
    // Destructors may have scheduled more work.
    DrainPool();
    delete m_pTaskPool;
    m_pTaskPool = nullptr;
    m_context.pTaskPool = nullptr;
    delete m_pEventBus;
    m_pEventBus = nullptr;
    m_context.pEventBus = nullptr;
}

void CSvrBus::DrainPool()
{
    if (m_pTaskPool == nullptr)
        return;
    try {
        m_pTaskPool->Wait(0);
    } catch (const std::exception&) {
        ReportTeardownException();
    }
}

void CSvrBus::ReleaseRegistries()
{
    // Destructors run unlocked: they may look things up or publish. Repeat in
    // case one of them registered something new.
    for (int nRound = 0; nRound < 8; ++nRound) {
        MethodRegistry methods;
        ObjectRegistry objects;
        std::vector<std::string> order;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            methods.swap(m_methods);
            objects.swap(m_objects);
            order.swap(m_objectOrder);
        }
        if (methods.empty() && objects.empty())
            return;
        try {
            methods.clear();
            // Newest first: pages go before the services they use.
            for (auto it = order.rbegin(); it != order.rend(); ++it) {
                auto found = objects.find(*it);
                if (found != objects.end())
                    objects.erase(found);
            }
            objects.clear();
        } catch (const std::exception&) {
            ReportTeardownException();
        }
    }
}

bool CSvrBus::RegisterMethod(const char* pszComponent, const char* pszMethod, boost::shared_ptr<IComInvoker> pInvoker)
{
    if (pszComponent == nullptr || pszMethod == nullptr)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_methods[pszComponent][pszMethod].push_back(pInvoker);
    return true;
}

bool CSvrBus::RegisterObject(const char* pszName, const boost::any& object)
{
    if (pszName == nullptr)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    auto result = m_objects.emplace(pszName, object);
    if (!result.second)
        return false;
    m_objectOrder.emplace_back(pszName);
    return true;
}

boost::shared_ptr<IComInvoker> CSvrBus::GetMethod(const char* pszComponent, const char* pszMethod,
                                                  const boost::any* args, int argc)
{
    if (pszComponent == nullptr || pszMethod == nullptr)
        return boost::shared_ptr<IComInvoker>();
    std::lock_guard<std::mutex> lock(m_mutex);
    auto component = m_methods.find(pszComponent);
    if (component == m_methods.end())
        return boost::shared_ptr<IComInvoker>();
    auto method = component->second.find(pszMethod);
    if (method == component->second.end())
        return boost::shared_ptr<IComInvoker>();
    for (const auto& pInvoker : method->second) {
        if (pInvoker && pInvoker->IsMatch(args, argc))
            return pInvoker;
    }
    return boost::shared_ptr<IComInvoker>();
}

boost::any CSvrBus::GetObject(const char* pszName)
{
    if (pszName == nullptr)
        return boost::any();
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_objects.find(pszName);
    return it == m_objects.end() ? boost::any() : it->second;
}

} // namespace nsPlatSvrMgr

/*
 * Runs the search service over a simulated world and records what it publishes on a private event
 * bus. SetUp loads the world, puts bus, pool and registry callbacks into the context, subscribes
 * the recorders and creates the service last, as its constructor already registers methods through
 * that context. Answers come in on other threads, so m_mutex guards m_answers and m_finishes, and
 * every arrival wakes the waiting test through m_cond. TearDown lets the pool finish before it
 * destroys the service, then the pool and the bus.
 */
#include "SearchFixture.h"

#include <simworld/SimControl.h>
#include <vqnetsdk/VqNetSdk.h>

#include <chrono>
#include <functional>

using velmora::sim::SimControl;

// The third decoder is left out of broadcasts but can still be found by address, which lets tests
// tell the two searches apart.
std::string SearchFixture::WorldText()
{
    return R"({"decoders": [
      {"ip": "10.1.0.1", "port": 37777, "name": "Wall one", "deviceType": "NVD", "model": "QUILLON",
       "serialNumber": "SN-1", "mac": "aa:bb:cc:00:00:01", "gateway": "10.1.0.254",
       "users": [{"name": "admin", "password": "admin123"}]},
      {"ip": "10.1.0.2", "port": 37778, "deviceType": "BIGSCREEN", "mac": "aa:bb:cc:00:00:02",
       "users": [{"name": "admin", "password": "admin123"}]},
      {"ip": "10.1.0.3", "port": 37777, "searchable": false,
       "users": [{"name": "admin", "password": "admin123"}]}
    ], "platforms": []})";
}

bool SearchFixture::RegisterMethod(void* pHost, const char* component, const char* method,
                                   boost::shared_ptr<Foundation::IComInvoker> invoker)
{
    // The context holds a plain function pointer, so the fixture travels as pHost.
    SearchFixture* self = static_cast<SearchFixture*>(pHost);
    const std::string key = std::string(component) + "." + method;
    // A repeated name adds another invoker and another entry in the order list; nothing is
    // replaced.
    self->m_methods[key].push_back(invoker);
    self->m_methodOrder.push_back(key);
    return true;
}

bool SearchFixture::RegisterObject(void* pHost, const char* name, const boost::any& object)
{
    SearchFixture* self = static_cast<SearchFixture*>(pHost);
    // emplace() keeps the first object of a name and returns false for a second one.
    return self->m_objects.emplace(name, object).second;
}

void SearchFixture::SetUp()
{
    std::string error;
    ASSERT_TRUE(SimControl::loadWorldText(WorldText(), &error)) << error;
    // The simulator's settings are shared by the whole process, so faults left by an earlier test
    // must go before this one starts.
    SimControl::clearFaults();
    SimControl::setTimeScale(0.001);
    SimControl::setSearchInterval(20); // 20 us between rounds
    VQNET_Init(nullptr, nullptr);

    m_bus.reset(new Foundation::CEventBus());
    m_pool.reset(new Foundation::TaskPool(8));
    m_context.pEventBus = m_bus.get();
    m_context.pTaskPool = m_pool.get();
    m_context.RegisterMethod.pHost = this;
    m_context.RegisterMethod.pfn = &SearchFixture::RegisterMethod;
    m_context.RegisterObject.pHost = this;
    m_context.RegisterObject.pfn = &SearchFixture::RegisterObject;

    m_bus->Subscribe<DeviceMgr::tagSearchDeviceMsg>(
        std::function<void(const DeviceMgr::tagSearchDeviceMsg&)>([this](const DeviceMgr::tagSearchDeviceMsg& msg) {
            std::lock_guard<std::mutex> lock(m_mutex);
            // The thread is noted inside the callback, where it is still the one that delivered
            // the message.
            m_answers.push_back(SearchAnswer{msg, false, std::this_thread::get_id(), SimControl::onSimulatorThread()});
            m_cond.notify_all();
        }));
    m_bus->Subscribe<DeviceMgr::FinishSearchDeviceByIPs>(std::function<void(const DeviceMgr::FinishSearchDeviceByIPs&)>(
        [this](const DeviceMgr::FinishSearchDeviceByIPs&) {
            std::lock_guard<std::mutex> lock(m_mutex);
            SearchAnswer answer;
            answer.finish = true;
            answer.thread = std::this_thread::get_id();
            m_answers.push_back(answer);
            ++m_finishes;
            m_cond.notify_all();
        }));
    m_search.reset(new Nodolink::CSearchDevice(&m_context));
}

void SearchFixture::TearDown()
{
    // Queued searches may still use the service, so the pool must be idle before the reset below.
    m_pool->Wait(0);
    m_search.reset();
    m_pool.reset();
    m_bus.reset();
    SimControl::clearFaults();
    SimControl::setSearchInterval(2000);
}

bool SearchFixture::WaitForAnswers(size_t count)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Counts everything since SetUp, finish markers included; answers that came before the call
    // count too. False means the time ran out.
    return m_cond.wait_for(lock, std::chrono::milliseconds(kWaitMs), [&] { return m_answers.size() >= count; });
}

bool SearchFixture::WaitForFinish(size_t count)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cond.wait_for(lock, std::chrono::milliseconds(kWaitMs), [&] { return m_finishes >= count; });
}

std::vector<SearchAnswer> SearchFixture::Answers()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Returns a copy made under the lock, so a test can walk it while answers still arrive.
    return m_answers;
}

std::vector<std::string> SearchFixture::AnsweredIps()
{
    std::vector<std::string> ips;
    for (const SearchAnswer& answer : Answers()) {
        if (!answer.finish)
            ips.push_back(answer.msg.ip);
    }
    return ips;
}

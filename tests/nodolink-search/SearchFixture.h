#pragma once

// The search service on a bus of its own (event bus, worker pool, method
// registry) over a simulated world; answers are recorded with their thread.

#include "search/SearchDevice.h"

#include <foundation/ComInvoker.h>
#include <foundation/EventBus.h>
#include <foundation/SvrBusContext.h>
#include <foundation/TaskPool.h>
#include <services/devicemgr/DeviceEvents.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

const int kWaitMs = 20000; // bound of every wait; tests end far sooner

struct SearchAnswer {
    DeviceMgr::tagSearchDeviceMsg msg;
    bool finish = false;
    std::thread::id thread;
    bool onSimulatorThread = false;
};

class SearchFixture : public ::testing::Test {
protected:
    virtual std::string WorldText();

    void SetUp() override;
    void TearDown() override;

    bool WaitForAnswers(size_t count);
    bool WaitForFinish(size_t count);
    std::vector<SearchAnswer> Answers();
    std::vector<std::string> AnsweredIps();

    // Registered bus methods, as a minimal method registry.
    static bool RegisterMethod(void* pHost, const char* component, const char* method,
                               boost::shared_ptr<Foundation::IComInvoker> invoker);
    static bool RegisterObject(void* pHost, const char* name, const boost::any& object);
    std::map<std::string, std::vector<boost::shared_ptr<Foundation::IComInvoker>>> m_methods;
    std::vector<std::string> m_methodOrder;
    std::map<std::string, boost::any> m_objects;

    std::unique_ptr<Foundation::CEventBus> m_bus;
    std::unique_ptr<Foundation::TaskPool> m_pool;
    SvrBusContext m_context = {};
    std::unique_ptr<Nodolink::CSearchDevice> m_search;

    std::mutex m_mutex;
    std::condition_variable m_cond;
    std::vector<SearchAnswer> m_answers;
    size_t m_finishes = 0;
};

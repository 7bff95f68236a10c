#pragma once

// A platform device object on its own bus (event bus and worker pool) over a
// simulated world; paced waits run a thousand times faster.

#include <OrgRecorder.h>

#include "plat/PlatDevice.h"

#include <foundation/EventBus.h>
#include <foundation/SvrBusContext.h>
#include <foundation/TaskPool.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

const int kWaitMs = 20000; // bound of every wait; tests end far sooner

// A platform object of the world file with the account system/platform123.
std::string PlatformJson(const std::string& id, const std::string& ip, int serverType, const std::string& organisation,
                         const std::string& extra = std::string());
// A device of an organisation with n channels named "<code> ch<i>".
std::string OrgDeviceJson(const std::string& code, const std::string& name, int channels);

class PlatFixture : public ::testing::Test {
protected:
    // The world of the test (JSON world file text).
    virtual std::string WorldText();

    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<Nodolink::CPlatDevice> NewDevice();
    // A device logged in to the platform at that address (asserts success).
    std::unique_ptr<Nodolink::CPlatDevice> LoggedIn(const std::string& ip, int port = 443);

    std::unique_ptr<Foundation::CEventBus> m_bus;
    std::unique_ptr<Foundation::TaskPool> m_pool;
    SvrBusContext m_context = {};
    std::unique_ptr<OrgRecorder> m_recorder;
};

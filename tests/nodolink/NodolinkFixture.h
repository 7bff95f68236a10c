#pragma once

// Loads Nodolink.so through the program's loader into a fresh bus on a
// simulated world, records every device event, and drives the service only
// through the proxy SDKDeviceMgrSvr.

#include "EventLog.h"

#include <host/PlatSvrMgr.h>
#include <host/SvrBus.h>
#include <services/devicemgr/DeviceMgr.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Waits of the tests, in real ms; simulated time runs a thousand times faster.
const int kEventTimeoutMs = 10000;

// A decoder object of the world file with the test account admin/admin123.
std::string DecoderJson(const std::string& ip, int port, const std::string& extra = std::string());

class NodolinkFixture : public ::testing::Test {
protected:
    // The world the test runs on (a JSON world file text).
    virtual std::string WorldText();

    void SetUp() override;
    void TearDown() override;

    // Waits until the pool is idle and at least count events arrived.
    bool Settle(size_t count);

    std::shared_ptr<DeviceMgr::IDevice> Device(long long uniqueId);
    DeviceMgr::tagOrgDevice Record(long long uniqueId);
    // Adds a device and waits until its login attempt (and, when it
    // succeeded, its channel load) ended.
    long long AddAndWait(const std::string& ip, int port, int kind, const std::string& password = "admin123");

    std::unique_ptr<EventLog> m_events;
    std::unique_ptr<nsPlatSvrMgr::CPlatSvrMgr> m_loader;
    nsPlatSvrMgr::CSvrBus* m_bus = nullptr;
    std::unique_ptr<SDKDeviceMgrSvr> m_proxy;
};

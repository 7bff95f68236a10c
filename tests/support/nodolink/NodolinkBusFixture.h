#pragma once

// Loads Nodolink.so through the program's loader into a fresh bus on a
// simulated world, records every device event, and drives the service only
// through the proxy SDKDeviceMgrSvr and the device objects it hands out.
// Simulated time, and the module's own paced waits, run a thousand times faster.

#include <DeviceEventLog.h>

#include <host/PlatSvrMgr.h>
#include <host/SvrBus.h>
#include <services/devicemgr/DeviceMgr.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class NodolinkBusFixture : public ::testing::Test {
protected:
    // The world of the test (a JSON world file text).
    virtual std::string WorldText() = 0;
    // Whether device records are recorded with their type and kind.
    virtual bool RecordDeviceTypes() { return false; }
    // Further settings of the simulated world, made before the module loads.
    virtual void PrepareWorld() {}

    void SetUp() override;
    void TearDown() override;

    std::shared_ptr<DeviceMgr::IDevice> Device(long long uniqueId);
    DeviceMgr::tagOrgDevice Record(long long uniqueId);
    // Whether the login of the record with that unique id ended, judged from the
    // texts of the events published since the record was added.
    using LoginEnded = std::function<bool(long long uniqueId, const std::vector<std::string>& events)>;
    // Adds a device record and waits (bounded by timeoutMs) until its login ended,
    // then until the pool is idle. Returns the record's unique id, or -1 when no
    // record was added.
    // `name`: the device's name in the list (its address when empty).
    long long AddDeviceAndWait(const std::string& ip, int port, const std::string& user, const std::string& password,
                               int kind, int timeoutMs, const LoginEnded& loginEnded,
                               const std::string& name = std::string());

    std::unique_ptr<DeviceEventLog> m_events;
    std::unique_ptr<nsPlatSvrMgr::CPlatSvrMgr> m_loader;
    nsPlatSvrMgr::CSvrBus* m_bus = nullptr;
    std::unique_ptr<SDKDeviceMgrSvr> m_proxy;
};

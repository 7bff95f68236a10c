#pragma once

// Loads Nodolink.so through the program's loader into a fresh bus on a
// simulated world with two video platforms and three decoders, and drives
// it only through the proxy SDKDeviceMgrSvr, the device objects it hands
// out, and the bus events.

#include "BusEvents.h"
#include "OrgRecorder.h"

#include <host/PlatSvrMgr.h>
#include <host/SvrBus.h>
#include <services/devicemgr/DeviceMgr.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

const int kWaitMs = 20000; // bound of every wait; tests end far sooner

class Bus2Fixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Adds a platform record (kind 4) and waits for the end of its login.
    // Returns its unique id, -1 when no record was added.
    long long AddPlatform(const std::string& ip, const std::string& password = "platform123");
    std::shared_ptr<DeviceMgr::IDevice> Device(long long uniqueId);
    DeviceMgr::tagOrgDevice Record(long long uniqueId);
    // Starts the organisation load of the device and waits for its end.
    std::vector<LoadSummary> LoadTree(DeviceMgr::IDevice& device);

    std::unique_ptr<BusEvents> m_events;
    std::unique_ptr<OrgRecorder> m_orgs;
    std::unique_ptr<nsPlatSvrMgr::CPlatSvrMgr> m_loader;
    nsPlatSvrMgr::CSvrBus* m_bus = nullptr;
    std::unique_ptr<SDKDeviceMgrSvr> m_proxy;
};

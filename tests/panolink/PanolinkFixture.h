#pragma once

// Loads Nodolink.so and Panolink.so through the program's loader into a fresh
// bus on a simulated world, and reaches the TV-wall service only through the
// proxy SDKTvWallSvr and bus events.

#include <host/PlatSvrMgr.h>
#include <host/SvrBus.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>
#include <services/tvwall/SDKTvWallSvr.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

class PanolinkFixture : public ::testing::Test {
protected:
    // A decoder (class 7), a device of class 15, one of class 0 and a video
    // platform (class 12), all reachable with the world's test accounts.
    virtual std::string WorldText();

    void SetUp() override;
    void TearDown() override;

    // Logs a world device in through the device manager; its device id.
    long LoginDecoder(const std::string& ip, int kind);
    long LoginPlatform(const std::string& ip);
    // Waits until every queued task of the bus pool has run.
    void Settle();

    std::unique_ptr<nsPlatSvrMgr::CPlatSvrMgr> m_loader;
    nsPlatSvrMgr::CSvrBus* m_bus = nullptr;
    std::unique_ptr<SDKDeviceMgrSvr> m_devices;
    std::unique_ptr<SDKTvWallSvr> m_tvWall;
};

// Device kinds the device manager takes.
const int kWallDevice = 1;
const int kNetDevice = 0;

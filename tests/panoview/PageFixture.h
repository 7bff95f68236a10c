#pragma once

// The TV-wall page as the main window gets it: the real device-manager and
// TV-wall modules loaded through the program's loader on the simulated
// default world, the page's module object made by its creator, the page
// requested into a host widget, message boxes and toasts scripted.

#include "page/QTvWallWidget.h"

#include <MessageBoxScript.h>
#include <formkit/feedback/NxFeedbackScript.h>
#include <host/PlatSvrMgr.h>
#include <host/SvrBus.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>

#include <gtest/gtest.h>

#include <SanitizerSlowdown.h>

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

class QTvWallOperateWidget;
class QTvWallNav;
class QTvWallNavWidget;

// Bound of every wait (tests end far sooner), longer under a sanitizer.
constexpr int kWaitMs = 15000 * kSanitizerSlowdown;

class PageFixture : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    // Asks for the page as the main window does and waits for its subscriptions.
    void OpenPage();
    // Adds the world's hall decoder, control-room wall and city platform as
    // the device manager's operator would.
    void AddWorldDevices();
    bool WaitFor(const std::function<bool()>& done, int ms = kWaitMs);
    // Until that many calls of that name wait at the simulator's gate, the
    // page going on meanwhile: a request leaves its block's order once the
    // page has taken the answers before it.
    bool WaitHeld(const std::string& call, int count = 1, int ms = kWaitMs);
    // The device id of a world device, by address; 0 when not logged in.
    long DeviceIdOf(const std::string& ip);
    // A block of the hall decoder's first wall as the simulator holds it
    // (empty when there is none).
    static QJsonObject HallBlock(const char* block);
    QTvWallOperateWidget* Canvas() const;
    QTvWallNavWidget* Selector() const;
    // Waits until no wall request is pending and a wall is shown.
    bool WaitShown();
    // Shows the wall of a selector button as the operator does: once the
    // page is idle (a click while a wall loads is ignored), paging the
    // selector to the button, then waits until the page shows it.
    bool ShowWall(QTvWallNav* nav);
    bool ShowWall(int button);
    // The page with the hall decoder only: its two walls, the 2x2 (six
    // windows) shown; m_hall is its device id.
    void OpenHall();
    // OpenHall, with m_tvWall the TV-wall service (what another console's
    // requests go through).
    void OpenHallWithService();
    // A second decoder made from the hall decoder: its walls use the same
    // composite ids and windows ("hall-top", ...), named "Twin 2x2" and
    // "Twin 3x3"; its captions read "Twin hall". Logged in; m_twin is its
    // device id. The hall's wall stays shown.
    void AddTwinDecoder();
    // Presses a tool as the operator does: its button on the bar, or its
    // entry in the overflow list when the bar has no room for it.
    void PressTool(const char* key);
    // The device's unique id (what the device manager logs out by).
    long long UniqueIdOf(long deviceId);

    std::unique_ptr<nsPlatSvrMgr::CPlatSvrMgr> m_loader;
    nsPlatSvrMgr::CSvrBus* m_bus = nullptr;
    std::unique_ptr<DeviceMgr::SDKDeviceMgrSvr> m_devices;
    std::unique_ptr<QWidget> m_host;
    QPointer<QTvWallWidget> m_page;
    NXGUI::NxToastRecorder m_toasts;
    TestSupport::MessageBoxScript m_boxes;
    long m_hall = 0;
    long m_twin = 0;
    Panolink::ITVWall* m_tvWall = nullptr;
};

// World devices.
constexpr char kHallIp[] = "192.168.10.21";
constexpr char kControlIp[] = "192.168.10.22";
constexpr char kCityIp[] = "192.168.10.50";
constexpr char kTwinIp[] = "192.168.10.23";

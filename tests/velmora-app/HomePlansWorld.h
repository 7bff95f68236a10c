#pragma once
// The device-manager and TV-wall modules loaded through the program's loader on a
// simulated world (the TV-wall service's own fixture), and a fake room-equipment
// controller on 127.0.0.1: what the home-page pre-plans list and run. Decoders,
// platform and controller are logged in through the device-manager service.
#include "MainPage/MainPrePlan/MainPlanRecords.h"

#include <PanolinkFixture.h>
#include <ambixsim/FakeController.h>

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <string>

class CMainPrePlanDlg;

class HomePlansWorld : public PanolinkFixture {
public:
    // Decoder 10.4.0.1: wall 0 "Hall" (outputs 0 and 1; collections "Day" and
    // "Night"), wall 1 "Lobby" (disabled; "Late"). Decoder 10.4.0.2: wall 0
    // "Side" ("Day"). Platform 10.4.0.50: wall 3 "City" with tasks 7 "Patrol"
    // and 8 "Alarm".
    std::string WorldText() override;

    void SetUp() override;
    void TearDown() override;

    long LoginDecoder(const std::string& ip) { return PanolinkFixture::LoginDecoder(ip, kWallDevice); }
    long LoginPlatform() { return PanolinkFixture::LoginPlatform("10.4.0.50"); }
    // Starts the controller if it is not running and logs it in.
    long LoginController();
    void Logout(long deviceId);
    using PanolinkFixture::Settle;
    SvrBusContext* Context() const { return m_bus->GetContext(); }
    std::shared_ptr<DeviceMgr::IDevice> Device(long deviceId);

    // The decoder's wall n as the simulator keeps it.
    static QJsonObject Wall(const std::string& decoderId, int wall);
    // Each output's power on that wall, in block and output order ("1" on, "0" off).
    static QString Power(const std::string& decoderId, int wall);
    static QString Collection(const std::string& decoderId, int wall);
    // The task the platform's wall 3 shows.
    static int PlatformTask();

    // A scene step for the controller: <Device> with the device's state.
    static std::string Step(const std::string& deviceId, const std::string& type, const std::string& state);
    // The scene ids of the controller's "Control" requests, in order.
    std::vector<std::string> ControlledScenes() const;

    // The pre-plan area over a file holding these plans, shown (the operator data
    // directory and its operator log are the test's own).
    CMainPrePlanDlg* Area(const QVector<MainPlanInfo>& plans, QSize size = QSize(1400, 420));
    // The same over a file of these bytes.
    CMainPrePlanDlg* AreaOver(const QByteArray& fileBytes, QSize size = QSize(1400, 420));
    // Double-clicks the card of that plan and waits for its run to end; the
    // boxes the operator saw ("title: text").
    QStringList Run(const QString& name);
    QStringList OperatorRows();
    QByteArray FileBytes() const;

    QTemporaryDir m_dataDir;
    QByteArray m_savedUserDir;
    std::unique_ptr<CMainPrePlanDlg> m_area;
    std::unique_ptr<AmbixSim::FakeController> m_controller;
};

#pragma once

// The page with two room-equipment controllers, A and B, whose devices share
// their IDs (lamp-1, dimmer-1, ...), started as the operator has them: what
// each simulated controller holds and received, and what each control shows.

#include "PanelFixture.h"

#include "config/QComponentWidget.h"
#include "controls/QControlFrame.h"
#include "plans/QProManagerWidget.h"
#include "plans/QProgramWidget.h"

#include <climolink/AmbixApi.h>
#include <foundation/TaskPool.h>
#include <services/devicemgr/DeviceCodes.h>
#include <services/devicemgr/IDevice.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

inline const Binding kLampA = {"lamp-1", "Ceiling lamp", "CommLight", "1"};
inline const Binding kLampB = {"lamp-1", "B lamp", "CommLight", "1"};
inline const Binding kDimmerA = {"dimmer-1", "Desk dimmer", "LevelLight", "1"};

// A controller answering this late answers after the client's time-out
// (its answer time, 5 s, scaled by the tests' 0.1).
constexpr int kSlowerThanTheTimeOutUs = 800000;

// A scene step as the controller keeps it.
inline std::string Step(const std::string& id, const std::string& type, const std::string& state)
{
    return "<Device><DeviceID>" + id + "</DeviceID><Type>" + type + "</Type><DelayTime>0</DelayTime><State>" + state +
           "</State></Device>";
}

class TwoControllers : public PanelFixture {
protected:
    using Controller = ClimoraFixture::ExtraController;

    // A's devices as the fake has them (lamp and dimmer switched on); B's
    // under other names, with the same IDs, all off.
    static std::vector<AmbixSim::SimDevice> DevicesA()
    {
        std::vector<AmbixSim::SimDevice> devices = AmbixSim::DefaultDevices();
        devices[0].on = 1;
        devices[1].on = 1;
        return devices;
    }
    static std::vector<AmbixSim::SimDevice> DevicesB()
    {
        std::vector<AmbixSim::SimDevice> devices = AmbixSim::DefaultDevices();
        devices[0].name = "B lamp";
        devices[1].name = "B dimmer";
        return devices;
    }

    // The layout's controls, left to right: A's lamp, B's lamp, A's dimmer,
    // bound by the binding file as an earlier run left it.
    void StartPage()
    {
        WriteBindings({kLampA, kLampB, kDimmerA});
        ASSERT_NO_FATAL_FAILURE(
            StartWithLayout({LayoutComponent(7, 0, 0, 400, 260), LayoutComponent(7, 410, 0, 400, 260),
                             LayoutComponent(12, 820, 0, 400, 260)}));
        ASSERT_EQ(Operator()->controlCount(), 3);
    }

    void Arrive(Controller& c, std::vector<AmbixSim::SimDevice> devices,
                const std::function<void(AmbixSim::FakeController&)>& prepare = nullptr)
    {
        // Named "A" and "B" in the device list.
        ASSERT_NO_FATAL_FAILURE(StartController(c, std::move(devices), prepare, &c == &m_a ? "A" : "B"));
    }

    // The controller's record is added while nothing listens at its port:
    // its login fails, and it logs in only once it is started there and
    // logged in again.
    void AddAway(Controller& c, const char* name, int& port)
    {
        {
            AmbixSim::FakeController probe;
            ASSERT_TRUE(probe.Start());
            port = probe.Port();
        }
        c.uniqueId = AddDeviceAndWait(
            "127.0.0.1", port, "", "", DeviceMgr::DEVICE_KIND_AMBIX, kWaitMs,
            [](long long added, const std::vector<std::string>& events) {
                const std::string failed = "org u" + std::to_string(added) + " on=0 upd=1";
                return std::any_of(events.begin(), events.end(),
                                   [&](const std::string& t) { return t.compare(0, failed.size(), failed) == 0; });
            },
            name);
        ASSERT_GT(c.uniqueId, 0);
    }

    // Nothing out: no control waits for a state or a command, no call on the bus's workers.
    bool Settled() const
    {
        Foundation::TaskPool* pool = m_bus->GetContext()->pTaskPool;
        for (int i = 0; i < Operator()->controlCount(); ++i)
            if (Operator()->control(i)->commandOut())
                return false;
        return !AControlWaits() && PoolAt(*pool);
    }
    void Settle()
    {
        ASSERT_TRUE(WaitFor([this] { return Settled(); }));
        Pump();
    }

    std::string Look(int control) const { return ControlLook(Operator()->control(control)); }

    // Both controllers hold a plan "Morning" with the same ID, B's arriving
    // first (and so first in the device list). The row shows both, B's then
    // A's, each naming its controller: done once A's plans are read.
    void StartWithAMorningPlanOnEach()
    {
        ASSERT_NO_FATAL_FAILURE(StartPage());
        ASSERT_NO_FATAL_FAILURE(Arrive(m_b, DevicesB(), [](AmbixSim::FakeController& b) {
            b.AddScene("Morning", {Step("lamp-1", "CommLight", "<Power>On</Power>")});
        }));
        ASSERT_NO_FATAL_FAILURE(Arrive(m_a, DevicesA(), [](AmbixSim::FakeController& a) {
            a.AddScene("Morning", {Step("lamp-1", "CommLight", "<Power>Off</Power>")});
        }));
        ASSERT_TRUE(WaitFor([this] {
            return PlanTips() == QStringList({"Morning（B）", "Morning（A）"}) && Settled();
        })) << "the row shows "
            << PlanTips().join(",").toStdString();
    }

    // The operator's click makes a call that stays out until ReleasePool:
    // every worker of the bus is taken first, so the call waits in the
    // pool's queue, and once let go it is answered at once, never after the
    // client's time-out however loaded the machine is.
    void ClickWhileThePoolIsHeld(QPushButton* button)
    {
        HoldPool();
        Foundation::TaskPool* pool = m_bus->GetContext()->pTaskPool;
        ASSERT_TRUE(WaitFor([&] { return HeldWorkers() == pool->ThreadCount(); }));
        Click(button);
        ASSERT_TRUE(WaitFor([pool] { return pool->PendingCount() == 1; })) << "the call is out";
    }

    // The plan page's tile of A's "Morning" (B's first, as in the device
    // list), once both controllers' plans are read.
    QProgramWidget* TileOfA(QWidget* dialog)
    {
        auto* page = dialog->findChild<QProManagerWidget*>();
        if (!WaitFor([page] { return page->tiles().size() == 2 && !page->loading(); }))
            return nullptr;
        QProgramWidget* tile = page->tiles()[1];
        auto* controller = tile->findChild<QLabel*>("labController");
        return controller && controller->text() == "A" ? tile : nullptr;
    }

    // On the configuration dialog's plan page, A's plan renamed and
    // confirmed, the rename out until ReleasePool.
    void RenameAsPlanWhileThePoolIsHeld(QWidget* dialog, const char* newName)
    {
        Click(dialog->findChild<QPushButton*>("btnProgram"));
        QProgramWidget* tile = TileOfA(dialog);
        ASSERT_NE(tile, nullptr);
        QLineEdit* name = tile->findChild<QLineEdit*>("letName");
        name->selectAll();
        QTest::keyClicks(name, newName);
        ASSERT_NO_FATAL_FAILURE(ClickWhileThePoolIsHeld(dialog->findChild<QPushButton*>("btnConform")));
    }

    // Once nothing is out: A's button and plan carry the new name, B's keep their own.
    void ExpectOnlyAsPlanRenamed(const char* newName)
    {
        Settle();
        EXPECT_EQ(PlanTips(), QStringList({"Morning（B）", QString(newName) + "（A）"}));
        ASSERT_EQ(m_a.sim->Scenes().size(), 1u);
        EXPECT_EQ(m_a.sim->Scenes()[0].name, newName);
        ASSERT_EQ(m_b.sim->Scenes().size(), 1u);
        EXPECT_EQ(m_b.sim->Scenes()[0].name, "Morning");
    }

    AmbixSim::SimDevice Held(const Controller& c, const std::string& id) const
    {
        AmbixSim::SimDevice device;
        EXPECT_TRUE(c.sim->Find(id, &device)) << id;
        return device;
    }

    // Another client switches the controller's lamp-1, through its device object.
    void SwitchLampElsewhere(const Controller& c, int on)
    {
        const std::shared_ptr<DeviceMgr::IDevice> device = m_proxy->FindDevice(c.handle).lock();
        ASSERT_TRUE(device);
        ControlOrdinaryLamp lamp;
        std::memset(&lamp, 0, sizeof lamp);
        std::strcpy(lamp.DeviceID, "lamp-1");
        std::strcpy(lamp.DeviceType, "CommLight");
        lamp.On = on;
        ASSERT_EQ(device->ControlOrdinaryLamp(&lamp), 0);
    }

    static int SceneRequestsOf(const Controller& c)
    {
        int count = 0;
        for (const AmbixSim::SeenRequest& r : c.sim->Requests())
            count += r.action == "ConfigSceneMode" && r.body.find("<Mode>Get</Mode>") != std::string::npos;
        return count;
    }

    // Scene runs the controller received, by scene ID.
    static std::vector<std::string> SceneRuns(const Controller& c)
    {
        std::vector<std::string> runs;
        for (const AmbixSim::SeenRequest& r : c.sim->Requests())
            if (r.action == "Control" && r.body.find("SceneMode") != std::string::npos) {
                const std::size_t from = r.body.find("<DeviceID>") + 10;
                runs.push_back(r.body.substr(from, r.body.find("</DeviceID>") - from));
            }
        return runs;
    }

    // The configuration dialog's binding rows, in reading order.
    static QList<QComponentWidget*> Rows(QWidget* dialog)
    {
        QList<QComponentWidget*> rows = dialog->findChildren<QComponentWidget*>();
        std::sort(rows.begin(), rows.end(),
                  [](QWidget* a, QWidget* b) { return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x(); });
        return rows;
    }

    // On the configuration dialog, the rows take the devices at these places
    // of their lists ("无", then A's device, then B's), and are confirmed.
    void BindRows(const std::vector<int>& items)
    {
        RunConfigDialog([&](QWidget* dialog) {
            const QList<QComponentWidget*> rows = Rows(dialog);
            ASSERT_EQ(rows.size(), static_cast<int>(items.size()));
            for (std::size_t i = 0; i < items.size(); ++i) {
                auto* box = rows[static_cast<int>(i)]->findChild<QComboBox*>("cbxDevice");
                ASSERT_GT(box->count(), items[i]);
                box->setCurrentIndex(items[i]);
            }
            Click(dialog->findChild<QPushButton*>("btnConform"));
        });
        Settle();
    }

    // The operator logs the controller in again from the device list; done
    // once it is in and nothing is out.
    void LoginAgain(Controller& c)
    {
        const std::size_t from = m_events->Snapshot().size();
        ASSERT_TRUE(m_proxy->LoginDeviceAsync(c.uniqueId));
        ASSERT_TRUE(m_events->WaitForPrefix("ambix-updated", from, kWaitMs));
        m_bus->GetTaskPool()->Wait(0);
        c.handle = static_cast<long>(Record(c.uniqueId).deviceId);
        ASSERT_NE(c.handle, 0);
        Pump();
        Settle();
    }

    QCheckBox* Switch(int control) const
    {
        return dynamic_cast<QWidget*>(Operator()->control(control))->findChild<QCheckBox*>("m_btnSwitch");
    }

    // A click on a lamp's switch; done once its command ended and nothing is out.
    void ClickSwitch(int control)
    {
        ClickCheck(Switch(control));
        ASSERT_TRUE(WaitFor([this, control] { return !Operator()->control(control)->commandOut(); }));
        Settle();
    }

    void Logout(const Controller& c)
    {
        ASSERT_TRUE(m_proxy->LogoutDevice(c.uniqueId));
        m_bus->GetTaskPool()->Wait(0);
        Pump();
    }

    QStringList PlanTips() const
    {
        QStringList tips;
        for (QPushButton* button : PlanButtons())
            tips.append(button->toolTip());
        return tips;
    }
    // The plan button whose tool tip (its plan's name and controller) is `tip`.
    QPushButton* PlanButtonWithTip(const QString& tip) const
    {
        for (QPushButton* button : PlanButtons())
            if (button->toolTip() == tip)
                return button;
        return nullptr;
    }

    QPushButton* PlanButton(const QString& name) const
    {
        for (QPushButton* button : PlanButtons())
            if (button->property("AllName").toString() == name)
                return button;
        return nullptr;
    }

    Controller m_a;
    Controller m_b;
};

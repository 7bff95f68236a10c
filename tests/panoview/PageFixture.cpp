/*
 * Builds a TV-wall page on the simulated world for each test and drives it through clicks and the
 * event loop. SetUp makes the loader, bus, page module and device service, OpenPage then asks for
 * the page over the bus, and the OpenHall helpers add devices to a page already open. The waiting
 * helpers go through WaitFor, which keeps Qt events running while a condition is polled. Canvas,
 * Selector and what builds on them need an open page, since they read m_page. Asserts here end
 * just the helper they stand in, so a test checks for fatal failures itself.
 */
#include "PageFixture.h"

#include "canvas/QTvWallOperateWidget.h"
#include "module/QPanoview.h"
#include "popups/EllipsisBtnList.h"
#include "popups/QTvMenuButton.h"
#include "selector/QTvWallNav.h"
#include "selector/QTvWallNavWidget.h"

#include <WorldCaptions.h>
#include <formkit/base/NxKitTime.h>
#include <foundation/EventBus.h>
#include <foundation/HostEvents.h>
#include <foundation/ImplObjectRegistry.h>
#include <services/tvwall/SDKTvWallSvr.h>
#include <simworld/SimControl.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QGridLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTest>

using velmora::sim::SimControl;

// SimControl is process-wide, so faults and the time scale are set again here, whatever the
// previous test left behind.
void PageFixture::SetUp()
{
    std::string error;
    ASSERT_TRUE(SimControl::loadWorldFile(SimControl::defaultWorldPath(), &error)) << error;
    SimControl::clearFaults();
    // Simulated time runs a thousand times faster: a 10 s tour step lasts 10 ms. Tests that need
    // to watch single steps raise the scale themselves.
    SimControl::setTimeScale(0.001);
    m_loader.reset(new nsPlatSvrMgr::CPlatSvrMgr(QString::fromLocal8Bit(qgetenv("VELMORA_APP_DIR"))));
    m_bus = m_loader->GetSvrBus();
    ASSERT_NE(m_bus, nullptr);
    ASSERT_TRUE(m_loader->LoadSvr("Nodolink.dll"));
    ASSERT_TRUE(m_loader->LoadSvr("Panolink.dll"));
    // The page's module object, made by its creator as LoadImplObjects does.
    ASSERT_TRUE(Foundation::ImplObjectRegistry::Instance().LoadAll(m_bus->GetContext(), ""));
    ASSERT_NE(Panoview::g_pPanoview, nullptr);
    m_devices.reset(new DeviceMgr::SDKDeviceMgrSvr(m_bus->GetContext()));
    m_boxes.PressByDefault(TestSupport::MessageBoxScript::First);
}

// Also runs when SetUp failed partway, so members may still be null; reset() accepts that. The
// order is the reverse of creation: the page goes with its host, queued events are delivered while
// the services still exist, then the device service goes before the loader whose bus context it
// was made from.
void PageFixture::TearDown()
{
    // A test that ended early (a failed assertion) may leave a call held or a
    // fault set: released first, so that the logouts below never wait on a
    // held call, and the kit's waits back at their own length.
    SimControl::clearFaults();
    NXGUI::SetKitTimeScale(1.0);
    m_host.reset();
    QCoreApplication::processEvents();
    m_devices.reset();
    m_loader.reset();
    SimControl::clearFaults();
}

void PageFixture::OpenPage()
{
    m_host.reset(new QWidget());
    m_host->resize(1600, 900);
    auto* layout = new QGridLayout(m_host.get());
    layout->setContentsMargins(0, 0, 0, 0);
    Panoview::SubModuleEvent request;
    request.strModuleName = "TvWallWidget";
    request.strAction = "Open";
    request.pLayout = layout;
    // The page has to be in the layout when Publish returns, as the count is checked at once
    // without running the event loop.
    m_bus->GetEventBus()->Publish(request);
    ASSERT_EQ(layout->count(), 1);
    // The host owns the page through its layout; m_page is a QPointer and turns null when the host
    // is destroyed.
    m_page = qobject_cast<QTvWallWidget*>(layout->itemAt(0)->widget());
    ASSERT_TRUE(m_page);
    m_host->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_host.get()));
    ASSERT_TRUE(WaitFor([this] { return m_page->IsListening(); }));
}

void PageFixture::AddWorldDevices()
{
    ASSERT_TRUE(m_devices->AddDevice("Hall decoder", kHallIp, 37777, "admin", "admin123", 1));
    ASSERT_TRUE(m_devices->AddDevice("Control room wall", kControlIp, 37777, "admin", "admin123", 1));
    ASSERT_TRUE(m_devices->AddDevice("City platform", kCityIp, 443, "system", "platform123", 4));
}

// Tests the condition before the clock, so one that already holds returns true without running any
// event, and it is tested once more after the last pause before giving up. Handlers run inside
// this call, so state read before it may have changed afterwards.
bool PageFixture::WaitFor(const std::function<bool()>& done, int ms)
{
    const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + ms;
    while (!done()) {
        if (QDateTime::currentMSecsSinceEpoch() > deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QTest::qWait(2);
    }
    return true;
}

bool PageFixture::WaitHeld(const std::string& call, int count, int ms)
{
    // Passes 0 and leaves the waiting to WaitFor: blocking here would stop the page's thread,
    // which may still have to send the awaited call.
    return WaitFor([&] { return SimControl::waitForHeldCalls(call, count, 0); }, ms);
}

long PageFixture::DeviceIdOf(const std::string& ip)
{
    // Entries without an address or not online are passed over, so an offline entry with the same
    // address does not hide a logged-in one.
    for (long id : m_devices->GetAllDevices())
        if (auto device = m_devices->FindDevice(id).lock())
            if (device->GetIP() && ip == device->GetIP() && device->IsOnline())
                return id;
    return 0;
}

QJsonObject PageFixture::HallBlock(const char* block)
{
    const QJsonArray walls = QJsonDocument::fromJson(QByteArray::fromStdString(SimControl::wallsJson("decoder-hall")))
                                 .object()
                                 .value("walls")
                                 .toArray();
    // With no walls, at(0) gives an undefined value whose blocks read as an empty array, so the
    // result is the empty object.
    for (const QJsonValue& b : walls.at(0).toObject().value("blocks").toArray())
        if (b.toObject().value("id").toString() == block)
            return b.toObject();
    return QJsonObject();
}

QTvWallOperateWidget* PageFixture::Canvas() const
{
    return m_page->Form().pTvWallOperateWidget;
}

QTvWallNavWidget* PageFixture::Selector() const
{
    return m_page->Form().wgtTvWall;
}

bool PageFixture::WaitShown()
{
    return WaitFor([this] { return m_page->IsReady() && m_page->ShownDeviceId() > 0; });
}

// Can take up to two full waits, one for the page to become idle and one for the new wall.
bool PageFixture::ShowWall(QTvWallNav* nav)
{
    if (!nav || !WaitShown())
        return false;
    // Both ids are copied before the click, and the last wait compares the page with them without
    // touching the button again.
    const long device = nav->GetDevID();
    const int wall = nav->GetLayoutID();
    // A wall already shown gets no click, and the final wait then succeeds at once.
    if (m_page->ShownDeviceId() != device || m_page->ShownWallId() != wall) {
        // isHidden() tells whether the button itself was hidden, whatever its parents do; paging
        // stops at the first page that shows it, after four turns at most.
        for (int i = 0; i < 4 && nav->isHidden(); ++i)
            Selector()->nextPage();
        QTest::mouseClick(nav->Button(), Qt::LeftButton);
    }
    return WaitFor([&] { return m_page->IsReady() && m_page->ShownDeviceId() == device && m_page->ShownWallId() == wall; });
}

bool PageFixture::ShowWall(int button)
{
    // Buttons count from 0: after OpenHall 0 and 1 exist and 2 returns false; a twin decoder adds
    // 2 and 3.
    return button < Selector()->Buttons().size() && ShowWall(Selector()->Buttons()[button]);
}

void PageFixture::OpenHall()
{
    OpenPage();
    ASSERT_TRUE(m_devices->AddDevice("Hall decoder", kHallIp, 37777, "admin", "admin123", 1));
    ASSERT_TRUE(WaitFor([this] { return Selector()->Buttons().size() == 2; }));
    ASSERT_TRUE(WaitShown());
    ASSERT_TRUE(WaitFor([this] { return Canvas()->GetTotalWindowCount() == 6; }));
    m_hall = DeviceIdOf(kHallIp);
    // Its 16 inputs are known, as the source tree lists them before the
    // operator can drag one: the wall may show sooner on a busy machine.
    ASSERT_TRUE(WaitFor([this] {
        // Channels count from 0, so 15 is the last of the 16.
        const auto device = m_devices->FindDevice(m_hall).lock();
        return device && device->GetChannel(15) != nullptr;
    }));
    // The loaded wall's reads of what its windows hold are answered: a fault
    // a test sets for the decoder's next call meets the operator's request.
    ASSERT_TRUE(WaitFor([this] { return Canvas()->Order()->Pending() == 0; }));
}

void PageFixture::OpenHallWithService()
{
    OpenHall();
    Panolink::SDKTvWallSvr proxy(m_bus->GetContext());
    // A module of another type makes the cast null, which the assert catches. The pointer is kept
    // after the local proxy is gone, and the fixture does not delete it.
    m_tvWall = dynamic_cast<Panolink::ITVWall*>(proxy.getFuncMdl(Panolink::SDK_FUNC_TVWALL));
    ASSERT_NE(m_tvWall, nullptr);
}

void PageFixture::AddTwinDecoder()
{
    // Read from the world file, not from the running simulator, so changes a test made to the hall
    // decoder are not copied.
    QFile file(QString::fromStdString(SimControl::defaultWorldPath()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QJsonObject twin;
    for (const QJsonValue& decoder : QJsonDocument::fromJson(file.readAll()).object().value("decoders").toArray())
        if (decoder.toObject().value("id").toString() == "decoder-hall")
            twin = decoder.toObject();
    ASSERT_FALSE(twin.isEmpty());
    twin["id"] = "decoder-twin";
    twin["name"] = "Twin decoder";
    twin["ip"] = kTwinIp;
    twin["serialNumber"] = "QN2024A00123";
    twin["mac"] = "3c:ef:8c:10:00:23";
    twin = TestSupport::WithEachCaption(twin, [](QJsonObject& caption) { caption["text"] = "Twin hall"; });
    QJsonArray walls = twin.value("walls").toArray();
    for (int w = 0; w < walls.size(); ++w) {
        // Qt's JSON values are copies: the renamed wall must be written back to the array, and the
        // array to the twin. "Hall 2x2" becomes "Twin 2x2" while block ids stay the same.
        QJsonObject wall = walls[w].toObject();
        wall["name"] = wall.value("name").toString().replace("Hall", "Twin");
        walls[w] = wall;
    }
    twin["walls"] = walls;
    std::string error;
    ASSERT_TRUE(SimControl::addDecoder(QJsonDocument(twin).toJson().toStdString(), &error)) << error;
    // Counted before the login, as the twin's two walls each add a button: 2 grows to 4 after
    // OpenHall.
    const int before = Selector()->Buttons().size();
    ASSERT_TRUE(m_devices->AddDevice("Twin decoder", kTwinIp, 37777, "admin", "admin123", 1));
    ASSERT_TRUE(WaitFor([&] { return Selector()->Buttons().size() == before + 2; }));
    m_twin = DeviceIdOf(kTwinIp);
    ASSERT_GT(m_twin, 0);
}

long long PageFixture::UniqueIdOf(long deviceId)
{
    auto device = m_devices->FindDevice(deviceId).lock();
    // 0 when the device manager no longer holds the device.
    return device ? device->GetUniqueId() : 0;
}

void PageFixture::PressTool(const char* key)
{
    QTvMenuButton* button = m_page->ToolButton(key);
    ASSERT_NE(button, nullptr) << key;
    if (button->isVisible()) {
        QTest::mouseClick(button, Qt::LeftButton);
        return;
    }
    QTest::mouseClick(m_page->OverflowButton(), Qt::LeftButton);
    QAbstractButton* entry = m_page->OverflowList()->FindButton(key);
    ASSERT_NE(entry, nullptr) << key << " is neither on the bar nor in the overflow list";
    // click() needs no position on screen, unlike a simulated mouse press; a disabled entry
    // ignores it.
    entry->click();
}

/*
 * Drives the equipment page in tests from start to end: prepares a clean data directory, database
 * and bus, logs simulated controllers in as devices, opens the page and works it with mouse
 * clicks. The controller helpers share m_controller, m_uniqueId and m_handle, so AddController has
 * to come before the logout, login, delete and scene helpers. The widget lookups search under
 * m_page and find nothing until RequestPage has delivered a page. Most actions end in Pump, which
 * lets queued events reach the page before the test checks it.
 */
#include "ClimoraFixture.h"

#include <chronica/QOperatorDB.h>
#include <climolink/AmbixApi.h>
#include <formkit/base/NxSetting.h>
#include <formkit/dialogs/NxDialog.h>
#include <foundation/EventBus.h>
#include <services/devicemgr/DeviceCodes.h>

#include <ModalDriver.h>
#include <PageRequest.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstring>

using namespace DeviceMgr;

void ClimoraFixture::SetUp()
{
    // Each test starts from an empty data directory (its path stays: the
    // page's settings and binding file keep the path of their first use).
    QDir user(UserDir());
    // Only plain and hidden files go; subdirectories stay.
    for (const QString& name : user.entryList(QDir::Files | QDir::Hidden))
        user.remove(name);
    // Deleting the file is not enough: QSettings objects on one path share their state within the
    // process, so keys of an earlier test could come back unless they are cleared here too.
    QSettings(UserDir() + "/SystemConfig.ini", QSettings::IniFormat).clear();
    ASSERT_TRUE(QOperatorDB::GetInstance()->connectDataBase("QSQLITE", "climora-test"));
    ASSERT_TRUE(QOperatorDB::GetInstance()->createTable());
    m_layouts = std::make_unique<QTemporaryDir>();
    NodolinkBusFixture::SetUp();
    // As the device-manager page says once its device file (none here) is
    // given to the service; a test of a later list says it itself.
    if (DeviceListLoadedAtStart())
        m_proxy->SetDeviceListLoaded();
    if (LoadClimora()) {
        ASSERT_TRUE(m_loader->LoadSvr(QStringLiteral("Climora.dll")));
    }
    m_boxes.PressByDefault(TestSupport::MessageBoxScript::First);
}

// GoogleTest also calls this after a failed ASSERT in SetUp, so the host and controller may still
// be null; resetting them then does nothing. The page goes before the bus it subscribed to, and
// the controller stays alive until the base fixture has finished.
void ClimoraFixture::TearDown()
{
    ClosePage();
    NodolinkBusFixture::TearDown();
    m_controller.reset();
    QOperatorDB::GetInstance()->closeDataBase();
}

QWidget* ClimoraFixture::RequestPage(const char* moduleName)
{
    if (!m_host) {
        m_host = std::make_unique<QWidget>();
        m_host->resize(1280, 760);
    }
    QWidget* page = TestSupport::RequestPage(m_bus, m_host.get(), moduleName);
    // Only the first page is remembered and makes the host visible; later requests return their
    // own widget but leave m_page alone. After ClosePage the QPointer is null again, so the next
    // request fills it anew.
    if (page && !m_page) {
        m_page = page;
        m_host->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_host.get()));
    }
    Pump(); // the page subscribes a loop turn later
    return page;
}

void ClimoraFixture::ClosePage()
{
    m_host.reset();
    QCoreApplication::processEvents();
}

void ClimoraFixture::AddController(std::vector<AmbixSim::SimDevice> devices, int port)
{
    // Set before the login: bus callbacks of the test may use it.
    m_controller = std::make_unique<AmbixSim::FakeController>(std::move(devices));
    ASSERT_TRUE(m_controller->Start(port));
    // An ASSERT inside AddStarted leaves only that function; this wrapper makes its failure end
    // the caller as well.
    ASSERT_NO_FATAL_FAILURE(AddStarted(*m_controller, m_uniqueId, m_handle));
}

void ClimoraFixture::StartController(ExtraController& out, std::vector<AmbixSim::SimDevice> devices,
                                     const std::function<void(AmbixSim::FakeController&)>& prepare,
                                     const std::string& name)
{
    out.sim = std::make_unique<AmbixSim::FakeController>(std::move(devices));
    if (prepare)
        prepare(*out.sim);
    ASSERT_TRUE(out.sim->Start());
    ASSERT_NO_FATAL_FAILURE(AddStarted(*out.sim, out.uniqueId, out.handle, name));
}

void ClimoraFixture::AddStarted(AmbixSim::FakeController& controller, long long& uniqueId, long& handle,
                                const std::string& name)
{
    uniqueId = AddDeviceAndWait("127.0.0.1", controller.Port(), "", "", DEVICE_KIND_AMBIX, kWaitMs,
                                [](long long added, const std::vector<std::string>& events) {
                                    // The trailing space ends the number: for id 1 the prefix "org
                                    // u1 " does not match an event of "org u12 ".
                                    const std::string prefix = "org u" + std::to_string(added) + " ";
                                    return std::any_of(events.begin(), events.end(), [&](const std::string& t) {
                                        return t.compare(0, prefix.size(), prefix) == 0;
                                    });
                                },
                                name);
    ASSERT_GT(uniqueId, 0);
    // The handle belongs to the login and is read from the record only after the wait, when it
    // must be nonzero.
    handle = static_cast<long>(Record(uniqueId).deviceId);
    ASSERT_NE(handle, 0);
    Pump();
}

void ClimoraFixture::LogoutController()
{
    ASSERT_TRUE(m_proxy->LogoutDevice(m_uniqueId));
    // Pool tasks come first, then the pump, so events they queue for this thread are handled
    // before the method returns.
    m_bus->GetTaskPool()->Wait(0);
    Pump();
}

void ClimoraFixture::LoginController()
{
    // Counted before the login starts: an "ambix-updated" from an earlier login is skipped, and
    // one that arrives at once is not missed.
    const std::size_t from = m_events->Snapshot().size();
    ASSERT_TRUE(m_proxy->LoginDeviceAsync(m_uniqueId));
    ASSERT_TRUE(m_events->WaitForPrefix("ambix-updated", from, kWaitMs));
    m_bus->GetTaskPool()->Wait(0);
    // A new login may bring another handle, so the stored one is refreshed; MakeScene looks the
    // device up by it.
    m_handle = static_cast<long>(Record(m_uniqueId).deviceId);
    Pump();
}

void ClimoraFixture::DeleteController()
{
    ASSERT_TRUE(m_proxy->DeleteDevice(m_uniqueId));
    m_bus->GetTaskPool()->Wait(0);
    Pump();
}

std::string ClimoraFixture::MakeScene(const std::string& name, const char* lampId, int lampOn)
{
    std::shared_ptr<IDevice> device = m_proxy->FindDevice(m_handle).lock();
    EXPECT_TRUE(device);
    // EXPECT does not return, and ASSERT cannot be used in a function with a result, so null is
    // handled here with an empty ID.
    if (!device)
        return std::string();
    auto mode = std::make_unique<tagAmbixSceneMode>();
    std::memset(mode.get(), 0, sizeof *mode);
    mode->Mode = "New";
    // Copies at most size - 1 characters into zeroed memory, so a longer name is cut but stays
    // terminated. The lamp ID below is copied without a limit and must fit its field.
    std::strncpy(mode->Scenes[0].Name, name.c_str(), sizeof mode->Scenes[0].Name - 1);
    std::strcpy(mode->Scenes[0].CommLight[0].DeviceID, lampId);
    std::strcpy(mode->Scenes[0].CommLight[0].DeviceType, "CommLight");
    mode->Scenes[0].CommLight[0].On = lampOn;
    EXPECT_EQ(device->ManagerSceneMode(mode.get()), 0);
    // The structure was zeroed and no ID set, so a nonempty ID was filled in by the call above.
    return mode->Scenes[0].ID;
}

int ClimoraFixture::SceneRequests() const
{
    int count = 0;
    // Adds 1 for each match: two "Get" requests and one "New" of this action give 2. Needs a
    // controller from AddController.
    for (const AmbixSim::SeenRequest& request : m_controller->Requests())
        count += request.action == "ConfigSceneMode" && request.body.find("<Mode>Get</Mode>") != std::string::npos;
    return count;
}

void ClimoraFixture::RunConfigDialog(const std::function<void(QWidget*)>& action)
{
    bool ran = false;
    // Registered before the click, because the click does not return while the dialog runs
    // modally.
    ModalDriver::WhenModal([&](QWidget* modal) {
        ran = true;
        action(modal);
        auto* dialog = qobject_cast<NXGUI::NxDialog*>(modal);
        // Queued, so the dialog closes from the event loop after this callback has returned; one
        // that is already closing is not rejected twice.
        if (dialog && dialog->isVisible() && !dialog->isClosing())
            QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
    });
    Click(Button("btnManager"));
    EXPECT_TRUE(ran) << "the configuration dialog did not show";
    Pump();
}

bool ClimoraFixture::WaitFor(const std::function<bool()>& done, int ms)
{
    return ModalDriver::WaitFor(done, ms);
}

void ClimoraFixture::Pump(int ms)
{
    const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + ms;
    do {
        // A plain processEvents call does not carry out deleteLater requests made at this loop
        // level, so they are sent explicitly. The do-while gives one round even for 0 ms.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    } while (QDateTime::currentMSecsSinceEpoch() < deadline);
}

void ClimoraFixture::Click(QWidget* widget)
{
    // Button returns null for an unknown name or a missing page; that fails here instead of
    // crashing below.
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

QStackedWidget* ClimoraFixture::Stack() const
{
    return m_page ? m_page->findChild<QStackedWidget*>("stackedWgtAmbix") : nullptr;
}

QPushButton* ClimoraFixture::Button(const char* name) const
{
    return m_page ? m_page->findChild<QPushButton*>(name) : nullptr;
}

std::vector<QPushButton*> ClimoraFixture::PlanButtons() const
{
    std::vector<QPushButton*> buttons;
    auto* row = m_page ? m_page->findChild<QHBoxLayout*>("hLayout") : nullptr;
    for (int i = 0; row && i < row->count(); ++i) {
        // Spacers and nested layouts have no widget and the cast passes null on, so a row of plan,
        // spacer, other button, plan yields two buttons.
        auto* button = qobject_cast<QPushButton*>(row->itemAt(i)->widget());
        if (button && button->objectName() == "btnPlan")
            buttons.push_back(button);
    }
    return buttons;
}

QStringList ClimoraFixture::PlanTexts() const
{
    QStringList texts;
    // Reads the "AllName" property, not the visible text; entry i belongs to PlanButtons()[i].
    for (QPushButton* button : PlanButtons())
        texts.append(button->property("AllName").toString());
    return texts;
}

QString ClimoraFixture::UserDir() const
{
    return QString::fromLocal8Bit(qgetenv("VELMORA_USER_DIR"));
}

QString ClimoraFixture::StoredLayoutPath() const
{
    return QSettings(UserDir() + "/SystemConfig.ini", QSettings::IniFormat)
        .value("NormalConfig/AmbixConfigPath")
        .toString();
}

void ClimoraFixture::StoreLayoutPath(const QString& path) const
{
    QSettings settings(UserDir() + "/SystemConfig.ini", QSettings::IniFormat);
    settings.setValue("NormalConfig/AmbixConfigPath", path);
    // Writes the value out now, so whoever reads the file next finds it.
    settings.sync();
}

QString ClimoraFixture::WriteLayout(const QString& name, const QByteArray& json)
{
    // The folder is replaced in each SetUp, so the path holds for one test. Reusing a name
    // overwrites the file, which is closed and flushed on return.
    const QString path = m_layouts->filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(json);
    return path;
}

QStringList ClimoraFixture::OperatorLog() const
{
    std::vector<tagOperatorLog> rows;
    // These bounds are no real dates; compared as text they enclose every timestamp of this
    // format.
    QOperatorDB::GetInstance()->queryTable("0000-00-00 00:00:00", "9999-99-99 99:99:99", E_LOG_OPERATOR, rows);
    QStringList texts;
    for (const tagOperatorLog& row : rows)
        texts.append(QString::fromUtf8(row.content));
    return texts;
}

std::string LayoutComponent(int type, int x, int y, int width, int height)
{
    // Numbers go in unchecked, so a test can also describe zero or negative sizes.
    return "{\"type\": " + std::to_string(type) + ", \"x\": " + std::to_string(x) + ", \"y\": " + std::to_string(y) +
           ", \"width\": " + std::to_string(width) + ", \"height\": " + std::to_string(height) + "}";
}

QByteArray LayoutJson(const std::vector<std::string>& components, int kind)
{
    std::string list;
    // The separator precedes all but the first: "a" and "b" give "a, b", and no components give an
    // empty array. Texts are inserted as they are, so broken JSON stays broken.
    for (const std::string& c : components)
        list += (list.empty() ? "" : ", ") + c;
    return QByteArray::fromStdString("{\"kind\": " + std::to_string(kind) + ", \"pages\": [{\"components\": [" + list +
                                     "]}]}");
}

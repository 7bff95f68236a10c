#pragma once

// The room-equipment page as the program has it: Nodolink and Climora (or
// the page's parts built into the test) on a bus made by the program's
// loader, a fake room-equipment controller on 127.0.0.1 added as a device of
// kind 2, the page requested as the main window requests it and driven with
// real clicks. Message boxes and file choices are answered from scripts.
// The client library's waits run scaled (VELMORA_CLIMOLINK_TIME_SCALE).

#include <FileChooserScript.h>
#include <NodolinkBusFixture.h>

#include <MessageBoxScript.h>
#include <SanitizerSlowdown.h>
#include <ambixsim/FakeController.h>
#include <foundation/TaskPool.h>

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QPushButton;
class QStackedWidget;

// Waits in real ms; the tests end far sooner (a sanitizer build beside a full
// parallel run is several times slower).
constexpr int kWaitMs = 10000 * kSanitizerSlowdown;

class ClimoraFixture : public NodolinkBusFixture {
protected:
    std::string WorldText() override { return "{}"; }
    bool RecordDeviceTypes() override { return true; }
    // Whether Climora.so is loaded through the loader (the page's own tests
    // build its parts in instead).
    virtual bool LoadClimora() { return true; }
    // Whether the service's device list is whole from the start (the device
    // page's replay of an empty file ended before the page opens).
    virtual bool DeviceListLoadedAtStart() { return true; }

    void SetUp() override;
    void TearDown() override;

    // Publishes a page request as the main window does, into a fresh host
    // (kept across requests); the widget the module put into its layout, or null.
    QWidget* RequestPage(const char* moduleName = "EnvironmentWidget");
    void ClosePage();

    // Starts a controller with these devices (on `port`, any when 0) and adds
    // it as a kind-2 device; its unique id (the record) and login handle.
    void AddController(std::vector<AmbixSim::SimDevice> devices = AmbixSim::DefaultDevices(), int port = 0);
    // A controller started (`prepare` runs on it first, e.g. to add scenes
    // or hold answers), then added and logged in; beside m_controller.
    struct ExtraController {
        std::unique_ptr<AmbixSim::FakeController> sim;
        long long uniqueId = -1;
        long handle = 0;
    };
    // `name`: its name in the device list (its address when empty).
    void StartController(ExtraController& out, std::vector<AmbixSim::SimDevice> devices,
                         const std::function<void(AmbixSim::FakeController&)>& prepare = nullptr,
                         const std::string& name = std::string());
    // Adds a started controller as a kind-2 device and waits for its login.
    void AddStarted(AmbixSim::FakeController& controller, long long& uniqueId, long& handle,
                    const std::string& name = std::string());
    void LogoutController();
    void LoginController();
    void DeleteController();
    // A scene made on the controller through its device object, as another
    // client would; its ID.
    std::string MakeScene(const std::string& name, const char* lampId = "lamp-1", int lampOn = 1);
    int SceneRequests() const;

    // Opens the configuration dialog with a click on "管理", runs `action` on
    // it once it shows, and returns when the dialog is gone (it is closed if
    // the action left it open).
    void RunConfigDialog(const std::function<void(QWidget*)>& action);

    bool WaitFor(const std::function<bool()>& done, int ms = kWaitMs);
    // True when the pool runs `running` tasks and has none queued. The queue
    // is read first: a task leaves it for a worker under the pool's lock, so
    // read the other way round a task taken between the two reads would
    // count in neither.
    static bool PoolAt(const Foundation::TaskPool& pool, std::size_t running = 0)
    {
        return pool.PendingCount() == 0 && pool.ActiveCount() == running;
    }
    // Lets queued work run a few loop turns.
    void Pump(int ms = 50);
    void Click(QWidget* widget);

    // The page's parts, found by object name.
    QStackedWidget* Stack() const;
    QPushButton* Button(const char* name) const;
    // The plan buttons in the row's order.
    std::vector<QPushButton*> PlanButtons() const;
    QStringList PlanTexts() const;

    // Files of the operator's data directory.
    QString UserDir() const;
    QString BindingFilePath() const { return UserDir() + "/AmbixComponent.xml"; }
    QString StoredLayoutPath() const;
    void StoreLayoutPath(const QString& path) const;
    // A layout file in a scratch folder; its path.
    QString WriteLayout(const QString& name, const QByteArray& json);
    // Operator log texts, oldest first.
    QStringList OperatorLog() const;

    std::unique_ptr<AmbixSim::FakeController> m_controller;
    long long m_uniqueId = -1;
    long m_handle = 0;
    std::unique_ptr<QWidget> m_host;
    QPointer<QWidget> m_page;
    TestSupport::MessageBoxScript m_boxes;
    TestSupport::FileChooserScript m_files;
    std::unique_ptr<QTemporaryDir> m_layouts;
};

// One component of a layout's JSON text.
std::string LayoutComponent(int type, int x, int y, int width, int height);
// A layout of one page holding these components.
QByteArray LayoutJson(const std::vector<std::string>& components, int kind = 0);

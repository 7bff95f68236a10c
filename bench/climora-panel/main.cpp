// The room-equipment control panel under a stream of changes: 120 controls
// bound to a fake controller's 120 devices through the device-manager module
// (loaded by the program's loader) on the GUI thread, while a second
// client-library session makes 2,000 changes, each as soon as the previous
// one is answered. Printed:
//   a) the longest gap of a 1 ms GUI-thread timer from the first change until
//      every control shows its device's last state;
//   b) that time against a bare session of the client library, subscribed
//      with its event callback and seeing the same 2,000 notifications;
//   c) the longest gap of that timer while the controller's device list
//      comes again and the controller has stopped answering: every control
//      asks for its device's state (each read waits up to 5 s for an answer
//      that does not come) and shows that it waits;
//   d) the same while the operator confirms every control's binding to the
//      silent controller: each bound control asks for its device's state and
//      shows that it waits;
//   e) the same when the room page is set to the silent controller (set a
//      silent controller: auto plan load): the page asks it for its plans,
//      up to five tries of up to 5 s each;
//   f) the same when the operator clicks a lamp whose controller holds the
//      command's answer (a lamp clicked on a silent controller);
//   g) leaving with that controller silent, its plan load and the controls'
//      state reads out: the page, the panel and the modules going as the
//      host ends them (the room page's part of the program's exit).
// Both see the same rounds of changes; each figure is the median of the
// rounds. It ends with its target lines:
//   target climora panel, longest GUI timer gap: 3.10 ms vs 50 ms -> met
//   target climora panel vs a bare event-callback session: 1.02 x vs 1.5 x -> met
//   target climora panel, longest GUI timer gap with a silent controller: 2.40 ms vs 50 ms -> met
//   target climora panel, longest GUI timer gap binding to a silent controller: 2.60 ms vs 50 ms -> met
//   target climora page, longest GUI timer gap setting a silent controller: 2.20 ms vs 50 ms -> met
//   target climora panel, longest GUI timer gap clicking a lamp on a silent controller: 2.10 ms vs 50 ms -> met
//   target climora exit with a silent controller's calls out: 40.00 ms vs 1000 ms -> met
#include <BenchTarget.h>
#include <BenchTiming.h>

#include "controls/QAirconditionerControl.h"
#include "controls/QCentrolLightControl.h"
#include "controls/QControlFrame.h"
#include "controls/QCurtainControl.h"
#include "controls/QLightControl.h"
#include "controls/QVolumeControl.h"
#include "page/QAmbixMainWidget.h"
#include "page/QAmbixOperator.h"
#include "store/AmbixRecords.h"

#include <ambixsim/FakeController.h>
#include <climolink/AmbixApi.h>
#include <foundation/EventBus.h>
#include <host/PlatSvrMgr.h>
#include <host/SvrBus.h>
#include <services/devicemgr/DeviceEvents.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <ctime>
#include <memory>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDevices = 120;
constexpr int kChanges = 2000;
constexpr int kRounds = 5;
constexpr double kGapTargetMs = 50;
constexpr double kRatioTarget = 1.5;
// The program leaves within a second, whatever a controller left unanswered.
constexpr double kExitTargetMs = 1000;

const char* const kTypeTexts[] = {"CommLight", "LevelLight", "Curtain", "AirCondition", "EnvironmentMonitor",
                                  "AudioProcessor"};
const int kComponentTypes[] = {7, 12, 10, 9, 11, 8};

std::vector<AmbixSim::SimDevice> Devices()
{
    std::vector<AmbixSim::SimDevice> devices;
    for (int i = 0; i < kDevices; ++i) {
        AmbixSim::SimDevice d;
        d.type = kTypeTexts[i % 6];
        d.id = std::string(d.type) + "-" + std::to_string(i);
        d.name = "Device " + std::to_string(i);
        d.bright = 40;
        d.shading = 50;
        if (d.type == "AudioProcessor")
            d.channels = {AmbixSim::SimChannel{0, 0, AmbixSim::kSimStartVolume, 0}};
        devices.push_back(d);
    }
    return devices;
}

// The devices that take commands (all but the environment monitors), in order.
const std::vector<int>& Controllable()
{
    static const std::vector<int> indexes = [] {
        std::vector<int> list;
        for (int i = 0; i < kDevices; ++i)
            if (i % 6 != 4)
                list.push_back(i);
        return list;
    }();
    return indexes;
}

template <typename R>
R Record(const std::string& id, const char* type)
{
    R record;
    std::memset(&record, 0, sizeof record);
    std::strncpy(record.DeviceID, id.c_str(), sizeof record.DeviceID - 1);
    std::strncpy(record.DeviceType, type, sizeof record.DeviceType - 1);
    return record;
}

// The value the g-th pass over the devices puts (g counts on across the
// rounds): each change differs from the device's value before it, so every
// change is notified, and the last pass of a round is the only one of its
// values (dimmer and curtain), so a round ends only when its last pass shows.
int Value(int typeIndex, int g)
{
    switch (typeIndex) {
    case 0: // lamp: on, off
        return g % 2 == 0 ? 1 : 0;
    case 1: // dimmer brightness, 0..99 (starts at 40)
        return g % 100;
    case 2: // curtain stroke, 0..99 (starts at 50)
        return g % 100;
    case 3: // air-conditioner temperature, 16..30 (starts at 26)
        return 16 + g % 15;
    default: // music volume, -50..9 (starts at -20)
        return -50 + g % 60;
    }
}

int PerPass()
{
    return static_cast<int>(Controllable().size());
}

// The pass count of pass p of round r.
int Pass(int round, int p)
{
    return round * (kChanges / PerPass()) + p;
}

// Change k of a round: every controllable device in turn.
bool MakeChange(long handle, const std::vector<AmbixSim::SimDevice>& devices, int k, int round)
{
    const std::vector<int>& targets = Controllable();
    const int index = targets[static_cast<std::size_t>(k) % targets.size()];
    const AmbixSim::SimDevice& d = devices[static_cast<std::size_t>(index)];
    const int value = Value(index % 6 == 5 ? 4 : index % 6, Pass(round, k / PerPass()));
    switch (index % 6) {
    case 0: {
        auto r = Record<ControlOrdinaryLamp>(d.id, "CommLight");
        r.On = value;
        return AMBIX_API_ControlOrdinaryLamp(handle, &r) == 0;
    }
    case 1: {
        auto r = Record<ControlDimmingLamp>(d.id, "LevelLight");
        r.Bright = {true, value};
        return AMBIX_API_ControlDimmingLamp(handle, &r) == 0;
    }
    case 2: {
        auto r = Record<ControlCurtains>(d.id, "Curtain");
        r.Shading = {true, value};
        return AMBIX_API_ControlCurtains(handle, &r) == 0;
    }
    case 3: {
        auto r = Record<ControlAirConditioning>(d.id, "AirCondition");
        r.Temperature = {true, value};
        return AMBIX_API_ControlAirConditioning(handle, &r) == 0;
    }
    default: {
        auto r = Record<ControlBGM>(d.id, "AudioProcessor");
        r.Channels[0].Volume = {true, value};
        return AMBIX_API_ControlBGM(handle, &r) == 0;
    }
    }
}

// Every control shows the last value its device took in round `round`.
bool ShowsLastState(QAmbixOperator& panel, int round)
{
    const int pass = Pass(round, (kChanges - 1) / PerPass());
    for (int i = 0; i < panel.controlCount(); ++i) {
        QControlComWidget* c = panel.control(i);
        bool shown = true;
        switch (i % 6) {
        case 0:
            shown = dynamic_cast<QCentrolLightControl*>(c)->switchStatus() == (Value(0, pass) ? SwitchOn : SwitchOff);
            break;
        case 1:
            shown = dynamic_cast<QLightControl*>(c)->getLightBrightness() == Value(1, pass);
            break;
        case 2:
            shown = dynamic_cast<QCurtainControl*>(c)->getCurtainStroke() == Value(2, pass);
            break;
        case 3:
            shown = dynamic_cast<QAirconditionerControl*>(c)->getCurrentTemperature() == Value(3, pass);
            break;
        case 5:
            shown = dynamic_cast<QVolumeControl*>(c)->getVolume() == Value(4, pass);
            break;
        default:
            break;
        }
        if (!shown)
            return false;
    }
    return true;
}

// Runs the changes on their own thread; returns when they are all answered.
std::thread Changer(long handle, const std::vector<AmbixSim::SimDevice>& devices, int round, std::atomic<bool>* ok)
{
    return std::thread([handle, &devices, round, ok] {
        for (int k = 0; k < kChanges; ++k)
            if (!MakeChange(handle, devices, k, round)) {
                ok->store(false);
                std::fprintf(stderr, "change %d failed\n", k);
                return;
            }
    });
}

struct PanelRound {
    double ms = 0;     // first change until every control shows its last state
    double gapMs = 0;  // longest gap of the 1 ms GUI timer meanwhile
    double bareMs = 0; // first change until the bare session saw every notification
};

// The peer: a bare session with the event callback, counting notifications
// and noting when it saw the last one.
std::atomic<int> g_bareSeen{0};
std::atomic<long long> g_bareDoneNs{0};
void OnBareEvent(long, int, void*, void*)
{
    if (g_bareSeen.fetch_add(1) + 1 == kChanges)
        g_bareDoneNs = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// CPU time of the calling thread.
double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// A 1 ms timer on the GUI thread: the longest gap between its ticks, and the
// GUI thread's CPU time within that gap (the rest is waiting for a processor).
class GapTimer {
public:
    GapTimer()
    {
        m_ticker.setTimerType(Qt::PreciseTimer);
        m_ticker.setInterval(1);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] { Tick(); });
    }
    void Start()
    {
        m_cpuLast = ThreadCpuMs();
        m_sinceTick.start();
        m_ticker.start();
    }
    void Stop() { m_ticker.stop(); }
    double LongestMs() const { return m_longest; }
    double BusyMs() const { return m_busy; }

private:
    void Tick()
    {
        const double cpu = ThreadCpuMs();
        const double gap = m_sinceTick.nsecsElapsed() / 1e6;
        if (gap > m_longest) {
            m_longest = gap;
            m_busy = cpu - m_cpuLast;
        }
        m_cpuLast = cpu;
        m_sinceTick.restart();
    }

    QTimer m_ticker;
    QElapsedTimer m_sinceTick;
    double m_cpuLast = 0;
    double m_longest = 0;
    double m_busy = 0;
};

PanelRound RunPanel(QAmbixOperator& panel, long changer, const std::vector<AmbixSim::SimDevice>& devices, int round)
{
    PanelRound result;
    GapTimer gaps;
    std::atomic<bool> ok{true};
    g_bareSeen = 0;
    g_bareDoneNs = 0;
    const Clock::time_point start = Clock::now();
    gaps.Start();
    std::thread thread = Changer(changer, devices, round, &ok);
    while (ok && !ShowsLastState(panel, round) && Bench::MsSince(start) < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    result.ms = Bench::MsSince(start);
    gaps.Stop();
    thread.join();
    result.gapMs = gaps.LongestMs();
    while (g_bareSeen.load() < kChanges && Bench::MsSince(start) < 60000)
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    const long long startNs = std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count();
    result.bareMs = (g_bareDoneNs.load() - startNs) / 1e6;
    if (!ok || !ShowsLastState(panel, round) || g_bareSeen.load() < kChanges)
        result.ms = -1;
    return result;
}

struct SilentRound {
    double gapMs = 0;  // longest gap of the 1 ms GUI timer
    double busyMs = 0; // the GUI thread's CPU time within that gap (the rest: waiting for a CPU)
    double listMs = 0; // the panel's handling of the list itself
    int waiting = 0;   // controls that showed they wait for their state
};

// While the controller answers nothing, the panel is handed something that
// makes every bound control read its device's state: the GUI timer runs for
// kSilentWindowMs from the hand-over.
constexpr int kSilentWindowMs = 2000;
SilentRound RunSilent(QAmbixOperator& panel, const std::function<void()>& handOver)
{
    SilentRound result;
    GapTimer gaps;
    const Clock::time_point start = Clock::now();
    gaps.Start();
    const Clock::time_point list = Clock::now();
    handOver();
    result.listMs = Bench::MsSince(list);
    for (int i = 0; i < panel.controlCount(); ++i)
        if (auto* frame = dynamic_cast<QControlFrame*>(panel.control(i)))
            result.waiting += frame->isStatusWaiting() ? 1 : 0;
    while (Bench::MsSince(start) < kSilentWindowMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    gaps.Stop();
    result.gapMs = gaps.LongestMs();
    result.busyMs = gaps.BusyMs();
    return result;
}

// The operator binds every control anew, as the configuration dialog hands
// the rows: each to the device of its type six places on (the types repeat
// every six), so each control asks for its new device's state. A row left on
// its own device would keep its binding and ask nothing.
void ConfirmBindings(QAmbixOperator& panel)
{
    std::vector<AmbixDeviceInfo*> own;
    panel.getControlInfos(own);
    std::vector<AmbixDeviceInfo> records;
    for (std::size_t i = 0; i < own.size(); ++i)
        records.push_back(*own[(i + 6) % own.size()]);
    std::vector<AmbixDeviceInfo*> rows;
    for (AmbixDeviceInfo& record : records)
        rows.push_back(&record);
    panel.sltUpdateKvmControl(rows);
}

} // namespace

int main(int argc, char** argv)
{
    // The binding file goes to a folder of the run's own.
    QTemporaryDir user;
    qputenv("VELMORA_USER_DIR", user.path().toUtf8());
    QApplication app(argc, argv);
    RegisterAmbixMetaTypes();
    const std::vector<AmbixSim::SimDevice> devices = Devices();
    AmbixSim::FakeController controller(devices);
    if (!controller.Start()) {
        std::fprintf(stderr, "the fake controller does not listen\n");
        return 1;
    }

    const QByteArray appDir = qgetenv("VELMORA_APP_DIR");
    auto loader = std::make_unique<nsPlatSvrMgr::CPlatSvrMgr>(QString::fromLocal8Bit(appDir));
    nsPlatSvrMgr::CSvrBus* bus = loader->GetSvrBus();
    if (!bus || !loader->LoadSvr("Nodolink.dll")) {
        std::fprintf(stderr, "the device-manager module does not load from %s\n", appDir.constData());
        return 1;
    }
    SvrBusContext* context = bus->GetContext();
    auto proxyOwned = std::make_unique<SDKDeviceMgrSvr>(context);
    SDKDeviceMgrSvr& proxy = *proxyOwned;

    // The panel: one control per device, bound by position as the binding file
    // binds, each binding naming the controller by address and port.
    QList<ComponentConfig> components;
    std::vector<AmbixDeviceInfo> bindings;
    for (int i = 0; i < kDevices; ++i) {
        ComponentConfig component;
        component.nType = kComponentTypes[i % 6];
        component.nX = (i % 12) * 160;
        component.nY = (i / 12) * 120;
        component.nWidth = 156;
        component.nHeight = 116;
        components.append(component);
        AmbixDeviceInfo info;
        std::memset(&info, 0, sizeof info);
        std::strncpy(info.ID, devices[static_cast<std::size_t>(i)].id.c_str(), sizeof info.ID - 1);
        std::strncpy(info.name, devices[static_cast<std::size_t>(i)].name.c_str(), sizeof info.name - 1);
        std::strncpy(info.type, devices[static_cast<std::size_t>(i)].type.c_str(), sizeof info.type - 1);
        std::strncpy(info.IP, "127.0.0.1", sizeof info.IP - 1);
        info.port = controller.Port();
        info.bBind = 1;
        bindings.push_back(info);
    }
    auto panelOwned = std::make_unique<QAmbixOperator>();
    QAmbixOperator& panel = *panelOwned;
    panel.resize(1920, 1200);
    panel.init(context, &proxy, components);
    panel.applyBindings(bindings);
    panel.show();

    // The controller's device list binds the controls, as it does on the page.
    std::mutex listMutex;
    std::vector<AmbixDeviceInfo> listed;
    context->pEventBus->Subscribe<DeviceMgr::tagAmbixDeviceList>([&](const DeviceMgr::tagAmbixDeviceList& event) {
        std::lock_guard<std::mutex> lock(listMutex);
        listed = event.devices;
    });
    const long pageHandle = proxy.LoginDevice("room", "127.0.0.1", static_cast<unsigned short>(controller.Port()), "",
                                              "", 2);
    bus->GetTaskPool()->Wait(0);
    const Clock::time_point waitList = Clock::now();
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(listMutex);
            if (!listed.empty())
                break;
        }
        if (Bench::MsSince(waitList) > 10000) {
            std::fprintf(stderr, "the controller's device list did not come (login %ld)\n", pageHandle);
            return 1;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    panel.updateDeviceList(listed);
    QCoreApplication::processEvents();

    // The second session makes the changes; a third one is the bare peer.
    int error = 0;
    const long changer = AMBIX_API_Login("127.0.0.1", controller.Port(), &error);
    const long bare = AMBIX_API_Login("127.0.0.1", controller.Port(), &error);
    if (changer == 0 || bare == 0) {
        std::fprintf(stderr, "the benchmark's sessions do not log in\n");
        return 1;
    }

    AMBIX_API_SubscribeEvent(bare);
    AMBIX_API_SetEventCallBack(bare, &OnBareEvent, nullptr);
    // Both see the same notifications in the same rounds.
    std::vector<double> panelMs, gaps, bareMs;
    for (int r = 0; r < kRounds; ++r) {
        const PanelRound result = RunPanel(panel, changer, devices, r);
        if (result.ms < 0) {
            std::fprintf(stderr, "round %d: the controls or the bare session did not see every change\n", r);
            return 1;
        }
        std::printf("  round %d: panel %7.1f ms, bare %7.1f ms, longest GUI timer gap %6.2f ms\n", r, result.ms,
                    result.bareMs, result.gapMs);
        panelMs.push_back(result.ms);
        gaps.push_back(result.gapMs);
        bareMs.push_back(result.bareMs);
    }
    AMBIX_API_SetEventCallBack(bare, nullptr, nullptr);

    const double panelMedian = Bench::Median(panelMs);
    const double bareMedian = Bench::Median(bareMs);
    const double gapMedian = Bench::Median(gaps);
    std::printf("%d controls, %d changes by a second session, median of %d rounds\n", kDevices, kChanges, kRounds);
    std::printf("  panel: every control shows its last state after %8.1f ms, longest GUI timer gap %6.2f ms\n",
                panelMedian, gapMedian);
    std::printf("  bare event-callback session: all notifications after %8.1f ms\n", bareMedian);
    AMBIX_API_Logout(changer);
    AMBIX_API_Logout(bare);

    // The operator switches a lamp whose controller holds the command's answer.
    QCentrolLightControl* lamp = nullptr;
    for (int i = 0; i < panel.controlCount() && !lamp; ++i)
        lamp = dynamic_cast<QCentrolLightControl*>(panel.control(i));
    bool lampSent = false;
    SilentRound lampRound;
    if (lamp) {
        controller.HoldAnswersNaming(lamp->getDeviceInfo()->ID);
        lampRound = RunSilent(panel, [&] {
            lamp->findChild<QAbstractButton*>("m_btnSwitch")->click();
            lampSent = lamp->commandOut();
        });
        controller.ReleaseHeld();
        const Clock::time_point answer = Clock::now();
        while (lamp->commandOut() && Bench::MsSince(answer) < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    std::printf("  a lamp clicked on a silent controller: the command %s, the click handled in %6.2f ms, longest GUI "
                "timer gap %6.2f ms in %d ms (the GUI thread busy %5.2f ms of it)\n",
                lampSent ? "out" : "not sent", lampRound.listMs, lampRound.gapMs, kSilentWindowMs, lampRound.busyMs);

    // The controller stops answering; its device list comes again.
    controller.SetFault(AmbixSim::Fault::Silence);
    // The device list comes again; then the operator binds the controls.
    const SilentRound silent = RunSilent(panel, [&] { panel.updateDeviceList(listed); });
    const SilentRound binding = RunSilent(panel, [&] { ConfirmBindings(panel); });
    // The room page is set to the silent controller: it asks for the plans.
    controller.ClearRequests();
    auto pageOwned = std::make_unique<QAmbixMainWidget>(context);
    QAmbixMainWidget& page = *pageOwned;
    const SilentRound plans = RunSilent(*page.controlPanel(), [&] { page.SetAmbixDevice(pageHandle); });
    int planReads = 0;
    for (const AmbixSim::SeenRequest& request : controller.Requests())
        planReads += request.action == "ConfigSceneMode";
    controller.SetFault(AmbixSim::Fault::None);
    std::printf("  silent controller: %d of %d controls wait for their state, the list handled in %6.2f ms, longest GUI "
                "timer gap %6.2f ms in %d ms (the GUI thread busy %5.2f ms of it)\n",
                silent.waiting, panel.controlCount(), silent.listMs, silent.gapMs, kSilentWindowMs, silent.busyMs);
    std::printf("  binding to the silent controller: %d of %d controls wait for their state, the confirmation handled "
                "in %6.2f ms, longest GUI timer gap %6.2f ms in %d ms (the GUI thread busy %5.2f ms of it)\n",
                binding.waiting, panel.controlCount(), binding.listMs, binding.gapMs, kSilentWindowMs, binding.busyMs);
    std::printf("  set a silent controller: auto plan load: %d plan reads asked, the setting handled in %6.2f ms, "
                "longest GUI timer gap %6.2f ms in %d ms (the GUI thread busy %5.2f ms of it)\n",
                planReads, plans.listMs, plans.gapMs, kSilentWindowMs, plans.busyMs);
    Bench::PrintTarget("climora panel, longest GUI timer gap", gapMedian, Bench::Goal::AtMost, kGapTargetMs, "ms");
    Bench::PrintTarget("climora panel vs a bare event-callback session", panelMedian / bareMedian,
                       Bench::Goal::AtMost, kRatioTarget, "x");
    Bench::PrintTarget("climora panel, longest GUI timer gap with a silent controller",
                       silent.waiting == panel.controlCount() ? silent.gapMs : kSilentWindowMs, Bench::Goal::AtMost,
                       kGapTargetMs, "ms");
    Bench::PrintTarget("climora panel, longest GUI timer gap binding to a silent controller",
                       binding.waiting == panel.controlCount() ? binding.gapMs : kSilentWindowMs, Bench::Goal::AtMost,
                       kGapTargetMs, "ms");
    // Counted only when the page asked: a load that never went out proves nothing.
    Bench::PrintTarget("climora page, longest GUI timer gap setting a silent controller",
                       planReads > 0 ? plans.gapMs : kSilentWindowMs, Bench::Goal::AtMost, kGapTargetMs, "ms");
    // Counted only when the click sent its command.
    Bench::PrintTarget("climora panel, longest GUI timer gap clicking a lamp on a silent controller",
                       lampSent ? lampRound.gapMs : kSilentWindowMs, Bench::Goal::AtMost, kGapTargetMs, "ms");
    // The program leaves with the controller silent: the page's plan load
    // and the controls' state reads are out, each waiting up to 5 s. The
    // page, the panel and the modules go as the host ends them.
    controller.SetFault(AmbixSim::Fault::Silence);
    panel.updateDeviceList(listed);
    page.SetAmbixDevice(pageHandle);
    QCoreApplication::processEvents();
    QElapsedTimer exitTimer;
    exitTimer.start();
    pageOwned.reset();
    panelOwned.reset();
    proxyOwned.reset();
    loader.reset(); // clears the modules and tears the bus down
    const double exitMs = static_cast<double>(exitTimer.nsecsElapsed()) / 1e6;
    std::printf("  leaving with the silent controller's calls out: page, panel and modules gone in %8.1f ms\n", exitMs);
    Bench::PrintTarget("climora exit with a silent controller's calls out", exitMs, Bench::Goal::AtMost,
                       kExitTargetMs, "ms");
    return 0;
}

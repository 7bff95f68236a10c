// The home-page pre-plans on a world of 64 decoders with 16 walls of 30 stored
// pre-plans each, loaded through the program's loader with the real
// device-manager and TV-wall modules, in one run against plain peers:
//   a) from a click on the add tile until the add dialog shows its 30,720
//      pre-plan rows (its 64 decoder rows, each opened as the operator opens
//      it, which reads its walls and pre-plans), against filling a plain
//      QStandardItemModel tree with the 30,720 pre-plan rows in a QTreeView,
//      whose time falls in two bands from one round to the next: the goal is
//      taken against its faster band, and each side's rounds are printed;
//      (with, on lines of their own: the click until the dialog is up with
//      its closed decoder rows; a click on one decoder's arrow until its 480
//      pre-plan rows show, against a plain tree of 480 rows; the other
//      decoders opened in turn; the fill of the lists from the services'
//      answers alone against the same plain tree);
//   b) a home-page pre-plan of one entry, from the double click on its card
//      to its success box (the run made on the bus's pool, the GUI thread
//      waiting in its event loop), against the same service calls made in a
//      loop on a worker of that pool (in pairs, each taking its turn first:
//      on shared cores one of a few runs of some 20 ms is often cut into by
//      another process);
//   c) the home page (application buttons and pre-plan area) from its making
//      to its first paint with the largest plan file accepted (4 MiB: 1,000
//      plans with names at the bound and as many entries as fit), against the
//      same page over an empty plan file and tinyxml2 parsing the file alone;
//      and the same page over the hostile files that once took it past a
//      gigabyte (100,000 plans; one name of 15 MiB) and 60,000 plans within
//      the byte bound, with the highest resident set of each;
//   d) the add dialog's first decoder row opened while that decoder answers
//      its wall list after 1.5 s, and while it is silent (the service gives
//      up at its own wait): the longest gap of a 1 ms timer on the GUI thread
//      from the click on the row's arrow until the row has its walls or has
//      given up, and whether the row said it was reading meanwhile.
// Run with "--dialog-only [rounds]" it times a) on our side alone, a line a
// round, for a profiler.
// It ends with its target lines, for example:
//   target home_plans_add_dialog_ratio: 1.60 x vs 2 x -> met
//   target home_plans_run_ratio: 1.05 x vs 1.2 x -> met
//   target home_plans_largest_file_first_paint: 310.00 ms vs 1000 ms -> met
//   target home_plans_file_peak_rss: 180.00 MiB vs 1024 MiB -> met
//   target home_plans_hostile_file_first_paint: 90.00 ms vs 30000 ms -> met
//   target home_plans_slow_decoder_row_gap, <decoder>: 3.00 ms vs 50 ms -> met
#include <BenchPump.h>
#include <BenchTarget.h>
#include <BenchTiming.h>

#include "HomePlanFiles.h"
#include "MainPage/HomePageDlg.h"
#include "MainPage/MainPrePlan/AddBtn.h"
#include "MainPage/MainPrePlan/MainPlanText.h"
#include "MainPage/MainPrePlan/MainPrePlan.h"
#include "MainPage/MainPrePlan/MainPrePlanDisplayDlg.h"
#include "MainPage/MainPrePlan/MainPrePlanDlg.h"
#include "MainPage/MainPrePlan/MainPrePlanEditDlg.h"
#include "MainPage/MainPrePlan/MainPrePlanItem.h"
#include "MainPage/MainPrePlan/MainPrePlanPage.h"
#include "PeakResident.h"

#include <MessageBoxScript.h>
#include <chronica/QOperatorDB.h>
#include <formkit/base/NxKitTime.h>
#include <formkit/base/NxSetting.h>
#include <formkit/dialogs/NxCustomDialog.h>
#include <host/PlatSvrMgr.h>
#include <host/SvrBus.h>
#include <services/devicemgr/IDevice.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>
#include <services/tvwall/IPrePlan.h>
#include <services/tvwall/ITVWall.h>
#include <services/tvwall/SDKTvWallSvr.h>
#include <simworld/SimControl.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCodec>
#include <QTimer>
#include <QTreeView>

#include <tinyxml2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <future>
#include <memory>
#include <vector>

namespace {

using Bench::Median;
using Bench::MsSince;
using Clock = std::chrono::steady_clock;
using velmora::sim::SimControl;

constexpr int kDecoders = 64;
constexpr int kWalls = 16;
constexpr int kPlans = 30;
constexpr int kRows = kDecoders * kWalls * kPlans;
constexpr int kRounds = 7;
constexpr int kRunPairs = 3; // runs and calls a round
constexpr double kDialogLimit = 2.0;
constexpr double kRunLimit = 1.2;

std::string DecoderIp(int d)
{
    return "10.9." + std::to_string(d / 250) + "." + std::to_string(d % 250 + 1);
}

QString PlanName(int p)
{
    return QString("Plan %1").arg(p, 2, 10, QChar('0'));
}

std::string World()
{
    std::string json = "{\"decoders\": [";
    for (int d = 0; d < kDecoders; ++d) {
        const std::string ip = DecoderIp(d);
        json += std::string(d ? "," : "") + "{\"id\": \"" + ip + "\", \"ip\": \"" + ip +
                "\", \"port\": 37777, \"vendorType\": 26, \"users\": [{\"name\": \"admin\", \"password\": "
                "\"admin123\"}], \"walls\": [";
        for (int w = 0; w < kWalls; ++w) {
            json += std::string(w ? "," : "") + "{\"name\": \"Wall " + std::to_string(w) +
                    "\", \"blocks\": [{\"id\": \"b" + std::to_string(w) +
                    "\", \"rect\": [0, 0, 0, 0], \"outputs\": [{\"channel\": " + std::to_string(w) +
                    "}]}], \"collections\": [";
            for (int p = 0; p < kPlans; ++p)
                json += std::string(p ? "," : "") + "{\"name\": \"" + PlanName(p).toStdString() +
                        "\", \"controlId\": \"" + std::to_string(p + 1) + "\", \"type\": 1}";
            json += "]}";
        }
        json += "]}";
    }
    return json + "]}";
}

// The plan rows of the dialog's wall list (decoder, wall, plan).
int PlanRows(const CPrePlanDetails* details)
{
    const QStandardItemModel* model = details->tvWallList()->model();
    int rows = 0;
    for (int d = 0; d < model->rowCount(); ++d)
        for (int w = 0; w < model->item(d)->rowCount(); ++w)
            rows += model->item(d)->child(w)->rowCount();
    return rows;
}

struct DialogTimes {
    double shown = 0;       // the click on the add tile until the dialog is up
    double oneDecoder = 0;  // a click on the first decoder's arrow until its rows show
    double allDecoders = 0; // the other decoders opened in turn until every row shows
    double allRows = 0;     // the click on the add tile until every row shows (the three above)
    double othersGui = 0;   // of allDecoders, the processor time of the GUI thread
};

// The processor time of the calling thread.
double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// A click on the add tile; once the dialog is up (in its own event loop), `up`
// works in it and closes it.
void OnAddDialog(CMainPrePlanDlg* area,
                 const std::function<void(NXGUI::NxCustomDialog* dialog, CMainPrePlanEditDlg* body)>& up)
{
    QTimer* poll = new QTimer;
    poll->setInterval(0);
    QObject::connect(poll, &QTimer::timeout, [up, poll] {
        auto* dialog = qobject_cast<NXGUI::NxCustomDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        up(dialog, qobject_cast<CMainPrePlanEditDlg*>(dialog->GetAddedCentralWidget()));
        dialog->reject();
    });
    poll->start();
    QTest::mouseClick(area->page()->addButton(), Qt::LeftButton);
}

// a) Ours: a click on the add tile until the dialog is up with its decoder
// rows; then a decoder opened by a click on its arrow; then every other one.
DialogTimes MeasureDialog(CMainPrePlanDlg* area, bool* ok)
{
    DialogTimes times;
    const auto start = Clock::now();
    OnAddDialog(area, [&](NXGUI::NxCustomDialog* dialog, CMainPrePlanEditDlg* body) {
        dialog->repaint();
        times.shown = MsSince(start);
        QStandardItemModel* model = body ? body->details()->tvWallList()->model() : nullptr;
        *ok = model && model->rowCount() == kDecoders && PlanRows(body->details()) == 0;
        if (!*ok)
            return;
        auto* tree = static_cast<QTreeView*>(body->details()->tvWallList()->view());
        auto opened = Clock::now();
        const QRect first = tree->visualRect(model->item(0)->index());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(first.left() - tree->indentation() / 2, first.center().y()));
        // Read on the bus's pool: until its rows show.
        *ok = Bench::PumpUntil([&] { return PlanRows(body->details()) == kWalls * kPlans; }, 60000, nullptr);
        dialog->repaint();
        times.oneDecoder = MsSince(opened);
        opened = Clock::now();
        const double guiBefore = ThreadCpuMs();
        for (int d = 1; d < model->rowCount(); ++d)
            tree->expand(model->item(d)->index());
        const bool allRead = Bench::PumpUntil([&] { return PlanRows(body->details()) == kRows; }, 60000, nullptr);
        dialog->repaint();
        times.allDecoders = MsSince(opened);
        times.othersGui = ThreadCpuMs() - guiBefore;
        *ok = *ok && allRead;
        times.allRows = times.shown + times.oneDecoder + times.allDecoders;
    });
    return times;
}

// d) Ours: the add dialog up, its first decoder row opened by a click on its
// arrow, until that row has its walls or has given up reading them.
struct SlowRow {
    double gapMs = -1;
    double doneMs = -1;
    bool saidReading = false; // the row said "(reading...)" after the click
    bool read = false;        // its plan rows came
    bool ended = false;
};

SlowRow MeasureSlowRow(CMainPrePlanDlg* area)
{
    TestSupport::MessageBoxScript boxes; // a read given up is told in a box
    SlowRow row;
    const QString ip = QString::fromStdString(DecoderIp(0));
    OnAddDialog(area, [&](NXGUI::NxCustomDialog*, CMainPrePlanEditDlg* body) {
        CMainTVWallPlanDisPlayDlg* list = body ? body->details()->tvWallList() : nullptr;
        if (!list || !list->deviceRow(ip))
            return;
        auto* tree = static_cast<QTreeView*>(list->view());
        const QRect first = tree->visualRect(list->deviceRow(ip)->index());
        const auto start = Clock::now();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(first.left() - tree->indentation() / 2, first.center().y()));
        row.saidReading = list->isDeviceReading(ip) && list->deviceRow(ip)->text().contains("reading");
        row.ended = Bench::PumpUntil([&] { return !list->isDeviceReading(ip); }, 60000, &row.gapMs);
        row.doneMs = MsSince(start);
        row.read = PlanRows(body->details()) == kWalls * kPlans;
    });
    return row;
}

// a) The peer: the same rows of that many decoders, checkable, in a plain tree
// model and view.
double MeasurePlainTree(int decoders = kDecoders)
{
    QTreeView view;
    view.setHeaderHidden(true);
    view.resize(240, 280);
    view.show();
    (void)QTest::qWaitForWindowExposed(&view);
    const auto start = Clock::now();
    QStandardItemModel model;
    for (int d = 0; d < decoders; ++d)
        for (int w = 0; w < kWalls; ++w) {
            auto* wall = new QStandardItem(QString("Wall %1").arg(w));
            wall->setCheckable(true);
            wall->setUserTristate(true);
            for (int p = 0; p < kPlans; ++p) {
                auto* plan = new QStandardItem(PlanName(p));
                plan->setCheckable(true);
                wall->appendRow(plan);
            }
            model.appendRow(wall);
        }
    view.setModel(&model);
    view.expandAll();
    view.viewport()->repaint();
    const double ms = MsSince(start);
    view.setModel(nullptr);
    return ms;
}

// a) The part of ours after the services answered: the same tree into the
// dialog's lists, shown.
double MeasureFill(const TvWallPlanTree& tree)
{
    CPrePlanDetails details;
    details.resize(760, 330);
    details.show();
    (void)QTest::qWaitForWindowExposed(&details);
    const auto start = Clock::now();
    QString error;
    details.addPrePlan(tree, {}, error);
    details.repaint();
    return MsSince(start);
}

// b) Ours: the double click until the success box (the run is made on the
// bus's pool, its box shown from the GUI thread's events).
double MeasureRun(CMainPrePlanDlg* area, bool* ok)
{
    TestSupport::MessageBoxScript boxes;
    MainPrePlanItem* card = area->page()->items().first();
    const auto start = Clock::now();
    // Until the box is on screen; the operator's reading and closing it is not ours.
    double ms = -1;
    boxes.WhileShown([&](const TestSupport::SeenMessageBox&) { ms = MsSince(start); });
    QTest::mouseDClick(card, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    // The GUI thread sleeps in its event loop until the run's end wakes it, as
    // the program's does: a loop spinning meanwhile would take a processor
    // from the run's worker on a shared machine.
    QElapsedTimer waited;
    waited.start();
    QTimer look; // the loop looks at its limit now and then
    look.start(100);
    bool ended = false;
    while (!(ended = !boxes.Boxes().isEmpty() && !area->isRunning()) && waited.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    if (ms < 0)
        ms = MsSince(start);
    *ok = ended && boxes.Texts() == QStringList{"enable main preplan success"};
    return ms;
}

double MeasureCallsHere(SvrBusContext* context);

// b) The peer: the same service calls in a loop, no widgets, made on a
// worker of the bus's pool as the run's are: on a shared machine the same
// calls took about two thirds of that time on the GUI thread.
double MeasureCalls(SvrBusContext* context)
{
    std::promise<double> made;
    std::future<double> ms = made.get_future();
    context->pTaskPool->Schedule([&made, context] { made.set_value(MeasureCallsHere(context)); });
    return ms.get();
}

// b) The peer's calls on the calling thread, timed there.
double MeasureCallsHere(SvrBusContext* context)
{
    const auto start = Clock::now();
    SDKDeviceMgrSvr devices(context);
    SDKTvWallSvr tvWall(context);
    auto* walls = dynamic_cast<Panolink::ITVWall*>(tvWall.getFuncMdl(Panolink::SDK_FUNC_TVWALL));
    auto* plans = dynamic_cast<Panolink::IPrePlan*>(tvWall.getFuncMdl(Panolink::SDK_FUNC_PREPLAN));
    long first = 0;
    int firstWall = -1;
    for (long id : devices.GetAllDevices()) {
        const std::shared_ptr<DeviceMgr::IDevice> device = devices.FindDevice(id).lock();
        if (!device || !device->IsOnline() || device->GetDeviceClass() != 7)
            continue;
        (void)device->GetIP();
        std::vector<Panolink::TvWallBaseInfo_t> list;
        walls->getAllTvWallBaseInfo(device->GetDeviceId(), &list);
        for (const Panolink::TvWallBaseInfo_t& wall : list) {
            std::vector<Panolink::PrePlanBasicInfo_t> stored;
            plans->syncGetPrePlanBasicInfos(device->GetDeviceId(), wall.tvWallId, &stored);
            if (firstWall < 0) {
                first = device->GetDeviceId();
                firstWall = wall.tvWallId;
            }
        }
    }
    plans->syncLoadPrePlan(first, firstWall, PlanName(0).toLocal8Bit().constData(), 0);
    return MsSince(start);
}

struct FirstPaint {
    double ms = 0;
    double peakMiB = 0;
    int cards = 0;
    bool notice = false;
};

// c) Ours: the home page over that plan file, from its making to its first paint.
FirstPaint MeasureHomePage(nsPlatSvrMgr::CPlatSvrMgr* loader, const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
    file.close();
    QCoreApplication::processEvents();
    PeakResident::Reset();
    FirstPaint paint;
    const auto start = Clock::now();
    {
        HomePageDlg page(nullptr, "./Config/Apps.xml", true);
        page.initPrePlanDlg(loader);
        page.resize(1280, 674);
        page.show();
        (void)QTest::qWaitForWindowExposed(&page);
        page.repaint();
        paint.ms = MsSince(start);
        paint.peakMiB = PeakResident::Bytes() / 1048576.0;
        if (CMainPrePlanDlg* area = page.prePlanArea()) {
            paint.cards = area->page()->findChildren<MainPrePlanItem*>().size();
            paint.notice = area->notice()->isVisible();
        }
    }
    QCoreApplication::processEvents();
    return paint;
}

// c) The peer: tinyxml2 parsing the same text, nothing made of it.
double MeasureParse(const QByteArray& bytes)
{
    const auto start = Clock::now();
    tinyxml2::XMLDocument doc;
    doc.Parse(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return MsSince(start);
}

} // namespace

int main(int argc, char** argv)
{
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    QApplication app(argc, argv);
    QTemporaryDir data;
    qputenv("VELMORA_USER_DIR", data.path().toUtf8());
    NXGUI::NxSetting::setIniPath(data.filePath("SystemConfig.ini"));
    QOperatorDB::GetInstance()->connectDataBase("QSQLITE", "Velmora");
    QOperatorDB::GetInstance()->createTable();
    NXGUI::SetKitTimeScale(0.001);

    std::string error;
    if (!SimControl::loadWorldText(World(), &error)) {
        std::fprintf(stderr, "world: %s\n", error.c_str());
        return 1;
    }
    SimControl::setTimeScale(0.001);
    const QByteArray appDir = qgetenv("VELMORA_APP_DIR");
    nsPlatSvrMgr::CPlatSvrMgr loader(QString::fromLocal8Bit(appDir));
    nsPlatSvrMgr::CSvrBus* bus = loader.GetSvrBus();
    if (!bus || !loader.LoadSvr("Nodolink.dll") || !loader.LoadSvr("Panolink.dll")) {
        std::fprintf(stderr, "the modules do not load from %s\n", appDir.constData());
        return 1;
    }
    SDKDeviceMgrSvr devices(bus->GetContext());
    for (int d = 0; d < kDecoders; ++d) {
        const std::string ip = DecoderIp(d);
        if (devices.LoginDevice(ip.c_str(), ip.c_str(), 37777, "admin", "admin123", 1) <= 0) {
            std::fprintf(stderr, "login to %s failed\n", ip.c_str());
            return 1;
        }
    }
    bus->GetTaskPool()->Wait(0);

    MainPlanInfo plan;
    plan.mainPlanName = "One";
    plan.tvWallPlans = {{QString::fromStdString(DecoderIp(0)), "Wall 0", PlanName(7)}};
    QFile file(data.filePath("MainPagePrePlan.xml"));
    file.open(QIODevice::WriteOnly);
    file.write(PrintMainPlans({plan}));
    file.close();
    CMainPrePlanDlg area(bus->GetContext());
    area.resize(1400, 420);
    area.show();
    (void)QTest::qWaitForWindowExposed(&area);

    // The services' answers once, for the fill alone.
    TvWallPlanTree answers;
    {
        CMainPrePlan engine(bus->GetContext());
        QString ignored;
        engine.getAllOnlineDeviceObj(ignored);
        engine.getAllTvWallPlanInfo(answers, ignored);
    }

    // "--dialog-only [rounds]": part a) alone, our side only, for a profiler.
    if (argc > 1 && std::string(argv[1]) == "--dialog-only") {
        const int count = argc > 2 ? std::max(1, std::atoi(argv[2])) : kRounds;
        std::vector<double> rounds;
        bool ok = true;
        for (int r = 0; r < count; ++r) {
            const DialogTimes times = MeasureDialog(&area, &ok);
            rounds.push_back(times.allRows);
            std::printf("dialog: shown %.1f ms, one decoder %.1f ms, the others %.1f ms (the GUI thread busy %.1f ms), "
                        "all %.1f ms%s\n",
                        times.shown, times.oneDecoder, times.allDecoders, times.othersGui, times.allRows,
                        ok ? "" : " (failed)");
        }
        std::printf("dialog median %.1f ms\n", Median(rounds));
        return ok ? 0 : 1;
    }

    std::vector<double> dialog, oneDecoder, allDecoders, allRows, tree, oneTree, fill, run, calls;
    bool dialogOk = true;
    bool runOk = true;
    for (int r = 0; r < kRounds; ++r) {
        bool ok = false;
        const DialogTimes times = MeasureDialog(&area, &ok);
        dialog.push_back(times.shown);
        oneDecoder.push_back(times.oneDecoder);
        allDecoders.push_back(times.allDecoders);
        allRows.push_back(times.allRows);
        dialogOk = dialogOk && ok;
        tree.push_back(MeasurePlainTree());
        oneTree.push_back(MeasurePlainTree(1));
        fill.push_back(MeasureFill(answers));
        // The run and the calls in pairs, each taking its turn first.
        for (int pair = 0; pair < kRunPairs; ++pair) {
            if (pair % 2)
                calls.push_back(MeasureCalls(bus->GetContext()));
            run.push_back(MeasureRun(&area, &ok));
            runOk = runOk && ok;
            if (pair % 2 == 0)
                calls.push_back(MeasureCalls(bus->GetContext()));
        }
        QCoreApplication::processEvents();
    }
    if (!dialogOk || !runOk)
        std::fprintf(stderr, "the dialog did not show %d decoders with %d rows, or the run did not succeed\n",
                     kDecoders, kRows);

    // The plain tree's own time falls in two bands from one round to the next
    // (about 18 ms and 28-32 ms on a quiet machine): the goal is taken against
    // its faster band, the rounds within a quarter of its fastest.
    const double fastest = *std::min_element(tree.begin(), tree.end());
    std::vector<double> fasterBand;
    for (double ms : tree)
        if (ms <= fastest * 1.25)
            fasterBand.push_back(ms);
    const double dialogRatio = Median(allRows) / Median(fasterBand);
    const double runRatio = Median(run) / Median(calls);
    std::printf(
        "add dialog showing its %d plan rows (every one of its %d decoder rows opened): %.1f ms (median of %d), "
        "plain tree of the %d rows in its faster band %.1f ms (%zu of %d rounds): %.2f x; against the median "
        "of all its rounds, %.1f ms: %.2f x\n",
        kRows, kDecoders, Median(allRows), kRounds, kRows, Median(fasterBand), fasterBand.size(), kRounds, dialogRatio,
        Median(tree), Median(allRows) / Median(tree));
    std::printf("  rounds, ms: the dialog");
    for (double ms : allRows)
        std::printf(" %.1f", ms);
    std::printf("; the plain tree");
    for (double ms : tree)
        std::printf(" %.1f", ms);
    std::printf("\n");
    std::printf("  the dialog up with its %d closed decoder rows (a decoder's plan rows read as it opens): %.1f ms: "
                "%.2f x the plain tree\n",
                kDecoders, Median(dialog), Median(dialog) / Median(tree));
    std::printf("  a click on one decoder's arrow until its %d plan rows show: %.1f ms, plain tree of %d rows %.1f "
                "ms: %.2f x\n",
                kWalls * kPlans, Median(oneDecoder), kWalls * kPlans, Median(oneTree),
                Median(oneDecoder) / Median(oneTree));
    std::printf("  the other %d decoders opened in turn until all %d rows show: %.1f ms: %.2f x the plain tree\n",
                kDecoders - 1, kRows, Median(allDecoders), Median(allDecoders) / Median(tree));
    std::printf("  of which filling the lists from the services' answers: %.1f ms: %.2f x the plain tree\n",
                Median(fill), Median(fill) / Median(tree));
    std::printf("one-entry run to its success box: %.1f ms, the same service calls %.1f ms (medians of %d): %.2f x\n",
                Median(run), Median(calls), kRounds * kRunPairs, runRatio);

    // c) The home page over the largest file accepted and over hostile files.
    const QString planFile = data.filePath("MainPagePrePlan.xml");
    const QByteArray largest = HomePlanFiles::LargestAccepted();
    const QByteArray hostile[] = {HomePlanFiles::ManyPlans(100000), HomePlanFiles::ManyPlans(60000),
                                  HomePlanFiles::FifteenMebibyteName()};
    const char* const hostileNames[] = {"100,000 plans", "60,000 plans", "a name of 15 MiB"};
    const QByteArray empty = PrintMainPlans({});
    std::vector<double> largestPaint, emptyPaint, parse;
    double peak = 0;
    bool largestOk = true;
    for (int r = 0; r < kRounds; ++r) {
        const FirstPaint ours = MeasureHomePage(&loader, planFile, largest);
        largestPaint.push_back(ours.ms);
        peak = std::max(peak, ours.peakMiB);
        largestOk = largestOk && ours.cards == 6 && !ours.notice;
        emptyPaint.push_back(MeasureHomePage(&loader, planFile, empty).ms);
        parse.push_back(MeasureParse(largest));
    }
    std::printf("home page to its first paint over the largest plan file accepted (%d bytes, %d plans): %.1f ms "
                "(median of %d; highest resident set %.0f MiB), over an empty file %.1f ms, tinyxml2 parsing the "
                "file alone %.1f ms\n",
                largest.size(), kMainPlanMaxPlans, Median(largestPaint), kRounds, peak, Median(emptyPaint),
                Median(parse));
    double hostileMs = 0;
    bool hostileOk = true;
    for (int h = 0; h < 3; ++h) {
        const FirstPaint ours = MeasureHomePage(&loader, planFile, hostile[h]);
        hostileMs = std::max(hostileMs, ours.ms);
        peak = std::max(peak, ours.peakMiB);
        hostileOk = hostileOk && ours.cards == 0 && ours.notice;
        std::printf("  over %s (%d bytes, refused and named): %.1f ms, highest resident set %.0f MiB\n",
                    hostileNames[h], hostile[h].size(), ours.ms, ours.peakMiB);
    }
    if (!largestOk || !hostileOk)
        std::fprintf(stderr, "the largest file did not show six cards, or a hostile file was not refused\n");

    // d) The first decoder at its own pace.
    struct SlowCase {
        const char* name;
        int delayMs; // real: the service gives up at its own wait
    };
    const SlowCase slowCases[] = {{"a decoder answering after 1.5 s", 1500}, {"a silent decoder", 600000}};
    std::vector<SlowRow> slowRows;
    SimControl::setTimeScale(1.0);
    for (const SlowCase& c : slowCases) {
        SimControl::clearFaults();
        SimControl::delayCall("VQNET_GetDevConfig:MonitorWall", c.delayMs, -1, DecoderIp(0));
        slowRows.push_back(MeasureSlowRow(&area));
        const SlowRow& r = slowRows.back();
        std::printf("add dialog, first decoder row with %s: %s after %.0f ms, longest GUI gap %.0f ms, the row %s\n",
                    c.name, r.read ? "its walls" : "given up", r.doneMs, r.gapMs,
                    r.saidReading ? "said it was reading" : "did not say it was reading");
    }
    SimControl::clearFaults();
    SimControl::setTimeScale(0.001);

    Bench::PrintTarget("home_plans_add_dialog_ratio", dialogOk ? dialogRatio : 999.0, Bench::Goal::AtMost, kDialogLimit,
                       "x");
    Bench::PrintTarget("home_plans_run_ratio", runOk ? runRatio : 999.0, Bench::Goal::AtMost, kRunLimit, "x");
    Bench::PrintTarget("home_plans_largest_file_first_paint", largestOk ? Median(largestPaint) : 99999.0,
                       Bench::Goal::AtMost, 1000, "ms");
    Bench::PrintTarget("home_plans_file_peak_rss", peak, Bench::Goal::AtMost, 1024, "MiB");
    Bench::PrintTarget("home_plans_hostile_file_first_paint", hostileOk ? hostileMs : 99999.0, Bench::Goal::AtMost,
                       30000, "ms");
    for (std::size_t i = 0; i < slowRows.size(); ++i)
        Bench::PrintTarget((std::string("home_plans_slow_decoder_row_gap, ") + slowCases[i].name).c_str(),
                           slowRows[i].ended && slowRows[i].saidReading ? slowRows[i].gapMs : 99999.0,
                           Bench::Goal::AtMost, 50, "ms");
    return 0;
}

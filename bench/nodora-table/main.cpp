// The device-manager page under a burst of add answers, in one run against
// its plain peers: 5,000 add answers published from a thread that is not the
// GUI thread, with the list view showing, until every row is in, sorted and
// numbered, while a 1 ms GUI-thread timer measures the longest gap between
// its ticks. The peer of the same kind: the same rows (texts, icons,
// pictures, sort keys, records) in a QStandardItemModel under a plain
// QSortFilterProxyModel in a QTreeView set up as the page's table, sorted by
// title and numbered in view order. A figure beside it: the same 5,000 × 9
// texts alone in a plain QStandardItemModel in a QTableView. The page is
// loaded through the program's loader with the device-manager service on an
// empty simulated world, as the program does. On lines of their own: writing
// the device file of 5,000 records, and the first show of the card view.
// Second: the online search dialog open on the page while 1,000 found
// devices (addresses in the shown segment, distinct MACs) are published from
// a thread that is not the GUI thread as fast as it can; a 1 ms GUI-thread
// timer measures the longest gap between its ticks until every row shows.
// Third: a save of a device file of 40,000 records (one device renamed on a
// store whose start tied its devices to their records) against the same
// file written whole with QXmlStreamWriter, both through the checked write.
// "--save-only" runs the third alone.
// It ends with its target lines, for example:
//   target nodora_table_add_burst_vs_tree_proxy: 1.60 x vs 2 x -> met
//   target nodora_table_add_burst_gui_gap: 30.00 ms vs 50 ms -> met
//   target nodora_search_results_gui_gap: 12.00 ms vs 50 ms -> met
//   target nodora_device_file_save_vs_stream_writer: 0.80 x vs 2 x -> met
// ("-> met" at 2 x or less, and at 50 ms or less).
#include "DeviceCipher.h"
#include "OrganizationDeviceStore.h"
#include "PageHost.h"
#include "TabDevice.h"

#include <BenchTarget.h>
#include <BenchTiming.h>

#include <chronica/QOperatorDB.h>
#include <formkit/base/CommonFun.h>
#include <formkit/base/NxSavedFile.h>
#include <formkit/base/NxSetting.h>
#include <foundation/EventBus.h>
#include <host/PlatSvrMgr.h>
#include <host/SvrBus.h>
#include <services/devicemgr/DeviceEvents.h>
#include <services/devicemgr/OrgRecords.h>
#include <simworld/SimControl.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QXmlStreamWriter>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bench::Median;
using Bench::MsSince;
using Clock = std::chrono::steady_clock;

constexpr int kDevices = 5000;
constexpr int kColumns = 9;
constexpr int kRuns = 3;
constexpr double kRatioLimit = 2.0;
constexpr int kFound = 1000;
constexpr double kGapLimitMs = 50.0;
constexpr int kFileRecords = 40000;
constexpr double kSaveRatioLimit = 2.0;

// Device types of every category the page lists.
constexpr std::int8_t kTypes[] = {2, 4, 9, 10, 21, 23, 24};

// The answers of one burst, names and addresses in no particular order so
// that the sort has work to do.
std::vector<DeviceMgr::tagOrgDevice> Answers()
{
    std::vector<DeviceMgr::tagOrgDevice> records;
    records.reserve(kDevices);
    for (int i = 0; i < kDevices; ++i) {
        const int n = (i * 7919) % kDevices;
        DeviceMgr::tagOrgDevice record;
        record.uniqueId = i + 1;
        record.name = "Decoder " + std::to_string(n);
        record.ip =
            "10." + std::to_string(n / 65536) + "." + std::to_string((n / 256) % 256) + "." + std::to_string(n % 256);
        record.port = 37777;
        record.user = "admin";
        record.password = "admin123";
        record.deviceType = kTypes[i % (sizeof(kTypes) / sizeof(kTypes[0]))];
        record.deviceKind = 5;
        record.online = i % 3 != 0;
        record.versionInfo.deviceModel = "VD-" + std::to_string(n % 17);
        record.versionInfo.serialNumber = "SN" + std::to_string(100000 + n);
        records.push_back(record);
    }
    return records;
}

bool Numbered(const QAbstractItemModel* model)
{
    return model->rowCount() == kDevices && model->index(0, 0).data().toString() == "1" &&
           model->index(kDevices - 1, 0).data().toString() == QString::number(kDevices);
}

struct PageTimes {
    double answers = 0;
    double longestGap = 0; // between ticks of a 1 ms GUI-thread timer while the answers arrive
    double cards = 0;
    bool ok = false;
};

// The longest gap between ticks of a 1 ms GUI-thread timer while it runs.
class GapTimer {
public:
    GapTimer()
    {
        m_ticker.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_sinceTick.nsecsElapsed() / 1e6);
            m_sinceTick.restart();
        });
    }
    void Start()
    {
        m_longest = 0;
        m_sinceTick.start();
        m_ticker.start(1);
    }
    double Stop()
    {
        m_longest = std::max(m_longest, m_sinceTick.nsecsElapsed() / 1e6);
        m_ticker.stop();
        return m_longest;
    }

private:
    QTimer m_ticker;
    QElapsedTimer m_sinceTick;
    double m_longest = 0;
};

// One page, from the page request to its close.
PageTimes MeasurePage(const std::vector<DeviceMgr::tagOrgDevice>& records)
{
    PageTimes times;
    nsPlatSvrMgr::CPlatSvrMgr loader(NXGUI::NxDir::GetCurrentPath());
    nsPlatSvrMgr::CSvrBus* bus = loader.GetSvrBus();
    if (!bus || !loader.LoadSvr("Nodolink.dll") || !loader.LoadSvr("Nodora.dll")) {
        std::fprintf(stderr, "the modules do not load from %s\n",
                     NXGUI::NxDir::GetCurrentPath().toLocal8Bit().constData());
        return times;
    }
    auto host = std::make_unique<QWidget>();
    host->resize(1280, 720);
    QWidget* page = NodoraTest::RequestPage(bus, host.get());
    if (!page) {
        std::fprintf(stderr, "no page for the page request\n");
        return times;
    }
    auto* view = page->findChild<QAbstractItemView*>("tableView");
    if (!view) {
        std::fprintf(stderr, "the page has no table\n");
        return times;
    }
    host->show();
    (void)QTest::qWaitForWindowExposed(host.get());
    QTest::qWait(100); // the start-up replay of the (empty) device file

    Foundation::CEventBus* events = bus->GetEventBus();
    GapTimer gaps;
    gaps.Start();
    const auto start = Clock::now();
    std::thread publisher([&] {
        for (const DeviceMgr::tagOrgDevice& record : records)
            events->Publish(record);
    });
    const QAbstractItemModel* model = view->model();
    while (!Numbered(model))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    view->viewport()->repaint();
    times.answers = MsSince(start);
    times.longestGap = gaps.Stop();
    publisher.join();
    QCoreApplication::processEvents();

    const auto cardStart = Clock::now();
    QTest::mouseClick(page->findChild<QPushButton*>("btnChart"), Qt::LeftButton);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    page->repaint();
    times.cards = MsSince(cardStart);
    const int cards = page->findChildren<QWidget*>("CDeviceWidget").size();
    times.ok = cards == kDevices;
    if (!times.ok)
        std::fprintf(stderr, "%d rows, %d cards\n", model->rowCount(), cards);

    host.reset();
    QCoreApplication::processEvents();
    // The next page starts from an empty device file again.
    QFile::remove(COrganizationDeviceStore::DefaultFilePath());
    return times;
}

// A figure: the same texts straight into a plain model, one row at a time,
// in a plain table view.
double MeasurePlainTable(const std::vector<DeviceMgr::tagOrgDevice>& records)
{
    QStandardItemModel model;
    model.setColumnCount(kColumns);
    QTableView view;
    view.setModel(&model);
    view.resize(1215, 600);
    view.show();
    (void)QTest::qWaitForWindowExposed(&view);
    const auto start = Clock::now();
    int n = 0;
    for (const DeviceMgr::tagOrgDevice& record : records) {
        QList<QStandardItem*> row;
        row << new QStandardItem(QString::number(++n)) << new QStandardItem(QString::fromStdString(record.name))
            << new QStandardItem(QString::fromStdString(record.ip))
            << new QStandardItem(QString::number(record.deviceType))
            << new QStandardItem(QString::fromStdString(record.versionInfo.deviceModel))
            << new QStandardItem(QString::number(record.port))
            << new QStandardItem(record.online ? "Online" : "Offline")
            << new QStandardItem(QString::fromStdString(record.versionInfo.serialNumber)) << new QStandardItem();
        model.appendRow(row);
    }
    view.viewport()->repaint();
    return MsSince(start);
}

QPixmap Picture(const QColor& colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(colour);
    return pixmap;
}

// The peer of the same kind: the page's rows, cell for cell and role for
// role, appended one row at a time to a QStandardItemModel under a plain sort
// proxy in a QTreeView set up as the page's table; then sorted by title and
// numbered in view order, as the page shows them.
double MeasureTreeProxy(const std::vector<DeviceMgr::tagOrgDevice>& records)
{
    enum {
        ColNo,
        ColTitle,
        ColAddress,
        ColType,
        ColModel,
        ColPort,
        ColStatus,
        ColSerial,
        ColOperation
    };
    const int sortKeyRole = Qt::UserRole + 11, recordRole = Qt::UserRole + 34;
    const QIcon online(Picture(Qt::green)), offline(Picture(Qt::gray));
    const QPixmap pictures[4] = {Picture(Qt::blue), Picture(Qt::cyan), Picture(Qt::darkGreen), Picture(Qt::red)};
    QStandardItemModel model;
    model.setColumnCount(kColumns);
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    QTreeView view;
    view.setIndentation(0);
    view.setRootIsDecorated(false);
    view.setUniformRowHeights(true);
    view.setModel(&proxy);
    view.resize(1215, 600);
    view.show();
    (void)QTest::qWaitForWindowExposed(&view);
    const auto start = Clock::now();
    int n = 0;
    for (const DeviceMgr::tagOrgDevice& record : records) {
        TabDevice_t device;
        device.idUnique = record.uniqueId;
        device.name = QString::fromStdString(record.name);
        device.domain = QString::fromStdString(record.ip);
        device.port = record.port;
        device.online = record.online;
        device.deviceType = record.deviceType;
        device.deviceModel = QString::fromStdString(record.versionInfo.deviceModel);
        device.serialNumber = QString::fromStdString(record.versionInfo.serialNumber);
        const QString state = device.online ? "Online" : "Offline";
        QList<QStandardItem*> row;
        for (int column = 0; column < kColumns; ++column)
            row.append(new QStandardItem());
        row[ColNo]->setData(++n, Qt::DisplayRole);
        row[ColNo]->setData(device.idUnique, Qt::UserRole);
        row[ColNo]->setCheckable(true);
        row[ColNo]->setCheckState(Qt::Unchecked);
        row[ColNo]->setData(QVariant::fromValue(device), recordRole);
        const QString texts[] = {device.name, device.domain, QString::number(device.deviceType), device.deviceModel};
        for (int i = 0; i < 4; ++i) {
            row[ColTitle + i]->setText(texts[i]);
            row[ColTitle + i]->setData(texts[i].toUtf8() + device.name.toUtf8(), sortKeyRole);
        }
        row[ColPort]->setData(device.port, Qt::DisplayRole);
        row[ColStatus]->setIcon(device.online ? online : offline);
        row[ColStatus]->setText(state);
        row[ColStatus]->setData(device.online, Qt::UserRole);
        row[ColStatus]->setData(state.toUtf8() + device.name.toUtf8(), sortKeyRole);
        row[ColSerial]->setText(device.serialNumber);
        for (int i = 0; i < 4; ++i) {
            row[ColOperation]->setData(pictures[i], Qt::UserRole + 1 + i);
            row[ColOperation]->setData(QString("Tip %1").arg(i), Qt::UserRole + 5 + i);
        }
        model.appendRow(row);
    }
    proxy.sort(ColTitle, Qt::AscendingOrder);
    for (int viewRow = 0; viewRow < proxy.rowCount(); ++viewRow)
        model.itemFromIndex(proxy.mapToSource(proxy.index(viewRow, ColNo)))->setData(viewRow + 1, Qt::DisplayRole);
    view.viewport()->repaint();
    return MsSince(start);
}

// Writing the whole device file once, as the page does after a burst.
double MeasureFile(const std::vector<DeviceMgr::tagOrgDevice>& records)
{
    std::vector<COrganizationDeviceStore::Change> changes;
    for (const DeviceMgr::tagOrgDevice& record : records) {
        COrganizationDeviceStore::Change change;
        change.device.idUnique = record.uniqueId;
        change.device.name = QString::fromStdString(record.name);
        change.device.domain = QString::fromStdString(record.ip);
        change.device.port = record.port;
        change.device.username = QString::fromStdString(record.user);
        change.device.password = QString::fromStdString(record.password);
        change.device.type = record.deviceKind;
        changes.push_back(change);
    }
    QFile::remove(COrganizationDeviceStore::DefaultFilePath());
    COrganizationDeviceStore store; // starts an empty file
    const auto start = Clock::now();
    const bool ok = store.ApplyChanges(changes);
    const double ms = MsSince(start);
    QFile::remove(COrganizationDeviceStore::DefaultFilePath());
    return ok ? ms : -1;
}

// A save of the device file of kFileRecords records: one device renamed on a
// store whose list a start tied to the file's records (a read, the start's
// write), through the checked write. The peer: the same records written
// whole with QXmlStreamWriter, indented as the store writes them, through the
// same checked write. Both in the same folder, rounds taking turns.
struct SaveTimes {
    double ours = -1;
    double peer = -1;
};

SaveTimes MeasureSave()
{
    SaveTimes times;
    const QString path = COrganizationDeviceStore::DefaultFilePath();
    QFile::remove(path);
    const CipherKey key = CipherKey::Default();
    std::vector<TabDevice_t> devices(kFileRecords);
    for (int i = 0; i < kFileRecords; ++i) {
        TabDevice_t& d = devices[static_cast<std::size_t>(i)];
        d.idUnique = i + 1;
        d.name = QString("Decoder %1").arg(i + 1);
        d.domain = QString("10.%1.%2.%3").arg(i / 65536).arg(i / 256 % 256).arg(i % 256);
        d.port = 37777;
        d.username = "admin";
        d.password = "admin123";
        d.type = 1;
    }
    {
        COrganizationDeviceStore writer;
        if (!writer.WriteDevices(devices))
            return times;
    }
    COrganizationDeviceStore store;
    std::vector<TabDevice_t> read;
    std::vector<COrganizationDeviceStore::StoredElement> elements;
    if (store.ReadDevices(read, &elements) != kFileRecords)
        return times;
    std::vector<COrganizationDeviceStore::ListEntry> entries(read.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        entries[i].device = read[i];
        entries[i].fromRecord = static_cast<int>(i);
    }
    if (!store.WriteList(entries))
        return times;
    COrganizationDeviceStore::Change change;
    change.kind = COrganizationDeviceStore::Change::Modify;
    change.device = read[kFileRecords / 2];
    change.device.name = "Decoder renamed";
    auto start = Clock::now();
    const bool saved = store.ApplyChanges({change});
    times.ours = saved ? MsSince(start) : -1;

    // The peer holds its passwords encrypted, as the file does.
    std::vector<QString> passwords;
    for (const TabDevice_t& d : devices)
        passwords.push_back(EncodePasswordAttribute(key, d.password));
    start = Clock::now();
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(4);
    writer.writeStartDocument();
    writer.writeStartElement("OrganizationDevice");
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const TabDevice_t& d = devices[i];
        writer.writeEmptyElement("Device");
        writer.writeAttribute("idUnique", QString::number(d.idUnique));
        writer.writeAttribute("name", d.name);
        writer.writeAttribute("domain", d.domain);
        writer.writeAttribute("port", QString::number(d.port));
        writer.writeAttribute("username", d.username);
        writer.writeAttribute("type", QString::number(d.type));
        writer.writeAttribute("password", passwords[i]);
    }
    writer.writeEndDocument();
    QString problem;
    const bool written = NXGUI::WriteWholeFile(path + ".peer", bytes, &problem);
    times.peer = written ? MsSince(start) : -1;
    QFile::remove(path + ".peer");
    QFile::remove(path);
    return times;
}

struct SearchTimes {
    double longestGap = 0;
    double total = 0;
    bool ok = false;
};

// The search dialog of a page, 1,000 found devices from another thread.
SearchTimes MeasureSearch()
{
    SearchTimes times;
    nsPlatSvrMgr::CPlatSvrMgr loader(NXGUI::NxDir::GetCurrentPath());
    nsPlatSvrMgr::CSvrBus* bus = loader.GetSvrBus();
    if (!bus || !loader.LoadSvr("Nodolink.dll") || !loader.LoadSvr("Nodora.dll"))
        return times;
    auto host = std::make_unique<QWidget>();
    host->resize(1280, 720);
    QWidget* page = NodoraTest::RequestPage(bus, host.get());
    if (!page)
        return times;
    host->show();
    (void)QTest::qWaitForWindowExposed(host.get());
    QTest::qWait(100);

    std::vector<DeviceMgr::tagSearchDeviceMsg> found(kFound);
    for (int i = 0; i < kFound; ++i) {
        found[i].deviceType = "NVD";
        found[i].ip = "10.9.0." + std::to_string((i * 37) % 254 + 1);
        found[i].port = 37777;
        found[i].mac = "02:00:00:00:" + std::to_string(i / 256) + ":" + std::to_string(i % 256);
    }
    // Runs inside the dialog's modal loop, then closes it.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        const char* const editors[] = {"edtNetSectionStart", "edtNetSectionEnd"};
        const char* const last[] = {"0", "255"};
        for (int e = 0; e < 2; ++e) {
            QWidget* editor = dialog->findChild<QWidget*>(editors[e]);
            const QString parts[] = {"10", "9", "0", last[e]};
            for (int k = 0; k < 4; ++k)
                editor->findChild<QLineEdit*>(QString("ipPart%1").arg(k))->setText(parts[k]);
        }
        auto* view = dialog->findChild<QAbstractItemView*>("tabViewOnlineDev");
        GapTimer gaps;
        Foundation::CEventBus* events = bus->GetEventBus();
        const auto start = Clock::now();
        gaps.Start();
        std::thread publisher([&] {
            for (const DeviceMgr::tagSearchDeviceMsg& msg : found)
                events->Publish(msg);
        });
        while (view->model()->rowCount() < kFound && MsSince(start) < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        view->viewport()->repaint();
        times.total = MsSince(start);
        times.longestGap = gaps.Stop();
        publisher.join();
        times.ok = view->model()->rowCount() == kFound;
        static_cast<QDialog*>(dialog)->reject();
    });
    QTest::mouseClick(page->findChild<QPushButton*>("btnSearch"), Qt::LeftButton);
    host.reset();
    QCoreApplication::processEvents();
    return times;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir user;
    qputenv("VELMORA_USER_DIR", user.path().toUtf8());
    QApplication app(argc, argv);
    NodoraTest::PreparePageProcess(user.filePath("SystemConfig.ini"), QString::fromUtf8(VELMORA_APP_DIR));
    NXGUI::NxSetting::GetInstance()->WriteValue("SkinStyle", "SkinFolder", "DustyBlue");
    NXGUI::SetSkinVersion("DustyBlue");
    QOperatorDB::GetInstance()->connectDataBase("QSQLITE", "nodora-bench");
    QOperatorDB::GetInstance()->createTable();
    std::string error;
    if (!velmora::sim::SimControl::loadWorldText("{\"decoders\": [], \"platforms\": []}", &error)) {
        std::fprintf(stderr, "world: %s\n", error.c_str());
        return 1;
    }

    std::vector<double> ourSaves, peerSaves;
    for (int run = 0; run < kRuns; ++run) {
        const SaveTimes times = MeasureSave();
        if (times.ours < 0 || times.peer < 0) {
            std::fprintf(stderr, "the device file of %d records was not saved\n", kFileRecords);
            return 1;
        }
        ourSaves.push_back(times.ours);
        peerSaves.push_back(times.peer);
    }
    const double ourSaveMs = Median(ourSaves), peerSaveMs = Median(peerSaves);
    std::printf("device file of %d records, one device renamed and saved: %.1f ms; the same file written whole "
                "with QXmlStreamWriter: %.1f ms\n",
                kFileRecords, ourSaveMs, peerSaveMs);
    const bool saveOnly = argc > 1 && std::string(argv[1]) == "--save-only";
    if (saveOnly) {
        Bench::PrintTarget("nodora_device_file_save_vs_stream_writer", ourSaveMs / peerSaveMs, Bench::Goal::AtMost,
                           kSaveRatioLimit, "x");
        return 0;
    }

    const std::vector<DeviceMgr::tagOrgDevice> records = Answers();
    std::vector<double> page, pageGaps, peer, plain, cards, file;
    // Rounds take turns, so a busy moment of the machine hits both sides.
    for (int run = 0; run < kRuns; ++run) {
        const PageTimes times = MeasurePage(records);
        if (!times.ok) {
            std::fprintf(stderr, "the page did not show %d devices as rows and cards\n", kDevices);
            return 1;
        }
        page.push_back(times.answers);
        pageGaps.push_back(times.longestGap);
        cards.push_back(times.cards);
        peer.push_back(MeasureTreeProxy(records));
        plain.push_back(MeasurePlainTable(records));
        file.push_back(MeasureFile(records));
    }
    const double pageMs = Median(page), peerMs = Median(peer), plainMs = Median(plain);
    std::printf("%d add answers from another thread into the page, sorted and numbered: %.1f ms "
                "(longest GUI gap %.1f ms)\n",
                kDevices, pageMs, Median(pageGaps));
    std::printf("the same rows into a QStandardItemModel under a plain sort proxy in a QTreeView, sorted and "
                "numbered: %.1f ms\n",
                peerMs);
    std::printf("%d x %d texts into a plain QStandardItemModel in a QTableView: %.1f ms\n", kDevices, kColumns,
                plainMs);
    std::printf("ratio page / tree and proxy: %.2fx; page / plain table: %.2fx\n", pageMs / peerMs, pageMs / plainMs);
    std::printf("device file, %d records written once: %.1f ms\n", kDevices, Median(file));
    std::printf("card view, %d cards made and laid out on its first show: %.1f ms\n", kDevices, Median(cards));

    std::vector<double> gaps, totals;
    for (int run = 0; run < kRuns; ++run) {
        const SearchTimes times = MeasureSearch();
        if (!times.ok) {
            std::fprintf(stderr, "the search dialog did not list %d found devices\n", kFound);
            return 1;
        }
        gaps.push_back(times.longestGap);
        totals.push_back(times.total);
    }
    std::printf("search dialog, %d found devices from another thread: longest GUI gap %.1f ms, all listed in %.1f ms\n",
                kFound, Median(gaps), Median(totals));
    Bench::PrintTarget("nodora_table_add_burst_vs_tree_proxy", pageMs / peerMs, Bench::Goal::AtMost, kRatioLimit, "x");
    Bench::PrintTarget("nodora_table_add_burst_gui_gap", Median(pageGaps), Bench::Goal::AtMost, kGapLimitMs, "ms");
    Bench::PrintTarget("nodora_search_results_gui_gap", Median(gaps), Bench::Goal::AtMost, kGapLimitMs, "ms");
    Bench::PrintTarget("nodora_device_file_save_vs_stream_writer", ourSaveMs / peerSaveMs, Bench::Goal::AtMost,
                       kSaveRatioLimit, "x");
    return 0;
}

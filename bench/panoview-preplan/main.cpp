// The plan panel of a wall with many plans, offscreen: a plan list answer of
// 30 plans per page (each 16 blocks of 16 windows) handled by the wall's panel
// until every tile is painted, against as many plain frames with a label, two
// line edits and three buttons built and painted; and a repaint of 30 tiles
// against the same rectangles painted with QPainter; the tour plan chooser
// filled with the 90 plans and painted, and 64 numbered tour tiles repainted,
// each against the same rectangles painted with QPainter; a tour notice from
// a thread of its own (as the device SDK calls the notifier) until the
// current-tour bar shows the plan, against a bare queued signal between the
// same threads. It ends with:
//   target plan list to tiles: <ratio> x vs 2 x -> met or missed
//   target repaint of 30 tiles frame: <ms> ms vs 16.7 ms -> met or missed
//   target tour chooser of 90 plans frame: <ms> ms vs 16.7 ms -> met or missed
//   target repaint of 64 tour tiles frame: <ms> ms vs 16.7 ms -> met or missed
//   target tour notice to the bar: <ms> ms vs 16.7 ms -> met or missed
#include "PrePlan/PrePlanDlg.h"
#include "PrePlan/PrePlanMgr.h"
#include "PrePlan/PrePlanThumbnail.h"
#include "PrePlan/PrePlanThumbnailCache.h"
#include "module/PanoviewMetaTypes.h"
#include "plantour/PlanTourSelectorDlg.h"
#include "plantour/PrePlanTourDlg.h"
#include "plantour/PrePlanTourNotice.h"
#include "plantour/PrePlanTourThumbnail.h"
#include "plantour/QPrePlanTourWidget.h"
#include "plantour/TourRegistration.h"

#include <formkit/base/CommonFun.h>
#include <formkit/base/NxSetting.h>
#include <formkit/inputs/FolderBar.h>

#include <BenchTarget.h>
#include <BenchTiming.h>

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QDir>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Panolink::PrePlanInfo_t;

constexpr int kPlans = 30;
constexpr int kGrid = 4; // 4 x 4 blocks, each 4 x 4 windows
constexpr int kRuns = 15;

double Ms(const std::function<void()>& run)
{
    const auto start = Clock::now();
    run();
    return Bench::MsSince(start);
}

PrePlanInfo_t Plan(int type, int n)
{
    PrePlanInfo_t plan;
    plan.planType = type;
    plan.planName = "Plan" + std::to_string(type) + "-" + std::to_string(n);
    plan.ctrlId = std::to_string(type * 100 + n);
    for (int b = 0; b < kGrid * kGrid; ++b) {
        Panolink::TVWallScreen_t screen;
        screen.compositeId = "block" + std::to_string(b);
        screen.rect = {b % kGrid, b / kGrid, b % kGrid, b / kGrid};
        plan.layout.screens.push_back(screen);
        Panolink::TVWallScene_t scene;
        scene.compositeId = screen.compositeId;
        for (int w = 0; w < kGrid * kGrid; ++w) {
            Panolink::WindowInfo_t window;
            window.windowId = w;
            window.zOrder = w;
            window.rect = {(w % kGrid) * 2048, (w / kGrid) * 2048, (w % kGrid + 1) * 2048, (w / kGrid + 1) * 2048};
            scene.windows.push_back(window);
        }
        plan.scenes.push_back(scene);
    }
    return plan;
}

void Paint(QWidget* widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    widget->render(&image);
}

// The peer's tile: a frame with a label, two line edits and three buttons.
QFrame* PlainFrame(int n)
{
    auto* frame = new QFrame();
    auto* column = new QVBoxLayout(frame);
    auto* label = new QLabel(QString("Plan %1").arg(n), frame);
    label->setFixedSize(180, 88);
    column->addWidget(label);
    column->addWidget(new QLineEdit(QString("Plan %1").arg(n), frame));
    auto* row = new QHBoxLayout();
    row->addWidget(new QLineEdit(QString::number(n), frame));
    for (int i = 0; i < 3; ++i)
        row->addWidget(new QPushButton(frame));
    column->addLayout(row);
    return frame;
}

// The peer of a miniature: its blocks and windows as plain rectangles.
void PaintRectangles(QPainter& painter, const QRect& area)
{
    painter.fillRect(area, QColor("#d9dbdf"));
    const int cell = area.width() / kGrid, cellH = area.height() / kGrid;
    for (int b = 0; b < kGrid * kGrid; ++b) {
        const int bx = area.x() + (b % kGrid) * cell, by = area.y() + (b / kGrid) * cellH;
        painter.setPen(Qt::black);
        painter.drawRect(bx, by, cell, cellH);
        painter.setPen(QPen(QColor(132, 132, 135), 2));
        for (int w = 0; w < kGrid * kGrid; ++w) {
            const QRect r(bx + (w % kGrid) * cell / kGrid + 2, by + (w / kGrid) * cellH / kGrid + 2,
                          cell / kGrid - 2, cellH / kGrid - 2);
            painter.drawRect(r);
            painter.fillRect(r, QColor("#e9eaec"));
        }
    }
}

// Median of runs of ours and of the peer, interleaved. Between runs, untimed,
// the events posted meanwhile are handled, as the program's event loop does
// before the next click: left waiting, every widget deleted later would
// search thousands of them.
std::pair<double, double> Compare(const std::function<void()>& ours, const std::function<void()>& peer, int runs)
{
    ours();
    peer();
    std::vector<double> a, b;
    for (int i = 0; i < runs; ++i) {
        QCoreApplication::sendPostedEvents();
        a.push_back(Ms(ours));
        QCoreApplication::sendPostedEvents();
        b.push_back(Ms(peer));
    }
    return {Bench::Median(a), Bench::Median(b)};
}

// Receives the peer's bare queued signal on the GUI thread.
class Echo : public QObject {
    Q_OBJECT
signals:
    void sgPing(int n);

public:
    std::atomic<int> last{-1};
    void onPing(int n) { last = n; }
};

} // namespace

int main(int argc, char** argv)
{
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir settings;
    NXGUI::NxSetting::setIniPath(settings.filePath("SystemConfig.ini"));
    NXGUI::NxSetting::GetInstance()->WriteValue("SkinStyle", "SkinFolder", "DustyBlue");
    Panoview::RegisterPanoviewMetaTypes();

    Panolink::IPrePlan::GetPrePlanDetailsEvent answer;
    answer.deviceId = 7;
    answer.tvWallId = 0;
    answer.success = true;
    for (int type = 1; type <= 3; ++type)
        for (int n = 0; n < kPlans; ++n)
            answer.plans.push_back(Plan(type, n));

    // Ours: the wall's panel takes the answer and every page's tiles are painted.
    CTVWallPrePlan panel(7);
    QString error;
    QWidget* bar = panel.loadPrePlanWidget(7, 0, error);
    bar->resize(220, 900);
    auto ours = [&] {
        QMetaObject::invokeMethod(&panel, "sltDealWithGetPrePlanDetails", Qt::DirectConnection,
                                  Q_ARG(Panolink::IPrePlan::GetPrePlanDetailsEvent, answer));
        for (CPrePlanDlg* page : {panel.videoPage(), panel.addtionPage(), panel.combinePage()})
            for (CPrePlanThumbNailDlg* tile : page->thumbNails()) {
                tile->adjustSize();
                Paint(tile);
            }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    // The peer: as many plain frames, built into a column and painted.
    auto peer = [&] {
        QWidget column;
        auto* layout = new QVBoxLayout(&column);
        std::vector<QFrame*> frames;
        for (int i = 0; i < 3 * kPlans; ++i) {
            frames.push_back(PlainFrame(i));
            layout->addWidget(frames.back());
        }
        for (QFrame* frame : frames) {
            frame->adjustSize();
            Paint(frame);
        }
    };
    ours();
    peer();
    std::vector<double> a, b;
    for (int i = 0; i < kRuns; ++i) {
        a.push_back(Ms(ours));
        b.push_back(Ms(peer));
    }
    const double listMs = Bench::Median(a), plainMs = Bench::Median(b);
    std::printf("plan list of %d plans to tiles   median %8.2f ms\n", 3 * kPlans, listMs);
    std::printf("  %d plain frames built, painted median %8.2f ms\n", 3 * kPlans, plainMs);

    // A repaint of the 30 video tiles against their rectangles painted directly.
    const QList<CPrePlanThumbNailDlg*> tiles = panel.videoPage()->thumbNails();
    QImage canvas(200, 160 * kPlans, QImage::Format_ARGB32_Premultiplied);
    auto repaint = [&] {
        QPainter painter(&canvas);
        int y = 0;
        for (CPrePlanThumbNailDlg* tile : tiles) {
            tile->render(&painter, QPoint(0, y));
            y += tile->height();
        }
    };
    auto rectangles = [&] {
        QPainter painter(&canvas);
        painter.fillRect(canvas.rect(), QColor("#d9dbdf"));
        for (int t = 0; t < kPlans; ++t)
            PaintRectangles(painter, QRect(0, t * 160, 180, 88));
    };
    repaint();
    rectangles();
    std::vector<double> c, d;
    for (int i = 0; i < kRuns * 4; ++i) {
        c.push_back(Ms(repaint));
        d.push_back(Ms(rectangles));
    }
    const double tilesMs = Bench::Median(c), rectMs = Bench::Median(d);
    std::printf("repaint of %d tiles               median %8.2f ms\n", kPlans, tilesMs);
    std::printf("  same rectangles with QPainter   median %8.2f ms  (ratio %.2fx)\n", rectMs, tilesMs / rectMs);

    // The tour plan chooser filled with every plan of the wall and painted.
    CPrePlanTourDlg* editor = panel.tourEditor();
    CPlanTourSelectorDlg* chooser = editor->selector();
    QVector<PrePlanInfo_t> all;
    panel.cache()->getAllPrePlans(all);
    QVector<PrePlanInfo_t> fewer = all;
    fewer.removeLast();
    bool flip = false;
    auto fillChooser = [&] {
        // Alternating counts: every fill makes its 90 (or 89) tiles anew.
        flip = !flip;
        QString err;
        chooser->setPlans(flip ? all : fewer, err);
        chooser->adjustSize();
        QImage image(192, 96 * all.size(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        int y = 0;
        for (CPlanTourThumbNailDlg* tile : chooser->tiles()) {
            tile->resize(190, 60);
            tile->render(&painter, QPoint(0, y));
            y += 60;
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    QImage chooserPeerImage(192, 96 * all.size(), QImage::Format_ARGB32_Premultiplied);
    auto chooserPeer = [&] {
        QPainter painter(&chooserPeerImage);
        for (int i = 0; i < all.size(); ++i)
            PaintRectangles(painter, QRect(30, i * 60 + 5, 80, 50));
    };
    const auto columnMs = Compare(fillChooser, chooserPeer, kRuns);
    std::printf("tour chooser, all %d tiles made and painted median %8.2f ms\n", all.size(), columnMs.first);
    std::printf("  same rectangles with QPainter   median %8.2f ms  (ratio %.2fx)\n", columnMs.second,
                columnMs.first / columnMs.second);
    // The frame the operator sees: the chooser filled and drawn as shown
    // (192 x 342, the tiles in view), against the rectangles in view.
    QImage shown(192, 342, QImage::Format_ARGB32_Premultiplied);
    auto showChooser = [&] {
        flip = !flip;
        QString err;
        chooser->setPlans(flip ? all : fewer, err);
        chooser->render(&shown);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    auto shownPeer = [&] {
        QPainter painter(&shown);
        painter.fillRect(shown.rect(), Qt::white);
        for (int i = 0; i * 60 < 342; ++i)
            PaintRectangles(painter, QRect(30, i * 60 + 5, 80, 50));
    };
    const auto chooserMs = Compare(showChooser, shownPeer, kRuns);
    std::printf("tour chooser of %d plans filled, frame median %8.2f ms\n", all.size(), chooserMs.first);
    std::printf("  rectangles in view with QPainter median %8.2f ms  (ratio %.2fx)\n", chooserMs.second,
                chooserMs.first / chooserMs.second);

    // 64 numbered tour tiles repainted.
    for (int i = 0; i < 64; ++i) {
        QString err;
        editor->addPrePlanTourThumbNail(all[i % all.size()], err);
        editor->thumbNails().last()->setNumbered(i + 1);
        editor->thumbNails().last()->adjustSize();
    }
    QImage tourCanvas(200, 130 * 64, QImage::Format_ARGB32_Premultiplied);
    auto tourRepaint = [&] {
        QPainter painter(&tourCanvas);
        int y = 0;
        for (CPrePlanTourThumbNailDlg* tile : editor->thumbNails()) {
            tile->render(&painter, QPoint(0, y));
            y += tile->height();
        }
    };
    auto tourPeer = [&] {
        QPainter painter(&tourCanvas);
        for (int i = 0; i < 64; ++i) {
            PaintRectangles(painter, QRect(4, i * 130 + 4, 174, 86));
            painter.fillRect(QRect(5, i * 130 + 5, 15, 15), QColor("#00B0FF"));
        }
    };
    const auto tourMs = Compare(tourRepaint, tourPeer, kRuns * 4);
    std::printf("repaint of 64 numbered tour tiles median %8.2f ms\n", tourMs.first);
    std::printf("  same rectangles with QPainter   median %8.2f ms  (ratio %.2fx)\n", tourMs.second,
                tourMs.first / tourMs.second);

    // A tour notice from another thread until the bar names the plan: the
    // notifier's callback, its queued signal through panel and manager, the bar.
    QPrePlanTourWidget tourBar;
    QObject::connect(&panel, &CTVWallPrePlan::sgSendTourInfo1, &tourBar,
                     [&](int, long, int, QString name) { tourBar.setTourInfo(name, false); });
    CPrePlanTourNotice* notice = editor->getTourNotice();
    // What the pre-plan module hands the callback: the notifier's registration.
    TourRegistration registration(notice, 7);
    Echo echo;
    QObject::connect(&echo, &Echo::sgPing, &echo, &Echo::onPing, Qt::QueuedConnection);
    std::vector<double> noticeMs, pingMs;
    for (int i = 0; i < kRuns * 4; ++i) {
        Panolink::PrePlanTourState_t state{};
        state.state = 1;
        const std::string name = "Plan1-" + std::to_string(i);
        std::strncpy(state.planName, name.c_str(), sizeof state.planName - 1);
        const QString expected = QString::fromStdString(name);
        auto start = Clock::now();
        std::thread sdk([&] { CPrePlanTourNotice::tourStateCallBack(7, 0, &state, sizeof state, &registration); });
        while (tourBar.planNameLabel()->text() != expected)
            QApplication::processEvents(QEventLoop::AllEvents);
        noticeMs.push_back(Bench::MsSince(start));
        sdk.join();

        start = Clock::now();
        std::thread other([&] { emit echo.sgPing(i); });
        while (echo.last.load() != i)
            QApplication::processEvents(QEventLoop::AllEvents);
        pingMs.push_back(Bench::MsSince(start));
        other.join();
    }
    const double noticeMedian = Bench::Median(noticeMs), pingMedian = Bench::Median(pingMs);
    std::printf("tour notice to the bar's text     median %8.3f ms\n", noticeMedian);
    std::printf("  bare queued signal, same threads median %8.3f ms  (ratio %.2fx)\n", pingMedian,
                noticeMedian / pingMedian);

    Bench::PrintTarget("plan list to tiles", listMs / plainMs, Bench::Goal::AtMost, 2.0, "x");
    Bench::PrintTarget("repaint of 30 tiles frame", tilesMs, Bench::Goal::AtMost, 16.7, "ms");
    Bench::PrintTarget("tour chooser of 90 plans frame", chooserMs.first, Bench::Goal::AtMost, 16.7, "ms");
    Bench::PrintTarget("repaint of 64 tour tiles frame", tourMs.first, Bench::Goal::AtMost, 16.7, "ms");
    Bench::PrintTarget("tour notice to the bar", noticeMedian, Bench::Goal::AtMost, 16.7, "ms");
    return 0;
}

#include "main.moc"

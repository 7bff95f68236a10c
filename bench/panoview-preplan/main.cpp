// The plan panel of a wall with many plans, offscreen: a plan list answer of
// 30 plans per page (each 16 blocks of 16 windows) handled by the wall's panel
// until every tile is painted, against as many plain frames with a label, two
// line edits and three buttons built and painted; and a repaint of 30 tiles
// against the same rectangles painted with QPainter. It ends with:
//   target plan list to tiles: <ratio> x vs 2 x -> met or missed
//   target repaint of 30 tiles frame: <ms> ms vs 16.7 ms -> met or missed
#include "PrePlan/PrePlanDlg.h"
#include "PrePlan/PrePlanMgr.h"
#include "PrePlan/PrePlanThumbnail.h"
#include "module/PanoviewMetaTypes.h"

#include <formkit/base/CommonFun.h>
#include <formkit/base/NxSetting.h>
#include <formkit/inputs/FolderBar.h>

#include <BenchTarget.h>
#include <BenchTiming.h>

#include <QApplication>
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
        const int cell = 180 / kGrid, cellH = 88 / kGrid;
        for (int t = 0; t < kPlans; ++t) {
            const int y = t * 160;
            for (int b = 0; b < kGrid * kGrid; ++b) {
                const int bx = (b % kGrid) * cell, by = y + (b / kGrid) * cellH;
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

    Bench::PrintTarget("plan list to tiles", listMs / plainMs, Bench::Goal::AtMost, 2.0, "x");
    Bench::PrintTarget("repaint of 30 tiles frame", tilesMs, Bench::Goal::AtMost, 16.7, "ms");
    return 0;
}

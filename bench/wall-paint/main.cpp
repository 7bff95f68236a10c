// One frame of a busy wall: the facade with 8 × 8 screens of 16 windows each
// (1,024 windows with texts and title bars, one selected), offscreen at
// 1920 × 1080, first in show mode 1 (the MDI wall), then in show mode 0 (the
// graphics-view wall). A full repaint and one window drag step, each against
// painting 1,024 plain rectangles with QPainter on an image of that size, in
// one run. It ends with one line per target (processor time of a frame):
//   target full repaint frame: 7.00 ms vs 16.7 ms -> met
//   target window drag step frame: 0.10 ms vs 16.7 ms -> met
//   target graphics-view full repaint frame: 9.00 ms vs 16.7 ms -> met
//   target graphics-view window drag step frame: 1.00 ms vs 16.7 ms -> met
// (each "-> missed" over 16.7 ms).
#define QTEST_QPA_MOUSE_HANDLING
#include <formkit/TVWall/NxTVWallNormalScreen.h>
#include <formkit/TVWall/NxTVWallNormalWindow.h>
#include <formkit/TVWall/NxTVWallNormalWnd.h>
#include <formkit/TVWall/NxTVWallOperateWnd.h>
#include <formkit/base/CommonFun.h>
#include <formkit/base/NxSetting.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include <BenchTarget.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using NXGUI::StructScaleRect;

constexpr int kCells = 8;
constexpr int kSplit = 4;
constexpr int kRuns = 61;
constexpr double kFrameMs = 16.7;

struct Sample {
    double wall; // ms on the clock
    double cpu;  // ms of this thread's processor time
};

double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

Sample Ms(const std::function<void()>& frame)
{
    const double cpu = ThreadCpuMs();
    const auto start = Clock::now();
    frame();
    return {std::chrono::duration<double, std::milli>(Clock::now() - start).count(), ThreadCpuMs() - cpu};
}

struct Stats {
    double best = 0;
    double median = 0;
    double cpuMedian = 0;
};

Stats Summary(const std::vector<Sample>& samples)
{
    std::vector<double> wall, cpu;
    for (const Sample& s : samples) {
        wall.push_back(s.wall);
        cpu.push_back(s.cpu);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    return {wall.front(), wall[wall.size() / 2], cpu[cpu.size() / 2]};
}

// Ours and the peer in turns, so that both see the same load of a shared machine.
std::pair<Stats, Stats> Measure(const std::function<void()>& ours, const std::function<void()>& peer)
{
    ours(); // warm-up: fonts, pictures, style sheets
    peer();
    std::vector<Sample> a, b;
    for (int i = 0; i < kRuns; ++i) {
        a.push_back(Ms(ours));
        b.push_back(Ms(peer));
    }
    return {Summary(a), Summary(b)};
}

void Populate(NXGUI::NxTVWallOperateWnd& wall, int mode)
{
    wall.SetShowMode(mode);
    wall.SetWindowTitleShow(true);
    wall.SetTVWallGridCount(kCells, kCells);
    const double cell = 1.0 / kCells;
    const double part = 1.0 / kSplit;
    for (int s = 0; s < kCells * kCells; ++s) {
        const int row = s / kCells, col = s % kCells;
        wall.AddScreen(StructScaleRect(col * cell, row * cell, (col + 1) * cell, (row + 1) * cell), s);
        for (int w = 0; w < kSplit * kSplit; ++w) {
            const int r = w / kSplit, c = w % kSplit;
            const int index =
                wall.OpenWindow(s, StructScaleRect(c * part, r * part, (c + 1) * part, (r + 1) * part), w);
            wall.SetWindowContentText(s, index, QString("Cam %1").arg(s * 16 + w));
            wall.SetWindowZValue(s, index, w + 1, false);
        }
    }
}

// The peer: 1,024 plain rectangles, outlined and filled, on a 1920 × 1080 image.
void PaintRectangles(QImage& image)
{
    QPainter painter(&image);
    painter.fillRect(image.rect(), QColor(41, 41, 41));
    painter.setPen(QColor(76, 81, 87));
    painter.setBrush(QColor(233, 234, 236));
    const int w = image.width() / (kCells * kSplit), h = image.height() / (kCells * kSplit);
    for (int i = 0; i < kCells * kSplit * kCells * kSplit; ++i)
        painter.drawRect((i % (kCells * kSplit)) * w, (i / (kCells * kSplit)) * h, w - 2, h - 2);
}

void Report(const char* name, const Stats& ours, const Stats& peer)
{
    std::printf("%-22s best %7.2f ms  median %7.2f ms  (processor %7.2f ms)\n", name, ours.best, ours.median,
                ours.cpuMedian);
    std::printf("%-22s best %7.2f ms  median %7.2f ms  (processor %7.2f ms)\n", "  1,024 rectangles", peer.best,
                peer.median, peer.cpuMedian);
    std::printf("  ratio %.2fx (medians; processor time %.2fx)\n", ours.median / peer.median,
                ours.cpuMedian / peer.cpuMedian);
}

} // namespace

int main(int argc, char** argv)
{
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The skin (style sheets, pictures) lies in the application directory.
    QString appDir = QString::fromLocal8Bit(qgetenv("VELMORA_APP_DIR"));
    if (appDir.isEmpty())
        appDir = QCoreApplication::applicationDirPath() + "/../bin";
    QDir::setCurrent(appDir);
    NXGUI::NxDir::SetCurrentPath(appDir);
    QTemporaryDir settings;
    NXGUI::NxSetting::setIniPath(settings.filePath("SystemConfig.ini"));
    NXGUI::SetSkinVersion("Dark");
    NXGUI::NxSetting::GetInstance()->WriteValue("SkinStyle", "SkinFolder", "Dark");

    const auto built = Clock::now();
    NXGUI::NxTVWallOperateWnd wall;
    wall.setWindowFlags(Qt::FramelessWindowHint);
    Populate(wall, 1);
    wall.resize(1920, 1080);
    wall.show();
    if (!QTest::qWaitForWindowExposed(&wall)) {
        std::fprintf(stderr, "bench_wall_paint: the wall was never shown\n");
        return 1;
    }
    QApplication::processEvents();
    std::printf("wall of %d windows built and shown in %.0f ms\n", wall.GetWindowCount(0) * kCells * kCells,
                std::chrono::duration<double, std::milli>(Clock::now() - built).count());

    // One window selected, with its title bar: the one that is dragged.
    const int screen = 9;
    wall.SetSelectedScreenIndex(screen);
    wall.SetSelectedWindowIndexs(screen, 5, true);
    QApplication::processEvents();

    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    const auto peer = [&] { PaintRectangles(image); };
    // Every widget on screen invalidated and painted, as after a zoom step (the
    // window's buffer keeps undamaged widgets, so a plain repaint would not).
    QList<QWidget*> shown;
    for (QWidget* widget : wall.findChildren<QWidget*>()) {
        if (widget->isVisible())
            shown << widget;
    }
    const auto full = Measure(
        [&] {
            wall.update();
            for (QWidget* widget : shown)
                widget->update();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        },
        peer);

    // A drag step: one mouse move over the held window and the frame it causes.
    QMdiArea* area = nullptr;
    for (QMdiArea* candidate : wall.findChildren<QMdiArea*>()) {
        if (candidate->geometry().contains(candidate->parentWidget()->mapFrom(&wall, QPoint(300, 200))))
            area = candidate;
    }
    if (!area) {
        std::fprintf(stderr, "bench_wall_paint: no screen under the drag\n");
        return 1;
    }
    StructScaleRect scale;
    wall.GetWindowScale(screen, 5, scale);
    const QSize size = area->viewport()->size();
    const QPoint start(int(size.width() * (scale.dLeft + scale.dRight) / 2),
                       int(size.height() * (scale.dTop + scale.dBottom) / 2));
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder))
        if (sub->inherits("NXGUI::NxTVWallDisplayWindow"))
            windows << sub;
    QMdiSubWindow* dragged = windows.value(5);
    const QPoint before = dragged ? dragged->pos() : QPoint();
    QTest::mousePress(area->viewport(), Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(area->viewport(), start + QPoint(8, 8)); // past the drag distance
    if (!dragged || dragged->pos() != before + QPoint(8, 8)) {
        std::fprintf(stderr, "bench_wall_paint: the window does not follow the drag\n");
        return 1;
    }
    int step = 0;
    const auto drag = Measure(
        [&] {
            step = (step + 1) % 2;
            QTest::mouseMove(area->viewport(), start + QPoint(8 + step * 6, 8 + step * 4));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        },
        peer);
    QTest::mouseRelease(area->viewport(), Qt::LeftButton, Qt::NoModifier, start + QPoint(8, 8));

    wall.hide();

    // The same wall drawn with the graphics view.
    NXGUI::NxTVWallOperateWnd normal;
    normal.setWindowFlags(Qt::FramelessWindowHint);
    Populate(normal, 0);
    normal.resize(1920, 1080);
    normal.show();
    if (!QTest::qWaitForWindowExposed(&normal)) {
        std::fprintf(stderr, "bench_wall_paint: the graphics-view wall was never shown\n");
        return 1;
    }
    normal.SetSelectedScreenIndex(screen);
    normal.SetSelectedWindowIndexs(screen, 5, true);
    QApplication::processEvents();
    auto* view = normal.findChild<NXGUI::NxTVWallNormalWnd*>();
    NXGUI::NxTVWallNormalWindow* item = view ? view->Screen(screen)->GetWindow(5) : nullptr;
    if (!item) {
        std::fprintf(stderr, "bench_wall_paint: no graphics-view window to drag\n");
        return 1;
    }
    const auto viewFull = Measure(
        [&] {
            view->viewport()->update();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        },
        peer);
    const QPoint grab = view->mapFromScene(item->mapToScene(item->boundingRect().center()));
    const QPointF itemBefore = item->pos();
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, grab);
    QTest::mouseMove(view->viewport(), grab + QPoint(8, 8));
    if (item->pos() != itemBefore + QPointF(8, 8)) {
        std::fprintf(stderr, "bench_wall_paint: the graphics-view window does not follow the drag\n");
        return 1;
    }
    const auto viewDrag = Measure(
        [&] {
            step = (step + 1) % 2;
            QTest::mouseMove(view->viewport(), grab + QPoint(8 + step * 6, 8 + step * 4));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        },
        peer);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, grab + QPoint(8, 8));

    Report("full repaint", full.first, full.second);
    Report("window drag step", drag.first, drag.second);
    Report("graphics-view repaint", viewFull.first, viewFull.second);
    Report("graphics-view drag", viewDrag.first, viewDrag.second);
    // Judged on the frame's processor time: on a shared machine the clock also
    // counts the time other processes held the processor.
    auto target = [](const char* name, double value) {
        Bench::PrintTarget(name, value, Bench::Goal::AtMost, kFrameMs, "ms");
    };
    target("full repaint frame", full.first.cpuMedian);
    target("window drag step frame", drag.first.cpuMedian);
    target("graphics-view full repaint frame", viewFull.first.cpuMedian);
    target("graphics-view window drag step frame", viewDrag.first.cpuMedian);
    return 0;
}

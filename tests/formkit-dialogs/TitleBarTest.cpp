/*
 * Checks the parts of a window that draws its own frame: the title bar's stretch zones and the
 * signals of a stretch, the factory that maximises and restores windows, and the label that
 * centres a title over the whole bar. Mouse input is built as QMouseEvent objects and sent
 * straight to the title, so the real pointer plays no part. The zone table calls
 * calculateCurrentStrechRect() after each change of size and before it asks for a zone. The label
 * is judged by the pixels it paints into a transparent image.
 */
#include "ModalDriver.h"

#include <formkit/dialogs/NxBaseWindowTitle.h>
#include <formkit/dialogs/NxWindowGeometryFactory.h>
#include <formkit/dialogs/NxWindowTitleLabel.h>

#include <QApplication>
#include <QDesktopWidget>
#include <QHBoxLayout>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

using NXGUI::NxBaseWindowTitle;

namespace {

// Exposes the hit test for the table below.
class ProbeTitle : public NxBaseWindowTitle {
public:
    using NxBaseWindowTitle::NxBaseWindowTitle;
    int stateAt(QPoint p) { return getCurrentStretchState(p); }
};

// Sends a move with no button held and with matching local and global positions. It also serves as
// the drag after a press: the title must then go by the stretch it has begun, not by the buttons
// in the event.
void hover(QWidget* w, QPoint p)
{
    QMouseEvent move(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

} // namespace

TEST(TitleBar, StretchZonesHitTest)
{
    QWidget window;
    window.resize(300, 45);
    auto* title = new ProbeTitle(&window);
    title->setGeometry(0, 0, 300, 45);
    title->calculateCurrentStrechRect();
    // The states are 1 top left, 2 top, 3 top right, 4 right, 8 left and 0 none. Corners are 4
    // pixels wide: x = 3 is still corner and x = 4 is top, while on the right the corner starts at
    // 300 - 4 = 296. The side zones end at y = 40, so the last 4 of the 45 rows belong to no zone.
    const struct {
        QPoint p;
        int state;
    } cases[] = {
        {{3, 3}, 1},  {{4, 0}, 2},  {{150, 3}, 2},  {{296, 0}, 3},  {{296, 10}, 4},
        {{0, 10}, 8}, {{3, 40}, 8}, {{150, 20}, 0}, {{296, 41}, 0}, {{0, 41}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(title->stateAt(c.p), c.state) << c.p.x() << "," << c.p.y();

    // A title narrower than 8 pixels has no top zone: presses fall to the corners.
    title->resize(6, 45);
    title->calculateCurrentStrechRect();
    // The last 4 of 6 pixels would start at x = 2 and overlap the left corner, which reaches x =
    // 3. The left corner wins there, so 3 gives state 1, and 4 and 5 give state 3.
    EXPECT_EQ(title->stateAt(QPoint(3, 1)), 1);
    EXPECT_EQ(title->stateAt(QPoint(4, 1)), 3);
    EXPECT_EQ(title->stateAt(QPoint(5, 1)), 3);
}

TEST(TitleBar, HoverCursorAndStretchSignals)
{
    QWidget window;
    window.resize(300, 100);
    auto* title = new ProbeTitle(&window);
    title->setGeometry(0, 0, 300, 45);
    title->setMouseTracking(true); // hover cursors need tracking, as the dialog switches on
    window.show();
    ASSERT_TRUE(ModalDriver::WaitFor([&] { return window.isVisible(); }));
    QSignalSpy start(title, &NxBaseWindowTitle::SignalStartTitleStretch);
    QSignalSpy stretching(title, &NxBaseWindowTitle::SignalTitleStretching);
    QSignalSpy end(title, &NxBaseWindowTitle::SignalEndTitleStretch);

    hover(title, QPoint(150, 1));
    EXPECT_EQ(title->cursor().shape(), Qt::SizeVerCursor);
    hover(title, QPoint(1, 1));
    EXPECT_EQ(title->cursor().shape(), Qt::SizeFDiagCursor);

    // Moving disabled: hover still follows, but a press starts nothing.
    title->SetOpenWidgetMoveEnable(false);
    QMouseEvent press(QEvent::MouseButtonPress, QPoint(1, 1), title->mapToGlobal(QPoint(1, 1)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(title, &press);
    EXPECT_EQ(start.count(), 0);
    title->SetOpenWidgetMoveEnable(true);

    // The same event object is sent again. Only the enable flag has changed since the first send,
    // so the flag alone decides whether a stretch starts.
    QApplication::sendEvent(title, &press);
    ASSERT_EQ(start.count(), 1);
    EXPECT_EQ(start.first().at(0).toInt(), 1);
    // The point (5, 5) is outside the 4 pixel corner and still counts as stretching, because the
    // zone is settled at the press and not looked up again during the drag.
    hover(title, QPoint(5, 5));
    EXPECT_EQ(stretching.count(), 1);
    // For a release Qt gives the button let go as button() and those still held as buttons(),
    // hence LeftButton followed by NoButton.
    QMouseEvent release(QEvent::MouseButtonRelease, QPoint(5, 5), title->mapToGlobal(QPoint(5, 5)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(title, &release);
    EXPECT_EQ(end.count(), 1);
    EXPECT_EQ(title->currentStretchState(), NxBaseWindowTitle::StretchNone);
}

TEST(TitleBar, GeometryFactoryMaximiseRestoreFullScreen)
{
    NXGUI::NxWindowGeometryFactory factory;
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setGeometry(40, 50, 200, 100);
    window.show();
    ASSERT_TRUE(ModalDriver::WaitFor([&] { return window.isVisible(); }));
    // Read back after the show instead of repeating the numbers above, since the window system may
    // place the window differently.
    const QRect normal = window.geometry();

    // Restoring a window never maximised only sets the type (and resizes when asked).
    factory.ShowWindowNormal(&window, QSize(220, 110));
    EXPECT_EQ(window.size(), QSize(220, 110));
    // Back to the size held in normal; otherwise maximising would remember 220 x 110 and the
    // comparisons with normal would fail.
    window.resize(200, 100);

    factory.ShowWindowMaximized(&window);
    EXPECT_TRUE(factory.IsWindowMaximized(&window));
    // Maximised means the available area, without panels or task bars; full screen further down
    // means the whole screen.
    EXPECT_EQ(window.geometry(), QApplication::desktop()->availableGeometry(&window));
    EXPECT_EQ(factory.WindowNormalGeometry(&window), normal);
    // An invalid QSize asks for no particular size, so the remembered geometry comes back.
    // Restoring also forgets it, which is why WindowNormalGeometry() is null afterwards.
    factory.ShowWindowNormal(&window, QSize());
    EXPECT_FALSE(factory.IsWindowMaximized(&window));
    EXPECT_EQ(window.geometry(), normal);
    EXPECT_TRUE(factory.WindowNormalGeometry(&window).isNull());

    factory.ShowWindowFullScreen(&window);
    EXPECT_TRUE(factory.IsWindowFullScreen(&window));
    EXPECT_EQ(window.geometry(), QApplication::desktop()->screenGeometry(&window));
    factory.ShowWindowNormal(&window, QSize());
    EXPECT_EQ(window.geometry(), normal);

    // Null windows and empty targets are ignored.
    factory.ShowWindowMaximized(nullptr);
    EXPECT_FALSE(factory.IsWindowMaximized(nullptr));
    factory.SetWindowGeometry(&window, QRect());
    // One side of zero is enough to make a size empty, so 0 x 10 is ignored just like the null
    // rectangle.
    factory.ResizeWindow(&window, QSize(0, 10));
    EXPECT_EQ(window.geometry(), normal);
}

TEST(TitleBar, ParentlessTitleActsOnItself)
{
    NxBaseWindowTitle orphan;
    // The title bar is its own window here, so the slots do act on it.
    QSignalSpy changed(&orphan, &NxBaseWindowTitle::SignalWndSizeStatusChanged);
    orphan.OnShowNormal();
    EXPECT_EQ(changed.count(), 1);
}

TEST(TitleBar, LabelCentresTitleOnWholeBar)
{
    QWidget bar;
    bar.resize(400, 45);
    auto* layout = new QHBoxLayout(&bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* label = new NXGUI::NxWindowTitleLabel(&bar);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    auto* buttons = new QWidget(&bar);
    // With no margins and no spacing the label gets the rest of the bar, 400 - 150 = 250 pixels.
    // That puts its own middle at 125, well away from the bar's middle at 200.
    buttons->setFixedWidth(150);
    layout->addWidget(label);
    layout->addWidget(buttons);
    label->SetTitleText(QStringLiteral("IIIIIIII"));
    bar.show();
    ASSERT_TRUE(ModalDriver::WaitFor([&] { return bar.isVisible(); }));
    ASSERT_EQ(label->width(), 250);

    QImage image(label->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // DrawChildren without DrawWindowBackground leaves the background out, so a pixel that is not
    // transparent comes from the title.
    label->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // Started the wrong way round, at 250 and -1, so that the first painted pixel sets both. If
    // right is still -1 nothing was painted, and the assertion stops the test before the average
    // is taken.
    int left = image.width(), right = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (qAlpha(image.pixel(x, y)) > 0) {
                left = qMin(left, x);
                right = qMax(right, x);
            }
        }
    }
    ASSERT_GE(right, 0);
    // Centred on the bar's middle (200), not on the label's (125).
    EXPECT_NEAR((left + right) / 2.0, 200.0, 4.0);

    // An empty title with no pixmap paints nothing at all.
    label->SetTitleText(QString());
    // Without clearing, the pixels of the previous title would still be found.
    image.fill(Qt::transparent);
    label->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    bool any = false;
    for (int x = 0; x < image.width() && !any; ++x)
        for (int y = 0; y < image.height() && !any; ++y)
            any = qAlpha(image.pixel(x, y)) > 0;
    EXPECT_FALSE(any);
}

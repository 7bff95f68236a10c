/*
 * Drives a wall widget in tests with synthetic mouse and wheel events and finds its inner widgets
 * through Qt's object tree. Each test gets a fresh facade in SetUp(); MakeWall() sizes and shows
 * it and sets the grid, after which screens are added. Lookups run from the wall to a screen and
 * on to a window, skip hidden widgets and return null when nothing matches, while the helpers
 * built on them dereference the result, so the target has to exist. Mouse events go to a screen's
 * viewport, so their positions are relative to it.
 */
#include "WallFixture.h"

#include <PointerParking.h>

#include <QtTest/qtestspontaneevent.h>

#include <QApplication>
#include <QWheelEvent>

#include <cmath>

namespace WallTest {

using NXGUI::StructScaleRect;

::testing::AssertionResult SameScale(const StructScaleRect& a, const StructScaleRect& e, double tolerance)
{
    if (std::fabs(a.dLeft - e.dLeft) <= tolerance && std::fabs(a.dTop - e.dTop) <= tolerance &&
        std::fabs(a.dRight - e.dRight) <= tolerance && std::fabs(a.dBottom - e.dBottom) <= tolerance &&
        a.bInteractive == e.bInteractive)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << a.dLeft << ", " << a.dTop << ", " << a.dRight << ", "
                                         << a.dBottom << ", " << a.bInteractive << ") expected (" << e.dLeft << ", "
                                         << e.dTop << ", " << e.dRight << ", " << e.dBottom << ", " << e.bInteractive
                                         << ")";
}

void Wheel(QWidget* widget, const QPoint& pos, int delta)
{
    QWheelEvent event(QPointF(pos), QPointF(widget->mapToGlobal(pos)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // QTest marks its own events as spontaneous in the same way; a widget then takes the event as
    // coming from the window system.
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(widget, &event);
}

void WallFixture::SetUp()
{
    TestSupport::ParkPointerOffEveryWindow();
    facade = std::make_unique<NXGUI::NxTVWallOperateWnd>();
    facade->SetShowMode(1);
    facade->SetWindowTitleShow(true);
}

void WallFixture::TearDown()
{
    // The facade goes first and the deferred deletes it leaves are run at once, so they do not
    // reach into the next test.
    facade.reset();
    Settle();
}

void WallFixture::Settle()
{
    // processEvents() does not carry out deferred deletes when no event loop is running, so they
    // are sent by hand first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void WallFixture::MakeWall(int width, int height, int rows, int cols)
{
    facade->resize(width, height);
    facade->show();
    // A failed ASSERT here returns from MakeWall() only; the calling code goes on.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(facade.get()));
    facade->SetTVWallGridCount(rows, cols);
}

void WallFixture::AddWholeScreen()
{
    const int index = facade->AddScreen(StructScaleRect(0, 0, 1, 1), QString("s0"));
    ASSERT_EQ(index, facade->GetScreenCount() - 1);
    Settle();
}

QWidget* WallFixture::Wall() const
{
    for (QWidget* child : facade->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->inherits("NXGUI::NxTVWallDisplayWnd") && !child->isHidden())
            return child;
    }
    return nullptr;
}

QMdiArea* WallFixture::Screen(int screen) const
{
    QList<QMdiArea*> screens;
    for (QMdiArea* area : Wall()->findChildren<QMdiArea*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!area->isHidden())
            screens << area;
    }
    return screens.value(screen, nullptr);
}

QWidget* WallFixture::Area(int screen) const
{
    return Screen(screen)->viewport();
}

QMdiSubWindow* WallFixture::Window(int screen, int window) const
{
    QList<QMdiSubWindow*> windows;
    // Creation order keeps a window's index steady when a click changes the stacking.
    for (QMdiSubWindow* sub : Screen(screen)->subWindowList(QMdiArea::CreationOrder)) {
        if (sub->inherits("NXGUI::NxTVWallDisplayWindow") && !sub->isHidden())
            windows << sub;
    }
    return windows.value(window, nullptr);
}

QWidget* WallFixture::TitleChild(int screen, int window, const char* objectName) const
{
    return Window(screen, window)->findChild<QWidget*>(objectName);
}

QRect WallFixture::WindowRect(int screen, int window) const
{
    return Window(screen, window)->geometry();
}

void WallFixture::Press(int screen, QPoint pos, Qt::MouseButton button)
{
    QTest::mousePress(Area(screen), button, Qt::NoModifier, pos);
}

void WallFixture::MoveTo(int screen, QPoint pos)
{
    QTest::mouseMove(Area(screen), pos);
}

void WallFixture::Release(int screen, QPoint pos, Qt::MouseButton button)
{
    QTest::mouseRelease(Area(screen), button, Qt::NoModifier, pos);
}

void WallFixture::Click(int screen, QPoint pos, Qt::MouseButton button)
{
    QTest::mouseClick(Area(screen), button, Qt::NoModifier, pos);
}

void WallFixture::Drag(int screen, QPoint from, QPoint to, Qt::MouseButton button)
{
    Press(screen, from, button);
    // Dragging from (0, 0) to (100, 40) moves through (25, 10), (50, 20) and (75, 30) to the end
    // point, so the release comes without a jump.
    for (int step = 1; step <= 4; ++step)
        MoveTo(screen, from + (to - from) * step / 4);
    Release(screen, to, button);
}

void WallFixture::ClickWidget(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

} // namespace WallTest

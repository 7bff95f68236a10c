// A shown wall facade in show mode 1 with helpers to reach its screens and
// windows and to drive them with real mouse events.
#pragma once

#define QTEST_QPA_MOUSE_HANDLING
#include <formkit/TVWall/NxTVWallOperateWnd.h>

#include <QList>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPoint>
#include <QtTest>

#include <gtest/gtest.h>

#include <memory>

namespace WallTest {

// Fractions equal within a pixel-conversion rounding error.
::testing::AssertionResult SameScale(const NXGUI::StructScaleRect& actual, const NXGUI::StructScaleRect& expected,
                                     double tolerance = 1e-9);

// Sends a wheel step to a widget as the window system would (propagating upwards).
void Wheel(QWidget* widget, const QPoint& pos, int delta);

class WallFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The facade at this size, rows × cols cells, and one screen over all of them.
    void MakeWall(int width, int height, int rows = 1, int cols = 1);
    void AddWholeScreen();

    QWidget* Wall() const;
    QMdiArea* Screen(int screen) const;
    // The screen's window area; mouse positions below are in its coordinates.
    QWidget* Area(int screen) const;
    QMdiSubWindow* Window(int screen, int window) const;
    QWidget* TitleChild(int screen, int window, const char* objectName) const;
    // Window rectangle in pixels of its screen area.
    QRect WindowRect(int screen, int window) const;

    void Press(int screen, QPoint pos, Qt::MouseButton button = Qt::LeftButton);
    void MoveTo(int screen, QPoint pos);
    void Release(int screen, QPoint pos, Qt::MouseButton button = Qt::LeftButton);
    void Click(int screen, QPoint pos, Qt::MouseButton button = Qt::LeftButton);
    // Press, a few moves along the way, release.
    void Drag(int screen, QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton);
    void ClickWidget(QWidget* widget);
    static void Settle();

    std::unique_ptr<NXGUI::NxTVWallOperateWnd> facade;
};

} // namespace WallTest

/*
 * Drives frameless NxDialog windows with made-up mouse events, button clicks and nested exec()
 * calls, and checks the geometry, results, stored size and shadow that follow. The mouse helpers
 * send events straight to a widget, so their effect is there as soon as they return. Closing is
 * animated unless a test switches that off; with the animation on, a test has to go through exec()
 * or wait until isClosing() turns false. Two things outlive a single dialog: the sizes kept in
 * DialogCfg.ini, and the count of running exec() calls, which has to be back at 0 after a nested
 * run.
 */
#include "ModalDriver.h"

#include <formkit/base/NxHelpers.h>
#include <formkit/base/NxSetting.h>
#include <formkit/base/ShadowEffect.h>
#include <formkit/dialogs/NxDialog.h>
#include <formkit/dialogs/NxDialogTitle.h>

#include <QApplication>
#include <QDesktopWidget>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using NXGUI::NxDialog;

namespace {

void sendMouse(QWidget* target, QEvent::Type type, const QPoint& localPos, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    // The global position is worked out from where the target is now, because a drag is followed
    // in screen coordinates while the widget itself may move.
    QMouseEvent event(type, localPos, target->mapToGlobal(localPos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Drags on `target` from `from` by `delta` (local coordinates) with the left button.
void drag(QWidget* target, const QPoint& from, const QPoint& delta)
{
    // A move with no button held comes first, as with a real pointer, so that whatever depends on
    // hovering is settled before the press.
    sendMouse(target, QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
    sendMouse(target, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    const QPoint global = target->mapToGlobal(from) + delta;
    // A move event names no button of its own; the held left button appears only in the set of
    // pressed buttons.
    QMouseEvent move(QEvent::MouseMove, target->mapFromGlobal(global), global, Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    // The local position is worked out anew, because the move may have shifted the widget.
    // Dragging from (100, 20) by (40, 25) sends the move at (140, 45); once the dialog has
    // followed, the same screen point is (100, 20) again.
    QMouseEvent release(QEvent::MouseButtonRelease, target->mapFromGlobal(global), global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

// The ASSERT leaves only this helper, so after a failure the calling test still goes on.
void showAndWait(QWidget& w)
{
    w.show();
    ASSERT_TRUE(ModalDriver::WaitFor([&] { return w.isVisible(); }));
}

// The same file the dialogs keep their sizes in, as a full path so that a test can delete it.
QString cfgPath()
{
    return QDir(NXGUI::NxDir::GetCurrentPath()).filePath(QStringLiteral("DialogCfg.ini"));
}

} // namespace

TEST(FramelessDialog, TitleBarButtonsByFlags)
{
    NxDialog bare(nullptr, NxDialog::DialogFlags());
    EXPECT_TRUE(bare.findChildren<QToolButton*>().isEmpty());
    EXPECT_EQ(bare.objectName(), QStringLiteral("CDialogUI"));
    // The size the form itself brings, used when no other is given; the stored zero further down
    // falls back to it too.
    EXPECT_EQ(bare.size(), QSize(425, 324));
    EXPECT_EQ(bare.titleBar()->height(), 45);
    EXPECT_TRUE(bare.windowFlags() & Qt::FramelessWindowHint);

    NxDialog full(nullptr, NxDialog::MinMaxButtonsHint | NxDialog::CloseButtonHint);
    QList<QToolButton*> buttons = full.findChildren<QToolButton*>();
    full.show();
    ASSERT_TRUE(ModalDriver::WaitFor([&] { return full.isVisible(); }));
    // The order of findChildren says nothing about the screen. Sorting by x is meaningful only now
    // that the dialog is shown and its layout has placed the buttons.
    std::sort(buttons.begin(), buttons.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
    QStringList names;
    for (auto* b : buttons)
        names << b->objectName() + QLatin1Char(':') + b->toolTip();
    EXPECT_EQ(names, QStringList({"pMinBtn:Minimize", "pMaxBtn:Maximize", "pCloseBtn:Close"}));
    // The buttons end 20 pixels from the right edge, after the title label.
    EXPECT_EQ(full.titleBar()->width() - (buttons.last()->x() + buttons.last()->width()), 20);
    // Without the animation close() hides the dialog at once, so no closing is under way when it
    // goes out of scope.
    full.SetCloseAnimaEnable(false);
    full.close();
}

TEST(FramelessDialog, DragMovesTheDialog)
{
    NxDialog dialog(nullptr, NxDialog::CloseButtonHint);
    dialog.resize(300, 200);
    dialog.move(100, 100);
    showAndWait(dialog);
    const QPoint before = dialog.pos();
    // The point (100, 20) is clear of the edges and of the button at the right, so the press lands
    // on the bare title bar.
    drag(dialog.titleBar(), QPoint(100, 20), QPoint(40, 25));
    EXPECT_EQ(dialog.pos(), before + QPoint(40, 25));

    // With moving disabled a press arms nothing.
    dialog.titleBar()->SetOpenWidgetMoveEnable(false);
    drag(dialog.titleBar(), QPoint(100, 20), QPoint(40, 25));
    EXPECT_EQ(dialog.pos(), before + QPoint(40, 25));
    dialog.SetCloseAnimaEnable(false);
    dialog.close();
}

TEST(FramelessDialog, MaximiseButtonAndRestore)
{
    NxDialog dialog(nullptr, NxDialog::MaximizeButtonHint | NxDialog::CloseButtonHint);
    dialog.resize(300, 200);
    dialog.move(50, 60);
    showAndWait(dialog);
    const QRect normal = dialog.geometry();
    auto* button = dialog.findChild<QToolButton*>(QStringLiteral("pMaxBtn"));
    ASSERT_NE(button, nullptr);

    button->click();
    // Maximised means filling the screen's available area, which leaves out panels and docks.
    EXPECT_EQ(dialog.geometry(), QApplication::desktop()->availableGeometry(&dialog));
    // The button's object name changes with the state, so looking for "pMaxBtn" would find nothing
    // while the dialog is maximised. The pointer taken earlier stays good.
    EXPECT_EQ(button->objectName(), QStringLiteral("pReductionBtn"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Restore"));
    EXPECT_TRUE(dialog.titleBar()->IsWindowMaximized(&dialog));

    // A maximised dialog is not dragged by its title bar.
    drag(dialog.titleBar(), QPoint(100, 20), QPoint(40, 25));
    EXPECT_EQ(dialog.geometry(), QApplication::desktop()->availableGeometry(&dialog));

    button->click();
    EXPECT_EQ(dialog.geometry(), normal);
    EXPECT_EQ(button->objectName(), QStringLiteral("pMaxBtn"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Maximize"));

    // A double click maximises only once enabled, and leaves the tooltip alone.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPoint(100, 20), dialog.titleBar()->mapToGlobal(QPoint(100, 20)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dialog.titleBar(), &dbl);
    EXPECT_EQ(dialog.geometry(), normal);
    dialog.SetOpenDoubleClickTitle(true);
    QApplication::sendEvent(dialog.titleBar(), &dbl);
    EXPECT_EQ(button->objectName(), QStringLiteral("pReductionBtn"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Maximize"));
    // The same double click, sent once more, takes the dialog back to its former geometry.
    QApplication::sendEvent(dialog.titleBar(), &dbl);
    EXPECT_EQ(dialog.geometry(), normal);
    dialog.SetCloseAnimaEnable(false);
    dialog.close();
}

TEST(FramelessDialog, StretchByEdgesAndCorners)
{
    NxDialog dialog(nullptr, NxDialog::CloseButtonHint);
    dialog.SetSupportStretch(true);
    dialog.resize(300, 200);
    dialog.move(100, 100);
    showAndWait(dialog);

    // Bottom-right corner grows the dialog by the drag.
    drag(&dialog, QPoint(298, 198), QPoint(30, 20));
    EXPECT_EQ(dialog.geometry(), QRect(100, 100, 330, 220));

    // Left edge dragged right past the minimum width keeps the current left.
    dialog.setMinimumWidth(200);
    drag(&dialog, QPoint(1, 100), QPoint(200, 0));
    // Dragging the left edge 200 to the right would leave 330 - 200 = 130, below the minimum of
    // 200. The width stops at 200 and the left edge stays at 100 instead of moving to 300.
    EXPECT_EQ(dialog.geometry().left(), 100);
    EXPECT_EQ(dialog.width(), 200);

    // The top edge lies on the title bar, which hands the stretch to the dialog.
    const QRect before = dialog.geometry();
    drag(dialog.titleBar(), QPoint(100, 1), QPoint(0, -15));
    // Only the top moves: it goes from 100 up to 85 and the height grows from 220 to 235, while
    // the bottom stays put.
    EXPECT_EQ(dialog.geometry(), before.adjusted(0, -15, 0, 0));

    // A size set by code after showing moves the zones with the edges.
    dialog.setGeometry(100, 100, 400, 260);
    drag(&dialog, QPoint(398, 258), QPoint(10, 10));
    // (398, 258) is 2 pixels inside the corner of the new 400 by 260 size. Zones left over from
    // the old size would not have caught it.
    EXPECT_EQ(dialog.geometry(), QRect(100, 100, 410, 270));
    // The title bar also covers the upper part of the right edge and has to pass that stretch on
    // too: 410 - 10 = 400.
    drag(dialog.titleBar(), QPoint(dialog.titleBar()->width() - 2, 20), QPoint(-10, 0));
    EXPECT_EQ(dialog.geometry(), QRect(100, 100, 400, 270));

    // Without stretch support the edges do nothing.
    NxDialog fixed(nullptr, NxDialog::CloseButtonHint);
    fixed.resize(300, 200);
    showAndWait(fixed);
    const QRect fixedBefore = fixed.geometry();
    drag(&fixed, QPoint(298, 198), QPoint(30, 20));
    EXPECT_EQ(fixed.geometry(), fixedBefore);
    dialog.SetCloseAnimaEnable(false);
    fixed.SetCloseAnimaEnable(false);
    dialog.close();
    fixed.close();
}

TEST(FramelessDialog, RemembersSizePerNameOnCloseButton)
{
    // A size left by an earlier run would be used in place of the 500 by 400 given below.
    QFile::remove(cfgPath());
    {
        NxDialog first(QStringLiteral("RoundTrip"), QSize(500, 400), nullptr, NxDialog::CloseButtonHint);
        EXPECT_EQ(first.size(), QSize(500, 400));
        first.SetSupportStretch(true);
        first.SetCloseAnimaEnable(false);
        showAndWait(first);
        first.resize(640, 480);
        // The title bar's own button is clicked, since this way of closing is the one that stores
        // the size.
        ModalDriver::ClickChild(&first, QStringLiteral("pCloseBtn"));
        EXPECT_FALSE(first.isVisible());
    }
    // Read back from the file under the dialog's name, to show that the size has left the dialog's
    // memory.
    EXPECT_EQ(NXGUI::ReadIniValue(QStringLiteral("RoundTrip"), QStringLiteral("width"), QStringLiteral("DialogCfg.ini"))
                  .toInt(),
              640);
    NxDialog second(QStringLiteral("RoundTrip"), QSize(500, 400), nullptr, NxDialog::CloseButtonHint);
    EXPECT_EQ(second.size(), QSize(640, 480));

    // Ending the dialog any other way writes nothing.
    second.SetSupportStretch(true);
    second.SetCloseAnimaEnable(false);
    showAndWait(second);
    second.resize(700, 500);
    second.reject();
    NxDialog third(QStringLiteral("RoundTrip"), QSize(500, 400), nullptr, NxDialog::CloseButtonHint);
    // Still the size stored by the first dialog, not the 700 by 500 the second had when it was
    // rejected.
    EXPECT_EQ(third.size(), QSize(640, 480));

    // A stored zero keeps the form's size, not the default.
    NXGUI::WriteIniValue(QStringLiteral("Zero"), QStringLiteral("width"), 0, QStringLiteral("DialogCfg.ini"));
    NXGUI::WriteIniValue(QStringLiteral("Zero"), QStringLiteral("height"), 300, QStringLiteral("DialogCfg.ini"));
    NxDialog zero(QStringLiteral("Zero"), QSize(500, 400), nullptr, NxDialog::CloseButtonHint);
    // One zero is enough to drop the stored pair: neither the height of 300 nor the default of 500
    // by 400 is used.
    EXPECT_EQ(zero.size(), QSize(425, 324));
}

TEST(FramelessDialog, CloseAnimationRestoresGeometryAndResult)
{
    NxDialog dialog(nullptr, NxDialog::CloseButtonHint);
    dialog.resize(300, 210);
    dialog.move(120, 90);
    dialog.setMinimumSize(100, 80);
    const QRect geometry(120, 90, 300, 210);
    // Queued before exec() and run by its event loop. Accepting beforehand would end a dialog that
    // is not yet running.
    QTimer::singleShot(0, &dialog, [&] { dialog.accept(); });
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(dialog.exec(), int(QDialog::Accepted));
    EXPECT_GE(clock.elapsed(), 5); // the animation ran (scaled down for the test)
    EXPECT_FALSE(dialog.isVisible());
    // exec() returns only once the closing is over, so geometry, minimum size and opacity must all
    // be back by now, with no further waiting.
    EXPECT_EQ(dialog.geometry(), geometry);
    EXPECT_EQ(dialog.minimumSize(), QSize(100, 80));
    EXPECT_DOUBLE_EQ(dialog.windowOpacity(), 1.0);
    EXPECT_FALSE(dialog.isClosing());

    // The dialog shows again as it was.
    QTimer::singleShot(0, &dialog, [&] { dialog.reject(); });
    EXPECT_EQ(dialog.exec(), int(QDialog::Rejected));
    EXPECT_EQ(dialog.geometry(), geometry);
}

TEST(FramelessDialog, DoneWithoutAnimationHidesAtOnce)
{
    NxDialog dialog(nullptr, NxDialog::CloseButtonHint);
    dialog.SetCloseAnimaEnable(false);
    showAndWait(dialog);
    dialog.accept();
    // No wait in between: without the animation accept() has hidden the dialog by the time it
    // returns.
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
}

TEST(FramelessDialog, EmbeddedDialogRestoresOnlyWhatWasSaved)
{
    // Not a window: its opacity is never saved, so none may be restored (a restored
    // "nothing" would be opacity 0, an invisible window once it is a window again).
    QWidget host;
    // Declared after its host and so destroyed before it. The other way round the host would
    // delete a child that lives on the stack.
    NxDialog embedded(&host, NxDialog::CloseButtonHint);
    embedded.setWindowFlags(Qt::Widget);
    embedded.setGeometry(10, 10, 200, 150);
    host.resize(400, 300);
    showAndWait(host);
    embedded.show();
    embedded.accept();
    // The animation is on, so accept() returns while the dialog is still closing; the state is
    // waited for below.
    EXPECT_TRUE(embedded.isClosing());
    ASSERT_TRUE(ModalDriver::WaitFor([&] { return !embedded.isClosing(); }));
    EXPECT_FALSE(embedded.isVisible());
    EXPECT_EQ(embedded.geometry(), QRect(10, 10, 200, 150));
    // Opacity means something only for a window, so the dialog is made one again before its
    // opacity is read.
    embedded.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    EXPECT_DOUBLE_EQ(embedded.windowOpacity(), 1.0);
}

TEST(FramelessDialog, QuitExecRejectsNestedDialogs)
{
    NxDialog outer(nullptr, NxDialog::CloseButtonHint);
    NxDialog inner(nullptr, NxDialog::CloseButtonHint);
    // Neither Rejected (0) nor Accepted (1), so a value left unset cannot pass for a result.
    int innerResult = -2;
    int runningInside = 0;
    // The outer loop runs this callback, which starts the inner exec(), whose loop runs the second
    // callback. Both calls are then on the stack, hence the count of 2.
    QTimer::singleShot(0, &outer, [&] {
        QTimer::singleShot(0, &inner, [&] {
            runningInside = NxDialog::RunningExecCount();
            NxDialog::QuitExec();
            // The count is already 0 when QuitExec() returns, although both exec() calls have yet
            // to unwind, the inner one first.
            EXPECT_EQ(NxDialog::RunningExecCount(), 0);
        });
        innerResult = inner.exec();
    });
    const int outerResult = outer.exec();
    EXPECT_EQ(runningInside, 2);
    EXPECT_EQ(innerResult, int(QDialog::Rejected));
    EXPECT_EQ(outerResult, int(QDialog::Rejected));
    EXPECT_EQ(NxDialog::RunningExecCount(), 0);
}

TEST(FramelessDialog, SecondEndDuringAnimationIsHarmless)
{
    NxDialog dialog(nullptr, NxDialog::CloseButtonHint);
    dialog.resize(300, 200);
    dialog.move(40, 40);
    QSignalSpy finished(&dialog, &QDialog::finished);
    QTimer::singleShot(0, &dialog, [&] {
        dialog.accept();
        NxDialog::QuitExec(); // arrives while the dialog is already closing
    });
    // The later ending decides the result: Rejected, although accept() came first. The closing
    // itself is not run twice, so finished is emitted once and the geometry comes back.
    EXPECT_EQ(dialog.exec(), int(QDialog::Rejected));
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(dialog.geometry(), QRect(40, 40, 300, 200));
}

TEST(FramelessDialog, MoveToCenterOfDesktop)
{
    NxDialog dialog;
    dialog.resize(400, 300);
    dialog.moveToCenter();
    const QRect desk = QApplication::desktop()->geometry();
    // On a desktop of 1024 by 768 this is (312, 234).
    EXPECT_EQ(dialog.pos(), QPoint((desk.width() - 400) / 2, (desk.height() - 300) / 2));
}

TEST(FramelessDialog, MoveToCenterOfAWindowKeepsItOnTheScreen)
{
    QWidget window;
    const QRect room = window.screen()->availableGeometry();
    NxDialog dialog;
    dialog.resize(400, 300);
    // In the first case the dialog of 400 by 300 is centred: (1000 - 400) / 2 = 300 and (600 -
    // 300) / 2 = 150 from the window's corner. In the second the centre would put it 400 left of
    // and 300 above the free area, so it is moved to that area's corner.
    const struct {
        QRect window;
        QPoint expected;
    } cases[] = {
        {QRect(100, 80, 1000, 600), QPoint(100 + 300, 80 + 150)},
        // Near the screen's corner: the dialog stays whole on the screen.
        {QRect(room.left() - 500, room.top() - 400, 600, 500), room.topLeft()},
    };
    for (const auto& c : cases) {
        window.setGeometry(c.window);
        dialog.moveToCenterOf(&window);
        EXPECT_EQ(dialog.pos(), c.expected) << c.window.x();
    }
    // With no window to centre on, the desktop's centre is used.
    dialog.moveToCenterOf(nullptr);
    const QRect desk = QApplication::desktop()->geometry();
    EXPECT_EQ(dialog.pos(), QPoint((desk.width() - 400) / 2, (desk.height() - 300) / 2));
}

TEST(FramelessDialog, OwnsAndDeletesItsShadow)
{
    // The shadow is a top-level window of its own, so one left behind would show in this count.
    const int before = ModalDriver::TopLevelCount();
    // A QPointer turns null when its object is deleted, which lets the test see the shadow's end
    // without touching freed memory.
    QPointer<ShadowEffect> shadow;
    {
        NxDialog dialog(nullptr, NxDialog::CloseButtonHint);
        shadow = dialog.shadow();
        ASSERT_FALSE(shadow.isNull());
        EXPECT_TRUE(shadow->windowFlags() & Qt::Tool);
        showAndWait(dialog);
        // No compositing manager on the headless platform: no shadow, no black
        // frame (DialogX11Probe shows it under one).
        EXPECT_FALSE(shadow->isVisible());
        // The shadow follows the dialog's geometry even while hidden, 5 pixels wider on each side:
        // a dialog of 425 by 324 has one of 435 by 334.
        EXPECT_EQ(shadow->geometry(), dialog.geometry().adjusted(-5, -5, 5, 5));
        dialog.SetCloseAnimaEnable(false);
        dialog.close();
        EXPECT_FALSE(shadow->isVisible());
    }
    EXPECT_TRUE(shadow.isNull());
    EXPECT_EQ(ModalDriver::TopLevelCount(), before);

    // A parent that dies first takes the shadow along without a double delete.
    auto* parent = new QWidget;
    auto* child = new NxDialog(parent, NxDialog::CloseButtonHint);
    shadow = child->shadow();
    // The shadow is a child of the dialog's parent, not of the dialog. Deleting the parent
    // therefore reaches it from two sides: as a child of its own and through the dialog that owns
    // it.
    EXPECT_EQ(shadow->parentWidget(), parent);
    delete parent;
    EXPECT_TRUE(shadow.isNull());
}

TEST(FramelessDialog, NullCentralWidgetIsRefused)
{
    NxDialog dialog;
    dialog.AddCentralWidget(nullptr);
    // The null call must not even create the layout; the first real widget does that.
    EXPECT_EQ(dialog.GetCentralWidget()->layout(), nullptr);
    auto* content = new QWidget;
    dialog.AddCentralWidget(content);
    // Adding the content makes it a child of the central widget, so it is deleted along with the
    // dialog.
    EXPECT_EQ(content->parentWidget(), dialog.GetCentralWidget());
}

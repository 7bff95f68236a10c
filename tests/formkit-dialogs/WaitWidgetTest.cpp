/*
 * Checks the busy dialog: how a wait ends through a time-out, a stop, Escape or the deletion of
 * its parent, and which of these emit sgnUnNormalExit. StartWaiting() runs an event loop and
 * returns when the wait is over, so whatever has to happen during the wait is queued with a
 * single-shot timer beforehand. The kit's time scale and the current directory are shared by the
 * whole process, so the tests that change them put them back.
 */
#include "ModalDriver.h"

#include <formkit/base/NxKitTime.h>
#include <formkit/feedback/WaitWidget.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMovie>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using NXGUI::WaitWidget;

namespace {

// sendEvent() delivers the key before it returns and needs no focus, so the caller can check the
// result on the next line.
void pressKey(QWidget* w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

} // namespace

TEST(WaitWidget, TimeOutEndsAsAbnormalExit)
{
    const double scale = NXGUI::GetKitTimeScale();
    NXGUI::SetKitTimeScale(0.001); // 20 s become 20 ms
    WaitWidget wait;
    QSignalSpy abnormal(&wait, &WaitWidget::sgnUnNormalExit);
    wait.SetTimeOut(20);
    QElapsedTimer clock;
    clock.start();
    wait.StartWaiting();
    // The limit is a little under the 20 ms asked for, since Qt's default timers may fire slightly
    // early.
    EXPECT_GE(clock.elapsed(), 15);
    EXPECT_EQ(abnormal.count(), 1);
    EXPECT_FALSE(wait.isVisible());
    NXGUI::SetKitTimeScale(scale);

    // Zero ends on the first pass of the loop, also abnormally.
    wait.SetTimeOut(0);
    wait.StartWaiting();
    EXPECT_EQ(abnormal.count(), 2);

    // Cleared again, the next waiting outlasts the earlier time-outs until stopped.
    NXGUI::SetKitTimeScale(0.001);
    wait.SetTimeOut(-1);
    bool stillWaiting = false;
    QTimer::singleShot(80, &wait, [&] {
        stillWaiting = wait.isWaiting() && wait.isVisible();
        wait.StopWaiting(true);
    });
    wait.StartWaiting();
    NXGUI::SetKitTimeScale(scale);
    EXPECT_TRUE(stillWaiting);
    EXPECT_EQ(abnormal.count(), 2);
}

TEST(WaitWidget, ParentDeletedWhileWaiting)
{
    // The awaited answer's slot deletes the page the busy dialog sits on.
    auto* page = new QWidget;
    // The page deletes the dialog as its child. QPointer turns null at that moment, where a plain
    // pointer would be left dangling.
    QPointer<WaitWidget> wait = new WaitWidget(page);
    QTimer::singleShot(5, qApp, [page] { delete page; });
    // Has to return even though its own object is destroyed inside the loop; afterwards only the
    // QPointer may be asked.
    wait->StartWaiting();
    EXPECT_TRUE(wait.isNull());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(WaitWidget, NormalStopEmitsNothing)
{
    WaitWidget wait;
    QSignalSpy abnormal(&wait, &WaitWidget::sgnUnNormalExit);
    wait.SetTimeOut(-1);
    QTimer::singleShot(5, &wait, [&] {
        EXPECT_TRUE(wait.isWaiting());
        EXPECT_TRUE(wait.isVisible());
        wait.StopWaiting(true);
    });
    wait.StartWaiting();
    EXPECT_EQ(abnormal.count(), 0);
    EXPECT_FALSE(wait.isVisible());
    EXPECT_FALSE(wait.isWaiting());

    // Stopping when not waiting still reports an abnormal end when asked to.
    wait.StopWaiting(false);
    EXPECT_EQ(abnormal.count(), 1);
}

TEST(WaitWidget, EscapeOnlyWhenAllowed)
{
    WaitWidget wait;
    QSignalSpy abnormal(&wait, &WaitWidget::sgnUnNormalExit);
    bool stayedAfterEscape = false;
    bool stayedAfterReturn = false;
    // Escape and Return must both leave the dialog open at first. Once cancelling is allowed, the
    // second Escape ends the wait, and that one counts as abnormal. The results are kept in
    // variables and checked after the loop.
    QTimer::singleShot(5, &wait, [&] {
        pressKey(&wait, Qt::Key_Escape);
        stayedAfterEscape = wait.isVisible();
        pressKey(&wait, Qt::Key_Return);
        stayedAfterReturn = wait.isVisible();
        wait.SetPressESCToCancel(true);
        EXPECT_TRUE(wait.GetIfCanceled());
        pressKey(&wait, Qt::Key_Escape);
    });
    wait.StartWaiting();
    EXPECT_TRUE(stayedAfterEscape);
    EXPECT_TRUE(stayedAfterReturn);
    EXPECT_EQ(abnormal.count(), 1);
    EXPECT_FALSE(wait.isVisible());
}

TEST(WaitWidget, ShowsTheLoadingPicture)
{
    WaitWidget wait;
    EXPECT_FALSE(wait.usesFallbackSpinner());
    ASSERT_NE(wait.movie(), nullptr);
    EXPECT_TRUE(wait.movie()->isValid());
    bool running = false;
    QSize size;
    QTimer::singleShot(5, &wait, [&] {
        // Taken while the wait is running, because the state after StopWaiting() says nothing
        // about what the user saw.
        running = wait.movie()->state() == QMovie::Running;
        size = wait.size();
        wait.StopWaiting(true);
    });
    wait.StartWaiting();
    EXPECT_TRUE(running);
    EXPECT_FALSE(size.isEmpty());
}

TEST(WaitWidget, MissingPictureDrawsFallbackSpinner)
{
    const QString appDir = QDir::currentPath();
    QTemporaryDir empty;
    // The picture is found relative to the current directory, so the switch to an empty one has to
    // come before the dialog is built.
    QDir::setCurrent(empty.path());
    {
        WaitWidget wait;
        EXPECT_TRUE(wait.usesFallbackSpinner());
        QSize size;
        bool painted = false;
        QTimer::singleShot(5, &wait, [&] {
            size = wait.size();
            const QImage image = wait.grab().toImage();
            for (int x = 0; x < image.width() && !painted; ++x)
                for (int y = 0; y < image.height() && !painted; ++y)
                    painted = qAlpha(image.pixel(x, y)) > 0;
            wait.StopWaiting(true);
        });
        wait.StartWaiting();
        EXPECT_GE(size.width(), 32);
        EXPECT_GE(size.height(), 32);
        EXPECT_TRUE(painted);
    }
    // Restored before the temporary directory's destructor runs, as some systems refuse to remove
    // a directory that is still current.
    QDir::setCurrent(appDir);
}

/*
 * Drives the toast manager and its toasts by hand: timer events are sent straight to them, so
 * slides and fades advance by exact tick counts instead of by the clock. Most tests make a fresh
 * 240 by 400 area, add toasts, step the slide ten ticks until the newest rests at the top, and
 * then check places, heights, colours or lifetimes. The manager is one shared instance and the
 * skin is a shared setting, so what a test leaves in either carries over to the next. Captures are
 * tested too, with and without an area.
 */
#include "ModalDriver.h"

#include <formkit/base/NxSetting.h>
#include <formkit/feedback/NotifyManager.h>
#include <formkit/feedback/NotifyWidget.h>
#include <formkit/feedback/NxFeedbackScript.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QTimerEvent>

#include <memory>

#include <gtest/gtest.h>

namespace {

// Shared by all the tests, so its area, toasts and capture outlive a single test unless they are
// reset.
NotifyManager* manager()
{
    return NotifyManager::instance();
}

// One slide tick of the manager, as its 40 ms timer would deliver it.
void slideTick()
{
    // The id is read afresh for each tick because the manager stops its timer once the slide is
    // done. With -1 there is no slide to advance, so extra ticks do nothing.
    const int id = manager()->slideTimerId();
    if (id == -1)
        return;
    QTimerEvent tick(id);
    QCoreApplication::sendEvent(manager(), &tick);
}

// Advances the lifetime of one toast by a single step, delivered synchronously. The toast must
// still exist, and its fade timer id is only valid after it has reached the top.
void countdownTick(NotifyWidget* toast)
{
    QTimerEvent tick(toast->fadeTimerId());
    QCoreApplication::sendEvent(toast, &tick);
}

// The caller owns the returned widget. Toasts become its children, so deleting it deletes them as
// well, which is how the tests clean up after themselves.
QWidget* newArea()
{
    auto* area = new QWidget;
    area->resize(240, 400);
    area->show();
    NotifyManager::setNotifyArea(area, 0, 0, 240, 400);
    return area;
}

// Works out the height a toast should have from the fonts of the machine running the test, so no
// fixed width is assumed. A text 223 pixels wide still gives 40, one of 224 gives 60.
int wideTextHeight(const QString& text)
{
    QFont font(QStringLiteral("MicrosoftYaHei"));
    font.setPointSize(12);
    return QFontMetrics(font).boundingRect(text).width() > 223 ? 60 : 40;
}

// Keeps each text with its type in order of arrival. It must be unset as the capture before it
// goes out of scope.
class ToastRecorder : public NotifyCapture {
public:
    void OnNotify(const QString& text, int type) override { seen.append(qMakePair(text, type)); }
    QList<QPair<QString, int>> seen;
};

} // namespace

TEST(Notify, NoAreaShowsNothing)
{
    // Clears any area an earlier test registered, since the manager keeps its state between tests.
    NotifyManager::setNotifyArea(nullptr, 0, 0, 0, 0);
    const int before = ModalDriver::TopLevelCount();
    NotifyManager::addNotify(QStringLiteral("nobody sees this"), 1);
    EXPECT_TRUE(manager()->toasts().isEmpty());
    // A toast without an area must not turn into a window of its own either.
    EXPECT_EQ(ModalDriver::TopLevelCount(), before);
}

TEST(Notify, FirstToastSlidesInTenTicks)
{
    std::unique_ptr<QWidget> area(newArea());
    NotifyManager::addNotify(QStringLiteral("Saved"));
    ASSERT_EQ(manager()->toasts().size(), 1);
    NotifyWidget* toast = manager()->toasts().first();
    EXPECT_EQ(toast->parentWidget(), area.get());
    // A new toast waits just above the area: its bottom edge, -40 + 40, touches the area's top.
    EXPECT_EQ(toast->geometry(), QRect(0, -40, 240, 40));
    EXPECT_NE(manager()->slideTimerId(), -1);
    EXPECT_TRUE(toast->pictureWidget()->styleSheet().contains(QStringLiteral("alert_correctness.png")));
    for (int i = 0; i < 9; ++i)
        slideTick();
    // The slide covers 40 pixels in ten ticks, 4 each, so nine ticks give -40 + 36 = -4. The
    // countdown has not started yet.
    EXPECT_EQ(toast->y(), -4);
    EXPECT_EQ(toast->fadeTimerId(), -1);
    slideTick();
    EXPECT_EQ(toast->pos(), QPoint(0, 0));
    EXPECT_EQ(manager()->slideTimerId(), -1);
    EXPECT_NE(toast->fadeTimerId(), -1); // its countdown began when it reached the top
}

// The list runs from oldest to newest, while on screen the newest is on top. Index 0 is therefore
// the lower toast.
TEST(Notify, NewestOnTopOlderStackedBelow)
{
    std::unique_ptr<QWidget> area(newArea());
    NotifyManager::addNotify(QStringLiteral("first"));
    for (int i = 0; i < 10; ++i)
        slideTick();
    const QString longText = QStringLiteral("A much longer message that surely does not fit on one line of the toast");
    NotifyManager::addNotify(longText, 1);
    const QVector<NotifyWidget*> toasts = manager()->toasts();
    ASSERT_EQ(toasts.size(), 2);
    NotifyWidget* first = toasts[0];
    NotifyWidget* second = toasts[1];
    EXPECT_EQ(second->height(), wideTextHeight(longText));
    // The start is -40 whatever the height. A toast 60 high thus shows its lowest 20 pixels at
    // once, and the older one must make room for the full height and not just for the distance
    // slid.
    EXPECT_EQ(second->pos(), QPoint(0, -40));
    EXPECT_TRUE(second->pictureWidget()->styleSheet().contains(QStringLiteral("alert_error.png")));
    for (int i = 0; i < 3; ++i) {
        slideTick();
        // The older toast stays right under the newest one during the slide.
        EXPECT_EQ(first->y(), second->y() + second->height());
    }
    for (int i = 0; i < 7; ++i)
        slideTick();
    EXPECT_EQ(second->pos(), QPoint(0, 0));
    EXPECT_EQ(first->pos(), QPoint(0, second->height()));
    EXPECT_EQ(manager()->slideTimerId(), -1);
}

// Elapsed time is counted in ticks of 40 ms. The toast stays opaque through 3000 ms, then loses
// 0.04 of its opacity per tick and closes when nothing is left.
TEST(Notify, CountdownClosesAfterHundredTicks)
{
    std::unique_ptr<QWidget> area(newArea());
    NotifyManager::addNotify(QStringLiteral("short-lived"));
    for (int i = 0; i < 10; ++i)
        slideTick();
    QPointer<NotifyWidget> toast = manager()->toasts().first();
    ASSERT_NE(toast->fadeTimerId(), -1);
    // 75 ticks make exactly 3000 ms, which is not yet past the limit, so the opacity is still
    // full.
    for (int i = 0; i < 75; ++i)
        countdownTick(toast);
    EXPECT_DOUBLE_EQ(toast->opacity(), 1.0);
    countdownTick(toast); // 76th tick: elapsed 3040 > 3000, the fade begins
    EXPECT_NEAR(toast->opacity(), 0.96, 1e-9);
    // These bring the count to 99 ticks: 0.96 - 23 * 0.04 = 0.04, the last visible step.
    for (int i = 0; i < 23; ++i)
        countdownTick(toast);
    ASSERT_FALSE(toast.isNull());
    EXPECT_NEAR(toast->opacity(), 0.04, 1e-9);
    countdownTick(toast); // 100th tick
    EXPECT_TRUE(manager()->toasts().isEmpty());
    // Closing only schedules the deletion, and no event loop runs here to carry it out. The toast
    // leaves the manager's list at once, but the object lives until this call.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(toast.isNull());
}

TEST(Notify, ExpiredToastLeavesGapUntilNextAdd)
{
    std::unique_ptr<QWidget> area(newArea());
    NotifyManager::addNotify(QStringLiteral("old"));
    for (int i = 0; i < 10; ++i)
        slideTick();
    NotifyManager::addNotify(QStringLiteral("middle"));
    for (int i = 0; i < 10; ++i)
        slideTick();
    QVector<NotifyWidget*> toasts = manager()->toasts();
    ASSERT_EQ(toasts.size(), 2);
    // A guarded pointer lets the loop below stop if the toast is deleted before its hundred ticks
    // are over.
    QPointer<NotifyWidget> old = toasts[0];
    NotifyWidget* middle = toasts[1];
    // Let the older one expire: the other does not move.
    for (int i = 0; i < 100 && old; ++i)
        countdownTick(old);
    EXPECT_EQ(manager()->toasts().size(), 1);
    // The middle toast was on top already, and the expired one lay below it at y 40, so nothing
    // has to close up.
    EXPECT_EQ(middle->pos(), QPoint(0, 0));

    NotifyManager::addNotify(QStringLiteral("new"));
    for (int i = 0; i < 10; ++i)
        slideTick();
    // The list is fetched again because the earlier copy still holds the expired toast.
    toasts = manager()->toasts();
    ASSERT_EQ(toasts.size(), 2);
    EXPECT_EQ(toasts[1]->pos(), QPoint(0, 0));
    EXPECT_EQ(toasts[0], middle);
    EXPECT_EQ(middle->pos(), QPoint(0, 40));
}

TEST(Notify, AreaDeletedWhileToastsLive)
{
    // A plain pointer, since the test itself deletes the area halfway through a slide.
    QWidget* area = newArea();
    NotifyManager::addNotify(QStringLiteral("one"));
    NotifyManager::addNotify(QStringLiteral("two"), 1);
    slideTick();
    ASSERT_EQ(manager()->toasts().size(), 2);
    delete area; // a page dying at exit takes its toasts along
    // The list must be empty right after the delete, before any event is processed, or the next
    // tick would reach dead toasts.
    EXPECT_TRUE(manager()->toasts().isEmpty());
    EXPECT_EQ(manager()->area(), nullptr);
    // The slide keeps ticking on an empty list, and new toasts go nowhere.
    slideTick();
    slideTick();
    NotifyManager::addNotify(QStringLiteral("three"));
    EXPECT_TRUE(manager()->toasts().isEmpty());

    // The same with real timers running for a while.
    QWidget* area2 = newArea();
    NotifyManager::addNotify(QStringLiteral("four"));
    // The condition never holds, so the wait lasts its full 120 ms, about three slide ticks. A
    // slide needs ten, so the area dies while its toast is still moving.
    ModalDriver::WaitFor([] { return false; }, 120);
    delete area2;
    ModalDriver::WaitFor([] { return false; }, 120);
    EXPECT_TRUE(manager()->toasts().isEmpty());
}

TEST(Notify, CaptureSeesEveryToast)
{
    ToastRecorder recorder;
    NotifyManager::setCapture(&recorder);
    // The capture is told of a toast even where there is no area to show it in.
    NotifyManager::setNotifyArea(nullptr, 0, 0, 0, 0);
    NotifyManager::addNotify(QStringLiteral("without area"), 1);
    std::unique_ptr<QWidget> area(newArea());
    NotifyManager::addNotify(QStringLiteral("with area"));
    // From here on the recorder must hear nothing, which is why two entries are expected although
    // three toasts are added.
    NotifyManager::setCapture(nullptr);
    NotifyManager::addNotify(QStringLiteral("after"));
    ASSERT_EQ(recorder.seen.size(), 2);
    EXPECT_EQ(recorder.seen[0], qMakePair(QStringLiteral("without area"), 1));
    EXPECT_EQ(recorder.seen[1], qMakePair(QStringLiteral("with area"), 0));
}

TEST(Notify, SkinColoursOfTheToast)
{
    // Relies on the light skin being active. Tests that switch the skin put DustyBlue back at
    // their end for this reason.
    std::unique_ptr<QWidget> area(newArea());
    NotifyManager::addNotify(QStringLiteral("light"));
    NotifyWidget* toast = manager()->toasts().last();
    EXPECT_EQ(toast->textLabel()->styleSheet(), QStringLiteral("QLabel{background-color:white;}"));
    EXPECT_EQ(toast->text(), QStringLiteral("light"));
    EXPECT_TRUE(toast->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(toast->pictureWidget()->size(), QSize(30, 30));
}

// A toast paints every one of its pixels: over native video it is a native window
// itself, and an X server without a compositor shows nothing it leaves clear.
TEST(Notify, EveryPixelOfTheToastIsItsOwn)
{
    std::unique_ptr<QWidget> area(newArea());
    for (const char* skin : {"Dark", "DustyBlue", "Other"}) {
        NXGUI::NxSetting::GetInstance()->WriteValue(QStringLiteral("SkinStyle"), QStringLiteral("SkinFolder"),
                                                    QString::fromLatin1(skin));
        NotifyManager::addNotify(QStringLiteral("opaque"), 1);
        for (int i = 0; i < 10; ++i)
            slideTick();
        // No countdown ticks are sent, so toasts of the earlier skins are still listed. The last
        // one is the toast just added.
        NotifyWidget* toast = manager()->toasts().last();
        EXPECT_FALSE(toast->testAttribute(Qt::WA_TranslucentBackground)) << skin;
        const QImage drawn = toast->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        // Counts pixels that are even slightly see-through: an alpha of 254 already fails.
        int clear = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                clear += qAlpha(drawn.pixel(x, y)) < 255 ? 1 : 0;
        EXPECT_EQ(clear, 0) << skin;
    }
    // The setting outlives the test, so the light skin is restored for those that follow.
    NXGUI::NxSetting::GetInstance()->WriteValue(QStringLiteral("SkinStyle"), QStringLiteral("SkinFolder"),
                                                QStringLiteral("DustyBlue"));
}

TEST(Notify, ToastRecorderForPageTests)
{
    NotifyManager::setNotifyArea(nullptr, 0, 0, 0, 0);
    {
        // Registers itself as the capture while it lives and withdraws at the end of the block, so
        // page tests need no setCapture calls.
        NXGUI::NxToastRecorder recorder;
        NotifyManager::addNotify(QStringLiteral("Window opened"));
        NotifyManager::addNotify(QStringLiteral("Refused"), 1);
        EXPECT_EQ(recorder.Texts(), QStringList({"Window opened", "Refused"}));
        EXPECT_EQ(recorder.Toasts().last().second, 1);
        EXPECT_EQ(NotifyManager::capture(), &recorder);
    }
    EXPECT_EQ(NotifyManager::capture(), nullptr);
}

TEST(Notify, TallToastFromTheFirstPixelPastTheLimit)
{
    std::unique_ptr<QWidget> area(newArea());
    // Must be the same font and size the toast measures with, or the limit found here is not the
    // toast's.
    QFont font(QStringLiteral("MicrosoftYaHei"));
    font.setPointSize(12);
    const QFontMetrics metrics(font);
    // Grow a text until its measured width passes 223 pixels.
    QString fits, passes;
    // Builds "WiiWii..." one letter at a time from the empty text. The last text within the limit
    // lands in fits and the first beyond it in passes, so the two lie on either side of the
    // boundary.
    for (QString text; text.size() < 200; text += QLatin1Char(text.size() % 3 ? 'i' : 'W')) {
        if (metrics.boundingRect(text).width() <= 223)
            fits = text;
        else if (passes.isEmpty())
            passes = text;
    }
    // Without a text past the limit the third case would test an empty text against 60.
    ASSERT_FALSE(passes.isEmpty());
    const struct {
        QString text;
        int height;
    } cases[] = {{QString(), 40}, {fits, 40}, {passes, 60}};
    for (const auto& c : cases) {
        NotifyManager::addNotify(c.text);
        // Only the height depends on the text, the width is that of the area. An empty text still
        // gets a full line's height.
        EXPECT_EQ(manager()->toasts().last()->size(), QSize(240, c.height)) << c.text.size();
    }
}

TEST(Notify, ToastColoursFollowTheSkinName)
{
    std::unique_ptr<QWidget> area(newArea());
    const struct {
        const char* skin;
        QString label;
        QString panel;
    } cases[] = {
        {"Dark", "QLabel{background-color:#515151;}", "background-color:#515151;"},
        {"DustyBlue", "QLabel{background-color:white;}", "background-color:white;"},
        {"Other", QString(), QString()},
    };
    for (const auto& c : cases) {
        // Written before the toast is added, as each toast is expected in the colours of the skin
        // current at that moment.
        NXGUI::NxSetting::GetInstance()->WriteValue(QStringLiteral("SkinStyle"), QStringLiteral("SkinFolder"),
                                                    QString::fromLatin1(c.skin));
        NotifyManager::addNotify(QStringLiteral("coloured"));
        NotifyWidget* toast = manager()->toasts().last();
        // For an unknown skin no colour is set at all. Qt treats a null and an empty string as
        // equal, so an empty style sheet matches.
        EXPECT_EQ(toast->textLabel()->styleSheet(), c.label) << c.skin;
        EXPECT_EQ(toast->panelWidget()->styleSheet(), c.panel) << c.skin;
        // The pictures name the light skin whatever skin is active.
        EXPECT_TRUE(toast->pictureWidget()->styleSheet().contains(
            QStringLiteral("./Skin/DustyBlue/Formkit/NotifyWidget/alert_correctness.png")))
            << c.skin;
    }
    NXGUI::NxSetting::GetInstance()->WriteValue(QStringLiteral("SkinStyle"), QStringLiteral("SkinFolder"),
                                                QStringLiteral("DustyBlue"));
}

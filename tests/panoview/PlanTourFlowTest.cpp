// Plan tours on the TV-wall page with the real Nodolink and Panolink on the
// simulated world: plans chosen and numbered in the "PlanTour" section,
// started on the device, each step's notice (from the simulator's own thread)
// shown on the current-tour bar, stopped from the bar; the stored tour and a
// running one found again when the wall is shown; faults of the device.
#include "CanvasDriver.h"
#include "HallWall.h"
#include "PrePlanPage.h"

#include "module/QPanoview.h"
#include "plantour/PlanTourSelectorDlg.h"
#include "plantour/PrePlanTourDlg.h"
#include "plantour/PrePlanTourNotice.h"
#include "plantour/PrePlanTourThumbnail.h"
#include "plantour/QPrePlanTourWidget.h"
#include "plantour/TourRegistration.h"
#include "selector/QTvWallNav.h"
#include "selector/QTvWallNavWidget.h"

#include <simworld/SimControl.h>

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSignalSpy>
#include <QueuedSignalSpy.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

using velmora::sim::SimControl;

namespace {

QStringList HallTourNames()
{
    QStringList names;
    for (const QJsonValue& name : HallWall()["tour"].toObject()["collections"].toArray())
        names << name.toString();
    return names;
}

QJsonObject CityJson()
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(SimControl::platformWallsJson("platform-city"))).object();
}

// Task ids of the steps of the city wall's project file, in step order.
QList<int> CityProjectSteps()
{
    QList<int> ids;
    const QJsonObject files = CityJson()["projectFiles"].toObject();
    for (const QString& name : files.keys())
        for (const QJsonValue& project : files[name].toObject()["projects"].toArray())
            for (const QJsonValue& step : project.toObject()["steps"].toArray())
                ids << step.toObject()["task"].toInt();
    return ids;
}

bool CityRunsProject()
{
    return CityJson()["walls"].toArray()[0].toObject()["showing"].toObject()["kind"].toInt() == 1;
}

} // namespace

class PlanTourPage : public PrePlanPage {
public:
    CPrePlanTourDlg* Editor() const { return Panel() ? Panel()->tourEditor() : nullptr; }
    QPrePlanTourWidget* Bar() const { return m_page->findChild<QPrePlanTourWidget*>("pPrePlanTourWidget"); }
    CPrePlanTourThumbNailDlg* TourTile(const QString& name) const
    {
        for (CPrePlanTourThumbNailDlg* tile : Editor()->thumbNails())
            if (tile->planName() == name)
                return tile;
        return nullptr;
    }
    QStringList TourNames() const
    {
        QStringList names;
        for (CPrePlanTourThumbNailDlg* tile : Editor()->thumbNails())
            names << tile->planName();
        return names;
    }
    // name -> order number (-1 unnumbered) of every tour tile.
    QMap<QString, int> Numbers() const
    {
        QMap<QString, int> numbers;
        for (CPrePlanTourThumbNailDlg* tile : Editor()->thumbNails())
            numbers[tile->planName()] = tile->isNumbered() ? tile->orderNumber() : -1;
        return numbers;
    }
    // Opens the chooser, checks the named plans and presses OK.
    void Choose(const QStringList& names)
    {
        QTest::mouseClick(Editor()->addButton(), Qt::LeftButton);
        ASSERT_TRUE(Editor()->selector()->isVisible());
        for (CPlanTourThumbNailDlg* tile : Editor()->selector()->tiles())
            if (names.contains(tile->nameLabel()->text()))
                QTest::mouseClick(tile->checkBox(), Qt::LeftButton);
        QTest::mouseClick(Editor()->selector()->okButton(), Qt::LeftButton);
    }
    void ClickTiles(const QStringList& names)
    {
        for (const QString& name : names) {
            ASSERT_TRUE(TourTile(name)) << name.toStdString();
            QTest::mouseClick(TourTile(name), Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
        }
    }
    void TypeInterval(const QString& text)
    {
        Editor()->intervalEdit()->clear();
        QTest::keyClicks(Editor()->intervalEdit(), text);
        emit Editor()->intervalEdit()->editingFinished();
    }
    // The stored tour of the hall wall, numbered, once the plan list arrived.
    bool WaitStoredTour(const QStringList& names)
    {
        return WaitFor([&] { return Editor() && TourNames() == names; });
    }
    // On the city wall shown: a second plan saved, the two chosen and
    // numbered in that order, the tour started.
    void StartCityTour(const QStringList& order)
    {
        ASSERT_TRUE(WaitTiles(1, {"Morning"}));
        QTest::mouseClick(Page(1)->addButton(), Qt::LeftButton);
        ASSERT_TRUE(WaitTiles(1, {"Morning", "VideoPlan2"}));
        OpenSection("PlanTour");
        Choose({"Morning", "VideoPlan2"});
        ClickTiles(order);
        TypeInterval("20");
        QTest::mouseClick(Editor()->startButton(), Qt::LeftButton);
    }
    // The city platform's page with the hall decoder added: both walls' buttons, the city's shown.
    void OpenCityAndHall(QTvWallNav** city, QTvWallNav** hall)
    {
        OpenCity();
        ASSERT_TRUE(m_devices->AddDevice("Hall decoder", kHallIp, 37777, "admin", "admin123", 1));
        ASSERT_TRUE(WaitFor([this] { return Selector()->Buttons().size() == 3; }));
        for (QTvWallNav* nav : Selector()->Buttons()) {
            if (nav->GetTvWallName() == "City 2x2")
                *city = nav;
            else if (nav->GetTvWallName() == "Hall 2x2")
                *hall = nav;
        }
        ASSERT_TRUE(*city && *hall);
        ASSERT_TRUE(ShowWall(*city));
    }
    bool BarShows(const QString& text) const { return Bar()->isVisible() && Bar()->planNameLabel()->text() == text; }
    // The hall's stored tour (interval 30) started by another client, then the
    // hall wall shown again, until the panel found the tour and shows the bar.
    void ShowHallTouringElsewhere()
    {
        OpenHall();
        ASSERT_TRUE(WaitStoredTour({"Morning", "Day"}));
        ASSERT_EQ(PrePlanModule()->enablePrePlanTour(m_hall, 0, true), 0);
        ASSERT_TRUE(WaitFor([] { return HallWall()["touring"].toBool(); }));
        ASSERT_TRUE(ShowWall(1));
        ASSERT_TRUE(WaitFor([&] { return Panel() && Panel()->wallId() == 1; }));
        ASSERT_TRUE(ShowWall(0));
        ASSERT_TRUE(WaitFor([&] { return Panel() && Panel()->wallId() == 0 && Bar()->isVisible(); }));
    }
};

TEST_F(PlanTourPage, HallTourRunsOnTheDecoderAndTheBarFollowsItsSteps)
{
    OpenHall();
    ASSERT_TRUE(WaitTiles(1, {"Morning"}));
    OpenSection("PlanTour");
    // The stored tour, numbered in its order.
    ASSERT_TRUE(WaitStoredTour({"Morning", "Day"}));
    EXPECT_EQ(Numbers(), (QMap<QString, int>{{"Morning", 1}, {"Day", 2}}));
    EXPECT_FALSE(Bar()->isVisible());

    // Clear (asked first), then choose a video, an additional and the combined plan.
    m_boxes.PressByDefault(TestSupport::MessageBoxScript::First);
    QTest::mouseClick(Editor()->clearButton(), Qt::LeftButton);
    EXPECT_TRUE(Editor()->thumbNails().isEmpty());
    Choose({"Morning", "Captions", "Day"});
    ASSERT_EQ(TourNames().size(), 3);
    EXPECT_FALSE(Editor()->selector()->isVisible());
    ClickTiles({"Captions", "Day", "Morning"});
    EXPECT_EQ(Numbers(), (QMap<QString, int>{{"Captions", 1}, {"Day", 2}, {"Morning", 3}}));
    TypeInterval("10");

    // Every notice arrives on the simulator's own thread. The counts outlive
    // this test's body: notices may come until the page goes.
    struct Counts {
        std::atomic<int> notices{0};
        std::atomic<int> offThread{0};
    };
    const auto counts = std::make_shared<Counts>();
    QObject::connect(Editor()->getTourNotice(), &CPrePlanTourNotice::sgSendTourInfo2, Editor()->getTourNotice(),
                     [counts](int status, long, int, QString) {
                         if (status != 2)
                             return;
                         ++counts->notices;
                         if (!SimControl::onSimulatorThread())
                             ++counts->offThread;
                     },
                     Qt::DirectConnection);
    SimControl::setTimeScale(0.03); // a 10 s step lasts 300 ms
    const int subscriptions = SimControl::planTourSubscriptionCount("decoder-hall");
    QTest::mouseClick(Editor()->startButton(), Qt::LeftButton);
    EXPECT_TRUE(Bar()->isVisible()); // running at once, before any notice
    ASSERT_TRUE(WaitFor([] { return HallWall()["touring"].toBool(); }));
    EXPECT_EQ(HallTourNames(), QStringList({"Captions", "Day", "Morning"}));
    EXPECT_EQ(HallWall()["tour"].toObject()["interval"].toInt(), 10);
    EXPECT_EQ(SimControl::planTourSubscriptionCount("decoder-hall"), subscriptions + 1);

    // Each step: the bar names the collection the decoder shows.
    for (const QString& name : QStringList{"Captions", "Day", "Morning", "Captions"})
        ASSERT_TRUE(WaitFor([&] {
            return BarShows(name) && HallWall()["currentCollection"].toString() == name;
        })) << name.toStdString();
    EXPECT_TRUE(Bar()->captionLabel()->isVisible());
    EXPECT_GE(counts->notices.load(), 4);
    EXPECT_EQ(counts->offThread.load(), 0);

    // Stop: once, the bar goes at once and the decoder's tour ends.
    QSignalSpy stops(Bar(), &QPrePlanTourWidget::stopPrePlan);
    QTest::mouseClick(Bar()->stopButton(), Qt::LeftButton);
    EXPECT_EQ(stops.count(), 1);
    EXPECT_FALSE(Bar()->isVisible());
    ASSERT_TRUE(WaitFor([] { return !HallWall()["touring"].toBool(); }));
    QTest::qWait(100);
    EXPECT_FALSE(Bar()->isVisible());

    // Showing the wall again rebuilds the stored tour, numbered.
    SimControl::setTimeScale(0.001);
    ASSERT_TRUE(ShowWall(1));
    ASSERT_TRUE(WaitFor([&] { return Panel() && Panel()->wallId() == 1; }));
    ASSERT_TRUE(ShowWall(0));
    ASSERT_TRUE(WaitFor([&] { return Panel() && Panel()->wallId() == 0; }));
    ASSERT_TRUE(WaitStoredTour({"Captions", "Day", "Morning"}));
    EXPECT_EQ(Numbers(), (QMap<QString, int>{{"Captions", 1}, {"Day", 2}, {"Morning", 3}}));
    EXPECT_FALSE(Bar()->isVisible());
}

TEST_F(PlanTourPage, ARunningTourIsFoundWhenTheWallIsShown)
{
    // The panel registers, shows the interval and the bar.
    ShowHallTouringElsewhere();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(Editor()->intervalEdit()->text(), "30");
    EXPECT_TRUE(Panel()->isTouring());
    EXPECT_EQ(Numbers(), (QMap<QString, int>{{"Morning", 1}, {"Day", 2}}));
    // Its next step names the plan.
    ASSERT_TRUE(WaitFor([&] { return BarShows(HallWall()["currentCollection"].toString()) && BarShows("Day"); }));
    QTest::mouseClick(Bar()->stopButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([] { return !HallWall()["touring"].toBool(); }));
}

// While a tour runs the bar holds the page below its top row from the
// pointer: a click where a canvas window shows reaches that window (the bar's
// window is cut to the bar, so the video beneath shows) yet selects nothing;
// Stop on the bar works, and then the same click selects the window.
TEST_F(PlanTourPage, TheBarHoldsThePageBelowItFromThePointerUntilStopped)
{
    ShowHallTouringElsewhere();
    if (HasFatalFailure())
        return;
    // Steps far apart: the wall stays as loaded while the test points at it.
    SimControl::setTimeScale(1);
    QTest::qWait(500); // a step already on its way arrives, the page reloads the wall
    ASSERT_TRUE(WaitFor([&] { return m_page->IsReady(); }));
    QTest::qWait(300);
    QTvWallOperateWidget* canvas = Canvas();
    // A window of the canvas below the top one (which a scene notice selects), where the operator points.
    int top = -1;
    int z = -1;
    canvas->GetMaxWindowZValue(0, top, z);
    int window = -1;
    for (int w : canvas->GetAllWindowIndexs(0))
        if (w != top && canvas->GetWindowUserData(0, w).toUInt() != canvas->GetSelectedWindowId())
            window = w;
    ASSERT_GE(window, 0);
    const unsigned windowId = canvas->GetWindowUserData(0, window).toUInt();
    auto clickWindow = [&] {
        QMdiSubWindow* sub = CanvasDriver::WindowWidget(canvas, 0, window);
        const QPoint at = sub->mapToGlobal(sub->rect().center());
        // What the pointer meets there (the offscreen screen is smaller than the page).
        QWidget* form = m_page->window();
        QWidget* under = form->childAt(form->mapFromGlobal(at));
        if (!under)
            return false;
        // Through the window, as the pointer's events come.
        QTest::mouseClick(form->windowHandle(), Qt::LeftButton, Qt::NoModifier, form->mapFromGlobal(at));
        return sub->isAncestorOf(under) || under == sub;
    };
    EXPECT_TRUE(clickWindow()) << "the bar's window stands over the canvas window";
    EXPECT_NE(canvas->GetSelectedWindowId(), windowId) << "the click reached the window beneath the bar";

    QTest::mouseClick(Bar()->stopButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return !HallWall()["touring"].toBool() && m_page->IsReady() && !Bar()->isVisible(); }));
    ASSERT_TRUE(WaitFor([&] { return canvas->GetWindowUserData(0, window).toUInt() == windowId; }));
    // The wall loads again once the tour stopped: its loading may take a
    // selection made meanwhile away, and another window may now lie over
    // this one's middle. The click selects the window the pointer meets
    // there; the operator clicks until it stays.
    auto idUnderPointer = [&]() -> long {
        QMdiSubWindow* sub = CanvasDriver::WindowWidget(canvas, 0, window);
        QWidget* form = m_page->window();
        QWidget* under = form->childAt(form->mapFromGlobal(sub->mapToGlobal(sub->rect().center())));
        for (int w : canvas->GetAllWindowIndexs(0)) {
            QMdiSubWindow* candidate = CanvasDriver::WindowWidget(canvas, 0, w);
            if (under && candidate && (candidate == under || candidate->isAncestorOf(under)))
                return static_cast<long>(canvas->GetWindowUserData(0, w).toUInt());
        }
        return -1;
    };
    long hit = -1;
    EXPECT_TRUE(WaitFor([&] {
        hit = idUnderPointer();
        if (hit < 0 || !clickWindow())
            return false;
        QTest::qWait(50);
        return static_cast<long>(canvas->GetSelectedWindowId()) == hit;
    })) << "the click reaches the window beneath once the bar is gone (window " << hit << ")";
    SimControl::setTimeScale(0.001);
}

// A step the decoder sent just before the operator pressed stop arrives after
// the stop: the bar stays down. Once the decoder confirmed the end, a tour
// another client starts shows again.
TEST_F(PlanTourPage, AStepSentBeforeTheStopDoesNotBringTheBarBack)
{
    ShowHallTouringElsewhere();
    if (HasFatalFailure())
        return;
    const long hall = m_hall;
    // The decoder's end notice comes on the simulator's thread; the notifier
    // answers it with a stop of its own.
    TestSupport::QueuedSignalSpy notices(Editor()->getTourNotice(), &CPrePlanTourNotice::sgSendTourInfo2);
    TestSupport::QueuedSignalSpy stops(Panoview::g_pPanoview, &Panoview::QPanoview::sgnStopPrePlanTourEvent);
    const auto endReported = [&] {
        return std::any_of(notices.cbegin(), notices.cend(), [](const QList<QVariant>& n) { return n[0].toInt() == 0; });
    };
    QTest::mouseClick(Bar()->stopButton(), Qt::LeftButton);
    EXPECT_FALSE(Bar()->isVisible());
    m_page->sltRecivePrePlanInfo(2, hall, 0, "Day"); // the late step
    EXPECT_FALSE(Bar()->isVisible());
    // Settled: the decoder's end reached the page (the spy hears it after the
    // page does) and both stops, the operator's and the notifier's, were
    // answered. Another client's tour started before that would be stopped by
    // the notifier's late stop.
    ASSERT_TRUE(WaitFor([&] { return !HallWall()["touring"].toBool() && endReported() && stops.size() >= 2; }));
    EXPECT_FALSE(Bar()->isVisible());

    // The end confirmed, another client's tour shows.
    ASSERT_EQ(PrePlanModule()->enablePrePlanTour(hall, 0, true), 0);
    EXPECT_TRUE(WaitFor([&] { return Bar()->isVisible(); }));
    QTest::mouseClick(Bar()->stopButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([] { return !HallWall()["touring"].toBool(); }));
}

TEST_F(PlanTourPage, CityTourRunsTheProjectFileWithTheTaskIds)
{
    OpenCity();
    ASSERT_NO_FATAL_FAILURE(StartCityTour({"VideoPlan2", "Morning"}));
    // The bar's fixed text: platforms tell no plan; Stop stays.
    ASSERT_TRUE(Bar()->isVisible());
    EXPECT_EQ(Bar()->planNameLabel()->text(), QString::fromUtf8("   预案正在轮巡中"));
    EXPECT_FALSE(Bar()->captionLabel()->isVisible());
    EXPECT_TRUE(Bar()->stopButton()->isVisible());
    ASSERT_TRUE(WaitFor(CityRunsProject));
    EXPECT_EQ(CityProjectSteps(), (QList<int>{2, 1}));

    QTest::mouseClick(Bar()->stopButton(), Qt::LeftButton);
    EXPECT_FALSE(Bar()->isVisible());
    ASSERT_TRUE(WaitFor([] { return !CityRunsProject(); }));
}

// A platform tells of no tour steps: the wall's selector button remembers the
// running tour, so its bar is back when the wall is shown again, until the
// tour is stopped from the bar.
TEST_F(PlanTourPage, ACityToursBarComesBackWithItsWallUntilStopped)
{
    QTvWallNav* city = nullptr;
    QTvWallNav* hall = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenCityAndHall(&city, &hall));
    ASSERT_NO_FATAL_FAILURE(StartCityTour({"Morning", "VideoPlan2"}));
    ASSERT_TRUE(Bar()->isVisible());
    ASSERT_TRUE(WaitFor(CityRunsProject));

    ASSERT_TRUE(ShowWall(hall));
    EXPECT_FALSE(Bar()->isVisible());
    ASSERT_TRUE(ShowWall(city));
    EXPECT_TRUE(WaitFor([&] { return Bar()->isVisible(); })) << "the city's tour bar did not come back";

    QTest::mouseClick(Bar()->stopButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([] { return !CityRunsProject(); }));
    ASSERT_TRUE(ShowWall(hall));
    ASSERT_TRUE(ShowWall(city));
    QTest::qWait(100);
    EXPECT_FALSE(Bar()->isVisible());
}

// The platform refuses the tour's start while the operator looks at the
// hall: the city's wall comes back without the bar.
TEST_F(PlanTourPage, ACityTourRefusedWhileTheHallIsShownLeavesNoBar)
{
    QTvWallNav* city = nullptr;
    QTvWallNav* hall = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenCityAndHall(&city, &hall));
    SimControl::failCall("ZEKSDK_MapToTVWallEx", 1, 1, "platform-city");
    SimControl::holdCalls("ZEKSDK_MapToTVWallEx", false, "platform-city");
    ASSERT_NO_FATAL_FAILURE(StartCityTour({"Morning", "VideoPlan2"}));
    ASSERT_TRUE(Bar()->isVisible());
    ASSERT_TRUE(WaitHeld("ZEKSDK_MapToTVWallEx"));
    ClearToasts();
    ASSERT_TRUE(ShowWall(hall));
    SimControl::releaseCalls("ZEKSDK_MapToTVWallEx");
    ASSERT_TRUE(WaitToast("Start PrePlantour failed"));
    EXPECT_FALSE(CityRunsProject());
    ASSERT_TRUE(ShowWall(city));
    QTest::qWait(100);
    EXPECT_FALSE(Bar()->isVisible());
}

struct StartFault {
    const char* label;
    const char* call;
    bool barStays; // the bar shows before the device's answer
};

static void PrintTo(const StartFault& c, std::ostream* os)
{
    *os << c.label;
}

class PlanTourFaults : public PlanTourPage, public ::testing::WithParamInterface<StartFault> {};

// A refused registration sends nothing; a refused tour write takes the bar down.
TEST_P(PlanTourFaults, StartRefused)
{
    OpenHall();
    ASSERT_TRUE(WaitStoredTour({"Morning", "Day"}));
    TypeInterval("15");
    const QStringList before = HallTourNames();
    const int subscriptions = SimControl::planTourSubscriptionCount("decoder-hall");
    SimControl::failCall(GetParam().call, 1, 1, "decoder-hall");
    ClearToasts();
    QTest::mouseClick(Editor()->startButton(), Qt::LeftButton);
    EXPECT_EQ(Bar()->isVisible(), GetParam().barStays);
    ASSERT_TRUE(WaitToast("Start PrePlantour failed"));
    EXPECT_FALSE(Bar()->isVisible());
    QTest::qWait(100);
    EXPECT_FALSE(HallWall()["touring"].toBool());
    EXPECT_EQ(HallTourNames(), before);
    EXPECT_EQ(HallWall()["tour"].toObject()["interval"].toInt(), 30);
    EXPECT_LE(SimControl::planTourSubscriptionCount("decoder-hall"), subscriptions + 1);
    EXPECT_EQ(Toasts().count("Start PrePlantour failed"), 1);
}

INSTANTIATE_TEST_SUITE_P(Calls, PlanTourFaults,
                         ::testing::Values(StartFault{"RegistrationRefused", "VQNET_AttachCollectionTour", false},
                                           StartFault{"TourWriteRefused", "VQNET_SetDevConfig", true}),
                         [](const ::testing::TestParamInfo<StartFault>& info) { return std::string(info.param.label); });

TEST_F(PlanTourPage, TwoStartsKeepOneSubscriptionAndOtherWallsNeverReachTheBar)
{
    OpenHall();
    ASSERT_TRUE(WaitStoredTour({"Morning", "Day"}));
    CTVWallPrePlan* hall2x2 = Panel();
    TypeInterval("10");
    const int subscriptions = SimControl::planTourSubscriptionCount("decoder-hall");
    QTest::mouseClick(Editor()->startButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([] { return HallWall()["touring"].toBool(); }));
    QTest::mouseClick(Editor()->startButton(), Qt::LeftButton);
    QTest::qWait(100);
    EXPECT_EQ(SimControl::planTourSubscriptionCount("decoder-hall"), subscriptions + 1);

    // Every notice once: the tour alternates its two plans, so a notice
    // delivered twice shows as the same plan twice in a row. Notices come on
    // the device's thread and may still come after this test's body (the
    // stop's own notice, until the page goes): what they write outlives it.
    struct Shown {
        std::mutex lock;
        QStringList plans;
    };
    const auto shown = std::make_shared<Shown>();
    const auto shownPlans = [shown] {
        std::lock_guard<std::mutex> guard(shown->lock);
        return shown->plans;
    };
    QObject::connect(Editor()->getTourNotice(), &CPrePlanTourNotice::sgSendTourInfo2, Editor()->getTourNotice(),
                     [shown](int status, long, int, QString plan) {
                         std::lock_guard<std::mutex> guard(shown->lock);
                         if (status == 2)
                             shown->plans << plan;
                     },
                     Qt::DirectConnection);
    SimControl::setTimeScale(0.005);
    ASSERT_TRUE(WaitFor([&] { return shownPlans().size() >= 4; }))
        << shownPlans().join(",").toStdString() << " touring " << HallWall()["touring"].toBool();
    const QStringList plans = shownPlans();
    for (int i = 1; i < plans.size(); ++i)
        EXPECT_NE(plans[i], plans[i - 1]) << plans.join(",").toStdString();
    SimControl::setTimeScale(0.001);

    // Another wall's panel (3x3, never current again) changes nothing on the bar.
    ASSERT_TRUE(Bar()->isVisible());
    QString error;
    PrePlanManager()->getPrePlanWidget(m_hall, 1, "Hall 3x3", 1, error);
    CTVWallPrePlan* other = PrePlanManager()->findPrePlan(m_hall, "Hall 3x3");
    ASSERT_TRUE(other);
    PrePlanManager()->getPrePlanWidget(m_hall, 0, "Hall 2x2", 1, error);
    ASSERT_EQ(Panel(), hall2x2);
    other->tourEditor()->getTourNotice()->sendTourInfo(0, m_hall, 1, "Elsewhere");
    other->tourEditor()->getTourNotice()->sendTourInfo(2, m_hall, 1, "Elsewhere");
    QTest::qWait(50);
    EXPECT_TRUE(Bar()->isVisible());
    EXPECT_NE(Bar()->planNameLabel()->text(), "Elsewhere");
    QTest::mouseClick(Bar()->stopButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([] { return !HallWall()["touring"].toBool(); }));
}

TEST_F(PlanTourPage, APanelRemovedWhileNoticesArriveGetsNoneAfterItsEnd)
{
    OpenHall();
    ASSERT_TRUE(WaitStoredTour({"Morning", "Day"}));
    TypeInterval("10");
    const int subscriptions = SimControl::planTourSubscriptionCount("decoder-hall");
    SimControl::setTimeScale(0.002); // a step every 20 ms
    QTest::mouseClick(Editor()->startButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([] { return HallWall()["touring"].toBool(); }));
    const QString first = HallWall()["currentCollection"].toString();
    ASSERT_TRUE(WaitFor([&] { return HallWall()["currentCollection"].toString() != first; }));
    QSignalSpy relayed(PrePlanManager(), &CTVWallPrePlanMgr::sgSendTourInfo);
    ASSERT_TRUE(PrePlanManager()->removePrePlan(m_hall, "Hall 2x2"));
    EXPECT_EQ(SimControl::planTourSubscriptionCount("decoder-hall"), subscriptions);
    relayed.clear();
    // The decoder goes on touring; its notices reach nobody.
    const QString showing = HallWall()["currentCollection"].toString();
    ASSERT_TRUE(WaitFor([&] { return HallWall()["currentCollection"].toString() != showing; }));
    QTest::qWait(100);
    EXPECT_TRUE(HallWall()["touring"].toBool());
    EXPECT_EQ(relayed.count(), 0);
    PrePlanModule()->stopPrePlanTour(m_hall, 0);
    ASSERT_TRUE(WaitFor([] { return !HallWall()["touring"].toBool(); }));
}

// The decoder refuses to release the registration of a panel that goes: it
// stays registered, its notices reach no one (clean under ASan), and it is
// released with the next release of any notifier; one that is still refused
// goes when its device logs out.
TEST_F(PlanTourPage, ARegistrationTheDecoderWouldNotReleaseOutlivesItsPanelSafely)
{
    OpenHall();
    ASSERT_TRUE(WaitStoredTour({"Morning", "Day"}));
    TypeInterval("10");
    const int subscriptions = SimControl::planTourSubscriptionCount("decoder-hall");
    const std::size_t kept = TourRegistrationKeeper::Instance().kept();
    SimControl::setTimeScale(0.002); // a step every 20 ms
    QTest::mouseClick(Editor()->startButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([] { return HallWall()["touring"].toBool(); }));
    ASSERT_EQ(SimControl::planTourSubscriptionCount("decoder-hall"), subscriptions + 1);

    SimControl::failCall("VQNET_DetachCollectionTour", 1, 1);
    QSignalSpy relayed(PrePlanManager(), &CTVWallPrePlanMgr::sgSendTourInfo);
    ASSERT_TRUE(PrePlanManager()->removePrePlan(m_hall, "Hall 2x2"));
    EXPECT_EQ(SimControl::planTourSubscriptionCount("decoder-hall"), subscriptions + 1) << "still registered";
    EXPECT_EQ(TourRegistrationKeeper::Instance().kept(), kept + 1);
    const int begun = SimControl::noticesBegun("decoder-hall");
    ASSERT_TRUE(WaitFor([&] { return SimControl::noticesBegun("decoder-hall") >= begun + 3; }));
    QTest::qWait(50);
    EXPECT_EQ(relayed.count(), 0);

    // Another notifier's release releases the kept one too.
    {
        CPrePlanTourNotice other;
        EXPECT_TRUE(other.detachPrePlanTour());
    }
    EXPECT_EQ(SimControl::planTourSubscriptionCount("decoder-hall"), subscriptions);
    EXPECT_EQ(TourRegistrationKeeper::Instance().kept(), kept);

    // Refused again, and the device logs out: its subscriptions end, and so
    // does the keeping.
    {
        CPrePlanTourNotice notice;
        ASSERT_EQ(notice.attachPrePlanTour(m_hall, 0), 0);
        SimControl::failCall("VQNET_DetachCollectionTour", 1, -1);
    }
    EXPECT_EQ(TourRegistrationKeeper::Instance().kept(), kept + 1);
    std::shared_ptr<DeviceMgr::IDevice> device = m_devices->FindDevice(m_hall).lock();
    ASSERT_TRUE(device);
    ASSERT_TRUE(m_devices->LogoutDevice(device->GetUniqueId()));
    device.reset();
    EXPECT_TRUE(WaitFor([&] { return TourRegistrationKeeper::Instance().kept() == kept; }));
    SimControl::clearFaults();
}

// The notifier reads the record as the device hands it: the state, and the
// name within the size given and its 128 bytes.
TEST_F(PlanTourPage, NotifierTurnsNoticesIntoStatuses)
{
    OpenHall();
    ASSERT_TRUE(WaitStoredTour({"Morning", "Day"}));
    CPrePlanTourNotice* notice = Editor()->getTourNotice();
    ASSERT_EQ(notice->attachPrePlanTour(m_hall, 0), 0);
    struct Case {
        const char* label;
        int state;
        bool nullRecord;
        int nameBytes; // -1: a NUL-terminated "Morning"
        int size;      // -1: the whole record
        QList<int> statuses;
        QString name;
    };
    const QString full(128, QChar('N'));
    const std::vector<Case> cases = {
        {"showing", 1, false, -1, -1, {2}, "Morning"},
        {"stopped", 2, false, -1, -1, {0}, "Morning"},
        {"state 0", 0, false, -1, -1, {}, ""},
        {"state 3", 3, false, -1, -1, {}, ""},
        {"null record", 1, true, -1, -1, {}, ""},
        {"128 bytes without NUL", 1, false, 128, -1, {2}, full},
        {"size ends inside the name", 1, false, 128, 12 + 4, {2}, "NNNN"},
        {"size ends before the state", 1, false, -1, 6, {}, ""},
    };
    for (const Case& c : cases) {
        std::mutex lock;
        QList<int> statuses;
        QString name;
        QMetaObject::Connection connection = QObject::connect(
            notice, &CPrePlanTourNotice::sgSendTourInfo2, notice,
            [&](int status, long devId, int wallId, QString plan) {
                std::lock_guard<std::mutex> guard(lock);
                statuses << status;
                name = plan;
                EXPECT_EQ(devId, m_hall);
                EXPECT_EQ(wallId, 0);
            },
            Qt::DirectConnection);
        // A record with bytes after the name, so a read past 128 bytes shows.
        struct {
            Panolink::PrePlanTourState_t state;
            char after[16];
        } record;
        std::memset(&record, 'X', sizeof record);
        record.state.state = c.state;
        if (c.nameBytes < 0)
            std::strcpy(record.state.planName, "Morning");
        else
            std::memset(record.state.planName, 'N', static_cast<std::size_t>(c.nameBytes));
        const int size = c.size < 0 ? static_cast<int>(sizeof record.state) : c.size;
        std::thread sdk([&] {
            CPrePlanTourNotice::tourStateCallBack(m_hall, notice->handle(), c.nullRecord ? nullptr : &record.state,
                                                  size, notice->callbackUser());
        });
        sdk.join();
        QObject::disconnect(connection);
        EXPECT_EQ(statuses, c.statuses) << c.label;
        if (!c.statuses.isEmpty()) {
            EXPECT_EQ(name, c.name) << c.label;
        }
    }
    EXPECT_TRUE(notice->detachPrePlanTour());
}

// A device keeps 64 plans in a tour: 65 numbered tiles are refused before
// anything is registered or sent.
TEST_F(PlanTourPage, MoreThanSixtyFourNumberedPlansAreRefused)
{
    OpenHall();
    ASSERT_TRUE(WaitStoredTour({"Morning", "Day"}));
    for (int i = 0; i < 63; ++i) {
        Panolink::PrePlanInfo_t plan;
        plan.planName = "Extra" + std::to_string(i);
        plan.ctrlId = std::to_string(500 + i);
        plan.planType = 1;
        QString error;
        ASSERT_TRUE(Editor()->addPrePlanTourThumbNail(plan, error));
    }
    for (CPrePlanTourThumbNailDlg* tile : Editor()->thumbNails())
        if (!tile->isNumbered())
            QTest::mouseClick(tile, Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
    ASSERT_EQ(Editor()->thumbNails().size(), 65);
    TypeInterval("10");
    const int subscriptions = SimControl::planTourSubscriptionCount("decoder-hall");
    ClearToasts();
    QTest::mouseClick(Editor()->startButton(), Qt::LeftButton);
    EXPECT_EQ(Toasts(), QStringList({"Start PrePlantour failed"}));
    EXPECT_FALSE(Bar()->isVisible());
    QTest::qWait(100);
    EXPECT_EQ(SimControl::planTourSubscriptionCount("decoder-hall"), subscriptions);
    EXPECT_EQ(HallTourNames(), QStringList({"Morning", "Day"}));
    EXPECT_FALSE(HallWall()["touring"].toBool());
}

// The panel goes while a tour tile or the editor asks its question: the
// question goes with it and its end finds nothing to act on. Clean under ASan.
TEST_F(PlanTourPage, PanelGoneDuringAQuestion)
{
    OpenHall();
    ASSERT_TRUE(WaitStoredTour({"Morning", "Day"}));
    QPointer<CPrePlanTourThumbNailDlg> tile = TourTile("Morning");
    QPointer<CPrePlanTourDlg> editor = Editor();
    {
        TestSupport::MessageBoxScript boxes;
        boxes.WhileShown([&](const TestSupport::SeenMessageBox&) {
            ASSERT_TRUE(PrePlanManager()->removePrePlan(m_hall, "Hall 2x2"));
        });
        QTest::mouseClick(tile->deleteButton(), Qt::LeftButton);
    }
    EXPECT_TRUE(tile.isNull());
    EXPECT_TRUE(editor.isNull());

    // Shown again: a fresh panel; its clear question outlived by the panel.
    ASSERT_TRUE(ShowWall(1));
    ASSERT_TRUE(WaitFor([&] { return Panel() && Panel()->wallId() == 1; }));
    ASSERT_TRUE(ShowWall(0));
    ASSERT_TRUE(WaitFor([&] { return Panel() && Panel()->wallId() == 0; }));
    ASSERT_TRUE(WaitStoredTour({"Morning", "Day"}));
    editor = Editor();
    {
        TestSupport::MessageBoxScript boxes;
        boxes.WhileShown([&](const TestSupport::SeenMessageBox&) {
            ASSERT_TRUE(PrePlanManager()->removePrePlan(m_hall, "Hall 2x2"));
        });
        QTest::mouseClick(editor->clearButton(), Qt::LeftButton);
    }
    EXPECT_TRUE(editor.isNull());
    EXPECT_EQ(HallTourNames(), QStringList({"Morning", "Day"})) << "nothing was sent";
}

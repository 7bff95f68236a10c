// The body of the pre-plan add and edit dialogs: the choice lists' rules, the
// chips, and the name checks of saving, driven with the mouse and the keyboard.
#include "HomePlanFiles.h"
#include "HomePlansViews.h"
#include "MainPage/MainPrePlan/DeviceReads.h"
#include "MainPage/MainPrePlan/MainPrePlanBtnsDlg.h"
#include "MainPage/MainPrePlan/MainPrePlanButton.h"
#include "MainPage/MainPrePlan/MainPrePlanConfg.h"
#include "MainPage/MainPrePlan/MainPrePlanDisplayDlg.h"
#include "MainPage/MainPrePlan/MainPrePlanEditDlg.h"

#include <formkit/inputs/PicButton.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <foundation/TaskPool.h>

#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <ostream>
#include <memory>

namespace {

// Holds the reads made on a pool until the test opens it; a read made on the
// GUI thread, which would wait for ever, goes on after 3 s instead.
class ReadGate {
public:
    // Waits with a predicate, so a reader that arrives after Open() returns at once and a spurious
    // wake-up goes back to waiting. The result of wait_for is dropped: after the 3 s a reader goes
    // on as if the gate had opened, so whatever a test checks while reads are held has to happen
    // within that time.
    void Pass()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_opened.wait_for(lock, std::chrono::seconds(3), [this] { return m_open; });
    }
    // The flag is set under the mutex, so a reader between its check and its wait cannot miss the
    // change, and the notify comes after the lock is released. Nothing closes the gate again, so
    // opening it twice, as a test and then its TearDown do, is harmless.
    void Open()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_open = true;
        }
        m_opened.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_open = false;
};

// Two decoders, each with a wall "Hall" (the same name), one of them with a second
// wall; a platform; two scene modes of one controller.
TvWallPlanTree Tree()
{
    // Builds one wall whose pre-plans are keyed by their own names, so the rows under a wall come
    // out in name order: "Day" is child 0 and "Night" child 1.
    auto wall = [](const char* name, int id, QStringList plans) {
        TvWallInfo w;
        w.name = name;
        w.tvWallId = id;
        for (const QString& p : plans)
            w.plans.insert(p, TvWallPrePlanItem{p, "0"});
        return w;
    };
    TvWallPlanTree tree;
    TvWallDevInfo a{"10.4.0.1", 1, {}, {}, false, {}};
    a.walls.insert("Hall", wall("Hall", 0, {"Day", "Night"}));
    a.walls.insert("Side", wall("Side", 1, {"Day"}));
    TvWallDevInfo b{"10.4.0.2", 2, {}, {}, false, {}};
    b.walls.insert("Hall", wall("Hall", 0, {"Day"}));
    tree.insert(a.devIP, a);
    tree.insert(b.devIP, b);
    return tree;
}

// Stored plans in the tests name a scene with an empty third field and still find these rows, so a
// scene is matched by its address and name, not by its id.
const QVector<AmbixPlanInfo> kRoomScenes = {{"127.0.0.1", "Meeting", "scene-1"}, {"127.0.0.1", "Leave", "scene-2"}};

// "check <type> <ip> <wall> <plan> <status>" / "uncheck ..." lines, in order.
class ChoiceLog {
public:
    // Both signals go into one list, so the tests can check the order between a check and an
    // uncheck and not just their number.
    explicit ChoiceLog(CPrePlanDetails* details)
    {
        QObject::connect(details, &CPrePlanDetails::sgDetilsCheckItem, [this](PlanSelectedBtnInfo i) { Add("check", i); });
        QObject::connect(details, &CPrePlanDetails::sgDetilsUnCheckItem,
                         [this](PlanSelectedBtnInfo i) { Add("uncheck", i); });
    }
    QStringList lines;

private:
    void Add(const char* what, const PlanSelectedBtnInfo& i)
    {
        lines << QString("%1 %2 %3 %4 %5 %6")
                     .arg(what)
                     .arg(i.nPlanType)
                     .arg(i.strDevIP, i.strTVWallName, i.strPlanName)
                     .arg(i.nScreenStatus);
    }
};

class ChoiceListsTest : public ::testing::Test {
public:
    // The widget has to be exposed before a test clicks, because the clicks go to places in a
    // laid-out view. A failed assertion here makes gtest skip the test body. The log is attached
    // before a test fills the lists, so it also catches choices announced by the filling itself.
    void SetUp() override
    {
        m_details.reset(new CPrePlanDetails);
        m_details->resize(760, 330);
        m_details->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_details.get()));
        m_log.reset(new ChoiceLog(m_details.get()));
    }

    // The walls of every device, in the order shown.
    QStandardItem* Wall(int n)
    {
        // Counts down through the devices until n is used up. For n = 2 with Tree(), the two walls
        // of the first device bring n to 0, and the first wall of the second device is returned.
        // An n past the last wall gives nullptr.
        QStandardItemModel* model = m_details->tvWallList()->model();
        for (int d = 0; d < model->rowCount(); ++d)
            for (int w = 0; w < model->item(d)->rowCount(); ++w)
                if (n-- == 0)
                    return model->item(d)->child(w);
        return nullptr;
    }
    // The wall must be listed, since the result of Wall() is used unchecked. With devices still to
    // be read, that means after the row has been opened.
    QStandardItem* WallPlan(int wall, int plan) { return Wall(wall)->child(plan); }
    void Click(CMainPlanDisplayBase* list, QStandardItem* item) { ClickCheck(list->view(), item); }
    CPrePlanDetails* Details() { return m_details.get(); }

    std::unique_ptr<CPrePlanDetails> m_details;
    std::unique_ptr<ChoiceLog> m_log;
};

// Filling the lists must set up rows, order and open state without announcing a choice. The
// indexes used by the other tests rest on the order checked here.
TEST_F(ChoiceListsTest, ListsShowTheTreeInKeyOrder)
{
    QString error;
    ASSERT_TRUE(m_details->addPrePlan(Tree(), kRoomScenes, error));
    QStandardItemModel* walls = m_details->tvWallList()->model();
    auto* view = static_cast<QTreeView*>(m_details->tvWallList()->view());
    ASSERT_EQ(walls->rowCount(), 2);
    for (int d = 0; d < 2; ++d) {
        EXPECT_EQ(walls->item(d)->text(), QString("10.4.0.%1").arg(d + 1));
        // A device row is a heading without a check box; the choices are made on the plan rows two
        // levels below it.
        EXPECT_FALSE(walls->item(d)->isCheckable());
        EXPECT_TRUE(view->isExpanded(walls->item(d)->index())) << "devices read already show open";
    }
    EXPECT_EQ(Wall(0)->text(), "Hall");
    EXPECT_EQ(Wall(1)->text(), "Side");
    EXPECT_EQ(Wall(2)->text(), "Hall");
    // Tree() holds three walls in total, so a fourth would mean that a wall was listed twice.
    EXPECT_EQ(Wall(3), nullptr);
    EXPECT_EQ(Wall(0)->child(1)->text(), "Night");
    // The wall's middle state can be set on its own; the rule cases below rely on it to show that
    // a plan of the wall is chosen.
    EXPECT_TRUE(Wall(0)->isUserTristate());
    EXPECT_TRUE(view->isExpanded(Wall(2)->index()));
    EXPECT_EQ(m_details->ambixList()->model()->rowCount(), 2);
    EXPECT_EQ(m_details->ambixList()->model()->item(0)->text(), "Meeting");
    EXPECT_EQ(m_details->screenList()->model()->item(0)->text(), "ScreenOn");
    EXPECT_EQ(m_details->screenList()->model()->item(1)->text(), "ScreenOff");
    // A fill that checked and announced rows would put chips into the dialog before the operator
    // had chosen anything.
    EXPECT_TRUE(m_log->lines.isEmpty());
}

// An empty tree and no scenes count as a successful fill. The screen list takes no input from the
// call, so its two rows are there all the same.
TEST_F(ChoiceListsTest, EmptyListsFillWithoutError)
{
    QString error;
    EXPECT_TRUE(m_details->addPrePlan(TvWallPlanTree(), {}, error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(m_details->tvWallList()->model()->rowCount(), 0);
    EXPECT_EQ(m_details->ambixList()->model()->rowCount(), 0);
    EXPECT_EQ(m_details->screenList()->model()->rowCount(), 2);
}

// One row per rule: clicks in order, then the choices announced.
struct RuleCase {
    // Also becomes the suffix of the generated test name, so it has to be unique in the suite and
    // made of letters and digits.
    const char* name;
    // Takes the fixture as an argument because the table is built before a fixture exists; this is
    // also why the helpers it calls are public.
    std::function<void(ChoiceListsTest&)> clicks;
    QStringList lines;
    // May be nullptr when the announced lines say enough; the test asks before calling it, as
    // calling an empty std::function would throw.
    std::function<void(ChoiceListsTest&)> check;
};

// gtest finds this through argument-dependent lookup when it prints a parameter. Without it, a
// failing case would be shown as the raw bytes of the struct.
void PrintTo(const RuleCase& c, std::ostream* os)
{
    *os << c.name;
}

// ChoiceListsTest is a plain fixture, so the parameter comes in through WithParamInterface;
// deriving from TestWithParam as well would bring in a second ::testing::Test base.
class ChoiceRules : public ChoiceListsTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(ChoiceRules, Hold)
{
    QString error;
    ASSERT_TRUE(m_details->addPrePlan(Tree(), kRoomScenes, error));
    GetParam().clicks(*this);
    // The whole log is compared, so an extra announcement fails a case just as a missing or
    // misplaced one does.
    EXPECT_EQ(m_log->lines, GetParam().lines);
    if (GetParam().check)
        GetParam().check(*this);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ChoiceRules,
    ::testing::Values(
        RuleCase{"ASecondPlanOfAWallReplacesTheFirst",
                 [](ChoiceListsTest& t) {
                     // The new plan is announced before the old one is taken back. For a listener
                     // there is thus a moment with two plans of one wall, and it must not take the
                     // first "check" as the final state.
                     t.Click(t.Details()->tvWallList(), t.WallPlan(0, 0));
                     t.Click(t.Details()->tvWallList(), t.WallPlan(0, 1));
                 },
                 {"check 0 10.4.0.1 Hall Day -1", "check 0 10.4.0.1 Hall Night -1", "uncheck 0 10.4.0.1 Hall Day -1"},
                 [](ChoiceListsTest& t) {
                     EXPECT_EQ(t.WallPlan(0, 0)->checkState(), Qt::Unchecked);
                     EXPECT_EQ(t.WallPlan(0, 1)->checkState(), Qt::Checked);
                     // One of the wall's two plans is checked, so the wall shows the middle state.
                     EXPECT_EQ(t.Wall(0)->checkState(), Qt::PartiallyChecked);
                 }},
        RuleCase{"PlansOfTwoWallsStayTogether",
                 [](ChoiceListsTest& t) {
                     // The limit of one plan holds for each wall, not for each device: both of
                     // these walls belong to 10.4.0.1.
                     t.Click(t.Details()->tvWallList(), t.WallPlan(0, 0));
                     t.Click(t.Details()->tvWallList(), t.WallPlan(1, 0));
                 },
                 {"check 0 10.4.0.1 Hall Day -1", "check 0 10.4.0.1 Side Day -1"},
                 [](ChoiceListsTest& t) {
                     EXPECT_EQ(t.WallPlan(0, 0)->checkState(), Qt::Checked);
                     EXPECT_EQ(t.WallPlan(1, 0)->checkState(), Qt::Checked);
                 }},
        RuleCase{"UncheckingAPlanClearsItsWall",
                 [](ChoiceListsTest& t) {
                     // The same row is clicked twice; the second click takes the choice back and
                     // leaves the wall without a checked plan, so its middle state goes too.
                     t.Click(t.Details()->tvWallList(), t.WallPlan(0, 0));
                     t.Click(t.Details()->tvWallList(), t.WallPlan(0, 0));
                 },
                 {"check 0 10.4.0.1 Hall Day -1", "uncheck 0 10.4.0.1 Hall Day -1"},
                 [](ChoiceListsTest& t) { EXPECT_EQ(t.Wall(0)->checkState(), Qt::Unchecked); }},
        RuleCase{"AClickOnAWallChangesNothing",
                 [](ChoiceListsTest& t) {
                     // A wall row shows the state of its plans and is no choice itself. Two clicks
                     // are made so that neither direction of a toggle can slip through.
                     t.Click(t.Details()->tvWallList(), t.Wall(0));
                     t.Click(t.Details()->tvWallList(), t.Wall(0));
                 },
                 {},
                 [](ChoiceListsTest& t) {
                     EXPECT_EQ(t.Wall(0)->checkState(), Qt::Unchecked);
                     EXPECT_EQ(t.WallPlan(0, 0)->checkState(), Qt::Unchecked);
                 }},
        RuleCase{"ASecondSceneReplacesTheFirst",
                 [](ChoiceListsTest& t) {
                     // All scenes share one choice, unlike wall plans, where each wall has its
                     // own.
                     CMainPlanDisplayBase* list = t.Details()->ambixList();
                     t.Click(list, list->model()->item(0));
                     t.Click(list, list->model()->item(1));
                 },
                 {"check 1 127.0.0.1  Meeting -1", "check 1 127.0.0.1  Leave -1", "uncheck 1 127.0.0.1  Meeting -1"},
                 nullptr},
        RuleCase{"ScreenOnThenOff",
                 [](ChoiceListsTest& t) {
                     // Row 0 stands for status 0 and row 1 for status 1. These lines carry the
                     // status in their last field, where wall plans and scenes have -1.
                     CMainPlanDisplayBase* list = t.Details()->screenList();
                     t.Click(list, list->model()->item(0));
                     t.Click(list, list->model()->item(1));
                 },
                 {"check 2   ScreenOn 0", "check 2   ScreenOff 1", "uncheck 2   ScreenOn 0"}, nullptr},
        RuleCase{"WallsOfOneNameOnTwoDevicesStayApart",
                 [](ChoiceListsTest& t) {
                     t.Click(t.Details()->tvWallList(), t.WallPlan(0, 0));
                     t.Click(t.Details()->tvWallList(), t.WallPlan(2, 0));
                     // Unchecks from outside, the way a closed chip does, with a description built
                     // by hand instead of the one the list announced. The row has to be found by
                     // type, address, wall and plan together: wall and plan alone would also fit
                     // "Hall" / "Day" on 10.4.0.1. The uncheck is announced like one made by a
                     // click.
                     PlanSelectedBtnInfo second;
                     second.nPlanType = 0;
                     second.strDevIP = "10.4.0.2";
                     second.strTVWallName = "Hall";
                     second.strPlanName = "Day";
                     t.Details()->unCheckItem(second);
                 },
                 {"check 0 10.4.0.1 Hall Day -1", "check 0 10.4.0.2 Hall Day -1", "uncheck 0 10.4.0.2 Hall Day -1"},
                 [](ChoiceListsTest& t) { EXPECT_EQ(t.WallPlan(0, 0)->checkState(), Qt::Checked); }},
        RuleCase{"UncheckingAnUnknownScreenStatusDoesNothing",
                 [](ChoiceListsTest& t) {
                     CMainPlanDisplayBase* list = t.Details()->screenList();
                     t.Click(list, list->model()->item(1));
                     // Status 5 belongs to neither of the two rows, so the request finds nothing:
                     // the checked ScreenOff row stays and no line is added to the log.
                     PlanSelectedBtnInfo odd;
                     odd.nPlanType = 2;
                     odd.nScreenStatus = 5;
                     t.Details()->unCheckItem(odd);
                 },
                 {"check 2   ScreenOff 1"}, nullptr}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

// Restoring goes through the same announcements as clicking, in a fixed order: the screen status,
// the wall plans as stored, then the scenes. The dialog's chips take their order from this.
TEST_F(ChoiceListsTest, EditingRestoresTheStoredChoicesScreenFirst)
{
    MainPlanInfo plan;
    plan.screenStatus = 0;
    plan.tvWallPlans = {{"10.4.0.1", "Hall", "Night"}, {"10.4.0.2", "Hall", "Day"}};
    plan.ambixPlans = {{"127.0.0.1", "Leave", ""}};
    QString error;
    EXPECT_TRUE(m_details->editPrePlan(Tree(), kRoomScenes, plan, error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(m_log->lines, QStringList({"check 2   ScreenOn 0", "check 0 10.4.0.1 Hall Night -1",
                                         "check 0 10.4.0.2 Hall Day -1", "check 1 127.0.0.1  Leave -1"}));
}

// A plan left at its defaults holds nothing to restore, which is a success and not an error.
TEST_F(ChoiceListsTest, EditingWithLeaveStatusChecksNoScreenRow)
{
    MainPlanInfo plan;
    QString error;
    EXPECT_TRUE(m_details->editPrePlan(Tree(), kRoomScenes, plan, error));
    EXPECT_TRUE(m_log->lines.isEmpty());
}

// A choice that no longer exists is skipped with an error text while the ones after it are still
// restored.
TEST_F(ChoiceListsTest, AStoredChoiceThatIsGoneLeavesTheRestRestored)
{
    MainPlanInfo plan;
    plan.tvWallPlans = {{"10.4.0.1", "Hall", "Gone"}, {"10.4.0.1", "Side", "Day"}};
    plan.ambixPlans = {{"127.0.0.1", "Meeting", ""}};
    QString error;
    EXPECT_TRUE(m_details->editPrePlan(Tree(), kRoomScenes, plan, error));
    // The call returned true although the text is set, so a caller that looks at the result alone
    // would not learn that a wall plan was lost.
    EXPECT_EQ(error, "editTVWallPrePlan failed");
    EXPECT_EQ(m_log->lines, QStringList({"check 0 10.4.0.1 Side Day -1", "check 1 127.0.0.1  Meeting -1"}));

    // Now both lists have a choice that is gone. The scene's error is the one left in the text,
    // and the result turns false, where the missing wall plan alone still gave true.
    plan.ambixPlans = {{"127.0.0.9", "Meeting", ""}};
    CPrePlanDetails other;
    EXPECT_FALSE(other.editPrePlan(Tree(), kRoomScenes, plan, error));
    EXPECT_EQ(error, "editAMBIXPrePlan failed");
}

// ---- devices read when their rows open --------------------------------------------

// The devices of Tree() left to read, and a reader that lists them as Tree() holds
// them, failing a device's first reads while it is in m_failing.
class LazyListsTest : public ChoiceListsTest {
public:
    // The base SetUp comes first because it creates the widget that the reader is given to.
    void SetUp() override
    {
        ChoiceListsTest::SetUp();
        m_details->setTvWallDeviceReader([this](const QString& ip, TvWallDevInfo& device, QString& error) {
            // Noted before the read can fail, so m_reads counts attempts, including the refused
            // ones.
            m_reads << ip;
            // removeOne takes out a single entry and tells whether there was one. An address
            // listed once therefore fails its first read and succeeds on the next, which lets a
            // test try the same row twice.
            if (m_failing.removeOne(ip)) {
                error = "getAllTvWallBaseInfo failed";
                return false;
            }
            device = Tree().value(ip);
            return true;
        });
    }
    // Static and public, so that the dialog tests can use the same tree. Going by reference
    // changes the devices in place; cleared walls without the wallsToRead mark would look like a
    // device that simply has none.
    static TvWallPlanTree Unread()
    {
        TvWallPlanTree tree = Tree();
        tree.insert("10.4.0.3", TvWallDevInfo{"10.4.0.3", 3, {}, {}, false, {}});
        for (TvWallDevInfo& device : tree) {
            device.walls.clear();
            device.wallsToRead = true;
        }
        return tree;
    }
    // Holds because the wall list's view is a tree; the arrows and the open state are not in the
    // base class of the item views.
    QTreeView* View() { return static_cast<QTreeView*>(m_details->tvWallList()->view()); }
    QStandardItem* Device(int n) { return m_details->tvWallList()->model()->item(n); }
    bool Open(int n) { return View()->isExpanded(Device(n)->index()); }

    // Written by the reader without a lock. This is fine while no pool is set, since the reads
    // then run on the GUI thread, and a test that uses a pool puts its own reader in place.
    QStringList m_reads;
    QStringList m_failing;
};

TEST_F(LazyListsTest, ADeviceIsReadWhenItsRowFirstOpens)
{
    QSignalSpy failures(m_details.get(), &CPrePlanDetails::sgTvWallReadFailed);
    m_failing = QStringList{"10.4.0.2"};
    QString error;
    ASSERT_TRUE(m_details->addPrePlan(Unread(), kRoomScenes, error));
    ASSERT_EQ(m_details->tvWallList()->model()->rowCount(), 3);
    EXPECT_TRUE(m_reads.isEmpty()) << "nothing is read before a row opens";
    for (int d = 0; d < 3; ++d) {
        EXPECT_EQ(Device(d)->rowCount(), 0);
        // The model claims children while rowCount() is still 0. Without that claim the view would
        // draw no arrow, and there would be no way to ask for the read.
        EXPECT_TRUE(m_details->tvWallList()->model()->hasChildren(Device(d)->index())) << "shown with its arrow";
        EXPECT_FALSE(Open(d));
    }

    // Without a pool the read happens inside the click, so the rows can be checked right after it.
    ClickArrow(View(), Device(0));
    EXPECT_EQ(m_reads, QStringList{"10.4.0.1"});
    ASSERT_TRUE(Open(0));
    ASSERT_EQ(Device(0)->rowCount(), 2);
    EXPECT_TRUE(View()->isExpanded(Wall(0)->index())) << "its walls open with it";
    EXPECT_TRUE(View()->isExpanded(Wall(1)->index()));
    Click(m_details->tvWallList(), WallPlan(0, 1));
    EXPECT_EQ(m_log->lines, QStringList{"check 0 10.4.0.1 Hall Night -1"});
    // Closing and opening again must neither read the device a second time nor rebuild its rows,
    // which would lose the checked plan.
    ClickArrow(View(), Device(0));
    ClickArrow(View(), Device(0));
    EXPECT_TRUE(Open(0));
    EXPECT_EQ(m_reads, QStringList{"10.4.0.1"}) << "read once";
    EXPECT_EQ(WallPlan(0, 1)->checkState(), Qt::Checked);

    // A device that cannot be read is told and stays closed; opening it again tries again.
    ClickArrow(View(), Device(1));
    EXPECT_FALSE(Open(1));
    // A failed read leaves the row as it was before, without children but still to be read, and
    // this is what makes the next click try again.
    EXPECT_EQ(Device(1)->rowCount(), 0);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0][0].toString(), "getAllTvWallBaseInfo failed");
    ClickArrow(View(), Device(1));
    EXPECT_TRUE(Open(1));
    ASSERT_EQ(Device(1)->rowCount(), 1);
    EXPECT_EQ(Device(1)->child(0)->child(0)->text(), "Day");
    EXPECT_EQ(m_reads, QStringList({"10.4.0.1", "10.4.0.2", "10.4.0.2"}));
    EXPECT_EQ(failures.size(), 1);

    // A device without walls opens empty.
    ClickArrow(View(), Device(2));
    EXPECT_EQ(Device(2)->rowCount(), 0);
    // One read of the first device, two of the second and one of the third. The empty answer of
    // the third is a success, so no further failure is told.
    EXPECT_EQ(m_reads.size(), 4);
}

// Restoring a choice needs the rows of its device, so the edit itself triggers those reads; a
// device without a stored choice is left for the operator to open.
TEST_F(LazyListsTest, EditingReadsOnlyTheDevicesOfTheStoredChoices)
{
    QSignalSpy failures(m_details.get(), &CPrePlanDetails::sgTvWallReadFailed);
    MainPlanInfo plan;
    plan.tvWallPlans = {{"10.4.0.2", "Hall", "Day"}};
    QString error;
    EXPECT_TRUE(m_details->editPrePlan(Unread(), kRoomScenes, plan, error)) << qPrintable(error);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(m_reads, QStringList{"10.4.0.2"});
    EXPECT_EQ(m_log->lines, QStringList{"check 0 10.4.0.2 Hall Day -1"});
    EXPECT_TRUE(Open(1)) << "the stored choice shows";
    EXPECT_FALSE(Open(0));
    // "Day" is the single plan of this wall and is checked, yet the wall shows the middle state.
    // The state means that a plan is chosen, not that all plans are.
    EXPECT_EQ(Device(1)->child(0)->checkState(), Qt::PartiallyChecked);

    // A stored choice on a device that cannot be read is not restored.
    m_failing = QStringList{"10.4.0.1"};
    m_reads.clear();
    m_log->lines.clear();
    plan.tvWallPlans = {{"10.4.0.1", "Side", "Day"}, {"10.4.0.2", "Hall", "Day"}};
    EXPECT_TRUE(m_details->editPrePlan(Unread(), kRoomScenes, plan, error));
    EXPECT_EQ(error, "editTVWallPrePlan failed");
    EXPECT_EQ(m_reads, QStringList({"10.4.0.1", "10.4.0.2"}));
    EXPECT_EQ(m_log->lines, QStringList{"check 0 10.4.0.2 Hall Day -1"});
    EXPECT_EQ(failures.size(), 1);
    EXPECT_FALSE(Open(0));
}

// With a pool (as the home page gives it), a device row is read there: the
// arrow's click returns at once, the row says it is being read and stays
// closed, and it opens with its walls when they come; a decoder that fails
// the read (refusing, or silent until its time-out) is told, and the row
// reads again when opened again. (Before, the click waited for the decoder.)
TEST_F(LazyListsTest, WithAPoolARowIsReadOffTheGuiThreadAndOpensWhenItsWallsCome)
{
    // Held by the test until the reads may answer.
    ReadGate gate;
    // Atomic because the reader runs on the workers. The gate and the counter are declared before
    // the pool and so outlive it.
    std::atomic<int> reads{0};
    // Two workers let both opened devices stand at the gate at the same time.
    Foundation::TaskPool pool(2);
    // The list lets go of the pool before it ends.
    struct PoolTaken {
        CMainTVWallPlanDisPlayDlg* list;
        ~PoolTaken() { list->setReadPool(nullptr); }
    } taken{m_details->tvWallList()};
    // Replaces the reader from SetUp, so m_reads stays empty here. It runs on a worker and touches
    // just its own arguments, the gate and the atomic counter.
    m_details->setTvWallDeviceReader([&](const QString& ip, TvWallDevInfo& device, QString& error) {
        gate.Pass();
        ++reads;
        if (ip == "10.4.0.2") {
            error = "getAllTvWallBaseInfo failed";
            return false;
        }
        device = Tree().value(ip);
        return true;
    });
    // Set before the lists are filled and a row is opened, so that no read can take place on the
    // GUI thread.
    m_details->tvWallList()->setReadPool(&pool);
    QSignalSpy failures(m_details.get(), &CPrePlanDetails::sgTvWallReadFailed);
    QString error;
    ASSERT_TRUE(m_details->addPrePlan(Unread(), kRoomScenes, error));

    QElapsedTimer clock;
    clock.start();
    ClickArrow(View(), Device(0));
    ClickArrow(View(), Device(1));
    // A read made on the GUI thread would stand at the closed gate for 3 s per click, so staying
    // under 1 s shows that the clicks did not wait for it.
    EXPECT_LT(clock.elapsed(), 1000);
    for (int d = 0; d < 2; ++d) {
        EXPECT_FALSE(Open(d)) << d;
        EXPECT_EQ(Device(d)->rowCount(), 0) << d;
    }
    // The row tells its state in two ways, by a flag asked for by address and by its text. Both
    // have to go back once the answer is in.
    EXPECT_TRUE(m_details->tvWallList()->isDeviceReading("10.4.0.1"));
    EXPECT_EQ(Device(0)->text(), CMainTVWallPlanDisPlayDlg::readingText("10.4.0.1"));
    // Another click while it is read asks nothing more.
    ClickArrow(View(), Device(0));
    EXPECT_FALSE(Open(0));

    gate.Open();
    // qWaitFor keeps the event loop running, which the answers need to reach the widgets; a plain
    // sleep would wait in vain. Both outcomes are awaited together because the two reads may end
    // in either order.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Open(0) && failures.size() == 1; }, 10000));
    // Three clicks led to two reads, so the second click on the first row was dropped and not
    // queued.
    EXPECT_EQ(reads.load(), 2);
    EXPECT_EQ(Device(0)->text(), "10.4.0.1");
    ASSERT_EQ(Device(0)->rowCount(), 2);
    EXPECT_TRUE(View()->isExpanded(Wall(0)->index())) << "its walls open with it";
    EXPECT_EQ(failures[0][0].toString(), "getAllTvWallBaseInfo failed");
    EXPECT_FALSE(Open(1));
    EXPECT_EQ(Device(1)->text(), "10.4.0.2");
    EXPECT_FALSE(m_details->tvWallList()->isDeviceReading("10.4.0.2"));
    // The gate is still open, so this read runs through without help. The failed row took the
    // click like a fresh one, with its plain address as text again.
    ClickArrow(View(), Device(1));
    EXPECT_TRUE(m_details->tvWallList()->isDeviceReading("10.4.0.2")) << "opened again, it is read again";
    ASSERT_TRUE(QTest::qWaitFor([&] { return failures.size() == 2; }, 10000));
    // The reader holds references to locals of this test, so the workers have to be done before
    // these go out of scope.
    pool.Wait();
}

// ---- the dialog body -----------------------------------------------------------

class EditBodyTest : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Each test gets its own folder and file, so a plan saved by one test cannot clash with a
        // name used in another.
        m_store.reset(new CMainPrePlanConfg(m_dir.filePath("MainPagePrePlan.xml"), nullptr));
        // "Stored" carries status 1, which is the ScreenOff row, and one wall plan. "Other" has no
        // choices and is there for its name, which the tests of duplicate names use.
        ASSERT_TRUE(m_store->addOneMainPagePlan("Stored", {{"10.4.0.1", "Hall", "Day"}}, {}, 1));
        ASSERT_TRUE(m_store->addOneMainPagePlan("Other", {}, {}, -1));
    }

    // Uses EXPECT because an ASSERT can stand only in a function that returns void. The body gets
    // a plain pointer to the store; m_store is declared before m_body and is therefore destroyed
    // after it. A second call replaces the first body.
    CMainPrePlanEditDlg* Body()
    {
        m_body.reset(new CMainPrePlanEditDlg);
        m_body->setMainPrePlanConfg(m_store.get());
        m_body->resize(800, 460);
        m_body->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_body.get()));
        return m_body.get();
    }
    CMainPrePlanEditDlg* AddBody()
    {
        QString error;
        EXPECT_TRUE(Body()->initAddMode(Tree(), kRoomScenes, error));
        return m_body.get();
    }
    CMainPrePlanEditDlg* EditBody(const QString& name)
    {
        MainPlanInfo plan;
        QString error;
        EXPECT_TRUE(m_store->getOneMainPlanInfo(name, plan, error));
        // The result is not checked, because some tests open plans whose choices can be restored
        // only in part.
        Body()->initEditMode(Tree(), kRoomScenes, plan, error);
        return m_body.get();
    }
    void Check(CMainPlanDisplayBase* list, QStandardItem* item) { ClickCheck(list->view(), item); }
    CMainPrePlanEditDlg* BodyNow() { return m_body.get(); }
    // Device 0, wall 0, plan 0 of Tree(). It needs a body filled with devices already read, since
    // rows still to be read have no children.
    QStandardItem* HallDay() { return m_body->details()->tvWallList()->model()->item(0)->child(0)->child(0); }
    QStandardItem* ScreenOff() { return m_body->details()->screenList()->model()->item(1); }
    QStandardItem* Meeting() { return m_body->details()->ambixList()->model()->item(0); }
    QStringList Chips()
    {
        QStringList texts;
        // The chips come in the order they were chosen, which is the reverse of their places on
        // the screen.
        for (CMainPrePlanButton* chip : m_body->chipStrip()->planButtons())
            texts << chip->planButtonInfo().strPlanName;
        return texts;
    }
    // OK as the grid runs it: check, then save.
    bool Ok(MainPlanInfo& plan, QString& error)
    {
        // The plan is emptied first, so that nothing from an earlier call stays in it. The &&
        // keeps a refused plan from reaching the file, and error holds the text of the step that
        // failed.
        plan.reset();
        return m_body->checkSelectedPrePlan(plan, error) && m_body->saveMainPrePlan(plan, error);
    }
    // Works for both modes: an edit starts with the field locked, so the rename button is pressed
    // first, while an add starts unlocked. Selecting and deleting comes before typing, so an empty
    // text leaves an empty field instead of the old name.
    void TypeName(const QString& text)
    {
        QLineEdit* edit = m_body->nameEdit();
        if (!edit->isEnabled())
            QTest::mouseClick(m_body->renameButton(), Qt::LeftButton);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    QTemporaryDir m_dir;
    std::unique_ptr<CMainPrePlanConfg> m_store;
    std::unique_ptr<CMainPrePlanEditDlg> m_body;
};

TEST_F(EditBodyTest, AddModeStartsWithTheNameReadyForTyping)
{
    CMainPrePlanEditDlg* body = AddBody();
    EXPECT_TRUE(body->nameEdit()->isEnabled());
    EXPECT_TRUE(body->isNameEditing());
    EXPECT_TRUE(body->cancelRenameButton()->isVisible());
    EXPECT_EQ(body->renameButton()->getPicName(), ":/PrePlan/PrePlanNameSave");
    // The text has 29 characters, blanks included. The next check therefore means something only
    // while kMaxNameLength is 29 or less; with a larger limit the text would have to grow.
    TypeName("  a name far too long for it ");
    EXPECT_EQ(body->nameEdit()->text().size(), CMainPrePlanEditDlg::kMaxNameLength);
    // Cancelling the rename puts back the stored name, which is empty in an add.
    QTest::mouseClick(body->cancelRenameButton(), Qt::LeftButton);
    EXPECT_EQ(body->nameEdit()->text(), "");
    EXPECT_FALSE(body->nameEdit()->isEnabled());
    EXPECT_FALSE(body->cancelRenameButton()->isVisible());
}

TEST_F(EditBodyTest, ChipsFollowTheChoicesNewestLeftmost)
{
    CMainPrePlanEditDlg* body = AddBody();
    Check(body->details()->tvWallList(), HallDay());
    Check(body->details()->ambixList(), Meeting());
    Check(body->details()->screenList(), ScreenOff());
    EXPECT_EQ(Chips(), QStringList({"Day", "Meeting", "ScreenOff"}));
    QApplication::processEvents(); // new chips show and take their places
    // The list runs from oldest to newest while x falls: "Day" (0) is rightmost and "ScreenOff"
    // (2) leftmost.
    const QVector<CMainPrePlanButton*> chips = body->chipStrip()->planButtons();
    EXPECT_LT(chips[2]->x(), chips[1]->x());
    EXPECT_LT(chips[1]->x(), chips[0]->x());

    // Closing a chip unchecks its row; checking again brings it back, leftmost.
    CMainPrePlanButton* meeting = chips[1];
    // The close button appears once the pointer is over the chip. The event is sent by hand so
    // that this does not depend on where the real pointer is.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(meeting, &enter);
    ASSERT_TRUE(meeting->closeButton()->isVisible());
    QTest::mouseClick(meeting->closeButton(), Qt::LeftButton);
    EXPECT_EQ(Chips(), QStringList({"Day", "ScreenOff"}));
    // Closing goes through the list, so the row's check and the chip cannot drift apart.
    EXPECT_EQ(Meeting()->checkState(), Qt::Unchecked);
    Check(body->details()->ambixList(), Meeting());
    // The scene chosen again joins at the end of the list and does not return to its old place
    // between the other two.
    EXPECT_EQ(Chips(), QStringList({"Day", "ScreenOff", "Meeting"}));
    QApplication::processEvents();
    const QVector<CMainPrePlanButton*> again = body->chipStrip()->planButtons();
    EXPECT_LT(again[2]->x(), again[1]->x());
}

// One row per save: the choices and the name, the answer, and the file's plans.
struct SaveCase {
    const char* name;
    // Also decides how many plans the file must hold afterwards: an edit replaces one of the two,
    // an add makes a third.
    bool edit; // edit "Stored", else add
    std::function<void(EditBodyTest&)> choose;
    // Null and empty differ here: QString() leaves the name alone, while "" clears the field and
    // so tests a missing name.
    QString typed; // null: leave the field as it is
    QString error; // empty: saved
    QString savedName;
    // This field and the ones after it are looked at only when the save succeeds; rows with an
    // error fill them with zeros.
    int savedStatus;
    int savedWalls;
    int savedScenes;
};

void PrintTo(const SaveCase& c, std::ostream* os)
{
    *os << c.name;
}

class SaveRules : public EditBodyTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SaveRules, CheckTheNameAndTheChoices)
{
    const SaveCase& c = GetParam();
    if (c.edit)
        EditBody("Stored");
    else
        AddBody();
    if (c.choose)
        c.choose(*this);
    // isNull() and not isEmpty(), or the case with an empty name would skip clearing the field.
    if (!c.typed.isNull())
        TypeName(c.typed);
    // Read before OK and compared byte for byte after a refusal, which also catches a save that
    // rewrites the file with the same plans.
    const QByteArray before = [&] {
        QFile f(m_dir.filePath("MainPagePrePlan.xml"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    MainPlanInfo plan;
    QString error;
    const bool saved = Ok(plan, error);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(saved, c.error.isEmpty());
    QFile f(m_dir.filePath("MainPagePrePlan.xml"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    if (!saved) {
        EXPECT_EQ(f.readAll(), before);
        return;
    }
    QVector<MainPlanInfo> plans;
    // Asks the store for its plans instead of trusting the plan handed back by Ok(); both are then
    // checked for the name.
    ASSERT_TRUE(m_store->getAllMainPlanInfo(plans, error));
    ASSERT_FALSE(plans.isEmpty());
    const MainPlanInfo& last = plans.last(); // an added or edited plan goes to the end
    EXPECT_EQ(last.mainPlanName, c.savedName);
    EXPECT_EQ(plan.mainPlanName, c.savedName);
    EXPECT_EQ(last.screenStatus, c.savedStatus);
    EXPECT_EQ(last.tvWallPlans.size(), c.savedWalls);
    EXPECT_EQ(last.ambixPlans.size(), c.savedScenes);
    EXPECT_EQ(plans.size(), c.edit ? 2 : 3);
    // A successful save also empties the dialog; a refused one returned above, before this check.
    EXPECT_TRUE(m_body->chipStrip()->planButtons().isEmpty());
}

// The same clash of names has one text for an add and another for an edit, so the two rows must
// not be merged. An edit that keeps its own name is no clash, and a plan without choices may be
// saved as long as it has a name.
INSTANTIATE_TEST_SUITE_P(
    Saves, SaveRules,
    ::testing::Values(
        SaveCase{"AddWithoutAName", false, nullptr, "", "PlanName is empty", "", 0, 0, 0},
        SaveCase{"AddWithABlankName", false, nullptr, "   ", "PlanName is empty", "", 0, 0, 0},
        SaveCase{"EditToABlankName", true, nullptr, " ", "PlanName is empty", "", 0, 0, 0},
        SaveCase{"AddAnExistingName", false, nullptr, "Other", "The MainPreplan already exist", "", 0, 0, 0},
        SaveCase{"EditToAnotherPlansName", true, nullptr, "Other", "The preplan already exist", "", 0, 0, 0},
        SaveCase{"ScreenOffWithoutAWallPlan", false,
                 [](EditBodyTest& t) { t.Check(t.BodyNow()->details()->screenList(), t.ScreenOff()); }, "New",
                 "No TVwallPrepaln choosed", "", 0, 0, 0},
        SaveCase{"ScreenOffWithAWallPlan", false,
                 [](EditBodyTest& t) {
                     // Status 1 is refused without a wall plan and accepted with one, whichever
                     // was checked first. The typed " New " is saved as "New", so the blanks
                     // around a name are cut off; this is also why a name of blanks counts as
                     // empty.
                     t.Check(t.BodyNow()->details()->screenList(), t.ScreenOff());
                     t.Check(t.BodyNow()->details()->tvWallList(), t.HallDay());
                 },
                 " New ", "", "New", 1, 1, 0},
        SaveCase{"OnlyScenes", false,
                 [](EditBodyTest& t) { t.Check(t.BodyNow()->details()->ambixList(), t.Meeting()); }, "Scenes", "",
                 "Scenes", -1, 0, 1},
        SaveCase{"Nothing", false, nullptr, "Empty", "", "Empty", -1, 0, 0},
        SaveCase{"EditKeepingTheNameReplacesThePlan", true,
                 [](EditBodyTest& t) { t.Check(t.BodyNow()->details()->ambixList(), t.Meeting()); }, QString(), "",
                 "Stored", 1, 1, 1},
        SaveCase{"EditRenames", true, nullptr, "Renamed", "", "Renamed", 1, 1, 0}),
    [](const ::testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.name); });

// ---- choices on devices that cannot be read --------------------------------------

// A chip's text and whether it is marked unavailable, in the order of the chips.
QStringList ChipLooks(CMainPrePlanEditDlg* body)
{
    // The label text and the flag are recorded separately. "Day (unavailable) [unavailable]" means
    // that the label says it and isUnavailable() agrees, so a chip with just one of the two would
    // show up in a comparison.
    QStringList looks;
    for (CMainPrePlanButton* chip : body->chipStrip()->planButtons())
        looks << chip->label()->text() + (chip->isUnavailable() ? " [unavailable]" : "");
    return looks;
}

// An edit must not lose choices merely because their device is out of reach. They get chips that
// have no row in the lists behind them, and saving takes them over unchanged.
TEST_F(EditBodyTest, ChoicesOnDevicesThatCannotBeReadStayAsTheyWere)
{
    // 10.4.0.9 is not among the listed devices and no controller at 127.0.0.9 was read.
    const QVector<TvWallPlanInfo> walls{{"10.4.0.9", "Hall", "Day"}, {"10.4.0.1", "Hall", "Night"},
                                        {"10.4.0.9", "Side", "Late"}};
    const QVector<AmbixPlanInfo> scenes{{"127.0.0.9", "Meeting", ""}};
    ASSERT_TRUE(m_store->addOneMainPagePlan("Away", walls, scenes, 1));
    MainPlanInfo stored;
    QString error;
    ASSERT_TRUE(m_store->getOneMainPlanInfo("Away", stored, error));
    CMainPrePlanEditDlg* body = EditBody("Away");
    EXPECT_EQ(ChipLooks(body), QStringList({"ScreenOff", "Day (unavailable) [unavailable]", "Night",
                                            "Late (unavailable) [unavailable]", "Meeting (unavailable) [unavailable]"}));
    EXPECT_TRUE(body->unreadNotice()->isVisible());
    EXPECT_EQ(body->unreadNotice()->text(),
              "10.4.0.9, 127.0.0.9 could not be read: its choices stay in the plan as they were (marked unavailable).");
    EXPECT_TRUE(body->chipStrip()->planButtons()[1]->toolTip().contains("10.4.0.9 could not be read"));

    // OK writes the plan back as it was stored, in its order.
    MainPlanInfo plan;
    ASSERT_TRUE(Ok(plan, error)) << qPrintable(error);
    MainPlanInfo saved;
    ASSERT_TRUE(m_store->getOneMainPlanInfo("Away", saved, error));
    EXPECT_EQ(HomePlanFiles::Entries(saved), HomePlanFiles::Entries(stored));
    // The plan handed back by Ok() has to agree with the file too, as a caller may go on with it
    // without reading the file again.
    EXPECT_EQ(HomePlanFiles::Entries(plan), HomePlanFiles::Entries(stored));
}

TEST_F(EditBodyTest, AnUnavailableChoiceGoesWithItsChip)
{
    // With status -1 there is no screen chip, so "Day" is the first in the strip.
    ASSERT_TRUE(m_store->addOneMainPagePlan("Away", {{"10.4.0.9", "Hall", "Day"}, {"10.4.0.1", "Hall", "Night"}},
                                            {{"127.0.0.9", "Meeting", ""}}, -1));
    CMainPrePlanEditDlg* body = EditBody("Away");
    QApplication::processEvents(); // new chips show and take their places
    CMainPrePlanButton* day = body->chipStrip()->planButtons()[0];
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(day, &enter);
    ASSERT_TRUE(day->closeButton()->isVisible());
    QTest::mouseClick(day->closeButton(), Qt::LeftButton);
    EXPECT_EQ(ChipLooks(body), QStringList({"Night", "Meeting (unavailable) [unavailable]"}));
    MainPlanInfo plan;
    QString error;
    ASSERT_TRUE(Ok(plan, error)) << qPrintable(error);
    MainPlanInfo saved;
    ASSERT_TRUE(m_store->getOneMainPlanInfo("Away", saved, error));
    // Closing the chip of one kept choice removes just that one; the kept scene is still written.
    // The entries read status first, then address/wall/plan, then address/scene.
    EXPECT_EQ(HomePlanFiles::Entries(saved), QStringList({"-1", "10.4.0.1/Hall/Night", "127.0.0.9/Meeting"}));
}

// A device whose walls could not be read when the dialog opened, read when the
// operator opens its row again: its kept choice becomes an ordinary one where
// it stands, and follows the list's rules from then on.
TEST_F(EditBodyTest, AKeptChoiceIsChosenWhereItStandsOnceItsDeviceIsRead)
{
    ASSERT_TRUE(m_store->addOneMainPagePlan("Late", {{"10.4.0.1", "Hall", "Day"}, {"10.4.0.2", "Hall", "Day"}}, {},
                                            -1));
    MainPlanInfo stored;
    QString error;
    ASSERT_TRUE(m_store->getOneMainPlanInfo("Late", stored, error));
    // Body() and not EditBody(), because the reader has to be in place before initEditMode asks
    // for the devices of the stored choices.
    CMainPrePlanEditDlg* body = Body();
    QStringList failing{"10.4.0.1"};
    body->details()->setTvWallDeviceReader([&failing](const QString& ip, TvWallDevInfo& device, QString& why) {
        // The first read, made by initEditMode, takes the address out of the list and fails; the
        // later click on the arrow then succeeds.
        if (failing.removeOne(ip)) {
            why = "getAllTvWallBaseInfo failed";
            return false;
        }
        device = Tree().value(ip);
        return true;
    });
    body->initEditMode(LazyListsTest::Unread(), kRoomScenes, stored, error);
    EXPECT_EQ(ChipLooks(body), QStringList({"Day (unavailable) [unavailable]", "Day"}));
    EXPECT_TRUE(body->unreadNotice()->text().startsWith("10.4.0.1 could not be read"));

    CMainTVWallPlanDisPlayDlg* list = body->details()->tvWallList();
    auto* view = static_cast<QTreeView*>(list->view());
    ClickArrow(view, list->deviceRow("10.4.0.1"));
    // No pool is set, so the answer is already in when the click returns. Both chips say "Day";
    // the first is the one that has lost its mark.
    EXPECT_EQ(ChipLooks(body), QStringList({"Day", "Day"}));
    EXPECT_FALSE(body->unreadNotice()->isVisible());
    QStandardItem* hall = list->deviceRow("10.4.0.1")->child(0);
    ASSERT_EQ(hall->text(), "Hall");
    EXPECT_EQ(hall->child(0)->checkState(), Qt::Checked);
    MainPlanInfo plan;
    // Gathers the choices without saving, to show that the change from kept to ordinary altered
    // neither the content nor the order of the plan.
    ASSERT_TRUE(body->getAllSelectedPrePlan(plan));
    EXPECT_EQ(HomePlanFiles::Entries(plan), HomePlanFiles::Entries(stored));

    // Another pre-plan of that wall replaces it, as any choice.
    ClickCheck(list->view(), hall->child(1));
    const QVector<CMainPrePlanButton*> chips = body->chipStrip()->planButtons();
    ASSERT_EQ(chips.size(), 2);
    EXPECT_EQ(chips[0]->planButtonInfo().strDevIP, "10.4.0.2");
    EXPECT_EQ(chips[1]->label()->text(), "Night");
    EXPECT_EQ(hall->child(0)->checkState(), Qt::Unchecked);
}

// An edited plan's choices on devices read on the pool: while the decoder has
// not answered, the dialog is up with their chips marked as being read, in the
// plan's order; then each chip becomes what the answer makes of it, where it
// stands, and OK writes back what it keeps.
struct WaitedReadCase {
    const char* name;
    // Called on a worker of the pool, so it must not touch widgets or report through gtest state
    // that the GUI thread is changing.
    std::function<bool(TvWallDevInfo& device, QString& error)> answer; // 10.4.0.1's
    QStringList chips;                                                 // once answered
    QString notice;                                                    // empty: hidden
    QStringList saved;                                                 // the plan's entries after OK
};

void PrintTo(const WaitedReadCase& c, std::ostream* os)
{
    *os << c.name;
}

// The body of an edited plan reading its devices on a pool, the reads held
// until Release().
class PooledEditBodyTest : public EditBodyTest {
public:
    // The order matters: held reads are let go first, the lists drop the pool next, and then the
    // workers are waited for. The gate and the counters are declared after the pool and so are
    // destroyed before it; without the wait, a late read could use them after their end. The body
    // may be missing if a test stopped early.
    void TearDown() override
    {
        Release();
        // The body lets go of the pool before the pool ends.
        if (m_body) {
            m_body->details()->tvWallList()->setReadPool(nullptr);
            m_body->details()->ambixList()->setReadPool(nullptr);
        }
        m_pool.Wait();
    }
    // Edits the stored plan of that name; 10.4.0.1 answers with answer, the others as Tree() holds them.
    CMainPrePlanEditDlg* EditOnPool(const QString& name,
                                    std::function<bool(TvWallDevInfo& device, QString& error)> answer)
    {
        MainPlanInfo stored;
        QString error;
        EXPECT_TRUE(m_store->getOneMainPlanInfo(name, stored, error));
        CMainPrePlanEditDlg* body = Body();
        body->details()->setTvWallDeviceReader([this, answer](const QString& ip, TvWallDevInfo& device, QString& why) {
            // A read counts from before the gate until its answer is made, so reads held at the
            // gate are counted as running. This is what lets a test see how many were started
            // together.
            m_mostAtOnce = std::max(m_mostAtOnce.load(), ++m_reading);
            m_gate.Pass();
            const bool ok = ip == "10.4.0.1" ? answer(device, why) : (device = Tree().value(ip), true);
            --m_reading;
            return ok;
        });
        // The reader and the pool have to be set before initEditMode, which starts the reads of
        // the stored choices. The scenes are handed over complete here, so just the wall list
        // needs the pool.
        body->details()->tvWallList()->setReadPool(&m_pool);
        body->initEditMode(LazyListsTest::Unread(), kRoomScenes, stored, error);
        return body;
    }
    void Release() { m_gate.Open(); }
    // Released, until no device row is being read.
    bool ReadsEnd()
    {
        Release();
        CMainTVWallPlanDisPlayDlg* list = m_body->details()->tvWallList();
        return QTest::qWaitFor(
            [list] { return !list->isDeviceReading("10.4.0.1") && !list->isDeviceReading("10.4.0.2"); }, 10000);
    }
    static bool Answer(TvWallDevInfo& device, QString&)
    {
        device = Tree().value("10.4.0.1");
        return true;
    }

    // More workers than the dialog's chains, so the chains are what bounds its reads.
    Foundation::TaskPool m_pool{4};
    ReadGate m_gate;
    std::atomic<int> m_reading{0};
    std::atomic<int> m_mostAtOnce{0};
};

class WaitedRead : public PooledEditBodyTest, public ::testing::WithParamInterface<WaitedReadCase> {};

TEST_P(WaitedRead, EndsWhereTheChipStands)
{
    const WaitedReadCase& c = GetParam();
    ASSERT_TRUE(m_store->addOneMainPagePlan("Late", {{"10.4.0.1", "Hall", "Day"}, {"10.4.0.2", "Hall", "Day"}}, {},
                                            1));
    CMainPrePlanEditDlg* body = EditOnPool("Late", c.answer);
    // The screen status needs no device, so its chip is complete from the start, while both wall
    // choices wait at the gate.
    EXPECT_EQ(ChipLooks(body), QStringList({"ScreenOff", "Day (reading...)", "Day (reading...)"}));
    EXPECT_TRUE(body->details()->tvWallList()->isDeviceReading("10.4.0.1"));
    // Being read is not yet a failure, so the notice must wait for the answers.
    EXPECT_FALSE(body->unreadNotice()->isVisible());

    ASSERT_TRUE(ReadsEnd());
    m_pool.Wait();
    // Counted over the whole test. The pool has four workers, so a bound of two can only come from
    // the dialog.
    EXPECT_LE(m_mostAtOnce.load(), 2) << "the devices asked for together are read in two chains at most";
    EXPECT_EQ(ChipLooks(body), c.chips);
    // A hidden notice is turned into an empty text, so one comparison covers both whether it shows
    // and what it says.
    EXPECT_EQ(body->unreadNotice()->isVisible() ? body->unreadNotice()->text() : QString(), c.notice);
    MainPlanInfo plan;
    QString error;
    ASSERT_TRUE(Ok(plan, error)) << qPrintable(error);
    MainPlanInfo saved;
    ASSERT_TRUE(m_store->getOneMainPlanInfo("Late", saved, error));
    EXPECT_EQ(HomePlanFiles::Entries(saved), c.saved);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, WaitedRead,
    ::testing::Values(
        WaitedReadCase{"Read", PooledEditBodyTest::Answer, {"ScreenOff", "Day", "Day"}, "", {"1", "10.4.0.1/Hall/Day", "10.4.0.2/Hall/Day"}},
        WaitedReadCase{"Refused",
                       [](TvWallDevInfo&, QString& error) {
                           // The device as a whole did not answer, so nothing is known about its
                           // plans and the choice is kept and written back.
                           error = "getAllTvWallBaseInfo failed";
                           return false;
                       },
                       {"ScreenOff", "Day (unavailable) [unavailable]", "Day"},
                       "10.4.0.1 could not be read: its choices stay in the plan as they were (marked unavailable).",
                       {"1", "10.4.0.1/Hall/Day", "10.4.0.2/Hall/Day"}},
        WaitedReadCase{"WallListedWithoutItsPlans",
                       [](TvWallDevInfo& device, QString&) {
                           // The device answered but could not give the plans of one wall. The
                           // wall is missing from walls and named in unreadWalls, which tells it
                           // apart from a wall that no longer exists; its choice is kept, and the
                           // notice names the wall beside the device.
                           device = Tree().value("10.4.0.1");
                           device.walls.remove("Hall");
                           device.unreadWalls << "Hall";
                           return true;
                       },
                       {"ScreenOff", "Day (unavailable) [unavailable]", "Day"},
                       "10.4.0.1 / Hall could not be read: its choices stay in the plan as they were (marked "
                       "unavailable).",
                       {"1", "10.4.0.1/Hall/Day", "10.4.0.2/Hall/Day"}},
        WaitedReadCase{"PlanGone",
                       [](TvWallDevInfo& device, QString&) {
                           // Here the wall was read and the plan is truly gone. The choice is
                           // dropped without a mark or a notice, and saving removes it from the
                           // plan, unlike in the two cases before.
                           device = Tree().value("10.4.0.1");
                           device.walls["Hall"].plans.remove("Day");
                           return true;
                       },
                       {"ScreenOff", "Day"}, "", {"1", "10.4.0.2/Hall/Day"}}),
    [](const ::testing::TestParamInfo<WaitedReadCase>& info) { return std::string(info.param.name); });

// Three devices asked for together on a pool with room for more: two are read
// side by side, the third waits its turn behind the first.
TEST_F(PooledEditBodyTest, ThreeDevicesAreReadInTwoChains)
{
    ASSERT_TRUE(m_store->addOneMainPagePlan(
        "Late", {{"10.4.0.1", "Hall", "Day"}, {"10.4.0.2", "Hall", "Day"}, {"10.4.0.3", "Hall", "Day"}}, {}, -1));
    CMainPrePlanEditDlg* body = EditOnPool("Late", Answer);
    // Waits for both chains to reach the gate first. The pause after it is short against the 3 s
    // of the gate, so the two reads are still held when they are counted.
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_reading.load() >= 2; }, 5000));
    QTest::qWait(100); // a third chain would have started by now
    EXPECT_EQ(m_reading.load(), 2);

    CMainTVWallPlanDisPlayDlg* list = body->details()->tvWallList();
    ASSERT_TRUE(ReadsEnd());
    // ReadsEnd() does not watch the third device, whose read starts only when one of the first two
    // has ended.
    ASSERT_TRUE(QTest::qWaitFor([list] { return !list->isDeviceReading("10.4.0.3"); }, 10000));
    m_pool.Wait();
    EXPECT_EQ(m_mostAtOnce.load(), 2);
}

// Four devices read in two chains while the first stands still: the other
// chain goes on down the list, so the devices after it are read meanwhile and
// in the order asked (their rows join the list below those already shown).
TEST(DeviceReadsTest, ASlowDeviceHoldsBackNoDeviceAfterIt)
{
    Foundation::TaskPool pool{4};
    ReadGate slow;
    QStringList ended;
    DeviceReads<int> reads([&ended](const DeviceRead<int>& end) { ended << end.devIP; });
    reads.setPool(&pool);
    // The last argument limits the chains to two on a pool of four. One chain takes A and stops at
    // the gate, so the other has to fetch B, C and D one after the other. A fixed split of the
    // list between the chains would leave C stuck behind A.
    reads.read(
        {{1, "A"}, {2, "B"}, {3, "C"}, {4, "D"}},
        [&slow](const QString& ip, int&, QString&) {
            if (ip == "A")
                slow.Pass();
            return true;
        },
        2);
    // Three ends while A is held prove the point. They have to come within the 3 s of the gate, or
    // A would go on by itself and could end among them.
    ASSERT_TRUE(QTest::qWaitFor([&ended] { return ended.size() >= 3; }, 5000));
    EXPECT_EQ(ended, QStringList({"B", "C", "D"}));
    slow.Open();
    ASSERT_TRUE(QTest::qWaitFor([&ended] { return ended.size() == 4; }, 5000));
    EXPECT_EQ(ended.last(), "A");
    // The reader uses the gate, which is declared after the pool and is destroyed before it, so
    // the workers must be done by then.
    pool.Wait();
}

// A chip the operator closes while its device is read: the answer does not
// bring the choice back.
TEST_F(PooledEditBodyTest, AChoiceClosedWhileItsDeviceIsReadStaysOut)
{
    ASSERT_TRUE(m_store->addOneMainPagePlan("Late", {{"10.4.0.1", "Hall", "Day"}}, {}, -1));
    CMainPrePlanEditDlg* body = EditOnPool("Late", Answer);
    QApplication::processEvents(); // the new chip shows and takes its place
    ASSERT_EQ(ChipLooks(body), QStringList{"Day (reading...)"});
    CMainPrePlanButton* day = body->chipStrip()->planButtons()[0];
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(day, &enter);
    ASSERT_TRUE(day->closeButton()->isVisible());
    QTest::mouseClick(day->closeButton(), Qt::LeftButton);
    // The chip has no checked row behind it yet, so closing it must also withdraw the choice that
    // is waiting for the answer.
    EXPECT_TRUE(ChipLooks(body).isEmpty());

    ASSERT_TRUE(ReadsEnd());
    EXPECT_TRUE(ChipLooks(body).isEmpty());
    QStandardItem* hall = body->details()->tvWallList()->deviceRow("10.4.0.1")->child(0);
    ASSERT_EQ(hall->text(), "Hall");
    // The wall and its plan are listed by the answer, but the row stays unchecked although the
    // stored plan names it.
    EXPECT_EQ(hall->child(0)->checkState(), Qt::Unchecked);
    MainPlanInfo plan;
    QString error;
    ASSERT_TRUE(Ok(plan, error)) << qPrintable(error);
    MainPlanInfo saved;
    ASSERT_TRUE(m_store->getOneMainPlanInfo("Late", saved, error));
    EXPECT_EQ(HomePlanFiles::Entries(saved), QStringList{"-1"});
}

// Controllers read on a pool, each on its own: 127.0.0.1 answers at once,
// 127.0.0.2 fails once let go, 127.0.0.3 answers once let go.
class PooledScenesTest : public PooledEditBodyTest {
public:
    // This fixture's own gates are opened before the base waits for the pool; otherwise that wait
    // would last until the gates give up by themselves.
    void TearDown() override
    {
        m_second.Open();
        m_third.Open();
        PooledEditBodyTest::TearDown();
    }
    CMainPrePlanEditDlg* EditScenesOnPool(const QString& name)
    {
        MainPlanInfo stored;
        QString error;
        EXPECT_TRUE(m_store->getOneMainPlanInfo(name, stored, error));
        CMainPrePlanEditDlg* body = Body();
        // The controllers are announced before initEditMode, which therefore gets an empty scene
        // list. The call hands over the pool for the scenes, while the wall list has none in this
        // fixture.
        body->details()->setControllersToRead(
            {"127.0.0.1", "127.0.0.2", "127.0.0.3"},
            [this](const QString& ip, ControllerScenes& scenes, QString& why) {
                // Fails only after its gate, so a test decides when the failure arrives and can
                // look at the other rows before it.
                if (ip == "127.0.0.2") {
                    m_second.Pass();
                    why = "get ambixPreplan failed";
                    return false;
                }
                if (ip == "127.0.0.3")
                    m_third.Pass();
                const QStringList names = ip == "127.0.0.1" ? QStringList{"Meeting", "Leave"} : QStringList{"Dawn"};
                for (const QString& scene : names)
                    scenes.append(AmbixPlanInfo{ip, scene, scene + "-id"});
                return true;
            },
            &m_pool);
        body->initEditMode(LazyListsTest::Unread(), {}, stored, error);
        return body;
    }
    QStringList SceneRows() const { return TopRows(m_body->details()->ambixList()->model()); }
    // The index counts in the order the chips were chosen. A failed ASSERT leaves just this
    // helper, so the calling test goes on and fails at its next check of the chips.
    void CloseChip(int index)
    {
        QApplication::processEvents(); // new chips show and take their places
        CMainPrePlanButton* chip = m_body->chipStrip()->planButtons()[index];
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(chip, &enter);
        ASSERT_TRUE(chip->closeButton()->isVisible());
        QTest::mouseClick(chip->closeButton(), Qt::LeftButton);
    }

    ReadGate m_second;
    ReadGate m_third;
};

// Each row says its controller is being read until its own answer: one that
// answers lists its scene modes where its row stood, its stored choice checked,
// while another is still out; one that fails is told once and its choice is
// kept as it was; a choice the operator closed meanwhile stays out.
TEST_F(PooledScenesTest, EachControllerTakesItsOwnAnswer)
{
    ASSERT_TRUE(m_store->addOneMainPagePlan(
        "Rooms", {}, {{"127.0.0.1", "Meeting", ""}, {"127.0.0.2", "Late", ""}, {"127.0.0.3", "Dawn", ""}}, -1));
    CMainPrePlanEditDlg* body = EditScenesOnPool("Rooms");
    // Attached after the reads have started, which loses nothing because the one failing read is
    // still held at its gate.
    QSignalSpy failures(body->details(), &CPrePlanDetails::sgSceneReadFailed);
    const QString reading2 = CMainPlanDisplayBase::readingText("127.0.0.2");
    const QString reading3 = CMainPlanDisplayBase::readingText("127.0.0.3");
    EXPECT_EQ(ChipLooks(body), QStringList({"Meeting (reading...)", "Late (reading...)", "Dawn (reading...)"}));

    // Asks whether there are rows before looking at the first. The text changes from "being read"
    // to "Meeting" when the first controller's answer is in.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !SceneRows().isEmpty() && SceneRows()[0] == "Meeting"; }, 10000));
    // One waiting row became two scene rows, and the rows of the other controllers moved down
    // without changing their order.
    EXPECT_EQ(SceneRows(), QStringList({"Meeting", "Leave", reading2, reading3}));
    EXPECT_EQ(ChipLooks(body), QStringList({"Meeting", "Late (reading...)", "Dawn (reading...)"}));
    EXPECT_EQ(m_body->details()->ambixList()->model()->item(0)->checkState(), Qt::Checked);
    // Closes "Dawn" while its controller is still held, to be checked again once the answer comes.
    CloseChip(2);
    EXPECT_EQ(ChipLooks(body), QStringList({"Meeting", "Late (reading...)"}));

    m_third.Open();
    ASSERT_TRUE(QTest::qWaitFor([this] { return SceneRows().contains("Dawn"); }, 10000));
    EXPECT_EQ(SceneRows(), QStringList({"Meeting", "Leave", reading2, "Dawn"}));
    // Row 3 is "Dawn", in the place where its controller's row stood. It is listed but not
    // checked, because its chip was closed before.
    EXPECT_EQ(m_body->details()->ambixList()->model()->item(3)->checkState(), Qt::Unchecked);
    EXPECT_EQ(ChipLooks(body), QStringList({"Meeting", "Late (reading...)"}));
    EXPECT_EQ(failures.count(), 0);

    m_second.Open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return failures.count() == 1; }, 10000));
    // Gives a second announcement, if one were queued, the chance to arrive before the count is
    // checked again.
    QApplication::processEvents();
    EXPECT_EQ(failures.count(), 1);
    EXPECT_EQ(failures.at(0).at(0).toString(), "get ambixPreplan failed");
    // A controller that failed leaves no row behind. Its choice lives on in the chip alone.
    EXPECT_EQ(SceneRows(), QStringList({"Meeting", "Leave", "Dawn"}));
    EXPECT_EQ(ChipLooks(body), QStringList({"Meeting", "Late (unavailable) [unavailable]"}));
    EXPECT_EQ(body->unreadNotice()->text(),
              "127.0.0.2 could not be read: its choices stay in the plan as they were (marked unavailable).");
    MainPlanInfo plan;
    QString error;
    ASSERT_TRUE(Ok(plan, error)) << qPrintable(error);
    MainPlanInfo saved;
    ASSERT_TRUE(m_store->getOneMainPlanInfo("Rooms", saved, error));
    // The three ways of ending side by side: the answered choice is saved, the failed one is kept
    // as stored, and the closed one is gone.
    EXPECT_EQ(HomePlanFiles::Entries(saved), QStringList({"-1", "127.0.0.1/Meeting", "127.0.0.2/Late"}));
}

TEST_F(EditBodyTest, EditModeRestoresTheChipsWithTheNameLocked)
{
    CMainPrePlanEditDlg* body = EditBody("Stored");
    EXPECT_EQ(body->nameEdit()->text(), "Stored");
    EXPECT_FALSE(body->nameEdit()->isEnabled());
    EXPECT_EQ(Chips(), QStringList({"ScreenOff", "Day"}));
    // TypeName presses the rename button first, as the field is locked. The cancel then has to
    // bring back the stored name, not an empty field as in an add.
    TypeName("Changed");
    QTest::mouseClick(body->cancelRenameButton(), Qt::LeftButton);
    EXPECT_EQ(body->nameEdit()->text(), "Stored");
    // Clears the strip without a save, so a body used again does not show the chips of the plan
    // before.
    body->resetDialog();
    EXPECT_TRUE(body->chipStrip()->planButtons().isEmpty());
}

} // namespace

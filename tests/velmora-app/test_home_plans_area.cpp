// The home-page pre-plan area with real mouse and keys: paging, arrows and radio
// buttons, edit mode, double clicks, deleting, and the add and edit dialogs over
// the online devices of a simulated world.
#include "HomePlanFiles.h"
#include "HomePlansViews.h"
#include "HomePlansWorld.h"
#include "PeakResident.h"
#include "MainPage/MainPrePlan/AddBtn.h"
#include "MainPage/MainPrePlan/MainPrePlanBtnsDlg.h"
#include "MainPage/MainPrePlan/MainPrePlanButton.h"
#include "MainPage/MainPrePlan/MainPrePlanConfg.h"
#include "MainPage/MainPrePlan/MainPrePlanDisplayDlg.h"
#include "MainPage/MainPrePlan/MainPrePlanDlg.h"
#include "MainPage/MainPrePlan/MainPrePlanEditDlg.h"
#include "MainPage/MainPrePlan/MainPrePlanItem.h"
#include "MainPage/MainPrePlan/MainPrePlanPage.h"
#include "MainPage/MainPrePlan/MainPrePlanPageRadio.h"

#include <GateOpener.h>
#include <GuiTicks.h>
#include <FullDisk.h>
#include <IoFaults.h>
#include <MessageBoxScript.h>
#include <ModalDriver.h>
#include <PointerParking.h>
#include <SanitizerSlowdown.h>
#include <formkit/base/NxKitTime.h>
#include <formkit/dialogs/NxCustomDialog.h>
#include <formkit/dialogs/NxMessageBox.h>
#include <formkit/inputs/PicButton.h>
#include <simworld/SimControl.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QWindow>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <functional>
#include <ostream>
#include <string>

namespace {

using velmora::sim::SimControl;

// Names count from 1, so Plans(7) gives "Plan 1" to "Plan 7", and the tests find their cards by
// these names. Nothing else is set, so the plans have no wall or scene entries. A count of 0 gives
// an empty vector, which stands for a home page without plans.
QVector<MainPlanInfo> Plans(int count)
{
    QVector<MainPlanInfo> plans;
    for (int i = 1; i <= count; ++i) {
        MainPlanInfo plan;
        plan.mainPlanName = QString("Plan %1").arg(i);
        plans << plan;
    }
    return plans;
}

// The same, each loading the hall's day plan on 10.4.0.1: plans that run.
QVector<MainPlanInfo> RunnablePlans(int count)
{
    QVector<MainPlanInfo> plans = Plans(count);
    // The loop takes references so that the assignment reaches the plans in the vector. The single
    // wall entry also makes iconWidgets()[0] of such a card the wall's icon. A run succeeds when
    // the test has logged the decoder in first.
    for (MainPlanInfo& plan : plans)
        plan.tvWallPlans = {{"10.4.0.1", "Hall", "Day"}};
    return plans;
}

// The shared fixture: it builds on the simulated world, shortens the kit's timing and offers
// helpers that read the grid or drive a dialog. Its members are public because the cases of
// HomePlansUnreadDevice reach into the fixture from outside, through the HomePlansArea reference
// their away function gets.
class HomePlansArea : public HomePlansWorld {
public:
    void SetUp() override
    {
        HomePlansWorld::SetUp();
        NXGUI::SetKitTimeScale(0.01);
        // Whether an arrow shows depends on where the pointer is, so a test starts with the
        // pointer away from the windows and moves it itself.
        TestSupport::ParkPointerOffEveryWindow();
    }
    void TearDown() override
    {
        // The time scale belongs to the kit and not to this fixture, so it outlives the test.
        // Without this line the tests that follow in the same process would run at a hundredth of
        // the normal times.
        NXGUI::SetKitTimeScale(1.0);
        HomePlansWorld::TearDown();
    }

    MainPrePlanPage* Grid() const { return m_area->page(); }
    // The ids LoginDecoder and LoginController return, 0 until a test stores them.
    // HomePlansUnreadDevice keeps them so that a case can log the decoder out, or watch the
    // controller go offline, after the area is up.
    long m_decoder = 0;
    long m_controllerId = 0;
    // isVisible() is true for a widget whose parents are shown too, so this gives a useful answer
    // once the area itself is on screen.
    QList<MainPrePlanItem*> Shown() const
    {
        QList<MainPrePlanItem*> shown;
        for (MainPrePlanItem* card : Grid()->items())
            if (card->isVisible())
                shown << card;
        return shown;
    }
    // Looks among the cards of the page shown, so a plan on another page gives nullptr just as a
    // deleted one does. A test has to turn to the plan's page first. With two equal names the
    // first card wins.
    MainPrePlanItem* Card(const QString& name) const
    {
        for (MainPrePlanItem* card : Grid()->items())
            if (card->planInfo().mainPlanName == name)
                return card;
        return nullptr;
    }
    // Names in the order of the cells on the current page, not of the whole plan list: on the last
    // page of 1000 plans it gives four names.
    QStringList CardNames() const
    {
        QStringList names;
        for (MainPrePlanItem* card : Grid()->items())
            names << card->planInfo().mainPlanName;
        return names;
    }
    // A pointer move over the grid, delivered through its window as the
    // window system would.
    void MovePointer(int x)
    {
        // x counts from the grid's left edge, so the point is mapped to the area, whose window
        // gets the event. MovePointer(80) is therefore 80 pixels into the grid, wherever the grid
        // lies in the area.
        const QPoint at = Grid()->mapTo(m_area.get(), QPoint(x, Grid()->height() / 2 + 60));
        QTest::mouseMove(m_area->windowHandle(), at);
        // Lets the move be handled before the caller looks at the arrows.
        QApplication::processEvents();

    }

    // Clicks the add tile, or a card's edit button, and runs action on the dialog
    // once it is up; a dialog still open after that is cancelled.
    void Drive(QAbstractButton* opener, std::function<void(NXGUI::NxCustomDialog*, CMainPrePlanEditDlg*)> action)
    {
        // The driver is armed before the click, because the click opens a modal dialog and does
        // not come back until that dialog is done. If no dialog comes up, action does not run,
        // which is why tests set a flag such as shown inside it and check it after Drive.
        ModalDriver::WhenModal([action](QWidget* modal) {
            auto* dialog = qobject_cast<NXGUI::NxCustomDialog*>(modal);
            // An ASSERT in here leaves this lambda and not the test: the failure is recorded, and
            // the test goes on after Drive.
            ASSERT_NE(dialog, nullptr);
            auto* body = qobject_cast<CMainPrePlanEditDlg*>(dialog->GetAddedCentralWidget());
            ASSERT_NE(body, nullptr);
            // A QPointer turns null when its dialog is deleted, so the timer's lambda can tell a
            // dialog that is gone from one still open.
            QPointer<NXGUI::NxCustomDialog> guard(dialog);
            action(dialog, body);
            // The way out for a test whose action left the dialog open, which would otherwise
            // block in the modal loop. The 3 seconds start after action has returned, so waits of
            // up to 30 seconds inside action do not run into it.
            QTimer::singleShot(3000, dialog, [guard] {
                if (guard && guard->isVisible())
                    guard->reject();
            });
        });
        QTest::mouseClick(opener, Qt::LeftButton);
    }
};

// ---- pages ---------------------------------------------------------------------

struct PageCase {
    int plans;
    // Pages the grid should count, the one that holds nothing but the add tile included. It is
    // also the length the two lists below need, since the test indexes them by page.
    int pages;
    QList<int> shownPerPage; // cards shown on each page
    QList<bool> tilePerPage; // the add tile shown on each page
};

// GoogleTest finds PrintTo by the parameter's type and uses it in its messages; without it a
// struct is printed as raw bytes. The other case structs in this file have one for the same
// reason.
void PrintTo(const PageCase& c, std::ostream* os)
{
    *os << "Plans" << c.plans;
}

// WithParamInterface adds GetParam() to a fixture that already is a test. TestWithParam would
// bring in a second ::testing::Test base. The other parameterized fixtures here are built the same
// way.
class HomePlansPages : public HomePlansArea, public ::testing::WithParamInterface<PageCase> {};

TEST_P(HomePlansPages, HoldSixCardsAndTheAddTile)
{
    const PageCase& c = GetParam();
    Area(Plans(c.plans));
    EXPECT_EQ(Grid()->pageCount(), c.pages);
    // The radio buttons are there to choose between pages, so with a single page they stay hidden.
    EXPECT_EQ(m_area->pageRadio()->isVisible(), c.pages >= 2);
    for (int page = 0; page < c.pages; ++page) {
        // The area opens on page 0, and with one page there is no visible radio button to click,
        // so clicking starts at the second page.
        if (page > 0)
            QTest::mouseClick(m_area->pageRadio()->button(page), Qt::LeftButton);
        EXPECT_EQ(Grid()->currentPageIndex(), page);
        EXPECT_EQ(Shown().size(), c.shownPerPage[page]) << "page " << page;
        EXPECT_EQ(Grid()->addButton()->isVisible(), c.tilePerPage[page]) << "page " << page;
        if (c.tilePerPage[page]) {
            // The tile takes the cell after the last card.
            const int cell = c.shownPerPage[page];
            // value(0) gives nullptr on a page without cards, where operator[] would be out of
            // range. A row has three cells, so a tile in cell 1 or 2 shares the first card's y:
            // with 7 plans, page 1 has one card and the tile sits in cell 1 beside it.
            const MainPrePlanItem* first = Grid()->items().value(0); // the page's first card
            if (first && cell < 3) {
                EXPECT_EQ(Grid()->addButton()->y(), first->y());
            }
            // Without a card to compare with, the tile has to stand at the left edge: with 6
            // plans, page 1 has no cards and the tile takes cell 0.
            if (cell == 0) {
                EXPECT_EQ(Grid()->addButton()->x(), 0);
            }
        }
    }
}

// The cases lie around full pages. None gives one page with the tile alone; 6 fill the first page
// and the tile gets a second; 7 put one card before the tile; 18 fill three pages, and there the
// tile gets no page of its own.
INSTANTIATE_TEST_SUITE_P(Counts, HomePlansPages,
                         ::testing::Values(PageCase{0, 1, {0}, {true}}, PageCase{6, 2, {6, 0}, {false, true}},
                                           PageCase{7, 2, {6, 1}, {false, true}},
                                           PageCase{18, 3, {6, 6, 6}, {false, false, false}}),
                         [](const ::testing::TestParamInfo<PageCase>& info) {
                             // Test names may hold letters, digits and underscores and must differ
                             // within the suite; the plan count does both, as in "Plans18".
                             return "Plans" + std::to_string(info.param.plans);
                         });

TEST_F(HomePlansArea, AGridOfWidth1000PlacesTheCards)
{
    Area(Plans(6), QSize(1180, 420));
    // The expected rectangles hold for this width alone, so the test stops here when the area's
    // layout leaves the grid another width.
    ASSERT_EQ(Grid()->width(), 1000);
    const QList<MainPrePlanItem*> cards = Grid()->items().toList();
    // Three columns of 326 with gaps of 11 fill the width exactly: they start at 0, 337 and 674,
    // and 674 + 326 = 1000. Rows are 81 high with a gap of 10, so the fourth card starts at 5 + 81
    // + 10 = 96.
    EXPECT_EQ(cards[0]->geometry(), QRect(0, 5, 326, 81));
    EXPECT_EQ(cards[1]->geometry(), QRect(337, 5, 326, 81));
    EXPECT_EQ(cards[2]->geometry(), QRect(674, 5, 326, 81));
    EXPECT_EQ(cards[3]->geometry(), QRect(0, 96, 326, 81));
}

TEST_F(HomePlansArea, ArrowsShowNearTheSidesAndTurnPages)
{
    Area(Plans(7), QSize(1180, 420));
    // The middle of the grid first, which lies outside both side zones. Each zone is 80 pixels
    // deep, and the moves below test its edge: 80 shows the arrows, 81 hides them again.
    MovePointer(500);
    EXPECT_FALSE(Grid()->leftButton()->isVisible());
    MovePointer(80);
    EXPECT_TRUE(Grid()->leftButton()->isVisible());
    // Both arrows show together, whichever side the pointer is on, and also on the first page,
    // where there is nothing to the left.
    EXPECT_TRUE(Grid()->rightButton()->isVisible());
    MovePointer(81);
    EXPECT_FALSE(Grid()->rightButton()->isVisible());
    // The same 80 pixels from the other side: with a width of 1000 this is x = 920.
    MovePointer(Grid()->width() - 80);
    ASSERT_TRUE(Grid()->rightButton()->isVisible());
    QTest::mouseClick(Grid()->rightButton(), Qt::LeftButton);
    EXPECT_EQ(Grid()->currentPageIndex(), 1);
    // Arrows and radio buttons both turn pages, so a turn by arrow has to check the radio button
    // of the new page too.
    EXPECT_TRUE(m_area->pageRadio()->button(1)->isChecked());
    QTest::mouseClick(Grid()->rightButton(), Qt::LeftButton); // no page after the last
    EXPECT_EQ(Grid()->currentPageIndex(), 1);
    QTest::mouseClick(Grid()->leftButton(), Qt::LeftButton);
    EXPECT_EQ(Grid()->currentPageIndex(), 0);
    EXPECT_TRUE(m_area->pageRadio()->button(0)->isChecked());
}

TEST_F(HomePlansArea, WithOnePageNoArrowShows)
{
    Area(Plans(2));
    // 10 is well inside the 80 pixel zone, so it is the single page and not the pointer's place
    // that keeps the arrows away.
    MovePointer(10);
    EXPECT_FALSE(Grid()->leftButton()->isVisible());
    EXPECT_FALSE(Grid()->rightButton()->isVisible());
}

TEST_F(HomePlansArea, ALongNameIsElidedWithTheWholeNameAsItsTip)
{
    QVector<MainPlanInfo> plans = Plans(1);
    // Sixty of the widest letter do not fit a card's label in a usual font, so the label has to
    // shorten the name.
    plans[0].mainPlanName = QString("W").repeated(60);
    Area(plans);
    MainPrePlanItem* card = Grid()->items().first();
    EXPECT_NE(card->nameLabel()->text(), plans[0].mainPlanName);
    // 0x2026 is the single ellipsis character, not three dots.
    EXPECT_TRUE(card->nameLabel()->text().endsWith(QChar(0x2026)));
    EXPECT_EQ(card->nameLabel()->toolTip(), plans[0].mainPlanName);
}

TEST_F(HomePlansArea, CardsShowAnIconPerEntryAndTheSwitch)
{
    QVector<MainPlanInfo> plans = Plans(2);
    plans[1].tvWallPlans = {{"10.4.0.1", "Hall", "Day"}, {"10.4.0.2", "Side", "Day"}};
    plans[1].ambixPlans = {{"127.0.0.1", "Meeting", ""}};
    Area(plans);
    // The card's icons carry their kind in the property "id", so the list of ids shows both the
    // kind and the order of the icons.
    auto ids = [](MainPrePlanItem* card) {
        QStringList list;
        for (QWidget* icon : card->iconWidgets())
            list << icon->property("id").toString();
        return list;
    };
    EXPECT_EQ(ids(Grid()->items()[0]), QStringList{"switch"});
    // One icon for each entry, two walls giving "tvwall" twice, then the scene's as "kvm", and
    // "switch" last. The plan without entries above still has its "switch".
    EXPECT_EQ(ids(Grid()->items()[1]), QStringList({"tvwall", "tvwall", "kvm", "switch"}));
}

// A file of a thousand plans: cards for the page shown only, whichever page it is.
TEST_F(HomePlansArea, CardsAreMadeOnlyForThePageShown)
{
    // The runs below load a wall plan on this decoder, so it has to be online before they start.
    LoginDecoder("10.4.0.1");
    Area(RunnablePlans(1000), QSize(1180, 420));
    // 166 full pages hold 996 plans, and the last 4 share page 167 with the add tile.
    EXPECT_EQ(Grid()->pageCount(), 167);
    // findChildren counts the hidden cards too, so 6 shows that no cards wait unseen for the other
    // pages.
    EXPECT_EQ(Grid()->findChildren<MainPrePlanItem*>().size(), 6);
    EXPECT_EQ(CardNames(), QStringList({"Plan 1", "Plan 2", "Plan 3", "Plan 4", "Plan 5", "Plan 6"}));
    EXPECT_EQ(Run("Plan 2"), QStringList{"Prompt: enable main preplan success"});
    EXPECT_TRUE(Card("Plan 2")->isSelected());

    // To the last page with the arrow, as the operator pages.
    MovePointer(Grid()->width() - 20);
    ASSERT_TRUE(Grid()->rightButton()->isVisible());
    // 166 clicks lead from page 0 to page 166, the last one.
    for (int page = 1; page < 167; ++page)
        QTest::mouseClick(Grid()->rightButton(), Qt::LeftButton);
    EXPECT_EQ(Grid()->currentPageIndex(), 166);
    EXPECT_EQ(CardNames(), QStringList({"Plan 997", "Plan 998", "Plan 999", "Plan 1000"}));
    EXPECT_TRUE(Grid()->addButton()->isVisible());
    // The selected plan is "Plan 2" on the first page. The cards are used again for other plans,
    // so its mark must not stay on the card that now shows a plan of the last page.
    EXPECT_EQ(Grid()->selectedItem(), nullptr);
    for (MainPrePlanItem* card : Grid()->items())
        EXPECT_FALSE(card->isSelected()) << card->planInfo().mainPlanName.toStdString();
    // Still six card widgets under the grid although this page shows four plans; the spare ones
    // are not among items().
    EXPECT_EQ(Grid()->findChildren<MainPrePlanItem*>().size(), 6);

    // A card of that page deleted: the others move up a cell.
    QTest::mouseClick(m_area->editToggle(), Qt::LeftButton);
    TestSupport::MessageBoxScript boxes;
    boxes.Press(TestSupport::MessageBoxScript::First);
    QTest::mouseClick(Card("Plan 998")->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(CardNames(), QStringList({"Plan 997", "Plan 999", "Plan 1000"}));
    EXPECT_FALSE(FileBytes().contains("\"Plan 998\""));
    // plans() is the whole list and not the page, so it shows that exactly one of the 1000 plans
    // went.
    EXPECT_EQ(Grid()->plans().size(), 999);
    // Edit mode has to be left again, as a double click runs nothing in it and the run of "Plan 6"
    // below would give no prompt.
    QTest::mouseClick(m_area->editToggle(), Qt::LeftButton);

    // Back on the first page the run's card is still the selected one.
    for (int page = 166; page > 0; --page)
        QTest::mouseClick(Grid()->leftButton(), Qt::LeftButton);
    EXPECT_EQ(CardNames().first(), "Plan 1");
    // Switching edit mode on for the delete cleared the selection that the run of "Plan 2" had
    // made, and coming back to its page does not restore it. The next run selects a card again.
    EXPECT_EQ(Grid()->selectedItem(), nullptr) << "edit mode unselected it";
    EXPECT_EQ(Run("Plan 6"), QStringList{"Prompt: enable main preplan success"});
    EXPECT_EQ(Grid()->selectedItem(), Card("Plan 6"));
}

// What a file can hold, at its largest and beyond: the area comes up within a
// bounded time and memory, with six cards at most; a file beyond the bounds is
// named, kept as it is and makes no card.
struct HostileFileCase {
    const char* name;
    // A function and not the bytes, so that a large file is built when its own case runs and not
    // for the whole suite at registration.
    std::function<QByteArray()> bytes;
    // A part of the notice's text that tells which bound the file broke, so a file refused for
    // another reason fails the case.
    const char* problem; // empty: accepted
};

void PrintTo(const HostileFileCase& c, std::ostream* os)
{
    *os << c.name;
}

class HomePlansHostileFiles : public HomePlansArea, public ::testing::WithParamInterface<HostileFileCase> {};

TEST_P(HomePlansHostileFiles, StayWithinTheirBounds)
{
    const HostileFileCase& c = GetParam();
    const QByteArray bytes = c.bytes();
    {
        // Written before the area is created, since the area reads the file as it comes up. The
        // block around it closes the file, and so flushes it, before that read.
        QFile file(m_dataDir.filePath("MainPagePrePlan.xml"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    // Reset after the bytes are built, so that a peak reached while building them does not count
    // as the area's.
    PeakResident::Reset();
    QElapsedTimer clock;
    clock.start();
    m_area.reset(new CMainPrePlanDlg(Context()));
    m_area->resize(1400, 420);
    m_area->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_area.get()));
    // repaint() paints at once instead of queueing the paint, so the time taken below includes
    // drawing the cards.
    m_area->repaint();
    const qint64 ms = clock.elapsed();
    const qint64 peak = PeakResident::Bytes();
    EXPECT_LT(ms, 30000 * kSanitizerSlowdown);
    // The bound is 1 GiB. The cast makes the arithmetic 64 bit wide: twice 1 GiB already exceeds a
    // 32-bit int, which a slowdown of 2 would reach.
    EXPECT_LT(peak, (qint64(1) << 30) * kSanitizerSlowdown) << peak / (1 << 20) << " MiB";
    EXPECT_LE(Grid()->findChildren<MainPrePlanItem*>().size(), 6);
    const bool accepted = std::string(c.problem).empty();
    EXPECT_EQ(m_area->notice()->isVisible(), !accepted);
    EXPECT_TRUE(m_area->notice()->text().contains(c.problem)) << qPrintable(m_area->notice()->text());
    EXPECT_EQ(Shown().size(), accepted ? 6 : 0);
    // Compared inside EXPECT_TRUE so that a failure prints this short message and not two files of
    // several megabytes.
    EXPECT_TRUE(FileBytes() == bytes) << "the file changed";
}

// The size and the number of plans are separate bounds. 100000 plans break the size bound; 60000
// fit it and are refused for their number, so that case reaches the second check.
INSTANTIATE_TEST_SUITE_P(
    Files, HomePlansHostileFiles,
    ::testing::Values(HostileFileCase{"LargestAccepted", &HomePlanFiles::LargestAccepted, ""},
                      HostileFileCase{"HundredThousandPlans", [] { return HomePlanFiles::ManyPlans(100000); },
                                      "larger than"},
                      HostileFileCase{"SixtyThousandPlans", [] { return HomePlanFiles::ManyPlans(60000); },
                                      "more than 1000 plans"},
                      HostileFileCase{"AFifteenMebibyteName", &HomePlanFiles::FifteenMebibyteName, "larger than"},
                      HostileFileCase{"ASecondRootElement",
                                      [] {
                                          // A whole document followed by a second one without its
                                          // first 40 bytes. Those are the XML declaration, 38
                                          // characters, and its line end, so what follows the
                                          // first root element is a second root element and not a
                                          // second declaration.
                                          return PrintMainPlans(Plans(2)) + PrintMainPlans(Plans(3)).mid(40);
                                      },
                                      "content after the root element"}),
    [](const ::testing::TestParamInfo<HostileFileCase>& info) { return std::string(info.param.name); });

// ---- edit mode, running, deleting -------------------------------------------------

TEST_F(HomePlansArea, EditModeShowsTheCardButtonsAndDoubleClicksRunNothing)
{
    Area(Plans(2));
    QPushButton* toggle = m_area->editToggle();
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(toggle->property("edit").toBool());
    for (MainPrePlanItem* card : Grid()->items())
        EXPECT_TRUE(card->editButton()->isVisible());
    // Run double-clicks the card and returns the texts of the boxes that came; an empty list here,
    // with no operator row, means the plan was not started.
    EXPECT_TRUE(Run("Plan 1").isEmpty());
    EXPECT_TRUE(OperatorRows().isEmpty());
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_FALSE(toggle->property("edit").toBool());
    EXPECT_FALSE(Grid()->items()[0]->editButton()->isVisible());
}

TEST_F(HomePlansArea, ARunKeepsTheCardSelectedUntilEditMode)
{
    LoginDecoder("10.4.0.1");
    Area(RunnablePlans(2));
    EXPECT_EQ(Run("Plan 2"), QStringList{"Prompt: enable main preplan success"});
    EXPECT_TRUE(Card("Plan 2")->isSelected());
    // The state is checked on the card's parts too: its icon and its name label each carry a
    // "selected" property of their own, which has to follow the card.
    EXPECT_TRUE(Card("Plan 2")->iconWidgets()[0]->property("selected").toBool());
    EXPECT_TRUE(Card("Plan 2")->nameLabel()->property("selected").toBool());
    EXPECT_EQ(Run("Plan 1"), QStringList{"Prompt: enable main preplan success"});
    // At most one card is selected, so the run of "Plan 1" has to take the mark from "Plan 2".
    EXPECT_FALSE(Card("Plan 2")->isSelected());
    EXPECT_TRUE(Card("Plan 1")->isSelected());
    QTest::mouseClick(m_area->editToggle(), Qt::LeftButton);
    EXPECT_FALSE(Card("Plan 1")->isSelected());
    EXPECT_EQ(Grid()->selectedItem(), nullptr);
}

struct DeleteCase {
    const char* name;
    // The button of the question to press. A closed question counts as No, so two of the three
    // cases must leave the plan alone.
    TestSupport::MessageBoxScript::Button press;
    bool deleted;
};

void PrintTo(const DeleteCase& c, std::ostream* os)
{
    *os << c.name;
}

class HomePlansDelete : public HomePlansArea, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(HomePlansDelete, AsksFirst)
{
    // Seven plans keep the last two checks true for both answers: a delete leaves six, which still
    // make two pages because the tile needs the second, and "Plan 7" moves up so that the first
    // page stays full.
    Area(Plans(7));
    QTest::mouseClick(m_area->editToggle(), Qt::LeftButton);
    TestSupport::MessageBoxScript boxes;
    // Scripted before the click, as the question is modal and is answered while the click is still
    // being handled.
    boxes.Press(GetParam().press);
    QTest::mouseClick(Card("Plan 2")->deleteButton(), Qt::LeftButton);
    ASSERT_EQ(boxes.Boxes().size(), 1);
    EXPECT_EQ(boxes.Boxes()[0].title, "Tips");
    EXPECT_EQ(boxes.Boxes()[0].text, "Are you sure to delete item?");
    EXPECT_EQ(boxes.Boxes()[0].buttonTexts, QStringList({"Yes", "No"}));
    // Card gives nullptr once the plan is gone, so both sides are true after a delete and both
    // false when the operator declined.
    EXPECT_EQ(Card("Plan 2") == nullptr, GetParam().deleted);
    // The quotes are part of the search, so the name has to match as a whole attribute value.
    EXPECT_EQ(FileBytes().contains("\"Plan 2\""), !GetParam().deleted);
    EXPECT_EQ(OperatorRows(), GetParam().deleted ? QStringList{"delete mainpreplan Plan 2 success"} : QStringList());
    EXPECT_EQ(Grid()->pageCount(), 2);
    // The cards after it move up a cell.
    EXPECT_EQ(Shown().size(), 6);
}

INSTANTIATE_TEST_SUITE_P(Answers, HomePlansDelete,
                         ::testing::Values(DeleteCase{"Yes", TestSupport::MessageBoxScript::First, true},
                                           DeleteCase{"No", TestSupport::MessageBoxScript::Second, false},
                                           DeleteCase{"Closed", TestSupport::MessageBoxScript::TitleClose, false}),
                         [](const ::testing::TestParamInfo<DeleteCase>& info) { return std::string(info.param.name); });

TEST_F(HomePlansArea, DeletingTheLastCardOfAPageLeavesThatPage)
{
    Area(Plans(6));
    QTest::mouseClick(m_area->pageRadio()->button(1), Qt::LeftButton);
    // Six plans fill page 0, so page 1 exists for the add tile alone.
    ASSERT_EQ(Grid()->currentPageIndex(), 1);
    QTest::mouseClick(m_area->editToggle(), Qt::LeftButton);
    TestSupport::MessageBoxScript boxes;
    boxes.Press(TestSupport::MessageBoxScript::First);
    // Card finds cards on the page shown, and "Plan 6" is on the first one.
    Grid()->gotoPage(0);
    QTest::mouseClick(Card("Plan 6")->deleteButton(), Qt::LeftButton);
    // Five plans leave a free cell on the first page: the tile moves there, the second page goes,
    // and with it the radio buttons.
    EXPECT_EQ(Grid()->pageCount(), 1);
    EXPECT_EQ(Grid()->currentPageIndex(), 0);
    EXPECT_FALSE(m_area->pageRadio()->isVisible());
    EXPECT_TRUE(Grid()->addButton()->isVisible());
}

// ---- the add and edit dialogs ----------------------------------------------------

void Everything(HomePlansWorld& t)
{
    t.LoginDecoder("10.4.0.1");
    t.LoginPlatform();
    t.LoginController();
    t.m_controller->AddScene("Meeting", {HomePlansWorld::Step("lamp-1", "CommLight", "<Power>On</Power>")});
}

TEST_F(HomePlansArea, TheAddDialogOffersTheOnlineChoicesAndAddsACard)
{
    Everything(*this);
    Area(Plans(1));
    // Set inside the dialog and checked after it closed, so that it stays false if the dialog did
    // not come up at all.
    bool sawLists = false;
    Drive(Grid()->addButton(), [&](NXGUI::NxCustomDialog* dialog, CMainPrePlanEditDlg* body) {
        EXPECT_EQ(dialog->GetTitle(), "Add MainPrePlan");
        EXPECT_EQ(dialog->size(), QSize(800, 535));
        CPrePlanDetails* lists = body->details();
        QStandardItemModel* walls = lists->tvWallList()->model();
        // A row per online wall device, its walls read when the operator opens it.
        sawLists = walls->rowCount() == 2 && Row(walls, "10.4.0.1") && Row(walls, "10.4.0.50") &&
                   !Row(walls, "Hall") && lists->ambixList()->model()->rowCount() == 1;
        QTest::keyClicks(body->nameEdit(), "Morning");
        auto* tree = static_cast<QTreeView*>(lists->tvWallList()->view());
        // Opening a row starts the read of that device. Before this the list holds the two device
        // rows and no wall.
        ClickArrow(tree, Row(walls, "10.4.0.1"));
        ClickArrow(tree, Row(walls, "10.4.0.50"));
        // Each device is read on the bus's pool; its row opens once its walls came.
        // So is the controller's scene list.
        QStandardItemModel* scenes = lists->ambixList()->model();
        // Waits for everything that is clicked below, the scene included, since the answers come
        // in no fixed order. When something is missing the dialog is left at once, because the
        // clicks would be given null rows.
        if (!QTest::qWaitFor([&] { return Row(walls, "Hall", "Night") && Row(walls, "City", "Patrol") &&
                                          Row(scenes, "Meeting"); }, 30000)) {
            ADD_FAILURE() << "the opened devices' walls did not come";
            dialog->reject();
            return;
        }
        // The plans are checked on two devices, one after the other; the new plan has to list its
        // wall entries in that order, "Night" first.
        ClickCheck(lists->tvWallList()->view(), Row(walls, "Hall", "Night"));
        ClickCheck(lists->tvWallList()->view(), Row(walls, "City", "Patrol"));
        ClickCheck(lists->ambixList()->view(), lists->ambixList()->model()->item(0));
        // The first row of the screen list is the choice stored as screenStatus 0, which is
        // checked on the new card below.
        ClickCheck(lists->screenList()->view(), lists->screenList()->model()->item(0));
        QTest::mouseClick(dialog->findChild<QPushButton*>("OkButton"), Qt::LeftButton);
    });
    EXPECT_TRUE(sawLists);
    EXPECT_EQ(CardNames(), QStringList({"Plan 1", "Morning"}));
    const MainPlanInfo added = Card("Morning")->planInfo();
    EXPECT_EQ(added.screenStatus, 0);
    ASSERT_EQ(added.tvWallPlans.size(), 2);
    EXPECT_EQ(added.tvWallPlans[0].tvWallPlanName, "Night");
    EXPECT_EQ(added.tvWallPlans[1].devIP, "10.4.0.50");
    EXPECT_EQ(added.ambixPlans.size(), 1);
    EXPECT_TRUE(FileBytes().contains("MainPlanName=\"Morning\""));
    EXPECT_EQ(OperatorRows(), QStringList{"add mainpreplan Morning success"});

    // And it runs.
    EXPECT_EQ(Run("Morning"), QStringList{"Prompt: enable main preplan success"});
    // The prompt alone does not show that anything was switched, so the simulated decoder and
    // platform are asked what they now show.
    EXPECT_EQ(Collection("10.4.0.1", 0), "Night");
    EXPECT_EQ(PlatformTask(), 7);
}

// The operator knows a device by the name the device list shows, not by its
// address: the TV-wall list's device rows show that name, while the device is
// read too, with the address as their tip.
TEST_F(HomePlansArea, TheAddDialogListsDevicesByTheirNames)
{
    const long decoder = LoginDecoder("10.4.0.1");
    const std::shared_ptr<DeviceMgr::IDevice> device = m_devices->FindDevice(decoder).lock();
    ASSERT_TRUE(device);
    // The name is set before the dialog opens, because the list takes its row texts when it is
    // filled.
    device->SetName("Hall decoder");
    Area(Plans(1));
    QStringList rows;
    QString tip, whileRead, afterRead;
    bool walls = false;
    Drive(Grid()->addButton(), [&](NXGUI::NxCustomDialog* dialog, CMainPrePlanEditDlg* body) {
        CMainTVWallPlanDisPlayDlg* list = body->details()->tvWallList();
        QStandardItemModel* model = list->model();
        for (int row = 0; row < model->rowCount(); ++row)
            rows << model->item(row)->text();
        // Without this row there is nothing to open. The dialog is closed by hand so that the test
        // goes on to its checks and fails there with the rows it did find.
        QStandardItem* hall = Row(model, "Hall decoder");
        if (!hall) {
            dialog->reject();
            return;
        }
        tip = hall->toolTip();
        ClickArrow(static_cast<QTreeView*>(list->view()), hall);
        whileRead = hall->text();
        // The walls come under the same row, so the pointer taken above stays usable and its text
        // can be compared before and after the read.
        walls = QTest::qWaitFor([&] { return Row(model, "Hall decoder", "Hall") != nullptr; }, 30000);
        afterRead = hall->text();
        dialog->reject();
    });
    EXPECT_EQ(rows, QStringList{"Hall decoder"});
    EXPECT_EQ(tip, "10.4.0.1");
    // A fast decoder can have answered before the text was taken, so either text is right. A third
    // one, such as the bare address, is not.
    EXPECT_TRUE(whileRead == CMainTVWallPlanDisPlayDlg::readingText("Hall decoder") || whileRead == "Hall decoder")
        << whileRead.toStdString();
    EXPECT_TRUE(walls) << "the decoder's walls did not come under its name";
    EXPECT_EQ(afterRead, "Hall decoder");
}

TEST_F(HomePlansArea, ADeviceThatCannotBeReadWhenItOpensIsToldAndOpensOnTheNextTry)
{
    Everything(*this);
    Area(Plans(1));
    TestSupport::MessageBoxScript boxes;
    // The fault is set for a single call on this decoder: opening the row first fails, and opening
    // it again reads the walls without anything being reset in between.
    SimControl::failCall("VQNET_GetDevConfig:MonitorWall", 0x80000017, 1, "10.4.0.1");
    bool closed = false;
    bool told = false;
    bool shownAfter = false;
    Drive(Grid()->addButton(), [&](NXGUI::NxCustomDialog* dialog, CMainPrePlanEditDlg* body) {
        QStandardItemModel* walls = body->details()->tvWallList()->model();
        CMainTVWallPlanDisPlayDlg* list = body->details()->tvWallList();
        auto* tree = static_cast<QTreeView*>(list->view());
        ClickArrow(tree, Row(walls, "10.4.0.1"));
        told = QTest::qWaitFor([&] { return !boxes.Texts().isEmpty(); }, 30000);
        // Taken after the box has come, when the failed read is over: the row must be closed again
        // and have no walls, so that another click on its arrow is a new try.
        closed = !tree->isExpanded(list->deviceRow("10.4.0.1")->index()) && !Row(walls, "Hall");
        ClickArrow(tree, Row(walls, "10.4.0.1"));
        shownAfter = QTest::qWaitFor(
            [&] { return tree->isExpanded(list->deviceRow("10.4.0.1")->index()) && Row(walls, "Hall", "Night"); },
            30000);
        QTest::mouseClick(dialog->findChild<QPushButton*>("CancelButton"), Qt::LeftButton);
    });
    // The faults belong to the simulator and not to the fixture, so they are cleared before
    // another test can meet them.
    SimControl::clearFaults();
    EXPECT_TRUE(closed);
    EXPECT_TRUE(told);
    EXPECT_TRUE(shownAfter);
    // One box for two tries: the failure is told once, and the successful read says nothing.
    ASSERT_EQ(boxes.Boxes().size(), 1);
    EXPECT_EQ(boxes.Boxes()[0].title, "Prompt");
    EXPECT_EQ(boxes.Texts(), QStringList{"getAllTvWallBaseInfo failed"});
}

TEST_F(HomePlansArea, AFailedOkKeepsTheDialogOpenWithItsChoices)
{
    Everything(*this);
    Area(Plans(1));
    TestSupport::MessageBoxScript boxes;
    bool stillOpen = false;
    Drive(Grid()->addButton(), [&](NXGUI::NxCustomDialog* dialog, CMainPrePlanEditDlg* body) {
        // The name of the plan that is already there, so OK has to refuse it.
        QTest::keyClicks(body->nameEdit(), "Plan 1");
        QTest::mouseClick(dialog->findChild<QPushButton*>("OkButton"), Qt::LeftButton);
        // A refused OK leaves the dialog up with its name field locked. The two are taken
        // together, before Cancel closes the dialog.
        stillOpen = dialog->isVisible() && !body->nameEdit()->isEnabled();
        QTest::mouseClick(dialog->findChild<QPushButton*>("CancelButton"), Qt::LeftButton);
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(boxes.Texts(), QStringList{"The MainPreplan already exist"});
    EXPECT_EQ(CardNames(), QStringList{"Plan 1"});
    EXPECT_TRUE(OperatorRows().isEmpty());
}

// The disk takes no more: the dialog stays open and says what was not saved
// and why; no card and no change of the file follow.
// The keys alone in the add dialog: Return in the name field adds the plan
// or says why not, keeping the dialog open; Escape leaves it, adding nothing.
struct AddKeysCase {
    const char* name;
    const char* typed;
    Qt::Key key;
    // The texts told to the operator, in order; empty when the key worked without a word.
    QStringList boxes;
    bool open; // the dialog still open after the key
    // The cards on the grid afterwards, which shows whether the plan was added.
    QStringList cards;
};

void PrintTo(const AddKeysCase& c, std::ostream* os)
{
    *os << c.name;
}

class HomePlansAddKeys : public HomePlansArea, public ::testing::WithParamInterface<AddKeysCase> {};

TEST_P(HomePlansAddKeys, ReturnAddsOrSaysWhyNotAndEscapeLeaves)
{
    const AddKeysCase& c = GetParam();
    LoginDecoder("10.4.0.1");
    Area(Plans(1));
    TestSupport::MessageBoxScript boxes;
    bool open = false;
    Drive(Grid()->addButton(), [&](NXGUI::NxCustomDialog* dialog, CMainPrePlanEditDlg* body) {
        // Keys go to the active window, so the dialog is made active first. The name field must
        // then have the focus by itself, since an operator without a mouse has not clicked into
        // it.
        QApplication::setActiveWindow(dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        ASSERT_TRUE(body->nameEdit()->hasFocus());
        QTest::keyClicks(body->nameEdit(), c.typed);
        QTest::keyClick(body->nameEdit(), c.key);
        // Gives the dialog a moment to begin closing before its state is read.
        QTest::qWait(50);
        // A closing dialog can still be visible for a while, so it counts as open when it is
        // visible and not on its way out.
        open = dialog->isVisible() && !dialog->isClosing();
    });
    EXPECT_EQ(open, c.open);
    EXPECT_EQ(boxes.Texts(), c.boxes);
    EXPECT_EQ(CardNames(), c.cards);
}

// Return and Enter are different keys in Qt and both have to add the plan. Escape is pressed after
// a valid name was typed, so a card in that case would mean that leaving had saved it.
INSTANTIATE_TEST_SUITE_P(
    Keys, HomePlansAddKeys,
    ::testing::Values(
        AddKeysCase{"ReturnAdds", "Morning", Qt::Key_Return, {}, false, {"Plan 1", "Morning"}},
        AddKeysCase{"EnterAdds", "Morning", Qt::Key_Enter, {}, false, {"Plan 1", "Morning"}},
        AddKeysCase{"ReturnWithoutANameSaysSo", "", Qt::Key_Return, {"PlanName is empty"}, true, {"Plan 1"}},
        AddKeysCase{
            "ReturnOnATakenNameSaysSo", "Plan 1", Qt::Key_Return, {"The MainPreplan already exist"}, true, {"Plan 1"}},
        AddKeysCase{"EscapeLeaves", "Morning", Qt::Key_Escape, {}, false, {"Plan 1"}}),
    [](const ::testing::TestParamInfo<AddKeysCase>& info) { return std::string(info.param.name); });

TEST_F(HomePlansArea, AnAddTheFullDiskRefusesIsToldAndMakesNoCard)
{
    Everything(*this);
    Area(Plans(1));
    const QByteArray before = FileBytes();
    TestSupport::MessageBoxScript boxes;
    bool stillOpen = false;
    Drive(Grid()->addButton(), [&](NXGUI::NxCustomDialog* dialog, CMainPrePlanEditDlg* body) {
        QTest::keyClicks(body->nameEdit(), "Morning");
        {
            // The disk takes as many bytes as the present file has, so the longer file with
            // "Morning" in it does not fit. The block ends the shortage before Cancel, so it
            // covers the save alone.
            testsupport::FullDisk disk(before.size());
            ASSERT_TRUE(disk.active());
            QTest::mouseClick(dialog->findChild<QPushButton*>("OkButton"), Qt::LeftButton);
        }
        stillOpen = dialog->isVisible();
        QTest::mouseClick(dialog->findChild<QPushButton*>("CancelButton"), Qt::LeftButton);
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(boxes.Texts(), QStringList{"The home plan Morning could not be saved: the disk is full"});
    EXPECT_EQ(CardNames(), QStringList{"Plan 1"});
    // The stored plans have to survive the failed write byte for byte, and not just the names the
    // cards show.
    EXPECT_EQ(FileBytes(), before);
    EXPECT_TRUE(OperatorRows().isEmpty());
}

TEST_F(HomePlansArea, WithoutOnlineDevicesTheDialogDoesNotOpen)
{
    Area(Plans(1));
    TestSupport::MessageBoxScript boxes;
    // A plain click and not Drive, since no edit dialog is to come up, just the box.
    QTest::mouseClick(Grid()->addButton(), Qt::LeftButton);
    EXPECT_EQ(boxes.Texts(), QStringList{"no Device online"});
    EXPECT_EQ(boxes.Boxes()[0].title, "Prompt");
}

TEST_F(HomePlansArea, EditingRenamesTheCardInPlace)
{
    Everything(*this);
    QVector<MainPlanInfo> plans = Plans(3);
    plans[0].tvWallPlans = {{"10.4.0.1", "Hall", "Day"}};
    plans[0].screenStatus = 1;
    Area(plans);
    QTest::mouseClick(m_area->editToggle(), Qt::LeftButton);
    QStringList chips;
    Drive(Card("Plan 1")->editButton(), [&](NXGUI::NxCustomDialog* dialog, CMainPrePlanEditDlg* body) {
        EXPECT_EQ(dialog->GetTitle(), "Edit MainPrePlan");
        EXPECT_EQ(body->nameEdit()->text(), "Plan 1");
        // The name field of an existing plan is opened for typing with the rename button; a test
        // that skips it leaves the name as it is.
        QTest::mouseClick(body->renameButton(), Qt::LeftButton);
        // Selecting all makes the typed text replace the old name instead of being added to it.
        body->nameEdit()->selectAll();
        QTest::keyClicks(body->nameEdit(), "Renamed");
        QTest::mouseClick(dialog->findChild<QPushButton*>("OkButton"), Qt::LeftButton);
    });
    EXPECT_EQ(CardNames(), QStringList({"Renamed", "Plan 2", "Plan 3"}));
    // The edit changed the name alone, so the screen state and the wall entry have to come through
    // unchanged.
    EXPECT_EQ(Card("Renamed")->planInfo().screenStatus, 1);
    EXPECT_EQ(Card("Renamed")->planInfo().tvWallPlans.size(), 1);
    EXPECT_EQ(OperatorRows(), QStringList{"edit mainpreplan Renamed success"});
    // The file moved it to the end; the next start shows the file's order.
    const QByteArray file = FileBytes();
    // indexOf gives -1 for a name that is missing, so this also fails if "Renamed" was not written
    // at all.
    EXPECT_GT(file.indexOf("\"Renamed\""), file.indexOf("\"Plan 3\""));
}

// Texts in the order of the strip: the screen choice, then the walls' plans, then the scenes. A
// chip's text also tells its state, as in "Day (reading...)" or "Day (unavailable)".
QStringList ChipTexts(CMainPrePlanEditDlg* body)
{
    QStringList texts;
    for (CMainPrePlanButton* chip : body->chipStrip()->planButtons())
        texts << chip->label()->text();
    return texts;
}

// A decoder that holds its walls: the edit dialog shows at once, its device row
// and the stored choice's chip say they are being read, the GUI thread goes on
// meanwhile, and once the decoder answers the choice is checked where it stands
// and OK keeps it.
TEST_F(HomePlansArea, TheEditDialogShowsAtOnceWhileADecoderHoldsItsWalls)
{
    Everything(*this);
    QVector<MainPlanInfo> plans = Plans(2);
    plans[0].screenStatus = 1;
    plans[0].tvWallPlans = {{"10.4.0.1", "Hall", "Day"}};
    Area(plans);
    QTest::mouseClick(m_area->editToggle(), Qt::LeftButton);
    // Set before the dialog opens, so that its first read of the decoder's walls is the call that
    // is held.
    SimControl::holdCalls("VQNET_GetDevConfig:MonitorWall", false, "10.4.0.1", 1);
    const GateOpener opener("VQNET_GetDevConfig:MonitorWall", 8000);
    GuiTicks ticks;
    bool shown = false;
    bool heldWhenShown = false;
    QString rowWhileHeld;
    QStringList chipsWhileHeld;
    bool tickedWhileHeld = false;
    bool filled = false;
    QStringList chipsAfter;
    Qt::CheckState dayAfter = Qt::Unchecked;
    Drive(Card("Plan 1")->editButton(), [&](NXGUI::NxCustomDialog* dialog, CMainPrePlanEditDlg* body) {
        shown = true;
        // Run from inside the dialog: a read still held at this point shows that the dialog did
        // not wait for it before coming up.
        heldWhenShown = SimControl::waitForHeldCalls("VQNET_GetDevConfig:MonitorWall", 1, 5000);
        CMainTVWallPlanDisPlayDlg* list = body->details()->tvWallList();
        rowWhileHeld = list->deviceRow("10.4.0.1")->text();
        chipsWhileHeld = ChipTexts(body);
        // The order matters: the GUI thread has to turn first and the call has to be held still
        // afterwards. The timeout of 0 asks for the state at this moment and does not wait for a
        // new call.
        tickedWhileHeld = ticks.TurnAgain() && SimControl::waitForHeldCalls("VQNET_GetDevConfig:MonitorWall", 1, 0);
        SimControl::releaseCalls("VQNET_GetDevConfig:MonitorWall");
        QStandardItemModel* walls = list->model();
        // Both are needed: the device is done reading and the stored plan has its row. The second
        // alone would not show that the reading mark is gone.
        filled = QTest::qWaitFor([&] { return !list->isDeviceReading("10.4.0.1") && Row(walls, "Hall", "Day"); },
                                 30000);
        if (QStandardItem* day = Row(walls, "Hall", "Day"))
            dayAfter = day->checkState();
        chipsAfter = ChipTexts(body);
        // OK without touching anything, so "Day" in the saved plan comes from the stored choice
        // that was checked when the walls arrived.
        QTest::mouseClick(dialog->findChild<QPushButton*>("OkButton"), Qt::LeftButton);
    });
    ASSERT_TRUE(shown) << "no dialog";
    EXPECT_TRUE(heldWhenShown) << "the dialog waited for the decoder";
    EXPECT_EQ(rowWhileHeld, CMainTVWallPlanDisPlayDlg::readingText("10.4.0.1"));
    EXPECT_EQ(chipsWhileHeld, QStringList({"ScreenOff", "Day (reading...)"}));
    EXPECT_TRUE(tickedWhileHeld) << "the GUI thread stood still while the decoder held its walls";
    EXPECT_TRUE(filled);
    EXPECT_EQ(dayAfter, Qt::Checked);
    EXPECT_EQ(chipsAfter, QStringList({"ScreenOff", "Day"}));
    EXPECT_EQ(OperatorRows(), QStringList{"edit mainpreplan Plan 1 success"});
    ASSERT_EQ(Card("Plan 1")->planInfo().tvWallPlans.size(), 1);
    EXPECT_EQ(Card("Plan 1")->planInfo().tvWallPlans[0].tvWallPlanName, "Day");
}

// The scene modes the scene list shows, top to bottom.
QStringList SceneRows(CMainPrePlanEditDlg* body)
{
    return TopRows(body->details()->ambixList()->model());
}

// A controller slow or silent over its scene modes: the add and edit dialogs
// show at once, its row in the scene list saying it is being read (and an
// edited plan's choice on it marked so), the GUI thread going on meanwhile;
// then its scene modes take the row's place and the choice is checked, or
// the failure is told once and the choice kept as it was.
struct SlowControllerCase {
    const char* name;
    bool edit;
    bool silent; // else its answers are held until the test lets them go
    // These three are the state at the end, and the test waits until the rows and the number of
    // boxes have reached it.
    QStringList rows; // the scene list once the controller answered, or failed
    QStringList chips;
    QStringList boxes;
};

void PrintTo(const SlowControllerCase& c, std::ostream* os)
{
    *os << c.name;
}

class HomePlansSlowController : public HomePlansArea, public ::testing::WithParamInterface<SlowControllerCase> {};

TEST_P(HomePlansSlowController, LeavesTheDialogFreeUntilItAnswers)
{
    const SlowControllerCase& c = GetParam();
    Everything(*this);
    QVector<MainPlanInfo> plans = Plans(2);
    plans[0].screenStatus = 1;
    // The stored scene gives the edit dialog a choice on the slow controller. The add cases start
    // without choices, so their chips are empty while it is read.
    plans[0].ambixPlans = {{"127.0.0.1", "Meeting", ""}};
    Area(plans);
    // The edit button shows in edit mode only, while the add tile is used without it.
    if (c.edit)
        QTest::mouseClick(m_area->editToggle(), Qt::LeftButton);
    // Silence gives no answer, so the read has to fail by itself. Held answers arrive when the
    // test releases them, so the read ends well but late.
    if (c.silent)
        m_controller->SetFault(AmbixSim::Fault::Silence);
    else
        m_controller->HoldSceneModeAnswers();
    GuiTicks ticks;
    TestSupport::MessageBoxScript boxes;
    bool shown = false;
    bool asked = false;
    QStringList boxesWhenShown;
    QStringList rowsWhileOut;
    QStringList chipsWhileOut;
    bool tickedWhileOut = false;
    bool ended = false;
    QStringList rows;
    QStringList chips;
    Qt::CheckState meeting = Qt::Unchecked;
    Drive(c.edit ? Card("Plan 1")->editButton() : Grid()->addButton(),
          [&](NXGUI::NxCustomDialog* dialog, CMainPrePlanEditDlg* body) {
              shown = true;
              // Taken first: a box that is already there would mean that the read had ended before
              // the dialog came up.
              boxesWhenShown = boxes.Texts();
              // A silent controller holds no answer to count, so its cases take the request for
              // granted. The others wait until an answer is really held, which makes the states
              // below those of an open read.
              asked = c.silent || QTest::qWaitFor([this] { return m_controller->Held() >= 1; }, 5000);
              rowsWhileOut = SceneRows(body);
              chipsWhileOut = ChipTexts(body);
              tickedWhileOut = ticks.TurnAgain();
              if (!c.silent)
                  m_controller->ReleaseHeld();
              // Rows and boxes are awaited together. With a silent controller the reading row goes
              // and a box comes, and stopping at the first of the two could miss the other.
              ended = QTest::qWaitFor([&] { return SceneRows(body) == c.rows && boxes.Boxes().size() == c.boxes.size(); },
                                      30000);
              rows = SceneRows(body);
              chips = ChipTexts(body);
              if (QStandardItem* row = Row(body->details()->ambixList()->model(), "Meeting"))
                  meeting = row->checkState();
              // Rejected, as the save is not the subject here; a dialog left open would wait for
              // Drive's timer.
              dialog->reject();
          });
    ASSERT_TRUE(shown) << "no dialog";
    EXPECT_TRUE(boxesWhenShown.isEmpty()) << "the dialog waited for the controller";
    EXPECT_TRUE(asked);
    // The controller by its name in the device list.
    EXPECT_EQ(rowsWhileOut, QStringList{CMainTVWallPlanDisPlayDlg::readingText("room")});
    EXPECT_EQ(chipsWhileOut, c.edit ? QStringList({"ScreenOff", "Meeting (reading...)"}) : QStringList());
    EXPECT_TRUE(tickedWhileOut) << "the GUI thread stood still while the controller was read";
    EXPECT_TRUE(ended);
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(chips, c.chips);
    EXPECT_EQ(boxes.Texts(), c.boxes);
    // "Meeting" is checked when it was stored in the plan and the controller answered. In the
    // silent cases there is no such row and the starting value stays.
    EXPECT_EQ(meeting, c.edit && !c.silent ? Qt::Checked : Qt::Unchecked);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, HomePlansSlowController,
    ::testing::Values(SlowControllerCase{"AddAnsweredLate", false, false, {"Meeting"}, {}, {}},
                      SlowControllerCase{"EditAnsweredLate", true, false, {"Meeting"}, {"ScreenOff", "Meeting"}, {}},
                      SlowControllerCase{"AddSilent", false, true, {}, {}, {"get ambixPreplan failed"}},
                      SlowControllerCase{"EditSilent", true, true, {}, {"ScreenOff", "Meeting (unavailable)"},
                                         {"get ambixPreplan failed"}}),
    [](const ::testing::TestParamInfo<SlowControllerCase>& info) { return std::string(info.param.name); });

// Editing a plan while one of its devices, or one of their walls, cannot be
// read: the dialog names it, its choices stay as unavailable chips, and OK
// writes them back.
struct UnreadCase {
    const char* name;
    std::function<void(HomePlansArea&)> away; // makes the device unreadable
    // How the notice names what was not read: the device, or the device and its wall when the rest
    // of the device was read.
    QString device;
    QStringList chips;
    QStringList boxes; // told before the dialog shows
    // The walls the edited plan stores. Cases that leave it out get these two, so a device that
    // can be read stands beside the one that cannot.
    QVector<TvWallPlanInfo> walls = {{"10.4.0.1", "Hall", "Day"}, {"10.4.0.50", "City", "Patrol"}};
};

void PrintTo(const UnreadCase& c, std::ostream* os)
{
    *os << c.name;
}

class HomePlansUnreadDevice : public HomePlansArea, public ::testing::WithParamInterface<UnreadCase> {};

TEST_P(HomePlansUnreadDevice, KeepsItsChoicesThroughAnEdit)
{
    const UnreadCase& c = GetParam();
    m_decoder = LoginDecoder("10.4.0.1");
    LoginPlatform();
    m_controllerId = LoginController();
    m_controller->AddScene("Meeting", {HomePlansWorld::Step("lamp-1", "CommLight", "<Power>On</Power>")});
    QVector<MainPlanInfo> plans = Plans(2);
    plans[0].screenStatus = 1;
    plans[0].tvWallPlans = c.walls;
    plans[0].ambixPlans = {{"127.0.0.1", "Meeting", ""}};
    Area(plans);
    const QByteArray before = FileBytes();
    // After the area is up and before the dialog opens: the plan was stored while its devices were
    // there, and the edit finds one of them away.
    c.away(*this);
    QTest::mouseClick(m_area->editToggle(), Qt::LeftButton);
    TestSupport::MessageBoxScript boxes;
    QStringList chips;
    QString notice;
    Drive(Card("Plan 1")->editButton(), [&](NXGUI::NxCustomDialog* dialog, CMainPrePlanEditDlg* body) {
        // The devices of the stored choices are read off the GUI thread.
        EXPECT_TRUE(QTest::qWaitFor(
            [body] {
                // One chip still being read keeps the wait going. OK is pressed after the last one
                // has settled as read or unavailable, so the texts taken below are final.
                for (CMainPrePlanButton* chip : body->chipStrip()->planButtons())
                    if (chip->isReading())
                        return false;
                return true;
            },
            30000));
        chips = ChipTexts(body);
        // A hidden notice counts as empty, so a text that is set but not shown fails the check
        // below.
        notice = body->unreadNotice()->isVisible() ? body->unreadNotice()->text() : QString();
        QTest::mouseClick(dialog->findChild<QPushButton*>("OkButton"), Qt::LeftButton);
    });
    EXPECT_EQ(chips, c.chips);
    EXPECT_EQ(notice, c.device + " could not be read: its choices stay in the plan as they were (marked unavailable).");
    EXPECT_EQ(boxes.Texts(), c.boxes);
    EXPECT_EQ(OperatorRows(), QStringList{"edit mainpreplan Plan 1 success"});
    // The plan is written again (at the end of the file) with every entry as it was.
    QVector<MainPlanInfo> stored;
    QString error;
    ASSERT_TRUE(Grid()->store()->getAllMainPlanInfo(stored, error));
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[1].mainPlanName, "Plan 1");
    // The expected list is put together as screen state, walls, scenes. Entries of a plan with
    // just the walls begins with a state as well, so mid(1) drops it; the "1" in front is already
    // there. The default case gives four entries: the state, "Day", "Patrol" and "Meeting".
    EXPECT_EQ(HomePlanFiles::Entries(stored[1]), QStringList({"1"}) +
                                                      HomePlanFiles::Entries(MainPlanInfo{"", 1, c.walls, {}}).mid(1) +
                                                      QStringList({"127.0.0.1/Meeting"}));
    EXPECT_TRUE(FileBytes().contains("<AMBIXPlan AMBIXPlanName=\"Meeting\" DevIP=\"127.0.0.1\"/>"));
    // The entries are unchanged, but "Plan 1" now comes after "Plan 2". A file equal to the old
    // one would mean that OK had written nothing.
    EXPECT_NE(FileBytes(), before);
    EXPECT_EQ(Card("Plan 1")->planInfo().ambixPlans.size(), 1);
    SimControl::clearFaults();
}

// The boxes tell a failed read from a device that is known to be away. A silent controller is
// still online, so it is asked and the failure is told; a stopped or logged-out device is not
// asked, and the notice alone names it.
INSTANTIATE_TEST_SUITE_P(
    Devices, HomePlansUnreadDevice,
    ::testing::Values(
        UnreadCase{"ControllerSilent",
                   [](HomePlansArea& t) { t.m_controller->SetFault(AmbixSim::Fault::Silence); }, "127.0.0.1",
                   {"ScreenOff", "Day", "Patrol", "Meeting (unavailable)"}, {"get ambixPreplan failed"}},
        UnreadCase{"ControllerGone",
                   [](HomePlansArea& t) {
                       t.m_controller->Stop();
                       // Stopping the controller is noticed with a delay. While it still counts as
                       // online the dialog would try to read it and tell a failure, which is the
                       // case above this one.
                       EXPECT_TRUE(QTest::qWaitFor([&t] {
                           const std::shared_ptr<DeviceMgr::IDevice> device = t.Device(t.m_controllerId);
                           return !device || !device->IsOnline();
                       }, 30000)) << "the controller stays online";
                   },
                   "127.0.0.1",
                   {"ScreenOff", "Day", "Patrol", "Meeting (unavailable)"}, {}},
        UnreadCase{"DecoderLoggedOut", [](HomePlansArea& t) { t.Logout(t.m_decoder); }, "10.4.0.1",
                   {"ScreenOff", "Day (unavailable)", "Patrol", "Meeting"}, {}},
        UnreadCase{"DecoderRefusesItsWalls",
                   [](HomePlansArea&) { SimControl::failCall("VQNET_GetDevConfig:MonitorWall", 0x80000017, 1, "10.4.0.1"); },
                   "10.4.0.1", {"ScreenOff", "Day (unavailable)", "Patrol", "Meeting"},
                   {"getAllTvWallBaseInfo failed"}},
        // The device is read, but not the wall's pre-plans.
        UnreadCase{"WallPlansRefused",
                   [](HomePlansArea&) {
                       SimControl::failCall("VQNET_GetMonitorWallCollections", 0x80000017, 1, "10.4.0.1");
                   },
                   "10.4.0.1 / Hall", {"ScreenOff", "Day (unavailable)", "Patrol", "Meeting"}, {}},
        UnreadCase{"WallDisabled", [](HomePlansArea&) {}, "10.4.0.1 / Lobby",
                   {"ScreenOff", "Day", "Late (unavailable)", "Patrol", "Meeting"}, {},
                   {{"10.4.0.1", "Hall", "Day"}, {"10.4.0.1", "Lobby", "Late"}, {"10.4.0.50", "City", "Patrol"}}}),
    [](const ::testing::TestParamInfo<UnreadCase>& info) { return std::string(info.param.name); });

TEST_F(HomePlansArea, ADamagedFileIsNamedAndKept)
{
    Everything(*this);
    Area({});
    QFile file(m_dataDir.filePath("MainPagePrePlan.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Cut off in the middle of an element, so it cannot be read as XML.
    file.write("<MainPagePreplan><MainPlan");
    file.close();
    // The first area read the file before it was damaged, so a new one is created to read it as a
    // fresh start would.
    m_area.reset(new CMainPrePlanDlg(Context()));
    m_area->resize(1400, 420);
    m_area->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_area.get()));
    EXPECT_TRUE(m_area->notice()->isVisible());
    EXPECT_TRUE(m_area->notice()->text().contains(m_dataDir.filePath("MainPagePrePlan.xml")));
    EXPECT_TRUE(m_area->notice()->text().contains("restored from a backup"));
    TestSupport::MessageBoxScript boxes;
    Drive(Grid()->addButton(), [&](NXGUI::NxCustomDialog* dialog, CMainPrePlanEditDlg* body) {
        QTest::keyClicks(body->nameEdit(), "New");
        QTest::mouseClick(dialog->findChild<QPushButton*>("OkButton"), Qt::LeftButton);
        // The refused OK leaves the dialog open, so the test closes it with Cancel.
        QTest::mouseClick(dialog->findChild<QPushButton*>("CancelButton"), Qt::LeftButton);
    });
    EXPECT_EQ(boxes.Texts(), QStringList{"addOneMainPagePlan failed"});
    // The refused add must not write a fresh file over the damaged one, which may still be of use
    // to whoever restores it.
    EXPECT_EQ(FileBytes(), QByteArray("<MainPagePreplan><MainPlan"));
    EXPECT_TRUE(Grid()->items().isEmpty());

    // Restored: the notice goes at the next change that can read it.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("<MainPagePreplan/>");
    file.close();
    // The same area as before, not a new one: the add itself reads the restored file, and that
    // success takes the notice away.
    Drive(Grid()->addButton(), [&](NXGUI::NxCustomDialog* dialog, CMainPrePlanEditDlg* body) {
        QTest::keyClicks(body->nameEdit(), "New");
        QTest::mouseClick(dialog->findChild<QPushButton*>("OkButton"), Qt::LeftButton);
    });
    EXPECT_FALSE(m_area->notice()->isVisible());
    EXPECT_EQ(CardNames(), QStringList{"New"});
}

// The plan file the disk will not give back when the home page opens: the
// notice says so and that nothing was changed (no advice to remove a file
// that may well be whole), no plan is added over it, and once it reads again
// a new plan joins every plan it kept.
class HomePlansUnreadFile : public HomePlansArea, public ::testing::WithParamInterface<testsupport::IoCall> {};

TEST_P(HomePlansUnreadFile, IsToldAndKeptAndTheNextChangeKeepsEveryPlan)
{
    Everything(*this);
    Area({});
    const QString path = m_dataDir.filePath("MainPagePrePlan.xml");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<MainPagePreplan>\r\n"
               "    <MainPlan ScreenStatus=\"-1\" MainPlanName=\"Kept 1\"/>\r\n"
               "    <MainPlan ScreenStatus=\"1\" MainPlanName=\"Kept 2\"/>\r\n</MainPagePreplan>\r\n");
    file.close();
    const QByteArray before = FileBytes();
    TestSupport::MessageBoxScript boxes;
    {
        // Each read of this path fails with EIO while the block lasts, both when the area loads
        // and when the add reads the file again.
        testsupport::IoFault fault(GetParam(), QFile::encodeName(path).toStdString(), EIO, 0,
                                   testsupport::IoFault::kEveryTime);
        m_area.reset(new CMainPrePlanDlg(Context()));
        m_area->resize(1400, 420);
        m_area->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_area.get()));
        EXPECT_TRUE(m_area->notice()->isVisible());
        EXPECT_EQ(m_area->notice()->text(),
                  "The pre-plan file " + path +
                      " could not be read: the disk reported a fault. It is left as it is and nothing was changed. "
                      "Pre-plans cannot be added, changed or deleted until it can be read again.");
        EXPECT_TRUE(Grid()->items().isEmpty());
        Drive(Grid()->addButton(), [&](NXGUI::NxCustomDialog* dialog, CMainPrePlanEditDlg* body) {
            QTest::keyClicks(body->nameEdit(), "New");
            QTest::mouseClick(dialog->findChild<QPushButton*>("OkButton"), Qt::LeftButton);
            QTest::mouseClick(dialog->findChild<QPushButton*>("CancelButton"), Qt::LeftButton);
        });
        // Shows that the fault was really met. If the file were read through another call, the
        // checks above would say nothing about a failing disk.
        EXPECT_GT(fault.failures(), 0);
    }
    EXPECT_EQ(boxes.Texts(), QStringList{"addOneMainPagePlan failed"});
    EXPECT_EQ(FileBytes(), before);
    // The pattern also matches names that go on after ".xml", hidden ones included, so a temporary
    // or backup file left beside the plan file fails this.
    EXPECT_EQ(QDir(m_dataDir.path()).entryList({"MainPagePrePlan.xml*"}, QDir::Files | QDir::Hidden),
              QStringList{"MainPagePrePlan.xml"});

    // It reads again: the next plan joins the plans the file kept.
    Drive(Grid()->addButton(), [&](NXGUI::NxCustomDialog* dialog, CMainPrePlanEditDlg* body) {
        QTest::keyClicks(body->nameEdit(), "New");
        QTest::mouseClick(dialog->findChild<QPushButton*>("OkButton"), Qt::LeftButton);
    });
    EXPECT_FALSE(m_area->notice()->isVisible());
    // The area had no cards while the file could not be read. The successful add brings in the
    // plans the file kept, before the new one, without the area being opened again.
    EXPECT_EQ(CardNames(), QStringList({"Kept 1", "Kept 2", "New"}));
    EXPECT_TRUE(FileBytes().contains("MainPlanName=\"Kept 2\""));
}

// One test for each read call listed, since a failure can come at any step of reading a file.
INSTANTIATE_TEST_SUITE_P(Reads, HomePlansUnreadFile, ::testing::ValuesIn(testsupport::kReadCalls),
                         testsupport::ReadFaultCaseName());

// A change the plan file cannot hold: the operator is told, nothing is
// written, and the cards stay as the file holds them.
struct TooLargeAreaCase {
    const char* name;
    bool edit; // renames "P1" in the edit dialog; otherwise adds a plan
    QString typed;
};

void PrintTo(const TooLargeAreaCase& c, std::ostream* os)
{
    *os << c.name;
}

class HomePlansTooLarge : public HomePlansArea, public ::testing::WithParamInterface<TooLargeAreaCase> {};

TEST_P(HomePlansTooLarge, IsToldAndWritesNothing)
{
    const TooLargeAreaCase& c = GetParam();
    Everything(*this);
    // Leaves 10 bytes below the bound. A new plan's element is far longer than that, and the
    // rename from "P1" to "Plan one longer" adds 13 bytes, so both cases go just over it.
    AreaOver(HomePlanFiles::FilledTo(static_cast<qint64>(kMainPlanFileMaxBytes) - 10));
    const QByteArray before = FileBytes();
    const QStringList cards = CardNames();
    // A full page of cards shows that the nearly full file was accepted, so the refusal below is
    // about the change and not about the file.
    ASSERT_EQ(cards.size(), 6);
    if (c.edit)
        QTest::mouseClick(m_area->editToggle(), Qt::LeftButton);
    TestSupport::MessageBoxScript boxes;
    bool stillOpen = false;
    Drive(c.edit ? Card("P1")->editButton() : Grid()->addButton(),
          [&](NXGUI::NxCustomDialog* dialog, CMainPrePlanEditDlg* body) {
              if (c.edit)
                  QTest::mouseClick(body->renameButton(), Qt::LeftButton);
              // In the rename case this replaces "P1"; in the add case the field is empty and it
              // does nothing.
              body->nameEdit()->selectAll();
              QTest::keyClicks(body->nameEdit(), c.typed);
              QTest::mouseClick(dialog->findChild<QPushButton*>("OkButton"), Qt::LeftButton);
              stillOpen = dialog->isVisible();
              QTest::mouseClick(dialog->findChild<QPushButton*>("CancelButton"), Qt::LeftButton);
          });
    EXPECT_TRUE(stillOpen);
    // The message lists all the bounds and not just the one that was met, and ends with the name
    // that was not saved.
    EXPECT_EQ(boxes.Texts(), QStringList{"The plan file cannot hold this change: it keeps at most 1000 plans, 1024 "
                                         "entries in a plan, 1024 bytes in a name and 4 MiB in all. \"" +
                                         c.typed + "\" is not saved."});
    EXPECT_EQ(FileBytes(), before);
    EXPECT_EQ(CardNames(), cards);
    EXPECT_TRUE(OperatorRows().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Changes, HomePlansTooLarge,
                         ::testing::Values(TooLargeAreaCase{"AddingAPlan", false, "Sixth"},
                                           TooLargeAreaCase{"RenamingToALongerName", true, "Plan one longer"}),
                         [](const ::testing::TestParamInfo<TooLargeAreaCase>& info) {
                             return std::string(info.param.name);
                         });

// A stored name the operator does not change is written back as it is, also
// one longer than a typed name may be, or with blanks around it.
class HomePlansStoredName : public HomePlansArea, public ::testing::WithParamInterface<const char*> {};

TEST_P(HomePlansStoredName, StaysWholeThroughAnEdit)
{
    const QString name = QString::fromUtf8(GetParam());
    Everything(*this);
    QVector<MainPlanInfo> plans = Plans(2);
    plans[0].mainPlanName = name;
    plans[0].tvWallPlans = {{"10.4.0.1", "Hall", "Day"}};
    Area(plans);
    QTest::mouseClick(m_area->editToggle(), Qt::LeftButton);
    QString shown;
    Drive(Card(name)->editButton(), [&](NXGUI::NxCustomDialog* dialog, CMainPrePlanEditDlg* body) {
        shown = body->nameEdit()->text();
        // OK without the rename button: the field shows the stored name, but the operator typed
        // nothing, so the limits for typed names must not cut or trim it.
        QTest::mouseClick(dialog->findChild<QPushButton*>("OkButton"), Qt::LeftButton);
    });
    EXPECT_EQ(shown, name);
    EXPECT_EQ(CardNames(), QStringList({name, "Plan 2"}));
    QVector<MainPlanInfo> stored;
    QString error;
    ASSERT_TRUE(Grid()->store()->getAllMainPlanInfo(stored, error));
    ASSERT_EQ(stored.size(), 2);
    // The edited plan is written at the end of the file, so it is the second one here although its
    // card is still the first.
    EXPECT_EQ(stored[1].mainPlanName, name);
    EXPECT_EQ(HomePlanFiles::Entries(stored[1]), QStringList({"-1", "10.4.0.1/Hall/Day"}));
    EXPECT_EQ(OperatorRows(), QStringList{"edit mainpreplan " + name + " success"});
}

INSTANTIATE_TEST_SUITE_P(Names, HomePlansStoredName,
                         ::testing::Values("Morning shift - hall walls", "  Night  "));

// Two names restored from another system, whose bytes are no UTF-8 and differ
// in one byte, stay two plans when the operator adds another, and deleting the
// second deletes it, not the first.
TEST_F(HomePlansArea, NamesThatAreNotUtf8StayApart)
{
    Everything(*this);
    // \xE9 before the closing quote is no complete UTF-8 sequence, and neither is \xE8 below. A
    // plain decode turns both into the same replacement character, and the two names would then be
    // equal.
    const QByteArray first = "    <MainPlan ScreenStatus=\"-1\" MainPlanName=\"Shift \xE9\"/>\r\n";
    const QByteArray second = "    <MainPlan ScreenStatus=\"-1\" MainPlanName=\"Shift \xE8\"/>\r\n";
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<MainPagePreplan>\r\n";
    const QByteArray tail = "</MainPagePreplan>\r\n";
    AreaOver(head + first + second + tail);
    ASSERT_EQ(Grid()->items().size(), 2);
    Drive(Grid()->addButton(), [&](NXGUI::NxCustomDialog* dialog, CMainPrePlanEditDlg* body) {
        QTest::keyClicks(body->nameEdit(), "Other");
        QTest::mouseClick(dialog->findChild<QPushButton*>("OkButton"), Qt::LeftButton);
    });
    const QByteArray other = "    <MainPlan ScreenStatus=\"-1\" MainPlanName=\"Other\"/>\r\n";
    // The whole file is compared, so the two odd bytes have to be written back as they came and
    // not as a replacement character.
    EXPECT_EQ(FileBytes(), head + first + second + other + tail);
    QTest::mouseClick(m_area->editToggle(), Qt::LeftButton);
    TestSupport::MessageBoxScript boxes;
    boxes.Press(TestSupport::MessageBoxScript::First);
    // Taken by its place, as the two names can look the same on the cards. A delete that went by a
    // decoded name would find the first plan.
    QTest::mouseClick(Grid()->items()[1]->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(FileBytes(), head + first + other + tail);
    ASSERT_EQ(Grid()->items().size(), 2);
    EXPECT_EQ(Grid()->items()[1]->planInfo().mainPlanName, "Other");
}

} // namespace

// The plan-tour pieces with real clicks and no service: the tour editor's
// order numbers, interval field, chooser, clear question and Start
// refusals, and the current-tour bar.
#include "PrePlan/PrePlanThumbnailCache.h"
#include "plantour/PlanTourSelectorDlg.h"
#include "plantour/PrePlanTourDlg.h"
#include "plantour/PrePlanTourThumbnail.h"
#include "plantour/QPrePlanTourWidget.h"

#include "PlanRecords.h"

#include <MessageBoxScript.h>
#include <formkit/feedback/NxFeedbackScript.h>
#include <formkit/inputs/PicButton.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using Panolink::PrePlanInfo_t;

namespace {

// Fixture that drives a shown tour editor with mouse clicks and reads the result back from its
// tiles. The cache holds plans V1 and V2 of type 1, A1 of type 2 and C1 of type 3, which joins V1
// and A1 by name. Tests put tiles in with Add(), number them with Click() and compare Numbers().
// Toasts and message boxes are recorded, so no test waits for a person to answer.
class TourEditor : public ::testing::Test {
public:
    void SetUp() override
    {
        m_cache.addPrePlan(1, Plan("V1", "1"));
        m_cache.addPrePlan(1, Plan("V2", "2"));
        m_cache.addPrePlan(2, Plan("A1", "3", 2));
        PrePlanInfo_t combined = Plan("C1", "4", 3);
        combined.videoPlanName = "V1";
        combined.additionalPlanName = "A1";
        m_cache.addPrePlan(3, combined);
        m_editor.reset(new CPrePlanTourDlg());
        m_editor->setTVWallInfo(7, 0, &m_cache);
        m_editor->resize(220, 600);
        // The editor has to be shown: isVisible() on a child widget is true only while its parents
        // are visible too, and several tests ask that.
        m_editor->show();
        m_boxes.PressByDefault(TestSupport::MessageBoxScript::First);
    }
    // Plans are looked up in the cache by name, so a plan must be cached before it is added here.
    // A failed ASSERT leaves this function only; the calling test runs on.
    void Add(const QStringList& names)
    {
        for (const QString& name : names) {
            PrePlanInfo_t plan;
            ASSERT_TRUE(m_cache.findPrePlanInAll(name, plan));
            QString error;
            ASSERT_TRUE(m_editor->addPrePlanTourThumbNail(plan, error));
        }
    }
    // Gives null when no tile has the name, which tests use to show that a tile is gone. Click()
    // passes the result on unchecked, so it needs a name that is listed.
    CPrePlanTourThumbNailDlg* Tile(const QString& name) const
    {
        for (CPrePlanTourThumbNailDlg* tile : m_editor->thumbNails())
            if (tile->planName() == name)
                return tile;
        return nullptr;
    }
    void Click(const QString& name) { QTest::mouseClick(Tile(name), Qt::LeftButton, Qt::NoModifier, QPoint(40, 40)); }
    // Maps plan name to order number, with -1 for an unnumbered tile. Comparing the whole map also
    // catches a missing or surplus tile.
    QMap<QString, int> Numbers() const
    {
        QMap<QString, int> numbers;
        for (CPrePlanTourThumbNailDlg* tile : m_editor->thumbNails())
            numbers[tile->planName()] = tile->isNumbered() ? tile->orderNumber() : -1;
        return numbers;
    }
    // Reads the labels in list order, to check that what the user sees agrees with the stored
    // numbers. isHidden() looks at the label's own state and does not depend on whether its
    // parents are shown.
    QStringList ShownNumbers() const
    {
        QStringList shown;
        for (CPrePlanTourThumbNailDlg* tile : m_editor->thumbNails())
            shown << (tile->numberLabel()->isHidden() ? QString("-") : tile->numberLabel()->text());
        return shown;
    }
    // Lets deleteLater run.
    void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Declared before the editor, which holds a pointer to it: members are destroyed in reverse
    // order, so the cache outlives the editor.
    CPrePlanCache m_cache;
    std::unique_ptr<CPrePlanTourDlg> m_editor;
    NXGUI::NxToastRecorder m_toasts;
    TestSupport::MessageBoxScript m_boxes;
};

} // namespace

// Follows the two ways a number becomes free. Unclicking leaves a gap that the next clicked tile
// fills, while deleting a numbered tile closes the gap by moving higher numbers down.
TEST_F(TourEditor, NumbersStayUnique)
{
    Add({"V1", "V2", "A1", "C1"});
    Click("V1");
    Click("V2");
    Click("A1");
    EXPECT_EQ(Numbers(), (QMap<QString, int>{{"V1", 1}, {"V2", 2}, {"A1", 3}, {"C1", -1}}));
    // Unclicking gives the number back; the next tile clicked takes it.
    Click("V2");
    EXPECT_EQ(Numbers()["V2"], -1);
    EXPECT_FALSE(Tile("V2")->numberLabel()->isVisible());
    Click("C1");
    EXPECT_EQ(Numbers(), (QMap<QString, int>{{"V1", 1}, {"V2", -1}, {"A1", 3}, {"C1", 2}}));
    EXPECT_EQ(ShownNumbers(), QStringList({"1", "-", "3", "2"}));

    // Deleting numbered tile 1 lowers the others; the next number is 3.
    m_editor->sltDelPrePlan("V1");
    Settle();
    // V1 held 1, so C1 goes from 2 to 1 and A1 from 3 to 2. V2 had no number and stays at -1.
    EXPECT_EQ(Numbers(), (QMap<QString, int>{{"V2", -1}, {"A1", 2}, {"C1", 1}}));
    EXPECT_EQ(ShownNumbers(), QStringList({"-", "2", "1"}));
    Click("V2");
    EXPECT_EQ(Numbers()["V2"], 3);

    // A given-back number above a removed one moves down with the rest.
    Click("A1"); // gives 2 back
    m_editor->sltDelPrePlan("C1"); // removes 1: V2 3 -> 2, given-back 2 -> 1
    Settle();
    EXPECT_EQ(Numbers(), (QMap<QString, int>{{"V2", 2}, {"A1", -1}}));
    Click("A1");
    EXPECT_EQ(Numbers(), (QMap<QString, int>{{"V2", 2}, {"A1", 1}}));
    // Numbers 1 and 2 are in use and the given-back 1 has been taken again, so counting goes on at
    // 3.
    EXPECT_EQ(m_editor->getNextOrderNumber(), 3);
}

TEST_F(TourEditor, StoredTourWithAGapCountsOnFromItsHighestNumber)
{
    Panolink::PrePlanTour_t tour;
    // "Gone" is not in the cache, so it gets no tile, yet its place still counts: V1 is 1 and A1
    // is 3. Counting tiles would give the next click a second 3; going on from the highest number
    // gives 4.
    tour.planNames = {"V1", "Gone", "A1"};
    ASSERT_TRUE(m_editor->addTouringThumbNails(tour));
    EXPECT_EQ(Numbers(), (QMap<QString, int>{{"V1", 1}, {"A1", 3}}));
    Add({"V2"});
    Click("V2");
    EXPECT_EQ(Numbers()["V2"], 4) << "no second 3";
    // Rebuilding forgets what was there.
    tour.planNames = {"C1", "V2"};
    ASSERT_TRUE(m_editor->addTouringThumbNails(tour));
    Settle();
    EXPECT_EQ(Numbers(), (QMap<QString, int>{{"C1", 1}, {"V2", 2}}));
    // The first tour had reached 4, so a counter kept across the rebuild would answer 5 here.
    EXPECT_EQ(m_editor->getNextOrderNumber(), 3);
}

TEST_F(TourEditor, IntervalField)
{
    QLineEdit* edit = m_editor->intervalEdit();
    struct Case {
        QString typed;
        QString whileTyping;
        QString afterEditing;
    };
    // The upper limit acts during typing and the lower one after it, because a short number may
    // still grow: 450 becomes 300 at once, but 5 stays until editing ends and then becomes 10.
    // Text that is not plain digits also ends as 10, even "+20", while "010" is left as typed.
    for (const Case& c : std::vector<Case>{{"450", "300", "300"},
                                           {"5", "5", "10"},
                                           {"+20", "+20", "10"},
                                           {"010", "010", "010"},
                                           {"abc", "abc", "10"},
                                           {"", "", "10"},
                                           {"120", "120", "120"}}) {
        // The text of the case before would otherwise use up the three characters the field
        // accepts.
        edit->clear();
        QTest::keyClicks(edit, c.typed);
        EXPECT_EQ(edit->text(), c.whileTyping) << c.typed.toStdString();
        // Emitted by hand, so the check needs neither the Return key nor a loss of focus.
        emit edit->editingFinished();
        EXPECT_EQ(edit->text(), c.afterEditing) << c.typed.toStdString();
    }
    EXPECT_EQ(edit->maxLength(), 3);
}

TEST_F(TourEditor, StartRefusals)
{
    Add({"V1", "V2", "A1"});
    struct Case {
        const char* label;
        QString interval;
        QStringList clicked;
        QString toast;
    };
    for (const Case& c : std::vector<Case>{
             {"empty interval", "", {"V1", "V2"}, "Please Input tour interval"},
             {"blank interval", "  ", {"V1", "V2"}, "Please Input tour interval"},
             {"one numbered tile", "20", {"V1"}, "Number at least two plans: click their tiles in touring order"},
             {"none numbered", "20", {}, "Number at least two plans: click their tiles in touring order"},
             // No service behind the editor: the registration is refused.
             {"registration refused", "20", {"V1", "V2"}, "Start PrePlantour failed"}}) {
        // Clicking a numbered tile gives its number back, so each case starts with no tile
        // numbered.
        for (CPrePlanTourThumbNailDlg* tile : m_editor->thumbNails())
            if (tile->isNumbered())
                QTest::mouseClick(tile, Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
        for (const QString& name : c.clicked)
            Click(name);
        // setText() does not emit editingFinished, so an empty or blank interval reaches Start
        // without first being turned into 10.
        m_editor->intervalEdit()->setText(c.interval);
        // The recorder keeps the toasts of earlier cases. Comparing from this count on shows that
        // one click on Start raised exactly one toast.
        const int before = m_toasts.Toasts().size();
        QTest::mouseClick(m_editor->startButton(), Qt::LeftButton);
        EXPECT_EQ(m_toasts.Texts().mid(before), QStringList{c.toast}) << c.label;
    }
}

TEST_F(TourEditor, ChooserAddsOnceAndKeepsChecksForTheSameCount)
{
    CPlanTourSelectorDlg* chooser = m_editor->selector();
    QTest::mouseClick(m_editor->addButton(), Qt::LeftButton);
    ASSERT_TRUE(chooser->isVisible());
    // The tests below pick tiles by index: 0 is V1, 1 is V2, 2 is A1 and 3 is C1.
    ASSERT_EQ(chooser->tiles().size(), 4);
    QStringList offered;
    for (CPlanTourThumbNailDlg* tile : chooser->tiles())
        offered << tile->nameLabel()->text();
    EXPECT_EQ(offered, QStringList({"V1", "V2", "A1", "C1"})) << "video, additional, combined";
    // The last tile added stands on top.
    EXPECT_LT(chooser->tiles().last()->y(), chooser->tiles().first()->y());

    // OK with nothing checked keeps the chooser open.
    QTest::mouseClick(chooser->okButton(), Qt::LeftButton);
    EXPECT_TRUE(chooser->isVisible());
    EXPECT_TRUE(m_editor->thumbNails().isEmpty());

    // A press on the tile toggles its check; OK adds, unchecks and closes.
    QTest::mouseClick(chooser->tiles()[0], Qt::LeftButton, Qt::NoModifier, QPoint(150, 10));
    // Here the check box itself is clicked, not the tile around it. It must toggle once; a second
    // toggle through the tile would leave C1 out of the added list.
    QTest::mouseClick(chooser->tiles()[3]->checkBox(), Qt::LeftButton);
    EXPECT_TRUE(chooser->tiles()[0]->isChecked());
    QTest::mouseClick(chooser->okButton(), Qt::LeftButton);
    EXPECT_FALSE(chooser->isVisible());
    QStringList added;
    for (CPrePlanTourThumbNailDlg* tile : m_editor->thumbNails())
        added << tile->planName();
    EXPECT_EQ(added, QStringList({"V1", "C1"}));
    // The parts of a combined tile come from the plan's video and additional names; a plain plan
    // has an empty first part.
    EXPECT_EQ(Tile("C1")->firstPartName(), "V1");
    EXPECT_EQ(Tile("C1")->secondPartName(), "A1");
    EXPECT_EQ(Tile("V1")->firstPartName(), "");
    EXPECT_FALSE(chooser->tiles()[0]->isChecked());

    // Choosing a plan already listed adds none of the chosen ones.
    QTest::mouseClick(m_editor->addButton(), Qt::LeftButton);
    chooser->tiles()[0]->setChecked(true);
    // V2 is not listed yet and could be added alone. The size staying at 2 shows that V1 being
    // refused holds back the whole choice.
    chooser->tiles()[1]->setChecked(true);
    QTest::mouseClick(chooser->okButton(), Qt::LeftButton);
    // This is the full list of toasts so far, so the earlier OK with nothing checked raised none.
    EXPECT_EQ(m_toasts.Texts(), QStringList({"V1 has been added"}));
    EXPECT_EQ(m_editor->thumbNails().size(), 2);
    EXPECT_TRUE(chooser->isVisible());

    // Same plan count: checks stay; another count: all lost.
    chooser->tiles()[1]->setChecked(true);
    QString error;
    QVector<PrePlanInfo_t> plans;
    m_cache.getAllPrePlans(plans);
    ASSERT_TRUE(chooser->setPlans(plans, error));
    EXPECT_TRUE(chooser->tiles()[1]->isChecked());
    // Going from four plans to three is what drops the checks; index 1 is still a valid tile
    // afterwards.
    plans.removeLast();
    ASSERT_TRUE(chooser->setPlans(plans, error));
    EXPECT_FALSE(chooser->tiles()[1]->isChecked());
    QVector<PrePlanInfo_t> taken;
    // Nothing is taken, so no other tile kept a check either, V1 included.
    chooser->takeCheckedPlans(taken);
    EXPECT_TRUE(taken.isEmpty());
    QTest::mouseClick(chooser->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(chooser->isVisible());
}

TEST_F(TourEditor, ClearAsksFirstAndDeleteAsksPerTile)
{
    QTest::mouseClick(m_editor->clearButton(), Qt::LeftButton);
    EXPECT_EQ(m_toasts.Texts(), QStringList({"The current plan list is empty!"}));
    EXPECT_TRUE(m_boxes.Boxes().isEmpty()) << "no question for an empty list";

    Add({"V1", "V2"});
    // The second button is Cancel, so both tiles must still be listed after the question.
    m_boxes.Press(TestSupport::MessageBoxScript::Second);
    QTest::mouseClick(m_editor->clearButton(), Qt::LeftButton);
    EXPECT_EQ(m_editor->thumbNails().size(), 2);
    EXPECT_EQ(m_boxes.Texts().last(), "Whether to delete the plan list");
    EXPECT_EQ(m_boxes.Boxes().last().title, "Prompt");

    // A tile's own delete button: Cancel keeps it, Ok removes it.
    m_boxes.Press(TestSupport::MessageBoxScript::Second);
    QTest::mouseClick(Tile("V1")->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(m_editor->thumbNails().size(), 2);
    EXPECT_EQ(m_boxes.Texts().last(), "Whether to delete the plan of the plan list?");
    EXPECT_EQ(m_boxes.Boxes().last().title, "Prompt");
    // A QPointer turns null when its object is destroyed. The tile leaves the list during the
    // click, but the object lives on until Settle(), since its own button is still handling that
    // click.
    QPointer<CPrePlanTourThumbNailDlg> tile(Tile("V1"));
    m_boxes.Press(TestSupport::MessageBoxScript::First);
    QTest::mouseClick(tile->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(m_editor->thumbNails().size(), 1);
    Settle();
    EXPECT_TRUE(tile.isNull());

    m_boxes.Press(TestSupport::MessageBoxScript::First);
    QTest::mouseClick(m_editor->clearButton(), Qt::LeftButton);
    EXPECT_TRUE(m_editor->thumbNails().isEmpty());
}

TEST_F(TourEditor, FollowsThePlanPages)
{
    Add({"V1", "A1", "C1"});
    // A1 is clicked first and gets 1, V1 gets 2. Deleting A1 at the end must therefore move the
    // renamed video tile down to 1.
    Click("A1");
    Click("V1");
    // Rename and new control id of the video plan reach its tile only.
    m_editor->sltModifyTourPrePlanName(1, "V1", "Video one", "1");
    // Name and control id match the video tile but the type does not, so this call must change
    // nothing.
    m_editor->sltModifyTourPrePlanName(2, "Video one", "Wrong", "1");
    EXPECT_TRUE(Tile("Video one"));
    m_editor->sltModifyTourPrePlanCtrID(1, "Video one", "1", "11");
    EXPECT_EQ(Tile("Video one")->ctrId(), "11");
    EXPECT_EQ(Tile("Video one")->tourEntry().ctrId, "11");

    // An overwritten additional plan refreshes its tile and the combined one containing it.
    PrePlanInfo_t content = Plan("A1", "3", 2);
    content.hasCaptions = true;
    // The cache is changed before the slot is called, because the slot receives only type, name
    // and control id, not the new content.
    m_cache.replacePrePlanContent("A1", "3", 2, content);
    m_editor->sltUpdateTourPreplan(2, "A1", "3");
    EXPECT_TRUE(Tile("A1")->planInfo().hasCaptions);
    EXPECT_TRUE(Tile("C1")->planInfo().hasCaptions);
    // The combined tile takes over the new content of its part but keeps its own name and control
    // id.
    EXPECT_EQ(Tile("C1")->planName(), "C1");
    EXPECT_EQ(Tile("C1")->ctrId(), "4");

    // Deletion needs type, name and control id.
    m_editor->sltDelTourPreplan(2, "A1", "99");
    m_editor->sltDelTourPreplan(2, "A1", "");
    EXPECT_TRUE(Tile("A1"));
    m_editor->sltDelTourPreplan(2, "A1", "3");
    Settle();
    EXPECT_FALSE(Tile("A1"));
    // C1 stays listed although the additional plan it contains has lost its tile.
    EXPECT_EQ(Numbers(), (QMap<QString, int>{{"Video one", 1}, {"C1", -1}}));
}

// A tile keeps its miniature as a picture between repaints: an overwritten
// plan is drawn anew, as a tile made for the new content draws it.
TEST_F(TourEditor, AnOverwrittenPlanRedrawsItsMiniature)
{
    // Builds screens that differ in id and column, so one and two of them give different layouts
    // to draw.
    auto block = [](const char* id, int column) {
        Panolink::TVWallScreen_t screen;
        screen.compositeId = id;
        screen.rect = {column, 0, column, 0};
        return screen;
    };
    PrePlanInfo_t one = Plan("W1", "5");
    one.layout.screens = {block("b0", 0)};
    m_cache.addPrePlan(1, one);
    Add({"W1"});
    // grab() renders the label as it would be painted, and the image allows a comparison by
    // pixels. The label is found by its object name, so renaming it breaks this lookup.
    auto miniature = [](CPrePlanTourThumbNailDlg* tile) {
        return tile->findChild<QLabel*>("preplanTourLayout")->grab().toImage();
    };
    const QImage before = miniature(Tile("W1"));
    miniature(Tile("W1")); // drawn from the picture

    PrePlanInfo_t two = one;
    two.layout.screens = {block("b0", 0), block("b1", 1)};
    m_cache.replacePrePlanContent("W1", "5", 1, two);
    m_editor->sltUpdateTourPreplan(1, "W1", "5");
    const QImage after = miniature(Tile("W1"));
    // A difference alone would also pass for a wrong drawing, so the result is compared with a new
    // tile below.
    EXPECT_NE(after, before);
    // Lives on the stack with the editor as parent. It is destroyed at the end of the test, before
    // the editor, and so is not deleted twice.
    CPrePlanTourThumbNailDlg fresh(m_editor.get());
    fresh.setPlan(two);
    EXPECT_EQ(after, miniature(&fresh));
}

TEST(CurrentTourBar, TextsAndStop)
{
    QPrePlanTourWidget bar;
    bar.show();
    EXPECT_EQ(bar.captionLabel()->text(), QString::fromUtf8("当前轮巡："));
    bar.setTourInfo("Morning", false);
    EXPECT_EQ(bar.planNameLabel()->text(), "Morning");
    EXPECT_TRUE(bar.captionLabel()->isVisible());
    // A null and an empty QString compare equal, so the bar has to tell them apart by isNull().
    bar.setTourInfo(QString(), false);
    EXPECT_EQ(bar.planNameLabel()->text(), "Morning") << "a null name keeps the name";
    bar.setTourInfo("", false);
    EXPECT_EQ(bar.planNameLabel()->text(), "") << "an empty one blanks it";
    // With the flag set, the given name is not shown: a fixed text replaces it and the caption is
    // hidden. The next call without the flag must bring both back.
    bar.setTourInfo("Anything", true);
    EXPECT_EQ(bar.planNameLabel()->text(), QString::fromUtf8("   预案正在轮巡中"));
    EXPECT_FALSE(bar.captionLabel()->isVisible());
    EXPECT_TRUE(bar.stopButton()->isVisible()) << "platform walls keep Stop";
    bar.setTourInfo("Day", false);
    EXPECT_TRUE(bar.captionLabel()->isVisible());
    EXPECT_EQ(bar.planNameLabel()->text(), "Day");
    // A long name is cut with its whole text in the tool tip.
    const QString longName(60, QChar('W'));
    bar.setTourInfo(longName, false);
    EXPECT_NE(bar.planNameLabel()->text(), longName);
    EXPECT_EQ(bar.planNameLabel()->toolTip(), longName);

    // The bar only reports the click through its signal; it does not hide or blank itself, so that
    // is left to whoever is connected.
    QSignalSpy stops(&bar, &QPrePlanTourWidget::stopPrePlan);
    QTest::mouseClick(bar.stopButton(), Qt::LeftButton);
    EXPECT_EQ(stops.count(), 1);
    EXPECT_TRUE(bar.stopButton()->isVisible());
    EXPECT_EQ(bar.planNameLabel()->toolTip(), longName) << "Stop changes nothing on the bar";
}

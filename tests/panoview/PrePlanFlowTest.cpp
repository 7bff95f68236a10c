// Plan panels on the TV-wall page with the real Nodolink and Panolink on the
// simulated world: every plan operation clicked on tiles and pages, checked
// against what the simulated decoder or platform then stores.
#include "HallWall.h"
#include "PrePlanPage.h"

#include "PrePlan/PrePlanDlg.h"
#include "PrePlan/PrePlanMgr.h"
#include "PrePlan/PrePlanModules.h"
#include "PrePlan/PrePlanThumbnail.h"
#include "PrePlan/PrePlanThumbnailCache.h"
#include "CanvasDriver.h"
#include "canvas/QTvWallOperateWidget.h"
#include "dragdrop/LiveObjects.h"
#include "module/QPanoview.h"
#include "popups/QTvMenuButton.h"
#include "selector/QTvWallNav.h"
#include "selector/QTvWallNavWidget.h"
#include "windowlist/QWndMgrWidget.h"

#include <formkit/feedback/NxBusySpinner.h>
#include <formkit/inputs/FolderBar.h>
#include <formkit/inputs/PicButton.h>
#include <simworld/SimControl.h>

#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <GateOpener.h>
#include <GuiTicks.h>
#include <QueuedSignalSpy.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <thread>

using Panolink::IPrePlan;
using velmora::sim::SimControl;

namespace {

struct WallKind {
    const char* label;
    bool platform;
};

void PrintTo(const WallKind& c, std::ostream* os)
{
    *os << c.label;
}

// (name, control id) of the plans stored on the device: decoder collections
// of a type (3: combined plans), or the platform's tasks.
std::vector<std::pair<QString, QString>> Stored(bool platform, int type = 1)
{
    std::vector<std::pair<QString, QString>> out;
    if (platform) {
        const QJsonObject wall =
            QJsonDocument::fromJson(QByteArray::fromStdString(SimControl::platformWallsJson("platform-city")))
                .object()["walls"]
                .toArray()[0]
                .toObject();
        for (const QJsonValue& task : wall["tasks"].toArray())
            out.emplace_back(task["name"].toString(), QString::number(task["id"].toInt()));
        return out;
    }
    const QJsonObject wall = HallWall();
    if (type == 3) {
        for (const QJsonValue& plan : wall["combinedPlans"].toArray())
            out.emplace_back(plan["name"].toString(), plan["controlId"].toString());
        return out;
    }
    for (const QJsonValue& c : wall["collections"].toArray())
        if (c["type"].toInt() == type)
            out.emplace_back(c["name"].toString(), c["controlId"].toString());
    return out;
}

bool HasStored(bool platform, const QString& name, const QString& ctrId = QString(), int type = 1)
{
    for (const auto& plan : Stored(platform, type))
        if (plan.first == name && (ctrId.isEmpty() || plan.second == ctrId))
            return true;
    return false;
}

} // namespace

class PrePlanFlow : public PrePlanPage, public ::testing::WithParamInterface<WallKind> {
public:
    // Opens the wall of the test's kind and saves a second video plan with
    // Add, beside the stored "Morning".
    void OpenAndSaveAPlan()
    {
        Open(GetParam().platform);
        ASSERT_TRUE(WaitTiles(1, {"Morning"}));
        QTest::mouseClick(Page(1)->addButton(), Qt::LeftButton);
        ASSERT_TRUE(WaitTiles(1, {"Morning", "VideoPlan2"}));
    }
};

TEST_P(PrePlanFlow, SaveLoadRenameRenumberReplaceDelete)
{
    const bool platform = GetParam().platform;
    Open(platform);
    ASSERT_TRUE(WaitTiles(1, {"Morning"}));
    // Sections by kind: a platform keeps video plans only.
    EXPECT_EQ(Page(2) == nullptr, platform);
    EXPECT_EQ(Page(3) == nullptr, platform);

    // Save: a generated name and one above the highest control id of the wall.
    CPrePlanDlg* video = Page(1);
    QTest::mouseClick(video->addButton(), Qt::LeftButton);
    QTest::mouseClick(video->addButton(), Qt::LeftButton); // a second quick click sends nothing
    ASSERT_TRUE(WaitTiles(1, {"Morning", "VideoPlan2"}));
    const QString firstId = platform ? "2" : "202";
    EXPECT_EQ(Tile(1, "VideoPlan2")->getPrePlanCtrID(), firstId);
    EXPECT_TRUE(HasStored(platform, "VideoPlan2", firstId));
    QTest::qWait(50);
    EXPECT_EQ(video->thumbNails().size(), 2);
    EXPECT_FALSE(video->isSavePending());

    // Rename.
    CPrePlanThumbNailDlg* tile = Tile(1, "VideoPlan2");
    EditTile(tile, "Lobby", firstId);
    ASSERT_TRUE(WaitFor([&] { return !tile->isEditing(); }));
    EXPECT_EQ(tile->getPrePlanName(), "Lobby");
    EXPECT_TRUE(HasStored(platform, "Lobby"));
    EXPECT_FALSE(HasStored(platform, "VideoPlan2"));

    // Control ids: refused texts never reach the device.
    struct CtrCase {
        QString text;
        QString toast;
    };
    for (const CtrCase& c : std::vector<CtrCase>{
             {"0", "CtrID must greater than 0"}, {"12a", "CtrID must greater than 0"}, {"", "Empty CtrID"}}) {
        ClearToasts();
        EditTile(tile, "Lobby", c.text);
        EXPECT_EQ(Toasts(), QStringList{c.toast}) << c.text.toStdString();
        EXPECT_TRUE(tile->isEditing());
    }
    const QString newId = platform ? "7" : "007";
    EditTile(tile, "Lobby", newId);
    ASSERT_TRUE(WaitFor([&] { return !tile->isEditing(); }));
    EXPECT_EQ(tile->getPrePlanCtrID(), newId);
    EXPECT_TRUE(HasStored(platform, "Lobby", newId));
    if (!platform) {
        // The decoder takes at most 7 characters: its answer fails.
        ClearToasts();
        EditTile(tile, "Lobby", "12345678");
        ASSERT_TRUE(WaitToast("modifyPrePlanCtrID failed"));
        EXPECT_TRUE(tile->isEditing());
        EXPECT_TRUE(HasStored(platform, "Lobby", newId));
        QTest::mouseClick(tile->deleteButton(), Qt::LeftButton); // cancels the edit
        EXPECT_FALSE(tile->isEditing());
        EXPECT_EQ(tile->ctrIdEdit()->text(), newId);
    }
    // Rename and renumber in one save: both answers find the tile.
    EditTile(tile, "Hall view", platform ? "8" : "0815");
    ASSERT_TRUE(WaitFor([&] {
        return !tile->isEditing() && tile->getPrePlanCtrID() == (platform ? "8" : "0815") &&
               tile->getPrePlanName() == "Hall view";
    }));
    EXPECT_TRUE(HasStored(platform, "Hall view", platform ? "8" : "0815"));

    // Load, replace.
    ClearToasts();
    QTest::mouseDClick(Tile(1, "Morning"), Qt::LeftButton);
    if (platform)
        ASSERT_TRUE(WaitFor([] {
            // The plan's scene is set on the wall: its bottom screen gets two windows.
            return QJsonDocument::fromJson(QByteArray::fromStdString(SimControl::platformWallsJson("platform-city")))
                       .object()["walls"]
                       .toArray()
                       .at(0)["screens"]
                       .toArray()
                       .at(2)["windows"]
                       .toArray()
                       .size() == 2;
        }));
    else
        ASSERT_TRUE(WaitFor([] { return HallWall()["currentCollection"].toString() == "Morning"; }));
    QTest::mouseClick(tile->replaceButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitToast("ReplacePrePlan success"));
    EXPECT_FALSE(Toasts().contains("loadPrePlans failed"));

    // Delete, after the question.
    m_boxes.Press(TestSupport::MessageBoxScript::Second);
    QTest::mouseClick(tile->deleteButton(), Qt::LeftButton);
    QTest::qWait(50);
    EXPECT_TRUE(HasStored(platform, "Hall view"));
    EXPECT_EQ(m_boxes.Texts().last(), "Whether to delete the video plan?");
    QTest::mouseClick(tile->deleteButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitTiles(1, {"Morning"}));
    EXPECT_FALSE(HasStored(platform, "Hall view"));
}

TEST_P(PrePlanFlow, ReturnInANameFieldSavesLikeTheTick)
{
    const bool platform = GetParam().platform;
    OpenAndSaveAPlan();
    CPrePlanThumbNailDlg* tile = Tile(1, "VideoPlan2");
    QTest::mouseClick(tile->editButton(), Qt::LeftButton);
    ASSERT_TRUE(tile->isEditing());
    tile->nameEdit()->clear();
    QTest::keyClicks(tile->nameEdit(), "Lobby");
    QTest::keyClick(tile->nameEdit(), Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return !tile->isEditing(); }));
    EXPECT_EQ(tile->getPrePlanName(), "Lobby");
    EXPECT_TRUE(HasStored(platform, "Lobby"));

    // From the control id's field too, and the Enter of the keypad alike.
    const QString newId = platform ? "7" : "007";
    QTest::mouseClick(tile->editButton(), Qt::LeftButton);
    tile->ctrIdEdit()->clear();
    QTest::keyClicks(tile->ctrIdEdit(), newId);
    QTest::keyClick(tile->ctrIdEdit(), Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_TRUE(WaitFor([&] { return !tile->isEditing(); }));
    EXPECT_EQ(tile->getPrePlanCtrID(), newId);
    EXPECT_TRUE(HasStored(platform, "Lobby", newId));

    // A refused name stays in its field for the operator to mend.
    QTest::mouseClick(tile->editButton(), Qt::LeftButton);
    tile->nameEdit()->clear();
    ClearToasts();
    QTest::keyClick(tile->nameEdit(), Qt::Key_Return);
    EXPECT_EQ(Toasts(), QStringList{"Empty plan name"});
    EXPECT_TRUE(tile->isEditing());
}

TEST_P(PrePlanFlow, NamesChecksAndLimit)
{
    ASSERT_NO_FATAL_FAILURE(OpenAndSaveAPlan());
    CPrePlanDlg* video = Page(1);
    CPrePlanThumbNailDlg* tile = Tile(1, "VideoPlan2");
    ClearToasts();
    EditTile(tile, "Morning", tile->getPrePlanCtrID());
    EXPECT_EQ(Toasts(), QStringList{"Same plan name"});
    EditTile(tile, "   ", tile->getPrePlanCtrID());
    EXPECT_EQ(Toasts().last(), "Empty plan name");
    const QString morningId = Tile(1, "Morning")->getPrePlanCtrID();
    EditTile(tile, "VideoPlan2", morningId);
    EXPECT_EQ(Toasts().last(), "Same CtrID");
    // Nothing changed: leaves edit mode at once.
    EditTile(tile, " VideoPlan2 ", tile->getPrePlanCtrID());
    EXPECT_FALSE(tile->isEditing());

    // A name taken on any page is skipped: the next video plan is VideoPlan3.
    EditTile(tile, "VideoPlan4", tile->getPrePlanCtrID());
    ASSERT_TRUE(WaitFor([&] { return !tile->isEditing(); }));
    QTest::mouseClick(video->addButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitTiles(1, {"Morning", "VideoPlan4", "VideoPlan3"}));

    // The limit: with 30 tiles Add only says so.
    QString error;
    for (int i = video->thumbNails().size(); i < CPrePlanDlg::kMaxPlans; ++i) {
        Panolink::PrePlanInfo_t plan;
        plan.planName = "Filler" + std::to_string(i);
        plan.ctrlId = std::to_string(900 + i);
        ASSERT_TRUE(video->addPrePlanThumbNail(plan, error));
    }
    ClearToasts();
    QTest::mouseClick(video->addButton(), Qt::LeftButton);
    EXPECT_EQ(Toasts(), QStringList{"PrePlan up to max(30)!"});
    EXPECT_FALSE(video->isSavePending());
}

// A save with a new control id and a name that fails its check sends the
// control id only; once that is answered the tile leaves edit mode showing
// its own name, not the refused one.
TEST_P(PrePlanFlow, ARefusedNameIsNotShownAfterTheCtrIDAnswer)
{
    const bool platform = GetParam().platform;
    ASSERT_NO_FATAL_FAILURE(OpenAndSaveAPlan());
    CPrePlanThumbNailDlg* tile = Tile(1, "VideoPlan2");
    struct Case {
        QString name;
        QString toast;
        QString ctrId;
    };
    const std::vector<Case> cases = {
        {"Morning", "Same plan name", platform ? "5" : "305"},
        {"   ", "Empty plan name", platform ? "6" : "306"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toast.toStdString());
        ClearToasts();
        EditTile(tile, c.name, c.ctrId);
        EXPECT_EQ(Toasts(), QStringList{c.toast});
        ASSERT_TRUE(WaitFor([&] { return !tile->isEditing(); }));
        EXPECT_EQ(tile->getPrePlanCtrID(), c.ctrId);
        EXPECT_EQ(tile->getPrePlanName(), "VideoPlan2");
        EXPECT_EQ(tile->nameEdit()->text(), "VideoPlan2");
        EXPECT_EQ(tile->ctrIdEdit()->text(), c.ctrId);
        EXPECT_TRUE(HasStored(platform, "VideoPlan2", c.ctrId));
    }
}

TEST_P(PrePlanFlow, ClearAllWithTheSecondDeleteFailing)
{
    const bool platform = GetParam().platform;
    ASSERT_NO_FATAL_FAILURE(OpenAndSaveAPlan());
    CPrePlanDlg* video = Page(1);

    // Cancel sends nothing.
    m_boxes.Press(TestSupport::MessageBoxScript::Second);
    QTest::mouseClick(video->clearButton(), Qt::LeftButton);
    EXPECT_EQ(m_boxes.Texts().last(), "Whether to delete all video plan?");
    EXPECT_FALSE(video->isDeleteAllPending());

    // The first delete passes (a fault that changes nothing), the second fails.
    const char* call = platform ? "ZEKSDK_DeleteTVWallTask" : "VQNET_RenameMonitorWallCollection";
    SimControl::delayCall(call, 1, 1);
    SimControl::failCall(call, 1, 1);
    ClearToasts();
    QTest::mouseClick(video->clearButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitToast("Clear PrePlan failed!"));
    // The plan that went leaves the page and the cache; the other stays.
    EXPECT_EQ(video->getPrePlanNames(), QStringList{"VideoPlan2"});
    EXPECT_FALSE(HasStored(platform, "Morning"));
    EXPECT_TRUE(HasStored(platform, "VideoPlan2"));
    Panolink::PrePlanInfo_t cached;
    EXPECT_FALSE(Panel()->cache()->findPrePlan(1, "Morning", cached));
    EXPECT_FALSE(video->isDeleteAllPending());

    // Clear again: everything goes; on an empty page Clear only says so.
    QTest::mouseClick(video->clearButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitTiles(1, {}));
    EXPECT_TRUE(Stored(platform).empty());
    ClearToasts();
    const int questions = m_boxes.Boxes().size();
    QTest::mouseClick(video->clearButton(), Qt::LeftButton);
    EXPECT_EQ(Toasts(), QStringList{"The current plan list is empty!"});
    EXPECT_EQ(m_boxes.Boxes().size(), questions);
}

INSTANTIATE_TEST_SUITE_P(Walls, PrePlanFlow,
                         ::testing::Values(WallKind{"HallDecoder", false}, WallKind{"CityPlatform", true}),
                         [](const ::testing::TestParamInfo<WallKind>& info) { return std::string(info.param.label); });

// ---- the decoder's additional and combined plans ------------------------------------------------------

TEST_F(PrePlanPage, AdditionalAndCombinedPlans)
{
    OpenHall();
    ASSERT_TRUE(WaitTiles(2, {"Captions"}));
    ASSERT_TRUE(WaitTiles(3, {"Day"}));
    CPrePlanDlg* addtion = Page(2);
    CPrePlanDlg* combine = Page(3);

    QTest::mouseClick(addtion->addButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitTiles(2, {"Captions", "AddtionalPlan2"}));
    EXPECT_TRUE(HasStored(false, "AddtionalPlan2", "202", 2));

    // The chooser offers the wall's plans; two quick Oks store one plan.
    OpenSection("ComBinePlan");
    QTest::mouseClick(combine->addButton(), Qt::LeftButton);
    CombinePlanSelectorDlg* chooser = combine->combineSelector();
    ASSERT_FALSE(chooser->isHidden());
    ASSERT_EQ(chooser->videoCombo()->count(), 1);
    EXPECT_EQ(chooser->videoCombo()->itemText(0), "Morning");
    ASSERT_EQ(chooser->addtionCombo()->count(), 2);
    chooser->addtionCombo()->setCurrentIndex(1);
    QTest::mouseClick(chooser->okButton(), Qt::LeftButton);
    QTest::mouseClick(chooser->okButton(), Qt::LeftButton);
    EXPECT_TRUE(chooser->isHidden()) << Toasts().join("|").toStdString();
    ASSERT_TRUE(WaitTiles(3, {"Day", "CombinePlan2"}));
    EXPECT_TRUE(HasStored(false, "CombinePlan2", "2", 3));
    EXPECT_EQ(Stored(false, 3).size(), 2u);
    CPrePlanThumbNailDlg* combined = Tile(3, "CombinePlan2");
    EXPECT_FALSE(combined->replaceButton()->isVisibleTo(combined));
    EXPECT_EQ(combined->getVideoPrePlanName(), "Morning");
    EXPECT_EQ(combined->getAddtionPrePlanName(), "AddtionalPlan2");

    // A combined plan renamed, renumbered and deleted on the device.
    EditTile(combined, "Evening", "3");
    ASSERT_TRUE(WaitFor([&] { return !combined->isEditing(); }));
    EXPECT_TRUE(HasStored(false, "Evening", "3", 3));
    QTest::mouseClick(combined->deleteButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitTiles(3, {"Day"}));
    EXPECT_EQ(Stored(false, 3).size(), 1u);

    // Overwriting a part keeps the combined plans on it; deleting it takes them.
    QTest::mouseClick(Tile(2, "Captions")->replaceButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitToast("ReplacePrePlan success"));
    EXPECT_EQ(combine->getPrePlanNames(), QStringList{"Day"});
    QTest::mouseClick(Tile(1, "Morning")->deleteButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitTiles(1, {}));
    ASSERT_TRUE(WaitTiles(3, {}));
    Panolink::PrePlanInfo_t cached;
    EXPECT_FALSE(Panel()->cache()->findPrePlan(3, "Day", cached));

    // A failed add, after the chooser closed, is told with the decoder's reason.
    QTest::mouseClick(combine->addButton(), Qt::LeftButton);
    SimControl::failCall("VQNET_SetDevConfig", 1, 1);
    ClearToasts();
    QTest::mouseClick(chooser->okButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitToast("addComBinePrePlan failed! (error code 1)"));
    EXPECT_FALSE(combine->isCombinePending());
    EXPECT_TRUE(combine->thumbNails().isEmpty());
}

// Ok pressed again while an add is on its way: the chooser stays open and
// says why; Ok once the plan is there adds the next one.
TEST_F(PrePlanPage, OkWhileACombinedPlanIsBeingAdded)
{
    OpenHall();
    ASSERT_TRUE(WaitTiles(3, {"Day"}));
    CPrePlanDlg* combine = Page(3);
    CombinePlanSelectorDlg* chooser = combine->combineSelector();
    OpenSection("ComBinePlan");
    SimControl::holdCalls("VQNET_SetDevConfig");
    QTest::mouseClick(combine->addButton(), Qt::LeftButton);
    ASSERT_FALSE(chooser->isHidden());
    QTest::mouseClick(chooser->okButton(), Qt::LeftButton);
    EXPECT_TRUE(chooser->isHidden());
    ASSERT_TRUE(WaitHeld("VQNET_SetDevConfig"));

    QTest::mouseClick(combine->addButton(), Qt::LeftButton);
    ASSERT_FALSE(chooser->isHidden());
    ClearToasts();
    QTest::mouseClick(chooser->okButton(), Qt::LeftButton);
    EXPECT_EQ(Toasts(), QStringList{"A combined plan is still being added. Press Ok again when it appears."});
    EXPECT_FALSE(chooser->isHidden());
    SimControl::releaseCalls("VQNET_SetDevConfig");
    ASSERT_TRUE(WaitTiles(3, {"Day", "CombinePlan2"}));

    QTest::mouseClick(chooser->okButton(), Qt::LeftButton);
    EXPECT_TRUE(chooser->isHidden());
    ASSERT_TRUE(WaitTiles(3, {"Day", "CombinePlan2", "CombinePlan3"}));
    EXPECT_EQ(Stored(false, 3).size(), 3u);
}

// ---- panels, answers and life cycle --------------------------------------------------------------------------

TEST_F(PrePlanPage, PanelsPerWallAndClass)
{
    OpenHall();
    ASSERT_TRUE(WaitTiles(1, {"Morning"}));
    CTVWallPrePlan* hall2x2 = Panel();
    ASSERT_TRUE(hall2x2);
    // Show the 3x3, then the 2x2 again: its panel is reused and asks again.
    ASSERT_TRUE(Selector()->Buttons().size() == 2);
    ASSERT_TRUE(ShowWall(1));
    ASSERT_TRUE(WaitFor([&] { return Panel() && Panel() != hall2x2; }));
    EXPECT_EQ(PrePlanManager()->panelCount(), 2);
    EXPECT_TRUE(Page(1)->thumbNails().isEmpty());
    ASSERT_TRUE(ShowWall(0));
    ASSERT_TRUE(WaitFor([&] { return Panel() == hall2x2; }));
    EXPECT_EQ(PrePlanManager()->panelCount(), 2);
    ASSERT_TRUE(WaitTiles(1, {"Morning"}));

    // Names and control ids come from the shown wall's pages only.
    EXPECT_EQ(PrePlanManager()->getAllPrePlanNames(), QStringList({"Morning", "Captions", "Day"}));
    EXPECT_EQ(PrePlanManager()->getAllPrePlanCtrIDs(), QStringList({"101", "102", "201"}));
    EXPECT_FALSE(PrePlanManager()->removePrePlan(m_hall, ""));
    EXPECT_FALSE(PrePlanManager()->removePrePlan(m_hall, "Nowhere"));
    EXPECT_FALSE(PrePlanManager()->stopPrePlanTour(m_hall, "Nowhere"));

    // The class-9 wall controller keeps video plans only.
    ASSERT_TRUE(m_devices->AddDevice("Control room wall", kControlIp, 37777, "admin", "admin123", 1));
    ASSERT_TRUE(WaitFor([this] { return Selector()->Buttons().size() == 3; }));
    ASSERT_TRUE(ShowWall(2));
    ASSERT_TRUE(WaitFor([&] { return Panel() && Panel()->deviceId() == DeviceIdOf(kControlIp); }));
    EXPECT_TRUE(Panel()->videoPage());
    EXPECT_FALSE(Panel()->addtionPage());
    EXPECT_FALSE(Panel()->combinePage());
    EXPECT_EQ(PrePlanManager()->panelCount(), 3);
}

TEST_F(PrePlanPage, AnswersOfOtherWallsChangeNothing)
{
    OpenHall();
    ASSERT_TRUE(WaitTiles(1, {"Morning"}));
    CPrePlanDlg* video = Page(1);
    CPrePlanThumbNailDlg* morning = Tile(1, "Morning");
    Panoview::QPanoview* module = Panoview::g_pPanoview;

    IPrePlan::SavePrePlanEvent save;
    save.deviceId = m_hall;
    save.tvWallId = 0;
    save.planName = "Foreign";
    save.ctrlId = "55";
    save.planType = 1;
    save.success = true;
    IPrePlan::DeletePrePlanEvent del;
    del.deviceId = m_hall;
    del.tvWallId = 0;
    del.planName = "Morning";
    del.planType = 1;
    del.success = true;
    IPrePlan::ModifyPrePlanNameEvent rename;
    rename.deviceId = m_hall;
    rename.tvWallId = 0;
    rename.oldName = "Morning";
    rename.newName = "Stolen";
    rename.planType = 1;
    rename.success = true;
    struct Change {
        long deviceId;
        int wallId;
        int type;
    };
    for (const Change& c : std::vector<Change>{{m_hall + 1, 0, 1}, {m_hall, 1, 1}, {m_hall, 0, 2}}) {
        save.deviceId = del.deviceId = rename.deviceId = c.deviceId;
        save.tvWallId = del.tvWallId = rename.tvWallId = c.wallId;
        save.planType = del.planType = rename.planType = c.type;
        emit module->sgnSavePrePlanEvent(save);
        emit module->sgnDeletePrePlanEvent(del);
        emit module->sgnModifyPrePlanNameEvent(rename);
    }
    QTest::qWait(50);
    EXPECT_EQ(video->getPrePlanNames(), QStringList{"Morning"});
    EXPECT_EQ(morning->getPrePlanName(), "Morning");
}

TEST_F(PrePlanPage, PendingRequestsEndWithTheNextPlanList)
{
    OpenHall();
    ASSERT_TRUE(WaitTiles(3, {"Day"}));
    CPrePlanDlg* combine = Page(3);
    CombinePlanSelectorDlg* chooser = combine->combineSelector();
    OpenSection("ComBinePlan");
    // An add that never answers: the device's combined plans cannot be read.
    ASSERT_TRUE(SimControl::setConfigAnswer("decoder-hall", "MonitorWallCollectionMap", "{not json"));
    QTest::mouseClick(combine->addButton(), Qt::LeftButton);
    QTest::mouseClick(chooser->okButton(), Qt::LeftButton);
    EXPECT_TRUE(combine->isCombinePending());
    // Showing the wall again asks for its plans (after the add, a wall's requests
    // being answered in order): the add is no longer waited for.
    ASSERT_TRUE(ShowWall(1));
    ASSERT_TRUE(ShowWall(0));
    ASSERT_TRUE(WaitFor([&] { return !combine->isCombinePending(); }));
    EXPECT_EQ(Stored(false, 3).size(), 1u) << "the add reached the device";
    EXPECT_TRUE(SimControl::setConfigAnswer("decoder-hall", "MonitorWallCollectionMap", ""));
}

namespace {

// An operator's request of a plan page that the page waits for: the Add of
// the video page, its Clear, the Ok of the combined page's chooser.
struct WaitedRequest {
    const char* name;
    int page;
    const char* section;
    const char* call; // the decoder call that answers it
    void (*press)(PrePlanPage& t);
    QStringList tilesAfter;
    int storedType;
    std::size_t storedAfter;
};

void PrintTo(const WaitedRequest& request, std::ostream* os)
{
    *os << request.name;
}

} // namespace

// The wall's plan list, asked as the wall is shown again, is answered while
// the request the operator sent right after it is still out: the page still
// waits for that answer, so a second press sends nothing.
class AWaitOutlivesAnOlderList : public PrePlanPage, public ::testing::WithParamInterface<WaitedRequest> {};

TEST_P(AWaitOutlivesAnOlderList, ASecondPressSendsNothing)
{
    const WaitedRequest& request = GetParam();
    OpenHall();
    ASSERT_TRUE(WaitTiles(1, {"Morning"}));
    ASSERT_TRUE(WaitTiles(3, {"Day"}));
    CPrePlanDlg* page = Page(request.page);
    OpenSection(request.section);
    int lists = 0;
    int answers = 0;
    QObject guard;
    Panoview::QPanoview* module = Panoview::g_pPanoview;
    QObject::connect(module, &Panoview::QPanoview::sgnGetPrePlanDetailsEvent, &guard,
                     [&](const IPrePlan::GetPrePlanDetailsEvent& e) { lists += e.deviceId == m_hall && e.tvWallId == 0; });
    QObject::connect(module, &Panoview::QPanoview::sgnSavePrePlanEvent, &guard,
                     [&](const IPrePlan::SavePrePlanEvent&) { ++answers; });
    QObject::connect(module, &Panoview::QPanoview::sgnDeleteAllPrePlanEvent, &guard,
                     [&](const IPrePlan::DeleteAllPrePlanEvent&) { ++answers; });
    QObject::connect(module, &Panoview::QPanoview::sgnAddCombinePrePlanEvent, &guard,
                     [&](const IPrePlan::AddCombinePrePlanEvent&) { ++answers; });

    // The wall shown again asks for its plans; the device holds the list.
    ASSERT_TRUE(ShowWall(1));
    SimControl::holdCalls("VQNET_GetMonitorWallCollections", false, "decoder-hall");
    ASSERT_TRUE(ShowWall(0));
    ASSERT_TRUE(WaitHeld("VQNET_GetMonitorWallCollections"));
    request.press(*this);
    ASSERT_TRUE(page->isSavePending() || page->isDeleteAllPending() || page->isCombinePending());
    // The list is answered; the request, behind it, is held by the device.
    SimControl::holdCalls(request.call, false, "decoder-hall", 1);
    SimControl::releaseCalls("VQNET_GetMonitorWallCollections");
    ASSERT_TRUE(WaitFor([&] { return lists == 1; }));
    ASSERT_TRUE(WaitHeld(request.call));
    EXPECT_TRUE(page->isSavePending() || page->isDeleteAllPending() || page->isCombinePending());

    request.press(*this);
    SimControl::releaseCalls(request.call);
    ASSERT_TRUE(WaitFor([&] { return answers >= 1 && page->getPrePlanNames() == request.tilesAfter; }))
        << page->getPrePlanNames().join(", ").toStdString();
    // A list asked now is answered after anything sent before it.
    ASSERT_TRUE(ShowWall(1));
    ASSERT_TRUE(ShowWall(0));
    ASSERT_TRUE(WaitFor([&] { return lists == 2; }));
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(page->getPrePlanNames(), request.tilesAfter);
    EXPECT_EQ(Stored(false, request.storedType).size(), request.storedAfter) << SimControl::wallsJson("decoder-hall");
    EXPECT_FALSE(page->isSavePending() || page->isDeleteAllPending() || page->isCombinePending());
}

INSTANTIATE_TEST_SUITE_P(
    Requests, AWaitOutlivesAnOlderList,
    ::testing::Values(
        WaitedRequest{"Save", 1, "VideoPlan", "VQNET_SaveMonitorWallCollection",
                      [](PrePlanPage& t) { QTest::mouseClick(t.Page(1)->addButton(), Qt::LeftButton); },
                      {"Morning", "VideoPlan2"}, 1, 2},
        WaitedRequest{"Clear", 1, "VideoPlan", "VQNET_RenameMonitorWallCollection",
                      [](PrePlanPage& t) {
                          t.m_boxes.Press(TestSupport::MessageBoxScript::First);
                          QTest::mouseClick(t.Page(1)->clearButton(), Qt::LeftButton);
                      },
                      {}, 1, 0},
        WaitedRequest{"Combine", 3, "ComBinePlan", "VQNET_SetDevConfig",
                      [](PrePlanPage& t) {
                          QTest::mouseClick(t.Page(3)->addButton(), Qt::LeftButton);
                          QTest::mouseClick(t.Page(3)->combineSelector()->okButton(), Qt::LeftButton);
                      },
                      {"Day", "CombinePlan2"}, 3, 2}),
    [](const ::testing::TestParamInfo<WaitedRequest>& info) { return std::string(info.param.name); });

namespace {

// A plan request the decoder takes its time over: the recall of a tile (a
// double click), the save of Add.
struct SlowPlanRequest {
    const char* name;
    const char* call; // the decoder call that answers it
    void (*press)(PrePlanPage& t);
};

void PrintTo(const SlowPlanRequest& request, std::ostream* os)
{
    *os << request.name;
}

class ASlowPlanRequest : public PrePlanPage, public ::testing::WithParamInterface<SlowPlanRequest> {};

} // namespace

// While the decoder holds the answer the video page shows its busy sign
// turning; the answer takes it away.
TEST_P(ASlowPlanRequest, ShowsTheWaitUntilItsAnswer)
{
    const SlowPlanRequest& request = GetParam();
    OpenHall();
    ASSERT_TRUE(WaitTiles(1, {"Morning"}));
    OpenSection("VideoPlan");
    NXGUI::NxBusySpinner* sign = Page(1)->busySign();
    ASSERT_NE(sign, nullptr);
    EXPECT_FALSE(sign->isVisible());
    SimControl::holdCalls(request.call, false, "decoder-hall", 1);
    request.press(*this);
    ASSERT_TRUE(WaitHeld(request.call));
    QTest::qWait(50);
    EXPECT_TRUE(sign->isVisible());
    EXPECT_TRUE(sign->isSpinning());
    const QRect onPage = QRect(sign->mapTo(Page(1), QPoint()), sign->size());
    EXPECT_TRUE(Page(1)->rect().contains(onPage)) << "the sign lies outside its page";
    SimControl::releaseCalls(request.call);
    ASSERT_TRUE(WaitFor([&] { return !sign->isVisible(); }));
    EXPECT_FALSE(sign->isSpinning());
    EXPECT_FALSE(Toasts().contains("loadPrePlans failed"));
}

INSTANTIATE_TEST_SUITE_P(
    Requests, ASlowPlanRequest,
    ::testing::Values(SlowPlanRequest{"Recall", "VQNET_LoadMonitorWallCollection",
                                      [](PrePlanPage& t) { QTest::mouseDClick(t.Tile(1, "Morning"), Qt::LeftButton); }},
                      SlowPlanRequest{
                          "Save", "VQNET_SaveMonitorWallCollection",
                          [](PrePlanPage& t) { QTest::mouseClick(t.Page(1)->addButton(), Qt::LeftButton); }}),
    [](const ::testing::TestParamInfo<SlowPlanRequest>& info) { return std::string(info.param.name); });

// The decoder logs out while a plan is being saved and logs in again: its
// wall gets a new panel, and Add saves.
TEST_F(PrePlanPage, AddSavesOnceTheDeviceIsBackAfterGoingDuringASave)
{
    OpenHall();
    ASSERT_TRUE(WaitTiles(1, {"Morning"}));
    const long long uniqueId = UniqueIdOf(m_hall);
    SimControl::holdCalls("VQNET_SaveMonitorWallCollection", false, "decoder-hall", 1);
    QTest::mouseClick(Page(1)->addButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitHeld("VQNET_SaveMonitorWallCollection"));
    ASSERT_TRUE(m_devices->LogoutDevice(uniqueId));
    ASSERT_TRUE(WaitFor([&] { return PrePlanManager()->panelCount() == 0; }));
    SimControl::releaseCalls("VQNET_SaveMonitorWallCollection");

    ASSERT_TRUE(m_devices->LoginDeviceAsync(uniqueId));
    ASSERT_TRUE(WaitFor([&] { return Selector()->Buttons().size() == 2 && m_page->IsReady(); }));
    m_hall = DeviceIdOf(kHallIp);
    QTvWallNav* nav = Selector()->FindTvWallNav(m_hall, 0);
    ASSERT_NE(nav, nullptr);
    if (m_page->ShownDeviceId() != m_hall || m_page->ShownWallId() != 0)
        QTest::mouseClick(nav->Button(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor(
        [&] { return m_page->IsReady() && m_page->ShownDeviceId() == m_hall && m_page->ShownWallId() == 0; }));
    const std::size_t stored = Stored(false).size();
    ASSERT_TRUE(WaitFor([&] { return Page(1) && Page(1)->getPrePlanNames().size() == static_cast<int>(stored); }));
    const QStringList before = Page(1)->getPrePlanNames();
    QTest::mouseClick(Page(1)->addButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return Page(1)->getPrePlanNames().size() == before.size() + 1; }))
        << Page(1)->getPrePlanNames().join(", ").toStdString();
    EXPECT_EQ(Stored(false).size(), stored + 1);
    EXPECT_FALSE(Page(1)->isSavePending());
}

// A save sent while the wall's plans are still being read stays on the panel:
// the list, asked first, is answered first (a platform's list reads every task,
// and the save answered before it would be wiped by a list older than itself).
TEST_F(PrePlanPage, ASaveWhileThePlansAreReadStays)
{
    OpenCity();
    ASSERT_TRUE(WaitTiles(1, {"Morning"}));
    CPrePlanDlg* video = Page(1);
    const long city = DeviceIdOf(kCityIp);
    ASSERT_TRUE(m_devices->AddDevice("Hall decoder", kHallIp, 37777, "admin", "admin123", 1));
    ASSERT_TRUE(WaitFor([this] { return Selector()->Buttons().size() == 3; }));
    QTvWallNav* cityWall = nullptr;
    QTvWallNav* hallWall = nullptr;
    for (QTvWallNav* nav : Selector()->Buttons())
        (nav->GetDevID() == city ? cityWall : hallWall) = nav;
    ASSERT_TRUE(cityWall && hallWall);
    ASSERT_TRUE(ShowWall(hallWall));
    // The city's wall shown again reads its plans again, slowly; Add meanwhile.
    int lists = 0;
    QObject guard;
    QObject::connect(Panoview::g_pPanoview, &Panoview::QPanoview::sgnGetPrePlanDetailsEvent, &guard,
                     [&](const Panolink::IPrePlan::GetPrePlanDetailsEvent& e) { lists += e.deviceId == city; });
    SimControl::delayCall("ZEKSDK_GetTVWallTaskInfo", 150000, 1);
    ASSERT_TRUE(ShowWall(cityWall));
    QTest::mouseClick(video->addButton(), Qt::LeftButton);
    // Both answered, the list first: a list answered after the save would
    // leave "Morning" alone.
    EXPECT_TRUE(WaitFor([&] {
        return lists == 1 && !video->isSavePending() &&
               video->getPrePlanNames() == QStringList({"Morning", "VideoPlan2"});
    })) << video->getPrePlanNames().join(", ").toStdString();
    QTest::qWait(200);
    EXPECT_EQ(video->getPrePlanNames().join(", ").toStdString(), "Morning, VideoPlan2");
    EXPECT_TRUE(HasStored(true, "VideoPlan2"));
}

// The device goes while a tile asks its question: the question goes with the
// tile, its end finds no tile, and nothing is sent. Clean under ASan.
TEST_F(PrePlanPage, DeviceGoneDuringAQuestion)
{
    OpenHall();
    ASSERT_TRUE(WaitTiles(1, {"Morning"}));
    QPointer<CPrePlanThumbNailDlg> tile = Tile(1, "Morning");
    QPointer<CPrePlanDlg> page = Page(1);
    const long long uniqueId = m_devices->FindDevice(m_hall).lock()->GetUniqueId();
    {
        TestSupport::MessageBoxScript boxes;
        boxes.WhileShown([&](const TestSupport::SeenMessageBox&) {
            ASSERT_TRUE(m_devices->LogoutDevice(uniqueId));
            ASSERT_TRUE(WaitFor([&] { return PrePlanManager()->panelCount() == 0; }));
        });
        QTest::mouseClick(tile->deleteButton(), Qt::LeftButton);
    }
    EXPECT_TRUE(tile.isNull());
    EXPECT_TRUE(page.isNull());
    EXPECT_TRUE(HasStored(false, "Morning")) << "nothing was sent";
}

// Whether some block of the hall's first wall shows its background picture.
bool HallShowsABackground()
{
    for (const QJsonValue& block : HallWall()["blocks"].toArray())
        if (block["background"].toObject()["enabled"].toBool())
            return true;
    return false;
}

// The decoder holding its background reads holds neither the window nor the
// plans: Add saves an additional plan and shows its tile while the reads are
// held, and the tile takes the background marker once the decoder answers.
// A replace asks again and keeps the marker it had meanwhile; an older
// check answering after a newer one changes nothing.
TEST_F(PrePlanPage, AnAdditionalPlansBackgroundIsAskedOffTheGuiThread)
{
    OpenHall();
    ASSERT_TRUE(WaitTiles(2, {"Captions"}));
    std::vector<Panolink::TVWallScene_t> scenes;
    m_page->GetCurrentScene(scenes);
    ASSERT_FALSE(scenes.empty());
    PrePlanTvWallModule()->setTvWallBG(m_hall, scenes.back().compositeId.c_str(), "hall-logo.jpg", true);
    ASSERT_TRUE(WaitFor(HallShowsABackground));

    const char* const read = "VQNET_OperateSplit:GetBackground";
    SimControl::holdCalls(read, false, "decoder-hall");
    // A read made on the GUI thread would wait for the gate until this opens it.
    GateOpener opener(read, 5000);
    GuiTicks ticks;
    QTest::mouseClick(Page(2)->addButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitTiles(2, {"Captions", "AddtionalPlan2"}));
    EXPECT_TRUE(WaitHeld(read));
    EXPECT_TRUE(ticks.TurnAgain()) << "the GUI thread stood still while the decoder held its answer";
    EXPECT_FALSE(Page(2)->isSavePending());
    CPrePlanThumbNailDlg* tile = Tile(2, "AddtionalPlan2");
    EXPECT_FALSE(tile->getPrePlanInfo().hasBackground) << "told before the decoder answered";

    SimControl::releaseCalls(read);
    opener.Stop();
    ASSERT_TRUE(WaitFor([&] { return tile->getPrePlanInfo().hasBackground; }));
    Panolink::PrePlanInfo_t cached;
    ASSERT_TRUE(Panel()->cache()->findPrePlan(2, "AddtionalPlan2", cached));
    EXPECT_TRUE(cached.hasBackground);

    // The picture switched off, then the plan replaced: its marker goes once
    // the decoder says so, not before.
    PrePlanTvWallModule()->setTvWallBG(m_hall, scenes.back().compositeId.c_str(), "hall-logo.jpg", false);
    ASSERT_TRUE(WaitFor([] { return !HallShowsABackground(); }));
    SimControl::holdCalls(read, false, "decoder-hall");
    GateOpener again(read, 5000);
    ClearToasts();
    QTest::mouseClick(tile->replaceButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitToast("ReplacePrePlan success"));
    EXPECT_TRUE(WaitHeld(read));
    EXPECT_TRUE(ticks.TurnAgain());
    EXPECT_TRUE(tile->getPrePlanInfo().hasBackground);
    SimControl::releaseCalls(read);
    again.Stop();
    EXPECT_TRUE(WaitFor([&] { return !tile->getPrePlanInfo().hasBackground; }));

    // Two replaces: the first one's answer, read while the picture was on (the
    // first block asked), is held past the second's, read with it off. The
    // newer answer stands.
    PrePlanTvWallModule()->setTvWallBG(m_hall, scenes.front().compositeId.c_str(), "hall-logo.jpg", true);
    ASSERT_TRUE(WaitFor(HallShowsABackground));
    SimControl::holdCalls(read, true, "decoder-hall", 1);
    GateOpener late(read, 5000);
    ClearToasts();
    QTest::mouseClick(tile->replaceButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitToast("ReplacePrePlan success"));
    ASSERT_TRUE(WaitHeld(read));
    PrePlanTvWallModule()->setTvWallBG(m_hall, scenes.front().compositeId.c_str(), "hall-logo.jpg", false);
    ASSERT_TRUE(WaitFor([] { return !HallShowsABackground(); }));
    ClearToasts();
    QTest::mouseClick(tile->replaceButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitToast("ReplacePrePlan success"));
    QTest::qWait(200); // the newer check answers: no picture
    SimControl::releaseCalls(read);
    late.Stop();
    QTest::qWait(200);
    EXPECT_FALSE(tile->getPrePlanInfo().hasBackground) << "the older answer was taken";
    ASSERT_TRUE(Panel()->cache()->findPrePlan(2, "AddtionalPlan2", cached));
    EXPECT_FALSE(cached.hasBackground);
}

// Answers keep coming from another thread while the wall's panel goes: the
// queued ones for the dead panel and its tiles are dropped. Clean under TSan.
TEST_F(PrePlanPage, AnswersFromAnotherThreadWhileThePanelGoes)
{
    OpenHall();
    ASSERT_TRUE(WaitTiles(1, {"Morning"}));
    Panoview::QPanoview* module = Panoview::g_pPanoview;
    const long hall = m_hall;
    std::atomic<bool> stop{false};
    std::thread answers([module, hall, &stop] {
        IPrePlan::GetPrePlanDetailsEvent details;
        details.deviceId = hall;
        details.tvWallId = 0;
        details.success = true;
        details.plans.resize(3);
        details.plans[0].planName = "Morning";
        details.plans[1].planName = "Captions";
        details.plans[1].planType = 2;
        details.plans[2].planName = "Day";
        details.plans[2].planType = 3;
        IPrePlan::DeletePrePlanEvent del;
        del.deviceId = hall;
        del.tvWallId = 0;
        del.planName = "Morning";
        del.planType = 1;
        del.success = true;
        for (int i = 0; i < 2000 && !stop; ++i) {
            emit module->sgnGetPrePlanDetailsEvent(details);
            if (i % 10 == 0)
                emit module->sgnDeletePrePlanEvent(del);
        }
    });
    QTest::qWait(5);
    const QString wallName = Selector()->Buttons()[0]->GetTvWallName();
    EXPECT_TRUE(PrePlanManager()->removePrePlan(hall, wallName));
    EXPECT_EQ(PrePlanManager()->panelCount(), 0);
    QTest::qWait(20);
    stop = true;
    answers.join();
    QTest::qWait(20);
    EXPECT_EQ(PrePlanManager()->currentPrePlan(), nullptr);
}

namespace {

// What the operator does while an automatic layout waits for its scene.
struct NextScene {
    const char* name;
    std::function<void(PrePlanPage*)> act;
};

void PrintTo(const NextScene& next, std::ostream* os)
{
    *os << next.name;
}

class AutoLayoutOvertaken : public PrePlanPage, public ::testing::WithParamInterface<NextScene> {};

QJsonArray HallTopRect(int windowId)
{
    for (const QJsonValue& block : HallWall()["blocks"].toArray())
        if (block["id"].toString() == "hall-top")
            for (const QJsonValue& window : block["windows"].toArray())
                if (window["id"].toInt() == windowId)
                    return window["rect"].toArray();
    return QJsonArray();
}

} // namespace

// The automatic layout reads the wall's scene and writes it back on a grid.
// While its read is held up, the operator goes on (loads a plan, previews
// the scene), which asks for the scene again. The answers that come then
// cannot be told apart: the layout gives way, the scenes show as they are,
// and nothing is rearranged on the decoder.
TEST_P(AutoLayoutOvertaken, LaysOutNoSceneThatIsNotItsOwn)
{
    OpenHall();
    ASSERT_TRUE(WaitTiles(1, {"Morning"}));
    ASSERT_EQ(HallTopRect(1), QJsonArray({4096, 0, 8192, 8192}));
    SimControl::holdCalls("VQNET_GetMonitorWallScene", false, "decoder-hall");
    TestSupport::QueuedSignalSpy scenes(m_page.data(), &QTvWallWidget::sgnGetTVWallSceneEvent);
    PressTool("AutoLayout");
    ASSERT_TRUE(WaitHeld("VQNET_GetMonitorWallScene"));
    GetParam().act(this);
    // The plan's answer reaches the page on this thread before it asks again.
    ASSERT_TRUE(WaitFor([] { return SimControl::waitForHeldCalls("VQNET_GetMonitorWallScene", 2, 0); }));
    SimControl::releaseCalls("VQNET_GetMonitorWallScene");
    ASSERT_TRUE(WaitFor([&] { return scenes.count() >= 2 && m_page->PendingAnswers() == 0; }));
    QTest::qWait(200);
    EXPECT_EQ(HallTopRect(1), QJsonArray({4096, 0, 8192, 8192})) << SimControl::wallsJson("decoder-hall");
}

INSTANTIATE_TEST_SUITE_P(
    Requests, AutoLayoutOvertaken,
    ::testing::Values(NextScene{"PlanLoad",
                                [](PrePlanPage* t) { QTest::mouseDClick(t->Tile(1, "Morning"), Qt::LeftButton); }},
                      NextScene{"ScenePreview", [](PrePlanPage* t) { t->PressTool("ScenePreview"); }}),
    [](const ::testing::TestParamInfo<NextScene>& info) { return std::string(info.param.name); });

namespace {

// The channel a stored plan of the hall's first wall shows in a window (-1: none).
int StoredChannel(const QString& plan, const QString& block, int windowId)
{
    for (const QJsonValue& c : HallWall()["collections"].toArray())
        if (c["name"].toString() == plan)
            for (const QJsonValue& b : c["blocks"].toArray())
                if (b["id"].toString() == block)
                    for (const QJsonValue& w : b["windows"].toArray())
                        if (w["id"].toInt() == windowId)
                            return w["source"].toObject().value("channel").toInt(-1);
    return -1;
}

} // namespace

// The operator drops a channel on the screen's window 0 and saves the wall as
// a plan while the device still holds the source write (that call, held).
class DropThenSave : public PrePlanPage {
public:
    void DropThenSaveWhileTheWriteIsHeld(int screen, long devId, int channelId, const char* call, const char* target)
    {
        CanvasDriver::TestTree tree;
        tree.Choose(tree.AddChannel(devId, channelId));
        const auto mime = CanvasDriver::Mime(Panoview::kTreeDragFormat, tree.Payload());
        SimControl::holdCalls(call, false, target);
        ASSERT_TRUE(CanvasDriver::DropOnWindow(Canvas(), screen, Canvas()->FindWindowIndex(screen, 0), mime.get()));
        ASSERT_TRUE(WaitHeld(call));
        QTest::mouseClick(Page(1)->addButton(), Qt::LeftButton);
        QTest::qWait(100); // the save is on its way meanwhile
        SimControl::releaseCalls(call);
        ASSERT_TRUE(WaitTiles(1, {"Morning", "VideoPlan2"}));
    }
};

// The operator drops a camera on a window and at once saves the wall as a
// plan, while the decoder is still taking the camera: the plan stores it.
TEST_F(DropThenSave, APlanSavedRightAfterADropHoldsTheDroppedCamera)
{
    OpenHall();
    ASSERT_TRUE(WaitTiles(1, {"Morning"}));
    ASSERT_NO_FATAL_FAILURE(DropThenSaveWhileTheWriteIsHeld(Canvas()->FindScreenIndex("hall-top"), m_hall, 7,
                                                            "VQNET_SetSplitSource", "decoder-hall"));
    EXPECT_EQ(StoredChannel("VideoPlan2", "hall-top", 0), 7) << SimControl::wallsJson("decoder-hall");
}

namespace {

// The city platform's first wall as it holds it now.
QJsonObject CityWall()
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(SimControl::platformWallsJson("platform-city")))
        .object()["walls"]
        .toArray()[0]
        .toObject();
}

// The channel codes a window of a screen (by its code) shows, in tour order,
// among the screens of the wall or of one of its stored tasks.
QStringList WindowCodes(const QJsonArray& screens, const QString& screen, int windowId)
{
    QStringList codes;
    for (const QJsonValue& s : screens)
        if (s["code"].toString() == screen)
            for (const QJsonValue& w : s["windows"].toArray())
                if (w["id"].toInt() == windowId)
                    for (const QJsonValue& source : w["sources"].toArray())
                        codes << source["channelCode"].toString();
    return codes;
}

QJsonArray TaskScreens(const QString& task)
{
    for (const QJsonValue& t : CityWall()["tasks"].toArray())
        if (t["name"].toString() == task)
            return t["screens"].toArray();
    return {};
}

} // namespace

// The same on a video platform, which cannot report what a window shows: the
// plan stores the camera the window was given, not the page's earlier copy.
TEST_F(DropThenSave, APlatformPlanSavedRightAfterADropHoldsTheDroppedCamera)
{
    OpenCity();
    ASSERT_TRUE(WaitTiles(1, {"Morning"}));
    const long city = DeviceIdOf(kCityIp);
    std::shared_ptr<DeviceMgr::IDevice> platform = m_devices->FindDevice(city).lock();
    ASSERT_TRUE(platform);
    // The camera to drop, from the platform's organisation (asking for the
    // tree loads it; its channels are numbered from 0).
    platform->GetGroupTree();
    int square = -1;
    ASSERT_TRUE(WaitFor([&] {
        for (int id = 0; id < 16 && square < 0; ++id)
            if (std::shared_ptr<DeviceMgr::IChannel> channel = platform->GetChannel(id))
                if (channel->GetCode() == "1000002$1$0$0")
                    square = id;
        return square >= 0;
    }));
    // The stored plan puts "North gate main" on the top left screen's window.
    QTest::mouseDClick(Tile(1, "Morning"), Qt::LeftButton);
    const int screen = 0; // top left
    ASSERT_TRUE(WaitFor([&] { return Canvas()->FindWindowIndex(screen, 0) >= 0; }));
    QTest::qWait(200);
    ASSERT_NO_FATAL_FAILURE(
        DropThenSaveWhileTheWriteIsHeld(screen, city, square, "ZEKSDK_MapToTVWallEx", "platform-city"));
    // The window tours its sources: the camera joined the one it had.
    const std::string shown = WindowCodes(CityWall()["screens"].toArray(), "S1", 0).join(", ").toStdString();
    ASSERT_NE(shown.find("1000002$1$0$0"), std::string::npos) << SimControl::platformWallsJson("platform-city");
    EXPECT_EQ(WindowCodes(TaskScreens("VideoPlan2"), "S1", 0).join(", ").toStdString(), shown);
}

// A window is named as the decoder names the channel it shows, whichever read
// or notice of the wall brought its source: on the canvas (its tip, the text it
// draws) and, on one line, in the window list.
TEST_F(PrePlanPage, AWindowKeepsTheNameTheDecoderGivesItsSource)
{
    OpenHall();
    // "block/window" -> the name the decoder holds for the window's source.
    auto decoderNames = [] {
        std::map<QString, QString> names;
        for (const QJsonValue& block : HallWall()["blocks"].toArray())
            for (const QJsonValue& window : block["windows"].toArray())
                if (window["source"]["enabled"].toBool())
                    names[block["id"].toString() + "/" + QString::number(window["id"].toInt())] =
                        window["source"]["channelName"].toString();
        return names;
    };
    auto canvasNames = [this](const std::map<QString, QString>& like) {
        std::map<QString, QString> names;
        for (const auto& entry : like) {
            const int screen = Canvas()->FindScreenIndex(entry.first.section('/', 0, 0));
            QWidget* w = Canvas()->GetWindowWidget(
                screen, Canvas()->FindWindowIndex(screen, entry.first.section('/', 1).toInt()));
            while (w && !qobject_cast<QMdiSubWindow*>(w))
                w = w->parentWidget();
            names[entry.first] = w ? w->toolTip() : QString("(no window)");
        }
        return names;
    };
    auto text = [](const std::map<QString, QString>& names) {
        QStringList out;
        for (const auto& entry : names)
            out << entry.first + "=" + entry.second;
        return out.join(", ").toStdString();
    };
    struct Step {
        const char* what;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"as the wall loads", [] {}},
        {"after a click raised a window under another (the wall's notice carries no names)",
         [this] {
             const int screen = Canvas()->FindScreenIndex("hall-top");
             QWidget* video = Canvas()->GetWindowWidget(screen, Canvas()->FindWindowIndex(screen, 0));
             ASSERT_NE(video, nullptr);
             QTest::mouseClick(video, Qt::LeftButton);
             QTest::qWait(300);
         }},
        {"after a stored plan loaded",
         [this] {
             QTest::mouseClick(m_page->Form().prePlanBtn, Qt::LeftButton);
             ASSERT_TRUE(WaitFor([this] { return Tile(1, "Morning") != nullptr; }));
             QTest::mouseDClick(Tile(1, "Morning"), Qt::LeftButton);
             ASSERT_TRUE(WaitFor([] { return HallWall()["currentCollection"].toString() == "Morning"; }));
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_NO_FATAL_FAILURE(step.act());
        std::map<QString, QString> expected;
        ASSERT_TRUE(WaitFor([&] {
            expected = decoderNames();
            return !expected.empty() && canvasNames(expected) == expected;
        })) << "canvas: "
            << text(canvasNames(expected)) << "\ndecoder: " << text(expected);
        for (const auto& entry : expected)
            EXPECT_FALSE(entry.second.isEmpty()) << entry.first.toStdString() << " has a name on the decoder";

        // The window list of the top block shows the same names.
        QTest::mouseClick(m_page->ToolButton("WindowMgr"), Qt::LeftButton);
        QWndMgrWidget* list = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* candidate = qobject_cast<QWndMgrWidget*>(w); candidate && candidate->isVisible())
                list = candidate;
        ASSERT_NE(list, nullptr);
        QStringList rows, names;
        for (int row = 0; row < list->Table()->rowCount(); ++row) {
            const QString shown = list->Table()->item(row, 1)->text();
            rows << shown;
            EXPECT_GE(list->Table()->columnWidth(1), list->Table()->fontMetrics().horizontalAdvance(shown))
                << shown.toStdString() << " fits its column";
        }
        for (const auto& entry : expected)
            if (entry.first.startsWith("hall-top/"))
                names << entry.second;
        std::sort(rows.begin(), rows.end());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(rows, names);
        list->hide();
    }
}

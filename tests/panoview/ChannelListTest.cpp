// "Channel List": the tour-source editor of a window, with real clicks and
// keys, on the hall decoder and on the city platform, each edit checked in
// the simulator's tour list.
#include "PageFixture.h"

#include "PrePlan/PrePlanDlg.h"
#include "PrePlan/PrePlanMgr.h"
#include "PrePlan/PrePlanThumbnail.h"
#include "canvas/QTvWallManager.h"
#include "canvas/QTvWallOperateWidget.h"
#include "channellist/ChannelListDialog.h"
#include "channellist/ChannelListIntervalWidget.h"
#include "channellist/ChannelListWidget.h"
#include "channellist/NaturalLineEdit.h"

#include <formkit/dialogs/NxCustomDialog.h>
#include <simworld/SimControl.h>
#include <vqnetsdk/VqNetErrors.h>

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <functional>
#include <vector>

using velmora::sim::SimControl;

namespace {

// The decoder's tour of window 1 of "hall-top": (stay, stream) per source.
QJsonArray HallTour()
{
    const QJsonArray blocks = QJsonDocument::fromJson(QByteArray::fromStdString(SimControl::wallsJson("decoder-hall")))
                                  .object()["walls"]
                                  .toArray()
                                  .at(0)["blocks"]
                                  .toArray();
    for (const QJsonValue& block : blocks)
        if (block["id"].toString() == "hall-top")
            for (const QJsonValue& window : block["windows"].toArray())
                if (window["id"].toInt() == 1)
                    return window["tour"].toArray();
    return {};
}

// The platform's sources of the window with that id on screen 3 (shown now).
QJsonArray CityTour(int windowId)
{
    const QJsonObject wall =
        QJsonDocument::fromJson(QByteArray::fromStdString(SimControl::platformWallsJson("platform-city")))
            .object()["walls"]
            .toArray()[0]
            .toObject();
    for (const QJsonValue& screen : wall["screens"].toArray())
        if (screen["id"].toInt() == 3)
            for (const QJsonValue& window : screen["windows"].toArray())
                if (window["id"].toInt() == windowId)
                    return window["sources"].toArray();
    return {};
}

} // namespace

class ChannelListTest : public PageFixture {
public:
    void TearDown() override
    {
        m_dialog.reset();
        PageFixture::TearDown();
    }
    // The open editor of a cell, if any (a closed one may still wait for its deletion).
    template <typename T>
    T* Editor() const
    {
        for (T* editor : Table()->viewport()->findChildren<T*>())
            if (editor->isVisible())
                return editor;
        return nullptr;
    }
    // Clicks the cell until its editor is open: the answer to the previous
    // change may still arrive and rebuild the rows, which closes the editor.
    template <typename T>
    T* EditCell(int row, int column)
    {
        T* editor = nullptr;
        WaitFor([&] {
            editor = Editor<T>();
            if (!editor)
                ClickCell(row, column);
            return editor != nullptr;
        });
        return editor;
    }
    // Closes the open combo box editor, if the rows have not closed it already.
    void CloseChoices()
    {
        if (auto* combo = Editor<QComboBox>())
            QTest::keyClick(combo, Qt::Key_Escape);
    }
    // Opens the editor on a window as the canvas menu does, shown without its loop.
    void OpenEditor(long devId, const QString& compositeId, int windowId)
    {
        std::vector<Panolink::WindowSource_t> list;
        ASSERT_TRUE(WaitFor([&] {
            m_page->WindowRegistry()->GetWindowTourSources(devId, compositeId, windowId, list);
            return !list.empty();
        }));
        m_dialog.reset(CreateChannelListDialog(m_page, devId, compositeId, windowId, list, false, &m_editor));
        ASSERT_TRUE(m_dialog);
        // Queued after the editor's own connection: an answer noted here has
        // already been handled there.
        QObject::connect(
            m_page, &QTvWallWidget::sgnGetWindowTourSourceEvent, m_editor,
            [this, windowId](const Panolink::ITVWall::GetWindowTourSourceEvent& answer) {
                if (answer.afterSet && answer.windowId == windowId)
                    m_tourAnswers.push_back(answer.tourSources.size());
            },
            Qt::QueuedConnection);
        m_dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dialog.get()));
    }
    QTableWidget* Table() const { return m_editor->table(); }
    // Clicks the cell, types, and commits with Enter.
    void TypeStay(int row, const QString& text)
    {
        auto* edit = EditCell<NaturalLineEdit>(row, 3);
        ASSERT_TRUE(edit);
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
        Settle();
    }
    // Types one stay time for all sources into the header's pop-up and presses its OK.
    void TypeStayForAll(const QString& text)
    {
        QTest::mouseClick(m_editor->intervalButton(), Qt::LeftButton);
        ChannelListIntervalWidget* popup = m_editor->intervalWidget();
        ASSERT_TRUE(popup->isVisible());
        popup->edit()->selectAll();
        QTest::keyClicks(popup->edit(), text);
        QTest::mouseClick(popup->okButton(), Qt::LeftButton);
    }
    // Lets the answer to the last change come in (it rebuilds the rows).
    void Settle() { QTest::qWait(150); }
    // Waits until the editor has taken a decoder's answer to a tour write that
    // lists that many sources, looking past the answers already waited for.
    // Answers come in the order of the writes: an earlier one arriving late
    // would rebuild the rows as they were before the last edit.
    bool WaitForTourAnswer(std::size_t sources)
    {
        return WaitFor([&] {
            while (m_answersSeen < m_tourAnswers.size())
                if (m_tourAnswers[m_answersSeen++] == sources)
                    return true;
            return false;
        });
    }
    void ClickCell(int row, int column)
    {
        const QRect cell = Table()->visualItemRect(Table()->item(row, column));
        QTest::mouseClick(Table()->viewport(), Qt::LeftButton, {}, cell.center());
    }
    QStringList StreamChoices(int row)
    {
        auto* combo = EditCell<QComboBox>(row, 4);
        QStringList items;
        for (int i = 0; combo && i < combo->count(); ++i)
            items << combo->itemText(i);
        return items;
    }
    void ChooseStream(int row, const QString& text)
    {
        auto* combo = EditCell<QComboBox>(row, 4);
        ASSERT_TRUE(combo);
        combo->setCurrentText(text);
        QTest::keyClick(combo, Qt::Key_Return);
        Settle();
    }

    std::unique_ptr<NXGUI::NxCustomDialog> m_dialog;
    ChannelListWidget* m_editor = nullptr;
    // The number of sources in each answer to a tour write for the open window.
    std::vector<std::size_t> m_tourAnswers;
    std::size_t m_answersSeen = 0;
};

TEST_F(ChannelListTest, HallDecoderTourEdits)
{
    OpenHall();
    OpenEditor(m_hall, "hall-top", 1);
    ASSERT_EQ(Table()->rowCount(), 2);
    QStringList headers;
    for (int c = 0; c < Table()->columnCount(); ++c)
        headers << Table()->horizontalHeaderItem(c)->text();
    EXPECT_EQ(headers, QStringList({"Index", "IP", "Channel", "Interval", "Stream Type", "Operation"}));
    const int upToInterval = Table()->columnWidth(0) + Table()->columnWidth(1) + Table()->columnWidth(2);
    EXPECT_EQ(m_editor->intervalButton()->x(), upToInterval + 70);
    Table()->setColumnWidth(1, 200);
    EXPECT_EQ(m_editor->intervalButton()->x(), upToInterval + 50 + 70) << "follows a resized column";
    EXPECT_EQ(m_editor->streamTypeButton()->x(), upToInterval + 50 + Table()->columnWidth(3) + 70);

    // Stay time: 150 is capped at 120 while typing, 5 raised to 10 with a notice saying the least.
    TypeStay(0, "150");
    ASSERT_TRUE(WaitFor([] { return HallTour().at(0)["streamOption"].toInt() == 120; }));
    EXPECT_EQ(Table()->item(0, 3)->text(), "120s");
    EXPECT_TRUE(m_toasts.Texts().isEmpty()) << m_toasts.Texts().join(" | ").toStdString();
    TypeStay(1, "5");
    ASSERT_TRUE(WaitFor([] { return HallTour().at(1)["streamOption"].toInt() == 10; }));
    ASSERT_TRUE(WaitFor([&] { return Table()->item(1, 3)->text() == "10s"; }));
    EXPECT_EQ(m_toasts.Texts(), QStringList{"The stay time is at least 10 s"});

    // Stream type of one source, then of all by the header menu (two entries).
    const QStringList choices = StreamChoices(0);
    ASSERT_FALSE(choices.isEmpty());
    EXPECT_EQ(choices.last(), "Preview Stream");
    CloseChoices();
    ChooseStream(0, "Assistant Stream");
    ASSERT_TRUE(WaitFor([] { return HallTour().at(0)["streamType"].toInt() == 1; }));
    QList<QAction*> actions = m_editor->streamTypeMenu()->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->text(), "Main Stream");
    actions[1]->trigger();
    ASSERT_TRUE(WaitFor(
        [] { return HallTour().at(0)["streamType"].toInt() == 1 && HallTour().at(1)["streamType"].toInt() == 1; }));

    // One stay time for all through the pop-up.
    TypeStayForAll("45");
    ASSERT_TRUE(WaitFor([] {
        return HallTour().at(0)["streamOption"].toInt() == 45 && HallTour().at(1)["streamOption"].toInt() == 45;
    }));

    // Moves: nothing at both ends, a swap in between.
    const QString first = HallTour().at(0)["channel"].toVariant().toString();
    QTest::mouseClick(m_editor->rowButton(0, "btnUp"), Qt::LeftButton);
    QTest::mouseClick(m_editor->rowButton(1, "btnDown"), Qt::LeftButton);
    QTest::qWait(50);
    EXPECT_EQ(HallTour().at(0)["channel"].toVariant().toString(), first);
    QTest::mouseClick(m_editor->rowButton(1, "btnUp"), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return HallTour().at(1)["channel"].toVariant().toString() == first; }));

    // Deleting down to nothing: the rows follow at once, the decoder's list
    // empties. Each delete waits for the answer to the one before it (until
    // then, the moves' answers list two sources).
    QTest::mouseClick(m_editor->rowButton(1, "btnDel"), Qt::LeftButton);
    EXPECT_EQ(Table()->rowCount(), 1) << "rebuilt right after sending";
    ASSERT_TRUE(WaitForTourAnswer(1));
    EXPECT_EQ(HallTour().size(), 1);
    EXPECT_EQ(Table()->rowCount(), 1);
    QTest::mouseClick(m_editor->rowButton(0, "btnDel"), Qt::LeftButton);
    EXPECT_EQ(Table()->rowCount(), 0) << "rebuilt right after sending";
    ASSERT_TRUE(WaitForTourAnswer(0));
    EXPECT_LE(HallTour().size(), 1);
    EXPECT_EQ(Table()->rowCount(), 0) << "the decoder's answer to the last delete";

    // Answers for another window change nothing.
    Panolink::ITVWall::GetWindowTourSourceEvent other;
    other.deviceId = m_hall;
    other.compositeId = "hall-top";
    other.windowId = 0;
    other.success = true;
    other.tourSources.resize(3);
    emit m_page->sgnGetWindowTourSourceEvent(other);
    QTest::qWait(30);
    EXPECT_EQ(Table()->rowCount(), 0);
}

// The decoder answers each tour write with its list after that write. An
// answer to a write that a later edit has superseded never reaches the rows:
// they keep showing the newest list, so the next edit acts on it.
TEST_F(ChannelListTest, AnAnswerToASupersededWriteLeavesTheRowsAsEdited)
{
    OpenHall();
    OpenEditor(m_hall, "hall-top", 1);
    ASSERT_EQ(Table()->rowCount(), 2);
    const QString first = Table()->item(0, 2)->text();
    const QString second = Table()->item(1, 2)->text();
    // The rows at the moment the editor took each answer to a write.
    std::vector<QStringList> rowsAtAnswer;
    QObject::connect(
        m_page, &QTvWallWidget::sgnGetWindowTourSourceEvent, m_editor,
        [&](const Panolink::ITVWall::GetWindowTourSourceEvent& answer) {
            if (!answer.afterSet || answer.windowId != 1)
                return;
            QStringList rows;
            for (int row = 0; row < Table()->rowCount(); ++row)
                rows << Table()->item(row, 2)->text();
            rowsAtAnswer.push_back(rows);
        },
        Qt::QueuedConnection);

    // The first write (a move) stands still in the decoder while the
    // operator deletes the source it moved to the top.
    SimControl::holdCalls("VQNET_SetSplitTourSource");
    QTest::mouseClick(m_editor->rowButton(1, "btnUp"), Qt::LeftButton);
    ASSERT_TRUE(WaitHeld("VQNET_SetSplitTourSource"));
    EXPECT_EQ(Table()->item(0, 2)->text(), second);
    QTest::mouseClick(m_editor->rowButton(0, "btnDel"), Qt::LeftButton);
    ASSERT_EQ(Table()->rowCount(), 1);
    SimControl::releaseCalls("VQNET_SetSplitTourSource");

    ASSERT_TRUE(WaitFor([&] { return rowsAtAnswer.size() == 2; }));
    EXPECT_EQ(rowsAtAnswer[0], QStringList{first}) << "the move's answer lists both sources; the rows keep the delete";
    EXPECT_EQ(rowsAtAnswer[1], QStringList{first});
    ASSERT_EQ(HallTour().size(), 1);
    EXPECT_EQ(Table()->rowCount(), 1);
    EXPECT_EQ(Table()->item(0, 2)->text(), first);
}

// The decoder refuses a delete; its list may or may not be read back after
// the refusal. Either way the editor hears of it: the rows come back to the
// decoder's list, the operator is told, and the next edit's answer is taken.
struct RefusedTourWrite {
    const char* name;
    bool readBackFails;
};

static void PrintTo(const RefusedTourWrite& c, std::ostream* os)
{
    *os << c.name;
}

class RefusedTourWrites : public ChannelListTest, public ::testing::WithParamInterface<RefusedTourWrite> {};

TEST_P(RefusedTourWrites, BringTheRowsBackToTheDecodersList)
{
    OpenHall();
    OpenEditor(m_hall, "hall-top", 1);
    ASSERT_EQ(Table()->rowCount(), 2);
    SimControl::failCall("VQNET_SetSplitTourSource", VQ_ERR_BUSY, 1, "decoder-hall");
    if (GetParam().readBackFails)
        SimControl::failCall("VQNET_GetSplitTourSource", VQ_ERR_BUSY, 1, "decoder-hall");
    QTest::mouseClick(m_editor->rowButton(1, "btnDel"), Qt::LeftButton);
    EXPECT_EQ(Table()->rowCount(), 1) << "rebuilt right after sending";
    EXPECT_TRUE(WaitFor([&] { return m_toasts.Texts().contains("Set WindowSource failed!"); }));
    EXPECT_TRUE(WaitFor([&] { return Table()->rowCount() == 2; })) << "the refused delete still shows";
    ASSERT_EQ(HallTour().size(), 2);
    const QString kept = Table()->item(0, 2)->text();

    // The next delete goes through, and its answer reaches the rows.
    QTest::mouseClick(m_editor->rowButton(1, "btnDel"), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([] { return HallTour().size() == 1; }));
    ASSERT_TRUE(WaitForTourAnswer(1));
    Settle();
    ASSERT_EQ(Table()->rowCount(), 1);
    EXPECT_EQ(Table()->item(0, 2)->text(), kept);
}

INSTANTIATE_TEST_SUITE_P(ChannelListTest, RefusedTourWrites,
                         ::testing::Values(RefusedTourWrite{"ReadBack", false},
                                           RefusedTourWrite{"NothingReadBack", true}),
                         [](const ::testing::TestParamInfo<RefusedTourWrite>& info) {
                             return std::string(info.param.name);
                         });

// Committing a cell with the value it shows is the operator's choice as much
// as a change: the whole list goes to the decoder.
TEST_F(ChannelListTest, ACellCommittedUnchangedStillSendsTheList)
{
    OpenHall();
    OpenEditor(m_hall, "hall-top", 1);
    ASSERT_EQ(Table()->rowCount(), 2);
    struct Case {
        const char* label;
        std::function<void()> commit;
    };
    TypeStay(0, "20");
    ASSERT_TRUE(WaitFor([&] { return Table()->item(0, 3)->text() == "20s"; }));
    ASSERT_TRUE(WaitFor([&] { return !m_tourAnswers.empty(); }));
    const QString stay = Table()->item(0, 3)->text();
    const QString stream = Table()->item(0, 4)->text();
    ASSERT_FALSE(stream.isEmpty());
    const std::vector<Case> cases = {
        {"the same stay time typed", [&] { TypeStay(0, stay.left(stay.size() - 1)); }},
        {"the same stream type chosen", [&] { ChooseStream(0, stream); }},
    };
    for (const Case& c : cases) {
        const std::size_t before = m_tourAnswers.size();
        c.commit();
        EXPECT_TRUE(WaitFor([&] { return m_tourAnswers.size() > before; })) << c.label;
        EXPECT_EQ(Table()->item(0, 3)->text(), stay) << c.label;
        EXPECT_EQ(Table()->item(0, 4)->text(), stream) << c.label;
    }
    // Closing a choice with Escape commits nothing and sends nothing.
    const std::size_t before = m_tourAnswers.size();
    ASSERT_TRUE(EditCell<QComboBox>(0, 4));
    CloseChoices();
    Settle();
    EXPECT_EQ(m_tourAnswers.size(), before);
}

TEST_F(ChannelListTest, PreviewOnlyForALocalInputOfAQuillon)
{
    OpenHall();
    OpenEditor(m_hall, "hall-top", 1);
    std::shared_ptr<DeviceMgr::IDevice> device = m_devices->FindDevice(m_hall).lock();
    ASSERT_TRUE(device);
    ASSERT_NE(device->GetDecoderAbility().abilityValue4, 0) << "the hall decoder is a QUILLON";
    for (int row = 0; row < Table()->rowCount(); ++row) {
        const bool local = Table()->item(row, 4)->data(Qt::UserRole).toBool();
        const QStringList choices = StreamChoices(row);
        if (local)
            EXPECT_EQ(choices, QStringList{"Preview Stream"});
        else
            EXPECT_EQ(choices, QStringList({"Main Stream", "Assistant Stream", "Preview Stream"}));
        CloseChoices();
    }
}

TEST_F(ChannelListTest, CityPlatformTourEdits)
{
    OpenPage();
    ASSERT_TRUE(m_devices->AddDevice("City platform", kCityIp, 443, "system", "platform123", 4));
    ASSERT_TRUE(WaitShown());
    // Show the "Morning" plan: its bottom screen has a window with a source.
    CTVWallPrePlan* panel = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        panel = PrePlanManager()->currentPrePlan();
        return panel && panel->videoPage()->thumbNails().size() == 1;
    }));
    QTest::mouseDClick(panel->videoPage()->thumbNails()[0], Qt::LeftButton);
    ASSERT_TRUE(WaitFor([] { return CityTour(1).size() == 1; }));
    std::vector<Panolink::TVWallScreen_t> screens;
    Canvas()->GetScreens(screens);
    ASSERT_EQ(screens.size(), 3u);
    const long city = DeviceIdOf(kCityIp);
    OpenEditor(city, QString::fromStdString(screens[2].compositeId), 1);
    ASSERT_TRUE(m_editor->isPlatform());
    // The window's tour list as the plan gave it to the page.
    const int rows = Table()->rowCount();
    ASSERT_GE(rows, 1);
    EXPECT_EQ(Table()->item(0, 2)->text(), "Square 2") << "a platform entry keeps its name";

    // Stay time on a platform: at least 15, by a cell or for all through the pop-up.
    TypeStay(0, "150");
    ASSERT_TRUE(WaitFor([&] { return CityTour(1).size() == rows && CityTour(1).at(0)["stayTime"].toInt() == 120; }));
    TypeStay(rows - 1, "5");
    ASSERT_TRUE(WaitFor([&] { return CityTour(1).at(rows - 1)["stayTime"].toInt() == 15; }));
    EXPECT_EQ(Table()->item(rows - 1, 3)->text(), "15s") << "rebuilt from what was sent";
    EXPECT_EQ(m_toasts.Texts(), QStringList{"The stay time is at least 15 s"});
    TypeStayForAll("12");
    ASSERT_TRUE(WaitFor([&] { return CityTour(1).at(0)["stayTime"].toInt() == 15; }));
    EXPECT_EQ(m_toasts.Texts().size(), 2);
    EXPECT_EQ(m_toasts.Texts().value(1), "The stay time is at least 15 s");
    ChooseStream(0, "Assistant Stream");
    ASSERT_TRUE(WaitFor([] { return CityTour(1).at(0)["streamType"].toInt() == 2; }));
    QList<QAction*> actions = m_editor->streamTypeMenu()->actions();
    actions[0]->trigger();
    ASSERT_TRUE(WaitFor([&] { return CityTour(1).at(rows - 1)["streamType"].toInt() == 1; }));

    // Deleting down to nothing: the last delete also clears the window's source.
    for (int left = rows; left > 0; --left) {
        QTest::mouseClick(m_editor->rowButton(0, "btnDel"), Qt::LeftButton);
        EXPECT_EQ(Table()->rowCount(), left - 1);
        Settle();
    }
    ASSERT_TRUE(WaitFor([] { return CityTour(1).isEmpty(); }));
}

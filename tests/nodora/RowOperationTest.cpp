// What the operator does to rows and cards, one table: each case acts on a
// page showing four devices (Alpha, Bravo and Delta wall decoders, Charlie a
// recorder; three online, Delta's account locked, so its type stays
// unknown) and states the rows, cards, file records, log rows, boxes and bus
// events that must follow.
#include "DialogSteps.h"
#include "PageFixture.h"

#include <ModalDriver.h>

#include <formkit/views/NxTableView.h>
#include <foundation/EventBus.h>
#include <services/devicemgr/DeviceEvents.h>
#include <simworld/SimControl.h>

#include <QAbstractItemModel>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

using NXGUI::NxMessageBox;
using velmora::sim::SimControl;

// The fields are filled by position in the table below, so a new one belongs at the end with a
// default, as devices has. Rows, offline, boxes and logs are compared whole and in order; events
// and noEvents are looked up anywhere in what the bus has carried since the start, SetUp included.
// A noEvents text must therefore not name something SetUp itself causes, such as "update u2 on=1".
struct RowOpCase {
    const char* name;
    // A plain function pointer: the lambdas in the table can capture nothing and reach the test
    // through page.
    void (*act)(PageFixture& page);
    QStringList rows;         // addresses listed, in view order (and the cards the card view shows)
    QStringList offline;      // of those, the ones offline
    QStringList boxes;        // message-box texts, in order
    QStringList logs;         // operator-log rows, in order
    QStringList events;       // bus events that must have been seen
    QStringList noEvents;     // and ones that must not
    QStringList devices = {}; // every device kept (cards, file records); empty: the rows
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
// messages instead of the struct's bytes.
void PrintTo(const RowOpCase& c, std::ostream* os)
{
    *os << c.name;
}

// Real pointer moves: entering the card shows its buttons.
void HoverAndClick(PageFixture& page, QWidget* card, const char* button)
{
    // A failed ASSERT here leaves this helper alone; the act that called it runs on to its next
    // wait.
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->isVisible());
    // Two different points, so the pointer really changes position over the card even if it
    // already rested on one of them.
    QTest::mouseMove(card, QPoint(card->width() / 2, card->height() - 2));
    QTest::mouseMove(card, card->rect().center());
    QPushButton* target = card->findChild<QPushButton*>(button);
    ASSERT_NE(target, nullptr);
    // Holds only if the hover above made the page show the card's buttons.
    ASSERT_TRUE(target->isVisible());
    QTest::mouseMove(target, target->rect().center());
    page.Click(target);
}

// The modify dialog that opens next gets a new title and is saved.
void RenameInDialog(PageFixture&, const QString& title)
{
    // Call this before the click that opens the dialog, because the modal dialog keeps that click
    // from returning until it is closed. The title is captured by value, as the steps run after
    // this function has returned.
    ModalDriver::WhenModal([title](QWidget* modal) {
        RunDialogSteps(modal, {{DialogStep::Type, "editDevName", title}, {DialogStep::Click, "OkButton"}});
    });
}

// Every test of this class starts with four devices numbered by the service in the order SetUp
// adds them: Alpha u1, Bravo u2, Charlie u3, Delta u4. The event texts in the table rest on that
// order.
class RowOperationTest : public PageFixture, public ::testing::WithParamInterface<RowOpCase> {
protected:
    // Charlie has vendor type 31 in place of the default 26, which is why EncodeCategory lists it
    // alone while WallCategory lists Alpha and Bravo. Aardvark exists in this world but SetUp does
    // not add it; the batch delete case does, while it runs.
    std::string WorldText() override
    {
        // Echo, a video platform, is added only by the cases that need it.
        return "{\"decoders\": [" + Decoder("Alpha", "10.1.0.1") + "," + Decoder("Bravo", "10.1.0.2") + "," +
               Decoder("Charlie", "10.1.0.3", 31) + "," + Decoder("Delta", "10.1.0.4") + "," +
               Decoder("Aardvark", "10.1.0.5") +
               "], \"platforms\": [{\"id\": \"Echo\", \"name\": \"Echo\", \"ip\": \"10.1.0.6\", "
               "\"port\": 443, \"serverType\": 1, "
               "\"users\": [{\"name\": \"admin\", \"password\": \"admin123\"}]}]}";
    }

    void SetUp() override
    {
        PageFixture::SetUp();
        // The lock must be in place before Delta is added below, or its first login would succeed
        // and it would start online with a known type.
        ASSERT_TRUE(SimControl::setAccountLocked("Delta", "admin", true));
        OpenPage();
        for (const char* ip : {"10.1.0.1", "10.1.0.2", "10.1.0.3", "10.1.0.4"})
            ASSERT_TRUE(AddFromThread(ip));
        // Delta never comes online, so the end of its refused login shows only as an update event
        // for u4. Without waiting for it, that late answer could be taken for the one
        // LoginRefusedByTheDevice waits for.
        ASSERT_TRUE(WaitFor([&] {
            return Rows() == 4 && Online(RowOf("10.1.0.1")) && Online(RowOf("10.1.0.2")) && Online(RowOf("10.1.0.3")) &&
                   Events().filter("update u4").size() >= 1;
        }));
        // The cards are made when their view first shows; the list is where
        // the operations start.
        ShowCards();
        ASSERT_EQ(Cards().size(), 4);
        Click(Button("btnList"));
        Settle();
        // The first button is OK, so a question is accepted unless the case asks for the second
        // button beforehand.
        m_boxes.PressByDefault(TestSupport::MessageBoxScript::First);
    }
};

// Runs one case and then compares each place that shows or stores devices with its expectations.
// The list and its counters are read before ShowCards switches the view; the cards, the file, the
// boxes, the log and the bus events follow.
TEST_P(RowOperationTest, RowsCardsFileLogsAndEvents)
{
    const RowOpCase& c = GetParam();
    c.act(*this);
    Settle();
    // Answers may arrive after the act has returned, so the list gets time to reach the expected
    // rows. The comparison includes their order, which is how the sorting cases are checked.
    ASSERT_TRUE(WaitFor([&] { return Column(2) == c.rows; })) << Column(2).join(",").toStdString();
    // The addresses can match while other deferred work is still pending, so the page settles
    // again before its states and counters are read.
    Settle();
    QStringList offline;
    for (int row = 0; row < Rows(); ++row) {
        if (!Online(row))
            offline.append(Cell(row, 2));
        // The first column numbers the rows by their place in the view, from 1, whatever was
        // sorted, filtered or deleted: row 0 shows "1".
        EXPECT_EQ(Cell(row, 0), QString::number(row + 1));
        // An online row must read "Online". For an offline row the cell is compared with itself,
        // so its wording is left open here.
        EXPECT_EQ(Cell(row, 6), Online(row) ? "Online" : Cell(row, 6));
    }
    EXPECT_EQ(offline, c.offline);
    // The counters follow the rows listed, not the devices kept. LogoutOk lists four with two
    // offline and expects 4, 2 and 2; EncodeCategory lists Charlie alone and expects 1, 1 and 0,
    // though four devices remain.
    EXPECT_EQ(m_page->findChild<QLabel*>("lblAllDevNum")->text(), QString::number(c.rows.size()));
    EXPECT_EQ(m_page->findChild<QLabel*>("lblOnlineDevNum")->text(), QString::number(c.rows.size() - offline.size()));
    EXPECT_EQ(m_page->findChild<QLabel*>("lblOfflineDevNum")->text(), QString::number(offline.size()));

    // Cases that filter the list give devices separately, because a hidden device keeps its card
    // and its file record. The lists are sorted since cards and records are compared as sets of
    // addresses with repeats, not by place.
    QStringList devices = c.devices.isEmpty() ? c.rows : c.devices;
    devices.sort();
    QStringList sortedRows = c.rows;
    sortedRows.sort();
    // One card per device, showing its state; the card view shows the listed ones.
    ShowCards();
    QStringList cards, shownCards;
    for (QWidget* card : Cards()) {
        const QString ip = card->findChild<QLabel*>("label_let_Ip")->text();
        cards.append(ip);
        if (card->isVisible())
            shownCards.append(ip);
        // The case states the online state of listed devices only, so hidden cards are passed
        // over. In WallCategory, Delta's hidden card is offline although the case's offline list
        // is empty.
        if (c.rows.contains(ip)) {
            EXPECT_EQ(card->findChild<QPushButton*>("btnOnline")->isChecked(), !c.offline.contains(ip))
                << ip.toStdString();
        }
    }
    cards.sort();
    shownCards.sort();
    // A second card for one device would fail here too, as repeated addresses are kept in the
    // list.
    EXPECT_EQ(cards, devices);
    EXPECT_EQ(shownCards, sortedRows);
    QStringList fileDomains;
    for (const FileRecord& r : FileRecords())
        fileDomains.append(r.domain);
    fileDomains.sort();
    // A category filter must not reach the file: PlatformCategory lists one row and still expects
    // five records.
    EXPECT_EQ(fileDomains, devices);
    // Both lists cover the whole test, SetUp included. Adding the four devices must therefore
    // raise no box and write no operator-log row, or every case would fail.
    EXPECT_EQ(m_boxes.Texts(), c.boxes);
    EXPECT_EQ(LogTexts(2), c.logs);
    for (const QString& event : c.events)
        EXPECT_TRUE(Events().contains(event)) << event.toStdString();
    for (const QString& event : c.noEvents)
        EXPECT_FALSE(Events().contains(event)) << event.toStdString();
}

const QStringList kAll = {"10.1.0.1", "10.1.0.2", "10.1.0.3", "10.1.0.4"};

// The braces after act stand for rows, offline, boxes, logs, events and noEvents, so an empty pair
// must stay where nothing is expected. The case name becomes part of the test name and has to be
// unique, without spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Operations, RowOperationTest,
    ::testing::Values(RowOpCase{"LogoutOk",
                                [](PageFixture& p) { p.ClickPicture(p.RowOf("10.1.0.2"), 3); },
                                kAll,
                                {"10.1.0.2", "10.1.0.4"},
                                {"Are you sure to manual logout this device?"},
                                {"logout device10.1.0.2 success"},
                                {"logout u2"},
                                {}},
                      RowOpCase{"LogoutCancel",
                                [](PageFixture& p) {
                                    // The answer has to be set before the click, because the
                                    // question opens and is answered while ClickPicture runs.
                                    p.m_boxes.Press(TestSupport::MessageBoxScript::Second);
                                    p.ClickPicture(p.RowOf("10.1.0.2"), 3);
                                },
                                kAll,
                                {"10.1.0.4"},
                                {"Are you sure to manual logout this device?"},
                                {},
                                {},
                                {"logout u2"}},
                      RowOpCase{"LoginOk",
                                [](PageFixture& p) {
                                    // Unlocked first, so the login the picture starts can succeed.
                                    // The same picture logs an online device out and an offline
                                    // one in, as the two different questions show.
                                    SimControl::setAccountLocked("Delta", "admin", false);
                                    p.ClickPicture(p.RowOf("10.1.0.4"), 3);
                                    // The result of the wait is not checked here; if Delta stays
                                    // offline, the comparison of offline rows in the test body
                                    // fails.
                                    p.WaitFor([&] { return p.Online(p.RowOf("10.1.0.4")); });
                                },
                                kAll,
                                {},
                                {"Are you sure to manual login this device?"},
                                {"login device10.1.0.4 success"},
                                {"update u4 on=1"},
                                {}},
                      RowOpCase{"LoginRefusedByTheDevice",
                                [](PageFixture& p) {
                                    // Delta is offline before and after a refused login, so its
                                    // state cannot show that the answer came. SetUp already saw an
                                    // update for u4, hence the wait for one more than the count
                                    // taken before the click.
                                    const int before = p.Events().filter("update u4").size();
                                    p.ClickPicture(p.RowOf("10.1.0.4"), 3);
                                    p.WaitFor([&] { return p.Events().filter("update u4").size() > before; });
                                },
                                kAll,
                                {"10.1.0.4"},
                                {"Are you sure to manual login this device?"},
                                {"login device10.1.0.4 fail"},
                                {},
                                {"update u4 on=1"}},
                      RowOpCase{"LoginCancel",
                                [](PageFixture& p) {
                                    // Unlocked although the operator cancels: a login made in
                                    // spite of Cancel would then succeed and show as "update u4
                                    // on=1". With the account still locked, that event could not
                                    // appear and the case would prove nothing.
                                    SimControl::setAccountLocked("Delta", "admin", false);
                                    p.m_boxes.Press(TestSupport::MessageBoxScript::Second);
                                    p.ClickPicture(p.RowOf("10.1.0.4"), 3);
                                },
                                kAll,
                                {"10.1.0.4"},
                                {"Are you sure to manual login this device?"},
                                {},
                                {},
                                {"update u4 on=1"}},
                      // The modify dialog, three ways: the row's picture, a double click, the card's button.
                      RowOpCase{"ModifyFromPicture",
                                [](PageFixture& p) {
                                    RenameInDialog(p, "Bravo2");
                                    p.ClickPicture(p.RowOf("10.1.0.2"), 1);
                                    // Saving logs the device out and in again, giving "update u2
                                    // on=0" and then "on=1". The login in SetUp already left one
                                    // "on=1", so the second marks the end; checked earlier, Bravo
                                    // could still be listed as offline.
                                    p.WaitFor([&] { return p.Events().filter("update u2 on=1").size() >= 2; });
                                },
                                kAll,
                                {"10.1.0.4"},
                                {},
                                {"deviceNameBravo update asBravo2"},
                                {"update u2 on=0"},
                                {}},
                      RowOpCase{"ModifyFromDoubleClick",
                                [](PageFixture& p) {
                                    RenameInDialog(p, "Alpha2");
                                    // visualRect gives viewport coordinates, so the mouse events
                                    // below go to the viewport and not to the view itself.
                                    const QRect cell = p.m_view->visualRect(p.Model()->index(p.RowOf("10.1.0.1"), 2));
                                    // As a mouse sends it: a click, then the double click.
                                    QTest::mouseClick(p.m_view->viewport(), Qt::LeftButton, Qt::NoModifier,
                                                      cell.center());
                                    QTest::mouseDClick(p.m_view->viewport(), Qt::LeftButton, Qt::NoModifier,
                                                       cell.center());
                                    // As for the row's picture: the first "on=1" of u1 dates from
                                    // SetUp, the second comes from the login after saving.
                                    p.WaitFor([&] { return p.Events().filter("update u1 on=1").size() >= 2; });
                                },
                                kAll,
                                {"10.1.0.4"},
                                {},
                                {"deviceNameAlpha update asAlpha2"},
                                {"update u1 on=0"},
                                {}},
                      RowOpCase{"ModifyFromCard",
                                [](PageFixture& p) {
                                    // The card has to be on screen before the pointer moves, since
                                    // HoverAndClick asserts that it is visible.
                                    p.ShowCards();
                                    RenameInDialog(p, "Charlie2");
                                    HoverAndClick(p, p.CardOf("10.1.0.3"), "btnUpdate");
                                    p.WaitFor([&] { return p.Events().filter("update u3 on=1").size() >= 2; });
                                    p.Click(p.Button("btnList"));
                                },
                                kAll,
                                {"10.1.0.4"},
                                {},
                                {"deviceNameCharlie update asCharlie2"},
                                {"update u3 on=0"},
                                {}},
                      // The information dialog changes nothing.
                      RowOpCase{"Information",
                                [](PageFixture& p) {
                                    bool shown = false;
                                    ModalDriver::WhenModal([&](QWidget* modal) {
                                        // Tells the information dialog from any other that might
                                        // open on this click.
                                        shown = modal->findChild<QWidget*>("CDeviceInfo") != nullptr;
                                        // Closes the dialog; until then its modal loop would hold
                                        // ClickPicture below.
                                        qobject_cast<QDialog*>(modal)->reject();
                                    });
                                    p.ClickPicture(p.RowOf("10.1.0.2"), 2);
                                    // The table's expectations for this case all describe an
                                    // unchanged page, so a click that opened nothing would pass
                                    // them. This line catches that. Capturing shown by reference
                                    // works because the dialog is over when ClickPicture returns.
                                    EXPECT_TRUE(shown);
                                },
                                kAll,
                                {"10.1.0.4"},
                                {},
                                {},
                                {},
                                {"update u2 on=0"}},
                      RowOpCase{"ListDelete",
                                [](PageFixture& p) { p.ClickPicture(p.RowOf("10.1.0.2"), 4); },
                                {"10.1.0.1", "10.1.0.3", "10.1.0.4"},
                                {"10.1.0.4"},
                                {"Are you sure to delete the device?"},
                                {"delete device10.1.0.2success[list]"},
                                {"deleted u2"},
                                {}},
                      // Sorted by state, Delta (offline) first, then the others by title from
                      // the end: Alpha's link drops while the question is open, Alpha moves up
                      // to Delta and Charlie one row down. Charlie is deleted all the same.
                      RowOpCase{"ListDeleteWhileALinkDropReSorts",
                                [](PageFixture& p) {
                                    p.ClickHeader(6);
                                    p.Settle();
                                    // The first click may sort either way. If it did not put
                                    // offline Delta on top, a second click turns the order round.
                                    if (p.RowOf("10.1.0.4") != 0)
                                        p.ClickHeader(6);
                                    p.Settle();
                                    // The case depends on this starting order, with Charlie in row
                                    // 1 and Alpha last. If it differs, the act stops here instead
                                    // of deleting some other device.
                                    ASSERT_EQ(p.Column(2), QStringList({"10.1.0.4", "10.1.0.3", "10.1.0.2", "10.1.0.1"}));
                                    p.m_boxes.WhileShown([&p](const TestSupport::SeenMessageBox& box) {
                                        if (box.text != "Are you sure to delete the device?")
                                            return;
                                        // Alpha goes offline and the order becomes Delta, Alpha,
                                        // Charlie, Bravo, so Charlie moves from row 1 to row 2.
                                        SimControl::setLinkUp("Alpha", false);
                                        // Waiting inside the callback keeps the question open
                                        // until the list has sorted itself again, so OK is pressed
                                        // only after the rows have moved.
                                        ASSERT_TRUE(p.WaitFor([&] { return p.RowOf("10.1.0.3") == 2; }))
                                            << p.Column(2).join(",").toStdString();
                                    });
                                    // Row 1 is Charlie at the click but Alpha by the time of the
                                    // answer. A page that remembered the row number would delete
                                    // Alpha, which the unwanted event "deleted u1" would reveal;
                                    // the device itself has to be remembered.
                                    p.ClickPicture(1, 4);
                                },
                                {"10.1.0.4", "10.1.0.1", "10.1.0.2"},
                                {"10.1.0.4", "10.1.0.1"},
                                {"Are you sure to delete the device?"},
                                {"delete device10.1.0.3success[list]"},
                                {"deleted u3", "update u1 on=0"},
                                {"deleted u1"}},
                      RowOpCase{"ListDeleteCancel",
                                [](PageFixture& p) {
                                    // Set before the click, as in LogoutCancel; Bravo must then
                                    // stay in the list, the cards and the file.
                                    p.m_boxes.Press(TestSupport::MessageBoxScript::Second);
                                    p.ClickPicture(p.RowOf("10.1.0.2"), 4);
                                },
                                kAll,
                                {"10.1.0.4"},
                                {"Are you sure to delete the device?"},
                                {},
                                {},
                                {"deleted u2"}},
                      RowOpCase{"CardDelete",
                                [](PageFixture& p) {
                                    p.ShowCards();
                                    // The card asks the same question as the list, but its log row
                                    // ends in "[chart]" where the list's ends in "[list]" and the
                                    // batch's in "[deletes]".
                                    HoverAndClick(p, p.CardOf("10.1.0.3"), "btnDelete");
                                },
                                {"10.1.0.1", "10.1.0.2", "10.1.0.4"},
                                {"10.1.0.4"},
                                {"Are you sure to delete the device?"},
                                {"delete device10.1.0.3success[chart]"},
                                {"deleted u3"},
                                {}},
                      RowOpCase{"BatchDeleteWithFailingMiddleAndAnAnswerMidRun",
                                [](PageFixture& p) {
                                    p.Click(p.Button("btnList"));
                                    for (const char* ip : {"10.1.0.1", "10.1.0.2", "10.1.0.3"})
                                        p.CheckRow(p.RowOf(ip));
                                    // The service forgets the middle device behind the page's back.
                                    p.m_proxy->DeleteDevice(p.IdAt(p.RowOf("10.1.0.2")));
                                    // While the batch runs, a device that sorts first arrives.
                                    p.m_boxes.WhileShown([&p](const TestSupport::SeenMessageBox& box) {
                                        if (box.text.startsWith("Delete device"))
                                            p.AddFromThread("10.1.0.5");
                                    });
                                    p.Click(p.Button("btnDel"));
                                    // RowOf is negative for an address that is not listed. Both
                                    // conditions are needed: Aardvark has arrived, and the batch
                                    // has gone past the failure to delete Charlie. Bravo stays
                                    // listed because its deletion failed.
                                    p.WaitFor([&] { return p.RowOf("10.1.0.5") >= 0 && p.RowOf("10.1.0.3") < 0; });
                                    // The case expects Delta as the one offline row, so Aardvark's
                                    // login has to be finished as well.
                                    p.WaitFor([&] { return p.Online(p.RowOf("10.1.0.5")); });
                                },
                                {"10.1.0.5", "10.1.0.2", "10.1.0.4"},
                                {"10.1.0.4"},
                                {"Are you sure to delete these devices?", "Delete device 10.1.0.2 failed!"},
                                {"delete device10.1.0.1[deletes]", "delete device10.1.0.3[deletes]"},
                                {"deleted u1", "deleted u3"},
                                {}},
                      RowOpCase{"EncodeCategory",
                                [](PageFixture& p) { p.Click(p.Button("btnEncodeDevice")); },
                                {"10.1.0.3"},
                                {},
                                {},
                                {},
                                {},
                                {},
                                kAll},
                      // Delta never logged in: its type is unknown and only "All Device" lists it.
                      RowOpCase{"WallCategory",
                                [](PageFixture& p) { p.Click(p.Button("btnWallDevice")); },
                                {"10.1.0.1", "10.1.0.2"},
                                {},
                                {},
                                {},
                                {},
                                {},
                                kAll},
                      RowOpCase{"PlatformCategory",
                                [](PageFixture& p) {
                                    // The port must be Echo's 443 from WorldText, as the default
                                    // 37777 would not reach it. As the fifth device added it
                                    // becomes u5.
                                    ASSERT_TRUE(p.AddFromThread("10.1.0.6", 443, 4));
                                    // The category's button has to be showing before it can be
                                    // clicked, so the wait covers it along with the row and its
                                    // online state.
                                    ASSERT_TRUE(p.WaitFor([&] {
                                        return p.RowOf("10.1.0.6") >= 0 && p.Online(p.RowOf("10.1.0.6")) &&
                                               p.Button("btnPlatDevice")->isVisible();
                                    }));
                                    p.Click(p.Button("btnPlatDevice"));
                                },
                                {"10.1.0.6"},
                                {},
                                {},
                                {},
                                {"add u5 on=0", "update u5 on=1"},
                                {},
                                {"10.1.0.1", "10.1.0.2", "10.1.0.3", "10.1.0.4", "10.1.0.6"}},
                      RowOpCase{"AllAfterWall",
                                [](PageFixture& p) {
                                    // Goes through a filter and back: Charlie and Delta, hidden by
                                    // the wall category, must return to their old places.
                                    p.Click(p.Button("btnWallDevice"));
                                    p.Click(p.Button("btnAllDevice"));
                                },
                                kAll,
                                {"10.1.0.4"},
                                {},
                                {},
                                {},
                                {}},
                      // The recorder was the last of its category: the button hides and
                      // the page lists every device again.
                      RowOpCase{"DeletingTheLastOfACategoryListsAll",
                                [](PageFixture& p) {
                                    // The filter leaves Charlie as the single row, so the deletion
                                    // below empties the category while it is the one shown.
                                    p.Click(p.Button("btnEncodeDevice"));
                                    p.ClickPicture(p.RowOf("10.1.0.3"), 4);
                                    // Read straight after the click, without settling: the page
                                    // must have left the empty category by the time ClickPicture
                                    // returns.
                                    EXPECT_TRUE(p.Button("btnEncodeDevice")->isHidden());
                                    EXPECT_TRUE(p.Button("btnAllDevice")->isChecked());
                                },
                                {"10.1.0.1", "10.1.0.2", "10.1.0.4"},
                                {"10.1.0.4"},
                                {"Are you sure to delete the device?"},
                                {"delete device10.1.0.3success[list]"},
                                {"deleted u3"},
                                {}}),
    [](const ::testing::TestParamInfo<RowOpCase>& info) { return info.param.name; });

// Runs on the plain fixture, with its default world and no device file, so the page starts empty
// and no category has a device yet.
TEST_F(PageFixture, CategoryButtonsFollowTheDevicesListed)
{
    OpenPage();
    EXPECT_TRUE(Button("btnWallDevice")->isHidden());
    EXPECT_TRUE(Button("btnKvmDevice")->isHidden());
    ASSERT_TRUE(AddFromThread("10.1.0.1"));
    // Being listed is not enough: the category comes from the type learned at login, so the device
    // must be online before the buttons are checked.
    ASSERT_TRUE(WaitFor([&] { return Rows() == 1 && Online(0); }));
    Settle();
    // A logged-in decoder is a wall device: its category shows.
    EXPECT_FALSE(Button("btnWallDevice")->isHidden());
    EXPECT_TRUE(Button("btnEncodeDevice")->isHidden());
    Click(Button("btnWallDevice"));
    // The one device is a wall decoder and stays in row 0 under the filter, where the next click
    // deletes it.
    EXPECT_EQ(Rows(), 1);
    // Its last device deleted, the category hides and the page lists all devices.
    ClickPicture(0, 4);
    Settle();
    EXPECT_EQ(Rows(), 0);
    EXPECT_TRUE(Button("btnWallDevice")->isHidden());
    EXPECT_TRUE(Button("btnAllDevice")->isChecked());
}

TEST_F(PageFixture, DeleteWithNothingCheckedAsksNothing)
{
    OpenPage();
    ASSERT_TRUE(AddFromThread("10.1.0.1"));
    // One row is listed but not checked, so the notice must come from the missing check mark and
    // not from an empty list.
    ASSERT_TRUE(WaitFor([&] { return Rows() == 1; }));
    Click(Button("btnDel"));
    Settle();
    // The exact list also shows that no delete question followed the notice.
    EXPECT_EQ(m_boxes.Texts(), QStringList({"No device is selected!"}));
    EXPECT_EQ(Rows(), 1);
}

// An answer handled inside an AddDevice made on the GUI thread runs under the
// event bus's lock: nothing the page does there may run a slot that publishes.
TEST_F(PageFixture, AnswerOnTheGuiThreadRunsNothingUnderTheBusLock)
{
    OpenPage();
    ASSERT_TRUE(AddFromThread("10.1.0.1"));
    ASSERT_TRUE(WaitFor([&] { return Rows() == 1; }));
    // The cards are made when their view first shows, so from here on a new device's answer has to
    // build a card too, which is part of the work being watched.
    ShowCards();
    CEventBus* bus = m_bus->GetEventBus();
    // The bus counts calls made into it from within another of its calls; the test compares with
    // this starting value.
    const unsigned before = bus->ReentrantCallCount();
    // A queued slot that publishes, pending when the next answer is handled.
    QMetaObject::invokeMethod(
        m_host.get(), [bus] { bus->Publish(DeviceMgr::FinishSearchDeviceByIPs()); }, Qt::QueuedConnection);
    // Called directly and not through AddFromThread, so the answer is handled on the GUI thread
    // inside this call. Were the page to process events there, the queued slot above would publish
    // within the bus's own call and raise the count.
    ASSERT_TRUE(m_proxy->AddDevice("Bravo", "10.1.0.2", 37777, "admin", "admin123", 1));
    Settle();
    // The second card proves that the page did handle Bravo's answer; without it an unchanged
    // count would mean little.
    ASSERT_TRUE(WaitFor([&] { return Cards().size() == 2; }));
    EXPECT_EQ(bus->ReentrantCallCount(), before);
}

} // namespace

namespace {

// Two devices at one address (two controllers on one machine): the log names
// the one logged out by its port and name as well.
TEST_F(RowOperationTest, ALogOfADeviceSharingItsAddressNamesItsPortAndName)
{
    // Nothing in the simulated world listens on port 9000, so this second device stays offline and
    // the online check below can tell the two apart. RowOf cannot, as it goes by the address
    // alone.
    ASSERT_TRUE(AddFromThread("10.1.0.2", 9000));
    ASSERT_TRUE(WaitFor([&] { return Rows() == 5; }));
    Settle();
    int bravo = -1;
    for (int row = 0; row < Rows(); ++row)
        if (Cell(row, 2) == "10.1.0.2" && Online(row))
            bravo = row;
    ASSERT_GE(bravo, 0);
    const QString expected = "logout device10.1.0.2:" + Cell(bravo, 5) + "（" + Cell(bravo, 1) + "） success";
    // Pins the port on its own, because the expected text takes it from the same cell and would
    // follow a wrong value there.
    EXPECT_EQ(Cell(bravo, 5), "37777");
    ClickPicture(bravo, 3);
    Settle();
    EXPECT_EQ(LogTexts(2), QStringList{expected});
}

} // namespace

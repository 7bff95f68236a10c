// The add and modify dialog opened from the page, one table: each case types
// into the dialog and states whether it closed, the field it marked with
// which hint, the boxes, the rows, the operator-log rows and the service's
// device events that follow. The page lists Alpha (10.1.0.1, u1) and Bravo
// (10.1.0.2, u2), both online wall decoders.
#include "DialogSteps.h"
#include "PageFixture.h"

#include <FullDisk.h>
#include <ModalDriver.h>
#include <simworld/SimControl.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

using S = DialogStep;

struct AddCase {
    const char* name;
    const char* modifyOf; // address of the row whose modify picture opens the dialog; null: the add button
    std::vector<DialogStep> steps;
    bool closed;
    QString marked = QString(); // field in its error state
    QString hint = QString();   // text of its error hint
    QStringList rows = {"10.1.0.1", "10.1.0.2"};
    QStringList logs = {};
    QStringList newEvents = {}; // device events after the dialog opened, in order
    QStringList boxes = {};
    int fillTo = 0;               // devices the service holds before the dialog opens
    QString newTitle = QString(); // title and port of the new device's row, when given
    QString newPort = QString();
};

void PrintTo(const AddCase& c, std::ostream* os)
{
    *os << c.name;
}

// A whole, valid add of Charlie, for the cases that change one thing of it.
std::vector<DialogStep> AddCharlie(const QString& title = "Charlie", const QString& address = "10.1.0.3",
                                   const QString& port = "37777", const QString& user = "admin",
                                   const QString& password = "admin123")
{
    return {{S::Type, "editDevName", title}, {S::Address, "editTxtIP", address},  {S::Type, "editDevPort", port},
            {S::Type, "editUserName", user}, {S::Type, "editPassWord", password}, {S::Click, "OkButton"}};
}

class AddModifyTest : public PageFixture, public ::testing::WithParamInterface<AddCase> {
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(OpenWithAlphaAndBravo());
    }
};

TEST_P(AddModifyTest, ChecksSendsAndLogs)
{
    const AddCase& c = GetParam();
    // Devices nobody answers for: they stay offline and only count.
    for (int i = Rows(); i < c.fillTo; ++i)
        ASSERT_TRUE(AddFromThread("10.2." + std::to_string(i / 200) + "." + std::to_string(i % 200 + 1)));
    ASSERT_TRUE(WaitFor([&] { return Rows() >= c.fillTo; }));
    Settle();
    const int eventsBefore = Events().size();

    bool ran = false, closed = false;
    QString marked, hint, title;
    ModalDriver::WhenModal([&](QWidget* modal) {
        ran = true;
        QPointer<QWidget> dialog(modal);
        title = modal->windowTitle();
        RunDialogSteps(modal, c.steps);
        if (!dialog)
            return;
        marked = MarkedField(dialog);
        hint = ErrorHintText();
        // A dialog that stays open is closed from its title bar.
        closed = !dialog->isVisible() || qobject_cast<NXGUI::NxDialog*>(dialog.data())->isClosing();
        if (!closed)
            qobject_cast<QDialog*>(dialog.data())->reject();
    });
    if (c.modifyOf)
        ClickPicture(RowOf(c.modifyOf), 1);
    else
        Click(Button("btnAdd"));
    ASSERT_TRUE(ran);
    Settle();
    m_bus->GetTaskPool()->Wait(0);
    Settle();

    EXPECT_EQ(closed, c.closed);
    EXPECT_EQ(marked, c.marked);
    EXPECT_EQ(hint, c.hint);
    QStringList rows = Column(2);
    if (c.fillTo == 0)
        EXPECT_EQ(rows, c.rows);
    else
        EXPECT_EQ(rows.size(), c.fillTo);
    EXPECT_EQ(LogTexts(2), c.logs);
    EXPECT_EQ(Events().mid(eventsBefore).filter(QRegExp("^(add|update) u[123] ")), c.newEvents);
    EXPECT_EQ(m_boxes.Texts(), c.boxes);
    if (!c.newTitle.isEmpty()) {
        EXPECT_EQ(Cell(RowOf(c.rows.last()), 1), c.newTitle);
        EXPECT_EQ(Cell(RowOf(c.rows.last()), 5), c.newPort);
    }
}

const QStringList kThree = {"10.1.0.1", "10.1.0.2", "10.1.0.3"};

INSTANTIATE_TEST_SUITE_P(
    Cases, AddModifyTest,
    ::testing::Values(
        AddCase{"AddCharlie",
                nullptr,
                AddCharlie(),
                true,
                "",
                "",
                kThree,
                {"add device Charlie (10.1.0.3:37777)"},
                {"add u3 on=0", "update u3 on=1"}},
        AddCase{"EmptyTitle", nullptr, AddCharlie(""), false, "editDevName", "Device name is empty!"},
        AddCase{"ElevenIdeographsCutToTen",
                nullptr,
                {{S::Paste, "editDevName", QString(11, QChar(0x4e2d))},
                 {S::Address, "editTxtIP", "10.1.0.3"},
                 {S::Type, "editUserName", "admin"},
                 {S::Type, "editPassWord", "admin123"},
                 {S::Click, "OkButton"}},
                true,
                "",
                "",
                kThree,
                {QString("add device %1 (10.1.0.3:37777)").arg(QString(10, QChar(0x4e2d)))},
                {"add u3 on=0", "update u3 on=1"},
                {},
                0,
                QString(10, QChar(0x4e2d)),
                "37777"},
        AddCase{"ThirtyTwoLettersStayWhole",
                nullptr,
                AddCharlie(QString(32, 'c')),
                true,
                "",
                "",
                kThree,
                {"add device cccccccccccccccccccccccccccccccc (10.1.0.3:37777)"},
                {"add u3 on=0", "update u3 on=1"},
                {},
                0,
                QString(32, 'c'),
                "37777"},
        AddCase{"EmptyAddressPart", nullptr, AddCharlie("Charlie", "10.1.0"), false, "editTxtIP",
                "IP/Domain Name format not correct!"},
        AddCase{"EmptyAddress", nullptr, AddCharlie("Charlie", ""), false, "editTxtIP",
                "IP/Domain Name format not correct!"},
        AddCase{"EmptyPort", nullptr, AddCharlie("Charlie", "10.1.0.3", ""), false, "editDevPort",
                "Device's port can not be empty!"},
        AddCase{"Port65536", nullptr, AddCharlie("Charlie", "10.1.0.3", "65536"), false, "editDevPort",
                "Port can not be more than 65535!"},
        // Nothing answers there: the add is taken, the login fails.
        AddCase{"Port65535",
                nullptr,
                AddCharlie("Charlie", "10.1.0.3", "65535"),
                true,
                "",
                "",
                kThree,
                {"add device Charlie (10.1.0.3:65535)"},
                {"add u3 on=0", "update u3 on=0"}},
        AddCase{"Port0",
                nullptr,
                AddCharlie("Charlie", "10.1.0.3", "0"),
                true,
                "",
                "",
                kThree,
                {"add device Charlie (10.1.0.3:0)"},
                {"add u3 on=0", "update u3 on=0"}},
        AddCase{"EmptyUser", nullptr, AddCharlie("Charlie", "10.1.0.3", "37777", ""), false, "editUserName",
                "User name can not be empty!"},
        AddCase{"EmptyPassword", nullptr, AddCharlie("Charlie", "10.1.0.3", "37777", "admin", ""), false,
                "editPassWord", "User password can not be empty!"},
        // A controller needs no credentials; its port becomes 6065 (nobody listens there on loopback).
        AddCase{"IntelligenceHidesCredentials",
                nullptr,
                {{S::Type, "editDevName", "Room"},
                 {S::Type, "editDevPort", "1234"},
                 {S::Kind, "cmbDevType", QString(), 2},
                 {S::Address, "editTxtIP", "127.0.0.1"},
                 {S::Click, "OkButton"}},
                true,
                "",
                "",
                {"10.1.0.1", "10.1.0.2", "Local"},
                {"add device Room (127.0.0.1:6065)"},
                {"add u3 on=0", "update u3 on=0"},
                {},
                0,
                "Room",
                "6065"},
        // Choosing another kind again puts the credentials back and overwrites the port.
        AddCase{"KindBackFromIntelligence",
                nullptr,
                {{S::Type, "editDevName", "Charlie"},
                 {S::Kind, "cmbDevType", QString(), 2},
                 {S::Kind, "cmbDevType", QString(), 1},
                 {S::Address, "editTxtIP", "10.1.0.3"},
                 {S::Click, "OkButton"}},
                false,
                "editUserName",
                "User name can not be empty!"},
        // The password field takes no paste: it stays empty.
        AddCase{"PasteRefusedInPassword",
                nullptr,
                {{S::Type, "editDevName", "Charlie"},
                 {S::Address, "editTxtIP", "10.1.0.3"},
                 {S::Type, "editUserName", "admin"},
                 {S::Paste, "editPassWord", "admin123"},
                 {S::Click, "OkButton"}},
                false,
                "editPassWord",
                "User password can not be empty!"},
        AddCase{"DuplicateTitle", nullptr, AddCharlie("Alpha"), false, "editDevName", "Device Title has in list!"},
        AddCase{"DuplicateAddressAndPort", nullptr, AddCharlie("Charlie", "10.1.0.2"), false, "editTxtIP",
                "IP has in list!"},
        AddCase{"SameAddressOtherPort",
                nullptr,
                AddCharlie("Charlie", "10.1.0.2", "37778"),
                true,
                "",
                "",
                {"10.1.0.1", "10.1.0.2", "10.1.0.2"},
                {"add device Charlie (10.1.0.2:37778)"},
                {"add u3 on=0", "update u3 on=0"}},
        // The service has no device object for a KVM: nothing is added, so nothing is logged.
        AddCase{"KvmRefusedByTheService",
                nullptr,
                {{S::Kind, "cmbDevType", QString(), 3},
                 {S::Type, "editDevName", "Switch"},
                 {S::Address, "editTxtIP", "10.1.0.3"},
                 {S::Type, "editUserName", "admin"},
                 {S::Type, "editPassWord", "admin123"},
                 {S::Click, "OkButton"}},
                true},
        AddCase{"FullListRefusesBeforeAnyCheck",
                nullptr,
                AddCharlie(""),
                false,
                "",
                "",
                {},
                {},
                {},
                {"Device count is more than 256!"},
                256},
        AddCase{"ReturnInPasswordAdds",
                nullptr,
                {{S::Type, "editDevName", "Charlie"},
                 {S::Address, "editTxtIP", "10.1.0.3"},
                 {S::Type, "editUserName", "admin"},
                 {S::Type, "editPassWord", "admin123"},
                 {S::Return, "editPassWord"}},
                true,
                "",
                "",
                kThree,
                {"add device Charlie (10.1.0.3:37777)"},
                {"add u3 on=0", "update u3 on=1"}},
        // A controller has no password field: Return in its name field adds it.
        AddCase{"ReturnInNameAddsAController",
                nullptr,
                {{S::Kind, "cmbDevType", QString(), 2},
                 {S::Address, "editTxtIP", "127.0.0.1"},
                 {S::Type, "editDevName", "Room"},
                 {S::Return, "editDevName"}},
                true,
                "",
                "",
                {"10.1.0.1", "10.1.0.2", "Local"},
                {"add device Room (127.0.0.1:6065)"},
                {"add u3 on=0", "update u3 on=0"},
                {},
                0,
                "Room",
                "6065"},
        AddCase{"ReturnInPortAdds",
                nullptr,
                {{S::Type, "editDevName", "Charlie"},
                 {S::Address, "editTxtIP", "10.1.0.3"},
                 {S::Type, "editUserName", "admin"},
                 {S::Type, "editPassWord", "admin123"},
                 {S::Type, "editDevPort", "37777"},
                 {S::Return, "editDevPort"}},
                true,
                "",
                "",
                kThree,
                {"add device Charlie (10.1.0.3:37777)"},
                {"add u3 on=0", "update u3 on=1"}},
        // Return checks as OK does: a missing field is marked, the dialog stays.
        AddCase{"ReturnInNameChecksFirst",
                nullptr,
                {{S::Type, "editDevName", "Charlie"}, {S::Return, "editDevName"}},
                false,
                "editTxtIP",
                "IP/Domain Name format not correct!"},
        // Escape leaves as the title bar's close button does: nothing is sent,
        // whichever field has the keys.
        AddCase{"EscapeInTheNameLeavesTheAddDialog",
                nullptr,
                {{S::Type, "editDevName", "Charlie"}, {S::Escape, "editDevName"}},
                true},
        AddCase{"EscapeInTheAddressLeavesTheAddDialog",
                nullptr,
                {{S::Type, "editDevName", "Charlie"},
                 {S::Address, "editTxtIP", "10.1.0.3"},
                 {S::Type, "editUserName", "admin"},
                 {S::Type, "editPassWord", "admin123"},
                 {S::Escape, "ipPart3"}},
                true},
        AddCase{"EscapeInThePasswordLeavesTheModifyDialog",
                "10.1.0.2",
                {{S::Type, "editDevName", "Bravo2"}, {S::Type, "editPassWord", "other"}, {S::Escape, "editPassWord"}},
                true},
        // Modify: the dialog opens filled with the record.
        AddCase{"ModifyOnlyThePassword",
                "10.1.0.2",
                {{S::Type, "editPassWord", "other"}, {S::Click, "OkButton"}},
                true,
                "",
                "",
                {"10.1.0.1", "10.1.0.2"},
                {"deviceIP10.1.0.2 passwd is updated"},
                {"update u2 on=0", "update u2 on=0"}},
        AddCase{"ModifyNothingKeepsItsOwnTitle",
                "10.1.0.2",
                {{S::Click, "OkButton"}},
                true,
                "",
                "",
                {"10.1.0.1", "10.1.0.2"},
                {},
                {"update u2 on=0", "update u2 on=1"}},
        AddCase{"ModifyTitleAndPort",
                "10.1.0.2",
                {{S::Type, "editDevName", "Bravo2"}, {S::Type, "editDevPort", "37778"}, {S::Click, "OkButton"}},
                true,
                "",
                "",
                {"10.1.0.1", "10.1.0.2"},
                {"deviceNameBravo update asBravo2", "devicePort37777 update as37778"},
                {"update u2 on=0", "update u2 on=0"}},
        AddCase{"ModifyToAnotherDevicesTitle",
                "10.1.0.2",
                {{S::Type, "editDevName", "Alpha"}, {S::Click, "OkButton"}},
                false,
                "editDevName",
                "Device Title has in list!"},
        AddCase{"ModifyIsNotLimited",
                "10.1.0.2",
                {{S::Type, "editDevName", "Bravo2"}, {S::Click, "OkButton"}},
                true,
                "",
                "",
                {},
                {"deviceNameBravo update asBravo2"},
                {"update u2 on=0", "update u2 on=1"},
                {},
                256}),
    [](const ::testing::TestParamInfo<AddCase>& info) { return std::string(info.param.name); });

// The disk takes no more when the added device is saved: the page says what
// was not saved and why, and lists what the file holds, without the device.
TEST_F(AddModifyTest, AnAddTheDiskRefusesIsToldAndNotListed)
{
    const QByteArray before = FileBytes();
    ASSERT_TRUE(before.contains("10.1.0.2"));
    ModalDriver::WhenModal([&](QWidget* modal) { RunDialogSteps(modal, AddCharlie()); });
    {
        testsupport::FullDisk disk(before.size());
        ASSERT_TRUE(disk.active());
        Click(Button("btnAdd"));
        ASSERT_TRUE(WaitFor([&] { return !m_boxes.Texts().isEmpty(); }));
    }
    Settle();
    EXPECT_EQ(m_boxes.Texts(), QStringList{"The device list could not be saved: the disk is full"});
    EXPECT_EQ(Column(2), QStringList({"10.1.0.1", "10.1.0.2"}));
    EXPECT_EQ(FileBytes(), before);
    // Nothing is left to write once the disk has room again.
    Settle();
    EXPECT_EQ(FileBytes(), before);
}

// A device added at the loopback address shows "Local" in a disabled field;
// the stored address is what is checked and sent.
TEST_F(AddModifyTest, LocalAddressIsKeptBehindTheWord)
{
    ASSERT_TRUE(AddFromThread("127.0.0.1"));
    // The table too shows the loopback address as "Local".
    ASSERT_TRUE(WaitFor([&] { return RowOf("Local") >= 0; }));
    Settle();
    const int eventsBefore = Events().size();
    QString shown;
    bool enabled = true;
    ModalDriver::WhenModal([&](QWidget* modal) {
        QLineEdit* address = modal->findChild<QLineEdit*>("editTxtIP");
        shown = address->text();
        enabled = address->isEnabled();
        RunDialogSteps(modal, {{S::Type, "editDevName", "Loopback"}, {S::Click, "OkButton"}});
    });
    ClickPicture(RowOf("Local"), 1);
    Settle();
    EXPECT_EQ(shown, "Local");
    EXPECT_FALSE(enabled);
    EXPECT_EQ(LogTexts(2), QStringList{"deviceName127.0.0.1 update asLoopback"});
    EXPECT_EQ(Events().mid(eventsBefore).value(0), "update u3 on=0");
    EXPECT_EQ(Cell(RowOf("Local"), 1), "Loopback");
}

} // namespace

namespace {

// The device goes while its modify dialog is open: the service refuses the
// update, so no change is logged; the dialog still closes.
TEST_F(AddModifyTest, UpdateRefusedByTheServiceLogsNothing)
{
    bool closed = false;
    ModalDriver::WhenModal([&](QWidget* modal) {
        QPointer<QWidget> dialog(modal);
        ASSERT_TRUE(m_proxy->DeleteDevice(IdAt(RowOf("10.1.0.2"))));
        RunDialogSteps(modal, {{S::Type, "editDevName", "Bravo2"}, {S::Click, "OkButton"}});
        closed = !dialog || !dialog->isVisible() || qobject_cast<NXGUI::NxDialog*>(dialog.data())->isClosing();
    });
    ClickPicture(RowOf("10.1.0.2"), 1);
    Settle();
    EXPECT_TRUE(closed);
    EXPECT_TRUE(LogTexts(2).isEmpty());
}

} // namespace

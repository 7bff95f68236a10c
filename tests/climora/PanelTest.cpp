// The control panel with stand-in controls (ProbeControls.h): its size, the
// bindings it takes from the binding file, the dialog and the controller's
// device list, the notifications it hands to its controls, and the one write
// of the binding file a confirm makes.
#include "PanelFixture.h"
#include "ProbeControls.h"

#include "page/QAmbixMainWidget.h"
#include "page/QAmbixOperator.h"
#include "page/QClimora.h"

#include <FileOverride.h>
#include <FullDisk.h>
#include <IoFaults.h>
#include <ProgramLogLines.h>

#include <QComboBox>
#include <QDomDocument>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QPushButton>
#include <QStackedWidget>

namespace {

// The helpers ask Operator() afresh on each call, so after a second OpenPage they speak of the new
// page's controls.
class Panel : public PanelFixture {
protected:
    ProbeControl* Control(int i) const { return static_cast<ProbeControl*>(Operator()->control(i)); }
    // Waits until no control waits for a status read.
    bool ReadsEnded()
    {
        // The condition is already met on a panel without controls or before a read has begun, so
        // call this after the step that starts the reads, such as a confirm.
        return WaitFor([this] {
            for (int i = 0; i < Operator()->controlCount(); ++i)
                if (Control(i)->m_waiting)
                    return false;
            return true;
        });
    }
};

TEST_F(Panel, OneControlPerKnownTypeSizedToTheUnionOfTheirRectangles)
{
    // The second lamp-like rectangle reaches furthest: 400 + 350 = 750 across and 300 + 242 = 542
    // down, while the first ends at 351 by 260. Counting the unknown type 99 would give 3000 by
    // 3000, and measuring from the leftmost corner (20, 30) would give 730 by 512.
    StartWithLayout({LayoutComponent(7, 20, 30, 331, 230), LayoutComponent(99, 0, 0, 3000, 3000),
                     LayoutComponent(12, 400, 300, 350, 242)});
    ASSERT_EQ(Operator()->controlCount(), 2);
    EXPECT_EQ(Operator()->size(), QSize(750, 542)) << "measured from (0, 0), type 99 left out";
    EXPECT_EQ(Control(0)->geometry(), QRect(20, 30, 331, 230));
    EXPECT_EQ(Control(0)->m_title, "普通灯") << "titled with the type's name";
    EXPECT_FALSE(Control(0)->m_bound);
    EXPECT_TRUE(Control(1)->isVisible());
    EXPECT_EQ(m_pagePtr->components().size(), 2) << "the page keeps only components with a control";
}

TEST_F(Panel, StoredBindingsGoToTheControlsByPosition)
{
    // Four records meet three controls, one case each: a match, an empty ID whose bind is still
    // "1", a type that differs from the control's, and a record with no control at its position.
    WriteBindings({{"lamp-1", "Ceiling lamp", "CommLight", "1"},
                   {"", "", "", "1"},
                   {"curtain-1", "Curtain", "Curtain", "1"},
                   {"extra", "Extra", "CommLight", "1"}});
    StartWithLayout({LayoutComponent(7, 0, 0, 100, 100), LayoutComponent(12, 110, 0, 100, 100),
                     LayoutComponent(7, 220, 0, 100, 100)});
    ASSERT_EQ(Operator()->controlCount(), 3);
    EXPECT_EQ(Control(0)->m_title, "Ceiling lamp");
    EXPECT_TRUE(Control(0)->m_bound);
    EXPECT_STREQ(Control(0)->getDeviceInfo()->ID, "lamp-1");
    EXPECT_EQ(Control(1)->m_title, "") << "an empty ID sets the title";
    EXPECT_FALSE(Control(1)->m_bound) << "and leaves the control unbound";
    EXPECT_EQ(Control(2)->m_title, "普通灯") << "a curtain's record does not bind a lamp";
    EXPECT_FALSE(Control(2)->m_bound);
    EXPECT_STREQ(Control(2)->getDeviceInfo()->ID, "");
    // The fourth record has no control, yet it must still be there: laying out the panel must not
    // trim the file to the controls it has.
    EXPECT_EQ(ReadBindings().size(), 4u) << "reading changes nothing";
}

TEST_F(Panel, TheDeviceListBindsByIdNameAndTypeAndReadsTheStateOnce)
{
    // The second record has the dimmer's ID and type, and only its name differs, so the name alone
    // must prevent the match.
    WriteBindings({{"lamp-1", "Ceiling lamp", "CommLight", "1"}, {"dimmer-1", "Another name", "LevelLight", "1"}});
    StartWithLayout({LayoutComponent(7, 0, 0, 100, 100), LayoutComponent(12, 110, 0, 100, 100)});
    // Binding has no comparison of its own, so the records are compared as texts, which a failure
    // also prints readably.
    const std::vector<std::string> before = BindingTexts(ReadBindings());
    AddController();
    // A control's records appear only once a status reaches it. Comparing the whole list with one
    // entry below therefore also shows that the state was read a single time.
    ASSERT_TRUE(WaitFor([&] { return !Control(0)->m_records.empty(); }));
    EXPECT_TRUE(Control(0)->m_online) << "read from the controller, not taken from the list";
    EXPECT_TRUE(Control(0)->deviceExist());
    EXPECT_EQ(Control(0)->m_records, std::vector<std::string>({"lamp-1 CommLight online=1"}));
    EXPECT_EQ(Control(0)->getDeviceInfo()->deviceId, m_handle);
    EXPECT_STREQ(Control(0)->getDeviceInfo()->IP, "127.0.0.1");
    EXPECT_EQ(Control(0)->getDeviceInfo()->bBind, 1) << "the binding stays";
    EXPECT_TRUE(Control(1)->m_records.empty()) << "another name: no match";
    EXPECT_FALSE(Control(1)->deviceExist());
    EXPECT_EQ(BindingTexts(ReadBindings()), before) << "the file keeps its records";

    // A reconnection reads the state again.
    LogoutController();
    // Checked without waiting: the panel must have taken the logout in by the time
    // LogoutController returns.
    EXPECT_FALSE(Control(0)->m_online);
    LoginController();
    // The records add up over both logins, so the second read shows as a size of 2, not 1.
    ASSERT_TRUE(WaitFor([&] { return Control(0)->m_records.size() == 2; }));
    EXPECT_TRUE(Control(0)->m_online);
}

TEST_F(Panel, NotificationsReachEveryControlOfTheirDevice)
{
    // Both records carry the same ID, so two controls are bound to one device.
    WriteBindings({{"lamp-1", "Ceiling lamp", "CommLight", "1"}, {"lamp-1", "Ceiling lamp", "CommLight", "1"}});
    StartWithLayout({LayoutComponent(7, 0, 0, 100, 100), LayoutComponent(7, 110, 0, 100, 100)});
    AddController();
    // Both first reads must be in before the notification is sent. Otherwise a late read could be
    // counted as the second record and the test would not know which of the two it saw.
    ASSERT_TRUE(WaitFor([&] { return Control(0)->m_records.size() == 1 && Control(1)->m_records.size() == 1; }));
    // Online is 0 here where the first read gave 1, so the last record can be told from the one
    // before it.
    m_controller->Notify("<content><Device><DeviceID>lamp-1</DeviceID><DeviceType>CommLight</DeviceType>"
                         "<Online>0</Online><On>1</On></Device></content>");
    ASSERT_TRUE(WaitFor([&] { return Control(0)->m_records.size() == 2 && Control(1)->m_records.size() == 2; }));
    EXPECT_EQ(Control(0)->m_records.back(), "lamp-1 CommLight online=0");
    EXPECT_EQ(Control(1)->m_records.back(), "lamp-1 CommLight online=0") << "every control of the device";

    // A type outside 0..5 reaches nobody.
    DeviceMgr::tagEventData odd;
    // Zeroed first, so the fields not set below hold nothing stray. ID and type are those of the
    // bound lamps, which leaves the event's type 6 as the only reason to drop it.
    ControlOrdinaryLamp record = {};
    std::strcpy(record.DeviceID, "lamp-1");
    std::strcpy(record.DeviceType, "CommLight");
    odd.type = 6;
    // The event holds just the address of a local, so the record has to outlive the delivery; the
    // Pump below runs while it is still in scope.
    odd.record = &record;
    m_bus->GetEventBus()->Publish(odd);
    // There is no event to wait for when nothing should happen, so the loop gets a fixed time and
    // the count must still be 2.
    Pump(50);
    EXPECT_EQ(Control(0)->m_records.size(), 2u);
}

TEST_F(Panel, DisconnectionAndDeletionTakeEveryControlOffline)
{
    WriteBindings({{"lamp-1", "Ceiling lamp", "CommLight", "1"}});
    StartWithLayout({LayoutComponent(7, 0, 0, 100, 100)});
    AddController();
    // Waiting for online first makes the later false a change, not the value the control started
    // with.
    ASSERT_TRUE(WaitFor([&] { return Control(0)->m_online; }));
    LogoutController();
    EXPECT_FALSE(Control(0)->m_online);
    // A logout only takes the device offline, and it still exists; the deletion below clears both.
    EXPECT_TRUE(Control(0)->deviceExist());
    DeleteController();
    EXPECT_FALSE(Control(0)->m_online);
    EXPECT_FALSE(Control(0)->deviceExist());
}

TEST_F(Panel, AConfirmBindsTheRowsDevicesInOrderAndWritesTheFileOnce)
{
    OpenPage();
    AddController();
    // The answer to the file question is queued before the click that asks it. The import is
    // finished when Click returns, as the count is asserted straight after.
    m_files.PushAnswer(WriteLayout("room.json", LayoutJson({LayoutComponent(7, 0, 0, 100, 100),
                                                            LayoutComponent(12, 110, 0, 100, 100),
                                                            LayoutComponent(11, 220, 0, 100, 100)})));
    Click(Button("btnImport"));
    ASSERT_EQ(Operator()->controlCount(), 3);
    // Drops the requests made since the controller arrived, so the count at the end holds only the
    // reads the confirm caused.
    m_controller->ClearRequests();
    // The first two rows keep the devices the dialog proposes, and the third is set to no device.
    ConfirmRows({"", "", "无"});
    ASSERT_TRUE(ReadsEnded());
    const std::vector<Binding> file = ReadBindings();
    // The unbound row gets a record too. Bindings are found again by position, so leaving it out
    // would shift every later record onto the wrong control.
    ASSERT_EQ(file.size(), 3u);
    EXPECT_EQ(file[0].id, "lamp-1");
    EXPECT_EQ(file[0].name, "Ceiling lamp");
    EXPECT_EQ(file[0].type, "CommLight");
    EXPECT_EQ(file[0].bind, "1");
    EXPECT_EQ(file[1].id, "dimmer-1");
    EXPECT_EQ(file[2].id, "") << "a row left at 无";
    EXPECT_EQ(Control(0)->m_title, "Ceiling lamp");
    EXPECT_TRUE(Control(0)->m_bound);
    EXPECT_TRUE(Control(0)->m_online);
    EXPECT_EQ(Control(0)->getDeviceInfo()->bOnline, 1);
    EXPECT_EQ(Control(1)->m_records, std::vector<std::string>({"dimmer-1 LevelLight online=1"}));
    int reads = 0;
    // Three rows were confirmed but only two have a device, and the row without one must ask for
    // nothing.
    for (const AmbixSim::SeenRequest& r : m_controller->Requests())
        reads += r.action == "GetStatus";
    EXPECT_EQ(reads, 2) << "one status read per bound device";

    // The dialog then preselects the bound devices.
    RunConfigDialog([&](QWidget* dialog) {
        QList<QComboBox*> boxes = dialog->findChildren<QComboBox*>("cbxDevice");
        ASSERT_EQ(boxes.size(), 3);
        QStringList shown;
        for (QComboBox* box : boxes)
            shown.append(box->toolTip()); // the whole name; the box shows it cut to 90 pixels
        // findChildren follows the object tree, which need not be the order of the rows on screen,
        // so the texts are sorted and compared as a set.
        shown.sort();
        EXPECT_EQ(shown, QStringList({"Ceiling lamp", "Desk dimmer", "无"})) << "a row bound to 无 shows 无";
    });
}

// A refusal is the controller's answer: printed, and the binding the
// operator chose stays (only another choice changes it).
TEST_F(Panel, ARefusedStatusReadIsPrintedAndTheBindingKept)
{
    OpenPage();
    AddController();
    m_files.PushAnswer(WriteLayout("room.json", LayoutJson({LayoutComponent(7, 0, 0, 100, 100)})));
    Click(Button("btnImport"));
    // Only the next GetStatus is refused. It is set after the import and before the confirm, so
    // that the confirm's own read is the one to fail.
    m_controller->FailNextAnswers(1, 500, "GetStatus");
    // Has to exist before the confirm, since the line looked for is printed while the read is
    // answered.
    TestSupport::ProgramLogLines programLog;
    ConfirmRows({""});
    ASSERT_TRUE(ReadsEnded());
    const std::string console = programLog.Text();
    EXPECT_NE(console.find("get bind info [ID=lamp-1]failed\n"), std::string::npos) << console;
    ASSERT_EQ(ReadBindings().size(), 1u);
    EXPECT_EQ(ReadBindings()[0].bind, "1");
    EXPECT_EQ(ReadBindings()[0].id, "lamp-1");
    EXPECT_TRUE(Control(0)->m_bound) << "the bound look stays";
    // Bound and existing are separate states: the choice is kept, but without an answered read the
    // control does not count its device as present.
    EXPECT_FALSE(Control(0)->deviceExist());
}

// A binding file that cannot be written: the panel says what was not saved
// and why, and its controls show the bindings the file keeps.
struct FailedWrite {
    // Becomes part of the test's name, so it may hold only ASCII letters, digits and underscores.
    const char* name;
    bool fullDisk; // else the data folder takes no file
    // The end of the box's text, compared word for word.
    const char* reason;
};

// GoogleTest finds this by the type's namespace, so it must stay in the same one as FailedWrite;
// without it a failure would print the struct's raw bytes.
void PrintTo(const FailedWrite& c, std::ostream* os)
{
    *os << c.name;
}

class PanelFailedWrite : public Panel, public ::testing::WithParamInterface<FailedWrite> {};

TEST_P(PanelFailedWrite, KeepsTheOldBindingsAndSaysSo)
{
    OpenPage();
    AddController();
    m_files.PushAnswer(WriteLayout("room.json", LayoutJson({LayoutComponent(7, 0, 0, 100, 100)})));
    Click(Button("btnImport"));
    ConfirmRows({""});
    const QByteArray before = BindingBytes();
    ASSERT_TRUE(before.contains("lamp-1"));
    // Boxes are collected from the start of the test, so only those after this index belong to the
    // failed confirm.
    const int from = m_boxes.Boxes().size();
    if (!GetParam().fullDisk) {
        // The folder stays readable and can be entered, so the old file can still be read while
        // nothing new can be created beside it.
        ASSERT_TRUE(QFile::setPermissions(UserDir(), QFile::ReadOwner | QFile::ExeOwner));
    }
    {
        // A process allowed to override file modes, as root is, would write into the folder
        // regardless, and the folder case would then see no failure.
        testsupport::WithoutFileOverride obeyModes;
        // Half the present size, say 150 bytes for a file of 300, so the space is meant to run out
        // partway through the write. The folder case sets no limit, which leaves the missing right
        // as its one cause.
        testsupport::FullDisk disk(GetParam().fullDisk ? before.size() / 2 : RLIM_INFINITY);
        ConfirmRows({"无"});
    }
    // Given back in both cases, before anything that may need to write to or empty the folder.
    QFile::setPermissions(UserDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(BindingBytes(), before);
    EXPECT_EQ(m_boxes.Texts().mid(from),
              QStringList({QString("The bindings could not be saved: ") + GetParam().reason}));
    // The confirm chose no device, so an ID still in place shows that the control went back to
    // what the file holds.
    EXPECT_EQ(QString(Control(0)->getDeviceInfo()->ID), "lamp-1");
    EXPECT_EQ(Control(0)->m_title, "Ceiling lamp");
    EXPECT_TRUE(Control(0)->m_bound);
}

// The last argument names the cases after their cause, as in
// Causes/PanelFailedWrite.KeepsTheOldBindingsAndSaysSo/aFullDisk, instead of by number.
INSTANTIATE_TEST_SUITE_P(Causes, PanelFailedWrite,
                         ::testing::Values(FailedWrite{"aFolderWithoutWriteRight", false, "no permission to write there"},
                                           FailedWrite{"aFullDisk", true, "the disk is full"}),
                         [](const ::testing::TestParamInfo<FailedWrite>& info) { return std::string(info.param.name); });

// The choice of a new layout cannot be saved: the old layout stays with its
// bindings, as the next start would find them, and the operator is told.
TEST_F(Panel, ALayoutChoiceThatCannotBeSavedKeepsTheOldLayoutAndItsBindings)
{
    WriteBindings({{"lamp-1", "Ceiling lamp", "CommLight", "1"}});
    StartWithLayout({LayoutComponent(7, 0, 0, 100, 100)});
    ASSERT_TRUE(Control(0)->m_bound);
    const QString stored = StoredLayoutPath();
    const QByteArray before = BindingBytes();
    // The other layout has two controls and starts with a dimmer. One control titled "Ceiling
    // lamp" afterwards can therefore only be the old layout. The file is written here, before the
    // disk is made full, or the test's own write would fail.
    m_files.PushAnswer(
        WriteLayout("other.json", LayoutJson({LayoutComponent(12, 0, 0, 100, 100), LayoutComponent(7, 110, 0, 100, 100)})));
    const int from = m_boxes.Boxes().size();
    {
        testsupport::FullDisk disk(0);
        // Without the limit in force the import would succeed, and the checks below would fail for
        // the wrong reason.
        ASSERT_TRUE(disk.active());
        Click(Button("btnImport"));
    }
    EXPECT_EQ(m_boxes.Texts().mid(from), QStringList({"The room layout choice could not be saved: the disk is full"}));
    EXPECT_EQ(StoredLayoutPath(), stored);
    EXPECT_EQ(BindingBytes(), before);
    ASSERT_EQ(Operator()->controlCount(), 1);
    EXPECT_EQ(Control(0)->m_title, "Ceiling lamp");
    EXPECT_TRUE(Control(0)->m_bound);
    EXPECT_TRUE(OperatorLog().isEmpty()) << "no import is logged";
}

TEST_F(Panel, ConfirmingNoRowsSaysSoAndKeepsTheFile)
{
    OpenPage();
    AddController();
    // A page with an empty component list still counts as a layout, so the dialog opens but has no
    // rows.
    m_files.PushAnswer(WriteLayout("empty.json", "{\"pages\": [{\"components\": []}]}"));
    Click(Button("btnImport"));
    // Written after the import, so the bytes compared below are exactly what the file held when
    // the confirm ran.
    WriteBindings({{"lamp-1", "Ceiling lamp", "CommLight", "1"}});
    const QByteArray before = BindingBytes();
    const int from = m_boxes.Boxes().size();
    ConfirmRows({});
    EXPECT_EQ(m_boxes.Texts().mid(from), QStringList({"Component not bind device"}));
    EXPECT_EQ(BindingBytes(), before);
}

// A binding file the disk will not give back when the panel is laid out: the
// panel says so and binds nothing over it; the file keeps every byte until a
// start reads it, and the next confirm then keeps the bindings it does not
// change.
class PanelUnreadBindingFile : public Panel, public ::testing::WithParamInterface<testsupport::IoCall> {};

TEST_P(PanelUnreadBindingFile, TellsTheOperatorAndWritesNothingOverIt)
{
    WriteBindings({{"lamp-1", "Ceiling lamp", "CommLight", "1"}, {"dimmer-1", "Desk dimmer", "LevelLight", "1"}});
    const QByteArray before = BindingBytes();
    {
        // The fault hits every read of this one file, so trying again does not help either. It
        // ends with the scope, which is why the panel has to be laid out inside it.
        testsupport::IoFault fault(GetParam(), QFile::encodeName(BindingFilePath()).toStdString(), EIO, 0,
                                   testsupport::IoFault::kEveryTime);
        StartWithLayout({LayoutComponent(7, 0, 0, 100, 100), LayoutComponent(12, 110, 0, 100, 100)});
        // Shows that the panel really uses the call being failed; otherwise the case would prove
        // nothing.
        EXPECT_GT(fault.failures(), 0);
    }
    ASSERT_EQ(Operator()->controlCount(), 2);
    EXPECT_FALSE(Control(0)->m_bound);
    ASSERT_EQ(m_boxes.Texts().size(), 1);
    EXPECT_TRUE(m_boxes.Texts().first().startsWith(
        "The binding file " + BindingFilePath() +
        " could not be read: the disk reported a fault. It is left as it is and nothing was changed."))
        << m_boxes.Texts().first().toStdString();

    // A binding made now would write the panel's list without the file's.
    AddController();
    // The disk works again by now, and the save is still refused: what counts is that this panel
    // never learned the file's bindings, so its own list would wipe out lamp-1 and dimmer-1.
    ConfirmRows({"无"});
    EXPECT_EQ(BindingBytes(), before);
    EXPECT_EQ(m_boxes.Texts().mid(1), QStringList({"The bindings could not be saved: its file could not be read "
                                                   "(the disk reported a fault); nothing was changed"}));
    EXPECT_FALSE(Control(0)->m_bound);
    // The pattern also matches longer names, and hidden files are listed, so a half-written copy
    // left beside the file would show up.
    EXPECT_EQ(QDir(UserDir()).entryList({"AmbixComponent.xml*"}, QDir::Files | QDir::Hidden),
              QStringList{"AmbixComponent.xml"});

    // The page opened again reads the file; a confirm keeps what it leaves alone.
    OpenPage();
    // The page loads the stored layout by itself this time, with no click to return from, so the
    // test waits for the controls.
    ASSERT_TRUE(WaitFor([&] { return Stack()->currentIndex() == 1 && Operator()->controlCount() == 2; }));
    EXPECT_STREQ(Control(0)->getDeviceInfo()->ID, "lamp-1");
    EXPECT_STREQ(Control(1)->getDeviceInfo()->ID, "dimmer-1");
    AddController();
    // One choice for two rows: the first is unbound and the second keeps its proposal. The file
    // then has an empty record at position 0 and dimmer-1 still at position 1.
    ConfirmRows({"无"});
    ASSERT_TRUE(ReadsEnded());
    const std::vector<Binding> file = ReadBindings();
    ASSERT_EQ(file.size(), 2u);
    EXPECT_EQ(file[0].id, "");
    EXPECT_EQ(file[1].id, "dimmer-1");
    // The two boxes from before the restart; a read and a save that succeed add none.
    EXPECT_EQ(m_boxes.Texts().size(), 2) << m_boxes.Texts().join("|").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Reads, PanelUnreadBindingFile, ::testing::ValuesIn(testsupport::kReadCalls),
                         testsupport::ReadFaultCaseName());

} // namespace

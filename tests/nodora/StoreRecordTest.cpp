// Each device of the page reaches its own record of the device file, whatever
// the start's write did; what no change reaches keeps its bytes.
#include "DeviceFileImage.h"
#include "OrganizationDeviceStore.h"
#include "StoreFixture.h"

#include <IoFaults.h>
#include <gtest/gtest.h>

#include <QDomDocument>

#include <string>

namespace {

using Change = COrganizationDeviceStore::Change;

const QByteArray kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OrganizationDevice>\n";
const QByteArray kTail = "</OrganizationDevice>\n";

// A decoder's record as a site's file holds it: its own line, password empty.
QByteArray Decoder(const QByteArray& id, const QByteArray& name, const QByteArray& address)
{
    return "    <Device idUnique=\"" + id + "\" name=\"" + name + "\" domain=\"" + address +
           "\" port=\"37777\" username=\"admin\" type=\"1\" password=\"\"/>\n";
}

// The KVM switch the device service refuses (type 3), attributes in an order of its own.
QByteArray Switch(const QByteArray& id)
{
    return "    <Device type=\"3\" idUnique=\"" + id +
           "\" name=\"Switch\" domain=\"10.9.9.9\" port=\"5000\" username=\"kvmadmin\" password=\"\"/>\n";
}

// What goes wrong with the start's write: a call of the save fails, or no
// fault at all while A's name holds a character XML cannot carry.
struct StartWriteCase {
    const char* name;
    QByteArray aName;
    bool fault;
    testsupport::IoCall call;
    int error;
};

void PrintTo(const StartWriteCase& c, std::ostream* os)
{
    *os << c.name;
}

class StartWriteFailedTest : public StoreFixture, public ::testing::WithParamInterface<StartWriteCase> {
protected:
    std::string Folder() const { return (m_dir.path() + "/Organization").toStdString(); }
};

// A (id 1), the switch (id 2), B (id 4); the service numbers A 1 and B 2 and
// refuses the switch. B is renamed (a first save of it fails too), then
// deleted: both reach B and only B, and the switch stays byte for byte.
TEST_P(StartWriteFailedTest, AnEditAndARemovalReachTheRecordTheOperatorChose)
{
    const StartWriteCase& c = GetParam();
    WriteFile(kHead + Decoder("1", c.aName, "10.1.0.1") + Switch("2") + Decoder("4", "B", "10.1.0.2") + kTail);
    const QByteArray before = FileBytes();
    COrganizationDeviceStore store;
    std::vector<COrganizationDeviceStore::ListEntry> entries = StartEntries(store, {1, -1, 2});
    ASSERT_EQ(entries.size(), 3u);
    bool written = false;
    {
        std::unique_ptr<testsupport::IoFault> fault;
        if (c.fault)
            fault.reset(new testsupport::IoFault(c.call, Folder(), c.error));
        written = store.WriteList(entries);
        if (fault) {
            EXPECT_TRUE(fault->hit());
        }
    }
    // What stands before B once the ids are in step: A as it was (id 1 is
    // its own), the switch moved off B's id 2.
    const QByteArray kept = kHead + Decoder("1", c.aName, "10.1.0.1") + Switch("3");
    if (c.fault) {
        EXPECT_FALSE(written);
        EXPECT_EQ(FileBytes(), before);
    } else {
        EXPECT_TRUE(written) << store.SaveProblem().toStdString();
        EXPECT_EQ(FileBytes(), kept + Decoder("2", "B", "10.1.0.2") + kTail);
    }

    // A's login answer: nothing the file keeps changed. Saved, it brings the
    // file's ids in step with the list (A's record as it stood).
    ASSERT_TRUE(store.ModifyDevice(entries[0].device)) << store.SaveProblem().toStdString();
    const QByteArray started = FileBytes();
    EXPECT_EQ(started, kept + Decoder("2", "B", "10.1.0.2") + kTail);

    TabDevice_t b = entries[2].device;
    b.name = "B north";
    {
        testsupport::IoFault full(testsupport::IoCall::Write, Folder(), ENOSPC);
        EXPECT_FALSE(store.ModifyDevice(b));
    }
    EXPECT_EQ(FileBytes(), started);
    // What the page puts back on B's row after that refusal: B's own record.
    TabDevice_t stored;
    ASSERT_TRUE(store.StoredDevice(2, &stored));
    EXPECT_EQ(stored.name, "B");
    EXPECT_EQ(stored.domain, "10.1.0.2");
    EXPECT_EQ(stored.type, 1);
    ASSERT_TRUE(store.ModifyDevice(b)) << store.SaveProblem().toStdString();
    const QByteArray renamed = FileBytes();
    ASSERT_TRUE(renamed.startsWith(kept)) << renamed.toStdString();
    ASSERT_TRUE(renamed.endsWith("\n" + kTail)) << renamed.toStdString();
    QDomDocument record;
    ASSERT_TRUE(record.setContent(renamed.mid(kept.size(), renamed.size() - kept.size() - kTail.size())));
    const QDomElement e = record.documentElement();
    EXPECT_EQ(e.attribute("idUnique"), "2");
    EXPECT_EQ(e.attribute("name"), "B north");
    EXPECT_EQ(e.attribute("domain"), "10.1.0.2");

    Change removal;
    removal.kind = Change::Remove;
    removal.device.idUnique = 2;
    ASSERT_TRUE(store.ApplyChanges({removal})) << store.SaveProblem().toStdString();
    EXPECT_EQ(FileBytes(), kept + kTail);

    // The next start finds A and the switch, and nothing else.
    COrganizationDeviceStore next;
    std::vector<TabDevice_t> read;
    ASSERT_EQ(next.ReadDevices(read), 2);
    EXPECT_EQ(read[0].domain, "10.1.0.1");
    EXPECT_EQ(read[1].name, "Switch");
    EXPECT_EQ(read[1].username, "kvmadmin");
}

INSTANTIATE_TEST_SUITE_P(
    Starts, StartWriteFailedTest,
    ::testing::Values(StartWriteCase{"diskFull", "A", true, testsupport::IoCall::Write, ENOSPC},
                      StartWriteCase{"renameFails", "A", true, testsupport::IoCall::Rename, EIO},
                      StartWriteCase{"syncFails", "A", true, testsupport::IoCall::Fsync, EIO},
                      StartWriteCase{"characterReference", "A&#1;x", false, testsupport::IoCall::Write, 0},
                      StartWriteCase{"rawControlByte", "A\x01x", false, testsupport::IoCall::Write, 0}),
    [](const ::testing::TestParamInfo<StartWriteCase>& info) { return std::string(info.param.name); });

// The start's write, byte for byte: a file, the service's ids for its
// records (-1: refused), and the file written.
struct ByteFormCase {
    const char* name;
    QByteArray file;
    std::vector<qint64> ids;
    QByteArray written;
};

void PrintTo(const ByteFormCase& c, std::ostream* os)
{
    *os << c.name;
}

class StartByteFormTest : public StoreFixture, public ::testing::WithParamInterface<ByteFormCase> {};

TEST_P(StartByteFormTest, WritesBackEveryByteButTheIds)
{
    WriteFile(GetParam().file);
    COrganizationDeviceStore store;
    const std::vector<COrganizationDeviceStore::ListEntry> entries = StartEntries(store, GetParam().ids);
    ASSERT_EQ(entries.size(), GetParam().ids.size());
    ASSERT_TRUE(store.WriteList(entries)) << store.SaveProblem().toStdString();
    EXPECT_EQ(FileBytes(), GetParam().written);
}

const QByteArray kSite = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- north site -->\n"
                         "<OrganizationDevice version=\"2\" site=\"north\">\n    <!-- the hall -->\n";
QByteArray HallDecoder(const QByteArray& id)
{
    return "    <Device idUnique=\"" + id +
           "\" name=\"A\" domain=\"10.1.0.1\" port=\"37777\" username=\"admin\" type=\"1\" password=\"\" "
           "group=\"Hall\">\n        <Output index=\"1\"/>\n    </Device>\n    <!-- the desk -->\n";
}
QByteArray Refused(const QByteArray& id, const QByteArray& name)
{
    return "    <Device type=\"3\" idUnique=\"" + id + "\" name=\"" + name +
           "\" domain=\"10.9.9.9\" port=\"5000\" username=\"kvmadmin\" password=\"\"/>\n";
}
QByteArray Entrance(const QByteArray& id)
{
    return "    <Device type=\"3\" 入口=\"东门\" idUnique=\"" + id +
           "\" name=\"光全\" domain=\"10.9.9.7\" port=\"5000\"\tusername=\"à\" password=\"\"/>\n";
}
QByteArray CjkTag(const QByteArray& id)
{
    return "    <设备 idUnique=\"" + id + "\" name=\"关入公\" domain=\"10.9.9.8\" port=\"5000\" type=\"3\"/>\n";
}
QByteArray CjkDecoder(const QByteArray& id)
{
    return "    <Device 区域=\"入口\" idUnique=\"" + id +
           "\" name=\"光 全\" domain=\"10.1.0.3\" port=\"37777\" username=\"admin\" type=\"1\" password=\"\"/>\n";
}

INSTANTIATE_TEST_SUITE_P(
    Files, StartByteFormTest,
    ::testing::Values(
        // Only a device taking their id moves a kept record: none holds 7.
        ByteFormCase{"twoKeptRecordsOfOneId", kHead + Decoder("1", "A", "10.1.0.1") + Refused("7", "K1") +
                                                  Refused("7", "K2") + kTail,
                     {1, -1, -1}, kHead + Decoder("1", "A", "10.1.0.1") + Refused("7", "K1") + Refused("7", "K2") + kTail},
        // The largest id there is: the record that must move takes a free id, not a negative one.
        ByteFormCase{"largestId", kHead + Refused("9223372036854775807", "K1") + Refused("1", "K2") +
                                      Decoder("5", "A", "10.1.0.1") + kTail,
                     {-1, -1, 1}, kHead + Refused("9223372036854775807", "K1") + Refused("2", "K2") +
                                      Decoder("1", "A", "10.1.0.1") + kTail},
        // The root's attributes, the comments, an accepted record's
        // attribute and child this version does not know.
        ByteFormCase{"siteParts", kSite + HallDecoder("5") + Refused("6", "K") + kTail, {1, -1},
                     kSite + HallDecoder("1") + Refused("6", "K") + kTail},
        // Names and attribute names holding bytes 0x85 and 0xA0 (入, 光, 全, 公, 关, à), a tab.
        ByteFormCase{"nonAsciiNamesOfAMovedRecord", kHead + Decoder("9", "A", "10.1.0.1") + Entrance("2") + kTail,
                     {2, -1}, kHead + Decoder("2", "A", "10.1.0.1") + Entrance("3") + kTail},
        ByteFormCase{"cjkTagName", kHead + Decoder("9", "A", "10.1.0.1") + CjkTag("2") + kTail, {2, -1},
                     kHead + Decoder("2", "A", "10.1.0.1") + CjkTag("3") + kTail},
        ByteFormCase{"nonAsciiAcceptedRecord", kHead + CjkDecoder("8") + Refused("1", "K") + kTail, {1, -1},
                     kHead + CjkDecoder("1") + Refused("2", "K") + kTail}),
    [](const ::testing::TestParamInfo<ByteFormCase>& info) { return std::string(info.param.name); });

// A rename of a record this version knows only in part: its attribute and
// child stay, and so do the root's attributes and every comment.
TEST_F(StoreFixture, ARenameKeepsWhatThisVersionDoesNotKnow)
{
    WriteFile(kSite + HallDecoder("5") + Refused("6", "K") + kTail);
    COrganizationDeviceStore store;
    std::vector<COrganizationDeviceStore::ListEntry> entries = StartEntries(store, {1, -1});
    ASSERT_TRUE(store.WriteList(entries));
    TabDevice_t a = entries[0].device;
    a.name = "A hall";
    ASSERT_TRUE(store.ModifyDevice(a));
    const QByteArray file = FileBytes();
    EXPECT_TRUE(file.startsWith(kSite)) << file.toStdString();
    EXPECT_TRUE(file.endsWith("    <!-- the desk -->\n" + Refused("6", "K") + kTail)) << file.toStdString();
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(file));
    const QDomElement e = doc.documentElement().firstChildElement();
    EXPECT_EQ(e.attribute("name"), "A hall");
    EXPECT_EQ(e.attribute("group"), "Hall");
    EXPECT_EQ(e.firstChildElement().tagName(), "Output");
    EXPECT_EQ(e.firstChildElement().attribute("index"), "1");
}

// A compact file a little under the size the reader takes: its records
// written with the store's indentation would pass it. Every change keeps the
// file's own spacing, so a removal is written, tied to a device or not.
TEST_F(StoreFixture, ACompactFileNearTheBoundTakesARemoval)
{
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><OrganizationDevice>";
    const QByteArray tail = "</OrganizationDevice>";
    const int records = 2000;
    const int room = static_cast<int>(kMaxPlainDeviceList) - 600 - head.size() - tail.size();
    QByteArray body;
    for (int i = 1; i <= records; ++i) {
        const QByteArray start = "<Device idUnique=\"" + QByteArray::number(i) + "\" type=\"3\" domain=\"10.9." +
                                 QByteArray::number(i / 250) + "." + QByteArray::number(i % 250) + "\" name=\"";
        const int size = room / records - start.size() - 3 + (i <= room % records ? 1 : 0);
        body += start + QByteArray(size, 'n') + "\"/>";
    }
    WriteFile(head + body + tail);
    ASSERT_LT(FileBytes().size(), kMaxPlainDeviceList);
    ASSERT_GT(FileBytes().size() + records * 5, kMaxPlainDeviceList);
    const QByteArray first = body.left(body.indexOf("/>") + 2);

    COrganizationDeviceStore store;
    store.RemoveDevice("1");
    EXPECT_TRUE(store.SaveProblem().isEmpty()) << store.SaveProblem().toStdString();
    EXPECT_EQ(FileBytes(), head + body.mid(first.size()) + tail);

    // Tied to its record at a start: the second record is a device now.
    std::vector<qint64> ids(records - 1, -1);
    ids[0] = 1;
    const std::vector<COrganizationDeviceStore::ListEntry> entries = StartEntries(store, ids);
    ASSERT_EQ(entries.size(), ids.size());
    ASSERT_TRUE(store.WriteList(entries)) << store.SaveProblem().toStdString();
    Change removal;
    removal.kind = Change::Remove;
    removal.device.idUnique = 1;
    ASSERT_TRUE(store.ApplyChanges({removal})) << store.SaveProblem().toStdString();
    const QByteArray second = body.mid(first.size(), body.indexOf("/>", first.size()) + 2 - first.size());
    EXPECT_EQ(FileBytes(), head + body.mid(first.size() + second.size()) + tail);
}

// XML's white space only: bytes 0x85 and 0xA0 inside a name are not spaces.
TEST(SetIdInTextTest, FindsTheAttributeWhateverTheNamesHold)
{
    const struct {
        QByteArray text, id, expected;
    } cases[] = {
        {"<Device 入口=\"2\" idUnique=\"2\"/>", "3", "<Device 入口=\"2\" idUnique=\"3\"/>"},
        {"<设备\tname='x'\r\n idUnique = '007'>t</设备>", "8", "<设备\tname='x'\r\n idUnique = '8'>t</设备>"},
        {"<Device name=\"idUnique\"/>", "4", "<Device idUnique=\"4\" name=\"idUnique\"/>"},
        {"<Device à=\"1\"/>", "12", "<Device idUnique=\"12\" à=\"1\"/>"},
    };
    for (const auto& c : cases) {
        QByteArray text = c.text;
        EXPECT_TRUE(SetIdInText(text, c.id)) << c.text.toStdString();
        EXPECT_EQ(text, c.expected);
    }
}

} // namespace

// The binding file and the settings of the room-equipment page: first use,
// reading, whole writes, a damaged file moved aside and never written over.
#include "CaseName.h"
#include "store/CAmbixComponentStore.h"
#include "store/CSetting.h"

#include <FileOverride.h>
#include <FullDisk.h>
#include <IoFaults.h>
#include <KilledSave.h>
#include <ProgramLogLines.h>

#include <gtest/gtest.h>


#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstring>
#include <memory>

namespace {

// The tests compare it with startsWith, so only the first bytes of the file are fixed; what
// follows the declaration, such as a line break, is left open.
const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// The whole struct is cleared first, so the fields not passed in (address, port, login handle)
// read as empty or 0, and the texts end in a zero byte. strcpy checks no length: each text must
// fit its field with that byte. A test that needs a controller sets IP, port and deviceId on the
// result.
AmbixDeviceInfo Record(const char* id, const char* name, const char* type, int bind)
{
    AmbixDeviceInfo info;
    std::memset(&info, 0, sizeof info);
    std::strcpy(info.ID, id);
    std::strcpy(info.name, name);
    std::strcpy(info.type, type);
    info.bBind = static_cast<std::uint8_t>(bind);
    return info;
}

// GoogleTest builds a new fixture object for each test, so every test has its own empty directory
// and no binding file until the test or a store makes one. The directory is removed with m_dir,
// after the stores that the test body holds are gone.
class BindingFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString Path() const { return m_dir.filePath("AmbixComponent.xml"); }

    // Opening with WriteOnly truncates, so the bytes replace whatever the store wrote before. The
    // file is flushed and closed when it goes out of scope, which lets a store read it right after
    // the call. The ASSERT leaves only this helper, not the calling test.
    void Write(const QByteArray& bytes) const
    {
        QFile file(Path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A missing file and an empty one both give an empty array, so a check that expects content
    // fails in either case.
    QByteArray Bytes() const
    {
        QFile file(Path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Gives bare file names without the directory; a caller that opens one has to go through
    // m_dir.filePath first.
    QStringList MovedAside() const { return QDir(m_dir.path()).entryList({"AmbixComponent.xml.bad-*"}, QDir::Files); }

    // Drops the return value of ReadAll, so a failed read can't be told here from an empty list.
    // Tests that depend on the difference between -1 and 0 call ReadAll themselves.
    std::vector<AmbixDeviceInfo> Read(CAmbixComponentStore& store) const
    {
        std::vector<AmbixDeviceInfo> records;
        store.ReadAll(records);
        return records;
    }

    QTemporaryDir m_dir;
};

// The file is read back before any call on the store, so the constructor alone must have created
// it. A first start is no damage, hence no path to report.
TEST_F(BindingFile, AFirstStartCreatesTheDeclarationAndAnEmptyRoot)
{
    CAmbixComponentStore store(Path());
    const QByteArray bytes = Bytes();
    EXPECT_TRUE(bytes.startsWith(kDeclaration)) << bytes.constData();
    EXPECT_TRUE(bytes.contains("<AmbixComponentBindInfo/>")) << bytes.constData();
    EXPECT_TRUE(store.HasNoEntry());
    EXPECT_TRUE(store.TakeMovedAside().isEmpty());
}

// What counts as empty is the absence of elements: text and comments hold no binding, so the file
// is rewritten in place instead of being treated as damaged.
TEST_F(BindingFile, ARootHoldingOnlyTextOrCommentsIsRewrittenEmpty)
{
    Write("<?xml version=\"1.0\"?><AmbixComponentBindInfo>text<!-- a note --></AmbixComponentBindInfo>");
    CAmbixComponentStore store(Path());
    EXPECT_FALSE(Bytes().contains("a note"));
    EXPECT_TRUE(Bytes().contains("<AmbixComponentBindInfo/>"));
    EXPECT_TRUE(MovedAside().isEmpty()) << "nothing was lost, nothing is kept aside";
}

// The middle record has no ID, name or type and yet must come back as the second of three. A
// binding belongs to its place in the list, so dropping blank records would shift those behind it.
TEST_F(BindingFile, ReplaceAllWritesEveryRecordInOrderAndReadAllGivesThemBack)
{
    CAmbixComponentStore store(Path());
    const std::vector<AmbixDeviceInfo> written = {Record("lamp-1", "Ceiling lamp", "CommLight", 1),
                                                  Record("", "", "", 1), Record("dimmer-1", "调光灯", "LevelLight", 0)};
    ASSERT_TRUE(store.ReplaceAll(written));
    const QByteArray bytes = Bytes();
    EXPECT_TRUE(bytes.startsWith(kDeclaration));
    EXPECT_TRUE(bytes.contains("    <Device ")) << "indented by four";
    const std::vector<AmbixDeviceInfo> read = Read(store);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_STREQ(read[0].ID, "lamp-1");
    EXPECT_STREQ(read[0].name, "Ceiling lamp");
    EXPECT_STREQ(read[0].type, "CommLight");
    EXPECT_EQ(read[0].bBind, 1);
    EXPECT_STREQ(read[1].ID, "");
    EXPECT_EQ(read[1].bBind, 1);
    EXPECT_STREQ(read[2].name, "调光灯");
    EXPECT_EQ(read[2].bBind, 0);
    EXPECT_EQ(read[0].deviceId, 0) << "the controller is not stored";
    // A record without an address gets no IP attribute at all, rather than an empty one.
    EXPECT_FALSE(bytes.contains("IP="));

    ASSERT_TRUE(store.ReplaceAll({written[2]}));
    ASSERT_EQ(Read(store).size(), 1u) << "a write replaces, it never appends";
}

// A binding names its controller by address and port, which last across
// logins; the login handle does not, and is not stored.
TEST_F(BindingFile, ABindingKeepsItsControllersAddressAndPort)
{
    CAmbixComponentStore store(Path());
    AmbixDeviceInfo lamp = Record("lamp-1", "Ceiling lamp", "CommLight", 1);
    std::strcpy(lamp.IP, "127.0.0.1");
    lamp.port = 40123;
    // The handle is not zero here, so the 0 read back below shows that it was left out of the
    // file. With the zero that Record sets, that check would prove nothing.
    lamp.deviceId = 0x30000001;
    ASSERT_TRUE(store.ReplaceAll({lamp, Record("dimmer-1", "Desk dimmer", "LevelLight", 1)}));
    const std::vector<AmbixDeviceInfo> read = Read(store);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_STREQ(read[0].IP, "127.0.0.1");
    EXPECT_EQ(read[0].port, 40123);
    EXPECT_EQ(read[0].deviceId, 0);
    EXPECT_STREQ(read[1].IP, "") << "a binding of an older file names no controller";
    EXPECT_EQ(read[1].port, 0);
}

// One element as it stands inside the root, and the record it must become. The words in `what`
// also become the test's name through CaseName.
struct ReadCase {
    const char* what;
    QByteArray element;
    const char* id;
    const char* name;
    int bind;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ReadCase. Without it a failure would show the parameter as raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.what;
}

class ReadTable : public BindingFile, public ::testing::WithParamInterface<ReadCase> {};

// The file is written before the store is built, so the constructor meets an existing file and
// must leave its single element to be read.
TEST_P(ReadTable, AttributesBecomeRecords)
{
    Write("<AmbixComponentBindInfo>" + GetParam().element + "</AmbixComponentBindInfo>");
    CAmbixComponentStore store(Path());
    const std::vector<AmbixDeviceInfo> read = Read(store);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_STREQ(read[0].ID, GetParam().id);
    EXPECT_STREQ(read[0].name, GetParam().name);
    EXPECT_EQ(read[0].bBind, GetParam().bind);
}

// The 40 digits keep their first 31 bytes: three runs of 0 to 9 and one more 0. In the second case
// 29 letters are followed by a character of three UTF-8 bytes; 29 + 3 = 32 is over 31, so the
// whole character goes and 29 bytes stay. A bBind of 2 is read as 1, so the field holds only
// whether the number was zero or not in these cases.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadTable,
    ::testing::Values(
        ReadCase{"an ID of 40 characters is cut to 31 bytes",
                 "<Device ID=\"0123456789012345678901234567890123456789\" bBind=\"1\"/>",
                 "0123456789012345678901234567890", "", 1},
        ReadCase{"a cut keeps whole characters", "<Device name=\"" + QByteArray(29, 'a') + "调光灯\"/>",
                 "", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaa", 0},
        ReadCase{"a foreign element still holds its place", "<Lamp ID=\"x\" bBind=\"2\"/>", "x", "", 1},
        ReadCase{"a bBind that is no number is 0", "<Device ID=\"x\" bBind=\"yes\"/>", "x", "", 0},
        ReadCase{"missing attributes are empty", "<Device/>", "", "", 0}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return CaseName(info.param.what); });

// The bytes go to disk unchanged and are compared with the file moved aside, so a case may hold
// zero bytes or no bytes at all.
struct DamagedCase {
    const char* what;
    QByteArray bytes;
};

void PrintTo(const DamagedCase& c, std::ostream* os)
{
    *os << c.what;
}

class DamagedFiles : public BindingFile, public ::testing::WithParamInterface<DamagedCase> {};

// The constructor does all the work: it moves the file aside and puts an empty root in its place.
// TakeMovedAside hands out the full path and forgets it, so a caller that needs the path twice has
// to keep it.
TEST_P(DamagedFiles, AreMovedAsideReportedOnceAndTheStoreStartsEmpty)
{
    Write(GetParam().bytes);
    CAmbixComponentStore store(Path());
    const QStringList aside = MovedAside();
    ASSERT_EQ(aside.size(), 1) << GetParam().what;
    QFile kept(m_dir.filePath(aside[0]));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), GetParam().bytes) << "kept as it was";
    EXPECT_EQ(store.TakeMovedAside(), m_dir.filePath(aside[0]));
    EXPECT_TRUE(store.TakeMovedAside().isEmpty()) << "reported once";
    EXPECT_TRUE(store.HasNoEntry());
    EXPECT_TRUE(Bytes().contains("<AmbixComponentBindInfo/>"));
}

// Not all of these are broken XML: the doctype, the nine nested Devices and the oversized file are
// refused although each is well formed with the right root. The UTF-16 case passes its length, 10
// bytes, because a plain C string would end at the first zero byte. The last case holds 4 MiB of
// spaces plus the root's tags, so it is just over 4 MiB.
INSTANTIATE_TEST_SUITE_P(Table, DamagedFiles,
                         ::testing::Values(DamagedCase{"not XML", "binding of lamp-1 to row 1"},
                                           DamagedCase{"empty, as a refused write leaves it", ""},
                                           DamagedCase{"cut short", "<AmbixComponentBindInfo><Device ID=\"a\""},
                                           DamagedCase{"another root", "<OrganizationDevice><Device/></OrganizationDevice>"},
                                           DamagedCase{"a doctype with entities",
                                                       "<!DOCTYPE a [<!ENTITY e \"x\">]><AmbixComponentBindInfo>&e;"
                                                       "<Device/></AmbixComponentBindInfo>"},
                                           DamagedCase{"nested deeper than a binding file goes",
                                                       "<AmbixComponentBindInfo>" + QByteArray(9, 'x').replace("x", "<Device>") +
                                                           QByteArray(9, 'x').replace("x", "</Device>") +
                                                           "</AmbixComponentBindInfo>"},
                                           DamagedCase{"UTF-16 text", QByteArray("\xff\xfe<\0A\0/\0>\0", 10)},
                                           DamagedCase{"an encoding not read here",
                                                       "<?xml version=\"1.0\" encoding=\"EBCDIC-US\"?>"
                                                       "<AmbixComponentBindInfo/>"},
                                           DamagedCase{"larger than any panel's bindings",
                                                       "<AmbixComponentBindInfo>" + QByteArray(4 * 1024 * 1024, ' ') +
                                                           "</AmbixComponentBindInfo>"}),
                         [](const ::testing::TestParamInfo<DamagedCase>& info) { return CaseName(info.param.what); });

// Damage reads as 0 records, not as -1, which is kept for a file the system would not give back.
// The second damage is met by ReplaceAll without a read in between: it has to move the file aside
// first and still store the new record. Two files aside also show that the second did not take the
// name of the first.
TEST_F(BindingFile, AFileDamagedAfterTheStartIsMovedAsideByTheNextOperation)
{
    CAmbixComponentStore store(Path());
    ASSERT_TRUE(store.ReplaceAll({Record("lamp-1", "Lamp", "CommLight", 1)}));
    Write("damaged by another program");
    std::vector<AmbixDeviceInfo> records;
    EXPECT_EQ(store.ReadAll(records), 0);
    ASSERT_EQ(MovedAside().size(), 1);
    EXPECT_FALSE(store.TakeMovedAside().isEmpty());
    EXPECT_TRUE(Bytes().contains("<AmbixComponentBindInfo/>")) << "the store goes on empty";
    Write("damaged again");
    ASSERT_TRUE(store.ReplaceAll({Record("curtain-1", "Curtain", "Curtain", 1)}));
    EXPECT_EQ(MovedAside().size(), 2) << "a write never goes over a damaged file";
    EXPECT_EQ(Read(store).size(), 1u);
}

// A save killed before its rename leaves its scratch file: the next start
// removes it, keeps the file as it was, and the next change is written whole.
TEST_F(BindingFile, AKilledSaveLeavesNothingAfterTheNextStart)
{
    const std::vector<AmbixDeviceInfo> first = {Record("1", "Lamp", "light", 1)};
    const std::vector<AmbixDeviceInfo> second = {Record("1", "Lamp", "light", 1), Record("2", "Blind", "curtain", 0)};
    {
        CAmbixComponentStore store(Path());
        ASSERT_TRUE(store.ReplaceAll(first));
    }
    const QByteArray before = Bytes();
    ASSERT_TRUE(testsupport::SaveKilledBeforeItsRename([&] {
        CAmbixComponentStore store(Path());
        store.ReplaceAll(second);
    }));
    // The two files are the binding file and the scratch file. Hidden files are listed too, so a
    // scratch file whose name begins with a dot is counted.
    ASSERT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "the killed save left nothing";

    // Building the store is enough to clear the scratch file; the checks below run before any
    // other call.
    CAmbixComponentStore store(Path());
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"AmbixComponent.xml"});
    EXPECT_EQ(Bytes(), before);
    ASSERT_TRUE(store.ReplaceAll(second));
    // The same list saved in a fresh directory gives the bytes to expect, so anything the killed
    // save left in the later file would show as a difference.
    QTemporaryDir control;
    CAmbixComponentStore unbroken(control.filePath("AmbixComponent.xml"));
    ASSERT_TRUE(unbroken.ReplaceAll(second));
    QFile expected(control.filePath("AmbixComponent.xml"));
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    EXPECT_EQ(Bytes(), expected.readAll());
}

TEST_F(BindingFile, AFailedWriteKeepsTheOldFile)
{
    CAmbixComponentStore store(Path());
    ASSERT_TRUE(store.ReplaceAll({Record("lamp-1", "Lamp", "CommLight", 1)}));
    const QByteArray before = Bytes();
    // The directory loses its write permission, not the file: without it no scratch file can be
    // created there and nothing can be renamed over the old file.
    ASSERT_TRUE(QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    {
        // A process with root's right to override file modes would write in spite of the
        // permissions set above, and the save would not fail.
        testsupport::WithoutFileOverride obeyModes;
        EXPECT_FALSE(store.ReplaceAll({Record("curtain-1", "Curtain", "Curtain", 1)}));
        store.RemoveAll();
    }
    // Write permission has to come back before the fixture ends, or the temporary directory could
    // not delete its contents.
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(Bytes(), before);
}

TEST_F(BindingFile, AWriteTheFullDiskRefusesKeepsTheOldFileAndSaysWhy)
{
    CAmbixComponentStore store(Path());
    ASSERT_TRUE(store.ReplaceAll({Record("lamp-1", "Lamp", "CommLight", 1), Record("lamp-2", "Lamp", "CommLight", 1)}));
    const QByteArray before = Bytes();
    bool written;
    {
        // The limit is half the size of the old file with its two records. The new list has three,
        // with longer texts, so it can't fit.
        testsupport::FullDisk disk(before.size() / 2);
        ASSERT_TRUE(disk.active());
        written = store.ReplaceAll({Record("curtain-1", "Curtain", "Curtain", 1), Record("curtain-2", "Curtain", "Curtain", 1),
                                    Record("curtain-3", "Curtain", "Curtain", 1)});
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(store.SaveProblem(), "the disk is full");
    EXPECT_EQ(Bytes(), before);
    // A refused write is not damage to the file: nothing goes aside, and both old records are
    // still readable.
    EXPECT_TRUE(MovedAside().isEmpty());
    EXPECT_EQ(Read(store).size(), 2u);
}

// Each call of the save failed in turn: the file keeps its bytes, the reason
// is given, nothing is left beside it, and the next save keeps every binding.
class BindingFileFault : public BindingFile, public ::testing::WithParamInterface<testsupport::IoCall> {};

TEST_P(BindingFileFault, KeepsTheOldFileAndEveryBinding)
{
    CAmbixComponentStore store(Path());
    ASSERT_TRUE(store.ReplaceAll({Record("lamp-1", "Lamp", "CommLight", 1), Record("lamp-2", "Lamp", "CommLight", 1)}));
    const QByteArray before = Bytes();
    bool written;
    {
        testsupport::IoFault fault(GetParam(), m_dir.path().toStdString(), EIO);
        written = store.ReplaceAll({Record("curtain-1", "Curtain", "Curtain", 1)});
        // Ties the refusal to the planted fault; without this check a save that failed for another
        // reason could pass as the case under test.
        EXPECT_TRUE(fault.hit());
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(store.SaveProblem(), "the disk reported a fault");
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"AmbixComponent.xml"});
    // The same store object goes on after the failure: two records read, one added, three stored.
    // A failed save must not leave it refusing later ones.
    std::vector<AmbixDeviceInfo> now = Read(store);
    now.push_back(Record("lamp-3", "Lamp", "CommLight", 1));
    ASSERT_TRUE(store.ReplaceAll(now));
    const std::vector<AmbixDeviceInfo> after = Read(store);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_STREQ(after[0].ID, "lamp-1");
    EXPECT_STREQ(after[1].ID, "lamp-2");
    EXPECT_STREQ(after[2].ID, "lamp-3");
}

INSTANTIATE_TEST_SUITE_P(EachCall, BindingFileFault, ::testing::ValuesIn(testsupport::kSaveCalls),
                         testsupport::IoCallCaseName());

TEST_F(BindingFile, RemoveAllPrintsTheCountThenEachPositionAndKeepsTheRoot)
{
    CAmbixComponentStore store(Path());
    ASSERT_TRUE(store.ReplaceAll({Record("a", "", "CommLight", 1), Record("b", "", "CommLight", 1),
                                  Record("c", "", "CommLight", 1)}));
    // Capturing starts after ReplaceAll, so only the lines of RemoveAll are compared. The
    // comparison is exact: the count first, then positions from 3 down to 1, counted from one.
    TestSupport::ProgramLogLines programLog;
    store.RemoveAll();
    const std::string printed = programLog.Text();
    EXPECT_EQ(printed, "*************list.count()=3\n*************i=3\n*************i=2\n*************i=1\n");
    EXPECT_TRUE(Bytes().startsWith(kDeclaration));
    EXPECT_TRUE(Bytes().contains("<AmbixComponentBindInfo/>"));
}

// Works on bytes alone, with no store and no file. An empty input is refused like a foreign root,
// so a file of no bytes does not pass for a list of no bindings.
TEST_F(BindingFile, ParseRecordsTellsABindingFileFromAnythingElse)
{
    std::vector<AmbixDeviceInfo> records;
    EXPECT_TRUE(CAmbixComponentStore::ParseRecords("<AmbixComponentBindInfo><Device ID=\"a\"/></AmbixComponentBindInfo>",
                                                   records));
    EXPECT_EQ(records.size(), 1u);
    EXPECT_FALSE(CAmbixComponentStore::ParseRecords("<Other/>", records));
    EXPECT_FALSE(CAmbixComponentStore::ParseRecords("", records));
}

// A QVariant that holds a list of two texts converts to an empty string with toString, so the
// joined text shows that the settings themselves put the comma in. A missing key gives the
// caller's default, here 7.
TEST(Settings, AListIsReadBackAsOneTextJoinedWithCommas)
{
    CSetting* settings = CSetting::GetInstance();
    settings->setValue("NormalConfig", "AmbixConfigPath", QStringList{"a.json", "b.json"});
    EXPECT_EQ(settings->value("NormalConfig", "AmbixConfigPath").toString(), "a.json,b.json");
    settings->setValue("NormalConfig", "AmbixConfigPath", "/rooms/hall.json");
    EXPECT_EQ(settings->value("NormalConfig", "AmbixConfigPath").toString(), "/rooms/hall.json");
    EXPECT_EQ(settings->value("NormalConfig", "Missing", 7).toInt(), 7);
    EXPECT_EQ(settings->fileName(), QString::fromLocal8Bit(qgetenv("VELMORA_USER_DIR")) + "/SystemConfig.ini");
}

// A binding file the disk will not give back, at the store's first use or
// at the panel's read, and then while a change reads it: the file keeps every
// byte and place, no list is written over it, the caller learns that the
// system failed the read, and once it reads again the next change keeps every
// other binding.
class UnreadBindingFile : public BindingFile, public ::testing::WithParamInterface<testsupport::ReadFault> {};

// Goes through three states: the file can't be read, it can be read again but the list was not yet
// taken from it, and the list was read but the file fails during the change. Each refuses
// ReplaceAll. Only a successful ReadAll followed by a change with a readable file gets written.
TEST_P(UnreadBindingFile, IsLeftAsItIsAndNothingIsWrittenOverIt)
{
    std::vector<AmbixDeviceInfo> eight;
    for (int i = 0; i < 8; ++i)
        eight.push_back(Record(("lamp-" + std::to_string(i)).c_str(), "Lamp", "CommLight", 1));
    {
        CAmbixComponentStore writer(Path());
        ASSERT_TRUE(writer.ReplaceAll(eight));
    }
    const QByteArray before = Bytes();
    const std::string path = QFile::encodeName(Path()).toStdString();
    std::unique_ptr<CAmbixComponentStore> store;
    // With atStart the store is built inside the fault below, so its constructor meets the
    // unreadable file; otherwise it is built here and the fault first strikes at ReadAll.
    if (!GetParam().atStart)
        store.reset(new CAmbixComponentStore(Path()));
    std::vector<AmbixDeviceInfo> records;
    {
        // The fault is set on the file itself and repeats, so it covers each read in this block: a
        // single failure would let the later calls succeed and overwrite the file.
        testsupport::IoFault fault(GetParam().call, path, EIO, 0, testsupport::IoFault::kEveryTime);
        if (!store)
            store.reset(new CAmbixComponentStore(Path()));
        EXPECT_EQ(store->ReadAll(records), -1);
        EXPECT_TRUE(store->ReadFailed());
        EXPECT_EQ(store->ReadError(), EIO);
        EXPECT_FALSE(store->HasNoEntry()) << "a file not read is no empty file";
        EXPECT_FALSE(store->ReplaceAll({Record("curtain-1", "Curtain", "Curtain", 1)}));
        EXPECT_GT(fault.failures(), 0);
    }
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(Bytes(), before);
    EXPECT_TRUE(store->TakeMovedAside().isEmpty());
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"AmbixComponent.xml"});

    // The panel's list was not read from the file: no list is written until it is.
    EXPECT_FALSE(store->ReplaceAll({Record("curtain-1", "Curtain", "Curtain", 1)}));
    // The fault is gone by now, yet the change was refused: after a failed read the store waits
    // for a successful ReadAll, since the caller's list could lack bindings that are in the file.
    EXPECT_EQ(Bytes(), before);
    // A read that fails while a change reads the file refuses that change too.
    ASSERT_EQ(store->ReadAll(records), 8);
    records[3] = Record("curtain-1", "Curtain", "Curtain", 1);
    {
        // The list was read properly this time, so a refusal can only come from the read that
        // ReplaceAll makes itself.
        testsupport::IoFault fault(GetParam().call, path, EIO, 0, testsupport::IoFault::kEveryTime);
        EXPECT_FALSE(store->ReplaceAll(records));
        EXPECT_TRUE(store->ReadFailed());
    }
    EXPECT_EQ(Bytes(), before);
    // The same list is accepted without another ReadAll: a read that fails inside a change refuses
    // that change but does not void the list read before.
    ASSERT_TRUE(store->ReplaceAll(records));
    std::vector<AmbixDeviceInfo> after;
    ASSERT_EQ(store->ReadAll(after), 8);
    // Only place 3 was changed, so it holds curtain-1 while lamp-0 to lamp-2 and lamp-4 to lamp-7
    // keep their places.
    for (int i = 0; i < 8; ++i)
        EXPECT_STREQ(after[i].ID, i == 3 ? "curtain-1" : ("lamp-" + std::to_string(i)).c_str()) << i;
}

// The name is used as it stands, so it may hold only letters, digits and underscores, as
// GoogleTest demands. The tables above name their cases in phrases and need CaseName for that.
INSTANTIATE_TEST_SUITE_P(Reads, UnreadBindingFile, ::testing::ValuesIn(testsupport::kReadFaults),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

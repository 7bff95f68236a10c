// The organisation device file and its encryption, on files in a scratch
// folder: records, the password attribute, broken files, whole-file writes.
#include "DeviceCipher.h"
#include "OrganizationDeviceStore.h"

#include <FullDisk.h>
#include <IoFaults.h>
#include <KilledSave.h>
#include <formkit/base/NxSetting.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextCodec>

#include <sys/stat.h>

#include <memory>

namespace {

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        qputenv("VELMORA_USER_DIR", m_dir.path().toUtf8());
    }
    void TearDown() override { qunsetenv("VELMORA_USER_DIR"); }

    QString FilePath() const { return m_dir.path() + "/Organization/OrganizationDevice.xml"; }
    QByteArray FileBytes() const
    {
        QFile file(FilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void WriteFile(const QByteArray& bytes) const
    {
        QDir().mkpath(m_dir.path() + "/Organization");
        QFile file(FilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static TabDevice_t Device(qint64 id, const QString& domain, const QString& password = QString())
    {
        TabDevice_t device;
        device.idUnique = id;
        device.name = "Door " + QString::number(id);
        device.domain = domain;
        device.port = 37777;
        device.username = "admin";
        device.password = password;
        device.type = 1;
        return device;
    }

    QTemporaryDir m_dir;
};

TEST_F(StoreTest, NewStoreCreatesTheFolderAndAnEmptyDocument)
{
    COrganizationDeviceStore store;
    EXPECT_EQ(store.FilePath(), FilePath());
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(FileBytes()));
    EXPECT_EQ(doc.documentElement().tagName(), "OrganizationDevice");
    EXPECT_TRUE(doc.documentElement().firstChildElement().isNull());
    EXPECT_TRUE(FileBytes().startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_TRUE(store.MovedAsidePath().isEmpty());
}

// A file changed in place starts as one written whole: the same declaration
// whichever change wrote it last.
TEST_F(StoreTest, EveryWriteGivesTheFileTheSameDeclaration)
{
    COrganizationDeviceStore store;
    const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    ASSERT_TRUE(store.WriteDevices({Device(1, "10.0.0.1")}));
    EXPECT_TRUE(FileBytes().startsWith(declaration)) << FileBytes().left(60).toStdString();
    ASSERT_EQ(store.AppendDevice(Device(2, "10.0.0.2")), 0);
    EXPECT_TRUE(FileBytes().startsWith(declaration)) << FileBytes().left(60).toStdString();
    ASSERT_TRUE(store.ModifyDevice(Device(2, "10.0.0.3")));
    EXPECT_TRUE(FileBytes().startsWith(declaration)) << FileBytes().left(60).toStdString();
    store.RemoveDevice("1");
    EXPECT_TRUE(FileBytes().startsWith(declaration)) << FileBytes().left(60).toStdString();

    // A file someone wrote without a declaration gets one.
    WriteFile("<OrganizationDevice/>");
    ASSERT_EQ(store.AppendDevice(Device(5, "10.0.0.5")), 0);
    EXPECT_TRUE(FileBytes().startsWith(declaration)) << FileBytes().left(60).toStdString();
}

TEST_F(StoreTest, AppendedRecordReadsBackWithItsSevenFields)
{
    COrganizationDeviceStore store;
    TabDevice_t device = Device(3, "10.0.0.8");
    device.name = "Tür ⟨3⟩ & \"x\"";
    device.type = 4;
    ASSERT_EQ(store.AppendDevice(device), 0);
    ASSERT_EQ(store.AppendDevice(Device(4, "10.0.0.9", "s3cret-pässword")), 0);

    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(FileBytes()));
    const QDomElement first = doc.documentElement().firstChildElement("Device");
    EXPECT_EQ(first.attribute("idUnique"), "3");
    EXPECT_EQ(first.attribute("port"), "37777");
    EXPECT_EQ(first.attribute("type"), "4");
    EXPECT_EQ(first.attribute("password"), "");         // an empty password gives no bytes
    EXPECT_TRUE(FileBytes().contains("\n    <Device")); // indentation of 4

    std::vector<TabDevice_t> read;
    ASSERT_EQ(store.ReadDevices(read), 2);
    EXPECT_EQ(read[0].idUnique, 3);
    EXPECT_EQ(read[0].name, device.name);
    EXPECT_EQ(read[0].domain, "10.0.0.8");
    EXPECT_EQ(read[0].port, 37777);
    EXPECT_EQ(read[0].username, "admin");
    EXPECT_EQ(read[0].type, 4);
    EXPECT_EQ(read[1].password, "s3cret-pässword");
    EXPECT_FALSE(FileBytes().contains("s3cret")); // never stored in the clear
}

TEST_F(StoreTest, PasswordLengthGivesWholeBlocks)
{
    const CipherKey key = CipherKey::Default();
    EXPECT_EQ(EncodePasswordAttribute(key, QString(16, 'a')).size(), 16);
    EXPECT_EQ(EncodePasswordAttribute(key, QString(17, 'a')).size(), 32);
    EXPECT_EQ(EncodePasswordAttribute(key, QString()).size(), 0);
    // At most 256 plain bytes are kept, cut on a character boundary.
    const QString longPassword = QString(255, 'a') + QString::fromUtf8("é") + "tail";
    const QString attribute = EncodePasswordAttribute(key, longPassword);
    EXPECT_EQ(attribute.size(), 256);
    QString back;
    ASSERT_EQ(DecodePasswordAttribute(key, attribute, &back), PasswordRead::Read);
    EXPECT_EQ(back, QString(255, 'a'));
}

// Every byte value a cipher can produce survives the attribute: written by the
// store's XML writer, parsed back, read through the low 8 bits.
TEST_F(StoreTest, EveryCipherByteRoundTripsThroughTheAttribute)
{
    QByteArray all(256, '\0');
    for (int i = 0; i < 256; ++i)
        all[i] = static_cast<char>(i);
    const QString attribute = CipherBytesToAttribute(all);
    QDomDocument doc;
    QDomElement root = doc.createElement("OrganizationDevice");
    doc.appendChild(root);
    QDomElement element = doc.createElement("Device");
    element.setAttribute("password", attribute);
    root.appendChild(element);
    QDomDocument back;
    QString error;
    ASSERT_TRUE(back.setContent(doc.toByteArray(4), &error)) << error.toStdString();
    EXPECT_EQ(AttributeToCipherBytes(back.documentElement().firstChildElement().attribute("password")), all);
}

TEST_F(StoreTest, PasswordsOfManyKindsRoundTripThroughTheFile)
{
    COrganizationDeviceStore store;
    std::vector<TabDevice_t> written;
    // Enough passwords that their cipher bytes cover the forbidden control values.
    for (int i = 0; i < 200; ++i)
        written.push_back(Device(i + 1, "10.0.1." + QString::number(i), "pw-" + QString::number(i * 7919)));
    ASSERT_TRUE(store.WriteDevices(written));
    std::vector<TabDevice_t> read;
    ASSERT_EQ(store.ReadDevices(read), 200);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(read[i].password, written[i].password) << i;
    EXPECT_FALSE(COrganizationDeviceStore().IsEmpty()); // a new store keeps a parseable file
}

struct BadAttribute {
    const char* name;
    int length;
};

void PrintTo(const BadAttribute& c, std::ostream* os)
{
    *os << c.name;
}

class StoreBadAttributeTest : public StoreTest, public ::testing::WithParamInterface<BadAttribute> {};

TEST_P(StoreBadAttributeTest, RefusedPasswordLeavesTheRecordWithoutPassword)
{
    const QString attribute(GetParam().length, QChar('A'));
    WriteFile(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OrganizationDevice>\n"
        "<Device idUnique=\"5\" name=\"n\" domain=\"10.0.0.5\" port=\"80\" username=\"u\" type=\"0\" password=\"" +
        attribute.toUtf8() + "\"/>\n<Other idUnique=\"6\" domain=\"10.0.0.6\"/>\n</OrganizationDevice>\n");
    COrganizationDeviceStore store;
    std::vector<TabDevice_t> read;
    ASSERT_EQ(store.ReadDevices(read), 2); // any element name is a device
    EXPECT_EQ(read[0].domain, "10.0.0.5");
    EXPECT_EQ(read[0].password, "");
    EXPECT_EQ(read[1].domain, "10.0.0.6");
}

// A damaged password attribute is not read, and not lost: a rewrite keeps it.
TEST_P(StoreBadAttributeTest, RefusedPasswordIsWrittenBackAsItStands)
{
    const QString attribute(GetParam().length, QChar('A'));
    WriteFile("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OrganizationDevice>\n"
              "<Device idUnique=\"5\" name=\"n\" domain=\"10.0.0.5\" port=\"80\" username=\"u\" type=\"0\" "
              "password=\"" +
              attribute.toUtf8() + "\"/>\n</OrganizationDevice>\n");
    COrganizationDeviceStore store;
    std::vector<TabDevice_t> read;
    ASSERT_EQ(store.ReadDevices(read), 1);
    EXPECT_EQ(read[0].passwordUnread, TabDevice_t::PasswordUnread::Damaged);
    read[0].idUnique = 1;
    ASSERT_TRUE(store.WriteDevices(read));
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(FileBytes()));
    EXPECT_EQ(doc.documentElement().firstChildElement().attribute("password"), attribute);
    EXPECT_EQ(doc.documentElement().firstChildElement().attribute("idUnique"), "1");
}

INSTANTIATE_TEST_SUITE_P(Lengths, StoreBadAttributeTest,
                         ::testing::Values(BadAttribute{"odd", 15}, BadAttribute{"oneOver", 17},
                                           BadAttribute{"overLimit", 272}),
                         [](const ::testing::TestParamInfo<BadAttribute>& info) { return info.param.name; });

TEST_F(StoreTest, BrokenFileIsMovedAsideNotEmptied)
{
    const QByteArray broken = "<OrganizationDevice><Device idUnique=\"1\" domain=\"10.0.0.1\"";
    WriteFile(broken);
    COrganizationDeviceStore store;
    ASSERT_FALSE(store.MovedAsidePath().isEmpty());
    EXPECT_TRUE(store.MovedAsidePath().startsWith(FilePath() + ".bad-"));
    QFile aside(store.MovedAsidePath());
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), broken);
    EXPECT_TRUE(store.IsEmpty());
    // A second broken file in the same second gets a name of its own.
    WriteFile(broken);
    COrganizationDeviceStore again;
    EXPECT_NE(again.MovedAsidePath(), store.MovedAsidePath());
    EXPECT_TRUE(QFile::exists(again.MovedAsidePath()));
}

// The disk takes no more: no change reaches the file, each says why, and the
// list reads as it was.
// What the next start could not read is never written: a text holding a
// character XML 1.0 cannot carry, or a list past the size the reader takes.
// The change is refused with the reason, the file stays as it was, and a
// fresh store reads it whole.
TEST_F(StoreTest, ChangesTheFileCouldNotReadBackAreRefused)
{
    COrganizationDeviceStore store;
    ASSERT_EQ(store.AppendDevice(Device(1, "10.0.0.1", "secret")), 0);
    const QByteArray before = FileBytes();
    TabDevice_t named = Device(2, "10.0.0.2");
    named.name = QString("Hall") + QChar(0xFFFF);
    TabDevice_t user = Device(3, "10.0.0.3");
    user.username = QString("op") + QChar(0x1) + "x";
    TabDevice_t huge = Device(4, "10.0.0.4");
    huge.name = QString(60000, 'n');
    std::vector<TabDevice_t> many(200, huge);
    EXPECT_EQ(store.AppendDevice(named), -1);
    EXPECT_EQ(store.SaveProblem(), "\"Hall<U+FFFF>\" holds a character (U+FFFF) the device file cannot keep");
    EXPECT_FALSE(store.ModifyDevice(user));
    EXPECT_EQ(store.SaveProblem(), "\"op<U+0001>x\" holds a character (U+0001) the device file cannot keep");
    EXPECT_FALSE(store.WriteDevices(many));
    EXPECT_EQ(store.SaveProblem(), "the device list would be larger than 10 MiB");
    EXPECT_EQ(FileBytes(), before);
    COrganizationDeviceStore next;
    EXPECT_TRUE(next.MovedAsidePath().isEmpty());
    std::vector<TabDevice_t> read;
    EXPECT_EQ(next.ReadDevices(read), 1);
    // A name of a character outside the basic plane is kept.
    TabDevice_t far = Device(5, "10.0.0.5");
    far.name = QString::fromUcs4(U"Hall \U0001F600");
    ASSERT_EQ(store.AppendDevice(far), 0);
    read.clear();
    ASSERT_EQ(COrganizationDeviceStore().ReadDevices(read), 2);
    EXPECT_EQ(read.back().name, far.name);
}

TEST_F(StoreTest, ChangesTheFullDiskRefusesLeaveTheFileAsItWas)
{
    COrganizationDeviceStore store;
    for (int id = 1; id <= 3; ++id)
        ASSERT_EQ(store.AppendDevice(Device(id, "10.0.0." + QString::number(id), "pässword")), 0);
    const QByteArray before = FileBytes();
    int appended;
    bool modified, replaced;
    {
        testsupport::FullDisk disk(before.size() / 2);
        ASSERT_TRUE(disk.active());
        appended = store.AppendDevice(Device(4, "10.0.0.4"));
        modified = store.ModifyDevice(Device(2, "10.0.0.22"));
        replaced = store.WriteDevices({Device(5, "10.0.0.5"), Device(6, "10.0.0.6"), Device(7, "10.0.0.7"),
                                       Device(8, "10.0.0.8")});
    }
    EXPECT_EQ(appended, -1);
    EXPECT_FALSE(modified);
    EXPECT_FALSE(replaced);
    EXPECT_EQ(store.SaveProblem(), "the disk is full");
    EXPECT_EQ(FileBytes(), before);
    EXPECT_EQ(QDir(m_dir.path() + "/Organization").entryList(QDir::Files | QDir::Hidden),
              QStringList{"OrganizationDevice.xml"});
    std::vector<TabDevice_t> read;
    ASSERT_EQ(store.ReadDevices(read), 3);
    EXPECT_EQ(read[1].domain, "10.0.0.2");
}

// The device file the disk will not give back, from the store's first read
// (which moved a whole file aside) or only while a change reads it: it stays
// where it is byte for byte, no change is written, the store says the system
// failed the read, and once it reads again a change keeps every device.
class StoreUnreadFileTest : public StoreTest, public ::testing::WithParamInterface<testsupport::ReadFault> {};

TEST_P(StoreUnreadFileTest, StaysWhereItIsAndTakesNoChange)
{
    {
        COrganizationDeviceStore writer;
        for (int id = 1; id <= 3; ++id)
            ASSERT_EQ(writer.AppendDevice(Device(id, "10.0.0." + QString::number(id), "pässword")), 0);
    }
    const QByteArray before = FileBytes();
    std::unique_ptr<COrganizationDeviceStore> store;
    if (!GetParam().atStart)
        store.reset(new COrganizationDeviceStore());
    int appended;
    {
        testsupport::IoFault fault(GetParam().call, QFile::encodeName(FilePath()).toStdString(), EIO, 0,
                                   testsupport::IoFault::kEveryTime);
        if (!store)
            store.reset(new COrganizationDeviceStore());
        EXPECT_TRUE(store->MovedAsidePath().isEmpty());
        std::vector<TabDevice_t> read;
        EXPECT_EQ(store->ReadDevices(read), -1);
        EXPECT_TRUE(read.empty());
        EXPECT_TRUE(store->ReadFailed());
        EXPECT_EQ(store->ReadError(), EIO);
        EXPECT_FALSE(store->IsEmpty()) << "a file not read is no empty list";
        appended = store->AppendDevice(Device(4, "10.0.0.4"));
        EXPECT_GT(fault.failures(), 0);
    }
    EXPECT_EQ(appended, -1);
    EXPECT_TRUE(store->SaveProblem().isEmpty()) << "nothing was written";
    EXPECT_EQ(FileBytes(), before);
    EXPECT_EQ(QDir(m_dir.path() + "/Organization").entryList(QDir::Files | QDir::Hidden),
              QStringList{"OrganizationDevice.xml"});
    ASSERT_EQ(store->AppendDevice(Device(4, "10.0.0.4")), 0);
    EXPECT_FALSE(store->ReadFailed());
    std::vector<TabDevice_t> read;
    ASSERT_EQ(store->ReadDevices(read), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(read[static_cast<std::size_t>(i)].domain, "10.0.0." + QString::number(i + 1));
    EXPECT_EQ(read[0].password, "pässword");
}

INSTANTIATE_TEST_SUITE_P(Reads, StoreUnreadFileTest, ::testing::ValuesIn(testsupport::kReadFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// Each call of the save failed in turn: the file keeps its bytes, the reason
// is given, nothing is left beside it, and the next change keeps every device.
class StoreFaultTest : public StoreTest, public ::testing::WithParamInterface<testsupport::IoCall> {};

TEST_P(StoreFaultTest, KeepsTheOldFileAndEveryDevice)
{
    COrganizationDeviceStore store;
    for (int id = 1; id <= 3; ++id)
        ASSERT_EQ(store.AppendDevice(Device(id, "10.0.0." + QString::number(id), "pässword")), 0);
    const QByteArray before = FileBytes();
    int appended;
    {
        testsupport::IoFault fault(GetParam(), m_dir.path().toStdString(), EIO);
        appended = store.AppendDevice(Device(4, "10.0.0.4"));
        EXPECT_TRUE(fault.hit());
    }
    EXPECT_EQ(appended, -1);
    EXPECT_EQ(store.SaveProblem(), "the disk reported a fault");
    EXPECT_EQ(FileBytes(), before);
    EXPECT_EQ(QDir(m_dir.path() + "/Organization").entryList(QDir::Files | QDir::Hidden),
              QStringList{"OrganizationDevice.xml"});
    ASSERT_EQ(store.AppendDevice(Device(5, "10.0.0.5")), 0);
    std::vector<TabDevice_t> read;
    ASSERT_EQ(store.ReadDevices(read), 4);
    QStringList domains;
    for (const TabDevice_t& device : read)
        domains << device.domain;
    EXPECT_EQ(domains, QStringList({"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.5"}));
    EXPECT_EQ(read[0].password, "pässword");
}

INSTANTIATE_TEST_SUITE_P(EachCall, StoreFaultTest, ::testing::ValuesIn(testsupport::kSaveCalls),
                         testsupport::IoCallCaseName());

// A device list whose devices nest `levels` deep.
QByteArray Nested(int levels)
{
    return "<OrganizationDevice>" + QByteArray("<Device>").repeated(levels) + QByteArray("</Device>").repeated(levels) +
           "</OrganizationDevice>";
}

// A device list whose one name is an entity of `bytes` characters referenced `references` times.
QByteArray Entities(int bytes, int references)
{
    return "<!DOCTYPE OrganizationDevice [<!ENTITY e \"" + QByteArray(bytes, 'x') +
           "\">]>\n<OrganizationDevice><Device name=\"" + QByteArray("&e;").repeated(references) +
           "\"/></OrganizationDevice>";
}

// Files that crashed, stalled or were overwritten at every start: each is
// refused by the bounded reader or the root check, moved aside whole with
// a reason naming it, and replaced by an empty list.
struct HostileFile {
    const char* name;
    QByteArray (*make)();
    const char* why;
};

void PrintTo(const HostileFile& c, std::ostream* os)
{
    *os << c.name;
}

class StoreHostileFileTest : public StoreTest, public ::testing::WithParamInterface<HostileFile> {};

TEST_P(StoreHostileFileTest, MovedAsideWithItsReasonNeverWrittenOver)
{
    const QByteArray bytes = GetParam().make();
    WriteFile(bytes);
    COrganizationDeviceStore store;
    ASSERT_FALSE(store.MovedAsidePath().isEmpty());
    QFile aside(store.MovedAsidePath());
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), bytes);
    EXPECT_TRUE(store.RefusalReason().startsWith(FilePath() + ": ")) << store.RefusalReason().toStdString();
    EXPECT_TRUE(store.RefusalReason().contains(GetParam().why)) << store.RefusalReason().toStdString();
    EXPECT_TRUE(store.IsEmpty());
    EXPECT_TRUE(FileBytes().contains("<OrganizationDevice/>"));
}

INSTANTIATE_TEST_SUITE_P(
    Files, StoreHostileFileTest,
    ::testing::Values(
        HostileFile{"Nested30000", [] { return "<?xml version=\"1.0\"?>\n" + Nested(30000); }, "deeper than 64 levels"},
        HostileFile{"EntityBlowUp", [] { return Entities(20000, 20000); }, "entity declaration"},
        HostileFile{"OtherRoot", [] { return QByteArray("<Notes>keep me</Notes>"); }, "<Notes>"},
        HostileFile{"OtherRootWithDevices",
                    [] { return QByteArray("<Other><Device idUnique=\"1\" domain=\"10.0.0.1\"/></Other>"); },
                    "<Other>"},
        HostileFile{"CommentOnly", [] { return QByteArray("<!-- nothing -->"); }, ""},
        // What a write the disk refused left behind.
        HostileFile{"Empty", [] { return QByteArray(); }, "the file is empty"},
        HostileFile{"Utf16", [] { return QByteArray("\xFF\xFE<\0O\0/\0>\0", 10); }, "UTF-16"},
        // Not well-formed: which of the two ids is the record's?
        HostileFile{"IdGivenTwice",
                    [] {
                        return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OrganizationDevice>\n"
                                          "    <Device idUnique=\"1\" name=\"A\" domain=\"10.1.0.1\" type=\"1\"/>\n"
                                          "    <Device idUnique=\"2\" name=\"Switch\" type=\"3\" idUnique=\"1\"/>\n"
                                          "</OrganizationDevice>\n");
                    },
                    "gives the attribute \"idUnique\" twice"},
        // Text not of the encoding it declares (UTF-8 when it declares none),
        // or of one no codec here reads: read, it would be written back with
        // other characters.
        HostileFile{"NotUtf8",
                    [] {
                        return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OrganizationDevice>\n"
                                          "    <Device idUnique=\"1\" name=\"Caf\xE9\" domain=\"10.1.0.1\"/>\n"
                                          "</OrganizationDevice>\n");
                    },
                    "not UTF-8 text (line 3)"},
        HostileFile{"NotUtf8WithoutDeclaration",
                    [] { return QByteArray("<OrganizationDevice><Device name=\"\xD6\xD0\"/></OrganizationDevice>"); },
                    "not UTF-8 text"},
        HostileFile{"NotGbk",
                    [] {
                        return QByteArray("<?xml version=\"1.0\" encoding=\"GBK\"?>\n<OrganizationDevice>\n"
                                          "    <Device idUnique=\"1\" name=\"\xD6\" domain=\"10.1.0.1\"/>\n"
                                          "</OrganizationDevice>\n");
                    },
                    "not GBK text"},
        HostileFile{"EncodingNoCodecReads",
                    [] {
                        return QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-99\"?>\n<OrganizationDevice>\n"
                                          "    <Device idUnique=\"1\" name=\"Caf\xE9\" domain=\"10.1.0.1\"/>\n"
                                          "</OrganizationDevice>\n");
                    },
                    "\"ISO-8859-99\", which is not read"},
        HostileFile{"ByteItsEncodingLacks",
                    [] {
                        return QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-3\"?>\n<OrganizationDevice>\n"
                                          "    <Device idUnique=\"1\" name=\"\xA5\" domain=\"10.1.0.1\"/>\n"
                                          "</OrganizationDevice>\n");
                    },
                    "not text of the encoding it declares"}),
    [](const ::testing::TestParamInfo<HostileFile>& info) { return info.param.name; });

// Not a regular file: refused without being opened (a FIFO would block the
// start), moved aside, and the list starts empty.
TEST_F(StoreTest, FifoInPlaceOfTheFileIsMovedAside)
{
    QDir().mkpath(m_dir.path() + "/Organization");
    ASSERT_EQ(mkfifo(QFile::encodeName(FilePath()).constData(), 0600), 0);
    COrganizationDeviceStore store;
    ASSERT_FALSE(store.MovedAsidePath().isEmpty());
    EXPECT_TRUE(store.RefusalReason().contains("not a regular file")) << store.RefusalReason().toStdString();
    EXPECT_TRUE(QFileInfo(store.MovedAsidePath()).exists());
    EXPECT_TRUE(store.IsEmpty());
}

class StoreImportTextTest : public StoreTest, public ::testing::WithParamInterface<HostileFile> {};

TEST_P(StoreImportTextTest, RefusedWithTheImportedFilesName)
{
    std::vector<TabDevice_t> out;
    QString reason;
    EXPECT_FALSE(COrganizationDeviceStore::ParseDevices(GetParam().make(), "/chosen/list.xml", CipherKey::Default(),
                                                        &out, &reason));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(reason.startsWith("/chosen/list.xml: ")) << reason.toStdString();
    EXPECT_TRUE(reason.contains(GetParam().why)) << reason.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Texts, StoreImportTextTest,
    ::testing::Values(HostileFile{"Nested100000", [] { return Nested(100000); }, "deeper than 64"},
                      HostileFile{"Entities40000", [] { return Entities(3000, 40000); }, "entity declaration"},
                      HostileFile{"OtherRoot", [] { return QByteArray("<html/>"); }, "<html>"}),
    [](const ::testing::TestParamInfo<HostileFile>& info) { return info.param.name; });

// A device file as a site's own tools wrote it, in an encoding of its own:
// A and B (devices), between them two records the service does not take.
struct EncodedFile {
    const char* name;
    const char* encoding;
    const char* kept[2]; // the two records, in UTF-8
};

void PrintTo(const EncodedFile& c, std::ostream* os)
{
    *os << c.name;
}

class StoreEncodedFileTest : public StoreTest, public ::testing::WithParamInterface<EncodedFile> {
protected:
    static QByteArray File(const char* encoding)
    {
        const EncodedFile& c = GetParam();
        const QString text = QString("<?xml version=\"1.0\" encoding=\"%1\"?>\n<OrganizationDevice>\n"
                                     "    <Device idUnique=\"1\" name=\"A\" domain=\"10.1.0.1\" port=\"37777\" "
                                     "username=\"admin\" type=\"1\" password=\"\"/>\n"
                                     "    %2\n    %3\n"
                                     "    <Device idUnique=\"4\" name=\"B\" domain=\"10.1.0.2\" port=\"37777\" "
                                     "username=\"admin\" type=\"1\" password=\"\"/>\n"
                                     "</OrganizationDevice>\n")
                                 .arg(encoding, QString::fromUtf8(c.kept[0]), QString::fromUtf8(c.kept[1]));
        return QTextCodec::codecForName(encoding)->fromUnicode(text);
    }

    // A start as the page makes it (the store's first read, the records with
    // their texts, the list written with the service's ids 1 and 2 for A and
    // B and the two others kept), then B renamed: the file after each.
    QStringList StartThenRename(const QByteArray& file)
    {
        WriteFile(file);
        COrganizationDeviceStore store;
        EXPECT_EQ(store.MovedAsidePath(), "") << store.RefusalReason().toStdString();
        std::vector<TabDevice_t> read;
        std::vector<COrganizationDeviceStore::StoredElement> elements;
        if (store.ReadDevices(read, &elements) != 4)
            return {"not read"};
        std::vector<COrganizationDeviceStore::ListEntry> entries(4);
        entries[0].device = read[0];
        entries[1].kept = true;
        entries[1].element = elements[1];
        entries[2].kept = true;
        entries[2].element = elements[2];
        entries[3].device = read[3];
        entries[3].device.idUnique = 2;
        if (!store.WriteList(entries))
            return {"start not saved: " + store.SaveProblem()};
        const QString started = QString::fromUtf8(FileBytes());
        COrganizationDeviceStore::Change rename;
        rename.kind = COrganizationDeviceStore::Change::Modify;
        rename.device = entries[3].device;
        rename.device.name = "B north";
        if (!store.ApplyChanges({rename}))
            return {started, "rename not saved: " + store.SaveProblem()};
        return {started, QString::fromUtf8(FileBytes())};
    }
};

// Each record the service does not take stays as the file held it (in
// UTF-8, the encoding the store writes), whatever characters it holds: the
// same bytes as for the same file written in UTF-8, through the start and a
// change.
TEST_P(StoreEncodedFileTest, KeepsTheRecordsItDoesNotTakeCharacterForCharacter)
{
    const EncodedFile& c = GetParam();
    const QStringList inUtf8 = StartThenRename(File("UTF-8"));
    ASSERT_EQ(inUtf8.size(), 2) << inUtf8.join("\n").toStdString();
    for (const QString& written : inUtf8)
        for (const char* kept : c.kept)
            EXPECT_TRUE(written.contains("\n    " + QString::fromUtf8(kept) + "\n")) << written.toStdString();
    EXPECT_TRUE(inUtf8[1].contains("name=\"B north\"")) << inUtf8[1].toStdString();

    const QStringList inItsEncoding = StartThenRename(File(c.encoding));
    EXPECT_EQ(inItsEncoding, inUtf8);
    std::vector<TabDevice_t> read;
    ASSERT_EQ(COrganizationDeviceStore().ReadDevices(read), 4);
    EXPECT_EQ(read[0].name, "A");
    EXPECT_EQ(read[3].name, "B north");
}

INSTANTIATE_TEST_SUITE_P(
    Files, StoreEncodedFileTest,
    ::testing::Values(
        // 乚 is 81 5D in GBK: the byte of ']' ends it, and "]>" follows.
        EncodedFile{"GbkSectionWithMarkup", "GBK",
                    {"<Device idUnique=\"7\" name=\"Switch 乚\" domain=\"10.9.9.9\" port=\"5000\" username=\"kvmadmin\" "
                     "type=\"3\" password=\"\"><![CDATA[乚]></Device><Device idUnique=\"77\" name=\"fake\" "
                     "type=\"3\"><!--]]></Device>",
                     "<Device idUnique=\"8\" name=\"A operator\" domain=\"10.1.0.1\" port=\"37777\" "
                     "username=\"operator2\" type=\"1\" password=\"\"><!-- second account --></Device>"}},
        EncodedFile{"GbkSectionWithALessThan", "GBK",
                    {"<Device idUnique=\"7\" name=\"Switch\" domain=\"10.9.9.9\" port=\"5000\" type=\"3\">"
                     "<![CDATA[乚]> if a < b]]></Device>",
                     "<Relay idUnique=\"8\" name=\"Relay\" domain=\"10.9.9.8\" port=\"80\" type=\"9\"/>"}},
        EncodedFile{"Gb18030FourByteCharacters", "GB18030",
                    {"<Device idUnique=\"7\" name=\"Switch 𠀀\" domain=\"10.9.9.9\" port=\"5000\" type=\"3\">"
                     "<![CDATA[乚]></Device><Device idUnique=\"77\" name=\"fake\"/>]]></Device>",
                     "<记录 idUnique=\"8\" name=\"Relay\" type=\"9\">乚<!-- 𠀀 --></记录>"}},
        // XML names may hold characters beyond U+FFFF.
        EncodedFile{"FourByteCharactersInAttributeNames", "UTF-8",
                    {"<Device idUnique=\"7\" 𝒳=\"1\" name=\"Switch\" domain=\"10.9.9.9\" port=\"5000\" type=\"3\"/>",
                     "<设备 idUnique=\"8\" name=\"Relay\" type=\"9\"><Port 𝒴名=\"2\"/></设备>"}}),
    [](const ::testing::TestParamInfo<EncodedFile>& info) { return info.param.name; });

// A save killed before its rename leaves its scratch file: the next start
// removes it, keeps the file as it was, and the next change is written whole.
TEST_F(StoreTest, AKilledSaveLeavesNothingAfterTheNextStart)
{
    {
        COrganizationDeviceStore store;
        ASSERT_EQ(store.AppendDevice(Device(1, "10.0.0.1", "first")), 0);
    }
    const QByteArray before = FileBytes();
    const QString folder = m_dir.path() + "/Organization";
    ASSERT_TRUE(testsupport::SaveKilledBeforeItsRename([&] {
        COrganizationDeviceStore store;
        store.AppendDevice(Device(2, "10.0.0.2", "second"));
    }));
    ASSERT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 2) << "the killed save left nothing";

    COrganizationDeviceStore store;
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"OrganizationDevice.xml"});
    EXPECT_EQ(FileBytes(), before);
    ASSERT_EQ(store.AppendDevice(Device(2, "10.0.0.2", "second")), 0);
    const QByteArray after = FileBytes();
    QTemporaryDir control;
    qputenv("VELMORA_USER_DIR", control.path().toUtf8());
    COrganizationDeviceStore unbroken;
    ASSERT_EQ(unbroken.AppendDevice(Device(1, "10.0.0.1", "first")), 0);
    ASSERT_EQ(unbroken.AppendDevice(Device(2, "10.0.0.2", "second")), 0);
    QFile expected(unbroken.FilePath());
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    EXPECT_EQ(after, expected.readAll());
}

TEST_F(StoreTest, RemoveMatchesTheExactTextModifyTheNumber)
{
    WriteFile("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OrganizationDevice>"
              "<Device idUnique=\"007\" domain=\"a\"/><Device idUnique=\"8\" domain=\"b\"/>"
              "<Device idUnique=\"8\" domain=\"c\"/></OrganizationDevice>");
    COrganizationDeviceStore store;
    store.RemoveDevice("7");
    std::vector<TabDevice_t> read;
    ASSERT_EQ(store.ReadDevices(read), 3);
    ASSERT_TRUE(store.ModifyDevice(Device(7, "seven")));
    store.RemoveDevice("8"); // only the first of two
    ASSERT_TRUE(store.ModifyDevice(Device(8, "eight")));
    read.clear();
    ASSERT_EQ(store.ReadDevices(read), 2);
    EXPECT_EQ(read[0].domain, "seven");
    EXPECT_EQ(read[1].domain, "eight");
}

TEST_F(StoreTest, ChangesApplyInOneRewrite)
{
    COrganizationDeviceStore store;
    std::vector<COrganizationDeviceStore::Change> changes(4);
    changes[0].device = Device(1, "10.0.0.1");
    changes[1].device = Device(2, "10.0.0.2");
    changes[2].kind = COrganizationDeviceStore::Change::Modify;
    changes[2].device = Device(1, "10.0.0.100");
    changes[3].kind = COrganizationDeviceStore::Change::Remove;
    changes[3].device.idUnique = 2;
    ASSERT_TRUE(store.ApplyChanges(changes));
    std::vector<TabDevice_t> read;
    ASSERT_EQ(store.ReadDevices(read), 1);
    EXPECT_EQ(read[0].domain, "10.0.0.100");
}

// What the store writes for a list, made in a scratch file beside the real
// one: the whole list, or a change to it (a change rewrites what it read).
QByteArray WrittenFor(const QString& dir, const std::vector<TabDevice_t>& devices, bool changed = false)
{
    COrganizationDeviceStore store;
    store.SetFilePath(dir + "/expected.xml");
    if (!store.WriteDevices(devices))
        return QByteArray();
    if (changed)
        store.RemoveDevice("none");
    QFile file(dir + "/expected.xml");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A list built from a read that failed holds none of the file's devices:
// written whole it would drop them all.
TEST_F(StoreTest, NoWholeListIsWrittenAfterAReadThatFailed)
{
    std::vector<TabDevice_t> six;
    for (int id = 1; id <= 6; ++id)
        six.push_back(Device(id, "10.0.0." + QString::number(id), "pw" + QString::number(id)));
    {
        COrganizationDeviceStore writer;
        ASSERT_TRUE(writer.WriteDevices(six));
    }
    const QByteArray before = FileBytes();
    COrganizationDeviceStore store;
    std::vector<TabDevice_t> replayed;
    {
        testsupport::IoFault fault(testsupport::IoCall::Read, QFile::encodeName(FilePath()).toStdString());
        ASSERT_EQ(store.ReadDevices(replayed), -1);
        ASSERT_TRUE(fault.hit());
    }
    replayed.push_back(Device(1, "10.0.0.50", "new"));
    EXPECT_FALSE(store.WriteDevices(replayed));
    EXPECT_EQ(store.SaveProblem(),
              "the device file could not be read, so a list made without its devices is not written over it");
    EXPECT_EQ(FileBytes(), before);

    // Once it reads again the whole list is written.
    std::vector<TabDevice_t> read;
    ASSERT_EQ(store.ReadDevices(read), 6);
    read.push_back(Device(7, "10.0.0.50", "new"));
    ASSERT_TRUE(store.WriteDevices(read));
    std::vector<TabDevice_t> seven = six;
    seven.push_back(Device(7, "10.0.0.50", "new"));
    EXPECT_EQ(FileBytes(), WrittenFor(m_dir.path(), seven));
}

// The file holds devices 1 to 3 of an earlier start that the service has not
// numbered (their file could not be read at this start); the service gives a
// new device id 1 again. Its changes reach only its own element.
TEST_F(StoreTest, AnAppendedDeviceNeverTakesAStoredDevicesPlace)
{
    const std::vector<TabDevice_t> stored = {Device(1, "10.0.0.1", "first"), Device(2, "10.0.0.2", "second"),
                                             Device(3, "10.0.0.3", "third")};
    {
        COrganizationDeviceStore writer;
        ASSERT_TRUE(writer.WriteDevices(stored));
    }
    COrganizationDeviceStore store;
    TabDevice_t added = Device(1, "10.0.0.50", "new");
    added.name = "Added";
    ASSERT_EQ(store.AppendDevice(added), 0);
    added.password = "changed";
    ASSERT_TRUE(store.ModifyDevice(added));

    std::vector<TabDevice_t> moved = stored;
    moved[0].idUnique = 4;
    std::vector<TabDevice_t> withAdded = {moved[0], moved[1], moved[2], added};
    EXPECT_EQ(FileBytes(), WrittenFor(m_dir.path(), withAdded, true));
    // The service's next new device, id 4, moves the stored one again.
    ASSERT_EQ(store.AppendDevice(Device(4, "10.0.0.51", "next")), 0);
    store.RemoveDevice("4");
    store.RemoveDevice("1");
    moved[0].idUnique = 5;
    EXPECT_EQ(FileBytes(), WrittenFor(m_dir.path(), moved, true));
}

// SystemConfig.ini there but not readable at the start: the key taken is the
// built-in one, not the file's, so the list is not written (the whole list at
// the end of the page's start, or a change) with it: every password stored
// with the settings' key stays, and reads again with the settings.
// Records kept as the file held them go back with every attribute, in list
// order; one whose id a device holds moves above every id of the list.
TEST_F(StoreTest, KeptRecordsAreWrittenBackAsTheyStood)
{
    WriteFile("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OrganizationDevice>\n"
              "<Device idUnique=\"2\" name=\"Switch\" domain=\"10.9.9.9\" port=\"5000\" username=\"kvm\" "
              "type=\"3\" password=\"\xc3\xbf&#x9;x\" firmware=\"4.2\"/>\n"
              "<Relay idUnique=\"007\" name=\"Relay\" domain=\"10.9.9.8\" port=\"80\" type=\"9\"/>\n"
              "</OrganizationDevice>\n");
    COrganizationDeviceStore store;
    std::vector<TabDevice_t> read;
    std::vector<COrganizationDeviceStore::StoredElement> elements;
    ASSERT_EQ(store.ReadDevices(read, &elements), 2);
    ASSERT_EQ(elements.size(), 2u);
    std::vector<COrganizationDeviceStore::ListEntry> entries(4);
    entries[0].device = Device(1, "10.0.0.1", "one");
    entries[1].kept = true;
    entries[1].element = elements[0];
    entries[2].kept = true;
    entries[2].element = elements[1];
    entries[3].device = Device(2, "10.0.0.2", "two");
    ASSERT_TRUE(store.WriteList(entries));

    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(FileBytes()));
    QDomElement e = doc.documentElement().firstChildElement();
    EXPECT_EQ(e.attribute("domain"), "10.0.0.1");
    e = e.nextSiblingElement();
    EXPECT_EQ(e.tagName(), "Device");
    EXPECT_EQ(e.attribute("idUnique"), "8") << "2 is a device's, 7 the relay's";
    EXPECT_EQ(e.attribute("name"), "Switch");
    EXPECT_EQ(e.attribute("password"), QString::fromUtf8("\xc3\xbf\tx"));
    EXPECT_EQ(e.attribute("firmware"), "4.2");
    EXPECT_EQ(e.attributes().count(), 8);
    e = e.nextSiblingElement();
    EXPECT_EQ(e.tagName(), "Relay");
    EXPECT_EQ(e.attribute("idUnique"), "007");
    EXPECT_FALSE(e.hasAttribute("password"));
    EXPECT_EQ(e.attributes().count(), 5);
    EXPECT_EQ(e.nextSiblingElement().attribute("domain"), "10.0.0.2");

    // A later change keeps them as they stand.
    ASSERT_EQ(store.ModifyDevice(Device(2, "10.0.0.3", "three")), true);
    QDomDocument after;
    ASSERT_TRUE(after.setContent(FileBytes()));
    e = after.documentElement().firstChildElement().nextSiblingElement();
    EXPECT_EQ(e.attribute("password"), QString::fromUtf8("\xc3\xbf\tx"));
    EXPECT_EQ(e.nextSiblingElement().attribute("idUnique"), "007");
    EXPECT_EQ(after.documentElement().lastChildElement().attribute("domain"), "10.0.0.3");
}

TEST_F(StoreTest, NothingIsWrittenWhileTheSettingsCannotBeRead)
{
    using NXGUI::NxSetting;
    const QString ini = m_dir.path() + "/SystemConfig.ini";
    {
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[DeviceManage]\nCipherKey=k7Q2mV9xT4bL1nW8\nCipherIV=p3R6sY0cH5jD2fG9\n");
    }
    NxSetting::UnInstance();
    NxSetting::setIniPath(ini);
    const struct Restore {
        ~Restore()
        {
            NxSetting::UnInstance();
            NxSetting::setIniPath(QString());
        }
    } restore;
    {
        COrganizationDeviceStore writer;
        ASSERT_EQ(writer.AppendDevice(Device(1, "10.0.0.1", "pässword")), 0);
    }
    const QByteArray before = FileBytes();
    NxSetting::UnInstance();
    {
        testsupport::IoFault unread(testsupport::IoCall::Open, QFile::encodeName(ini).toStdString(), EIO, 0,
                                    testsupport::IoFault::kEveryTime);
        COrganizationDeviceStore store;
        std::vector<TabDevice_t> read;
        ASSERT_EQ(store.ReadDevices(read), 1);
        EXPECT_FALSE(store.WriteDevices(read));
        EXPECT_EQ(store.SaveProblem(), "the settings file could not be read (the disk reported a fault), so the key "
                                       "of the device passwords is not known");
        EXPECT_EQ(store.AppendDevice(Device(2, "10.0.0.2", "other")), -1);
        EXPECT_GT(unread.failures(), 0);
    }
    EXPECT_EQ(FileBytes(), before);
    EXPECT_EQ(QDir(m_dir.path() + "/Organization").entryList(QDir::Files | QDir::Hidden),
              QStringList{"OrganizationDevice.xml"});

    NxSetting::UnInstance();
    COrganizationDeviceStore again;
    std::vector<TabDevice_t> read;
    ASSERT_EQ(again.ReadDevices(read), 1);
    EXPECT_EQ(read[0].password, "pässword");
    ASSERT_EQ(again.AppendDevice(Device(2, "10.0.0.2", "other")), 0);
}

TEST_F(StoreTest, KeyAndVectorComeFromTheSettingsWithTheBuiltInDefault)
{
    EXPECT_EQ(CipherKey::FromSettings().key, CipherKey::Default().key);
    EXPECT_EQ(CipherKey::FromSettings().iv, CipherKey::Default().iv);
    CipherKey other{QByteArray("0123456789abcdef"), QByteArray("fedcba9876543210")};
    const QString attribute = EncodePasswordAttribute(other, "secret");
    QString plain;
    ASSERT_EQ(DecodePasswordAttribute(other, attribute, &plain), PasswordRead::Read);
    EXPECT_EQ(plain, "secret");
    EXPECT_EQ(DecodePasswordAttribute(CipherKey::Default(), attribute, &plain), PasswordRead::NotThisKey);
    EXPECT_EQ(plain, "");
}

} // namespace

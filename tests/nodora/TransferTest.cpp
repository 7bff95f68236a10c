// Export and import of the device list through the page's buttons, with the
// operator's file choices scripted.
#include "OrganizationDeviceStore.h"
#include "PageFixture.h"

#include <FullDisk.h>

#include <formkit/base/NxSetting.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include <sys/stat.h>

namespace {

// Gives the same empty result for a file that cannot be opened and for one that holds nothing, so
// a comparison with empty bytes does not show that the file exists.
QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces whatever the file held, since WriteOnly truncates. The ASSERT_TRUE leaves only this
// helper when the open fails; the calling test is marked as failed but goes on running.
void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The fixture for both directions of the transfer. The files the operator picks lie in m_userDir,
// and each file question takes its answer from m_files.
class TransferTest : public PageFixture {
protected:
    // Only builds the path. Nothing is created, so a test that needs the file to exist beforehand
    // calls Write first.
    QString Chosen(const QString& name) const { return m_userDir.path() + "/" + name; }

    // Needs an open page. The wait covers both the table and the saved file, so a test that
    // exports or compares file bytes next starts from three devices in each.
    void AddThree()
    {
        for (const char* ip : {"10.1.0.1", "10.1.0.2", "10.1.0.3"})
            ASSERT_TRUE(AddFromThread(ip));
        ASSERT_TRUE(WaitFor([&] { return Rows() == 3 && FileRecords().size() == 3; }));
        Settle();
    }

    // The answer has to be queued before the click, because the file question is asked while the
    // click is being handled.
    void Export(const QString& path)
    {
        m_files.PushAnswer(path);
        Click(Button("btnExportDev"));
        Settle();
    }

    void Import(const QString& path)
    {
        m_files.PushAnswer(path);
        Click(Button("btnImportDev"));
        Settle();
    }
};

TEST_F(TransferTest, FileQuestionsStartInTheOperatorsDocumentsThenTheLastFolderUsed)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(QDir(home.path()).mkpath("Documents"));
    // Kept so that HOME can be put back. The temporary home must be in place before the page asks
    // its first file question, as the expected start folder is built from it.
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    // A folder remembered from an earlier run would otherwise be offered in place of Documents.
    NXGUI::NxSetting::GetInstance()->remove("FileDialog/DeviceList");
    OpenPage();
    AddThree();

    const QString folder = Chosen("exports");
    ASSERT_TRUE(QDir().mkpath(folder));
    Export(folder + "/hall.velmoradevices");
    m_files.PushAnswer(QString()); // the import question, cancelled
    Click(Button("btnImportDev"));
    Settle();
    // Restored ahead of the checks, so that a failing ASSERT_EQ below cannot leave later tests
    // with a HOME whose temporary directory is gone.
    qputenv("HOME", oldHome);

    // Index 0 is the export's question and index 1 the cancelled import's. The exact count also
    // guards the indexing that follows.
    ASSERT_EQ(m_files.Requests().size(), 2);
    const auto& save = m_files.Requests()[0];
    EXPECT_EQ(save.directory, home.path() + "/Documents/device.velmoradevices");
    EXPECT_EQ(save.filter, "Encrypted device list (*.velmoradevices)");
    // The export's question proposes a folder with a file name, while the import's names just the
    // folder, here the one the export went to.
    EXPECT_EQ(m_files.Requests()[1].directory, folder);
    EXPECT_TRUE(m_files.Requests()[1].filter.contains("*.velmoradevices"));
    EXPECT_TRUE(QFileInfo::exists(folder + "/hall.velmoradevices"));
}

TEST_F(TransferTest, ExportDeleteAllImportRestoresEveryDevice)
{
    OpenPage();
    AddThree();
    const QString path = Chosen("device.xml");
    // The target already exists, so the export has to replace it and not merely create a file.
    Write(path, "an older export");
    Export(path);
    EXPECT_EQ(m_boxes.Texts(), QStringList({"export file success\n" + path}));
    EXPECT_TRUE(TestSupport::IsSuccessBox(m_boxes.Boxes().last())) << "the information icon and OK";
    EXPECT_EQ(QFileInfo(m_files.Requests().first().directory).fileName(), "device.velmoradevices");
    const QByteArray exported = Read(path);
    // Encrypted output comes in whole blocks of 16 bytes. Zero would also divide evenly, so it is
    // the import further down that proves there is real content.
    EXPECT_EQ(exported.size() % 16, 0);
    EXPECT_FALSE(exported.contains("10.1.0.1"));
    EXPECT_TRUE(LogTexts(2).contains("export device config[" + path + "]"));

    // Taken before the deletion, as the reference for the field by field comparison after the
    // import.
    std::vector<DeviceMgr::tagOrgDevice> before;
    m_proxy->GetSignalSource(&before);
    for (int row = Rows() - 1; row >= 0; --row)
        CheckRow(row);
    // The button press is scripted before the click, since the deletion puts up its message box
    // while the click is handled.
    m_boxes.Press(TestSupport::MessageBoxScript::First);
    Click(Button("btnDel"));
    // Both the table and the file must be empty first. A device still known would be skipped by
    // the import, and the count of 3 would not be reached.
    ASSERT_TRUE(WaitFor([&] { return Rows() == 0 && FileRecords().empty(); }));

    Import(path);
    ASSERT_TRUE(WaitFor([&] { return Rows() == 3; }));
    EXPECT_EQ(m_boxes.Texts().last(), "import file success, devices added: 3");
    EXPECT_TRUE(TestSupport::IsSuccessBox(m_boxes.Boxes().last())) << "the information icon and OK";
    EXPECT_EQ(Read(path), exported); // the chosen file is left as it was
    EXPECT_FALSE(QFile::exists(Chosen("device_Old.xml")));
    std::vector<DeviceMgr::tagOrgDevice> after;
    m_proxy->GetSignalSource(&after);
    // Must stop the test on a mismatch, because the loop indexes both vectors with the same i. It
    // compares by position, so the import has to keep the order too.
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].name, before[i].name);
        EXPECT_EQ(after[i].ip, before[i].ip);
        EXPECT_EQ(after[i].port, before[i].port);
        EXPECT_EQ(after[i].user, before[i].user);
        EXPECT_EQ(after[i].password, before[i].password);
        EXPECT_EQ(after[i].deviceKind, before[i].deviceKind);
    }
    const QStringList logs = LogTexts(2);
    EXPECT_TRUE(logs.contains("import device config[" + path + "]"));
    // The count is exact, so the three devices put in by AddThree must not have left [adds] lines
    // of their own.
    EXPECT_EQ(logs.filter("[adds]").size(), 3);
}

TEST_F(TransferTest, ExportHoldingPasswordsIsReadableByItsOwnerOnly)
{
    OpenPage();
    AddThree();
    // A new file, and one that an earlier export or another program left readable to all.
    const QString fresh = Chosen("fresh.xml");
    const QString older = Chosen("older.xml");
    Write(older, "an older export");
    // This is mode 0644. The export has to narrow it to 0600, not carry over the mode of the file
    // it replaces.
    ASSERT_TRUE(QFile::setPermissions(older, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                 QFile::ReadOther));
    for (const QString& path : {fresh, older}) {
        Export(path);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << qPrintable(path);
        // The mask keeps the set-id and sticky bits along with the nine permission bits, so none
        // of those may be set either.
        EXPECT_EQ(st.st_mode & 07777, 0600u) << qPrintable(path);
        // Right permissions on the old content would not do: for the older file this shows that
        // the export really took its place.
        EXPECT_NE(Read(path), QByteArray("an older export"));
    }
    EXPECT_EQ(m_boxes.Texts(), QStringList({"export file success\n" + fresh, "export file success\n" + older}));
}

// The disk takes no more: the earlier export stays byte for byte, nothing is
// left beside it, and the operator is told what was not saved and why.
TEST_F(TransferTest, AnExportTheFullDiskRefusesKeepsTheOldFileAndSaysWhy)
{
    OpenPage();
    AddThree();
    const QString path = Chosen("hall.velmoradevices");
    Write(path, "an older export");
    {
        // The inner scope ends the full-disk condition right after the export, before the folder
        // is examined.
        testsupport::FullDisk disk(8);
        // Without this check a disk that was never limited would let the export succeed, and the
        // failures below would point at the wrong cause.
        ASSERT_TRUE(disk.active());
        Export(path);
    }
    EXPECT_EQ(Read(path), QByteArray("an older export"));
    // The wildcard also matches a temporary file named after the target with something appended,
    // so a single entry means none was left.
    EXPECT_EQ(QDir(m_userDir.path()).entryList({"hall.velmoradevices*"}, QDir::Files | QDir::Hidden),
              QStringList{"hall.velmoradevices"});
    EXPECT_EQ(m_boxes.Texts(), QStringList({"The exported device list could not be saved: the disk is full"}));
}

// Of the five records the start accepts Alpha, Bravo and Charlie. Charlie, last in the file, goes
// from id 5 to id 3, which is what the wait for the last record's id looks for.
TEST_F(TransferTest, ImportSkipsKnownDevicesAndCountsOnlyAcceptedOnes)
{
    // A list of the three decoders, one twice, and a KVM the service refuses.
    WriteFile(FileWith({{1, "Alpha", "10.1.0.1", 37777, 1},
                        {2, "Bravo", "10.1.0.2", 37777, 1},
                        {3, "Bravo again", "10.1.0.2", 37777, 1},
                        {4, "Switch", "10.9.9.9", 5000, 3},
                        {5, "Charlie", "10.1.0.3", 37777, 1}}));
    OpenPage();
    // Rewritten with the new ids; the two records the service refuses stay in it.
    ASSERT_TRUE(WaitFor([&] { return Rows() == 3 && FileRecords().size() == 5 && FileRecords().back().id == 3; }))
        << FileBytes().toStdString();
    Settle();
    // Export the full list (the file the page keeps: a file written under it
    // meanwhile would take no change of the page), then bring it back on top
    // of one device.
    const QString path = Chosen("list.xml");
    Export(path);
    for (int row = Rows() - 1; row >= 0; --row) {
        if (Cell(row, 2) != "10.1.0.1")
            CheckRow(row);
    }
    m_boxes.Press(TestSupport::MessageBoxScript::First);
    Click(Button("btnDel"));
    ASSERT_TRUE(WaitFor([&] { return Rows() == 1; }));
    Import(path);
    ASSERT_TRUE(WaitFor([&] { return Rows() == 3; }));
    Settle();
    EXPECT_EQ(m_boxes.Texts().last(), "import file success, devices added: 2");
    const QStringList adds = LogTexts(2).filter("[adds]");
    EXPECT_EQ(adds, QStringList({"add device10.1.0.2[adds]", "add device10.1.0.3[adds]"}));
}

TEST_F(TransferTest, ImportStopsAtTheTableLimit)
{
    // 300 devices no service has: the page adds until its table holds 256.
    std::vector<FileRecord> records;
    for (int i = 0; i < 300; ++i)
        records.push_back(
            {i + 1, QString("Cam %1").arg(i), QString("10.2.%1.%2").arg(i / 200).arg(i % 200 + 1), 80, 0});
    WriteFile(FileWith(records));
    OpenPage();
    ASSERT_TRUE(WaitFor([&] { return Rows() == 300 && !FileRecords().empty(); }, 30000));
    Settle();
    // The replay itself is not limited; an import into the full table adds nothing.
    const QString path = Chosen("big.xml");
    Export(path);
    Import(path);
    EXPECT_EQ(m_boxes.Texts().last(), "Device count is more than 256!");
    EXPECT_EQ(Rows(), 300);
}

// Declared here and defined at the end, after DeviceListFile.h is included. Both unnamed
// namespaces are the same one within this source file, so the two match.
QByteArray Encrypted(const QByteArray& plain);

// A name the device file cannot hold (a character XML 1.0 has no place for,
// given as a character reference) is refused by name; the rest is imported
// and the list reads back whole at the next start.
TEST_F(TransferTest, ImportRefusesANameTheFileCannotKeepAndTheListReadsBackWhole)
{
    OpenPage();
    ASSERT_TRUE(AddFromThread("10.1.0.1"));
    ASSERT_TRUE(WaitFor([&] { return Rows() == 1 && FileRecords().size() == 1; }));
    Settle();
    QByteArray plain = FileWith({{1, "Bravo", "10.1.0.2", 37777, 1}, {2, "Charlie", "10.1.0.3", 37777, 1},
                                 {3, "Delta", "10.1.0.4", 37777, 1}});
    // The references go in before encryption, and the quotes in the search text confine the change
    // to whole attribute values.
    plain.replace("\"Bravo\"", "\"Bravo&#xFFFF;\"").replace("\"Delta\"", "\"Del&#xFFFE;ta\"");
    const QString path = Chosen("names.velmoradevices");
    Write(path, Encrypted(plain));
    // A default answer, since this import raises two boxes: the refused names first, then the
    // count.
    m_boxes.PressByDefault(TestSupport::MessageBoxScript::First);
    Import(path);
    ASSERT_TRUE(WaitFor([&] { return Rows() == 2 && FileRecords().size() == 2; }));
    Settle();
    EXPECT_EQ(m_boxes.Texts(),
              QStringList({"Not imported: the names of these devices hold a character the device file cannot keep: "
                           "Bravo<U+FFFF>, Del<U+FFFE>ta",
                           "import file success, devices added: 1"}));
    EXPECT_EQ(Column(2), QStringList({"10.1.0.1", "10.1.0.3"}));
    // The next start reads the whole list.
    COrganizationDeviceStore next;
    EXPECT_TRUE(next.MovedAsidePath().isEmpty()) << next.RefusalReason().toStdString();
    std::vector<TabDevice_t> devices;
    EXPECT_EQ(next.ReadDevices(devices), 2);
}

// One bad file: make receives the bytes of a real export and returns those to import. It is a
// plain function pointer, so the lambdas below cannot capture. The name becomes part of the test's
// name and must be unique, with no spaces or punctuation.
struct HostileImport {
    const char* name;
    QByteArray (*make)(const QByteArray& exported);
};

// GoogleTest finds this by argument type, so it has to stay in the struct's namespace. Otherwise a
// failure would print the struct's raw bytes.
void PrintTo(const HostileImport& c, std::ostream* os)
{
    *os << c.name;
}

class HostileImportTest : public TransferTest, public ::testing::WithParamInterface<HostileImport> {};

TEST_P(HostileImportTest, RefusedAndNothingTouched)
{
    OpenPage();
    AddThree();
    const QString good = Chosen("good.xml");
    Export(good);
    const QString path = Chosen("hostile.xml");
    const QByteArray bytes = GetParam().make(Read(good));
    Write(path, bytes);
    // Counted after the export, which raises a box of its own, so that exactly one more can be
    // asked of the import.
    const int boxesBefore = m_boxes.Texts().size();
    const QByteArray fileBefore = FileBytes();
    Import(path);
    ASSERT_EQ(m_boxes.Texts().size(), boxesBefore + 1);
    EXPECT_EQ(m_boxes.Texts().last(), "Decrypt file fail");
    EXPECT_EQ(Read(path), bytes);
    EXPECT_FALSE(QFile::exists(Chosen("hostile_Old.xml")));
    // The page's own device list must be unchanged byte for byte, not merely hold the same three
    // devices.
    EXPECT_EQ(FileBytes(), fileBefore);
    EXPECT_EQ(Rows(), 3);
    EXPECT_TRUE(LogTexts(2).filter("import device config").isEmpty());
}

// A FIFO chosen in the dialog is refused before it is opened: opening it
// would block the page until a writer came.
TEST_F(TransferTest, ImportRefusesAFifoWithoutOpeningIt)
{
    OpenPage();
    AddThree();
    const QString path = Chosen("pipe.xml");
    ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    const int boxesBefore = m_boxes.Texts().size();
    Import(path);
    ASSERT_EQ(m_boxes.Texts().size(), boxesBefore + 1);
    EXPECT_EQ(m_boxes.Texts().last(), "Decrypt file fail");
    EXPECT_EQ(Rows(), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostileImportTest,
    ::testing::Values(
        HostileImport{"Tampered",
                      [](const QByteArray& e) {
                          QByteArray t = e;
                          // Flips one bit near the end, in the last block of 16. The length stays
                          // valid, so the content itself has to give the change away.
                          t[t.size() - 3] = static_cast<char>(t[t.size() - 3] ^ 0x40);
                          return t;
                      }},
        HostileImport{"TamperedInTheMiddle",
                      [](const QByteArray& e) {
                          QByteArray t = e;
                          // Byte 20 lies in the second block of 16, bytes 16 to 31, far from the
                          // end that the case above changes.
                          t[20] = static_cast<char>(t[20] ^ 0x01);
                          return t;
                      }},
        HostileImport{"Truncated", [](const QByteArray& e) { return e.left(e.size() - 7); }},
        HostileImport{"TruncatedByABlock", [](const QByteArray& e) { return e.left(e.size() - 16); }},
        HostileImport{"Oversized", [](const QByteArray&) { return QByteArray(10485760 + 16, 'x'); }},
        HostileImport{"PlainXml", [](const QByteArray&) { return QByteArray("<OrganizationDevice/>"); }},
        HostileImport{"Empty", [](const QByteArray&) { return QByteArray(); }},
        HostileImport{"MalformedXmlInside", [](const QByteArray&) { return Encrypted("<OrganizationDevice><Dev"); }},
        HostileImport{"OtherDocumentInside", [](const QByteArray&) { return Encrypted("<html><body/></html>"); }},
        // A valid export whose content nests 100,000 levels overflowed the
        // parser's stack; one entity referenced 40,000 times took gigabytes.
        HostileImport{"NestedInside",
                      [](const QByteArray&) {
                          // Properly encrypted and well formed, with every tag closed. At about
                          // 700,000 bytes it is also far smaller than the Oversized case, so the
                          // depth is what must be refused.
                          return Encrypted("<OrganizationDevice>" + QByteArray("<a>").repeated(100000) +
                                           QByteArray("</a>").repeated(100000) + "</OrganizationDevice>");
                      }},
        HostileImport{"EntitiesInside",
                      [](const QByteArray&) {
                          // Some 120 kB of text that would expand to 3000 times 40,000, or 120
                          // million characters, in a single attribute.
                          return Encrypted("<!DOCTYPE OrganizationDevice [<!ENTITY e \"" + QByteArray(3000, 'x') +
                                           "\">]><OrganizationDevice><Device name=\"" +
                                           QByteArray("&e;").repeated(40000) + "\"/></OrganizationDevice>");
                      }}),
    [](const ::testing::TestParamInfo<HostileImport>& info) { return info.param.name; });

} // namespace

#include "DeviceListFile.h"

namespace {
// Encrypts with the default key, which the import must be able to undo: the names test relies on
// its file being read, and the cases with bad XML inside are meant to get past decryption.
QByteArray Encrypted(const QByteArray& plain)
{
    QByteArray out;
    EncryptDeviceList(CipherKey::Default(), plain, &out);
    return out;
}
} // namespace

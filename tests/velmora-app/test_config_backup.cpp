// System settings, "Backup" page: export, import and the next start's restore,
// and the archives and files an import or export must refuse.
#include "MainPage/ConfigBackup.h"
#include "MainPage/MainDlg.h"
#include "MainPage/SystemConfig.h"
#include "MainPage/TitleBar.h"
#include "ShownWindow.h"

#include <FileChooserScript.h>
#include <FileOverride.h>
#include <FullDisk.h>
#include <IoFaults.h>
#include <MessageBoxScript.h>
#include <chronica/QOperatorDB.h>
#include <formkit/base/NxSetting.h>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QFile>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

namespace {

// Every file and folder below a folder (hidden ones too) with a digest of each
// file, one line each. The operator log's database is left out: its engine keeps
// files of its own beside it.
QStringList Snapshot(const QString& folder)
{
    QStringList lines;
    // Hidden entries are listed so that a temporary file with a leading dot, left behind by a
    // failed save, changes the result and fails a before-and-after comparison.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = QDir(folder).relativeFilePath(path);
        // The test is on the start of the relative path, so it drops the database at the top of
        // the folder and any companion whose name continues it, while a file of that name in a
        // subfolder is still listed.
        if (rel.startsWith("log.db"))
            continue;
        QFile file(path);
        // A folder and a file that cannot be opened both give a line ending in a slash. A file
        // whose permissions were taken away therefore changes its line, which matters to a test
        // that alters modes between two snapshots.
        if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
            lines << rel + "/";
        else
            lines << rel + " " + QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex();
    }
    // QDirIterator promises no order; sorting lets two lists of the same tree compare equal line
    // by line.
    lines.sort();
    return lines;
}

// Writes a file whole, making its parent folders first, so a test can name a path such as
// chosen/device/keep.txt directly. An existing file is replaced. The bytes are flushed when the
// QFile goes out of scope, so they are on hand when the function returns.
void WriteFile(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // ASSERT_TRUE needs a function returning void and leaves only this helper: the calling test
    // goes on, already marked as failed.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(text);
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    // The marker keeps an absent file apart from an empty one, so a comparison with expected
    // content fails in a way that can be read.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// One entry of an archive a test makes by hand.
struct Entry {
    QString name;
    QByteArray data;
    // File type and permission bits as in stat. The default is an ordinary file; a case passes
    // S_IFLNK or S_IFDIR to make an entry that declares itself a link or a folder.
    quint32 unixMode = S_IFREG | 0644;
};

// Writes the entries in list order with their names exactly as given, so names with "../", a
// leading slash or a repeated name reach the archive unchanged. An empty list gives a zip that
// holds no entry. False means the archive could not be made, and callers assert on it.
bool MakeZip(const QString& path, const QList<Entry>& entries)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const Entry& e : entries) {
        QuaZipFile file(&zip);
        QuaZipNewInfo info(e.name);
        // Zip archives made on Unix keep the mode in the upper 16 bits of the external attributes:
        // S_IFREG | 0644 is 0x81A4 and is stored as 0x81A40000.
        info.externalAttr = e.unixMode << 16;
        if (!file.open(QIODevice::WriteOnly, info))
            return false;
        file.write(e.data);
        file.close();
    }
    zip.close();
    // The error is asked for after close(), because closing writes the archive's directory and can
    // itself fail.
    return zip.getZipError() == 0;
}

// Appends a zip64 end record (and its locator) that claims `claimed` entries,
// and marks the plain end record's counts as "see zip64": readers that take
// the count as an int see claimed modulo 2^32.
bool ClaimEntryCount(const QString& path, quint64 claimed)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    file.close();
    // The plain end record is 22 bytes when the archive has no comment, as is the case for what
    // MakeZip writes, so it starts 22 bytes before the end of the file. A file shorter than that
    // gives a negative value, which is tested before the signature is looked at.
    const int end = bytes.size() - 22;
    if (end < 0 || bytes.mid(end, 4) != QByteArray("PK\x05\x06", 4))
        return false;
    // Reads a little-endian 32-bit number, highest byte first: the bytes 34 12 00 00 give 0x1234.
    // The cast to unsigned char keeps a byte of 0x80 or more from being sign-extended into the
    // upper bits.
    auto read32 = [&](int at) {
        quint32 v = 0;
        for (int i = 3; i >= 0; --i)
            v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    // Appends the low n bytes of v, lowest first, as the zip format stores numbers. For 2^32 + 1
    // and n = 8 it appends 01 00 00 00 01 00 00 00; a reader that keeps the first four bytes sees
    // 1.
    auto put = [](QByteArray& out, quint64 v, int n) {
        for (int i = 0; i < n; ++i)
            out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    // Size and offset of the central directory are copied from the plain end record, so the new
    // record still points at the real directory and just the entry count is untrue.
    const quint32 cdSize = read32(end + 12);
    const quint32 cdOffset = read32(end + 16);
    QByteArray tail;
    // From here to the directory offset is the zip64 end record, 56 bytes in all. The order and
    // width of the fields are fixed by the format, so no line can be moved.
    put(tail, 0x06064b50, 4);
    // The record's own size field leaves out the signature and itself: 56 - 4 - 8 = 44.
    put(tail, 44, 8);
    put(tail, 45, 2);
    put(tail, 45, 2);
    put(tail, 0, 4);
    put(tail, 0, 4);
    // The count is stored twice, for this disk and for the whole archive. Both carry the claim so
    // that the two agree.
    put(tail, claimed, 8);
    put(tail, claimed, 8);
    put(tail, cdSize, 8);
    put(tail, cdOffset, 8);
    // The locator, 20 bytes, stands directly before the plain end record, where a reader looks for
    // it.
    put(tail, 0x07064b50, 4);
    put(tail, 0, 4);
    // The zip64 record is inserted where the plain end record began, so its offset is the old
    // value of end.
    put(tail, static_cast<quint64>(end), 8);
    put(tail, 1, 4);
    QByteArray record = bytes.mid(end);
    // Bytes 8 to 11 are the two 16-bit entry counts of the plain end record. 0xFFFF in them sends
    // a reader to the zip64 record for the real value.
    record[8] = record[9] = record[10] = record[11] = static_cast<char>(0xFF);
    // The insertion comes after the entries and the central directory, so the offsets stored for
    // them stay right; the file grows by 56 + 20 = 76 bytes.
    bytes = bytes.left(end) + tail + record;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(bytes) == bytes.size();
}

// An entry whose stored data is damaged (its check sum no longer fits).
Entry Damaged(const QString& name)
{
    // Gives the name and 8000 intact bytes. The damage is done later by the case that uses it,
    // which overwrites part of the entry in the finished archive; MakeZip computes a matching
    // check sum until then.
    return {name, QByteArray(4000, 'x') + QByteArray(4000, 'y')};
}

// Entry names in the order of the archive, so that tests compare the order as well as the set. A
// file that does not open as a zip gives a marker instead of an empty list, which would look like
// a zip without entries.
QStringList ZipNames(const QString& path)
{
    QuaZip zip(path);
    return zip.open(QuaZip::mdUnzip) ? zip.getFileNameList() : QStringList({"<not a zip>"});
}

// Other tests derive variants by replacing "Door" and the closing root tag. QByteArray::replace
// changes every occurrence, so each of the two must stay present exactly once.
const QByteArray kDevices = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OrganizationDevice>\n    <Device "
                            "idUnique=\"3\" name=\"Door\" domain=\"10.0.0.8\" port=\"37777\" username=\"admin\" "
                            "type=\"0\" password=\"\"/>\n</OrganizationDevice>\n";
// Names no room layout, so a restore is expected to bring it back byte for byte. A binding file
// with a layout attribute is changed by the restore and has a test of its own below.
const QByteArray kComponents = "<?xml version=\"1.0\"?>\n<Components><Lamp id=\"1\"/></Components>\n";
const QByteArray kPrePlans = "<?xml version=\"1.0\"?>\n<MainPagePrePlan><Plan name=\"Morning\"/></MainPagePrePlan>\n";
const QByteArray kLayout = "<?xml version=\"1.0\"?>\n<Room width=\"12\" height=\"8\"/>\n";

// Two operators' data directories (the one that exports, the one that imports), a
// folder the operator chooses files in, and the main window whose title bar opens
// the dialog.
class ConfigBackupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        QDir root(m_root.path());
        ASSERT_TRUE(root.mkpath("source") && root.mkpath("target") && root.mkpath("chosen") &&
                    root.mkpath("elsewhere/layouts"));
        // The environment and the settings path belong to the whole process. They are remembered
        // before UseDataDir changes them, so that TearDown can hand them back to the next test.
        m_oldUserDir = qgetenv("VELMORA_USER_DIR");
        m_oldSettings = NXGUI::NxSetting::GetInstance()->fileName();
        UseDataDir(Source());
        // Each test opens the operator log itself, and TearDown closes it; LogRows reads through
        // this connection.
        ASSERT_TRUE(QOperatorDB::GetInstance()->connectDataBase("QSQLITE", "Velmora"));
        ASSERT_TRUE(QOperatorDB::GetInstance()->createTable());
        // Built first: the window writes its state to the settings as it starts.
        m_window.Build();
    }
    void TearDown() override
    {
        // The dialog goes before the window that owns its parent. If a test has already destroyed
        // the window, the QPointer is null and the delete does nothing.
        delete m_dialog.data();
        m_window.Reset();
        QOperatorDB::GetInstance()->closeDataBase();
        // The values from before the test are put back in the same order as in UseDataDir, once
        // the window and the log connection are gone.
        qputenv("VELMORA_USER_DIR", m_oldUserDir);
        NXGUI::NxSetting::UnInstance();
        NXGUI::NxSetting::setIniPath(m_oldSettings);
    }

    QString Source() const { return m_root.filePath("source"); }
    QString Target() const { return m_root.filePath("target"); }
    // Without a name this is the folder itself, which the tests list or snapshot as a whole; with
    // one, a path in it.
    QString Chosen(const QString& name = QString()) const
    {
        return name.isEmpty() ? m_root.filePath("chosen") : m_root.filePath("chosen/" + name);
    }
    // Lies outside both data directories: an export reaches it through the path in the settings,
    // and an import must leave it alone.
    QString LayoutPath() const { return m_root.filePath("elsewhere/layouts/room.xml"); }

    // The program runs on this data directory from now on.
    void UseDataDir(const QString& dir)
    {
        // The environment variable and the settings file must point at the same directory, so they
        // are changed together. An open window is not touched: a test that switches resets the
        // window first and builds it again afterwards. The log connection stays the one SetUp
        // opened.
        qputenv("VELMORA_USER_DIR", dir.toUtf8());
        NXGUI::NxSetting::UnInstance();
        NXGUI::NxSetting::setIniPath(dir + "/SystemConfig.ini");
    }

    // Fills the exporting directory with one file of each kind a backup can hold. Without the
    // layout key the layout file is still written, so a test can tell that the key, not the
    // presence of the file, decides about its export.
    void FillSource(bool withLayoutKey = true)
    {
        WriteFile(Source() + "/Organization/OrganizationDevice.xml", kDevices);
        WriteFile(Source() + "/AmbixComponent.xml", kComponents);
        WriteFile(Source() + "/MainPagePrePlan.xml", kPrePlans);
        WriteFile(LayoutPath(), kLayout);
        // A QSettings of its own, destroyed at the end of the function, which writes the values to
        // the file.
        QSettings settings(Source() + "/SystemConfig.ini", QSettings::IniFormat);
        // This value and Log/Enable are there to be left behind: the import test checks that
        // neither reaches the other data directory.
        settings.setValue("SkinStyle/SkinFolder", "Dark");
        settings.setValue("Log/Enable", true);
        if (withLayoutKey)
            settings.setValue("NormalConfig/AmbixConfigPath", LayoutPath());
    }

    // The dialog as the title bar's settings button opens it (not run modally here).
    QSystemConfig* Dialog()
    {
        // A test may have reset the window to change directories; it is rebuilt here because the
        // dialog needs the title bar as its parent.
        if (!m_window.get())
            m_window.Build();
        // Two dialogs under one title bar would both take part in the test, so the earlier one is
        // deleted. On the first call the pointer is null and nothing happens.
        delete m_dialog.data();
        m_dialog = new QSystemConfig(m_window->TitleBar());
        m_dialog->show();
        return m_dialog.data();
    }
    // Finds the button by its object name in the current dialog, so Dialog() must have been called
    // first.
    void Click(const char* button) { QTest::mouseClick(m_dialog->findChild<QPushButton*>(button), Qt::LeftButton); }

    // Runs an export or import from the dialog, choosing the path; the boxes' texts.
    QStringList Run(const char* button, const QString& path)
    {
        // Both scripts are in place before the click, because the click runs the handler at once,
        // with its file chooser and message boxes, and comes back when it is finished.
        TestSupport::FileChooserScript chooser;
        chooser.PushAnswer(path);
        TestSupport::MessageBoxScript boxes;
        // Whatever box appears gets its first button. A question would thus be accepted, but its
        // text is in the returned list, so a test that expects one text still notices it. Tests
        // about questions script the presses themselves.
        boxes.PressByDefault(TestSupport::MessageBoxScript::First);
        Dialog();
        Click(button);
        // The script ends with this function, so the boxes are copied for tests that look at the
        // buttons too.
        m_lastBoxes = boxes.Boxes();
        return boxes.Texts();
    }

    // Texts of the operator log that start with the prefix, in the order the query gives them.
    // Rows of other actions are passed over, while a second row for the same action would make an
    // exact comparison fail.
    QStringList LogRows(const char* prefix)
    {
        std::vector<tagOperatorLog> rows;
        QOperatorDB::GetInstance()->queryTable("0000", "9999", E_LOG_OPERATOR, rows);
        QStringList texts;
        for (const tagOperatorLog& row : rows)
            if (QString::fromUtf8(row.content).startsWith(prefix))
                texts << QString::fromUtf8(row.content);
        return texts;
    }

    // Declared before the window and the dialog pointer: members are destroyed in reverse order,
    // so the folder is removed after everything that uses files in it.
    QTemporaryDir m_root;
    QByteArray m_oldUserDir;
    QString m_oldSettings;
    ShownWindow m_window;
    // Becomes null by itself when the window is reset, which makes the deletes in Dialog() and
    // TearDown harmless in that case.
    QPointer<QSystemConfig> m_dialog; // a child of the title bar
    QList<TestSupport::SeenMessageBox> m_lastBoxes; // of the last Run
};

TEST_F(ConfigBackupTest, ExportImportAndTheNextStartRestoreTheConfiguration)
{
    FillSource();
    const QString archive = Chosen("device.velmoradata");
    // An operator's folder named like the archive without its extension is no working folder.
    WriteFile(Chosen("device/keep.txt"), "mine");

    EXPECT_EQ(Run("btnExport", archive), QStringList({"Export success"}));
    EXPECT_EQ(m_lastBoxes.value(0).buttonTexts, QStringList({"OK"})) << "what went well is acknowledged, not asked";
    // The order is part of the expectation. The settings travel as SystemConfigEx.ini, not under
    // the name they have in the data directory, and the layout loses its folder and keeps its file
    // name.
    EXPECT_EQ(ZipNames(archive), QStringList({"OrganizationDevice.xml", "AmbixComponent.xml", "SystemConfigEx.ini",
                                              "MainPagePrePlan.xml", "room.xml"}));
    EXPECT_EQ(LogRows("Backup ExportConfig"), QStringList({"Backup ExportConfig[Export" + archive + "]"}));
    EXPECT_EQ(ReadFile(Chosen("device/keep.txt")), "mine");
    // The archive carries the device list with its accounts, so neither the group nor others may
    // read it.
    EXPECT_EQ(QFileInfo(archive).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);

    // Another operator's data directory, with settings and files of its own.
    m_window.Reset();
    UseDataDir(Target());
    WriteFile(Target() + "/Organization/OrganizationDevice.xml", "<?xml version=\"1.0\"?><OrganizationDevice/>");
    {
        // The inner block ends the QSettings, and so writes its values, before the window is built
        // on this directory.
        QSettings settings(Target() + "/SystemConfig.ini", QSettings::IniFormat);
        settings.setValue("SkinStyle/SkinFolder", "DustyBlue");
        settings.setValue("Https/Enable", 0);
    }
    m_window.Build();
    // Taken after the window is built, so that what the window does at its start is not blamed on
    // the import.
    const QStringList chosenBefore = Snapshot(Chosen());
    const QByteArray targetDevicesBefore = ReadFile(Target() + "/Organization/OrganizationDevice.xml");

    EXPECT_EQ(Run("btnImport", archive), QStringList({"Import success,reboot effect"}));
    EXPECT_EQ(m_lastBoxes.value(0).buttonTexts, QStringList({"OK"})) << "what went well is acknowledged, not asked";
    EXPECT_EQ(LogRows("Backup ImportConfig"), QStringList({"Backup ImportConfig[Import" + archive + "]"}));
    EXPECT_TRUE(m_window->IsRestartRequested());
    EXPECT_FALSE(m_window->isVisible());
    // The dialog may close after the click has returned, so the test waits up to five seconds;
    // destroyed and hidden both count as closed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m_dialog || !m_dialog->isVisible(); }, 5000));
    // The chosen file and its folder are read only.
    EXPECT_EQ(Snapshot(Chosen()), chosenBefore);
    // Until the next start nothing of the running program's files changes.
    EXPECT_EQ(ReadFile(Target() + "/Organization/OrganizationDevice.xml"), targetDevicesBefore);

    // The next start.
    QString error;
    // ApplyPending is called directly in place of a real restart. It works on the directory it is
    // given and needs the staging that the import left there.
    ASSERT_TRUE(ConfigBackup::ApplyPending(Target(), &error)) << error.toStdString();
    EXPECT_EQ(ReadFile(Target() + "/Organization/OrganizationDevice.xml"), kDevices);
    EXPECT_EQ(ReadFile(Target() + "/AmbixComponent.xml"), kComponents);
    EXPECT_EQ(ReadFile(Target() + "/MainPagePrePlan.xml"), kPrePlans);
    // The archived path names a place on the exporting side, so the layout is put into a folder of
    // the target's data directory, under its own file name.
    const QString layout = ConfigBackup::RoomLayoutFolder(Target()) + "/room.xml";
    EXPECT_EQ(ReadFile(layout), kLayout);
    NXGUI::NxSetting* settings = NXGUI::NxSetting::GetInstance();
    // The layout path is taken over, pointing at the new place. The skin and Https values are
    // still the target's, and Log/Enable, which just the source had, does not appear.
    EXPECT_EQ(settings->value("NormalConfig/AmbixConfigPath").toString(), layout);
    EXPECT_EQ(settings->value("SkinStyle/SkinFolder").toString(), "DustyBlue");
    EXPECT_EQ(settings->value("Https/Enable").toInt(), 0);
    EXPECT_FALSE(settings->contains("Log/Enable"));
    EXPECT_FALSE(QFileInfo::exists(ConfigBackup::PendingFolder(Target())));
    EXPECT_FALSE(QFileInfo::exists(Target() + "/SystemConfigEx.ini"));
    // Nothing is left to apply a second time.
    const QStringList after = Snapshot(Target());
    // A start with nothing staged reports success and changes nothing. This is the ordinary start,
    // and the tests below rely on it to show that no restore is left over.
    ASSERT_TRUE(ConfigBackup::ApplyPending(Target(), &error));
    EXPECT_EQ(Snapshot(Target()), after);
}

// The two flags say what the source has; entries are the expected names in archive order.
struct ExportCase {
    const char* name;
    bool layoutKey;
    bool component;
    QStringList entries;
};

// GoogleTest finds this overload through the namespace of the type and prints the case by name in
// its messages instead of by its raw bytes.
void PrintTo(const ExportCase& c, std::ostream* os)
{
    *os << c.name;
}

class ExportEntriesTest : public ConfigBackupTest, public ::testing::WithParamInterface<ExportCase> {};

TEST_P(ExportEntriesTest, AbsentFilesAreLeftOut)
{
    const ExportCase& c = GetParam();
    FillSource(c.layoutKey);
    if (!c.component)
        QFile::remove(Source() + "/AmbixComponent.xml");
    const QString archive = Chosen("backup.zipped"); // any name: nothing is cut from it
    EXPECT_EQ(Run("btnExport", archive), QStringList({"Export success"}));
    EXPECT_EQ(ZipNames(archive), c.entries);
    // The listing includes hidden names, so a temporary file or working folder left beside the
    // archive fails the test.
    EXPECT_EQ(QDir(Chosen()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"backup.zipped"}));
}

// Without the layout key, room.xml stays out although the file exists, which leaves four entries;
// without the component file as well, three. The case names become parts of the test names, so
// they may hold letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Exports, ExportEntriesTest,
    ::testing::Values(
        ExportCase{
            "AllFiles",
            true,
            true,
            {"OrganizationDevice.xml", "AmbixComponent.xml", "SystemConfigEx.ini", "MainPagePrePlan.xml", "room.xml"}},
        ExportCase{"NoLayoutKey",
                   false,
                   true,
                   {"OrganizationDevice.xml", "AmbixComponent.xml", "SystemConfigEx.ini", "MainPagePrePlan.xml"}},
        ExportCase{
            "NoComponentFile", false, false, {"OrganizationDevice.xml", "SystemConfigEx.ini", "MainPagePrePlan.xml"}}),
    [](const ::testing::TestParamInfo<ExportCase>& info) { return std::string(info.param.name); });

TEST_F(ConfigBackupTest, AnExportHoldsOnlyTheFilesOfItsOwnRun)
{
    FillSource();
    const QString archive = Chosen("device.velmoradata");
    ASSERT_EQ(Run("btnExport", archive), QStringList({"Export success"}));
    ASSERT_TRUE(ZipNames(archive).contains("AmbixComponent.xml"));
    // The second export goes to the same archive after one source file is gone. An entry kept from
    // the earlier archive, or from a working folder of the earlier run, would show up in the
    // names.
    QFile::remove(Source() + "/AmbixComponent.xml");
    ASSERT_EQ(Run("btnExport", archive), QStringList({"Export success"}));
    EXPECT_FALSE(ZipNames(archive).contains("AmbixComponent.xml"));
    EXPECT_FALSE(QFileInfo::exists(Source() + "/BackupFiles"));
}

TEST_F(ConfigBackupTest, AFileThatCannotBeReadFailsTheExportAndKeepsTheOldArchive)
{
    FillSource();
    const QString archive = Chosen("device.velmoradata");
    WriteFile(archive, "the operator's earlier archive");
    const QStringList sourceBefore = Snapshot(Source());
    // With the write bit alone, the file exists but cannot be read. That must fail the export,
    // unlike an absent file, which is left out.
    QFile::setPermissions(Source() + "/MainPagePrePlan.xml", QFile::WriteOwner);
    QStringList boxes;
    {
        // A process run as root reads a file whatever its mode, so the export runs under this
        // guard. The block ends it before the modes are put back.
        testsupport::WithoutFileOverride obeyModes;
        boxes = Run("btnExport", archive);
    }
    // Must come before the last Snapshot: an unreadable file would be listed as
    // "MainPagePrePlan.xml/" without its digest and differ from the earlier list, although its
    // content is the same.
    QFile::setPermissions(Source() + "/MainPagePrePlan.xml", QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().startsWith("Export failed")) << boxes.first().toStdString();
    EXPECT_TRUE(boxes.first().contains("MainPagePrePlan.xml")) << boxes.first().toStdString();
    // The archive under the chosen name is replaced when the new one is complete, so a failed
    // export leaves the earlier bytes.
    EXPECT_EQ(ReadFile(archive), "the operator's earlier archive");
    EXPECT_EQ(QDir(Chosen()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"device.velmoradata"}));
    EXPECT_EQ(Snapshot(Source()), sourceBefore);
    EXPECT_TRUE(LogRows("Backup ExportConfig").isEmpty());
}

// The disk takes no more: the export says what was not saved and why, and
// the operator's earlier archive keeps its bytes.
TEST_F(ConfigBackupTest, AnExportTheFullDiskRefusesKeepsTheOldArchiveAndSaysWhy)
{
    FillSource();
    const QString archive = Chosen("device.velmoradata");
    WriteFile(archive, "the operator's earlier archive");
    QStringList boxes;
    {
        testsupport::FullDisk disk(64);
        // If the limit could not be set up, the export would simply succeed; this makes the cause
        // plain.
        ASSERT_TRUE(disk.active());
        boxes = Run("btnExport", archive);
    }
    // The whole text is compared: the box names the path the operator chose, not that of a
    // temporary file.
    EXPECT_EQ(boxes, QStringList{"Export failed\n" + archive + " could not be saved: the disk is full"});
    EXPECT_EQ(ReadFile(archive), "the operator's earlier archive");
    EXPECT_EQ(QDir(Chosen()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"device.velmoradata"}));
    EXPECT_TRUE(LogRows("Backup ExportConfig").isEmpty());
}

TEST_F(ConfigBackupTest, ATargetFolderThatDoesNotExistFailsTheExport)
{
    FillSource();
    const QStringList boxes = Run("btnExport", m_root.filePath("missing/device.velmoradata"));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().startsWith("Export failed"));
    // The export reports the missing folder and does not create it.
    EXPECT_FALSE(QFileInfo::exists(m_root.filePath("missing")));
}

// Archives an import must refuse whole.
struct Hostile {
    const char* name;
    const char* reason; // the refusal names this
    // Writes the archive at the given path. False means the case itself could not be prepared, and
    // the test stops there instead of judging the import.
    std::function<bool(const QString& path)> make;
};

void PrintTo(const Hostile& c, std::ostream* os)
{
    *os << c.name;
}

// Two acceptable files. Put in front of a bad entry, they show that an archive is refused whole:
// neither of them may be staged.
QList<Entry> GoodEntries()
{
    return {{"OrganizationDevice.xml", kDevices}, {"MainPagePrePlan.xml", kPrePlans}};
}

class HostileArchiveTest : public ConfigBackupTest, public ::testing::WithParamInterface<Hostile> {};

TEST_P(HostileArchiveTest, IsRefusedAndChangesNothing)
{
    FillSource();
    const QString archive = Chosen("device.velmoradata");
    ASSERT_TRUE(GetParam().make(archive));
    // Three places are compared: the data directory, the folder the archive was chosen in, and the
    // folder outside both, which an entry with a path or a link could reach. The snapshots are
    // taken after the archive is made, so it counts as present from the start.
    const QStringList dataBefore = Snapshot(Source());
    const QStringList chosenBefore = Snapshot(Chosen());
    const QStringList elsewhereBefore = Snapshot(m_root.filePath("elsewhere"));

    const QStringList boxes = Run("btnImport", archive);
    // One box, the refusal. A question or a success message beside it would make the count wrong.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().startsWith("Import failed\n")) << boxes.first().toStdString();
    EXPECT_TRUE(boxes.first().contains(GetParam().reason)) << boxes.first().toStdString();
    EXPECT_EQ(Snapshot(Source()), dataBefore);
    EXPECT_EQ(Snapshot(Chosen()), chosenBefore);
    EXPECT_EQ(Snapshot(m_root.filePath("elsewhere")), elsewhereBefore);
    EXPECT_FALSE(m_window->IsRestartRequested());
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_TRUE(LogRows("Backup ImportConfig").isEmpty());
    QString error;
    // A start after the refusal finds nothing staged, so it succeeds and the files keep their
    // digests.
    EXPECT_TRUE(ConfigBackup::ApplyPending(Source(), &error));
    EXPECT_EQ(Snapshot(Source()), dataBefore);
}

// Puts the extra entries after the good ones. With keepGood false the archive holds the extras
// alone, for a case in which the good entries have no part.
bool With(const QString& path, QList<Entry> extra, bool keepGood = true)
{
    QList<Entry> entries = keepGood ? GoodEntries() : QList<Entry>();
    entries += extra;
    return MakeZip(path, entries);
}

INSTANTIATE_TEST_SUITE_P(
    Archives, HostileArchiveTest,
    ::testing::Values(
        Hostile{"NotAZip", "is not a zip archive",
                [](const QString& p) {
                    WriteFile(p, "plain text, no archive");
                    return true;
                }},
        Hostile{"EmptyFile", "is not a zip archive",
                [](const QString& p) {
                    WriteFile(p, "");
                    return true;
                }},
        Hostile{"NoEntries", "is not a zip archive", [](const QString& p) { return MakeZip(p, {}); }},
        Hostile{"Truncated", "is not a zip archive",
                [](const QString& p) {
                    if (!With(p, {{"AmbixComponent.xml", QByteArray(4000, 'x')}}))
                        return false;
                    // A zip is read from its end record, which stands at the tail, so cutting the
                    // file to half its size takes away what a reader looks for first.
                    QFile file(p);
                    return file.resize(file.size() / 2);
                }},
        Hostile{"CorruptData", "entry AmbixComponent.xml",
                [](const QString& p) {
                    if (!MakeZip(p, {{"AmbixComponent.xml", QByteArray(4000, 'x') + QByteArray(4000, 'y')}}))
                        return false;
                    // The entry is the first in the archive, so its place is known: 30 bytes of
                    // local header, 18 for the name AmbixComponent.xml, then the data. Position 52
                    // is four bytes into the compressed data. Names and directory stay intact, so
                    // the damage shows when the entry is extracted.
                    QFile file(p);
                    if (!file.open(QIODevice::ReadWrite) || !file.seek(30 + 18 + 4))
                        return false;
                    return file.write("\xff\xff\xff\xff") == 4;
                }},
        Hostile{"ParentFolder", "entry ../AmbixComponent.xml is not a file at the archive's root",
                [](const QString& p) {
                    return With(p, {{"../AmbixComponent.xml", kComponents}});
                }},
        Hostile{"AbsoluteName", "entry /tmp/AmbixComponent.xml is not a file at the archive's root",
                [](const QString& p) {
                    return With(p, {{"/tmp/AmbixComponent.xml", kComponents}});
                }},
        Hostile{"SubFolderName", "entry a/OrganizationDevice.xml.old is not a file",
                [](const QString& p) {
                    // The part after the slash begins with the name of a known file but goes on,
                    // so neither the folder nor a comparison of the name's beginning may let it
                    // pass.
                    return With(p, {{"a/OrganizationDevice.xml.old", kDevices}}, false);
                }},
        Hostile{"FolderEntry", "entry Organization/ is not a file",
                [](const QString& p) {
                    // A folder entry has a name ending in a slash, no data, and a folder's mode.
                    return With(p, {{"Organization/", {}, S_IFDIR | 0755}});
                }},
        Hostile{"SymbolicLink", "entry AmbixComponent.xml is not a regular file",
                [](const QString& p) {
                    // In a zip, a link is an entry whose mode says so and whose data is the target
                    // path. The name is one a backup may hold, so the mode has to be what refuses
                    // it.
                    return With(p, {{"AmbixComponent.xml", "../../elsewhere/layouts/room.xml", S_IFLNK | 0777}});
                }},
        Hostile{"UnexpectedName", "entry autostart.sh is not part of a configuration backup",
                [](const QString& p) {
                    return With(p, {{"autostart.sh", "rm -rf ~"}});
                }},
        Hostile{"LayoutNameTheSettingsDoNotName", "entry room.xml is not part of a configuration backup",
                [](const QString& p) {
                    // A layout entry is accepted under the file name that AmbixConfigPath in the
                    // archived settings ends with. Here that is other.xml, so room.xml is a
                    // foreign name; further down, /a/hall.xml together with hall.xml is accepted.
                    return With(p, {{"SystemConfigEx.ini", "[NormalConfig]\nAmbixConfigPath=/x/other.xml\n"},
                                    {"room.xml", kLayout}});
                }},
        Hostile{"TwiceTheSameName", "entry MainPagePrePlan.xml appears twice",
                [](const QString& p) {
                    // GoodEntries already holds this name; the added entry is the second one, with
                    // the same content, and is refused all the same.
                    return With(p, {{"MainPagePrePlan.xml", kPrePlans}});
                }},
        Hostile{"TooManyEntries", "holds 33 entries, more than 32",
                [](const QString& p) {
                    // The numbered names are not backup names either, yet the refusal must speak
                    // of the count: 33 is one over the limit, and the count is judged before the
                    // names.
                    QList<Entry> entries;
                    for (int i = 0; i < 33; ++i)
                        entries.append({QString("MainPagePrePlan%1.xml").arg(i), kPrePlans});
                    return MakeZip(p, entries);
                }},
        Hostile{"EntryOverSixteenMiB", "entry AmbixComponent.xml is larger than 16777216 bytes",
                [](const QString& p) {
                    // One byte over the limit: 16 * 1024 * 1024 + 1 = 16777217. The content is
                    // blanks and no XML at all, so the expected reason also shows that the size is
                    // judged before the document is parsed.
                    return With(p, {{"AmbixComponent.xml", QByteArray(16 * 1024 * 1024 + 1, ' ')}});
                }},
        Hostile{"MalformedXml", "entry AmbixComponent.xml is not a well-formed XML document",
                [](const QString& p) {
                    // Lamp is opened and not closed before the root ends, so the document is not
                    // well formed even though the entry's name and size are acceptable.
                    return With(p, {{"AmbixComponent.xml", "<Components><Lamp></Components>"}});
                }},
        Hostile{"DeviceFileOfAnotherRoot", "has the root element Devices, not OrganizationDevice",
                [](const QString& p) {
                    // Well-formed XML with another root. The file stands alone because GoodEntries
                    // has an OrganizationDevice.xml, and a second one would be refused as a
                    // duplicate instead.
                    return MakeZip(p, {{"OrganizationDevice.xml", "<?xml version=\"1.0\"?><Devices/>"}});
                }},
        // Read as an int, 2^32 + 1 entries are one: every real entry was
        // extracted before the archive was refused.
        Hostile{"Zip64CountOf2To32Plus1", "holds 4294967297 entries, more than 32",
                [](const QString& p) {
                    // The archive really holds three entries. ClaimEntryCount runs after With has
                    // written the file and raises the declared number to 4294967297, which must
                    // appear in full in the message.
                    return With(p, {{"AmbixComponent.xml", kComponents}}) && ClaimEntryCount(p, (1ull << 32) + 1);
                }},
        // Names are checked before a byte is extracted: the damaged first
        // entry is never read.
        Hostile{"WrongNameAfterADamagedEntry", "entry autostart.sh is not part of a configuration backup",
                [](const QString& p) {
                    // MakeZip is used directly so that the damaged entry comes first and the
                    // offset below fits: 30 + 18 + 4, as in the CorruptData case. Were it
                    // extracted before the names were looked at, the message would be about
                    // AmbixComponent.xml.
                    if (!MakeZip(p, {Damaged("AmbixComponent.xml"), {"autostart.sh", "rm -rf ~"}}))
                        return false;
                    QFile file(p);
                    if (!file.open(QIODevice::ReadWrite) || !file.seek(30 + 18 + 4))
                        return false;
                    return file.write("\xff\xff\xff\xff") == 4;
                }},
        Hostile{"TwoForeignNames", "entry b.sh is not part of a configuration backup",
                [](const QString& p) { return With(p, {{"a.sh", "x"}, {"b.sh", "y"}}); }},
        Hostile{"MoreThanTheTotal", "holds more than 33554432 bytes",
                [](const QString& p) {
                    // Each file has 12582912 bytes and is under the limit for one entry; together
                    // they have 37748736, over the 33554432 for the whole archive. Just the sum
                    // can refuse this one.
                    const QByteArray big(12 * 1024 * 1024, ' ');
                    return MakeZip(p, {{"OrganizationDevice.xml", big},
                                       {"AmbixComponent.xml", big},
                                       {"MainPagePrePlan.xml", big}});
                }},
        Hostile{"DeviceFileNested30000", "nests elements deeper than 64 levels",
                [](const QString& p) {
                    // The document is well formed and has the right root, so the depth alone is
                    // the reason. A parser that recurses for each level could run out of stack at
                    // 30000 of them.
                    return MakeZip(p, {{"OrganizationDevice.xml", "<OrganizationDevice>" +
                                                                      QByteArray("<a>").repeated(30000) +
                                                                      QByteArray("</a>").repeated(30000) +
                                                                      "</OrganizationDevice>"}});
                }},
        Hostile{"PrePlansWithEntities", "document type or entity declaration",
                [](const QString& p) {
                    // About 80 kilobytes as written, but 20000 references to a text of 20000 bytes
                    // would expand to 400 million bytes. The declaration itself is refused, so
                    // nothing has to be expanded.
                    return With(p, {{"AmbixComponent.xml", "<!DOCTYPE c [<!ENTITY e \"" + QByteArray(20000, 'x') +
                                                               "\">]><c>" + QByteArray("&e;").repeated(20000) +
                                                               "</c>"}});
                }}),
    [](const ::testing::TestParamInfo<Hostile>& info) { return std::string(info.param.name); });

// The disk takes no more at the start that restores: the data directory's
// files keep their bytes, the reason is given once, and the restore is not
// tried again over later changes.
TEST_F(ConfigBackupTest, ARestoreTheFullDiskRefusesKeepsTheFilesAndIsNotTriedAgain)
{
    ASSERT_TRUE(MakeZip(Chosen("device.velmoradata"), GoodEntries()));
    QString error;
    ASSERT_TRUE(ConfigBackup::StageImport(Source(), Chosen("device.velmoradata"), &error)) << error.toStdString();
    const QString devices = Source() + "/Organization/OrganizationDevice.xml";
    // Written after staging, so the start that restores has a file to replace, with bytes that
    // differ from the archive's.
    WriteFile(devices, "<OrganizationDevice/>");
    bool applied;
    {
        // The block ends the guard before the files are checked and before the second start, which
        // then has room again; that it still restores nothing shows that the staging was dropped.
        testsupport::FullDisk disk(24);
        ASSERT_TRUE(disk.active());
        applied = ConfigBackup::ApplyPending(Source(), &error);
    }
    EXPECT_FALSE(applied);
    // The restore's own note of what it replaces already finds no room.
    EXPECT_TRUE(error.contains(" could not be saved: the disk is full")) << error.toStdString();
    EXPECT_TRUE(error.contains("Every file is as it was before the import")) << error.toStdString();
    EXPECT_EQ(ReadFile(devices), "<OrganizationDevice/>");
    EXPECT_EQ(QDir(Source() + "/Organization").entryList(QDir::Files | QDir::Hidden),
              QStringList{"OrganizationDevice.xml"});
    EXPECT_FALSE(QFileInfo::exists(ConfigBackup::PendingFolder(Source())));
    // ApplyPending is given the same string again. Without the clear, the check for an empty text
    // would see the message of the first start.
    error.clear();
    EXPECT_TRUE(ConfigBackup::ApplyPending(Source(), &error)) << error.toStdString();
    EXPECT_TRUE(error.isEmpty()) << "said once only: " << error.toStdString();
    EXPECT_EQ(ReadFile(devices), "<OrganizationDevice/>");
}

// A file that cannot be put in place drops the restore; the operator asks
// again by importing the archive again.
TEST_F(ConfigBackupTest, AStagedRestoreThatCannotBePutInPlaceWaitsForTheOperatorToImportAgain)
{
    ASSERT_TRUE(MakeZip(Chosen("device.velmoradata"), GoodEntries()));
    QString error;
    ASSERT_TRUE(ConfigBackup::StageImport(Source(), Chosen("device.velmoradata"), &error)) << error.toStdString();
    // A folder where the device file belongs cannot be replaced by a file.
    ASSERT_TRUE(QDir().mkpath(Source() + "/Organization/OrganizationDevice.xml"));
    EXPECT_FALSE(ConfigBackup::ApplyPending(Source(), &error));
    EXPECT_TRUE(error.contains("OrganizationDevice.xml")) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(ConfigBackup::PendingFolder(Source())));
    // This test has not filled the source, so the file does not exist and ReadFile gives its
    // marker; any content other than the archive's passes.
    EXPECT_NE(ReadFile(Source() + "/MainPagePrePlan.xml"), kPrePlans) << "nothing of a failed restore is in place";
    // With the obstacle gone the file could be put in place, yet the next start must not do it:
    // the failed restore is over, and the folder stays without a device file.
    ASSERT_TRUE(QDir(Source() + "/Organization/OrganizationDevice.xml").removeRecursively());
    EXPECT_TRUE(ConfigBackup::ApplyPending(Source(), &error));
    EXPECT_FALSE(QFileInfo::exists(Source() + "/Organization/OrganizationDevice.xml"));

    // Importing the same archive again stages it afresh, and now both files arrive.
    ASSERT_TRUE(ConfigBackup::StageImport(Source(), Chosen("device.velmoradata"), &error)) << error.toStdString();
    EXPECT_TRUE(ConfigBackup::ApplyPending(Source(), &error)) << error.toStdString();
    EXPECT_EQ(ReadFile(Source() + "/Organization/OrganizationDevice.xml"), kDevices);
    EXPECT_EQ(ReadFile(Source() + "/MainPagePrePlan.xml"), kPrePlans);
}

// One failed read of the restore's own description: the restore waits whole
// (files, bindings, plans and the room-layout key as they were) and the
// operator is told; the next start puts all of it in place.
struct ManifestFault {
    const char* name;
    // The system call that fails for the restore's description, and in skip the number of such
    // calls that pass before it does.
    testsupport::IoCall call;
    int skip; // 1: the checked read passes and Qt's own read fails
};

void PrintTo(const ManifestFault& c, std::ostream* os)
{
    *os << c.name;
}

class UnreadManifestTest : public ConfigBackupTest, public ::testing::WithParamInterface<ManifestFault> {};

TEST_P(UnreadManifestTest, KeepsTheRestorePendingWholeAndSaysSo)
{
    FillSource();
    // Every entry differs from what FillSource wrote (Gate for Door, Night for Morning, hall.xml
    // for room.xml), so a restore that went in by halves would be seen in any of them.
    ASSERT_TRUE(MakeZip(Chosen("device.velmoradata"),
                        {{"OrganizationDevice.xml", QByteArray(kDevices).replace("Door", "Gate")},
                         {"SystemConfigEx.ini", "[NormalConfig]\nAmbixConfigPath=/a/hall.xml\n"},
                         {"MainPagePrePlan.xml", "<MainPagePrePlan><Plan name=\"Night\"/></MainPagePrePlan>\n"},
                         {"hall.xml", "<Room width=\"30\"/>"}}));
    QString error;
    ASSERT_TRUE(ConfigBackup::StageImport(Source(), Chosen("device.velmoradata"), &error)) << error.toStdString();
    // The fault is tied to this exact path. The check on the next line stops the test if the
    // staging has no such file, in which case the fault could not strike.
    const QString manifest = ConfigBackup::PendingFolder(Source()) + "/restore.ini";
    ASSERT_TRUE(QFileInfo::exists(manifest));
    // Unlike DataFiles below, this includes the staging folder, so the comparison after the failed
    // start covers both the data files and the staged ones.
    const QStringList before = Snapshot(Source());
    bool applied = true;
    {
        testsupport::IoFault fault(GetParam().call, QFile::encodeName(manifest).toStdString(), EIO, GetParam().skip);
        applied = ConfigBackup::ApplyPending(Source(), &error);
        // Without this check the test could pass for another reason, with the injected failure not
        // reached at all.
        EXPECT_TRUE(fault.hit());
    }
    EXPECT_FALSE(applied);
    EXPECT_TRUE(error.startsWith(manifest + " cannot be read")) << error.toStdString();
    EXPECT_TRUE(error.endsWith("\nNothing of it is in place: the import is kept and put in place at the next start."))
        << error.toStdString();
    // Unreadable is treated differently from a file that cannot be replaced: nothing had been
    // touched yet, so the staging is kept and no new import is needed.
    EXPECT_EQ(Snapshot(Source()), before);
    NXGUI::NxSetting::GetInstance()->sync();
    EXPECT_EQ(NXGUI::NxSetting::GetInstance()->value("NormalConfig/AmbixConfigPath").toString(), LayoutPath());

    // The next start.
    error.clear();
    // The guard is gone, the same staging is read without trouble, and files, plans, layout and
    // layout path all arrive together.
    ASSERT_TRUE(ConfigBackup::ApplyPending(Source(), &error)) << error.toStdString();
    EXPECT_EQ(ReadFile(Source() + "/Organization/OrganizationDevice.xml"),
              QByteArray(kDevices).replace("Door", "Gate"));
    EXPECT_EQ(ReadFile(Source() + "/MainPagePrePlan.xml"),
              "<MainPagePrePlan><Plan name=\"Night\"/></MainPagePrePlan>\n");
    EXPECT_EQ(ReadFile(ConfigBackup::RoomLayoutFolder(Source()) + "/hall.xml"), "<Room width=\"30\"/>");
    NXGUI::NxSetting::GetInstance()->sync();
    EXPECT_EQ(NXGUI::NxSetting::GetInstance()->value("NormalConfig/AmbixConfigPath").toString(),
              ConfigBackup::RoomLayoutFolder(Source()) + "/hall.xml");
    EXPECT_FALSE(QFileInfo::exists(ConfigBackup::PendingFolder(Source())));
}

// The first two fail the first open or read of the file. The third lets one open pass and fails
// the next, so a check made beforehand does not cover a reader that opens the file again.
INSTANTIATE_TEST_SUITE_P(Reads, UnreadManifestTest,
                         ::testing::Values(ManifestFault{"openFails", testsupport::IoCall::Open, 0},
                                           ManifestFault{"readFails", testsupport::IoCall::Read, 0},
                                           ManifestFault{"qtsOpenFails", testsupport::IoCall::Open, 1}),
                         [](const ::testing::TestParamInfo<ManifestFault>& info) { return info.param.name; });

// The device list comes back with the device key it was written with: the
// archived settings' key and vector, or none (the built-in ones) when they
// had none, whatever the data directory had before.
struct DeviceKeyCase {
    // archiveHasKey decides what the archived settings hold, targetHasKey whether the data
    // directory has another key before the import.
    const char* name;
    bool archiveHasKey;
    bool targetHasKey;
};

void PrintTo(const DeviceKeyCase& c, std::ostream* os)
{
    *os << c.name;
}

class RestoredDeviceKeyTest : public ConfigBackupTest, public ::testing::WithParamInterface<DeviceKeyCase> {};

TEST_P(RestoredDeviceKeyTest, ComesWithTheDeviceList)
{
    // Without a key the archive still holds a settings file, with an unrelated skin value. So the
    // absence of the key is read from the settings, not from the lack of the entry.
    const QByteArray archived = GetParam().archiveHasKey
                                    ? "[DeviceManage]\nCipherKey=k7Q2mV9xT4bL1nW8\nCipherIV=p3R6sY0cH5jD2fG9\n"
                                    : "[SkinStyle]\nSkinFolder=Dark\n";
    ASSERT_TRUE(MakeZip(Chosen("device.velmoradata"),
                        {{"OrganizationDevice.xml", kDevices}, {"SystemConfigEx.ini", archived}}));
    if (GetParam().targetHasKey) {
        ASSERT_TRUE(NXGUI::NxSetting::GetInstance()->WriteValue("DeviceManage", "CipherKey", "Zq4Wn7Rt2Ys9Xu1V"));
        ASSERT_TRUE(NXGUI::NxSetting::GetInstance()->WriteValue("DeviceManage", "CipherIV", "Hb6Jd3Kf8Lg5Mc0N"));
    }
    // The archive without a key says Dark; the value set here must survive the restore.
    ASSERT_TRUE(NXGUI::NxSetting::GetInstance()->WriteValue("SkinStyle", "SkinFolder", "DustyBlue"));
    QString error;
    ASSERT_TRUE(ConfigBackup::StageImport(Source(), Chosen("device.velmoradata"), &error)) << error.toStdString();
    ASSERT_TRUE(ConfigBackup::ApplyPending(Source(), &error)) << error.toStdString();

    // The device list is restored byte for byte, not rewritten for another key. That is why the
    // key has to come along with it.
    EXPECT_EQ(ReadFile(Source() + "/Organization/OrganizationDevice.xml"), kDevices);
    // A fresh QSettings on the path reads the file as the next start would find it.
    const QSettings after(Source() + "/SystemConfig.ini", QSettings::IniFormat);
    if (GetParam().archiveHasKey) {
        EXPECT_EQ(after.value("DeviceManage/CipherKey").toString(), "k7Q2mV9xT4bL1nW8");
        EXPECT_EQ(after.value("DeviceManage/CipherIV").toString(), "p3R6sY0cH5jD2fG9");
    } else {
        // A key left over from before would no longer fit the restored list, so the restore
        // removes both values and does not just skip them.
        EXPECT_FALSE(after.contains("DeviceManage/CipherKey"));
        EXPECT_FALSE(after.contains("DeviceManage/CipherIV"));
    }
    // No other archived setting is taken over.
    EXPECT_EQ(after.value("SkinStyle/SkinFolder").toString(), "DustyBlue");
}

INSTANTIATE_TEST_SUITE_P(Keys, RestoredDeviceKeyTest,
                         ::testing::Values(DeviceKeyCase{"archivedKeyOverNone", true, false},
                                           DeviceKeyCase{"archivedKeyOverAnother", true, true},
                                           DeviceKeyCase{"noKeyOverAnother", false, true}),
                         [](const ::testing::TestParamInfo<DeviceKeyCase>& info) { return info.param.name; });

// A backup of another site brings the key its device passwords were written
// with: the operator is asked before anything is staged and told after.
struct KeyNoticeCase {
    const char* name;
    bool sameKey;   // the backup's key is the one in force
    bool confirmed; // the operator presses OK on the question
};

void PrintTo(const KeyNoticeCase& c, std::ostream* os)
{
    *os << c.name;
}

class DeviceKeyNoticeTest : public ConfigBackupTest, public ::testing::WithParamInterface<KeyNoticeCase> {};

TEST_P(DeviceKeyNoticeTest, TheOperatorIsAskedBeforeAndToldAfter)
{
    const KeyNoticeCase& c = GetParam();
    ASSERT_TRUE(
        MakeZip(Chosen("device.velmoradata"),
                {{"OrganizationDevice.xml", kDevices},
                 {"SystemConfigEx.ini", "[DeviceManage]\nCipherKey=k7Q2mV9xT4bL1nW8\nCipherIV=p3R6sY0cH5jD2fG9\n"}}));
    // Both values are set in both cases: with sameKey they equal the archived ones, so the restore
    // changes no key and has nothing to ask about.
    ASSERT_TRUE(NXGUI::NxSetting::GetInstance()->WriteValue("DeviceManage", "CipherKey",
                                                            c.sameKey ? "k7Q2mV9xT4bL1nW8" : "Zq4Wn7Rt2Ys9Xu1V"));
    ASSERT_TRUE(NXGUI::NxSetting::GetInstance()->WriteValue("DeviceManage", "CipherIV",
                                                            c.sameKey ? "p3R6sY0cH5jD2fG9" : "Hb6Jd3Kf8Lg5Mc0N"));
    // A list of its own with no records, so the restore drops no record and the question about the
    // key is the one that can come up.
    const QByteArray devices = "<OrganizationDevice/>";
    WriteFile(Source() + "/Organization/OrganizationDevice.xml", devices);
    const QStringList before = Snapshot(Source());

    TestSupport::FileChooserScript chooser;
    chooser.PushAnswer(Chosen("device.velmoradata"));
    TestSupport::MessageBoxScript boxes;
    // The presses are queued in the order the boxes appear. Another key, confirmed: OK on the
    // question, OK on the success box. Declined: the second button on the question, and no further
    // box. The same key: one OK, for the success box.
    if (!c.sameKey)
        boxes.Press(c.confirmed ? TestSupport::MessageBoxScript::First : TestSupport::MessageBoxScript::Second);
    if (c.confirmed)
        boxes.Press(TestSupport::MessageBoxScript::First);
    // Run() is not used here because it presses the first button on every box and so could not
    // decline.
    Dialog();
    Click("btnImport");

    const QString question = QString(
        "This backup was made with another key for the device passwords (DeviceManage/CipherKey and CipherIV). The "
        "restore makes the backup's key the one in force, with the backup's device list: device passwords typed "
        "here since that backup are not kept. Restore it?");
    const QString done = "Import success,reboot effect";
    const QString keyDone = done + "\n" +
                            "From the restart on, the key of the device passwords (DeviceManage/CipherKey and "
                            "CipherIV) is the backup's, with the backup's device list.";
    if (c.sameKey) {
        EXPECT_EQ(boxes.Texts(), QStringList({done}));
    } else if (!c.confirmed) {
        EXPECT_EQ(boxes.Texts(), QStringList({question}));
        EXPECT_EQ(boxes.Boxes().value(0).buttonTexts, QStringList({"OK", "Cancel"}));
        // Nothing is staged, and the program goes on.
        EXPECT_EQ(Snapshot(Source()), before);
        EXPECT_FALSE(m_window->IsRestartRequested());
        // A declined import has staged nothing, so the checks of the restored files below do not
        // apply to this case.
        return;
    } else {
        EXPECT_EQ(boxes.Texts(), QStringList({question, keyDone}));
    }
    EXPECT_TRUE(m_window->IsRestartRequested());
    QString error;
    ASSERT_TRUE(ConfigBackup::ApplyPending(Source(), &error)) << error.toStdString();
    const QSettings after(Source() + "/SystemConfig.ini", QSettings::IniFormat);
    // Holds for both remaining cases: the key was either the backup's already or has been replaced
    // by it.
    EXPECT_EQ(after.value("DeviceManage/CipherKey").toString(), "k7Q2mV9xT4bL1nW8");
    EXPECT_EQ(ReadFile(Source() + "/Organization/OrganizationDevice.xml"), kDevices);
}

INSTANTIATE_TEST_SUITE_P(Keys, DeviceKeyNoticeTest,
                         ::testing::Values(KeyNoticeCase{"anotherKeyConfirmed", false, true},
                                           KeyNoticeCase{"anotherKeyDeclined", false, false},
                                           KeyNoticeCase{"theSameKey", true, true}),
                         [](const ::testing::TestParamInfo<KeyNoticeCase>& info) { return info.param.name; });

// The room-layout file comes back in the data directory's own folder: the
// binding file, which names the layout it was made for by its path, names
// the new place, or the next start would take the restored layout for
// another one and bind nothing.
TEST_F(ConfigBackupTest, TheRestoredBindingFileNamesTheRoomLayoutWhereItIsRestored)
{
    FillSource();
    const QByteArray bindings = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AmbixComponentBindInfo layout=\"" +
                                QFile::encodeName(LayoutPath()) +
                                "\" layoutDigest=\"0a1b\">\n    <Device ID=\"lamp-1\" name=\"Ceiling lamp\" "
                                "type=\"CommLight\" bBind=\"1\"/>\n</AmbixComponentBindInfo>\n";
    // Replaces the component file of FillSource, which has no layout attribute. The path in it is
    // the one the settings of the source name.
    WriteFile(Source() + "/AmbixComponent.xml", bindings);
    const QString archive = Chosen("device.velmoradata");
    ASSERT_EQ(Run("btnExport", archive), QStringList({"Export success"}));

    // The window is closed before the directory changes and built again on the new one, so that it
    // does not work on with the settings of the source.
    m_window.Reset();
    UseDataDir(Target());
    m_window.Build();
    ASSERT_EQ(Run("btnImport", archive), QStringList({"Import success,reboot effect"}));
    QString error;
    ASSERT_TRUE(ConfigBackup::ApplyPending(Target(), &error)) << error.toStdString();
    const QString layout = ConfigBackup::RoomLayoutFolder(Target()) + "/room.xml";
    EXPECT_EQ(NXGUI::NxSetting::GetInstance()->value("NormalConfig/AmbixConfigPath").toString(), layout);
    QDomDocument restored;
    // Read as XML instead of compared as bytes: the restore changes an attribute, so the text of
    // the file need not be laid out as before.
    ASSERT_TRUE(restored.setContent(ReadFile(Target() + "/AmbixComponent.xml")));
    const QDomElement root = restored.documentElement();
    EXPECT_EQ(root.attribute("layout"), layout);
    // The path alone is replaced. The digest, and the bindings below it, are carried over as they
    // were in the archive.
    EXPECT_EQ(root.attribute("layoutDigest"), "0a1b");
    EXPECT_EQ(root.firstChildElement("Device").attribute("ID"), "lamp-1");
}

// The device file here holds records the device service does not take (a
// kind it has no device for, a second record of an address and port, one of
// them under the name of the record the backup holds), which the backup does
// not hold: the confirmation names them, with their account, before anything
// is staged; the record the backup holds too is not named.
class DroppedRecordsTest : public ConfigBackupTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DroppedRecordsTest, TheConfirmationNamesTheRecordsTheRestoreDrops)
{
    const bool confirmed = GetParam();
    ASSERT_TRUE(MakeZip(Chosen("device.velmoradata"), {{"OrganizationDevice.xml", kDevices}}));
    // The first record matches the backup's in name, address and account, though its idUnique is 1
    // and not 3, and so is not named. The others are: 7 is in the backup in no form, 9 has another
    // name and account at the same address, and 11 differs in the account alone.
    WriteFile(Source() + "/Organization/OrganizationDevice.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OrganizationDevice>\n"
              "    <Device idUnique=\"1\" name=\"Door\" domain=\"10.0.0.8\" port=\"37777\" username=\"admin\" "
              "type=\"0\" password=\"\"/>\n"
              "    <Device type=\"3\" idUnique=\"7\" name=\"Switch\" domain=\"10.9.9.9\" port=\"5000\" "
              "username=\"kvmadmin\" password=\"\" firmware=\"4.2\"><Port index=\"1\"/></Device>\n"
              "    <Device idUnique=\"9\" name=\"Door operator\" domain=\"10.0.0.8\" port=\"37777\" "
              "username=\"operator2\" type=\"0\" password=\"\"/>\n"
              // A second account under the very name and address of the record the backup holds.
              "    <Device idUnique=\"11\" name=\"Door\" domain=\"10.0.0.8\" port=\"37777\" "
              "username=\"operator3\" type=\"0\" password=\"\"/>\n</OrganizationDevice>\n");
    const QStringList before = Snapshot(Source());

    TestSupport::FileChooserScript chooser;
    chooser.PushAnswer(Chosen("device.velmoradata"));
    TestSupport::MessageBoxScript boxes;
    // Declining takes one press. Confirming takes two, the second for the success box.
    boxes.Press(confirmed ? TestSupport::MessageBoxScript::First : TestSupport::MessageBoxScript::Second);
    if (confirmed)
        boxes.Press(TestSupport::MessageBoxScript::First);
    Dialog();
    Click("btnImport");

    // One line per dropped record, in file order, with name, address, port and user. Since record
    // 11 shares its name and address with a record that is kept, the user is what tells the
    // operator which one is meant.
    const QString question = "These records of the device file are not loaded (the device service does not take "
                             "them) and the backup does not hold them. The restore drops them:\n"
                             "Switch (10.9.9.9:5000, user kvmadmin)\nDoor operator (10.0.0.8:37777, user "
                             "operator2)\nDoor (10.0.0.8:37777, user operator3)\nRestore it?";
    if (!confirmed) {
        EXPECT_EQ(boxes.Texts(), QStringList({question}));
        EXPECT_EQ(boxes.Boxes().value(0).buttonTexts, QStringList({"OK", "Cancel"}));
        EXPECT_EQ(Snapshot(Source()), before) << "nothing is staged";
        EXPECT_FALSE(m_window->IsRestartRequested());
        return;
    }
    // The archive brings no settings and the data directory has no device key, so no question
    // about keys joins this one.
    EXPECT_EQ(boxes.Texts(), QStringList({question, "Import success,reboot effect"}));
    QString error;
    ASSERT_TRUE(ConfigBackup::ApplyPending(Source(), &error)) << error.toStdString();
    // The three records are gone as announced: the file holds the backup's bytes and nothing
    // merged in from before.
    EXPECT_EQ(ReadFile(Source() + "/Organization/OrganizationDevice.xml"), kDevices);
}

INSTANTIATE_TEST_SUITE_P(Answers, DroppedRecordsTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "confirmed" : "declined";
                         });

// The device key is put in place with the files, or with none of them: a
// save of the settings the disk refuses halfway gives the old key and
// vector back with the old device list.
TEST_F(ConfigBackupTest, ADeviceKeyThatCannotBeSavedWholeGoesBackWithTheDeviceList)
{
    ASSERT_TRUE(
        MakeZip(Chosen("device.velmoradata"),
                {{"OrganizationDevice.xml", kDevices},
                 {"SystemConfigEx.ini", "[DeviceManage]\nCipherKey=k7Q2mV9xT4bL1nW8\nCipherIV=p3R6sY0cH5jD2fG9\n"}}));
    const QString devices = Source() + "/Organization/OrganizationDevice.xml";
    WriteFile(devices, "<OrganizationDevice/>");
    ASSERT_TRUE(NXGUI::NxSetting::GetInstance()->WriteValue("DeviceManage", "CipherKey", "Zq4Wn7Rt2Ys9Xu1V"));
    ASSERT_TRUE(NXGUI::NxSetting::GetInstance()->WriteValue("DeviceManage", "CipherIV", "Hb6Jd3Kf8Lg5Mc0N"));
    QString error;
    ASSERT_TRUE(ConfigBackup::StageImport(Source(), Chosen("device.velmoradata"), &error)) << error.toStdString();
    bool applied = true;
    {
        // The key is saved, the vector is not.
        testsupport::IoFault fault(testsupport::IoCall::Rename, (Source() + "/SystemConfig.ini").toStdString(), ENOSPC,
                                   1);
        // The failure and the way back happen in this one call, so the old values must be in place
        // again when it returns, not at a later start.
        applied = ConfigBackup::ApplyPending(Source(), &error);
        EXPECT_TRUE(fault.hit());
    }
    EXPECT_FALSE(applied);
    EXPECT_TRUE(error.endsWith("Every file is as it was before the import. Import the archive again to try once more."))
        << error.toStdString();
    // The message goes to the operator, so it may name the files and the reason but not the key's
    // value.
    EXPECT_FALSE(error.contains("k7Q2mV9xT4bL1nW8")) << "a key is never shown";
    EXPECT_EQ(ReadFile(devices), "<OrganizationDevice/>");
    const QSettings after(Source() + "/SystemConfig.ini", QSettings::IniFormat);
    EXPECT_EQ(after.value("DeviceManage/CipherKey").toString(), "Zq4Wn7Rt2Ys9Xu1V");
    EXPECT_EQ(after.value("DeviceManage/CipherIV").toString(), "Hb6Jd3Kf8Lg5Mc0N");
}

// The data directory, its restore folder and the operator log left out.
QStringList DataFiles(const QString& dir)
{
    // Removing by prefix takes out the staging folder's own line and those of the files in it. The
    // rest stays sorted, so results before and after a restore can be compared although the
    // staging comes and goes.
    QStringList lines = Snapshot(dir);
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [](const QString& line) { return line.startsWith("RestorePending"); }),
                lines.end());
    return lines;
}

// A restore stopped at one of its steps: every file of the data directory,
// the room-layout key included, is as before the import, and a change made
// afterwards outlives the next starts.
class RestoreCutTest : public ConfigBackupTest, public ::testing::WithParamInterface<const char*> {
protected:
    // A data directory with files of its own and a full restore staged for it.
    void Stage()
    {
        FillSource();
        WriteFile(Chosen("room.xml"), kLayout);
        // One entry for every file a restore can replace, each different from what FillSource
        // wrote. The settings name hall.xml, so the layout path changes too.
        ASSERT_TRUE(MakeZip(Chosen("device.velmoradata"),
                            {{"OrganizationDevice.xml", QByteArray(kDevices).replace("Door", "Gate")},
                             {"AmbixComponent.xml", "<?xml version=\"1.0\"?>\n<Components><Fan id=\"2\"/></Components>\n"},
                             {"SystemConfigEx.ini", "[NormalConfig]\nAmbixConfigPath=/a/hall.xml\n"},
                             {"MainPagePrePlan.xml", "<MainPagePrePlan><Plan name=\"Night\"/></MainPagePrePlan>\n"},
                             {"hall.xml", "<Room width=\"30\"/>"}}));
        QString error;
        ASSERT_TRUE(ConfigBackup::StageImport(Source(), Chosen("device.velmoradata"), &error)) << error.toStdString();
        // Taken after staging, which is possible because DataFiles leaves the staging out; it is
        // the state that every undone restore must bring back.
        m_before = DataFiles(Source());
        // Guards the comparison itself: the line for the component file must be there with the
        // digest of the old content, in the form name, blank, digest that Snapshot writes.
        ASSERT_TRUE(m_before.contains("AmbixComponent.xml " + Sha1(kComponents)));
    }
    static QString Sha1(const QByteArray& bytes)
    {
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
    }
    QString LayoutKey()
    {
        NXGUI::NxSetting::GetInstance()->sync();
        return NXGUI::NxSetting::GetInstance()->value("NormalConfig/AmbixConfigPath").toString();
    }
    // After the failed start: the operator adds a device, and the program starts twice more.
    void ChangeAndStartTwice()
    {
        const QString devices = Source() + "/Organization/OrganizationDevice.xml";
        // Starts from the list as it was before the import. The new record goes in before the
        // closing tag, so the file stays a device list and differs from both the old and the
        // staged one.
        QByteArray added = kDevices;
        added.replace("</OrganizationDevice>", "    <Device idUnique=\"4\" name=\"Hall\"/>\n</OrganizationDevice>");
        WriteFile(devices, added);
        const QStringList changed = DataFiles(Source());
        // Each start must find nothing left to do and say nothing. A staging or an undo copy that
        // was still there would overwrite the added device at the first or the second of them.
        for (int start = 0; start < 2; ++start) {
            QString error;
            EXPECT_TRUE(ConfigBackup::ApplyPending(Source(), &error)) << error.toStdString();
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        }
        EXPECT_EQ(ReadFile(devices), added);
        EXPECT_EQ(DataFiles(Source()), changed);
        EXPECT_EQ(LayoutKey(), LayoutPath());
    }
    QStringList m_before;
};

TEST_P(RestoreCutTest, LeavesEveryFileAsItWas)
{
    // An ASSERT inside Stage() leaves that function alone. The macro passes the failure on, so the
    // test does not run on a half-prepared directory.
    ASSERT_NO_FATAL_FAILURE(Stage());
    QString error;
    bool applied;
    {
        // A rename onto the named file is the moment it would be replaced. Failing it there means
        // that the files before it in the order are already new and have to be put back.
        testsupport::IoFault fault(testsupport::IoCall::Rename, (Source() + "/" + GetParam()).toStdString(), ENOSPC);
        applied = ConfigBackup::ApplyPending(Source(), &error);
        EXPECT_TRUE(fault.hit());
    }
    EXPECT_FALSE(applied);
    EXPECT_TRUE(error.contains("could not be saved: the disk is full")) << error.toStdString();
    EXPECT_TRUE(error.endsWith("Every file is as it was before the import. Import the archive again to try once more."))
        << error.toStdString();
    EXPECT_EQ(DataFiles(Source()), m_before);
    EXPECT_EQ(LayoutKey(), LayoutPath());
    // Here the staging is dropped, unlike after a failed read of its description, so the message
    // asks for a new import.
    EXPECT_FALSE(QFileInfo::exists(ConfigBackup::PendingFolder(Source())));
    ChangeAndStartTwice();
}

// The files in the order a restore replaces them: the second, the third, and
// the settings' room-layout key last.
INSTANTIATE_TEST_SUITE_P(Steps, RestoreCutTest,
                         ::testing::Values("AmbixComponent.xml", "MainPagePrePlan.xml", "SystemConfig.ini"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // Test names may not contain a dot, so the part before the first one
                             // is used: AmbixComponent.xml becomes AmbixComponent.
                             return QString(info.param).section('.', 0, 0).toStdString();
                         });

// The start that restores ends at the third file (killed, a power cut): the
// next start puts the two replaced files back and says so once.
TEST_F(RestoreCutTest, AStartCutShortIsUndoneAtTheNextStart)
{
    // This test and the next use the parameterized fixture through TEST_F and so have no
    // parameter: neither they nor the fixture's helpers may call GetParam() here.
    ASSERT_NO_FATAL_FAILURE(Stage());
    // The start runs in a child process so that it can end in the middle, as a killed program
    // would, while the parent lives on to check the files.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        testsupport::IoFault fault(testsupport::IoCall::Rename, (Source() + "/MainPagePrePlan.xml").toStdString(),
                                   testsupport::IoFault::kEndProcess);
        QString error;
        ConfigBackup::ApplyPending(Source(), &error);
        // Reached when the fault did not strike, and then the exit status gives it away. _exit
        // ends the child on the spot: returning would run the rest of the test and TearDown in it
        // as well, on the parent's folder.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), testsupport::IoFault::kEndedStatus) << "the start was not cut at the third file";
    // Shows that the cut came where intended: the second file already has the new content, so
    // there is something to undo.
    EXPECT_EQ(ReadFile(Source() + "/AmbixComponent.xml"), "<?xml version=\"1.0\"?>\n<Components><Fan id=\"2\"/></Components>\n");

    QString error;
    // The undoing start reports false although it succeeds in putting the files back, because the
    // restore the operator asked for did not happen and the message has to be shown.
    EXPECT_FALSE(ConfigBackup::ApplyPending(Source(), &error));
    EXPECT_TRUE(error.contains("cut short")) << error.toStdString();
    EXPECT_TRUE(error.contains("Every file is as it was before the import")) << error.toStdString();
    EXPECT_EQ(DataFiles(Source()), m_before);
    EXPECT_EQ(LayoutKey(), LayoutPath());
    ChangeAndStartTwice();
}

// What the import stages is on the disk before the program restarts: each
// file synced, and the folder that holds the staging after it took its name.
TEST_F(RestoreCutTest, TheStagedFilesAreSyncedBeforeTheRestart)
{
    // Stage() is not used, because the import itself has to run while the calls are recorded.
    FillSource();
    ASSERT_TRUE(MakeZip(Chosen("device.velmoradata"), GoodEntries()));
    std::vector<testsupport::IoSeen> calls;
    {
        testsupport::IoRecorder recorder(Source().toStdString());
        QString error;
        ASSERT_TRUE(ConfigBackup::StageImport(Source(), Chosen("device.velmoradata"), &error)) << error.toStdString();
        // The calls are copied out before the recorder ends with the block; the order in the list
        // is what the checks below go by.
        calls = recorder.calls();
    }
    const std::string pending = ConfigBackup::PendingFolder(Source()).toStdString();
    // The staging gets its final name by a rename of the whole folder. This is the point that
    // divides the list: the files must be finished before it, the parent folder synced after it.
    const auto named = std::find_if(calls.begin(), calls.end(), [&](const testsupport::IoSeen& c) {
        return c.call == testsupport::IoCall::Rename && c.path == pending;
    });
    ASSERT_NE(named, calls.end());
    // A rename lasts through a power cut once the folder that holds the name is synced, so the
    // search starts at the rename and an earlier sync does not count.
    EXPECT_TRUE(std::any_of(named, calls.end(), [&](const testsupport::IoSeen& c) {
        return c.call == testsupport::IoCall::Fsync && c.path == Source().toStdString();
    }));
    for (const char* file : {"OrganizationDevice.xml", "MainPagePrePlan.xml"}) {
        // The search ends at the folder's rename, so reaching that position means the file did not
        // get its name in time.
        const auto renamed = std::find_if(calls.begin(), named, [&](const testsupport::IoSeen& c) {
            return c.call == testsupport::IoCall::Rename && QString::fromStdString(c.path).endsWith(file);
        });
        ASSERT_NE(renamed, named) << file;
        // The content is synced under its temporary name before the file takes the final one; in
        // the other order a power cut could leave the right name on an incomplete file.
        EXPECT_TRUE(std::any_of(calls.begin(), renamed, [&](const testsupport::IoSeen& c) {
            return c.call == testsupport::IoCall::Fsync && QString::fromStdString(c.path).contains(".velmora-");
        })) << file;
    }
}

// restore.ini is written whole or the import fails: Qt's own writer cut it
// on a full disk and said nothing.
TEST_F(ConfigBackupTest, AFullDiskThatCutsTheRestoreNoteFailsTheImport)
{
    // The data directory is passed to StageImport directly; the window and the settings stay on
    // the source and play no part here.
    const QString deep = m_root.filePath("deep/" + QString(200, 'd'));
    ASSERT_TRUE(QDir().mkpath(deep));
    // The entries hold a few bytes each, so that the note and not one of them is what the limit
    // stops, as the expected message says.
    ASSERT_TRUE(MakeZip(Chosen("device.velmoradata"),
                        {{"OrganizationDevice.xml", "<OrganizationDevice/>"},
                         {"SystemConfigEx.ini", "[NormalConfig]\nAmbixConfigPath=/a/n.xml\n"},
                         {"n.xml", "<Room/>"}}));
    QString error;
    bool staged;
    {
        testsupport::FullDisk disk(128);
        ASSERT_TRUE(disk.active());
        staged = ConfigBackup::StageImport(deep, Chosen("device.velmoradata"), &error);
    }
    EXPECT_FALSE(staged);
    EXPECT_TRUE(error.contains("restore.ini could not be saved: the disk is full")) << error.toStdString();
    // The listing includes hidden names: neither the staging folder nor a temporary one may stay
    // behind after the failed import.
    EXPECT_EQ(QDir(deep).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// An archive the disk fails to read is said to be unreadable, not damaged.
TEST_F(ConfigBackupTest, AnArchiveWhoseReadFailsIsReportedAsUnreadable)
{
    ASSERT_TRUE(MakeZip(Chosen("device.velmoradata"), GoodEntries()));
    QString error;
    bool staged;
    {
        // The archive itself is intact, so the read error is the one thing that can go wrong here.
        testsupport::IoFault fault(testsupport::IoCall::Read, Chosen("device.velmoradata").toStdString());
        staged = ConfigBackup::StageImport(Source(), Chosen("device.velmoradata"), &error);
        EXPECT_TRUE(fault.hit());
    }
    EXPECT_FALSE(staged);
    // Compared as a whole: the text gives the system's reason, and a claim that the file is no zip
    // or has a bad entry would make the operator discard a good archive.
    EXPECT_EQ(error, Chosen("device.velmoradata") + " cannot be read: Input/output error");
    EXPECT_FALSE(QFileInfo::exists(ConfigBackup::PendingFolder(Source())));
}

} // namespace

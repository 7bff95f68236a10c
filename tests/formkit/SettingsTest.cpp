// The settings file singleton, the kit's current path and whole-file reads.
#include <gtest/gtest.h>

#include <formkit/base/NxSavedFile.h>
#include <formkit/base/NxSetting.h>

#include <FileOverride.h>
#include <FullDisk.h>
#include <IoFaults.h>
#include <KilledSave.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

namespace {

using NXGUI::NxSetting;

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ini = dir.filePath("SystemConfig.ini");
        NxSetting::UnInstance();
        NxSetting::setIniPath(ini);
    }
    void TearDown() override { NxSetting::UnInstance(); }
    QTemporaryDir dir;
    QString ini;
};

TEST_F(SettingsTest, WrittenValuesReadBackAtOnceAndFromAFreshSettingsObject)
{
    NxSetting* s = NxSetting::GetInstance();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(NxSetting::GetInstance(), s);

    struct Case {
        const char* group;
        const char* key;
        QVariant value;
    };
    const Case cases[] = {
        {"Log", "Enable", 0},
        {"SkinStyle", "SkinFolder", QString("Dark")},
        {"Https", "Enable", QString("1")},
        {"MainDlgStatus", "IsMainDlgMax", 1},
        {"User", "Name", QString::fromUtf8("操作员 一")},
    };
    for (const Case& c : cases) {
        s->WriteValue(c.group, c.key, c.value);
        EXPECT_EQ(s->ReadValue(c.group, c.key, QVariant()).toString(), c.value.toString()) << c.key;
    }
    EXPECT_EQ(s->ReadValue("Log", "Enable", 1).toInt(), 0);
    s->sync();

    QSettings fresh(ini, QSettings::IniFormat);
    for (const Case& c : cases)
        EXPECT_EQ(fresh.value(QString("%1/%2").arg(c.group, c.key)).toString(), c.value.toString()) << c.key;
}

TEST_F(SettingsTest, ReadingAMissingKeyGivesTheDefaultAndWritesNothing)
{
    WriteFile(ini, "[SkinStyle]\nSkinFolder=Dark\n");
    NxSetting* s = NxSetting::GetInstance();
    EXPECT_EQ(s->ReadValue("SkinStyle", "SkinFolder", QString()).toString(), "Dark");
    EXPECT_EQ(s->ReadValue("Log", "Enable", QString("dflt")).toString(), "dflt");
    EXPECT_FALSE(s->ReadValue("Log", "Enable").isValid());
    s->sync();
    NxSetting::UnInstance();
    EXPECT_EQ(ReadFile(ini), "[SkinStyle]\nSkinFolder=Dark\n");
}

TEST_F(SettingsTest, ListValuesReadBackJoined)
{
    WriteFile(ini, "[G]\nplain=a,b,c\nquoted=\"a,b\"\n");
    NxSetting* s = NxSetting::GetInstance();
    const QVariant plain = s->ReadValue("G", "plain", QVariant());
    EXPECT_EQ(plain.type(), QVariant::String);
    EXPECT_EQ(plain.toString(), "a,b,c");
    EXPECT_EQ(s->ReadValue("G", "quoted", QVariant()).toString(), "a,b");
}

TEST_F(SettingsTest, PathChangesTakeEffectOnlyAfterUnInstance)
{
    NxSetting* first = NxSetting::GetInstance();
    EXPECT_EQ(first->fileName(), ini);
    const QString other = dir.filePath("Other.ini");
    NxSetting::setIniPath(other);
    EXPECT_EQ(NxSetting::GetInstance()->fileName(), ini);
    NxSetting::UnInstance();
    NxSetting::UnInstance(); // a second call does nothing
    EXPECT_EQ(NxSetting::GetInstance()->fileName(), other);
}

TEST_F(SettingsTest, UnInstanceWritesPendingValues)
{
    NxSetting::GetInstance()->WriteValue("Log", "Enable", true);
    NxSetting::UnInstance();
    QSettings fresh(ini, QSettings::IniFormat);
    EXPECT_EQ(fresh.value("Log/Enable").toString(), "true");
}

// Each call of the save failed in turn, in the scratch copies the save makes
// beside the file and in the checked write of the file itself: the file keeps
// its bytes, the old value stays, the reason is given, nothing is left beside
// the file, and the next value stored keeps every other key.
struct SettingsFault {
    testsupport::IoCall call;
    bool scratch; // the first such call of the save (a scratch copy's), else its last (the file's)
};

void PrintTo(const SettingsFault& c, std::ostream* os)
{
    *os << testsupport::IoCallName(c.call) << (c.scratch ? " of the scratch copy" : " of the file");
}

class SettingsFaultTest : public SettingsTest, public ::testing::WithParamInterface<SettingsFault> {};

TEST_P(SettingsFaultTest, KeepsTheFileAndEveryKey)
{
    const QByteArray old = "[SkinStyle]\nSkinFolder=DustyBlue\n\n[Log]\nEnable=false\n\n[User]\nName=Ann\n";
    const testsupport::IoCall call = GetParam().call;
    // Scratch files and the checked write's temporary share one name form;
    // the rename of the file is the one whose new name is the file.
    const std::string target = call == testsupport::IoCall::Rename ? ini.toStdString() : "*.part";
    int skip = 0;
    if (!GetParam().scratch) {
        WriteFile(ini, old);
        testsupport::IoRecorder seen(dir.path().toStdString());
        ASSERT_TRUE(NxSetting::GetInstance()->WriteValue("SkinStyle", "SkinFolder", "Dark"));
        for (const testsupport::IoSeen& c : seen.calls())
            if (c.call == call &&
                (target[0] == '*' ? QString::fromStdString(c.path).endsWith(".part") : c.path == target))
                ++skip;
        ASSERT_GT(skip, 0);
        --skip;
        NxSetting::UnInstance();
    }
    WriteFile(ini, old);
    NxSetting* s = NxSetting::GetInstance();
    QString reason;
    bool saved;
    {
        testsupport::IoFault fault(call, target, EIO, skip);
        saved = s->WriteValue("SkinStyle", "SkinFolder", "Dark", &reason);
        EXPECT_TRUE(fault.hit());
    }
    EXPECT_FALSE(saved);
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_EQ(ReadFile(ini), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"SystemConfig.ini"});
    EXPECT_EQ(s->ReadValue("SkinStyle", "SkinFolder").toString(), "DustyBlue");
    ASSERT_TRUE(s->WriteValue("Https", "Enable", 1, &reason)) << reason.toStdString();
    QSettings fresh(ini, QSettings::IniFormat);
    EXPECT_EQ(fresh.value("SkinStyle/SkinFolder").toString(), "DustyBlue");
    EXPECT_EQ(fresh.value("Log/Enable").toString(), "false");
    EXPECT_EQ(fresh.value("User/Name").toString(), "Ann");
    EXPECT_EQ(fresh.value("Https/Enable").toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(EachCall, SettingsFaultTest,
                         ::testing::Values(SettingsFault{testsupport::IoCall::OpenToWrite, true},
                                           SettingsFault{testsupport::IoCall::Write, true},
                                           SettingsFault{testsupport::IoCall::CloseWritten, true},
                                           SettingsFault{testsupport::IoCall::OpenToWrite, false},
                                           SettingsFault{testsupport::IoCall::Write, false},
                                           SettingsFault{testsupport::IoCall::Fsync, false},
                                           SettingsFault{testsupport::IoCall::CloseWritten, false},
                                           SettingsFault{testsupport::IoCall::Rename, false}),
                         [](const ::testing::TestParamInfo<SettingsFault>& info) {
                             return std::string(info.param.scratch ? "Scratch" : "File") +
                                    testsupport::IoCallName(info.param.call);
                         });

// A save killed midway (the power cut, the process ended) leaves its scratch
// files beside the settings; the next start removes them, and only them: an
// operator's own copy beside the file stays, and so does every key.
class KilledSaveTest : public SettingsTest, public ::testing::WithParamInterface<testsupport::IoCall> {};

TEST_P(KilledSaveTest, LeavesNothingBesideTheFileAfterTheNextStart)
{
    const QByteArray old = "[SkinStyle]\nSkinFolder=DustyBlue\n\n[Log]\nEnable=false\n";
    const QString backup = ini + ".backup";
    WriteFile(ini, old);
    WriteFile(backup, "the operator's copy");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The rename that ends a scratch draft, or the file's own.
        testsupport::IoFault end(GetParam(), "*.part", testsupport::IoFault::kEndProcess);
        NxSetting::GetInstance()->WriteValue("SkinStyle", "SkinFolder", "Dark");
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), testsupport::IoFault::kEndedStatus);
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    ASSERT_GT(left.size(), 2) << "the killed save left nothing: " << left.join(' ').toStdString();

    EXPECT_EQ(NxSetting::GetInstance()->ReadValue("SkinStyle", "SkinFolder").toString(), "DustyBlue");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), left) << "reading removes nothing";
    NxSetting::RemoveSaveLeftovers();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"SystemConfig.ini", "SystemConfig.ini.backup"}));
    EXPECT_EQ(ReadFile(ini), old);
    EXPECT_EQ(ReadFile(backup), "the operator's copy");
}

INSTANTIATE_TEST_SUITE_P(EachCall, KilledSaveTest,
                         ::testing::Values(testsupport::IoCall::Write, testsupport::IoCall::Rename,
                                           testsupport::IoCall::Fsync),
                         testsupport::IoCallCaseName());

// The settings file a link into another folder: a save killed before its
// rename leaves its scratch file beside the link's target, and the next start
// takes it; the next change goes through the link, whole.
TEST_F(SettingsTest, AKilledSaveThroughALinkLeavesNothingAfterTheNextStart)
{
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath("settings.ini");
    const QByteArray old = "[SkinStyle]\nSkinFolder=DustyBlue\n\n[Log]\nEnable=false\n";
    WriteFile(target, old);
    ASSERT_TRUE(QFile::link(target, ini));
    ASSERT_TRUE(testsupport::SaveKilledBeforeItsRename(
        [] { NxSetting::GetInstance()->WriteValue("SkinStyle", "SkinFolder", "Dark"); }));
    const auto entries = [](const QTemporaryDir& folder) {
        return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    };
    ASSERT_EQ(entries(elsewhere).size(), 2) << "the killed save left nothing there";

    NxSetting::GetInstance();
    NxSetting::RemoveSaveLeftovers();
    EXPECT_EQ(entries(elsewhere), QStringList{"settings.ini"});
    EXPECT_EQ(entries(dir), QStringList{"SystemConfig.ini"});
    EXPECT_EQ(ReadFile(target), old);
    ASSERT_TRUE(NxSetting::GetInstance()->WriteValue("SkinStyle", "SkinFolder", "Dark"));
    const QString expected = dir.filePath("expected.ini");
    {
        QSettings control(expected, QSettings::IniFormat);
        ASSERT_TRUE(NXGUI::SaveSettingsValue(control, "Log/Enable", "false"));
        ASSERT_TRUE(NXGUI::SaveSettingsValue(control, "SkinStyle/SkinFolder", "Dark"));
    }
    EXPECT_EQ(ReadFile(target), ReadFile(expected));
    EXPECT_TRUE(QFileInfo(ini).isSymLink());
}

TEST(SettingsWithoutPath, EmptyPathGivesDefaults)
{
    NxSetting::UnInstance();
    NxSetting::setIniPath(QString());
    EXPECT_EQ(NxSetting::GetInstance()->ReadValue("SkinStyle", "SkinFolder", QString("x")).toString(), "x");
    NxSetting::UnInstance();
}

TEST(NxDirTest, CurrentPathFallsBackToTheApplicationDirectory)
{
    NXGUI::NxDir::SetCurrentPath(QString());
    EXPECT_EQ(NXGUI::NxDir::GetCurrentPath(), QCoreApplication::applicationDirPath());
    QString path = "/opt/velmora";
    NXGUI::NxDir::SetCurrentPath(path);
    EXPECT_EQ(NXGUI::NxDir::GetCurrentPath(), "/opt/velmora");
    NXGUI::NxDir::SetCurrentPath(QString());
    EXPECT_EQ(NXGUI::NxDir::GetCurrentPath(), QCoreApplication::applicationDirPath());
}

TEST(NxFileTest, ReadsWholeFilesAndJoinsLists)
{
    QTemporaryDir dir;
    WriteFile(dir.filePath("a.css"), "A{}\n");
    WriteFile(dir.filePath("b.css"), QByteArray("B\0{}", 4));
    EXPECT_EQ(NXGUI::NxFile::ReadAll("a.css", dir.path()), "A{}\n");
    EXPECT_EQ(NXGUI::NxFile::ReadAll(dir.filePath("a.css"), QString()), "A{}\n");
    EXPECT_TRUE(NXGUI::NxFile::ReadAll("missing.css", dir.path()).isEmpty());
    EXPECT_TRUE(NXGUI::NxFile::ReadAll(dir.path(), QString()).isEmpty()); // a directory
    EXPECT_EQ(NXGUI::NxFile::ReadAll(QStringList{"a.css", "missing.css", "b.css"}, dir.path()),
              QByteArray("A{}\nB\0{}", 8));
    EXPECT_TRUE(NXGUI::NxFile::ReadAll(QStringList{}, dir.path()).isEmpty());
}

TEST(NxFileTest, NameWithoutDirectoryIsOpenedInTheWorkingDirectory)
{
    QTemporaryDir dir;
    WriteFile(dir.filePath("rel.css"), "R{}");
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const QByteArray single = NXGUI::NxFile::ReadAll("rel.css", QString());
    const QByteArray list = NXGUI::NxFile::ReadAll(QStringList{"rel.css", "rel.css"}, QString());
    QDir::setCurrent(before);
    EXPECT_EQ(single, "R{}");
    EXPECT_EQ(list, "R{}R{}");
}

// The checked write as a store uses it, failing as a full disk or a folder
// that takes no file fails: the old file stays byte for byte, nothing is left
// beside it, and the caller gets the operator's reason.
struct RefusedWrite {
    const char* name;
    bool fullDisk;
    const char* reason;
};

void PrintTo(const RefusedWrite& c, std::ostream* os)
{
    *os << c.name;
}

class RefusedWriteTest : public ::testing::TestWithParam<RefusedWrite> {};

TEST_P(RefusedWriteTest, LeavesTheOldFileWholeAndSaysWhy)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Operators.json");
    const QByteArray old(6000, 'o');
    ASSERT_TRUE(NXGUI::WriteWholeFile(path, old));
    QString reason;
    bool saved;
    {
        // Only the case's own refusal stands in the way.
        testsupport::WithoutFileOverride obeyModes;
        if (!GetParam().fullDisk) {
            ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0500), 0);
        }
        testsupport::FullDisk disk(GetParam().fullDisk ? 4096 : RLIM_INFINITY);
        saved = NXGUI::WriteWholeFile(path, QByteArray(9000, 'n'), &reason);
    }
    chmod(QFile::encodeName(dir.path()).constData(), 0700);
    EXPECT_FALSE(saved);
    EXPECT_EQ(reason, GetParam().reason);
    EXPECT_EQ(ReadFile(path), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Operators.json"});
}

INSTANTIATE_TEST_SUITE_P(Stores, RefusedWriteTest,
                         ::testing::Values(RefusedWrite{"fullDisk", true, "the disk is full"},
                                           RefusedWrite{"folderWithoutWriteRight", false,
                                                        "no permission to write there"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SavedFileTest, WritesTheWholeContentOverTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Plans.xml");
    ASSERT_TRUE(NXGUI::WriteWholeFile(path, "first"));
    ASSERT_TRUE(NXGUI::WriteWholeFile(path, QByteArray(70000, 'x')));
    EXPECT_EQ(ReadFile(path), QByteArray(70000, 'x'));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Plans.xml"});
}

// A setting stored while the disk takes no more: the settings file keeps its
// old bytes and the settings keep answering what the file holds.
TEST_F(SettingsTest, AValueTheFullDiskRefusesLeavesTheFileAndTheOldValue)
{
    QByteArray old = "[SkinStyle]\nSkinFolder=DustyBlue\n\n[Log]\nEnable=false\n\n[Padding]\n";
    for (int i = 0; i < 300; ++i)
        old += "key" + QByteArray::number(i) + "=value " + QByteArray::number(i) + "\n";
    WriteFile(ini, old);
    NxSetting* s = NxSetting::GetInstance();
    QString reason;
    bool saved;
    {
        testsupport::FullDisk disk(4096);
        ASSERT_TRUE(disk.active());
        saved = s->WriteValue("SkinStyle", "SkinFolder", "Dark", &reason);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(reason, "the disk is full");
    EXPECT_EQ(ReadFile(ini), old);
    EXPECT_EQ(s->ReadValue("SkinStyle", "SkinFolder").toString(), "DustyBlue");
    s->sync();
    NxSetting::UnInstance();
    EXPECT_EQ(ReadFile(ini), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"SystemConfig.ini"});

    // With room again the same call stores it, the other keys kept.
    QString again;
    EXPECT_TRUE(NxSetting::GetInstance()->WriteValue("SkinStyle", "SkinFolder", "Dark", &again)) << again.toStdString();
    QSettings fresh(ini, QSettings::IniFormat);
    EXPECT_EQ(fresh.value("SkinStyle/SkinFolder").toString(), "Dark");
    EXPECT_EQ(fresh.value("Padding/key299").toString(), "value 299");
}

// The settings file the disk will not give back, at start (the program's
// first save writes Log/Enable before the main window shows) and during a
// change after another writer changed it: nothing is saved, the file keeps
// every byte, the caller is told why, and once the file reads again the next
// save keeps every old key.
enum class Unreadable {
    OpenFails,
    ReadFails,
    NoReadRight,
};
struct UnreadableSettings {
    const char* name;
    Unreadable how;
    bool atStart;
    const char* reason;
};

void PrintTo(const UnreadableSettings& c, std::ostream* os)
{
    *os << c.name;
}

class UnreadableSettingsTest : public SettingsTest, public ::testing::WithParamInterface<UnreadableSettings> {
protected:
    // For the life of the object the settings file cannot be read, as the case says.
    std::shared_ptr<void> MakeUnreadable()
    {
        const std::string path = QFile::encodeName(ini).toStdString();
        switch (GetParam().how) {
        case Unreadable::OpenFails:
            return std::make_shared<testsupport::IoFault>(testsupport::IoCall::Open, path, EIO, 0,
                                                          testsupport::IoFault::kEveryTime);
        case Unreadable::ReadFails:
            return std::make_shared<testsupport::IoFault>(testsupport::IoCall::Read, path, EIO, 0,
                                                          testsupport::IoFault::kEveryTime);
        case Unreadable::NoReadRight:
            break;
        }
        chmod(path.c_str(), 0200);
        const std::string restore = path;
        auto obeyModes = std::make_shared<testsupport::WithoutFileOverride>();
        return std::shared_ptr<void>(nullptr, [obeyModes, restore](void*) { chmod(restore.c_str(), 0600); });
    }
};

TEST_P(UnreadableSettingsTest, NothingIsSavedAndEveryKeyStays)
{
    const QByteArray stored = "[DeviceManage]\nCipherKey=k7Q2mV9xT4bL1nW8\nCipherIV=p3R6sY0cH5jD2fG9\n\n"
                              "[SkinStyle]\nSkinFolder=Dark\n\n[Https]\nEnable=1\n\n"
                              "[NormalConfig]\nAmbixConfigPath=/data/RoomLayout/hall.xml\n";
    const QByteArray before = GetParam().atStart ? stored : QByteArray("[SkinStyle]\nSkinFolder=DustyBlue\n");
    WriteFile(ini, before);
    NxSetting* s = nullptr;
    QString reason;
    bool saved;
    {
        std::shared_ptr<void> unreadable;
        if (GetParam().atStart)
            unreadable = MakeUnreadable();
        s = NxSetting::GetInstance();
        if (!GetParam().atStart) {
            // Read whole, then written by another hand (a restore, an editor) and read no more.
            ASSERT_EQ(s->ReadValue("SkinStyle", "SkinFolder").toString(), "DustyBlue");
            WriteFile(ini, stored);
            unreadable = MakeUnreadable();
        }
        saved = s->WriteValue("Log", "Enable", false, &reason);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(reason, GetParam().reason);
    EXPECT_EQ(ReadFile(ini), stored);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"SystemConfig.ini"});

    // The file reads again: the next save keeps what it held.
    QString again;
    ASSERT_TRUE(s->WriteValue("Log", "Enable", false, &again)) << again.toStdString();
    QSettings fresh(ini, QSettings::IniFormat);
    EXPECT_EQ(fresh.value("Log/Enable").toString(), "false");
    EXPECT_EQ(fresh.value("DeviceManage/CipherKey").toString(), "k7Q2mV9xT4bL1nW8");
    EXPECT_EQ(fresh.value("DeviceManage/CipherIV").toString(), "p3R6sY0cH5jD2fG9");
    EXPECT_EQ(fresh.value("SkinStyle/SkinFolder").toString(), "Dark");
    EXPECT_EQ(fresh.value("Https/Enable").toString(), "1");
    EXPECT_EQ(fresh.value("NormalConfig/AmbixConfigPath").toString(), "/data/RoomLayout/hall.xml");
    EXPECT_EQ(s->ReadValue("SkinStyle", "SkinFolder").toString(), "Dark");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"SystemConfig.ini"});
}

const char kDiskFault[] = "its file could not be read (the disk reported a fault); nothing was changed";
const char kNoReadRight[] = "its file could not be read (no permission to read it); nothing was changed";

INSTANTIATE_TEST_SUITE_P(
    Settings, UnreadableSettingsTest,
    ::testing::Values(UnreadableSettings{"openFailsAtStart", Unreadable::OpenFails, true, kDiskFault},
                      UnreadableSettings{"readFailsAtStart", Unreadable::ReadFails, true, kDiskFault},
                      UnreadableSettings{"noReadRightAtStart", Unreadable::NoReadRight, true, kNoReadRight},
                      UnreadableSettings{"openFailsInAChange", Unreadable::OpenFails, false, kDiskFault},
                      UnreadableSettings{"readFailsInAChange", Unreadable::ReadFails, false, kDiskFault}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

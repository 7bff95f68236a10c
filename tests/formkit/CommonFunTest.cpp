// Skin paths, style sheets, global flags, blank test, byte cuts and the
// backup of configuration files.
#include <gtest/gtest.h>

#include <formkit/TVWall/NxTVWallOperateWnd.h>
#include <formkit/base/CommonFun.h>
#include <formkit/base/NxSetting.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QWidget>

namespace {

using NXGUI::CommonFun;

// Creates the parent folders first, so a test can name a nested skin path directly. It returns
// void because ASSERT_TRUE can only be used in a void function; a failed open ends this helper and
// marks the test as failed. The file is closed when f goes out of scope, so the content is on disk
// before the code under test opens it.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A file that cannot be opened gives the marker "<missing>" and not an empty array, so a
// comparison can tell an absent file from an empty one.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Current path and settings file are global to the process. Each test points both into its own
// temporary directory, so values written by one test are not found by the next. The skin version,
// HTTPS flag and language are global too but are not reset here; a test that depends on one of
// them sets it itself.
class CommonFunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Any instance left from earlier is dropped before the path changes, so that the next
        // GetInstance() starts from this test's file.
        NXGUI::NxSetting::UnInstance();
        NXGUI::NxSetting::setIniPath(dir.filePath("SystemConfig.ini"));
        NXGUI::NxDir::SetCurrentPath(dir.path());
    }
    void TearDown() override
    {
        // TearDown runs before the fixture's members are destroyed, so the settings instance is
        // released while its directory still exists.
        NXGUI::NxSetting::UnInstance();
        NXGUI::NxDir::SetCurrentPath(QString());
    }
    QTemporaryDir dir;
};

// The folder name is used as it is stored, while the type is derived from it by a case-sensitive
// search for "Dark". So "MyDarkBlue" is a dark skin, but "dark" keeps its own folder and counts as
// the default type.
TEST_F(CommonFunTest, SkinFolderAndTypeFollowTheSetting)
{
    // Nothing has been written yet: a missing key must give the same result as the empty value in
    // the table.
    EXPECT_EQ(CommonFun::GetSkinFolderPath(), "./Skin/DustyBlue");
    EXPECT_EQ(CommonFun::GetSkinType(), NXGUI::SKIN_TYPE_DEFAULT);

    struct Case {
        const char* value;
        const char* folder;
        NXGUI::E_SKIN_TYPE type;
    };
    const Case cases[] = {
        {"", "./Skin/DustyBlue", NXGUI::SKIN_TYPE_DEFAULT},          {"Dark", "./Skin/Dark", NXGUI::SKIN_TYPE_DARK},
        {"MyDarkBlue", "./Skin/MyDarkBlue", NXGUI::SKIN_TYPE_DARK},  {"dark", "./Skin/dark", NXGUI::SKIN_TYPE_DEFAULT},
        {"DustyBlue", "./Skin/DustyBlue", NXGUI::SKIN_TYPE_DEFAULT},
    };
    for (const Case& c : cases) {
        // Both getters are asked right after the write with no reload between, so they must not
        // hold on to the value of an earlier case.
        NXGUI::NxSetting::GetInstance()->WriteValue("SkinStyle", "SkinFolder", QString(c.value));
        EXPECT_EQ(CommonFun::GetSkinFolderPath(), c.folder) << c.value;
        EXPECT_EQ(CommonFun::GetSkinType(), c.type) << c.value;
    }
}

// These paths take their skin from SetSkinVersion() and not from the SkinStyle setting used in the
// test above. The parts are joined as current path, "Skin", version, module and file.
TEST_F(CommonFunTest, SkinPathsAreBuiltFromCurrentPathAndVersion)
{
    NXGUI::NxDir::SetCurrentPath("C:/App");
    NXGUI::SetSkinVersion("Dark");
    EXPECT_EQ(NXGUI::GetSkinVersion(), "Dark");
    EXPECT_EQ(CommonFun::GetSkinPath("MainPage", "a.png"), "C:/App/Skin/Dark/MainPage/a.png");
    // The argument of the Ex form already starts with the skin folder, so the version is not
    // inserted; otherwise the result would hold "Dark/Dark".
    EXPECT_EQ(CommonFun::GetSkinPathEx("Dark/TvWall"), "C:/App/Skin/Dark/TvWall");
    // Placeholders inside the arguments are not expanded again.
    EXPECT_EQ(CommonFun::GetSkinPath("%1", "x%2.png"), "C:/App/Skin/Dark/%1/x%2.png");
}

// The arguments after the widget are folder, file name and module. An empty module means
// UICommonModule, and an empty file name means the widget's class name without its namespace plus
// ".css". The checks on the plain widget build on each other: the sheet set by one is what the
// next must replace or keep, so their order matters.
TEST_F(CommonFunTest, StyleSheetFileIsChosenByFolderModuleAndClassName)
{
    NXGUI::SetSkinVersion("Dark");
    const QString skin = dir.filePath("Skin/Dark");
    WriteFile(skin + "/UICommonModule/TVWallOperateWnd/NxTVWallOperateWnd.css", "a{}");
    WriteFile(skin + "/MainPage/CSS/a.qss", "b{}");
    WriteFile(skin + "/UICommonModule/X/QWidget.css", "c{}");
    // The length is given because a QByteArray built from the bare literal would stop at the zero
    // byte: three bytes, the zero and three more make 7.
    WriteFile(skin + "/UICommonModule/X/zero.css", QByteArray("d{}\0e{}", 7));
    WriteFile(skin + "/UICommonModule/X/empty.css", "");
    WriteFile(dir.filePath("Skin/Other/f.css"), "f{}");

    NXGUI::NxTVWallOperateWnd wall;
    CommonFun::SetStyleSheet(&wall, "TVWallOperateWnd", "", "");
    EXPECT_EQ(wall.styleSheet(), "a{}");

    QWidget plain;
    CommonFun::SetStyleSheet(&plain, "CSS", "a.qss", "MainPage");
    EXPECT_EQ(plain.styleSheet(), "b{}"); // no ".css" added to a given name
    CommonFun::SetStyleSheet(&plain, "X", "", "");
    EXPECT_EQ(plain.styleSheet(), "c{}");
    CommonFun::SetStyleSheet(&plain, "X", "zero.css", "");
    EXPECT_EQ(plain.styleSheet(), "d{}"); // text ends at the first zero byte
    CommonFun::SetStyleSheet(&plain, "X", "empty.css", "");
    EXPECT_EQ(plain.styleSheet(), "d{}"); // an empty sheet changes nothing
    CommonFun::SetStyleSheet(&plain, "X", "missing.css", "");
    EXPECT_EQ(plain.styleSheet(), "d{}");
    // The Ex form names the skin folder itself, so the file comes from Skin/Other although the
    // version is still "Dark".
    CommonFun::SetStyleSheetEx(&plain, "f.css", "Other");
    EXPECT_EQ(plain.styleSheet(), "f{}");

    // A null widget must be ignored. There is no result to compare; the test passes when both
    // calls return.
    CommonFun::SetStyleSheet(nullptr, "X", "", "");
    CommonFun::SetStyleSheetEx(nullptr, "f.css", "Other");
}

TEST_F(CommonFunTest, HttpsFlagReadsTheStoredText)
{
    struct Case {
        const char* text;
        bool enabled;
    };
    // Empty text means enabled. Other text is read as a number with blanks around it allowed, and
    // any value but zero enables: " 3 " gives 3 and "-1" gives -1, both true, while "abc" is no
    // number and counts as 0.
    const Case cases[] = {{"", true},     {"1", true},   {"0", false}, {"2", true},
                          {"abc", false}, {" 3 ", true}, {"-1", true}};
    for (const Case& c : cases) {
        NXGUI::SetHttpsEnable(c.text);
        EXPECT_EQ(NXGUI::GetHttpsEnable(), c.enabled) << c.text;
        EXPECT_EQ(CommonFun::GetHttpsEnableStatus(), c.enabled) << c.text;
    }
    // The flag outlives the test, so it is put back to the empty text, which reads as enabled.
    NXGUI::SetHttpsEnable("");
}

TEST_F(CommonFunTest, LanguageTextIsKept)
{
    NXGUI::SetLanguage("zh");
    EXPECT_EQ(NXGUI::GetLanguage(), "zh");
}

// Tab and newline count as content here, so the test for blanks cannot be replaced by
// trimmed().isEmpty(), which would drop them as well.
TEST(CommonFunText, BlankTestCountsOnlySpacesAndIdeographicSpaces)
{
    struct Case {
        QString text;
        bool blank;
    };
    const Case cases[] = {
        {"", true},
        {"   ", true},
        {QString(3, QChar(0x3000)), true},
        {QString(" ") + QChar(0x3000), true},
        {"\t", false},
        {"\n", false},
        {" a ", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommonFun::IsQStrEmpty(c.text), c.blank) << c.text.toStdString();
}

TEST(CommonFunText, ByteCutsKeepWholeCharacters)
{
    const QString zh = QString::fromUtf8("ab中文");
    // The literal is split because a hex escape takes every hex digit that follows it: "\x80b"
    // would be read as one escape and not as the byte 80 and the letter b.
    const QString emoji = QString::fromUtf8("a\xF0\x9F\x98\x80"
                                            "b");
    struct Case {
        QString text;
        int max;
        QString expected;
    };
    // In UTF-8 the text is 1 + 1 + 3 + 3 = 8 bytes. Limit 4 leaves "ab", since the next character
    // would need 5; limit 5 takes it. The emoji has 4 bytes, so "a" with it needs 5, and limit 4
    // leaves only "a". Zero and negative limits give an empty text.
    const Case cases[] = {
        {zh, 4, "ab"},
        {zh, 5, QString::fromUtf8("ab中")},
        {zh, 8, zh},
        {zh, 100, zh},
        {zh, 0, ""},
        {zh, -3, ""},
        {emoji, 4, "a"}, // a surrogate pair is never split
        {emoji, 5, QString::fromUtf8("a\xF0\x9F\x98\x80")},
        {"", 5, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommonFun::GetUtf8ValidByteLenString(c.text, c.max), c.expected) << c.max;
        // The local code page is UTF-8 here.
        EXPECT_EQ(CommonFun::GetLocal8BitValidByteLenString(c.text, c.max), c.expected) << c.max;
    }
}

// Restores UTF-8 as the local code page when a test ends.
struct LocalCodePage {
    // The locale codec is global to the process. Holding it in an object restores it even when a
    // failed ASSERT leaves the test early, so the object needs a name and must live to the end of
    // the test.
    explicit LocalCodePage(const char* name) { QTextCodec::setCodecForLocale(QTextCodec::codecForName(name)); }
    ~LocalCodePage() { QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8")); }
};

TEST(CommonFunText, LocalCutFollowsAnotherLocalCodePage)
{
    LocalCodePage gbk("GBK");
    // Makes sure that the code page is really in force: the character has 2 bytes in GBK but 3 in
    // UTF-8, and the limits below are worked out for 2.
    ASSERT_EQ(QString::fromUtf8("中").toLocal8Bit().size(), 2);
    const QString zh = QString::fromUtf8("ab中文");
    struct Case {
        int max;
        QString expected;
    };
    // Here the text is 1 + 1 + 2 + 2 = 6 bytes. Limit 3 leaves "ab" because the next character
    // would end at 4, and limit 5 drops the last one, which would end at 6.
    const Case cases[] = {
        {0, ""}, {1, "a"}, {3, "ab"}, {4, QString::fromUtf8("ab中")}, {5, QString::fromUtf8("ab中")}, {6, zh}, {60, zh},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommonFun::GetLocal8BitValidByteLenString(zh, c.max), c.expected) << c.max;
    // The UTF-8 cut does not depend on the local code page.
    EXPECT_EQ(CommonFun::GetUtf8ValidByteLenString(zh, 4), "ab");
}

TEST_F(CommonFunTest, DataTestLooksAtTheFirstLine)
{
    struct Case {
        QByteArray bytes;
        bool data;
    };
    // An empty first line means no data, whatever follows it. Leading zero bytes are looked
    // through only up to a point: with ten of them the text behind is not seen, but an "x" as the
    // tenth byte still counts. Other control bytes, such as 1, are no data either.
    const Case cases[] = {
        {"", false},
        {"\n[Group]\nkey=1\n", false},
        {QByteArray(10, '\0') + "[Group]", false},
        {QByteArray(9, '\0') + "x", true},
        {QByteArray("\x01\x01\x00", 3), false},
        {"[Group]\n", true},
        {QString::fromUtf8("中文=1").toUtf8(), true}, // UTF-8 text is data
    };
    int i = 0;
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString("f%1.ini").arg(i++));
        WriteFile(path, c.bytes);
        // The path above has already advanced i, so a failure message counts from 1: the file
        // f0.ini is reported as 1.
        EXPECT_EQ(CommonFun::CheckFileHasData(path), c.data) << i;
    }
    EXPECT_FALSE(CommonFun::CheckFileHasData(dir.filePath("missing.ini")));
}

TEST_F(CommonFunTest, BackupCopiesOnlyFilesWithData)
{
    const QString path = dir.filePath("cfg.ini");
    const QString backup = path + ".usertmp";
    WriteFile(path, "[a]\nk=1\n");
    CommonFun::BackupConfigFile(path);
    EXPECT_EQ(ReadFile(backup), "[a]\nk=1\n");

    // A newer good file replaces the copy.
    WriteFile(path, "[a]\nk=2\n");
    CommonFun::BackupConfigFile(path);
    EXPECT_EQ(ReadFile(backup), "[a]\nk=2\n");

    // A zero-filled file never overwrites the good copy.
    WriteFile(path, QByteArray(64, '\0'));
    CommonFun::BackupConfigFile(path);
    EXPECT_EQ(ReadFile(backup), "[a]\nk=2\n");
}

// Restoring is a side effect of asking for the file name: the call returns the path it was given
// and, if the file holds no data, first fills it from the ".usertmp" copy. The whole file is
// looked at here, unlike in CheckFileHasData: data after an empty first line or after 16 zero
// bytes protects the file from being replaced.
TEST_F(CommonFunTest, RestoreReplacesOnlyFilesWithoutData)
{
    const QString path = dir.filePath("cfg.ini");
    const QString backup = path + ".usertmp";
    WriteFile(backup, "[a]\nk=good\n");

    struct Case {
        const char* what;
        QByteArray content; // empty name: file absent
        bool absent;
        bool restored;
    };
    const Case cases[] = {
        {"zero-filled", QByteArray(4096, '\0'), false, true},
        {"empty", "", false, true},
        {"absent", "", true, true},
        {"blank lines", "\n\n  \n", false, true},
        {"data after an empty first line", "\n[a]\nk=mine\n", false, false},
        {"zeros then data", QByteArray(16, '\0') + "[a]\nk=mine\n", false, false},
        {"good file", "[a]\nk=mine\n", false, false},
    };
    for (const Case& c : cases) {
        // Starts each case without the file, so nothing is left of the case before; for "absent"
        // this is the whole preparation.
        QFile::remove(path);
        if (!c.absent)
            WriteFile(path, c.content);
        EXPECT_EQ(CommonFun::GetHasBackupConfigFileName(path), path) << c.what;
        if (c.restored)
            EXPECT_EQ(ReadFile(path), "[a]\nk=good\n") << c.what;
        else
            EXPECT_EQ(ReadFile(path), c.content) << c.what;
    }
    // No stray temporary files are left beside the file.
    const QStringList left = QDir(dir.path()).entryList(QDir::Files);
    // The list is complete and sorted by name, so a settings file written into this directory by
    // the test would fail it as well.
    EXPECT_EQ(left, QStringList({"cfg.ini", "cfg.ini.usertmp"}));
}

TEST_F(CommonFunTest, RestoreWithoutUsableBackupKeepsTheFile)
{
    const QString path = dir.filePath("cfg.ini");
    WriteFile(path, QByteArray(8, '\0'));
    EXPECT_EQ(CommonFun::GetHasBackupConfigFileName(path), path);
    EXPECT_EQ(ReadFile(path), QByteArray(8, '\0'));
    // Now a copy exists but holds only zeros, and it must not be used either.
    WriteFile(path + ".usertmp", QByteArray(8, '\0'));
    CommonFun::GetHasBackupConfigFileName(path);
    EXPECT_EQ(ReadFile(path), QByteArray(8, '\0'));
}

} // namespace

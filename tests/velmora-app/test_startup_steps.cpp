// Start-up steps: language codes, date texts, paths, session bus, single instance, skin loading.
#include "LoginPluginFixture.h"
#include "SingleInstance.h"
#include "StartupSteps.h"

#include <chronica/QOperatorDB.h>
#include <formkit/base/CommonFun.h>
#include <formkit/base/NxSavedFile.h>
#include <formkit/base/NxSetting.h>

#include <IoFaults.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QPluginLoader>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <cstring>
#include <map>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Checks the steps a program start goes through, one at a time, against real files, sockets and
// environment variables in temporary folders. Much of what the steps touch is process-wide: the
// settings instance, the style sheet, the current folder, environment variables. So the fixtures
// and tests put such state back for whatever runs next. The settings tests follow one order: the
// log, skin and HTTPS steps read the settings and fall back to defaults, and TakeUpSettings writes
// missing defaults or returns a text for the operator. The last tests run the login plug-in and
// look at its result, the operator named in log rows and pointer input afterwards.
TEST(StartupStepsTest, LanguageCodes)
{
    // 35 still has a code while 0 and 36, the nearest numbers outside, give empty text, as does a
    // negative one. Two indices may share a code: 15 and 24 both give "pt".
    const struct {
        int index;
        const char* code;
    } cases[] = {{1, "en"},  {2, "zh"},  {15, "pt"}, {19, "tc"}, {21, "vn"},
                 {24, "pt"}, {35, "nb"}, {0, ""},    {36, ""},   {-3, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(LanguageCode(c.index), QString(c.code)) << c.index;
}

TEST(StartupStepsTest, NowTextRefusesAnEmptyPattern)
{
    EXPECT_TRUE(NowText(QString()).isNull());
    // The suffix must not come back alone: ".log" would be a file name without a date, so the
    // whole result is null.
    EXPECT_TRUE(NowTextWithSuffix(".log", QString()).isNull());
    // The clock differs on each run, so only the length of the four-digit year is compared.
    EXPECT_EQ(NowText("yyyy").size(), 4);
    EXPECT_TRUE(NowTextWithSuffix(".log", "yyyy-MM-dd").endsWith(".log"));
}

TEST(StartupStepsTest, MakePathCreatesParents)
{
    QTemporaryDir dir;
    // Neither "a" nor "a/b" exists yet, so a single call has to create three levels.
    const QString deep = dir.filePath("a/b/c");
    EXPECT_TRUE(MakePath(deep));
    EXPECT_TRUE(QDir(deep).exists());
    EXPECT_TRUE(MakePath(deep)); // existing is fine
    EXPECT_FALSE(MakePath(QString()));
}

TEST(SingleInstanceTest, SecondHolderIsRefusedUntilTheFirstLetsGo)
{
    QTemporaryDir dir;
    SingleInstanceLock first;
    SingleInstanceLock second;
    EXPECT_EQ(first.Acquire(dir.path(), "Velmora"), SingleInstanceLock::Result::Acquired);
    // Asking again through the object that already holds the lock succeeds; only another object is
    // refused. The single Release below is enough to undo both calls.
    EXPECT_EQ(first.Acquire(dir.path(), "Velmora"), SingleInstanceLock::Result::Acquired);
    EXPECT_EQ(second.Acquire(dir.path(), "Velmora"), SingleInstanceLock::Result::HeldByOther);
    // Another key is another instance.
    SingleInstanceLock other;
    EXPECT_EQ(other.Acquire(dir.path(), "Other"), SingleInstanceLock::Result::Acquired);
    first.Release();
    // The earlier refusal leaves no trace in the second object: it can try again and gets the lock
    // once it is free.
    EXPECT_EQ(second.Acquire(dir.path(), "Velmora"), SingleInstanceLock::Result::Acquired);
}

TEST(SingleInstanceTest, LeftoverLockFileDoesNotBlock)
{
    QTemporaryDir dir;
    // Named after the key used below, so what is tested is that a file's mere existence and
    // content do not count as a held lock.
    QFile stale(dir.filePath("Velmora.lock"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("left by a crashed run");
    stale.close();
    SingleInstanceLock lock;
    EXPECT_EQ(lock.Acquire(dir.path(), "Velmora"), SingleInstanceLock::Result::Acquired);
}

TEST(SingleInstanceTest, UnusableFolderIsAFailureNotARunningInstance)
{
    SingleInstanceLock lock;
    // Failed is kept apart from HeldByOther, so a caller does not report a running instance when
    // the folder simply cannot be used.
    EXPECT_EQ(lock.Acquire("/nonexistent/velmora-test", "Velmora"), SingleInstanceLock::Result::Failed);
}

// An environment variable put back as it was when the scope ends.
class SavedVariable {
public:
    explicit SavedVariable(const char* name)
        : m_name(name), m_set(qEnvironmentVariableIsSet(name)), m_value(qgetenv(name))
    {
    }
    // A variable that was unset is removed again rather than set to empty, because the session bus
    // check treats those two states differently.
    ~SavedVariable()
    {
        if (m_set)
            qputenv(m_name, m_value);
        else
            qunsetenv(m_name);
    }
    // Null unsets the variable, while "" sets it to an empty value.
    void Set(const char* value)
    {
        if (value)
            qputenv(m_name, value);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive this object; string literals do.
    const char* m_name;
    // qgetenv returns an empty array both for an unset and for an empty variable, so the value
    // alone could not tell which to restore.
    bool m_set;
    QByteArray m_value;
};

// Makes a listening-capable socket file at path (what a session bus leaves).
bool MakeSocketFile(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (fd < 0 || name.size() >= static_cast<int>(sizeof address.sun_path))
        return false;
    // No terminator is copied: the address was zeroed above and the length check leaves at least
    // one zero byte after the name.
    std::memcpy(address.sun_path, name.constData(), name.size());
    // Binding is what creates the socket file. Closing the descriptor does not remove it, so the
    // path is still a socket when the caller looks at it.
    const bool made = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return made;
}

TEST(StartupStepsTest, AMissingSessionBusIsNotedUntilTheBridgeAskedAndAKnownOneIsLeftAlone)
{
    SavedVariable address("DBUS_SESSION_BUS_ADDRESS");
    SavedVariable runtime("XDG_RUNTIME_DIR");
    QTemporaryDir withSocket, withFile, empty;
    ASSERT_TRUE(MakeSocketFile(withSocket.filePath("bus")));
    QFile file(withFile.filePath("bus"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // These arrays own the bytes that the table's pointers refer to, so they must stay alive until
    // the loop ends.
    const QByteArray socketDir = QFile::encodeName(withSocket.path());
    const QByteArray fileDir = QFile::encodeName(withFile.path());
    const QByteArray emptyDir = QFile::encodeName(empty.path());
    const struct {
        const char* address;
        const char* runtimeDir;
        bool known;
    } cases[] = {
        {"unix:path=/run/user/1000/bus", nullptr, true}, // the session names its bus
        {"", emptyDir.constData(), true},                 // set, even empty: D-Bus's own rules
        {nullptr, socketDir.constData(), true},           // the user's bus socket
        {nullptr, fileDir.constData(), false},            // "bus" that is no socket
        {nullptr, emptyDir.constData(), false},
        {nullptr, nullptr, false},
    };
    for (const auto& c : cases) {
        const QString where = QString("address %1, runtime folder %2")
                                  .arg(c.address ? c.address : "unset", c.runtimeDir ? c.runtimeDir : "unset");
        // Both variables are set for each row, null included, so nothing carries over from the row
        // before.
        address.Set(c.address);
        runtime.Set(c.runtimeDir);
        // Asked before NoteMissingSessionBus, which sets the address variable: a set address
        // counts as known, so the reverse order would spoil the answer.
        EXPECT_EQ(SessionBusKnown(), c.known) << qPrintable(where);
        EXPECT_EQ(NoteMissingSessionBus(), !c.known) << qPrintable(where);
        if (c.known) {
            // A known bus must not be written down either: in the third row the socket is found
            // through the runtime folder and the address stays unset.
            EXPECT_EQ(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"), c.address != nullptr) << qPrintable(where);
            continue;
        }
        // D-Bus is told there is no bus until the accessibility bridge asked.
        EXPECT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS"), QByteArray("disabled:")) << qPrintable(where);
        // The variable has to be removed, not emptied, since an empty address would still count as
        // a known bus, as in the second row.
        ForgetMissingSessionBus();
        EXPECT_FALSE(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS")) << qPrintable(where);
    }
}

// Runs each test inside an empty temporary folder, because the skin files are looked up relative
// to the current folder.
class LoadSkinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_previous = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
    }
    void TearDown() override
    {
        // Leaves the temporary folder before m_dir is destroyed and deletes it.
        QDir::setCurrent(m_previous);
        qApp->setStyleSheet(QString());
        // Drops the whole group, so the test that expects no stored skin does not see the choice
        // made by another one.
        NXGUI::NxSetting::GetInstance()->remove("SkinStyle");
    }
    // A failed assertion here returns only from this helper; the test marks itself failed but goes
    // on.
    void Write(const QString& path, const QByteArray& text)
    {
        // QFile does not create missing folders, so they are made first.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QTemporaryDir m_dir;
    QString m_previous;
};

TEST_F(LoadSkinTest, StyleSheetIsBuiltInOrderFromTheChosenSkin)
{
    NXGUI::NxSetting::GetInstance()->WriteValue("SkinStyle", "SkinFolder", "DustyBlue");
    const QString skin = "Skin/DustyBlue";
    Write(skin + "/login/login.css", "/*login*/");
    Write(skin + "/MainPage/MainPage.css", "/*main*/");
    // Written before A.css but expected after it, so the order of creation cannot be what produces
    // the result.
    Write(skin + "/NxGui/CSS/b.css", "/*nx-b*/");
    Write(skin + "/NxGui/CSS/A.css", "/*nx-A*/");
    Write(skin + "/Formkit/CSS/kit.css", "/*kit*/");
    Write(skin + "/TvWall/CSS/wall.css", "/*wall*/");
    Write(skin + "/DeviceManage/DevMgrWidget.css", "/*dev*/");
    Write(skin + "/AMBIX/AMBIX.css", "/*ambix*/");
    // A second skin that must stay out of the result: only files of the chosen folder are read.
    Write("Skin/Dark/MainPage/MainPage.css", "/*dark*/");

    LoadSkin();
    EXPECT_EQ(NXGUI::GetSkinVersion(), "DustyBlue");
    // Each file holds one marker comment, so the joined text shows the order of the files, that
    // none is read twice and that nothing is put between them.
    EXPECT_EQ(qApp->styleSheet(), "/*login*//*main*//*nx-A*//*nx-b*//*kit*//*wall*//*dev*//*ambix*/");
}

TEST_F(LoadSkinTest, MissingSettingGivesDarkAndMissingFilesReadEmpty)
{
    // The one file present; the others add nothing to the sheet and do not stop the loading.
    Write("Skin/Dark/MainPage/MainPage.css", "/*dark*/");
    LoadSkin();
    EXPECT_EQ(NXGUI::GetSkinVersion(), "Dark");
    EXPECT_EQ(qApp->styleSheet(), "/*dark*/");
    // Written once the run holds its lock.
    EXPECT_TRUE(NXGUI::NxSetting::GetInstance()->ReadValue("SkinStyle", "SkinFolder").isNull());
    // An empty text means there is nothing to tell the operator. This call, not LoadSkin, stores
    // the default skin.
    EXPECT_EQ(TakeUpSettings(), QString());
    EXPECT_EQ(NXGUI::NxSetting::GetInstance()->ReadValue("SkinStyle", "SkinFolder").toString(), "Dark");
}

} // namespace

namespace {

TEST(InstallTranslatorsTest, PresentFilesAreInstalledAndTheLaterOneWins)
{
    QTemporaryDir dir;
    // The folder and file names end in "zh", the code that LanguageCode gives for index 2.
    const QString folder = dir.filePath("Languages/Language_zh");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString built = QStringLiteral(VELMORA_TEST_QM_DIR);
    ASSERT_TRUE(QFile::copy(built + "/velmora_zh.qm", folder + "/velmora_zh.qm"));
    const QString previous = NXGUI::NxDir::GetCurrentPath();
    NXGUI::NxDir::SetCurrentPath(dir.path());

    InstallTranslators(2); // only velmora's file: the other nine are skipped
    EXPECT_EQ(QCoreApplication::translate("QObject", "Information"), QString::fromUtf8("信息"));

    // "chronica" is installed after "velmora", so it is searched first.
    ASSERT_TRUE(QFile::copy(built + "/chronica_zh.qm", folder + "/chronica_zh.qm"));
    InstallTranslators(2);
    EXPECT_EQ(QCoreApplication::translate("QObject", "Information"), QString::fromUtf8("消息"));

    // The earlier translation still holds afterwards, so an index without a language does not
    // remove installed translators.
    InstallTranslators(99); // no language: nothing more is installed
    EXPECT_EQ(QCoreApplication::translate("QObject", "Information"), QString::fromUtf8("消息"));
    NXGUI::NxDir::SetCurrentPath(previous);
}

} // namespace

namespace {

TEST(InitHttpsTest, StoredFlagReachesTheKitAndAMissingOneIsWritten)
{
    NXGUI::NxSetting* settings = NXGUI::NxSetting::GetInstance();
    settings->WriteValue("Https", "Enable", "0");
    InitHttps();
    EXPECT_FALSE(NXGUI::GetHttpsEnable());

    // Removed from the file, as a file without the key has it: written once
    // the run holds its lock.
    ASSERT_TRUE(settings->WriteValue("Https", "Enable", QVariant()));
    InitHttps();
    // InitHttps falls back to a default without storing it; the "1" appears in the settings only
    // after TakeUpSettings.
    EXPECT_TRUE(settings->ReadValue("Https", "Enable").isNull());
    EXPECT_EQ(TakeUpSettings(), QString());
    EXPECT_EQ(settings->ReadValue("Https", "Enable").toString(), "1");
    // The flag is process-wide, so it is switched on again for later tests.
    NXGUI::SetHttpsEnable("1");
}

// The marker text keeps a file that cannot be opened distinct from an empty one when bytes are
// compared.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The settings file made by the program's own save, with these keys.
void SaveSettingsFile(const QString& path, const std::vector<std::pair<QString, QVariant>>& keys)
{
    // QSettings writes pending changes at the latest when it is destroyed, so the file is complete
    // once this function returns.
    QSettings settings(path, QSettings::IniFormat);
    for (const auto& key : keys)
        ASSERT_TRUE(NXGUI::SaveSettingsValue(settings, key.first, key.second));
}

// The start's first read of the settings fails once (the file cannot be
// opened, or its read fails): the run is told once and uses the defaults, and
// writes none of them over the file; the next start and change keep every key.
class SettingsAtStartTest : public ::testing::Test {
protected:
    // The order matters: the old file name is taken from the live instance, then the user folder
    // is redirected, then the instance is dropped so that the next use builds a new one on this
    // test's folder.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_previousIni = NXGUI::NxSetting::GetInstance()->fileName();
        m_previousUserDir = qgetenv("VELMORA_USER_DIR");
        qputenv("VELMORA_USER_DIR", QFile::encodeName(m_dir.path()));
        NXGUI::NxSetting::UnInstance();
    }
    void TearDown() override
    {
        // Dropped before the path is put back, so no instance stays tied to the temporary file.
        NXGUI::NxSetting::UnInstance();
        NXGUI::NxSetting::setIniPath(m_previousIni);
        qputenv("VELMORA_USER_DIR", m_previousUserDir);
        NXGUI::SetSkinVersion("Dark");
        NXGUI::SetHttpsEnable("1");
        qApp->setStyleSheet(QString());
    }

    QTemporaryDir m_dir;
    QString m_previousIni;
    QByteArray m_previousUserDir;
};

// The parameter names the system call that fails. It is added here and not in the base fixture, so
// that a test without a fault can share the same set-up.
class UnreadSettingsAtStartTest : public SettingsAtStartTest,
                                  public ::testing::WithParamInterface<testsupport::IoCall> {};

TEST_P(UnreadSettingsAtStartTest, NoDefaultIsWrittenAndTheNextChangeKeepsEveryKey)
{
    const QString ini = m_dir.filePath("SystemConfig.ini");
    // The first three values differ from the defaults false, "Dark" and "1", so a default written
    // over the file would show in its bytes.
    const std::vector<std::pair<QString, QVariant>> kept = {{"Log/Enable", true},
                                                            {"SkinStyle/SkinFolder", "DustyBlue"},
                                                            {"Https/Enable", "0"},
                                                            {"NormalConfig/AmbixConfigPath", "/data/hall.xml"}};
    // Made under another name: Qt keeps what it read of a path for the next
    // reader of that path in the process, and the start must read the file.
    const QString made = m_dir.filePath("made.ini");
    ASSERT_NO_FATAL_FAILURE(SaveSettingsFile(made, kept));
    const QByteArray before = FileBytes(made);
    // Removed so that the folder listing further down can expect the settings file alone.
    ASSERT_TRUE(QFile::remove(made));
    {
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(before), before.size());
    }

    QString told;
    {
        // The fault covers this path only and ends with the block, so the later reads of the same
        // file succeed.
        testsupport::IoFault fault(GetParam(), QFile::encodeName(ini).toStdString());
        InitLog();
        LoadSkin();
        told = TakeUpSettings();
        InitHttps();
        // Proves that the fault really struck; otherwise the checks below would describe an
        // ordinary read.
        EXPECT_TRUE(fault.hit());
    }
    // A failed read carries the error number EIO; for the other calls 0 is passed, meaning no
    // number.
    const QString reason = NXGUI::ReadFailureReason(GetParam() == testsupport::IoCall::Read ? EIO : 0);
    EXPECT_EQ(told, QObject::tr("Velmora could not read its settings file %1 (%2). This run uses the default "
                                "settings and writes none of them; the file is left as it is.")
                        .arg(ini, reason));
    EXPECT_EQ(NXGUI::GetSkinVersion(), "Dark") << "this run's default";
    EXPECT_EQ(FileBytes(ini), before);
    // Hidden files are listed too, so a lock or temporary file left beside the settings would fail
    // the test.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"SystemConfig.ini"});

    // The next start reads it: nothing to tell, nothing missing to write. A
    // new process would read the file afresh; here Qt's copy of the empty read
    // is set aside by a later time on the file (its bytes stay).
    NXGUI::NxSetting::UnInstance();
    {
        QFile file(ini);
        // ReadWrite keeps the content; WriteOnly alone would truncate the file.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // QSettings reuses what it holds for a path while the file looks unchanged. Five seconds
        // ahead gives a different time even where file times are coarse.
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(TakeUpSettings(), QString());
    EXPECT_EQ(FileBytes(ini), before);
    ASSERT_TRUE(NXGUI::NxSetting::GetInstance()->WriteValue("MainDlgStatus", "IsMainDlgMax", 0));
    // Built by the same save routine from the old keys plus the new one, so comparing bytes covers
    // lost keys, changed values and layout at once.
    const QString expected = m_dir.filePath("expected.ini");
    std::vector<std::pair<QString, QVariant>> changed = kept;
    changed.emplace_back("MainDlgStatus/IsMainDlgMax", 0);
    ASSERT_NO_FATAL_FAILURE(SaveSettingsFile(expected, changed));
    EXPECT_EQ(FileBytes(ini), FileBytes(expected));
}

// A file that holds no key, only comments and sections, is read: its
// defaults are written, with nothing to tell.
TEST_F(SettingsAtStartTest, AFileOfCommentsAloneIsReadAndGetsItsDefaults)
{
    const QString ini = m_dir.filePath("SystemConfig.ini");
    {
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The comments look like settings on purpose: if "Log=true" were taken as a key, the file
        // would not count as one without keys.
        file.write("; Log=true as the operator wrote it\n[Log]\n# SkinFolder=Dark\n");
    }
    InitLog();
    // LoadSkin and InitHttps are not called here, so this call alone must write all three
    // defaults.
    EXPECT_EQ(TakeUpSettings(), QString());
    QSettings written(ini, QSettings::IniFormat);
    EXPECT_EQ(written.value("Log/Enable").toString(), "false");
    EXPECT_EQ(written.value("SkinStyle/SkinFolder").toString(), "Dark");
    EXPECT_EQ(written.value("Https/Enable").toString(), "1");
}

// Repeats the test once for each call listed in kReadCalls, with the failing call as part of the
// case name.
INSTANTIATE_TEST_SUITE_P(ReadFaults, UnreadSettingsAtStartTest, ::testing::ValuesIn(testsupport::kReadCalls),
                         testsupport::ReadFaultCaseName());

TEST_F(RunLoginPluginTest, ResultFollowsTheLoginAndTheQuitRuleIsKept)
{
    SetLoginModuleFileName(Relative("Portalon.so"));
    qputenv("VELMORA_LOGIN_USER", "operator");
    qputenv("VELMORA_LOGIN_PASSWORD", "first password");
    EXPECT_EQ(RunLoginPlugin(nullptr, false), 0); // sets up the first operator
    EXPECT_TRUE(QApplication::quitOnLastWindowClosed());
    qputenv("VELMORA_LOGIN_PASSWORD", "other password");
    // The same user with a password other than the one just set up is refused. The quit rule is
    // checked after both outcomes, as a refusal must restore it too.
    EXPECT_EQ(RunLoginPlugin(nullptr, true), -1);
    EXPECT_TRUE(QApplication::quitOnLastWindowClosed());
}

TEST_F(RunLoginPluginTest, LogRowsNameTheOperatorWhoLoggedInAndNobodyAfterARefusedLogin)
{
    QOperatorDB* log = QOperatorDB::GetInstance();
    ASSERT_TRUE(log->connectDataBase("QSQLITE", "Velmora"));
    ASSERT_TRUE(log->createTable());
    SetLoginModuleFileName(Relative("Portalon.so"));
    qputenv("VELMORA_LOGIN_USER", "operator");
    qputenv("VELMORA_LOGIN_PASSWORD", "first password");
    ASSERT_EQ(RunLoginPlugin(nullptr, false), 0);
    ASSERT_TRUE(log->insertTable(E_LOG_OPERATOR, "after the login"));
    qputenv("VELMORA_LOGIN_PASSWORD", "wrong password");
    ASSERT_EQ(RunLoginPlugin(nullptr, true), -1);
    // Written after a refusal that follows a successful login, so the name of the earlier operator
    // must have been cleared by then.
    ASSERT_TRUE(log->insertTable(E_LOG_SYS, "after a refused login"));

    std::vector<tagOperatorLog> rows;
    ASSERT_TRUE(log->queryTable("0000", "9999", E_LOG_ALL, rows));
    // Closed before the count is asserted, since a failed assertion would leave the test with the
    // database open.
    log->closeDataBase();
    // Exactly the two rows inserted above: the login runs add none of their own.
    ASSERT_EQ(rows.size(), 2u);
    // Keyed by the row's text, so the checks do not depend on the order in which the query returns
    // rows.
    std::map<std::string, std::string> userOf;
    for (const tagOperatorLog& row : rows)
        userOf[row.content] = row.user;
    EXPECT_EQ(userOf["after the login"], "operator");
    EXPECT_EQ(userOf["after a refused login"], "");
}

// A page of the hidden main window makes a widget native while the operator types
// into the login dialog (a wall's video host, loaded behind the dialog); once the
// operator is in and the window shows, that widget takes the pointer.
TEST_F(RunLoginPluginTest, WidgetsMadeNativeBehindTheLoginDialogTakeThePointerAfterIt)
{
    ASSERT_NO_FATAL_FAILURE(SetUpFirstOperator());

    struct PressCounter : QWidget {
        using QWidget::QWidget;
        int presses = 0;
        void mousePressEvent(QMouseEvent*) override { ++presses; }
    };
    QWidget mainWindow;
    mainWindow.resize(400, 300);
    // An ordinary widget between the window and the native one, so the host is not a direct child
    // of the window.
    auto* page = new QWidget(&mainWindow);
    page->setGeometry(0, 0, 400, 300);
    auto* host = new PressCounter(page);
    host->setGeometry(0, 0, 400, 300);

    ASSERT_TRUE(LogInThroughTheDialog(&mainWindow, [&] {
        // Set before the host becomes native; otherwise Qt would turn its ancestors into native
        // widgets too and the case would be a different one.
        host->setAttribute(Qt::WA_DontCreateNativeAncestors);
        host->setAttribute(Qt::WA_NativeWindow);
        // Asking for the id forces the native window to be created now, while the login dialog is
        // open.
        host->winId();
    }));

    mainWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));
    ASSERT_NE(host->windowHandle(), nullptr);
    // Two routes to the same widget: this click goes straight to the host's own window, the next
    // to the main window at a point the host covers. Each must add one press, hence 2.
    QTest::mouseClick(host->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    QTest::mouseClick(mainWindow.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    EXPECT_EQ(host->presses, 2) << "the main window's native widget ignores the pointer after the login";
}

TEST_F(RunLoginPluginTest, MissingOrForeignLibraryIsARefusal)
{
    SetLoginModuleFileName("NoSuchPlugin.so");
    EXPECT_EQ(RunLoginPlugin(nullptr, false), -1);
    SetLoginModuleFileName(Relative("libToolgrain.so")); // a library, not a plug-in
    EXPECT_EQ(RunLoginPlugin(nullptr, false), -1);
    // A plug-in that loads, but offers another interface.
    const QString foreign = QStringLiteral(VELMORA_PROBE_DIR) + "/ForeignPlugin.so";
    QPluginLoader check(foreign);
    // Shows that the plug-in itself loads, so the refusal below comes from its interface and not
    // from a broken file.
    ASSERT_NE(check.instance(), nullptr) << qPrintable(check.errorString());
    // The module name is given relative to the application folder, so the absolute path is
    // converted first.
    SetLoginModuleFileName(QDir(QCoreApplication::applicationDirPath()).relativeFilePath(foreign));
    EXPECT_EQ(RunLoginPlugin(nullptr, false), -1);
}

} // namespace

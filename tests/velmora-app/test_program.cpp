// The program run as a child process: settings defaults, the log file, the single
// instance, the login, restart, module loading, page requests and the exit event.
#include "AppDirFixture.h"
#include "ProbeLog.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSet>

namespace {

class ProgramTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_app.IsValid()); }

    QStringList Probe(qint64 pid = 0) const { return ProbeTexts(m_app.ProbeLog(), pid); }

    AppDirFixture m_app;
};

TEST_F(ProgramTest, NormalRunLoadsModulesRequestsPagesAndPublishesAppExitEvent)
{
    EXPECT_EQ(m_app.Run(m_app.Environment("close-after=0")), 0);
    EXPECT_EQ(Probe(), QStringList({"load Nodolink", "load Nodora", "load Panolink", "load Panoview", "load Climora",
                                    "event SubModuleEvent EnvironmentWidget Open page=2",
                                    "event SubModuleEvent DevManager Open page=4",
                                    "event SubModuleEvent TvWallWidget Open page=1", "shown maximized=1", "closing",
                                    "event AppExitEvent 1", "unInit"}));
}

TEST_F(ProgramTest, FirstStartWritesTheSettingsDefaultsAndNoLog)
{
    ASSERT_FALSE(QFile::exists(m_app.DataDir() + "/SystemConfig.ini"));
    EXPECT_EQ(m_app.Run(m_app.Environment("close-after=0")), 0);
    QSettings settings(m_app.DataDir() + "/SystemConfig.ini", QSettings::IniFormat);
    EXPECT_EQ(settings.value("Log/Enable").toString(), "false");
    EXPECT_EQ(settings.value("SkinStyle/SkinFolder").toString(), "Dark");
    EXPECT_EQ(settings.value("Https/Enable").toString(), "1");
    EXPECT_FALSE(QDir(m_app.StartDir() + "/Log").exists());
    EXPECT_FALSE(QDir(m_app.AppDir() + "/Log").exists());
    // The operator log database was made in the data directory.
    EXPECT_TRUE(QFile::exists(m_app.DataDir() + "/log.db"));
}

TEST_F(ProgramTest, LogFileWhenEnabledBelowTheStartDirectory)
{
    {
        QSettings settings(m_app.DataDir() + "/SystemConfig.ini", QSettings::IniFormat);
        settings.setValue("Log/Enable", true);
    }
    const QString password = "not-in-any-log-42";
    EXPECT_EQ(m_app.Run(m_app.Environment("close-after=0", "operator", password)), 0);

    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    const QDir logDir(m_app.StartDir() + "/Log/" + today + "/TVWall");
    const QStringList files = logDir.entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1) << qPrintable(logDir.path());
    EXPECT_TRUE(QRegularExpression("^" + today + R"(-\d\d-\d\d-\d\d-\d{3}\.log$)").match(files.first()).hasMatch())
        << qPrintable(files.first());

    QFile file(logDir.filePath(files.first()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    const QList<QByteArray> lines = content.split('\n');
    ASSERT_GT(lines.size(), 1);
    const QRegularExpression layout(R"(^\[\d\d:\d\d:\d\d:\d{3}\] : .+)");
    EXPECT_TRUE(layout.match(QString::fromUtf8(lines.first())).hasMatch()) << lines.first().constData();
    EXPECT_FALSE(content.contains(password.toUtf8()));
    EXPECT_FALSE(QDir(m_app.AppDir() + "/Log").exists());
}

TEST_F(ProgramTest, SecondInstanceIsToldAndExitsWithMinusOne)
{
    QProcess first;
    m_app.Start(first, m_app.Environment("close-on-file=" + m_app.Path("stop")));
    ASSERT_TRUE(WaitForProbe(m_app.ProbeLog(), [](const QStringList& t) { return t.contains("shown maximized=1"); }));

    EXPECT_EQ(m_app.Run(m_app.Environment("close-after=0")), -1);
    QFile box(m_app.MessageBoxLog());
    ASSERT_TRUE(box.open(QIODevice::ReadOnly));
    EXPECT_EQ(box.readAll(), QByteArray("Information\tVelmora is running.\n"));
    // The second instance built no window and loaded nothing.
    EXPECT_EQ(Probe(first.processId()).size(), Probe().size());

    // The first one is undisturbed and ends normally.
    QFile stop(m_app.Path("stop"));
    ASSERT_TRUE(stop.open(QIODevice::WriteOnly));
    stop.close();
    ASSERT_TRUE(first.waitForFinished(90000));
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_TRUE(Probe(first.processId()).contains("event AppExitEvent 1"));
}

TEST_F(ProgramTest, StartAfterAKilledInstanceWorks)
{
    QProcess killed;
    m_app.Start(killed, m_app.Environment("close-on-file=" + m_app.Path("never")));
    ASSERT_TRUE(WaitForProbe(m_app.ProbeLog(), [](const QStringList& t) { return t.contains("shown maximized=1"); }));
    killed.kill();
    ASSERT_TRUE(killed.waitForFinished(10000));

    EXPECT_EQ(m_app.Run(m_app.Environment("close-after=0")), 0);
    QSet<qint64> shownBy;
    for (const ProbeLine& line : ReadProbeLog(m_app.ProbeLog())) {
        if (line.text.startsWith("shown"))
            shownBy.insert(line.pid);
    }
    EXPECT_EQ(shownBy.size(), 2);
    EXPECT_FALSE(QFile::exists(m_app.MessageBoxLog()));
}

TEST_F(ProgramTest, RefusedLoginExitsWithMinusOneWithoutShowingTheWindow)
{
    m_app.AddOperator("operator", "the right password");
    EXPECT_EQ(m_app.Run(m_app.Environment("close-after=0", "operator", "a wrong password")), -1);
    const QStringList probe = Probe();
    EXPECT_TRUE(probe.contains("load Climora"));
    EXPECT_FALSE(probe.contains("shown maximized=1"));
    EXPECT_FALSE(probe.contains("shown maximized=0"));
    // The window was destroyed all the same: exit event, then the TV-wall service's shut-down.
    ASSERT_GE(probe.size(), 2);
    EXPECT_EQ(probe.mid(probe.size() - 2), QStringList({"event AppExitEvent 1", "unInit"}));
}

TEST_F(ProgramTest, KnownOperatorLogsIn)
{
    m_app.AddOperator("operator", "the right password");
    EXPECT_EQ(m_app.Run(m_app.Environment("close-after=0", "operator", "the right password")), 0);
    EXPECT_TRUE(Probe().contains("shown maximized=1"));
}

TEST_F(ProgramTest, LogOutAndLogInAgainKeepsTheProgramRunning)
{
    const QString password = "correct horse battery";
    EXPECT_EQ(m_app.Run(m_app.Environment("logout=" + password + ",close-after=0", "operator", password)), 0);
    const QStringList probe = Probe();
    ASSERT_TRUE(probe.contains("logout"));
    EXPECT_TRUE(probe.contains("relogin visible=1"));
    EXPECT_TRUE(probe.contains("closing"));
    EXPECT_TRUE(probe.contains("event AppExitEvent 1"));
}

TEST_F(ProgramTest, RefusedReloginEndsTheProgramNormally)
{
    EXPECT_EQ(m_app.Run(m_app.Environment("logout=a wrong password,close-after=0")), 0);
    const QStringList probe = Probe();
    EXPECT_TRUE(probe.contains("relogin visible=0"));
    EXPECT_FALSE(probe.contains("closing"));
    EXPECT_TRUE(probe.contains("event AppExitEvent 1"));
}

TEST_F(ProgramTest, NormalStateIsShownNormal)
{
    {
        QSettings settings(m_app.DataDir() + "/SystemConfig.ini", QSettings::IniFormat);
        settings.setValue("MainDlgStatus/IsMainDlgMax", 0);
    }
    EXPECT_EQ(m_app.Run(m_app.Environment("close-after=0")), 0);
    EXPECT_TRUE(Probe().contains("shown maximized=0"));
}

TEST_F(ProgramTest, RestartRequestStartsTheProgramAgain)
{
    EXPECT_EQ(m_app.Run(m_app.Environment("close-after=0,restart-once=" + m_app.Path("restarted"))), 0);
    // The restarted program runs detached: wait for it to end too.
    ASSERT_TRUE(WaitForProbe(m_app.ProbeLog(), [](const QStringList& t) {
        return t.count("event AppExitEvent 1") == 2;
    }));
    QList<qint64> pids;
    for (const ProbeLine& line : ReadProbeLog(m_app.ProbeLog())) {
        if (line.text == "shown maximized=1")
            pids << line.pid;
    }
    ASSERT_EQ(pids.size(), 2);
    EXPECT_NE(pids[0], pids[1]);
    EXPECT_TRUE(Probe(pids[0]).contains("restart-requested"));
    EXPECT_FALSE(Probe(pids[1]).contains("restart-requested"));
    EXPECT_FALSE(QFile::exists(m_app.MessageBoxLog()));  // the new one found the key free
}

}  // namespace

/*
 * Gives the log store tests a fresh database for each test and reads it back through the sqlite3
 * tool, independently of the store's own query code.
 */
#include "LogStoreFixture.h"

#include <QDateTime>
#include <QProcess>

#include <cstdlib>

void LogStoreTest::SetUp()
{
    m_dir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(m_dir->isValid());
    // Must come before connectDataBase(), so that the store opens log.db in this directory.
    setenv("VELMORA_USER_DIR", m_dir->path().toLocal8Bit().constData(), 1);
    ASSERT_TRUE(db()->connectDataBase("QSQLITE", "Velmora"));
    ASSERT_TRUE(db()->createTable());
}

void LogStoreTest::TearDown()
{
    // Closed while the directory still exists; m_dir removes it when the fixture is destroyed.
    db()->closeDataBase();
    unsetenv("VELMORA_USER_DIR");
}

QString LogStoreTest::sqliteCli(const QString& sql) const
{
    QProcess cli;
    cli.start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), dbPath(), sql});
    if (!cli.waitForFinished(20000)) {
        // kill() does not wait, so the second waitForFinished() collects the process before cli is
        // destroyed.
        cli.kill();
        cli.waitForFinished(2000);
        ADD_FAILURE() << "sqlite3 did not finish";
        return QString();
    }
    EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    return QString::fromUtf8(cli.readAllStandardOutput());
}

int LogStoreTest::countRows(const QString& where) const
{
    QString sql = QStringLiteral("select count(*) from VELMORA_LOG");
    if (!where.isEmpty())
        sql += QStringLiteral(" where ") + where;
    return sqliteCli(sql).trimmed().toInt();
}

std::string shiftedTime(const char* base, int seconds)
{
    const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    return QDateTime::fromString(QString::fromLatin1(base), format).addSecs(seconds).toString(format).toStdString();
}

/*
 * Checks the log table from outside the store: what `db()` wrote is read back with the sqlite3
 * command-line program and its printed text compared. The fixture has already connected the store
 * and created the table when a test starts. To use another file, a test closes the store, points
 * VELMORA_USER_DIR at a new directory and only then connects.
 */
#include "LogStoreFixture.h"

#include <QFileInfo>
#include <QProcess>

#include <cstdlib>

namespace {

const char kDefinition[] =
    "create table VELMORA_LOG(id int primary key, time varchar, user varchar, type varchar,    content varchar)";

TEST_F(LogStoreTest, TableHasTheExactDefinitionInDataDirectory)
{
    EXPECT_TRUE(QFileInfo::exists(dbPath()));
    // SQLite keeps the statement text, only upper-casing its first two words.
    const QString sql = sqliteCli(QStringLiteral("select sql from sqlite_master where type='table'")).trimmed();
    // The first 12 characters of kDefinition are "create table", so they are skipped and the rest
    // must match exactly, down to the four spaces before "content".
    EXPECT_EQ(sql.toStdString(), std::string("CREATE TABLE") + (kDefinition + 12));
}

TEST_F(LogStoreTest, SecondCreateFindsTheTable)
{
    EXPECT_TRUE(db()->createTable());
    EXPECT_TRUE(db()->createTable());
    EXPECT_EQ(sqliteCli(QStringLiteral("select count(*) from sqlite_master where type='table'")).trimmed(), "1");
}

TEST_F(LogStoreTest, TableInOtherLetterCaseCountsAsExisting)
{
    db()->closeDataBase();
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    setenv("VELMORA_USER_DIR", other.path().toLocal8Bit().constData(), 1);
    const QString otherDb = other.path() + QStringLiteral("/log.db");
    QString ddl =
        QString::fromLatin1(kDefinition).replace(QStringLiteral("VELMORA_LOG"), QStringLiteral("velmora_log"));

    QProcess cli;
    cli.start(QStringLiteral("sqlite3"), {otherDb, ddl});
    ASSERT_TRUE(cli.waitForFinished(20000));
    ASSERT_EQ(cli.exitCode(), 0);

    ASSERT_TRUE(db()->connectDataBase("QSQLITE", "Velmora"));
    // SQLite ignores letter case in table names and would reject a second create, so the
    // lower-case table has to be recognised.
    EXPECT_TRUE(db()->createTable());
    EXPECT_TRUE(db()->insertTable(E_LOG_OPERATOR, "row into the existing table"));

    cli.start(QStringLiteral("sqlite3"),
              {otherDb,
               QStringLiteral("select name from sqlite_master where type='table'; select content from velmora_log;")});
    ASSERT_TRUE(cli.waitForFinished(20000));
    EXPECT_EQ(QString::fromUtf8(cli.readAllStandardOutput()).toStdString(),
              "velmora_log\nrow into the existing table\n");
    db()->closeDataBase();
}

TEST_F(LogStoreTest, RowsAreSeenByTheCommandLineTool)
{
    ASSERT_TRUE(db()->insertTable(E_LOG_SYS, "system started"));
    db()->setUserName("operator");
    ASSERT_TRUE(db()->insertTable(E_LOG_OPERATOR, "wall \xe4\xb8\xad opened"));
    db()->setUserName("");
    // The id stays null, hence the leading 1 and the ordering by rowid. 19 is the length of the
    // time text.
    const QString rows = sqliteCli(
        QStringLiteral("select id is null, length(time), user, type, content from VELMORA_LOG order by rowid"));
    EXPECT_EQ(rows.toStdString(), "1|19||sysLog|system started\n"
                                  "1|19|operator|operatorLog|wall \xe4\xb8\xad opened\n");
}

} // namespace

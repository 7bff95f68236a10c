#include "LogStoreFixture.h"

#include <ProgramLogLines.h>

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Drops the table through the store's own connection (registered under the
// name the caller gave), so the next statement fails already when prepared.
void dropTableUnderTheStore()
{
    QSqlQuery drop(QSqlDatabase::database(QStringLiteral("Velmora"), false));
    ASSERT_TRUE(drop.exec(QStringLiteral("drop table VELMORA_LOG")));
}

std::string statementError(const char* step)
{
    return std::string("sqlerror\xe3\x80\x90") + step +
           "\xe3\x80\x91=" + std::to_string(int(QSqlError::StatementError)) + "\n";
}

TEST_F(LogStoreTest, FailedQueryPrepareKeepsTheConnectionOpen)
{
    ASSERT_TRUE(db()->insertTable(E_LOG_OPERATOR, "before"));
    dropTableUnderTheStore();

    std::vector<tagOperatorLog> rows;
    TestSupport::ProgramLogLines programLog;
    EXPECT_FALSE(db()->queryTable("", "9", E_LOG_ALL, rows));
    EXPECT_EQ(programLog.Text(), statementError("query"));
    EXPECT_TRUE(rows.empty());

    // Still connected: the table comes back and rows are written again.
    ASSERT_TRUE(db()->createTable());
    EXPECT_TRUE(db()->insertTable(E_LOG_OPERATOR, "after"));
    EXPECT_TRUE(db()->queryTable("", "9", E_LOG_OPERATOR, rows));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_STREQ(rows[0].content, "after");
}

TEST_F(LogStoreTest, FailedInsertPrepareLosesOnlyThatRow)
{
    dropTableUnderTheStore();
    TestSupport::ProgramLogLines programLog;
    EXPECT_FALSE(db()->insertTable(E_LOG_SYS, "lost"));
    EXPECT_EQ(programLog.Text(), statementError("insert"));

    ASSERT_TRUE(db()->createTable());
    EXPECT_TRUE(db()->insertTable(E_LOG_SYS, "kept"));
    EXPECT_EQ(sqliteCli(QStringLiteral("select content from VELMORA_LOG")).toStdString(), "kept\n");
}

TEST_F(LogStoreTest, FailedCreateKeepsTheConnectionOpen)
{
    // A view under the table's name is not listed as a table, and it makes the
    // create statement fail.
    dropTableUnderTheStore();
    QSqlQuery view(QSqlDatabase::database(QStringLiteral("Velmora"), false));
    ASSERT_TRUE(view.exec(QStringLiteral("create view velmora_log as select 1 as x")));

    TestSupport::ProgramLogLines programLog;
    EXPECT_FALSE(db()->createTable());
    EXPECT_EQ(programLog.Text(), statementError("create"));

    // No reconnect: once the name is free the same connection creates the
    // table and takes rows.
    ASSERT_TRUE(view.exec(QStringLiteral("drop view velmora_log")));
    view.finish();
    ASSERT_TRUE(db()->createTable());
    EXPECT_TRUE(db()->insertTable(E_LOG_OPERATOR, "after"));
    EXPECT_EQ(sqliteCli(QStringLiteral("select content from VELMORA_LOG")).toStdString(), "after\n");
}

TEST_F(LogStoreTest, ClosedStoreRefusesUntilConnectedAgain)
{
    db()->closeDataBase();
    std::vector<tagOperatorLog> rows;
    TestSupport::ProgramLogLines programLog;
    EXPECT_FALSE(db()->insertTable(E_LOG_OPERATOR, "lost"));
    EXPECT_FALSE(db()->queryTable("", "9", E_LOG_ALL, rows));
    const std::string printed = programLog.Text();
    EXPECT_NE(printed.find("sqlerror\xe3\x80\x90insert\xe3\x80\x91="), std::string::npos) << printed;
    EXPECT_NE(printed.find("sqlerror\xe3\x80\x90query\xe3\x80\x91="), std::string::npos) << printed;

    ASSERT_TRUE(db()->connectDataBase("QSQLITE", "Velmora"));
    EXPECT_TRUE(db()->insertTable(E_LOG_OPERATOR, "kept"));
    EXPECT_EQ(countRows(), 1);
}

TEST_F(LogStoreTest, UnopenableFileIsReported)
{
    // A regular file where the data directory should be.
    const QString blocker = m_dir->path() + QStringLiteral("/blocker");
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    setenv("VELMORA_USER_DIR", (blocker + QStringLiteral("/data")).toLocal8Bit().constData(), 1);

    TestSupport::ProgramLogLines programLog;
    EXPECT_FALSE(db()->connectDataBase("QSQLITE", "Velmora"));
    const std::string printed = programLog.Text();
    EXPECT_EQ(printed.rfind("sqlerror\xe3\x80\x90open\xe3\x80\x91=", 0), 0u) << printed;

    EXPECT_FALSE(db()->insertTable(E_LOG_SYS, "lost"));
}

TEST_F(LogStoreTest, SelfTestWritesItsSampleRows)
{
    EXPECT_TRUE(db()->initDataBase());
    EXPECT_EQ(countRows(QStringLiteral("type='sysLog'")), 3);
    EXPECT_EQ(countRows(QStringLiteral("type='operatorLog'")), 2);
}

} // namespace

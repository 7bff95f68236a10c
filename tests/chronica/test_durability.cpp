// What the store's journal mode promises: the file stays an ordinary SQLite
// database, and a process killed in the middle of its inserts loses no row
// whose insert returned true.
#include "LogStoreFixture.h"

#include <QProcess>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <chrono>

namespace {

TEST_F(LogStoreTest, WriteAheadLogWithNormalSyncsOnAnOrdinaryFile)
{
    ASSERT_TRUE(db()->insertTable(E_LOG_OPERATOR, "a row"));
    EXPECT_EQ(sqliteCli(QStringLiteral("pragma journal_mode; select content from VELMORA_LOG;")).toStdString(),
              "wal\na row\n");
    // The store's own connection (opened on this thread) syncs at NORMAL (1).
    QSqlQuery sync(QSqlDatabase::database(QStringLiteral("Velmora"), false));
    ASSERT_TRUE(sync.exec(QStringLiteral("pragma synchronous")));
    ASSERT_TRUE(sync.next());
    EXPECT_EQ(sync.value(0).toInt(), 1);
}

TEST_F(LogStoreTest, KilledWriterLosesNoRowWhoseInsertReturnedTrue)
{
    db()->closeDataBase();
    QProcess child;
    child.start(QStringLiteral(CHRONICA_INSERT_CHILD), {m_dir->path()});
    ASSERT_TRUE(child.waitForStarted(10000));

    // Let it write a few hundred rows, then kill it wherever it is.
    QByteArray reported;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (reported.count('\n') < 300 && std::chrono::steady_clock::now() < deadline) {
        child.waitForReadyRead(100);
        reported += child.readAllStandardOutput();
    }
    child.kill();
    ASSERT_TRUE(child.waitForFinished(10000));
    reported += child.readAllStandardOutput();
    ASSERT_GE(reported.count('\n'), 300) << child.readAllStandardError().toStdString();

    QSet<QString> stored;
    for (const QString& line : sqliteCli(QStringLiteral("select content from VELMORA_LOG")).split('\n'))
        stored.insert(line);
    int confirmed = 0;
    for (const QByteArray& line : reported.split('\n')) {
        if (line.isEmpty())
            continue;
        ++confirmed;
        EXPECT_TRUE(stored.contains(QStringLiteral("row ") + QString::fromLatin1(line))) << "row " << line.constData();
    }
    EXPECT_GE(confirmed, 300);
    EXPECT_EQ(sqliteCli(QStringLiteral("pragma integrity_check")).trimmed().toStdString(), "ok");
}

} // namespace

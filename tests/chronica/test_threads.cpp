/*
 * Drives the one QOperatorDB object from several threads and checks that no row is lost, doubled
 * or sent to the wrong file. Workers reach it through GetInstance() and write through connections
 * of their own, while the test thread connects it again through db(). A worker does not assert: it
 * records its outcome in a variable that the test thread checks after joining. Where a `go` flag
 * is used, workers spin on it until all are created, so that their calls overlap.
 */
#include "LogStoreFixture.h"

#include <QThread>

#include <atomic>
#include <cstdlib>
#include <future>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

const char kEverYear[] = "0000";
const char kNeverYear[] = "9999";

TEST_F(LogStoreTest, InsertsFromManyThreadsAreAllStored)
{
    constexpr int kWriters = 6;
    constexpr int kRowsEach = 12;
    std::atomic<int> failures{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;

    for (int w = 0; w < kWriters; ++w) {
        // `w` is captured by value because the loop changes it while the thread runs. Odd writers
        // store sysLog rows, even ones operatorLog rows.
        threads.emplace_back([&, w] {
            while (!go.load())
                std::this_thread::yield();
            for (int i = 0; i < kRowsEach; ++i) {
                const std::string text = "writer " + std::to_string(w) + " row " + std::to_string(i);
                if (!QOperatorDB::GetInstance()->insertTable(w % 2 ? E_LOG_SYS : E_LOG_OPERATOR, text.c_str()))
                    ++failures;
            }
        });
    }
    // Readers at the same time, on their own connections too.
    for (int r = 0; r < 2; ++r) {
        threads.emplace_back([&] {
            while (!go.load())
                std::this_thread::yield();
            for (int i = 0; i < 10; ++i) {
                std::vector<tagOperatorLog> rows;
                if (!QOperatorDB::GetInstance()->queryTable(kEverYear, kNeverYear, E_LOG_ALL, rows))
                    ++failures;
            }
        });
    }
    go = true;
    // The connecting thread writes as well.
    for (int i = 0; i < kRowsEach; ++i)
        ASSERT_TRUE(db()->insertTable(E_LOG_OPERATOR, ("main row " + std::to_string(i)).c_str()));
    for (std::thread& t : threads)
        t.join();

    EXPECT_EQ(failures.load(), 0);
    std::vector<tagOperatorLog> rows;
    ASSERT_TRUE(db()->queryTable(kEverYear, kNeverYear, E_LOG_ALL, rows));
    std::set<std::string> contents;
    for (const tagOperatorLog& row : rows)
        contents.insert(row.content);
    // Six writers and the test thread store 12 rows each: (6 + 1) * 12 = 84. Every text is
    // different, so a set as large as the row list rules out a doubled row hiding a lost one.
    EXPECT_EQ(rows.size(), size_t((kWriters + 1) * kRowsEach));
    EXPECT_EQ(contents.size(), rows.size());
    EXPECT_EQ(contents.count("writer 5 row 11"), 1u);
    EXPECT_EQ(countRows(), (kWriters + 1) * kRowsEach);
}

TEST_F(LogStoreTest, ThreadConnectionFollowsAReconnect)
{
    std::promise<void> reconnected;
    std::promise<void> firstDone;
    bool firstOk = false, secondOk = false;
    // The two promises fix the order: the worker has written to the first file before the
    // reconnect starts, and writes again only after it.
    std::thread worker([&] {
        firstOk = QOperatorDB::GetInstance()->insertTable(E_LOG_OPERATOR, "into the first file");
        firstDone.set_value();
        reconnected.get_future().wait();
        secondOk = QOperatorDB::GetInstance()->insertTable(E_LOG_OPERATOR, "into the second file");
    });
    firstDone.get_future().wait();

    QTemporaryDir second;
    ASSERT_TRUE(second.isValid());
    setenv("VELMORA_USER_DIR", second.path().toLocal8Bit().constData(), 1);
    // Kept in a variable and asserted after the join, because a failing ASSERT returns at once and
    // would leave the worker waiting. The new file starts empty, so it needs its table.
    const bool connected = db()->connectDataBase("QSQLITE", "Velmora") && db()->createTable();
    reconnected.set_value();
    worker.join();
    ASSERT_TRUE(connected);
    EXPECT_TRUE(firstOk);
    EXPECT_TRUE(secondOk);

    std::vector<tagOperatorLog> rows;
    ASSERT_TRUE(db()->queryTable(kEverYear, kNeverYear, E_LOG_ALL, rows));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_STREQ(rows[0].content, "into the second file");
    // sqliteCli still reads the fixture's own file, which must not have received the second row.
    EXPECT_EQ(sqliteCli(QStringLiteral("select content from VELMORA_LOG")).toStdString(), "into the first file\n");
    db()->closeDataBase();
}

TEST_F(LogStoreTest, QtThreadsWriteThroughTheirOwnConnections)
{
    std::atomic<int> failures{0};
    std::vector<QThread*> threads;
    for (int t = 0; t < 3; ++t) {
        threads.push_back(QThread::create([&failures, t] {
            for (int i = 0; i < 10; ++i) {
                const std::string text = "qt thread " + std::to_string(t) + " row " + std::to_string(i);
                if (!QOperatorDB::GetInstance()->insertTable(E_LOG_SYS, text.c_str()))
                    ++failures;
            }
        }));
        threads.back()->start();
    }
    for (QThread* thread : threads) {
        EXPECT_TRUE(thread->wait(20000));
        // The caller owns the thread that QThread::create returns.
        delete thread;
    }
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(countRows(QStringLiteral("type='sysLog'")), 30);
}

TEST_F(LogStoreTest, InstanceIsCreatedOnceUnderRacingThreads)
{
    // Dropped first, so that the threads race to create the object and not just to fetch it.
    QOperatorDB::UnInstance();
    std::atomic<bool> go{false};
    std::vector<QOperatorDB*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&, i] {
            while (!go.load())
                std::this_thread::yield();
            // Each thread writes only its own slot of a vector sized beforehand, so no lock is
            // needed.
            seen[i] = QOperatorDB::GetInstance();
        });
    }
    go = true;
    for (std::thread& t : threads)
        t.join();
    for (QOperatorDB* p : seen)
        EXPECT_EQ(p, seen[0]);
    EXPECT_EQ(QOperatorDB::GetInstance(), seen[0]);
}

} // namespace

// Range query over 100,000 operator-log rows: queryTable against the sqlite3
// command-line tool on the same file, in one run. And the cost of one logged
// action: insertTable against a plain sqlite3 insert loop on a file in the
// same journal mode.
// It ends with one line per target, for example:
//   target insertTable median per row: 0.05 ms vs 0.5 ms -> met
//   target range query of all types vs sqlite3: 1.20 x vs 1.5 x -> met
//   target range query of system rows vs sqlite3: 1.10 x vs 1.5 x -> met
// (each "-> missed" when over its limit).

#include <chronica/QOperatorDB.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QVariant>

#include <BenchRounds.h>
#include <BenchTarget.h>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRows = 100000;
constexpr int kRuns = 11; // alternating rounds, the median ratio counts
constexpr int kSecondsApart = 10;
const QString kFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Stats {
    double best = 0;
    double median = 0;
};

Stats stats(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return {samples.front(), samples[samples.size() / 2]};
}

// Rows spread evenly in time, one in three a system row, all in one transaction.
bool fill(const QString& path, const QDateTime& base)
{
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-fill"));
        db.setDatabaseName(path);
        if (db.open() && db.transaction()) {
            QSqlQuery insert(db);
            insert.prepare(QStringLiteral("insert into VELMORA_LOG(time, user, type, content)     values (?,?,?,?)"));
            const QString sys = QObject::tr("sysLog");
            const QString op = QObject::tr("operatorLog");
            ok = true;
            for (int i = 0; i < kRows && ok; ++i) {
                insert.addBindValue(base.addSecs(qint64(i) * kSecondsApart).toString(kFormat));
                insert.addBindValue(QStringLiteral("admin"));
                insert.addBindValue(i % 3 == 0 ? sys : op);
                insert.addBindValue(QStringLiteral("Window %1 opened on wall %2 of decoder 10.0.%3.%4")
                                        .arg(i % 64)
                                        .arg(i % 8)
                                        .arg(i / 256 % 256)
                                        .arg(i % 256));
                ok = insert.exec();
            }
            ok = ok && db.commit();
        }
        if (!ok)
            std::fprintf(stderr, "fill failed: %s\n", db.lastError().text().toLocal8Bit().constData());
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-fill"));
    return ok;
}

// One insert per row, each its own transaction, as every logged action is.
constexpr int kInserts = 500;

// Per-row times of a plain loop through the SQLite C library: the store's
// statement prepared once, four texts bound, one transaction per row.
std::vector<double> plainInserts(const QString& path, bool storesMode)
{
    std::vector<double> times;
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return times;
    }
    if (storesMode) {
        sqlite3_exec(db, "pragma journal_mode=WAL", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "pragma synchronous=NORMAL", nullptr, nullptr, nullptr);
    }
    sqlite3_exec(db,
                 "create table VELMORA_LOG(id int primary key, time varchar, user varchar, type varchar,    "
                 "content varchar)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_prepare_v2(db, "insert into VELMORA_LOG(time, user, type, content)     values (?,?,?,?)", -1, &insert,
                           nullptr) == SQLITE_OK) {
        const QByteArray type = QObject::tr("operatorLog").toUtf8();
        for (int i = 0; i < kInserts; ++i) {
            const Clock::time_point start = Clock::now();
            const QByteArray time = QDateTime::currentDateTime().toString(kFormat).toUtf8();
            sqlite3_bind_text(insert, 1, time.constData(), time.size(), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, "admin", -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 3, type.constData(), type.size(), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 4, "bench single insert", -1, SQLITE_STATIC);
            const bool ok = sqlite3_step(insert) == SQLITE_DONE;
            sqlite3_reset(insert);
            if (!ok)
                break;
            times.push_back(msSince(start));
        }
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
    return times;
}

// Prints the insert figures; the median of insertTable goes to *storeMedian and
// its ratio to the plain loop in the same mode to *ratio. 0 when every insert worked.
int compareInserts(const QString& dir, double* storeMedian, double* ratio)
{
    std::vector<double> store;
    for (int i = 0; i < kInserts; ++i) {
        const Clock::time_point start = Clock::now();
        if (!QOperatorDB::GetInstance()->insertTable(i % 2 ? E_LOG_SYS : E_LOG_OPERATOR, "bench single insert")) {
            std::fprintf(stderr, "insertTable failed\n");
            return 1;
        }
        store.push_back(msSince(start));
    }
    const std::vector<double> plain = plainInserts(dir + QStringLiteral("/plain-wal.db"), true);
    const std::vector<double> rollback = plainInserts(dir + QStringLiteral("/plain-rollback.db"), false);
    if (plain.size() != size_t(kInserts) || rollback.size() != size_t(kInserts)) {
        std::fprintf(stderr, "plain sqlite3 inserts failed\n");
        return 1;
    }
    const Stats s = stats(store);
    const Stats p = stats(plain);
    const Stats r = stats(rollback);
    std::printf("single inserts, one transaction each: %d rows, best and median per row\n", kInserts);
    std::printf("  insertTable (WAL, synchronous NORMAL)      best %8.3f ms  median %8.3f ms\n", s.best, s.median);
    std::printf("  plain sqlite3 loop (same mode)             best %8.3f ms  median %8.3f ms\n", p.best, p.median);
    std::printf("  plain sqlite3 loop (rollback journal, FULL) best %7.3f ms  median %8.3f ms\n", r.best, r.median);
    *storeMedian = s.median;
    *ratio = s.median / std::max(p.median, 0.001);
    std::printf("  ratio to the plain loop in the same mode: %.2fx (medians)\n", *ratio);
    return 0;
}

struct CliRun {
    double wallMs = -1;  // process start to exit, rows read through a pipe
    double timerMs = -1; // the tool's own ".timer" figure (millisecond resolution)
    int lines = 0;
};

CliRun runCli(const QString& path, const QString& sql)
{
    CliRun run;
    QProcess cli;
    const Clock::time_point start = Clock::now();
    cli.start(QStringLiteral("sqlite3"), {path});
    if (!cli.waitForStarted(10000))
        return run;
    cli.write((QStringLiteral(".timer on\n") + sql + QStringLiteral(";\n")).toUtf8());
    cli.closeWriteChannel();
    if (!cli.waitForFinished(120000) || cli.exitCode() != 0)
        return run;
    run.wallMs = msSince(start);
    const QByteArray out = cli.readAllStandardOutput();
    run.lines = out.count('\n');
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Run Time: real ([0-9.]+)")).match(QString::fromUtf8(out.right(200)));
    if (m.hasMatch()) {
        run.timerMs = m.captured(1).toDouble() * 1000.0;
        --run.lines; // the timer line
    }
    return run;
}

// Prints the figures of one range; the ratio of the medians (queryTable with a
// fresh vector over the sqlite3 process) goes to *ratio. 0 when both read the same rows.
int compare(const char* label, const QString& path, const QString& begin, const QString& end, E_LOG_TYPE type,
            double* ratio)
{
    const QByteArray b = begin.toLocal8Bit();
    const QByteArray e = end.toLocal8Bit();
    QString sql = QStringLiteral("select * from VELMORA_LOG where ");
    if (type != E_LOG_ALL)
        sql += QStringLiteral("type='%1' and ")
                   .arg(type == E_LOG_SYS ? QObject::tr("sysLog") : QObject::tr("operatorLog"));
    sql += QStringLiteral("time>'%1' and time<'%2'").arg(begin, end);

    std::vector<double> storeReused, cliTimer;
    size_t rows = 0;
    int cliLines = 0;
    bool failed = false;
    // The log page empties its result vector before each search, so from the
    // second search on the vector's memory is already there.
    std::vector<tagOperatorLog> reused;
    const auto ours = [&] {
        std::vector<tagOperatorLog> out;
        Clock::time_point start = Clock::now();
        if (!QOperatorDB::GetInstance()->queryTable(b.constData(), e.constData(), type, out))
            failed = true;
        const double ms = msSince(start);
        rows = out.size();

        reused.clear();
        start = Clock::now();
        if (!QOperatorDB::GetInstance()->queryTable(b.constData(), e.constData(), type, reused))
            failed = true;
        storeReused.push_back(msSince(start));
        return ms;
    };
    const auto peer = [&] {
        const CliRun cli = runCli(path, sql);
        if (cli.wallMs < 0)
            failed = true;
        if (cli.timerMs >= 0)
            cliTimer.push_back(cli.timerMs);
        cliLines = cli.lines;
        return cli.wallMs;
    };
    const Bench::PairedRounds rounds = Bench::AlternatingRounds(kRuns, ours, peer);
    if (failed) {
        std::fprintf(stderr, "queryTable or sqlite3 failed\n");
        return 1;
    }
    const Stats s = stats(rounds.ours);
    const Stats r = stats(storeReused);
    const Stats w = stats(rounds.peer);
    std::printf("%s: %zu rows (sqlite3 printed %d)\n", label, rows, cliLines);
    std::printf("  queryTable            best %8.2f ms  median %8.2f ms\n", s.best, s.median);
    std::printf("  queryTable (reused)   best %8.2f ms  median %8.2f ms\n", r.best, r.median);
    std::printf("  sqlite3 (process)     best %8.2f ms  median %8.2f ms\n", w.best, w.median);
    if (!cliTimer.empty()) {
        const Stats t = stats(cliTimer);
        std::printf("  sqlite3 (own timer)   best %8.2f ms  median %8.2f ms\n", t.best, t.median);
        std::printf("  ratio to sqlite3 own timer: new vector %.2fx, reused vector %.2fx (medians)\n",
                    s.median / std::max(t.median, 0.001), r.median / std::max(t.median, 0.001));
    }
    *ratio = rounds.MedianRatio();
    std::printf("  ratio to sqlite3 process, new vector: median of the rounds' ratios %.2fx (%.2fx to %.2fx); "
                "reused vector %.2fx (medians)\n",
                *ratio, rounds.LowestRatio(), rounds.HighestRatio(), r.median / w.median);
    return rows == size_t(cliLines) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));

    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    setenv("VELMORA_USER_DIR", dir.path().toLocal8Bit().constData(), 1);
    const QString path = dir.path() + QStringLiteral("/log.db");

    QOperatorDB* store = QOperatorDB::GetInstance();
    if (!store->connectDataBase("QSQLITE", "Velmora") || !store->createTable())
        return 1;

    const QDateTime base = QDateTime::fromString(QStringLiteral("2026-01-01 00:00:00"), kFormat);
    Clock::time_point start = Clock::now();
    if (!fill(path, base))
        return 1;
    std::printf("filled %d rows in %.0f ms (one transaction)\n", kRows, msSince(start));

    double insertMedian = 0;
    double insertRatio = 0;
    if (compareInserts(dir.path(), &insertMedian, &insertRatio) != 0)
        return 1;

    // The middle half of the filled range (the single inserts lie later).
    const qint64 span = qint64(kRows) * kSecondsApart;
    const QString begin = base.addSecs(span / 4).toString(kFormat);
    const QString end = base.addSecs(span * 3 / 4).toString(kFormat);
    std::printf("range %s .. %s, best and median of %d alternating rounds\n", begin.toLatin1().constData(),
                end.toLatin1().constData(), kRuns);

    double allRatio = 0;
    double systemRatio = 0;
    int rc = compare("all types", path, begin, end, E_LOG_ALL, &allRatio);
    rc |= compare("system rows", path, begin, end, E_LOG_SYS, &systemRatio);
    store->closeDataBase();
    Bench::PrintTarget("insertTable median per row", insertMedian, Bench::Goal::AtMost, 0.5, "ms");
    Bench::PrintTarget("range query of all types vs sqlite3", allRatio, Bench::Goal::AtMost, 1.5, "x");
    Bench::PrintTarget("range query of system rows vs sqlite3", systemRatio, Bench::Goal::AtMost, 1.5, "x");
    return rc;
}

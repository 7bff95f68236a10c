/*
 * Keeps a log of system and operator actions in one database table: rows are stamped with the
 * current time and user, and read back by time range and type. The methods that touch the database
 * hold the connection set's lock until they return, so their statements run one at a time, on the
 * connection that belongs to the calling thread. A connection must be opened and the table must
 * exist before rows can be stored or read; initDataBase does both in that order. SQL failures are
 * logged and returned as false.
 */
#include <chronica/QOperatorDB.h>

#include "ConnectionSet.h"
#include "RangeQuery.h"

#include <foundation/Log.h>
#include <toolgrain/Util.h>

#include <QDateTime>
#include <QDir>
#include <QObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <mutex>

namespace chronica {
namespace {

const char kTableName[] = "VELMORA_LOG";

// Guards m_pDB only. UnInstance deletes the object while holding it, and the destructor then takes
// the connection set's lock, so the order is this mutex first; calling GetInstance with the set's
// lock held could deadlock.
std::mutex g_instanceMutex;

// The operator logged in, under the connection set's lock like every row written.
QString& userName()
{
    static QString name = QLatin1String("");
    return name;
}

void reportSqlError(const char* step, int errorType)
{
    Foundation::Log(Foundation::LogLevel::Error, "sqlerror【%s】=%d\n", step, errorType);
}

// Error type to report when no statement could even be tried.
int connectionErrorType(const QSqlDatabase& db)
{
    // A connection that is merely closed may have no error recorded; NoError would read as success
    // in the log, so ConnectionError is reported instead.
    const QSqlError::ErrorType type = db.lastError().type();
    return type == QSqlError::NoError ? QSqlError::ConnectionError : type;
}

// Stored type text, as translated when the row is written.
QString typeText(E_LOG_TYPE type)
{
    // Every value but E_LOG_SYS gives the operator text, so queryTable must leave the type filter
    // out for E_LOG_ALL. Writing and filtering both go through here because the filter compares
    // with the stored text.
    return type == E_LOG_SYS ? QObject::tr("sysLog") : QObject::tr("operatorLog");
}

// A null text would be stored as SQL NULL; an absent text is stored as empty.
QString fromLocal(const char* text)
{
    QString s = QString::fromLocal8Bit(text ? text : "");
    return s.isNull() ? QString(QLatin1String("")) : s;
}

} // namespace

QOperatorDB* QOperatorDB::m_pDB = nullptr;

QOperatorDB::QOperatorDB(const char* tableName) : m_pTableName(tableName) {}

QOperatorDB::~QOperatorDB()
{
    // The connection belongs to the shared set, so destroying this object closes it for every user
    // of the set.
    closeDataBase();
}

// The object is made on the first call, under the lock so that two threads cannot both make one.
// After UnInstance a new object is made, and connectDataBase must be called again.
QOperatorDB* QOperatorDB::GetInstance()
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (!m_pDB)
        m_pDB = new QOperatorDB(kTableName);
    return m_pDB;
}

// Pointers handed out earlier by GetInstance dangle after this call.
void QOperatorDB::UnInstance()
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    delete m_pDB;
    m_pDB = nullptr;
}

bool QOperatorDB::connectDataBase(const char* driverName, const char* connectionName)
{
    detail::ConnectionSet& set = detail::ConnectionSet::instance();
    std::lock_guard<std::mutex> lock(set.mutex());

    // SQLite creates a missing database file but not its directory.
    const QString dir = QString::fromLocal8Bit(UTIL::CUtil::GetInstance()->getUserPath().c_str());
    if (!QDir(dir).exists())
        QDir().mkpath(dir);

    if (!set.open(QString::fromLocal8Bit(driverName ? driverName : ""),
                  QString::fromLocal8Bit(connectionName ? connectionName : ""), dir + QStringLiteral("/log.db"))) {
        // After a failed open the set counts as closed, so forThisThread returns the primary
        // connection, which holds the error.
        reportSqlError("open", connectionErrorType(set.forThisThread()));
        return false;
    }
    return true;
}

void QOperatorDB::closeDataBase()
{
    detail::ConnectionSet& set = detail::ConnectionSet::instance();
    std::lock_guard<std::mutex> lock(set.mutex());
    // From here on forThisThread gives every thread the closed primary connection, so inserts and
    // queries fail at their isOpen check.
    set.close();
}

bool QOperatorDB::createTable()
{
    detail::ConnectionSet& set = detail::ConnectionSet::instance();
    std::lock_guard<std::mutex> lock(set.mutex());
    QSqlDatabase db = set.forThisThread();
    const QString table = QString::fromLatin1(m_pTableName);

    // An existing table counts as success, so this can run at each start. A closed SQLite
    // connection lists no tables and falls through to the check below.
    if (db.tables(QSql::Tables).contains(table, Qt::CaseInsensitive))
        return true;
    if (!db.isOpen()) {
        reportSqlError("create", connectionErrorType(db));
        return false;
    }

    QSqlQuery query(db);
    // Readers use "select *" and fetch columns 1 to 4 by position, so the order time, user, type,
    // content must not change.
    const QString create =
        QStringLiteral(
            "create table %1(id int primary key, time varchar, user varchar, type varchar,    content varchar)")
            .arg(table);
    if (!query.exec(create)) {
        // The connection stays open: later statements may well succeed.
        reportSqlError("create", query.lastError().type());
        return false;
    }
    return true;
}

void QOperatorDB::setUserName(const char* name)
{
    detail::ConnectionSet& set = detail::ConnectionSet::instance();
    std::lock_guard<std::mutex> lock(set.mutex());
    // Applies to rows inserted from now on; stored rows keep the name they were written with.
    userName() = fromLocal(name);
}

bool QOperatorDB::insertTable(E_LOG_TYPE type, const char* text)
{
    detail::ConnectionSet& set = detail::ConnectionSet::instance();
    std::lock_guard<std::mutex> lock(set.mutex());
    QSqlDatabase db = set.forThisThread();
    if (!db.isOpen()) {
        reportSqlError("insert", connectionErrorType(db));
        return false;
    }

    QSqlQuery query(db);
    // A table name cannot be a bound parameter, so it is put into the text; the four values are
    // bound below in the order of this column list.
    const QString insert = QStringLiteral("insert into %1(time, user, type, content)     values (?,?,?,?)")
                               .arg(QString::fromLatin1(m_pTableName));
    if (!query.prepare(insert)) {
        reportSqlError("insert", query.lastError().type());
        return false;
    }
    // Fixed-width fields, largest unit first, make text order equal time order: "09:05:00" sorts
    // before "10:00:00". The range comparison in queryTable relies on this.
    query.addBindValue(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    query.addBindValue(userName());
    query.addBindValue(typeText(type));
    query.addBindValue(fromLocal(text));
    if (!query.exec()) {
        reportSqlError("insert2", query.lastError().type());
        return false;
    }
    return true;
}

bool QOperatorDB::queryTable(const char* begin, const char* end, E_LOG_TYPE type, std::vector<tagOperatorLog>& out)
{
    detail::ConnectionSet& set = detail::ConnectionSet::instance();
    std::lock_guard<std::mutex> lock(set.mutex());
    QSqlDatabase db = set.forThisThread();
    if (!db.isOpen()) {
        reportSqlError("query", connectionErrorType(db));
        return false;
    }

    // Bounds and type text are bound as values: a quote in either is only text.
    const QString table = QString::fromLatin1(m_pTableName);
    // Both bounds are exclusive: with a begin ending in 10:00:00, a row stamped at that second is
    // left out and one at 10:00:01 is found. No order is requested from the database.
    const QString select = type == E_LOG_ALL
                               ? QStringLiteral("select * from %1 where time>? and time<?").arg(table)
                               : QStringLiteral("select * from %1 where type=? and time>? and time<?").arg(table);

    QStringList values;
    // The type comes first because its placeholder precedes the two time bounds.
    if (type != E_LOG_ALL)
        values << typeText(type);
    values << fromLocal(begin) << fromLocal(end);
    const detail::RangeQueryResult result = detail::runRangeQuery(db, select, values, out);
    if (!result.ok) {
        // The connection stays open, so later rows are not lost.
        reportSqlError("query", result.errorType);
        return false;
    }
    return true;
}

// Takes no lock itself: each step below locks the set's mutex, which is not recursive, so holding
// it here would deadlock.
bool QOperatorDB::initDataBase()
{
    if (!connectDataBase("QSQLITE", "Velmora")) {
        Foundation::Log(Foundation::LogLevel::Error, "连接数据库失败\n");
        return false;
    }
    if (!createTable()) {
        Foundation::Log(Foundation::LogLevel::Error, "创建日志表失败\n");
        return false;
    }

    struct Sample {
        E_LOG_TYPE type;
        const char* text;
    };
    const Sample samples[] = {
        {E_LOG_SYS, "Log store self-test: system start"},
        {E_LOG_SYS, "Log store self-test: configuration loaded"},
        {E_LOG_SYS, "Log store self-test: modules loaded"},
        {E_LOG_OPERATOR, "Log store self-test: operator logged in"},
        {E_LOG_OPERATOR, "Log store self-test: wall layout opened"},
    };
    // A failed sample is logged and the loop goes on; only the connection and the table decide the
    // result.
    for (const Sample& sample : samples) {
        if (!insertTable(sample.type, sample.text)) {
            Foundation::Log(Foundation::LogLevel::Error, "insert failed\n");
        }
    }

    std::vector<tagOperatorLog> rows;
    queryTable("", "", E_LOG_ALL, rows);
    return true;
}

} // namespace chronica

#include "RangeQuery.h"

#include <toolgrain/Util.h>

#include <QByteArray>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextCodec>
#include <QVariant>

#include <sqlite3.h>

#include <cstring>

namespace chronica {
namespace detail {
namespace {

constexpr int kUtf8Mib = 106;

bool localIsUtf8()
{
    const QTextCodec* codec = QTextCodec::codecForLocale();
    return codec && codec->mibEnum() == kUtf8Mib;
}

// The SQLite connection under the Qt driver, or null for another driver.
sqlite3* sqliteHandle(const QSqlDatabase& db)
{
    const QSqlDriver* driver = db.driver();
    if (!driver)
        return nullptr;
    const QVariant handle = driver->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

template <std::size_t N>
void copyUtf8Column(char (&field)[N], sqlite3_stmt* stmt, int column, bool utf8Local)
{
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    if (!text)
        return;
    if (utf8Local) {
        UTIL::CUtil::memcpy_x(field, N, text);
        return;
    }
    const QByteArray local = QString::fromUtf8(text, sqlite3_column_bytes(stmt, column)).toLocal8Bit();
    UTIL::CUtil::memcpy_x(field, N, local.constData());
}

template <std::size_t N>
void copyQtColumn(char (&field)[N], const QSqlQuery& query, int column)
{
    const QByteArray local = query.value(column).toString().toLocal8Bit();
    UTIL::CUtil::memcpy_x(field, N, local.constData());
}

// Straight on SQLite: rows go from its UTF-8 text into the records without
// a detour through QVariant and QString, which dominated large searches.
RangeQueryResult runOnSqlite(sqlite3* handle, const QString& select, const QStringList& values,
                             std::vector<tagOperatorLog>& out)
{
    RangeQueryResult result;
    const QByteArray sql = select.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(handle, sql.constData(), sql.size(), &stmt, nullptr) != SQLITE_OK || !stmt) {
        sqlite3_finalize(stmt);
        result.errorType = QSqlError::StatementError;
        return result;
    }
    for (int i = 0; i < values.size(); ++i) {
        const QByteArray value = values[i].toUtf8();
        if (sqlite3_bind_text(stmt, i + 1, value.constData(), value.size(), SQLITE_TRANSIENT) != SQLITE_OK) {
            sqlite3_finalize(stmt);
            result.errorType = QSqlError::StatementError;
            return result;
        }
    }

    // A vector grown row by row takes every page of each larger copy fresh
    // from the system, and those faults cost more than the rows themselves.
    // So rows fill the room the caller's vector has; those beyond it are only
    // counted, and a second pass over the same snapshot (one read
    // transaction) makes them in one allocation.
    const bool ownTransaction = sqlite3_get_autocommit(handle) != 0;
    if (ownTransaction)
        sqlite3_exec(handle, "begin", nullptr, nullptr, nullptr);
    const bool utf8Local = localIsUtf8();
    const std::size_t before = out.size();
    const auto append = [&] {
        out.emplace_back();
        tagOperatorLog& row = out.back();
        std::memset(&row, 0, sizeof row);
        copyUtf8Column(row.time, stmt, 1, utf8Local);
        copyUtf8Column(row.user, stmt, 2, utf8Local);
        copyUtf8Column(row.type, stmt, 3, utf8Local);
        copyUtf8Column(row.content, stmt, 4, utf8Local);
    };
    std::size_t beyond = 0;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (out.size() < out.capacity())
            append();
        else
            ++beyond;
    }
    if (rc == SQLITE_DONE && beyond > 0) {
        const std::size_t made = out.size() - before;
        out.reserve(out.size() + beyond);
        rc = sqlite3_reset(stmt);
        for (std::size_t skipped = 0; rc == SQLITE_OK && skipped < made; ++skipped)
            rc = sqlite3_step(stmt) == SQLITE_ROW ? SQLITE_OK : SQLITE_ERROR;
        if (rc == SQLITE_OK)
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
                append();
    }
    sqlite3_finalize(stmt);
    if (ownTransaction)
        sqlite3_exec(handle, "commit", nullptr, nullptr, nullptr);
    if (rc != SQLITE_DONE) {
        out.resize(before);
        // As the Qt driver reports a failed fetch.
        result.errorType = QSqlError::ConnectionError;
        return result;
    }
    result.ok = true;
    return result;
}

// Any other driver: the same through Qt's query API.
RangeQueryResult runOnQt(const QSqlDatabase& db, const QString& select, const QStringList& values,
                         std::vector<tagOperatorLog>& out)
{
    RangeQueryResult result;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(select)) {
        result.errorType = query.lastError().type();
        return result;
    }
    for (const QString& value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        result.errorType = query.lastError().type();
        return result;
    }
    const std::size_t before = out.size();
    while (query.next()) {
        out.emplace_back();
        tagOperatorLog& row = out.back();
        std::memset(&row, 0, sizeof row);
        copyQtColumn(row.time, query, 1);
        copyQtColumn(row.user, query, 2);
        copyQtColumn(row.type, query, 3);
        copyQtColumn(row.content, query, 4);
    }
    if (query.lastError().isValid()) {
        out.resize(before);
        result.errorType = query.lastError().type();
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace

RangeQueryResult runRangeQuery(const QSqlDatabase& db, const QString& select, const QStringList& values,
                               std::vector<tagOperatorLog>& out)
{
    if (sqlite3* handle = sqliteHandle(db))
        return runOnSqlite(handle, select, values, out);
    return runOnQt(db, select, values, out);
}

} // namespace detail
} // namespace chronica

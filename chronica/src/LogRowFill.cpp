/*
 * Turns the current row of a Qt query into one fixed-size log record, converting each text column
 * to the local 8-bit encoding on the way.
 */
#include "LogRowFill.h"

#include <toolgrain/Util.h>

#include <QByteArray>
#include <QSqlQuery>
#include <QVariant>

#include <cstring>

namespace chronica {
namespace detail {
namespace {

template <std::size_t N>
void copyColumn(char (&field)[N], const QSqlQuery& query, int column)
{
    const QByteArray local = query.value(column).toString().toLocal8Bit();
    UTIL::CUtil::memcpy_x(field, N, local.constData());
}

} // namespace

tagOperatorLog rowFromQuery(const QSqlQuery& query)
{
    tagOperatorLog row;
    std::memset(&row, 0, sizeof row);
    // Column 0 is the table's id, so the texts start at 1.
    copyColumn(row.time, query, 1);
    copyColumn(row.user, query, 2);
    copyColumn(row.type, query, 3);
    copyColumn(row.content, query, 4);
    return row;
}

} // namespace detail
} // namespace chronica

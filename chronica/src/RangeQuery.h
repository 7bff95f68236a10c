#pragma once

#include <chronica/QOperatorDB.h>

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <vector>

namespace chronica {
namespace detail {

struct RangeQueryResult {
    bool ok = false;
    int errorType = 0; // QSqlError::ErrorType of the failure
};

// Runs `select` with the texts bound in order and appends one zeroed record
// per row, filled from columns 1..4 (time, user, type, content) converted to
// the local 8-bit encoding and cut to each field on a character boundary.
// On failure `out` is left as it was.
RangeQueryResult runRangeQuery(const QSqlDatabase& db, const QString& select, const QStringList& values,
                               std::vector<tagOperatorLog>& out);

} // namespace detail
} // namespace chronica

#pragma once

#include <chronica/QOperatorDB.h>

class QSqlQuery;

namespace chronica {
namespace detail {

// A zeroed record filled from columns 1..4 (time, user, type, content) of the
// query's current row, each cut to its field on a character boundary.
tagOperatorLog rowFromQuery(const QSqlQuery& query);

} // namespace detail
} // namespace chronica

#pragma once

#include <chronica/Export.h>

#include <vector>

namespace chronica {

// Log kinds: a row is a system row (1) or an operator row (anything else);
// a query selects all rows (0), system rows (1) or operator rows (other).
enum E_LOG_TYPE {
    E_LOG_ALL = 0,
    E_LOG_SYS = 1,
    E_LOG_OPERATOR = 2,
};

// One row handed back by a query. Every field is NUL-terminated local 8-bit
// (UTF-8) text; a longer column value is cut before the first character that
// does not fit.
struct tagOperatorLog {
    char time[20];
    char user[20];
    char type[20];
    char content[128];
};

// The process-wide operator log, stored in "log.db" in the operator's data
// directory. Every operation is serialised under one process-wide lock and
// may be called from any thread; a thread other than the one that connected
// works through its own connection to the same file.
class CHRONICA_API QOperatorDB {
public:
    static QOperatorDB* GetInstance();
    static void UnInstance();

    // Opens log.db with the given Qt SQL driver ("QSQLITE") under the given
    // connection name; a second call replaces the earlier connection.
    bool connectDataBase(const char* driverName, const char* connectionName);
    void closeDataBase();
    bool createTable();
    // The operator whom later rows name (local 8-bit): the one logged in, or an
    // empty name while nobody is.
    void setUserName(const char* name);
    // Writes one row stamped with the current local time and the operator's name;
    // `text` is local 8-bit.
    bool insertTable(E_LOG_TYPE type, const char* text);
    // Appends the rows whose time text lies strictly between `begin` and `end`
    // ("yyyy-MM-dd hh:mm:ss") to `out`, which is not cleared first.
    bool queryTable(const char* begin, const char* end, E_LOG_TYPE type, std::vector<tagOperatorLog>& out);
    // Self-test: connect, create, insert sample rows and run one query.
    bool initDataBase();

    ~QOperatorDB();

private:
    explicit QOperatorDB(const char* tableName);
    QOperatorDB(const QOperatorDB&);
    QOperatorDB& operator=(const QOperatorDB&);

    static QOperatorDB* m_pDB;
    const char* m_pTableName;
};

} // namespace chronica

// Callers use the plain names.
using chronica::E_LOG_ALL;
using chronica::E_LOG_OPERATOR;
using chronica::E_LOG_SYS;
using chronica::E_LOG_TYPE;
using chronica::QOperatorDB;
using chronica::tagOperatorLog;

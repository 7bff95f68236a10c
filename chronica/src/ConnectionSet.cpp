#include "ConnectionSet.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QThread>

namespace chronica {
namespace detail {
namespace {

// A thread's own connection, dropped when the thread ends.
struct ThreadLink {
    QSqlDatabase db;
    QString name;
    std::uint64_t generation = 0;

    ~ThreadLink()
    {
        if (name.isEmpty())
            return;
        ConnectionSet& set = ConnectionSet::instance();
        std::lock_guard<std::mutex> lock(set.mutex());
        set.dropThreadConnection(db, name);
    }
};

thread_local ThreadLink t_link;

// Every insert is a transaction of its own. In the default rollback journal
// each commit waits for the disk twice, milliseconds on the GUI thread per
// logged action; with a write-ahead log and NORMAL syncs a commit is a plain
// write. A killed process loses no committed row; a power cut can lose only
// the last rows, never the file. The file stays a normal SQLite database.
void useWriteAheadLog(QSqlDatabase& db)
{
    QSqlQuery pragma(db);
    pragma.exec(QStringLiteral("pragma journal_mode=WAL"));
    pragma.exec(QStringLiteral("pragma synchronous=NORMAL"));
}

} // namespace

ConnectionSet& ConnectionSet::instance()
{
    static ConnectionSet set;
    return set;
}

void ConnectionSet::dropThreadConnection(QSqlDatabase& db, QString& name)
{
    if (name.isEmpty())
        return;
    db.close();
    db = QSqlDatabase(); // no copy may remain when the connection is removed
    QSqlDatabase::removeDatabase(name);
    name.clear();
}

bool ConnectionSet::open(const QString& driver, const QString& connectionName, const QString& path)
{
    if (m_primary.isValid() || !m_name.isEmpty()) {
        m_primary.close();
        m_primary = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    ++m_generation;
    m_driver = driver;
    m_name = connectionName;
    m_path = path;

    m_primary = QSqlDatabase::addDatabase(driver, connectionName);
    m_primary.setDatabaseName(path);
    m_open = m_primary.open();
    if (m_open)
        useWriteAheadLog(m_primary);
    return m_open;
}

void ConnectionSet::close()
{
    // Other threads' connections cannot be closed from here; they are retired
    // on their next use (the store reports closed) or when their thread ends.
    if (m_primary.isOpen())
        m_primary.close();
    m_open = false;
}

QSqlDatabase ConnectionSet::forThisThread()
{
    if (!m_open)
        return m_primary;
    const QSqlDriver* driver = m_primary.driver();
    if (driver && driver->thread() == QThread::currentThread())
        return m_primary;

    if (t_link.name.isEmpty() || t_link.generation != m_generation) {
        dropThreadConnection(t_link.db, t_link.name);
        t_link.name = QStringLiteral("%1#thread%2").arg(m_name).arg(++m_linkCounter);
        t_link.generation = m_generation;
        t_link.db = QSqlDatabase::addDatabase(m_driver, t_link.name);
        t_link.db.setDatabaseName(m_path);
    }
    if (!t_link.db.isOpen() && t_link.db.open())
        useWriteAheadLog(t_link.db);
    return t_link.db;
}

} // namespace detail
} // namespace chronica

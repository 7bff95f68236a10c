#pragma once

#include <QSqlDatabase>
#include <QString>

#include <cstdint>
#include <mutex>

namespace chronica {
namespace detail {

// The store's connections: the one opened by connectDataBase (owned by the
// thread that called it) and one per other thread, to the same file, since a
// Qt SQL connection may only be used by the thread that created it.
// Every member except mutex() must be called with mutex() held.
class ConnectionSet {
public:
    static ConnectionSet& instance();

    std::mutex& mutex() { return m_mutex; }

    // Replaces any earlier connection; false when the file cannot be opened.
    bool open(const QString& driver, const QString& connectionName, const QString& path);
    void close();
    bool isOpen() const { return m_open; }

    // The connection to use on the calling thread. Not open when the store is
    // closed or the thread's own connection could not be opened.
    QSqlDatabase forThisThread();

    // Called when a thread ends: drops that thread's own connection.
    void dropThreadConnection(QSqlDatabase& db, QString& name);

private:
    ConnectionSet() = default;

    std::mutex m_mutex;
    QSqlDatabase m_primary; // the library's one static database
    QString m_driver;
    QString m_name;
    QString m_path;
    bool m_open = false;
    std::uint64_t m_generation = 0; // bumped by every open, retires older thread connections
    std::uint64_t m_linkCounter = 0;
};

} // namespace detail
} // namespace chronica

#pragma once
// Operator credentials: a salted PBKDF2-HMAC-SHA256 hash per operator name, kept in one
// file of the operator's data directory. Passwords are never stored or logged.
#include <QByteArray>
#include <QMap>
#include <QString>

namespace portalon {

class CredentialStore {
public:
    static constexpr int kDefaultIterations = 600000;
    static constexpr int kMinimumIterations = 10000; // weaker records are refused as damaged
    // Costlier records are refused as damaged too: checking one would stall the login for minutes.
    static constexpr int kMaximumIterations = 10000000;
    static constexpr int kMinimumPasswordLength = 8;
    static constexpr int kMaximumNameLength = 64;
    static constexpr int kMaximumFileBytes = 1 << 20; // far above any real list of operators
    static const char* FileName();                    // "Operators.json"

    enum class LoadResult {
        Loaded,
        Missing,
        Damaged
    };

    // dir: the operator's data directory; iterations: cost of newly set passwords.
    explicit CredentialStore(const QString& dir, int iterations = kDefaultIterations);

    // Reads the file. Only a missing file leaves an empty store to set up. A file that
    // cannot be read or is damaged in any way (not a regular file, not our format, no
    // operator) is left exactly as it is and the store refuses every login and every new
    // password; error then names the file and how to recover (for a read the system
    // failed, that nothing was changed and the next Load reads it again).
    LoadResult Load(QString* error = nullptr);
    bool IsDamaged() const { return m_damaged; }

    bool IsEmpty() const { return m_records.isEmpty(); }
    bool Contains(const QString& user) const { return m_records.contains(user); }
    QString FilePath() const;

    bool Verify(const QString& user, const QString& password) const;

    // Checks the name and password rules; an empty text when they are met.
    static QString CheckNewCredential(const QString& user, const QString& password);

    // Sets (or replaces) the operator's password and writes the whole file atomically.
    // Refused while the file on disk is damaged: it is never replaced.
    bool SetPassword(const QString& user, const QString& password, QString* error = nullptr);

private:
    struct Record {
        QByteArray salt;
        QByteArray hash;
        int iterations = 0;
    };
    static QByteArray Derive(const QString& password, const QByteArray& salt, int iterations);
    // Why the file's content is not a valid list of operators; empty when it is.
    static QString CheckContent(const QByteArray& content, QMap<QString, Record>* records);
    bool Save(QString* error) const;

    QString m_dir;
    int m_iterations;
    QMap<QString, Record> m_records;
    bool m_damaged = false;
    bool m_unread = false; // damaged only in that the system failed its read
};

} // namespace portalon

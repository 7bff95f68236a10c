/*
 * Keeps operators in one JSON file, each with a salted password hash, and checks log-ins against
 * them. Load reads the file and has CheckContent vet every entry before m_records takes them over;
 * Verify hashes the typed password with the stored salt and cost and compares. SetPassword adds or
 * replaces one record and rewrites the whole file through Save. Load has to come first: it fills
 * the records that Save writes out, and it sets m_damaged, which stops SetPassword from
 * overwriting a file that could not be used.
 */
#include "CredentialStore.h"

#include <formkit/base/NxSavedFile.h>
#include <toolgrain/RegularFile.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cerrno>

namespace portalon {

namespace {
// The size of a new salt and the least that is accepted from the file.
constexpr int kSaltBytes = 16;
// The length of a SHA-256 digest, which Derive produces.
constexpr int kHashBytes = 32;
// Save writes this number and CheckContent demands it, so raising it makes existing files unusable
// unless the older format is still accepted.
constexpr int kFormatVersion = 1;
// Stored with each entry and compared on loading. It has to change together with the digest used
// in Derive.
const char* const kAlgorithm = "pbkdf2-hmac-sha256";
} // namespace

const char* CredentialStore::FileName()
{
    return "Operators.json";
}

// A cost below the minimum is raised to it, since CheckContent would refuse records written with
// less.
CredentialStore::CredentialStore(const QString& dir, int iterations)
    : m_dir(dir), m_iterations(iterations < kMinimumIterations ? kMinimumIterations : iterations)
{
    NXGUI::RemoveSaveLeftovers(FilePath());
}

QString CredentialStore::FilePath() const
{
    return QDir(m_dir).filePath(QString::fromLatin1(FileName()));
}

// The old state is cleared first, so after a failed reload no operator from an earlier load can
// still log in.
CredentialStore::LoadResult CredentialStore::Load(QString* error)
{
    m_records.clear();
    m_damaged = false;
    m_unread = false;
    std::string content;
    const UTIL::RegularFileResult read =
        UTIL::ReadRegularFile(QFile::encodeName(FilePath()).toStdString(), kMaximumFileBytes, &content);
    // m_damaged stays false here, which lets SetPassword create the file with the first operator.
    if (read.status == UTIL::FileRead::Missing)
        return LoadResult::Missing;

    // A read the system failed (no right, a disk fault) says nothing of the
    // content: the file may well be whole.
    if (read.status == UTIL::FileRead::Failed && read.error != ENOENT && read.error != ENOTDIR &&
        read.error != ELOOP) {
        // m_damaged is what blocks writing; m_unread just selects the wording in SetPassword.
        // ENOENT, ENOTDIR and ELOOP concern the path, not the reading, and are handled further
        // down.
        m_damaged = true;
        m_unread = true;
        if (error) {
            *error = NXGUI::NotReadText(QObject::tr("The operator credential file %1")
                                            .arg(QDir::toNativeSeparators(FilePath())),
                                        NXGUI::ReadFailureReason(read.error)) +
                     " " + QObject::tr("No operator can log in until it can be read again: try again later.");
        }
        return LoadResult::Damaged;
    }
    QString problem;
    if (read.status != UTIL::FileRead::Ok) {
        problem = QString::fromLocal8Bit(read.reason.c_str());
    } else {
        // Vetted apart from m_records: if the third entry is bad, the first two are already in
        // this map and are dropped with it.
        QMap<QString, Record> records;
        problem = CheckContent(QByteArray::fromStdString(content), &records);
        if (problem.isEmpty()) {
            m_records = records;
            return LoadResult::Loaded;
        }
    }

    // Never set up anew over a file that is there: whoever comes next would become the
    // only operator. The file stays as it is for the operator to restore or remove.
    m_damaged = true;
    if (error) {
        *error = QObject::tr("The operator credential file %1 cannot be used (%2). No operator can log in until "
                             "it is restored from a backup, or removed to set up the first operator anew.")
                     .arg(QDir::toNativeSeparators(FilePath()), problem);
    }
    return LoadResult::Damaged;
}

// Returns an empty text when the content is good, otherwise the reason. One bad entry refuses the
// whole file.
QString CredentialStore::CheckContent(const QByteArray& content, QMap<QString, Record>* records)
{
    if (content.isEmpty())
        return QObject::tr("the file is empty");
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(content, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject())
        return QObject::tr("not a list of operators");
    const QJsonObject root = doc.object();
    // A missing version or one that is not a number reads as 0 and is refused as well.
    if (root.value("version").toInt() != kFormatVersion)
        return QObject::tr("unknown format version");
    if (!root.value("operators").isArray() || root.value("operators").toArray().isEmpty())
        return QObject::tr("no operator in it");
    for (const QJsonValue& value : root.value("operators").toArray()) {
        // An item that is not an object becomes an empty one, whose empty name is refused below.
        const QJsonObject entry = value.toObject();
        const QString name = entry.value("name").toString();
        Record record;
        record.salt = QByteArray::fromBase64(entry.value("salt").toString().toLatin1());
        record.hash = QByteArray::fromBase64(entry.value("hash").toString().toLatin1());
        record.iterations = entry.value("iterations").toInt();
        // A repeated name is refused because the later entry would silently replace the earlier
        // one. A hash that is missing or cut short shows in its decoded size, which must be
        // exactly 32 bytes.
        if (name.isEmpty() || records->contains(name) ||
            entry.value("algorithm").toString() != QLatin1String(kAlgorithm) || record.salt.size() < kSaltBytes ||
            record.hash.size() != kHashBytes)
            return QObject::tr("a damaged operator entry");
        // Cheaper hashes are not ours; costlier ones would stall the login for minutes.
        if (record.iterations < kMinimumIterations || record.iterations > kMaximumIterations)
            return QObject::tr("an operator entry of unusable cost");
        records->insert(name, record);
    }
    return QString();
}

// Gives 32 bytes, or an empty array when OpenSSL fails; both callers that use the result check its
// size.
QByteArray CredentialStore::Derive(const QString& password, const QByteArray& salt, int iterations)
{
    QByteArray secret = password.toUtf8();
    QByteArray out(kHashBytes, '\0');
    const int rc = PKCS5_PBKDF2_HMAC(secret.constData(), secret.size(),
                                     reinterpret_cast<const unsigned char*>(salt.constData()), salt.size(), iterations,
                                     EVP_sha256(), kHashBytes, reinterpret_cast<unsigned char*>(out.data()));
    // Wipes the UTF-8 copy made here, on failure too. OPENSSL_cleanse is used because a compiler
    // may drop a plain memset on memory that is not read again.
    OPENSSL_cleanse(secret.data(), static_cast<size_t>(secret.size()));
    if (rc != 1)
        return QByteArray();
    return out;
}

bool CredentialStore::Verify(const QString& user, const QString& password) const
{
    const auto it = m_records.constFind(user);
    if (it == m_records.constEnd() || password.isEmpty()) {
        // Spend the same work for an unknown name, so timing does not tell names apart.
        Derive(password, QByteArray(kSaltBytes, 'x'), m_iterations);
        return false;
    }
    // The cost comes from the record, not from m_iterations, so passwords set under another cost
    // setting still verify.
    const QByteArray derived = Derive(password, it->salt, it->iterations);
    // The size is checked first because the comparison reads 32 bytes and a failed derivation has
    // none. CRYPTO_memcmp takes the same time wherever the first difference lies.
    return derived.size() == kHashBytes && CRYPTO_memcmp(derived.constData(), it->hash.constData(), kHashBytes) == 0;
}

// Returns an empty text when both are acceptable, otherwise the message to show.
QString CredentialStore::CheckNewCredential(const QString& user, const QString& password)
{
    if (user.trimmed().isEmpty())
        return QObject::tr("Enter an operator name.");
    // Blanks around the name are refused, not cut off: " anna" gets a message, so the name stored
    // is exactly the one typed. Sizes count UTF-16 units, as QString does.
    if (user != user.trimmed() || user.size() > kMaximumNameLength)
        return QObject::tr("The operator name must have at most %1 characters and no leading or trailing blanks.")
            .arg(kMaximumNameLength);
    if (password.size() < kMinimumPasswordLength)
        return QObject::tr("The password must have at least %1 characters.").arg(kMinimumPasswordLength);
    return QString();
}

// Checks and hashing come before any change, so a failure up to that point leaves both the records
// and the file as they were.
bool CredentialStore::SetPassword(const QString& user, const QString& password, QString* error)
{
    if (m_damaged) {
        if (error)
            *error = m_unread ? QObject::tr("The operator credential file %1 could not be read and is left as it is.")
                                    .arg(QDir::toNativeSeparators(FilePath()))
                              : QObject::tr("The operator credential file %1 is damaged and is left as it is.")
                                    .arg(QDir::toNativeSeparators(FilePath()));
        return false;
    }
    const QString rule = CheckNewCredential(user, password);
    if (!rule.isEmpty()) {
        if (error)
            *error = rule;
        return false;
    }
    Record record;
    record.salt.resize(kSaltBytes);
    // Each password gets a fresh salt, so two operators with the same password have different
    // hashes. Without random bytes nothing is stored.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(record.salt.data()), kSaltBytes) != 1) {
        if (error)
            *error = QObject::tr("No random salt could be made.");
        return false;
    }
    record.iterations = m_iterations;
    record.hash = Derive(password, record.salt, record.iterations);
    if (record.hash.size() != kHashBytes) {
        if (error)
            *error = QObject::tr("The password could not be hashed.");
        return false;
    }
    // Kept for the way back: if saving fails, the records return to what the file holds. Otherwise
    // the new password would work until the next load and then be gone.
    const auto previous = m_records;
    // An existing name has its record replaced, which is how a password is changed.
    m_records.insert(user, record);
    if (!Save(error)) {
        m_records = previous;
        return false;
    }
    return true;
}

bool CredentialStore::Save(QString* error) const
{
    QJsonArray operators;
    // QMap runs in key order, so the file lists operators sorted by name, whatever order they were
    // added in.
    for (auto it = m_records.constBegin(); it != m_records.constEnd(); ++it) {
        QJsonObject entry;
        entry.insert("name", it.key());
        entry.insert("algorithm", QLatin1String(kAlgorithm));
        // Written per operator, since records of different cost can stand in one file.
        entry.insert("iterations", it->iterations);
        entry.insert("salt", QString::fromLatin1(it->salt.toBase64()));
        entry.insert("hash", QString::fromLatin1(it->hash.toBase64()));
        operators.append(entry);
    }
    QJsonObject root;
    root.insert("version", kFormatVersion);
    root.insert("operators", operators);

    // Creates missing parent folders too, and succeeds when the folder is already there.
    if (!QDir().mkpath(m_dir)) {
        if (error)
            *error = QObject::tr("The folder %1 could not be created.").arg(QDir::toNativeSeparators(m_dir));
        return false;
    }
    QString reason;
    if (!NXGUI::WriteWholeFile(FilePath(), QJsonDocument(root).toJson(QJsonDocument::Indented), &reason,
                               true)) {
        if (error)
            *error = NXGUI::NotSavedText(QObject::tr("The password"), reason);
        return false;
    }
    return true;
}

} // namespace portalon

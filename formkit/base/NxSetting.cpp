#include "NxSetting.h"

#include "NxSavedFile.h"

#include <foundation/Log.h>
#include <toolgrain/RegularFile.h>
#include <toolgrain/WholeFile.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace NXGUI {

namespace {
NxSetting* g_setting = nullptr;
QString g_currentPath;
} // namespace

QString NxSetting::m_strIniPath;

namespace {
// A settings file is a few kilobytes; this bounds what a stray file costs.
constexpr std::size_t kMaxSettingsBytes = 16u * 1024u * 1024u;

// Whether INI text holds a line that gives a key (not a comment, not a section).
bool HoldsAKey(const std::string& text)
{
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::size_t first = text.find_first_not_of(" \t\r", start);
        if (first < end && text[first] != ';' && text[first] != '#' && text[first] != '[' &&
            text.find('=', first) < end)
            return true;
        start = end + 1;
    }
    return false;
}

// Whether Qt's read of the file, made as settings were built, failed: Qt
// tells a file it could not open but reads a file whose read failed as an
// empty one. errno of the failure (0 when the system gave none), -1 when
// the file was read or is not there.
int FirstReadError(const QSettings& settings)
{
    if (settings.fileName().isEmpty())
        return -1;
    // Qt's read first: it may be made only when a value is first asked for.
    const bool noKeys = settings.allKeys().isEmpty();
    std::string content;
    const UTIL::RegularFileResult read =
        UTIL::ReadRegularFile(QFile::encodeName(settings.fileName()).toStdString(), kMaxSettingsBytes, &content);
    if (read.status == UTIL::FileRead::Missing)
        return -1;
    if (read.status != UTIL::FileRead::Ok)
        return read.error;
    if (settings.status() == QSettings::AccessError)
        return 0;
    // Text with a value in it gives a key: none means Qt read nothing of it.
    if (noKeys && HoldsAKey(content))
        return EIO;
    return -1;
}
} // namespace

NxSetting::NxSetting(const QString& iniPath, QObject* /*parent*/)
    : QSettings(iniPath, QSettings::IniFormat), m_nFirstReadError(FirstReadError(*this))
{
}

NxSetting::~NxSetting() = default;

NxSetting* NxSetting::GetInstance()
{
    // Reads only: what a killed save left beside the file is the program's
    // to remove, once it knows no other instance is saving there.
    if (!g_setting)
        g_setting = new NxSetting(m_strIniPath);
    return g_setting;
}

void NxSetting::UnInstance()
{
    delete g_setting;
    g_setting = nullptr;
}

void NxSetting::setIniPath(QString path)
{
    m_strIniPath = path;
}

void NxSetting::RemoveSaveLeftovers()
{
    NXGUI::RemoveSaveLeftovers(m_strIniPath);
}

QVariant NxSetting::ReadValue(const QString& group, const QString& key, const QVariant& defaultValue)
{
    QVariant v = value(QString("%1/%2").arg(group, key), defaultValue);
    if (v.type() == QVariant::StringList)
        return QVariant(v.toStringList().join(","));
    return v;
}

bool NxSetting::WriteValue(const QString& group, const QString& key, const QVariant& value, QString* reason)
{
    return SaveSettingsValue(*this, QString("%1/%2").arg(group, key), value, reason);
}

namespace {

// A file of its own beside the settings, removed when the object goes. Its
// name is one of the checked write's temporaries of the settings file, so
// what a killed save left is taken by the clean-up at the next start.
class Scratch {
public:
    explicit Scratch(const QString& beside)
    {
        const std::string settings = QFile::encodeName(beside).toStdString();
        std::string name;
        for (int tries = 0; m_fd < 0 && tries < 16; ++tries) {
            name = UTIL::TemporaryPathFor(settings);
            m_fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
            if (m_fd < 0 && errno != EEXIST)
                break;
        }
        if (m_fd < 0) {
            m_error = errno;
            return;
        }
        m_path = QFile::decodeName(QByteArray::fromStdString(name));
    }
    ~Scratch()
    {
        Close();
        if (!m_path.isEmpty())
            ::unlink(QFile::encodeName(m_path).constData());
    }
    bool ok() const { return m_fd >= 0 || !m_path.isEmpty(); }
    int error() const { return m_error; }
    const QString& path() const { return m_path; }
    // Writes every byte and closes the file; synced first when asked.
    bool Fill(const QByteArray& bytes, bool sync = false)
    {
        qint64 done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(m_fd, bytes.constData() + done, static_cast<std::size_t>(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                m_error = errno;
                return false;
            }
            done += n;
        }
        if (sync && ::fsync(m_fd) != 0) {
            m_error = errno;
            Close();
            return false;
        }
        return Close();
    }
    bool Close()
    {
        if (m_fd < 0)
            return true;
        const bool closed = ::close(m_fd) == 0;
        if (!closed)
            m_error = errno;
        m_fd = -1;
        return closed;
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

private:
    QString m_path;
    int m_fd = -1;
    int m_error = 0;
};

// What the settings file holds now, read by a checked read: a save built on a
// read that failed would keep only its own key. No file is no keys.
bool ReadStoredText(const QString& path, QByteArray* text, int* error)
{
    std::string content;
    const UTIL::RegularFileResult read =
        UTIL::ReadRegularFile(QFile::encodeName(path).toStdString(), kMaxSettingsBytes, &content);
    *error = read.error;
    if (read.status == UTIL::FileRead::Missing)
        return true;
    if (read.status != UTIL::FileRead::Ok) {
        Foundation::Log(Foundation::LogLevel::Error, "[NxSetting] %s cannot be read (%s); nothing is saved",
                        QFile::encodeName(path).constData(), read.reason.c_str());
        return false;
    }
    *text = QByteArray::fromStdString(content);
    return true;
}

enum class Parsed {
    Ok,
    NotWritten, // the scratch copy was refused: *error says why
    NotRead,    // Qt read nothing of it
};

// The keys of the stored text, as Qt reads them: from a scratch copy, since
// Qt reads only files and does not tell a read that failed from an empty file.
Parsed StoredKeys(const QSettings& settings, const QByteArray& stored, QMap<QString, QVariant>* keys, int* error)
{
    if (stored.isEmpty())
        return Parsed::Ok;
    Scratch copy(settings.fileName());
    if (!copy.ok() || !copy.Fill(stored)) {
        *error = copy.error();
        return Parsed::NotWritten;
    }
    QSettings parsed(copy.path(), QSettings::IniFormat);
    parsed.setIniCodec(settings.iniCodec());
    for (const QString& key : parsed.allKeys())
        keys->insert(key, parsed.value(key));
    // Text with a value in it gives a key: none means Qt's read of the copy failed.
    if (keys->isEmpty() && stored.contains('=')) {
        *error = EIO;
        return Parsed::NotRead;
    }
    return Parsed::Ok;
}

// Qt's INI text of the keys, made in a scratch file beside the settings and
// read back: whole only when a fresh read gives every key its value again.
bool IniText(const QSettings& settings, const QMap<QString, QVariant>& keys, QByteArray* text, int* error)
{
    Scratch scratch(settings.fileName());
    if (!scratch.ok() || !scratch.Close()) {
        *error = scratch.error();
        return false;
    }
    {
        QSettings draft(scratch.path(), QSettings::IniFormat);
        draft.setIniCodec(settings.iniCodec());
        for (auto it = keys.constBegin(); it != keys.constEnd(); ++it)
            draft.setValue(it.key(), it.value());
        errno = 0;
        draft.sync();
        *error = errno;
        if (draft.status() != QSettings::NoError)
            return false;
    }
    // Read back under a name Qt has not seen: its cache of the draft holds
    // every key even when the disk took only a part of them.
    const QString written = scratch.path() + ".read";
    if (::rename(QFile::encodeName(scratch.path()).constData(), QFile::encodeName(written).constData()) != 0) {
        *error = errno;
        return false;
    }
    const struct Removed {
        QString path;
        ~Removed() { QFile::remove(path); }
    } removed{written};
    {
        QSettings check(written, QSettings::IniFormat);
        check.setIniCodec(settings.iniCodec());
        if (check.status() != QSettings::NoError || check.allKeys().size() != keys.size())
            return false;
        for (auto it = keys.constBegin(); it != keys.constEnd(); ++it)
            if (check.value(it.key()) != it.value())
                return false;
    }
    int readError = 0;
    return ReadStoredText(written, text, &readError) && text->isEmpty() == keys.isEmpty();
}

// Why the disk refused the draft: Qt's errno is gone by the time the draft is
// found cut. A file of the draft's size (and a block more) is written beside
// the settings and removed; the system's error number, 0 when it was written.
int WriteProbe(const QString& beside, const QMap<QString, QVariant>& keys)
{
    qint64 bytes = 4096;
    for (auto it = keys.constBegin(); it != keys.constEnd(); ++it)
        bytes += it.key().toUtf8().size() + it.value().toString().toUtf8().size() + 2;
    Scratch probe(beside);
    if (!probe.ok() || !probe.Fill(QByteArray(static_cast<int>(bytes), '\n'), true))
        return probe.error();
    return 0;
}

// Reads the file into settings. Qt reads it again only when its size or time
// changed: a file of the same size written within the same millisecond gets a
// later time.
void Reread(QSettings& settings, const QString& key, const QVariant& value)
{
    settings.sync();
    if (settings.value(key) == value)
        return;
    QFile file(settings.fileName());
    if (file.open(QIODevice::ReadWrite))
        file.setFileTime(QDateTime::currentDateTime().addMSecs(1), QFileDevice::FileModificationTime);
    file.close();
    settings.sync();
}

} // namespace

bool SaveSettingsValue(QSettings& settings, const QString& key, const QVariant& value, QString* reason)
{
    if (settings.fileName().isEmpty()) {
        settings.setValue(key, value);
        return true;
    }
    // Qt's own writing makes the folder too.
    QDir().mkpath(QFileInfo(settings.fileName()).absolutePath());
    // What the file holds now, another writer's keys included. On a failure
    // settings keep what the file keeps: the value is never set in memory.
    QByteArray stored;
    QMap<QString, QVariant> keys;
    int error = 0;
    Parsed parsed = ReadStoredText(settings.fileName(), &stored, &error) ? Parsed::Ok : Parsed::NotRead;
    if (parsed == Parsed::Ok)
        parsed = StoredKeys(settings, stored, &keys, &error);
    if (parsed == Parsed::NotRead) {
        if (reason)
            *reason = UnreadFileReason(error);
        return false;
    }
    if (value.isValid())
        keys.insert(key, value);
    else
        keys.remove(key);
    QByteArray text;
    if (parsed == Parsed::NotWritten || !IniText(settings, keys, &text, &error)) {
        if (error != ENOSPC && error != EFBIG && error != EDQUOT)
            error = WriteProbe(settings.fileName(), keys);
        Foundation::Log(Foundation::LogLevel::Error, "[NxSetting] %s is not saved: %s",
                        QFile::encodeName(settings.fileName()).constData(),
                        error != 0 ? std::strerror(error) : "its text could not be made whole");
        if (reason)
            *reason = SaveFailureReason(error);
        return false;
    }
    if (!WriteWholeFile(settings.fileName(), text, reason))
        return false;
    Reread(settings, key, value);
    return true;
}

bool NxSetting::Unreadable(QString* reason) const
{
    if (m_nFirstReadError >= 0) {
        if (reason)
            *reason = ReadFailureReason(m_nFirstReadError);
        return true;
    }
    if (fileName().isEmpty())
        return false;
    std::string content;
    const UTIL::RegularFileResult read =
        UTIL::ReadRegularFile(QFile::encodeName(fileName()).toStdString(), kMaxSettingsBytes, &content);
    if (read.status == UTIL::FileRead::Ok || read.status == UTIL::FileRead::Missing)
        return false;
    if (reason)
        *reason = ReadFailureReason(read.error);
    return true;
}

void NxDir::SetCurrentPath(const QString& path)
{
    g_currentPath = path;
}

QString NxDir::GetCurrentPath()
{
    if (!g_currentPath.isEmpty())
        return g_currentPath;
    return QCoreApplication::applicationDirPath();
}

QByteArray NxFile::ReadAll(const QString& fileName, const QString& directory)
{
    QString path = directory;
    if (!path.isEmpty())
        path += "/";
    path += fileName;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray bytes = file.readAll();
    file.close();
    return bytes;
}

QByteArray NxFile::ReadAll(const QStringList& fileNames, const QString& directory)
{
    QByteArray all;
    for (const QString& name : fileNames)
        all += ReadAll(name, directory);
    return all;
}

} // namespace NXGUI

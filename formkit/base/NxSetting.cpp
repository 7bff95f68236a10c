#include "NxSetting.h"

#include "NxSavedFile.h"

#include <foundation/Log.h>
#include <toolgrain/WholeFile.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace NXGUI {

namespace {
NxSetting* g_setting = nullptr;
QString g_currentPath;
} // namespace

QString NxSetting::m_strIniPath;

NxSetting::NxSetting(const QString& iniPath, QObject* /*parent*/) : QSettings(iniPath, QSettings::IniFormat) {}

NxSetting::~NxSetting() = default;

NxSetting* NxSetting::GetInstance()
{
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

// Qt's INI text of the keys, made in a scratch file beside the settings and
// read back: whole only when a fresh read gives every key its value again.
bool IniText(const QSettings& settings, const QMap<QString, QVariant>& keys, QByteArray* text, int* error)
{
    QTemporaryFile scratch(settings.fileName() + ".XXXXXX");
    if (!scratch.open()) {
        *error = errno;
        return false;
    }
    scratch.close();
    {
        QSettings draft(scratch.fileName(), QSettings::IniFormat);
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
    const QString written = scratch.fileName() + ".read";
    if (::rename(QFile::encodeName(scratch.fileName()).constData(), QFile::encodeName(written).constData()) != 0) {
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
    QFile file(written);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *text = file.readAll();
    return file.error() == QFileDevice::NoError;
}

// Why the disk refused the draft: Qt's errno is gone by the time the draft is
// found cut. A file of the draft's size (and a block more) is written beside
// the settings and removed; the system's error number, 0 when it was written.
int WriteProbe(const QString& beside, const QMap<QString, QVariant>& keys)
{
    qint64 bytes = 4096;
    for (auto it = keys.constBegin(); it != keys.constEnd(); ++it)
        bytes += it.key().toUtf8().size() + it.value().toString().toUtf8().size() + 2;
    QTemporaryFile probe(beside + ".XXXXXX");
    if (!probe.open())
        return errno;
    probe.close();
    std::string reason;
    int error = 0;
    UTIL::WriteWholeFile(QFile::encodeName(probe.fileName()).toStdString(),
                         std::string(static_cast<std::size_t>(bytes), '\n'), &reason, &error);
    return error;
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
    // What the file holds now, another writer's keys included.
    settings.sync();
    QMap<QString, QVariant> keys;
    for (const QString& stored : settings.allKeys())
        keys.insert(stored, settings.value(stored));
    if (value.isValid())
        keys.insert(key, value);
    else
        keys.remove(key);
    // On a failure settings keep what the file keeps: the value is never set in memory.
    QByteArray text;
    int error = 0;
    if (!IniText(settings, keys, &text, &error)) {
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

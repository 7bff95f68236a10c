#include "NxSetting.h"

#include <QCoreApplication>
#include <QFile>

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

void NxSetting::WriteValue(const QString& group, const QString& key, const QVariant& value)
{
    setValue(QString("%1/%2").arg(group, key), value);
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

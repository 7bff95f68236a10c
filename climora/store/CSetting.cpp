/*
 * Keeps one shared settings object over the operator's INI file and turns a group and a key into
 * the "group/key" name that both reading and writing use.
 */
#include "CSetting.h"

#include <formkit/base/NxSetting.h>
#include <toolgrain/Util.h>

#include <QDir>
#include <QStringList>

CSetting::CSetting(const QString& path) : QSettings(path, QSettings::IniFormat) {}

CSetting* CSetting::GetInstance()
{
    static CSetting* s_pInstance = [] {
        const QString dir = QString::fromLocal8Bit(UTIL::CUtil::getUserPath().c_str());
        QDir().mkpath(dir);
        return new CSetting(dir + "/SystemConfig.ini");
    }();
    return s_pInstance;
}

bool CSetting::setValue(const QString& group, const QString& key, const QVariant& value, QString* reason)
{
    return NXGUI::SaveSettingsValue(*this, QString("%1/%2").arg(group, key), value, reason);
}

QVariant CSetting::value(const QString& group, const QString& key, const QVariant& defaultValue) const
{
    const QVariant stored = QSettings::value(QString("%1/%2").arg(group, key), defaultValue);
    // QSettings splits an unquoted INI value at its commas, so a path written as a,b arrives as a
    // list and is joined back to one text.
    if (stored.type() == QVariant::StringList)
        return stored.toStringList().join(",");
    return stored;
}

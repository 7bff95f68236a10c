#pragma once

// The per-operator settings file, the kit's current path and whole-file reads.
#include <formkit/FormkitExport.h>

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace NXGUI {

class FORMKIT_EXPORT NxSetting : public QSettings {
    Q_OBJECT
public:
    explicit NxSetting(const QString& iniPath, QObject* parent = nullptr);
    ~NxSetting() override;

    // Created on first use on the path given to setIniPath; never null.
    static NxSetting* GetInstance();
    static void UnInstance();
    // Only affects an instance created after this call.
    static void setIniPath(QString path);

    // Value of "<group>/<key>"; a list value comes back joined with ",".
    // Never writes a missing key back.
    QVariant ReadValue(const QString& group, const QString& key, const QVariant& defaultValue = QVariant());
    void WriteValue(const QString& group, const QString& key, const QVariant& value);

private:
    static QString m_strIniPath;
};

class FORMKIT_EXPORT NxDir {
public:
    static void SetCurrentPath(const QString& path);
    // The stored path, or the application directory when none is stored.
    static QString GetCurrentPath();
};

class FORMKIT_EXPORT NxFile {
public:
    // "<directory>/<fileName>" (fileName alone when directory is empty); empty on failure.
    static QByteArray ReadAll(const QString& fileName, const QString& directory = QString());
    // Contents of every file joined in list order; unreadable files add nothing.
    static QByteArray ReadAll(const QStringList& fileNames, const QString& directory = QString());
};

} // namespace NXGUI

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
    // Removes what saves of the file killed with an earlier run left beside
    // it. Only for the one process that saves the file: another's save may
    // be under way.
    static void RemoveSaveLeftovers();

    // Value of "<group>/<key>"; a list value comes back joined with ",".
    // Never writes a missing key back.
    QVariant ReadValue(const QString& group, const QString& key, const QVariant& defaultValue = QVariant());
    // Stores the value in the file at once (SaveSettingsValue). False, with the
    // operator's reason, when it was not saved.
    bool WriteValue(const QString& group, const QString& key, const QVariant& value, QString* reason = nullptr);
    // Whether the file is there but cannot be read (a permission, a disk
    // fault), or could not be when this object first read it: the values
    // read are then the defaults, not what it holds. reason gets the
    // operator's reason.
    bool Unreadable(QString* reason = nullptr) const;

private:
    static QString m_strIniPath;
    // errno of a first read that failed (0 when the system gave none); -1: it was read.
    int m_nFirstReadError = -1;
};

// Stores key = value (an invalid value removes the key) in the settings' INI
// file through the checked write, then reads the file back into settings: the
// old file stays whole when the disk takes no more, and settings then hold
// what the file holds. Qt's own writing is not used for the file, as it can
// leave it empty on a full disk while reporting success. Settings without a
// file keep the value in memory. False, with the operator's reason, when the
// value was not saved.
FORMKIT_EXPORT bool SaveSettingsValue(QSettings& settings, const QString& key, const QVariant& value,
                                      QString* reason = nullptr);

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

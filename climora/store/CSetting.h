#pragma once

// The operator's settings file as the room-equipment page uses it:
// "SystemConfig.ini" in the operator's data directory, shared with the
// program's own settings. The page reads and writes "NormalConfig/AmbixConfigPath".
// GUI thread only.

#include <QSettings>
#include <QString>
#include <QVariant>

class CSetting : public QSettings {
public:
    // Created on first use over the data directory's SystemConfig.ini (the
    // directory is made when missing); never destroyed.
    static CSetting* GetInstance();

    // Stores `value` under "<group>/<key>" in the file at once, through the
    // checked write (NXGUI::SaveSettingsValue). False, with the operator's
    // reason, when it was not saved.
    bool setValue(const QString& group, const QString& key, const QVariant& value, QString* reason = nullptr);
    // Reads "<group>/<key>"; a list comes back as one text, its items joined with ",".
    QVariant value(const QString& group, const QString& key, const QVariant& defaultValue = QVariant()) const;

private:
    explicit CSetting(const QString& path);
};

#pragma once

// One device row of the device-manager page: what the table, the cards and
// the organisation device file know of a device.

#include <QMetaType>
#include <QString>

#include <cstdint>

struct TabDevice_t {
    qint64 idUnique = -1; // the service's unique id
    QString name;
    QString domain;       // IP address or domain name
    int deviceType = 0;   // device type code (named by GetDeviceTypeName)
    std::int8_t type = 0; // device kind (E_DEVICE_KIND), the file's "type"
    QString deviceModel;
    int port = -1;
    QString channelCounts; // "%1/%2" video inputs/outputs; no view shows it
    bool online = false;
    QString serialNumber;
    QString reserved; // not used by the page
    QString username;
    QString password; // plain text, in memory only
    // The file's password attribute when it could not be read (password is
    // then empty): written back as it stands while no new password is set,
    // so the right key reads it again. A device whose password was not read
    // is never logged in with another one.
    QString unreadPassword;
    enum class PasswordUnread : std::int8_t {
        No,
        SettingsUnread, // the settings file could not be read: the key is not known
        OtherKey,       // the key of the settings does not decrypt it
        Damaged,        // no encryption gives such an attribute
    };
    PasswordUnread passwordUnread = PasswordUnread::No;
    QString loginState; // text of the last login result
};

Q_DECLARE_METATYPE(TabDevice_t)

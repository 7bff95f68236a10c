#pragma once

// The room-equipment controllers whose devices the page has listed, by
// address and port, with the names the device list gives them. Where two or
// more are on the page, what it shows of a device (a control's title, a
// binding row, a plan step, a plan button) names the device's controller as
// well, since their devices may share IDs and names.
//
// One for the page, on the GUI thread; a new page starts it empty.

#include "store/AmbixRecords.h"

#include <QString>
#include <QStringList>

class QFontMetrics;

#include <map>
#include <utility>

class ControllerNames {
public:
    static ControllerNames& Page();

    void Clear() { m_names.clear(); }
    // The controller of the device list entry `entry`, named `name` in the device list.
    void Add(const AmbixDeviceInfo& entry, const QString& name);
    // Two or more controllers are on the page.
    bool Several() const { return m_names.size() > 1; }
    // How the page names the controller of `info`: its device-list name, or
    // its address and port where it has none (or only its address) or
    // another controller has the same.
    QString Label(const AmbixDeviceInfo& info) const;
    // The same, for a controller the page may not have listed: where it would
    // be named by its address, its device-list record's name (`recordName`)
    // names it, unless that is only the address.
    QString Label(const AmbixDeviceInfo& info, const QString& recordName) const;
    // `text`, followed by the controller's label where several are on the page.
    QString WithController(const QString& text, const AmbixDeviceInfo& info) const;
    // `text`, followed by the controller's label.
    QString WithLabel(const QString& text, const AmbixDeviceInfo& info) const;
    // The device's name, with its controller's label where several are on the page.
    QString DeviceName(const AmbixDeviceInfo& info) const;
    // The controller's address, with its port where several are on the page.
    QString Address(const AmbixDeviceInfo& info) const;
    // The controller at `from` is now at `to` (its device-list record was
    // edited): it keeps its name there.
    void Move(const AmbixDeviceInfo& from, const AmbixDeviceInfo& to);

    // `text` (a name, with its controller's label at its end as
    // WithController makes it) cut to `room` pixels: the controller's label
    // is cut first; where not a letter of it fits, the name is shown alone
    // (cut at its end only when it does not fit by itself).
    static QString Fit(const QFontMetrics& metrics, const QString& text, int room);

    // Names listed in a sentence, with the comma of the language shown.
    static QString Listed(const QStringList& names);

private:
    using Key = std::pair<QString, int>; // address, port
    static Key KeyOf(const AmbixDeviceInfo& info);
    std::map<Key, QString> m_names;
};

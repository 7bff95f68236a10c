/*
 * Keeps controller names under address and port and builds the texts that tell devices of
 * different controllers apart. Label falls back to the address where a name would not single out
 * one controller, and the methods that append a label rely on it. Whether a label is needed
 * depends on how many controllers are listed, so texts already shown must be built again when that
 * changes, as the page does for its plan buttons. Fit takes apart the shape WithLabel makes, so
 * both must use the same full-width brackets.
 */
#include "ControllerNames.h"

#include <QCoreApplication>
#include <QFontMetrics>

#include <algorithm>
#include <cstring>

ControllerNames& ControllerNames::Page()
{
    // This object outlives the page, which is why the page's constructor clears it.
    static ControllerNames names;
    return names;
}

ControllerNames::Key ControllerNames::KeyOf(const AmbixDeviceInfo& info)
{
    // The length is bounded by the field, so an address that fills it without a terminating zero
    // is still read correctly.
    return {QString::fromLocal8Bit(info.IP, static_cast<int>(strnlen(info.IP, sizeof info.IP))),
            static_cast<int>(info.port)};
}

void ControllerNames::Add(const AmbixDeviceInfo& entry, const QString& name)
{
    // An entry without a controller would otherwise count towards Several. Adding a known
    // controller again replaces its name and does not add a second one.
    if (NamesController(entry))
        m_names[KeyOf(entry)] = name;
}

QString ControllerNames::Label(const AmbixDeviceInfo& info) const
{
    const Key key = KeyOf(info);
    const QString address = key.first + ":" + QString::number(key.second);
    const auto found = m_names.find(key);
    // A name that is only the address (the device list's default) says
    // less than the address with its port.
    if (found == m_names.end() || found->second.isEmpty() || found->second == key.first)
        return address;
    const QString& name = found->second;
    // The count includes this controller itself, hence more than 1. Two controllers both named
    // "Hall" are each shown by address and port.
    const bool shared =
        std::count_if(m_names.begin(), m_names.end(), [&name](const auto& each) { return each.second == name; }) > 1;
    return shared ? address : name;
}

QString ControllerNames::Label(const AmbixDeviceInfo& info, const QString& recordName) const
{
    const Key key = KeyOf(info);
    const QString label = Label(info);
    // The fallback is recognised by its text, since Label does not report which of the two it
    // returned.
    const bool byAddress = label == key.first + ":" + QString::number(key.second);
    return byAddress && !recordName.isEmpty() && recordName != key.first ? recordName : label;
}

QString ControllerNames::DeviceName(const AmbixDeviceInfo& info) const
{
    return WithController(QString::fromLocal8Bit(info.name, static_cast<int>(strnlen(info.name, sizeof info.name))),
                          info);
}

QString ControllerNames::Address(const AmbixDeviceInfo& info) const
{
    const Key key = KeyOf(info);
    return Several() && NamesController(info) ? key.first + ":" + QString::number(key.second) : key.first;
}

QString ControllerNames::WithController(const QString& text, const AmbixDeviceInfo& info) const
{
    if (!Several() || !NamesController(info))
        return text;
    return WithLabel(text, info);
}

QString ControllerNames::WithLabel(const QString& text, const AmbixDeviceInfo& info) const
{
    return QStringLiteral("%1（%2）").arg(text, Label(info));
}

void ControllerNames::Move(const AmbixDeviceInfo& from, const AmbixDeviceInfo& to)
{
    const auto found = m_names.find(KeyOf(from));
    if (found == m_names.end())
        return;
    // Copied before the erase, which ends the life of the found entry. A name already stored at
    // the new address is overwritten.
    const QString name = found->second;
    m_names.erase(found);
    m_names[KeyOf(to)] = name;
}

namespace {

const QString kOpen = QStringLiteral("（");
const QString kClose = QStringLiteral("）");
const QString kEllipsis = QString(QChar(0x2026));

} // namespace

QString ControllerNames::Fit(const QFontMetrics& metrics, const QString& text, int room)
{
    if (metrics.horizontalAdvance(text) <= room)
        return text;
    // The last bracket is taken because the name may contain brackets too. Text that starts with
    // the bracket has no name before it and is cut as plain text.
    const int open = text.lastIndexOf(kOpen);
    if (open <= 0 || !text.endsWith(kClose))
        return metrics.elidedText(text, Qt::ElideRight, room);
    const QString name = text.left(open);
    // The numbers leave out both brackets: "Plan（Hall）" has 10 characters and the bracket at 4, so
    // 4 characters from 5 on give "Hall".
    const QString label = text.mid(open + 1, text.size() - open - 2);
    // The label takes what the whole name leaves, down to a letter and its
    // ellipsis; with less room the name goes alone (where the controller is
    // named beside it: an address line, a tool tip, the list opened).
    // Measured whole: a text's width is not the sum of its parts' widths.
    const int least = metrics.horizontalAdvance(label.left(1) + kEllipsis);
    // Tries ever shorter labels, a pixel at a time, until the whole text fits. Where the name
    // leaves less than the least width, the loop does not run at all.
    for (int labelRoom = room - metrics.horizontalAdvance(name + kOpen + kClose); labelRoom >= least; --labelRoom) {
        const QString shown = name + kOpen + metrics.elidedText(label, Qt::ElideRight, labelRoom) + kClose;
        if (metrics.horizontalAdvance(shown) <= room)
            return shown;
    }
    return metrics.elidedText(name, Qt::ElideRight, room);
}

QString ControllerNames::Listed(const QStringList& names)
{
    return names.join(QCoreApplication::translate("ControllerNames", ", "));
}

#include "ControllerNames.h"

#include <algorithm>
#include <cstring>

ControllerNames& ControllerNames::Page()
{
    static ControllerNames names;
    return names;
}

ControllerNames::Key ControllerNames::KeyOf(const AmbixDeviceInfo& info)
{
    return {QString::fromLocal8Bit(info.IP, static_cast<int>(strnlen(info.IP, sizeof info.IP))),
            static_cast<int>(info.port)};
}

void ControllerNames::Add(const AmbixDeviceInfo& entry, const QString& name)
{
    if (NamesController(entry))
        m_names[KeyOf(entry)] = name;
}

QString ControllerNames::Label(const AmbixDeviceInfo& info) const
{
    const Key key = KeyOf(info);
    const QString address = key.first + ":" + QString::number(key.second);
    const auto found = m_names.find(key);
    if (found == m_names.end() || found->second.isEmpty())
        return address;
    const QString& name = found->second;
    const bool shared = std::count_if(m_names.begin(), m_names.end(), [&name](const auto& each) {
                            return each.second == name;
                        }) > 1;
    return shared ? address : name;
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
    return QStringLiteral("%1（%2）").arg(text, Label(info));
}

/*
 * Reads an item's kind, device handle, channel and children straight from the model on each call,
 * with a fixed fallback when the item is missing.
 */
#include "SourceItem.h"

#include "TreeRoles.h"

#include <QStandardItem>

int SourceItem::kind() const
{
    if (!m_pItem)
        return SourceKindNone;
    // An invalid variant would convert to 0, which is SourceKindFolder, so a missing kind has to
    // be caught first.
    const QVariant value = m_pItem->data(KindRole);
    return value.isValid() ? value.toInt() : SourceKindNone;
}

long SourceItem::deviceId() const
{
    if (!m_pItem)
        return -1;
    const QVariant value = m_pItem->data(DeviceIdRole);
    return value.isValid() ? static_cast<long>(value.toLongLong()) : -1;
}

int SourceItem::channel() const
{
    if (!m_pItem)
        return -1;
    const QVariant value = m_pItem->data(ChannelRole);
    return value.isValid() ? value.toInt() : -1;
}

int SourceItem::rowCount() const
{
    return m_pItem ? m_pItem->rowCount() : 0;
}

SourceItem SourceItem::child(int row) const
{
    if (!m_pItem || row < 0 || row >= m_pItem->rowCount())
        return SourceItem();
    return SourceItem(m_pItem->child(row, 0));
}

/*
 * Builds the rows of the source trees in two steps: an item is made with its text, icon and roles,
 * then attached to its parent at a row or at the end. The roles are written while the item belongs
 * to no model, so setting them raises no change signals. SourceItem later reads the same roles
 * back.
 */
#include "TreeItems.h"

#include "TreeRoles.h"

#include <QStandardItem>

namespace SourceTreeItems {

namespace {

QStandardItem* MakeItem(const QIcon& icon, const QString& text, int kind)
{
    auto* item = new QStandardItem(icon, text);
    // Standard items are editable by default, and a double-click in a view could then open a text
    // editor on the row.
    item->setEditable(false);
    item->setData(kind, KindRole);
    return item;
}

QStandardItem* MakeChannel(const QIcon& icon, const QString& text, long deviceId, long long uniqueId, int channelId)
{
    QStandardItem* item = MakeItem(icon, text, SourceKindChannel);
    item->setData(static_cast<int>(deviceId), DeviceIdRole);
    item->setData(uniqueId, UniqueIdRole);
    item->setData(channelId, ChannelRole);
    return item;
}

QStandardItem* Attach(QStandardItem* parent, int row, QStandardItem* item)
{
    // Under a parent with 3 rows, 0 to 3 are valid places, 3 being the end; -1 or 4 falls back to
    // appending, so the item always gets an owner.
    if (row < 0 || row > parent->rowCount())
        parent->appendRow(item);
    else
        parent->insertRow(row, item);
    return item;
}

} // namespace

QStandardItem* AppendFolder(QStandardItem* parent, const QIcon& icon, const QString& text)
{
    return Attach(parent, -1, MakeItem(icon, text, SourceKindFolder));
}

QStandardItem* InsertFolder(QStandardItem* parent, int row, const QIcon& icon, const QString& text)
{
    return Attach(parent, row, MakeItem(icon, text, SourceKindFolder));
}

QStandardItem* AppendPlatformDevice(QStandardItem* parent, const QIcon& icon, const QString& text, long deviceId)
{
    QStandardItem* item = MakeItem(icon, text, SourceKindPlatformDevice);
    item->setData(static_cast<int>(deviceId), DeviceIdRole);
    return Attach(parent, -1, item);
}

QStandardItem* AppendChannel(QStandardItem* parent, const QIcon& icon, const QString& text, long deviceId,
                             long long uniqueId, int channelId)
{
    return Attach(parent, -1, MakeChannel(icon, text, deviceId, uniqueId, channelId));
}

QStandardItem* InsertChannel(QStandardItem* parent, int row, const QIcon& icon, const QString& text, long deviceId,
                             long long uniqueId, int channelId)
{
    return Attach(parent, row, MakeChannel(icon, text, deviceId, uniqueId, channelId));
}

} // namespace SourceTreeItems

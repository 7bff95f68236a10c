#pragma once

// The item factories of the source trees' builds: each makes an item with its
// icon and text, writes the roles of its kind and hands it to the parent,
// which owns it.

#include <QIcon>
#include <QString>

class QStandardItem;

namespace SourceTreeItems {

QStandardItem* AppendFolder(QStandardItem* parent, const QIcon& icon, const QString& text);
QStandardItem* InsertFolder(QStandardItem* parent, int row, const QIcon& icon, const QString& text);
QStandardItem* AppendPlatformDevice(QStandardItem* parent, const QIcon& icon, const QString& text, long deviceId);
QStandardItem* AppendChannel(QStandardItem* parent, const QIcon& icon, const QString& text, long deviceId,
                             long long uniqueId, int channelId);
QStandardItem* InsertChannel(QStandardItem* parent, int row, const QIcon& icon, const QString& text, long deviceId,
                             long long uniqueId, int channelId);

} // namespace SourceTreeItems

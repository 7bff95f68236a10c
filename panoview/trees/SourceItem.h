#pragma once

// A copyable view of one source-tree item (possibly none): what the page and
// the wall canvas read from the item a drag or a double-click names. It owns
// nothing; the tree's model owns the item.

class QStandardItem;

class SourceItem {
public:
    SourceItem(const QStandardItem* item = nullptr) : m_pItem(item) {}

    const QStandardItem* item() const { return m_pItem; }
    bool isNull() const { return m_pItem == nullptr; }
    // KindRole; SourceKindNone without an item or a kind.
    int kind() const;
    // DeviceIdRole; -1 without an item or a value.
    long deviceId() const;
    // ChannelRole; -1 without an item or a value.
    int channel() const;
    int rowCount() const;
    // The child at (row, 0); none when row is out of range.
    SourceItem child(int row) const;

private:
    const QStandardItem* m_pItem;
};

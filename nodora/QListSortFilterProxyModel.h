#pragma once

// Sort and category filter between the device model and the table: rows
// compare by up to three key texts held in their items (IPv4 addresses by
// their numbers), and rows alternate their background by skin.

#include <QSortFilterProxyModel>
#include <QString>

namespace DevMgrRole {
// Private item roles of the device table.
constexpr int KeyCount = 266; // how many key texts follow (3)
constexpr int Key1 = 267;     // 267..269: the key texts, in order
constexpr int IpMarker = 276; // "IP": keys compare as IPv4 addresses where they hold one
constexpr int IpKey1 = 280;   // 280..282: each key's address as a number, -1 for none
constexpr int Record = 290;   // column 0: the device's TabDevice_t
} // namespace DevMgrRole

// The number a key text sorts by when it holds an IPv4 address: its four
// dot-separated parts (invalid ones 0) packed, or -1 when it holds none.
qint64 Ipv4SortKey(const QString& text);

class QListSortFilterProxyModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit QListSortFilterProxyModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    QString m_strOnline;
    bool m_bDarkSkin;
};

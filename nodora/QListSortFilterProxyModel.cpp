#include "QListSortFilterProxyModel.h"

#include <formkit/base/CommonFun.h>

#include <QBrush>
#include <QColor>
#include <QCoreApplication>
#include <QRegularExpression>

namespace {

bool HasCjk(const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FA5)
            return true;
    }
    return false;
}

// Byte order of the UTF-8 forms, without making them: UTF-16 code units
// order like code points except surrogates against U+E000..U+FFFF.
int CompareAsUtf8(const QString& a, const QString& b)
{
    const int n = qMin(a.size(), b.size());
    for (int i = 0; i < n; ++i) {
        const ushort x = a.at(i).unicode();
        const ushort y = b.at(i).unicode();
        if (x == y)
            continue;
        const bool xs = x >= 0xD800 && x <= 0xDFFF;
        const bool ys = y >= 0xD800 && y <= 0xDFFF;
        if (xs != ys)
            return xs ? 1 : -1; // a supplementary character is above the whole BMP
        return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

qint64 Ipv4SortKey(const QString& text)
{
    static const QRegularExpression address(
        "((2[0-4][0-9]|25[0-5]|[01]?[0-9][0-9]?)\\.){3}(2[0-4][0-9]|25[0-5]|[01]?[0-9][0-9]?)");
    if (!address.match(text).hasMatch())
        return -1;
    // Four times the text before the first ".", the whole rest the fourth time.
    qint64 key = 0;
    QString rest = text;
    for (int part = 0; part < 4; ++part) {
        QString piece = rest;
        if (part < 3) {
            const int dot = rest.indexOf('.');
            piece = dot < 0 ? rest : rest.left(dot);
            rest = dot < 0 ? QString() : rest.mid(dot + 1);
        }
        bool ok = false;
        const qint64 value = qBound<qint64>(0, piece.toLongLong(&ok), 0xFFFF);
        key = (key << 16) | (ok ? value : 0);
    }
    return key;
}

QListSortFilterProxyModel::QListSortFilterProxyModel(QObject* parent)
    : QSortFilterProxyModel(parent), m_strOnline(QCoreApplication::translate("CDevMgrWidget", "Online")),
      m_bDarkSkin(NXGUI::CommonFun::GetSkinType() == 1)
{
}

QVariant QListSortFilterProxyModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::BackgroundRole && index.isValid()) {
        const bool even = index.row() % 2 == 0;
        if (m_bDarkSkin)
            return QBrush(QColor(even ? "#353535" : "#303030"));
        return QBrush(QColor(even ? "#fcfcfc" : "#f5f5f5"));
    }
    return QSortFilterProxyModel::data(index, role);
}

bool QListSortFilterProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    if (left.column() != right.column())
        return false;
    const int count = left.data(DevMgrRole::KeyCount).toInt();
    if (count != right.data(DevMgrRole::KeyCount).toInt())
        return false;
    const bool ipKeys = left.data(DevMgrRole::IpMarker).toString() == QLatin1String("IP");
    for (int i = 0; i < count; ++i) {
        if (ipKeys) {
            const QVariant cachedA = left.data(DevMgrRole::IpKey1 + i);
            const QVariant cachedB = right.data(DevMgrRole::IpKey1 + i);
            const qint64 a =
                cachedA.isValid() ? cachedA.toLongLong() : Ipv4SortKey(left.data(DevMgrRole::Key1 + i).toString());
            const qint64 b =
                cachedB.isValid() ? cachedB.toLongLong() : Ipv4SortKey(right.data(DevMgrRole::Key1 + i).toString());
            if ((a >= 0) != (b >= 0))
                return a >= 0;
            if (a >= 0) {
                if (a != b)
                    return a < b;
                continue;
            }
        }
        const QString a = left.data(DevMgrRole::Key1 + i).toString();
        const QString b = right.data(DevMgrRole::Key1 + i).toString();
        const bool aOnline = a == m_strOnline;
        const bool bOnline = b == m_strOnline;
        if (aOnline && !bOnline)
            return true;
        if (bOnline && !aOnline)
            return false;
        const bool aCjk = HasCjk(a);
        const bool bCjk = HasCjk(b);
        if (bCjk && !aCjk)
            return true;
        if (aCjk && !bCjk)
            return false;
        const int order = CompareAsUtf8(a, b);
        if (order != 0)
            return order < 0;
    }
    return false;
}

/*
 * Checks and compares dotted IPv4 texts and expands a start and an end into the addresses between
 * them. CheckIpText comes first in SegmentAddresses, so the later steps can take four numeric
 * parts for granted. IsIPGreater asks for four parts and no more, while IsListableFoundAddress
 * applies a stricter pattern of its own.
 */
#include "SearchRange.h"

#include <QRegularExpression>
#include <QStringList>

IpTextError CheckIpText(const QString& text)
{
    // Works on a copy, as remove changes the string in place. "..." is Empty, while "1..2.3" is
    // Invalid.
    if (QString(text).remove('.').isEmpty())
        return IpTextError::Empty;
    const QStringList parts = text.split('.', Qt::KeepEmptyParts);
    if (parts.size() != 4)
        return IpTextError::Invalid;
    for (const QString& part : parts) {
        bool ok = false;
        const int value = part.toInt(&ok);
        if (part.isEmpty() || !ok || value < 0 || value > 255)
            return IpTextError::Invalid;
    }
    return IpTextError::None;
}

QString ChooseLocalIPv4(const QList<QHostAddress>& addresses)
{
    QString chosen;
    for (const QHostAddress& address : addresses) {
        if (address.protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        const QString text = address.toString();
        // No break here, so a later match replaces an earlier one.
        if (text != QLatin1String("127.0.0.1") && CheckIpText(text) == IpTextError::None)
            chosen = text;
    }
    return chosen;
}

namespace {

bool Ipv4Value(const QString& text, quint32* value)
{
    const QStringList parts = text.split('.', Qt::KeepEmptyParts);
    if (parts.size() != 4)
        return false;
    quint32 v = 0;
    for (const QString& part : parts)
        v = v * 256 + static_cast<quint32>(part.toUInt());
    *value = v;
    return true;
}

} // namespace

bool IsIPGreater(const QString& a, const QString& b)
{
    quint32 va = 0, vb = 0;
    if (!Ipv4Value(a, &va) || !Ipv4Value(b, &vb))
        return false;
    return va > vb;
}

SegmentError SegmentAddresses(const QString& start, const QString& end, std::vector<std::string>* addresses)
{
    if (CheckIpText(start) != IpTextError::None)
        return SegmentError::StartInvalid;
    if (CheckIpText(end) != IpTextError::None)
        return SegmentError::EndInvalid;
    const QStringList first = start.split('.');
    const QStringList last = end.split('.');
    for (int i = 0; i < 3; ++i) {
        // Compared as numbers, so "01" and "1" are the same part.
        if (first.at(i).toInt() != last.at(i).toInt())
            return SegmentError::PrefixDiffers;
    }
    const int from = first.at(3).toInt();
    const int to = last.at(3).toInt();
    if (to < from)
        return SegmentError::EndBelowStart;
    const QString prefix = QString("%1.%2.%3.").arg(first.at(0), first.at(1), first.at(2));
    // Cleared after the checks, so a refused segment leaves the caller's list as it was. Parts 10
    // to 12 give three addresses, and equal ends give one.
    addresses->clear();
    for (int i = from; i <= to; ++i)
        addresses->push_back(QString("%1%2").arg(prefix).arg(i).toStdString());
    return SegmentError::None;
}

bool IsListableFoundAddress(const QString& text)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("((25[0-5]|2[0-4]\\d|1\\d{2}|[1-9]\\d|\\d)\\.){3}(25[0-5]|2[0-4]\\d|1\\d{2}|[1-9]\\d|[1-9])")));
    return pattern.match(text).hasMatch();
}

#pragma once

// The address rules of the online search: which local address names the
// segment, whether a text is a usable IPv4 address, the order of two
// addresses, and the addresses of one segment.

#include <QHostAddress>
#include <QList>
#include <QString>

#include <string>
#include <vector>

// Why a text is not a usable address (the search dialog's message names it).
enum class IpTextError {
    None,
    Empty,
    Invalid
};

// Empty: only dots or nothing; Invalid: not four parts, or a part empty or
// outside 0..255.
IpTextError CheckIpText(const QString& text);

// The last IPv4 address of the list that is not 127.0.0.1 and passes
// CheckIpText; empty when there is none.
QString ChooseLocalIPv4(const QList<QHostAddress>& addresses);

// True when a is above b; a text without four parts is never above anything.
bool IsIPGreater(const QString& a, const QString& b);

// Why a segment cannot be searched.
enum class SegmentError {
    None,
    StartInvalid,
    EndInvalid,
    PrefixDiffers,
    EndBelowStart
};
// The addresses from start to end (both valid, same first three parts), in
// ascending order; at most 256.
SegmentError SegmentAddresses(const QString& start, const QString& end, std::vector<std::string>* addresses);

// A found device's address is listed only when it matches this pattern
// exactly (four decimal parts, the last one 1..255).
bool IsListableFoundAddress(const QString& text);

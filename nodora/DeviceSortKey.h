#pragma once

// The order of the device table's rows. A sortable cell compares by up to
// three key texts (its own text first, then texts of other cells that break
// ties): IPv4 addresses by their numbers and before other texts where the
// column asks for it; then the "Online" text first, texts without CJK
// characters before texts with them, and the rest in the byte order of their
// UTF-8 forms. The whole comparison is folded into one byte string per cell,
// made once when the cell is written, so that sorting compares bytes only.

#include <QByteArray>
#include <QChar>
#include <QString>

// A CJK unified ideograph of the basic block (U+4E00..U+9FA5): such texts sort
// after the others, and a device title counts each as three units.
bool IsIdeograph(QChar c);

// The number a key text sorts by when it holds an IPv4 address: its four
// dot-separated parts (invalid ones 0) packed, or -1 when it holds none.
qint64 Ipv4SortKey(const QString& text);

// The byte string of a cell whose key texts are `a`, `b` and `c`: one cell
// sorts before another exactly when its string is lexicographically smaller
// (as unsigned bytes). `ipKeys`: keys holding an IPv4 address sort by it.
// `onlineText` is the translated "Online".
QByteArray DeviceSortKey(const QString& a, const QString& b, const QString& c, bool ipKeys, const QString& onlineText);
// One key text's part of that string; the parts of a, b and c in a row are
// the whole string (a row's cells share texts, so each part is made once).
QByteArray DeviceSortKeyPart(const QString& text, bool ipKeys, const QString& onlineText);

// Lexicographic order of two such strings.
bool DeviceSortKeyLess(const QByteArray& a, const QByteArray& b);

#pragma once
// The world file and the kept state are parsed whole, and a parsed text costs
// several times its bytes: before parsing, every text in them (keys and
// values) is checked to be short. The longest the formats name takes a few
// hundred bytes.

#include <QByteArray>
#include <QString>

namespace velmora {
namespace sim {

constexpr int kMaxJsonTextBytes = 64 * 1024;

// Empty when every string of the JSON text takes at most kMaxJsonTextBytes as
// written; otherwise "a text longer than 65536 bytes at byte N".
QString overlongJsonText(const QByteArray& json);

} // namespace sim
} // namespace velmora

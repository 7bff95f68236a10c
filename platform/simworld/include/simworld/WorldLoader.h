#pragma once
// Reads a world file (JSON). Every problem is reported as one line naming the
// source and the place: "world.json: decoders[1].port: expected an integer
// from 1 to 65535".

#include <simworld/WorldModel.h>

#include <QByteArray>
#include <QString>

namespace velmora {
namespace sim {

SIMWORLD_API bool parseWorld(const QByteArray& text, const QString& source, SimWorldData* out, QString* error);
SIMWORLD_API bool loadWorldFile(const QString& path, SimWorldData* out, QString* error);

// One decoder or platform object (as in the world file's arrays).
SIMWORLD_API bool parseDecoder(const QByteArray& text, const QString& source, SimDecoder* out, QString* error);
SIMWORLD_API bool parsePlatform(const QByteArray& text, const QString& source, SimPlatform* out, QString* error);

} // namespace sim
} // namespace velmora

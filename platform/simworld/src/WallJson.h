#pragma once
// A decoder's walls in the world file's JSON form, both ways: the keys
// "walls", "files", "netInterfaces", "clock" and "showOutputNumbers" of a
// decoder object (see WORLD-FORMAT.md).

#include <simworld/WorldModel.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <vector>

namespace velmora {
namespace sim {

namespace loader {
class GeneratedItems;
}

// Reads the wall keys of decoder object o; problems throw loader::LoadError.
// The wall copies of collections count as generated items of the file.
void readDecoderWalls(const QJsonObject& o, const QString& path, SimDecoder* d, loader::GeneratedItems& generated);
// Blocks of a scene: [{"id", "splitMode", "windows", "captions", "background"}].
std::vector<SimBlock> readSceneBlocks(const QJsonArray& list, const QString& path);
// Sources of the world's windows, on the walls and in the stored plans, get the
// channel names the decoders report.
void nameSourceChannels(SimWorldData* world);

// The same keys back, with what only runs (tours, the collection on show,
// the last PTZ command) added. clockSeconds: the clock as it reads now.
QJsonObject decoderWallsJson(const SimDecoder& d, long long clockSeconds);

} // namespace sim
} // namespace velmora

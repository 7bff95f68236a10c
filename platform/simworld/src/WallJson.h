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
// How many texts that are not UTF-8 the writers below have met on this
// thread: each was written as replacement characters.
int nonUtf8Texts();

// The parts of a decoder's walls one at a time, as the file holds them, for
// the checks of what a device may keep (Keepable.h): the readers throw
// loader::LoadError as above.
namespace walljson {
SimSource source(const QJsonObject& o, const QString& path);
SimCaption caption(const QJsonObject& o, const QString& path);
SimWindow window(const QJsonObject& o, const QString& path, int index);
// The keys of a block a scene or plan carries; those missing stay as they are.
void readBlockState(const QJsonObject& o, const QString& path, SimBlock* b);
// Its name and control id unchecked against the wall's other plans.
SimCollection collection(const QJsonObject& c, const QString& path, int index, const SimWall& wall,
                         loader::GeneratedItems& generated);
SimCombinedPlan combinedPlan(const QJsonObject& c, const QString& path);
SimFile file(const QJsonObject& f, const QString& path);

QJsonObject sourceJson(const SimSource& s);
QJsonObject captionJson(const SimCaption& c);
QJsonObject windowJson(const SimWindow& w);
QJsonObject blockStateJson(const SimBlock& b);
QJsonObject collectionJson(const SimCollection& c);
QJsonObject combinedPlanJson(const SimCombinedPlan& p);
QJsonObject fileJson(const SimFile& f);
} // namespace walljson

} // namespace sim
} // namespace velmora

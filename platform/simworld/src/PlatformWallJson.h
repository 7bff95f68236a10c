#pragma once
// A platform's walls in the world file's JSON form, both ways: the key
// "walls" of a platform object (see WORLD-FORMAT.md), and the whole state
// the platform SDK changed, for SimControl.

#include <simworld/WorldModel.h>

#include <QJsonObject>
#include <QString>

namespace velmora {
namespace sim {

// Reads the walls of platform object o; problems throw loader::LoadError.
void readPlatformWalls(const QJsonObject& o, const QString& path, SimPlatform* p);

// {"walls": [...], "projectFiles": {name: {"tasks", "projects"}}} with what
// runs (windows, tours, what each wall shows, the project step) added.
QJsonObject platformWallsJson(const SimPlatform& p);

} // namespace sim
} // namespace velmora

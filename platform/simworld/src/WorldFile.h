#pragma once
// Which world file a process starts with: VELMORA_SIM_WORLD when set, else
// Config/default-world.json of the application directory.

#include <simworld/WorldModel.h>

#include <QString>

namespace velmora {
namespace sim {

QString defaultWorldPath();
bool loadStartupWorld(SimWorldData* out, QString* source, QString* error);

} // namespace sim
} // namespace velmora

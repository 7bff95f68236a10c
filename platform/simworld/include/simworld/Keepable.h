#pragma once
// What a device keeps is read back at the next start by the world file's own
// parser (KeptState.h). A device answers an error for a value that parser
// would refuse, as a real device refuses a value out of its range, so that
// what one client wrote never costs every device its kept state.

#include <simworld/PlatformWallModel.h>
#include <simworld/WallModel.h>

namespace velmora {
namespace sim {

SIMWORLD_API bool keepableSource(const SimSource& source);
// The window with its source and tour; its stacking place is not checked
// (the block renumbers it).
SIMWORLD_API bool keepableWindow(const SimWindow& window);
SIMWORLD_API bool keepableCaption(const SimCaption& caption);
// A task stored on that wall.
SIMWORLD_API bool keepableTask(const SimPlatformTask& task, const SimPlatformWall& wall);

} // namespace sim
} // namespace velmora

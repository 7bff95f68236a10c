#pragma once
// What a device keeps is read back at the next start by the world file's own
// parser (KeptState.h). A device answers an error for a value that parser
// would refuse, as a real device refuses a value out of its range, so that
// what one client wrote never costs every device its kept state.
//
// A write checks only what it changes, in the form the state file holds it:
// a text that is not UTF-8 would be held as replacement characters, so it is
// refused too. The size of the state file is kept as a running figure
// (SimEdit::keptGrows): a write that adds to what a decoder keeps takes its
// bytes first, and one past the bound is refused with a line that says so.

#include <simworld/PlatformWallModel.h>
#include <simworld/WallModel.h>

#include <string>
#include <vector>

namespace velmora {
namespace sim {

SIMWORLD_API bool keepableSource(const SimSource& source);
// The window with its source and tour; its stacking place is not checked
// (the block renumbers it).
SIMWORLD_API bool keepableWindow(const SimWindow& window);
SIMWORLD_API bool keepableCaption(const SimCaption& caption);
// The block laid out in that mode, its windows as they are.
SIMWORLD_API bool keepableSplitMode(const SimBlock& block, int mode);
SIMWORLD_API bool keepableBackground(bool on, const std::string& file);
// A plan stored on that wall; its name and control id are checked against
// the wall's other plans by the caller.
SIMWORLD_API bool keepableCollection(const SimCollection& collection, const SimWall& wall);
SIMWORLD_API bool keepableCombinedPlan(const SimCombinedPlan& plan);
SIMWORLD_API bool keepableFile(const SimFile& file);
// A task stored on that wall.
SIMWORLD_API bool keepableTask(const SimPlatformTask& task, const SimPlatformWall& wall);

// What a part takes in the state file, counting the indentation of its place.
SIMWORLD_API long long keptBytes(const SimWindow& window);
SIMWORLD_API long long keptBytes(const std::vector<SimWindow>& windows);
// A window's source: nothing when it shows none.
SIMWORLD_API long long keptSourceBytes(const SimSource& shown);
SIMWORLD_API long long keptBytes(const std::vector<SimSource>& tour);
SIMWORLD_API long long keptBytes(const std::vector<SimCaption>& captions);
SIMWORLD_API long long keptBytes(const SimCollection& collection);
SIMWORLD_API long long keptBytes(const SimFile& file);
// A block's windows, captions and background: what a plan's load changes.
SIMWORLD_API long long keptStateBytes(const std::vector<SimBlock>& blocks);

// The largest state file a start reads for a world whose devices, as its
// world file makes them, keep worldStateBytes: what the world brings, and
// room as large as the largest world file for what clients add.
SIMWORLD_API long long keptStateLimit(long long worldStateBytes);

// The largest state file the writes may grow: what a start reads, less room
// for what changes without being counted (the source a running tour shows,
// a window's place and flags, names within their fields, the platforms'
// tasks). The figure is measured whole again each time the file is written.
SIMWORLD_API long long keptStateBudget(long long worldStateBytes);

} // namespace sim
} // namespace velmora

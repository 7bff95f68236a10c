#pragma once
// What a decoder does to its walls: every change the device SDK, a tour step
// or another client makes goes through these, under the world's lock, and
// records in SimChanges which scenes changed and which tours moved.

#include <simworld/World.h>

#include <string>
#include <vector>

namespace velmora {
namespace sim {

// A change in progress on one decoder (see World::editDecoder).
struct SIMWORLD_API SimEdit {
    SimDecoder& dec;
    const SimWorldData& world; // the other devices, read only
    SimChanges changes;
    // About the bytes of the state file the world keeps, counted as writes
    // add and remove parts (Keepable.h); null: no bound.
    long long* keptFigure = nullptr;
    // What the figure may reach (keptStateBudget).
    long long keptBudget = 0;
    // Whether the state file, grown by bytes (shrunk when negative), is still
    // read at the next start; counts them when it is, and tells on standard
    // error why it is not.
    bool keptGrows(long long bytes);
};

struct SIMWORLD_API SimBlockRef {
    int wall = -1;
    SimBlock* block = nullptr;
    explicit operator bool() const { return block != nullptr; }
};

namespace wallops {

// A block is addressed by any of its output channels, or by its composite id.
SIMWORLD_API SimBlockRef blockByChannel(SimDecoder& dec, int channel);
SIMWORLD_API SimBlockRef blockById(SimDecoder& dec, const std::string& id);
SIMWORLD_API SimWindow* window(SimBlock& block, int id);
// Windows the block's outputs decode at once (the sum of their limits).
SIMWORLD_API int windowLimit(const SimBlock& block);
// The channel a scene read reports for a block: its first output's.
SIMWORLD_API int blockChannel(const SimBlock& block);
SIMWORLD_API bool isGridCount(int n); // 1, 4, 9, 16, 25, 36, 64, 144
SIMWORLD_API SimRect gridCell(int count, int index);

// Opens windows at the rectangles, on top; none when the block's limit would
// be passed (WindowLimit). ids receives the new window ids in order.
SIMWORLD_API SimStatus openWindows(SimEdit& e, SimBlockRef b, const std::vector<SimRect>& rects, std::vector<int>* ids);
// Replaces every window of the block by a grid of count equal windows (ids 0
// up). firstClosed must be an open window of the block.
SIMWORLD_API SimStatus openGrid(SimEdit& e, SimBlockRef b, int firstClosed, int count);
SIMWORLD_API SimStatus closeWindow(SimEdit& e, SimBlockRef b, int windowId);
SIMWORLD_API SimStatus moveWindow(SimEdit& e, SimBlockRef b, int windowId, const SimRect& rect);
// Brings the window to the front (or the back); z-orders stay 0..n-1.
SIMWORLD_API SimStatus restackWindow(SimEdit& e, SimBlockRef b, int windowId, bool toFront);
// A grid mode lays the block out as that many equal windows, keeping the
// sources of the first ones; the free layout keeps the windows as they are.
SIMWORLD_API SimStatus setSplitMode(SimEdit& e, SimBlockRef b, int mode);
// Replaces the windows of the named blocks (split mode, windows); an empty
// list clears every block of the wall. Nothing changes when a block is
// unknown or over its limit.
SIMWORLD_API SimStatus writeScene(SimEdit& e, int wall, const std::vector<SimBlock>& blocks);
// Manual changes of what a window shows end its tour.
SIMWORLD_API SimStatus setSource(SimEdit& e, SimBlockRef b, int windowId, const SimSource& source);
SIMWORLD_API SimStatus setTourList(SimEdit& e, SimBlockRef b, int windowId, const std::vector<SimSource>& tour);
SIMWORLD_API SimStatus switchWindowTour(SimEdit& e, SimBlockRef b, int windowId, bool start);
// One step of a running window tour: false when the run ended meanwhile.
// dwellSeconds receives how long the new source stays.
SIMWORLD_API bool stepWindowTour(SimEdit& e, const std::string& blockId, int windowId, uint64_t run, int* dwellSeconds);
SIMWORLD_API int tourDwellSeconds(const SimSource& source);

// Window properties that count as a change of the scene.
enum class WindowFlag {
    Audio,
    Meeting,
    Lock,
    Dock
};
SIMWORLD_API SimStatus setWindowFlag(SimEdit& e, SimBlockRef b, int windowId, WindowFlag flag, bool on);
SIMWORLD_API SimStatus setCaptions(SimEdit& e, SimBlockRef b, int slotCount, const std::vector<SimCaption>& captions);
// Enabling needs a file the decoder holds.
SIMWORLD_API SimStatus setBackground(SimEdit& e, SimBlockRef b, bool on, const std::string& file);

// Collections of a wall. An empty control id is given the lowest free number.
SIMWORLD_API SimStatus saveCollection(SimEdit& e, int wall, const std::string& name, const std::string& controlId,
                                      int type);
// Restores a collection (type 1 the splits and windows, type 2 the captions
// and backgrounds) or both parts of a combined plan of that name.
SIMWORLD_API SimStatus loadCollection(SimEdit& e, int wall, const std::string& name);
// newName null: delete.
SIMWORLD_API SimStatus renameCollection(SimEdit& e, int wall, const std::string& name, const std::string* newName);
SIMWORLD_API SimStatus setCollectionControlId(SimEdit& e, int wall, const std::string& name,
                                              const std::string& controlId);
SIMWORLD_API SimStatus switchCollectionTour(SimEdit& e, int wall, bool start);
SIMWORLD_API bool stepCollectionTour(SimEdit& e, int wall, uint64_t run, int* intervalSeconds);

// Power of one unit (output) of a block, all units (-1), or, with an empty
// block id and -1, every block of the wall.
SIMWORLD_API SimStatus setPower(SimEdit& e, int wall, const std::string& blockId, int unit, bool on);

// The name a decoder reports for the channel a source pulls: the title of
// that channel on the device at the address, or the name the decoders give
// that remote device; empty when nobody knows it.
SIMWORLD_API std::string channelNameOf(const SimWorldData& world, const SimSource& source);

} // namespace wallops
} // namespace sim
} // namespace velmora

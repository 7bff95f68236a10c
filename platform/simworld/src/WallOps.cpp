/*
 * Changes the walls of one decoder inside an edit: windows, their sources and tours, captions,
 * backgrounds, saved collections and output power. Lookups turn a channel or block id into a block
 * reference, and most operations check the request first, ask the edit whether the growth in kept
 * bytes is allowed, and only then change the wall. What others must hear about is recorded in the
 * edit's changes: walls altered, tour notices, tours started. Tours are not timed here: a step
 * call shows the next entry, hands back the seconds to wait and returns false once the tour is
 * over.
 */
#include <simworld/WallOps.h>

#include <simworld/FixedText.h>
#include <simworld/Keepable.h>
#include <simworld/PictureFiles.h>
#include <simworld/WallConfigText.h>

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

namespace velmora {
namespace sim {

// Compares the fields as stored, even when both sources are disabled, so two switched-off sources
// with different addresses are unequal. A field added to the type takes part only once it is
// listed here.
bool SimSource::operator==(const SimSource& o) const
{
    return enabled == o.enabled && remote == o.remote && address == o.address && port == o.port && user == o.user &&
           password == o.password && deviceName == o.deviceName && channelName == o.channelName &&
           channelA == o.channelA && channelB == o.channelB && streamType == o.streamType &&
           streamOption == o.streamOption && region == o.region;
}

bool SimCaption::operator==(const SimCaption& o) const
{
    return enabled == o.enabled && fontColor == o.fontColor && backColor == o.backColor && fontRect == o.fontRect &&
           backRect == o.backRect && rolling == o.rolling && rollType == o.rollType && rollSpeed == o.rollSpeed &&
           fontSize == o.fontSize && alignment == o.alignment && type == o.type && text == o.text &&
           fontSpacing == o.fontSpacing && fontType == o.fontType;
}

namespace wallops {

namespace {

// Counts only against a new name: saving over a collection that exists works on a full wall too.
constexpr int kMaxCollections = 128;
constexpr std::size_t kMaxControlIdLen = 31;
// Counted in bytes of the std::string, not in characters: a name made of two-byte UTF-8 letters
// ends at 31 letters.
constexpr std::size_t kMaxCollectionNameLen = 63;

// Edges may lie on 0 and on kSimRectUnits themselves, but the rectangle must have some width and
// height: left equal to right is refused.
bool validRect(const SimRect& r)
{
    return r.left >= 0 && r.top >= 0 && r.right <= kSimRectUnits && r.bottom <= kSimRectUnits && r.left < r.right &&
           r.top < r.bottom;
}

// Keeps z-orders 0..n-1 in their present order.
void compactZ(SimBlock& b)
{
    // Sorts pointers rather than the windows, so the windows keep their places in the vector and
    // only their zOrder changes. Orders 5, 2, 9 become 1, 0, 2. The stable sort lets windows of
    // equal order keep their place in the list.
    std::vector<SimWindow*> order;
    for (auto& w : b.windows)
        order.push_back(&w);
    std::stable_sort(order.begin(), order.end(),
                     [](const SimWindow* a, const SimWindow* c) { return a->zOrder < c->zOrder; });
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i]->zOrder = static_cast<int>(i);
}

// Gives the lowest id not in use, so ids of closed windows come back: with 0, 1 and 3 open the
// result is 2. It reserves nothing, so a caller opening several windows must add each one before
// asking again.
int freeWindowId(const SimBlock& b)
{
    for (int id = 0;; ++id)
        if (std::none_of(b.windows.begin(), b.windows.end(), [id](const SimWindow& w) { return w.id == id; }))
            return id;
}

// Ends a running tour and records a notice with state 2; a window that is not touring is left
// alone and gives no notice. The source last shown stays on the window. Call it before the window
// is erased or gets another source, because the notice takes its id, index and source from the
// window as it is now.
void stopTour(SimEdit& e, const SimBlock& b, SimWindow& w)
{
    if (!w.touring)
        return;
    w.touring = false;
    SimTourNotice n;
    n.blockId = b.id;
    n.windowId = w.id;
    n.state = 2;
    n.index = w.tourIndex;
    n.source = w.source;
    e.changes.windowTours.push_back(n);
}

void stopTours(SimEdit& e, SimBlock& b)
{
    for (auto& w : b.windows)
        stopTour(e, b, w);
}

// The pointers lead into w.tour and hold only until that list changes. Tour indexes count these
// usable entries, not positions in the stored list: with a disabled entry followed by A and B,
// index 0 is A.
std::vector<const SimSource*> tourEntries(const SimWindow& w)
{
    std::vector<const SimSource*> out;
    for (const auto& s : w.tour)
        if (s.enabled && !s.address.empty())
            out.push_back(&s);
    return out;
}

// Puts entry s on the window and records it twice: as a tour notice with state 1 and as a change
// of the wall. The channel name is looked up anew at each showing, so a title changed since the
// list was set appears here.
void showTourEntry(SimEdit& e, SimBlockRef b, SimWindow& w, const SimSource& s, int index)
{
    w.tourIndex = index;
    w.source = s;
    w.source.channelName = channelNameOf(e.world, s);
    SimTourNotice n;
    n.blockId = b.block->id;
    n.windowId = w.id;
    n.state = 1;
    n.index = index;
    n.source = w.source;
    e.changes.windowTours.push_back(n);
    e.changes.wallChanged(b.wall);
}

bool decimal(const std::string& s, std::size_t maxLen)
{
    // An empty text is not a number here. The cast matters because isdigit is undefined for
    // negative char values, which bytes above 127 can be. Ids stay text, so "7" and "07" both pass
    // and count as different.
    return !s.empty() && s.size() <= maxLen &&
           std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

SimCollection* collection(SimWall& wall, const std::string& name)
{
    for (auto& c : wall.collections)
        if (c.name == name)
            return &c;
    return nullptr;
}

// The collection called except is left out, so giving a collection the id it already has is no
// clash. An empty except leaves out no collection that has a name.
bool controlIdTaken(const SimWall& wall, const std::string& id, const std::string& except)
{
    return std::any_of(wall.collections.begin(), wall.collections.end(),
                       [&](const SimCollection& c) { return c.controlId == id && c.name != except; });
}

// The combined plans live in "MonitorWallCollectionMap"; the decoder's
// rename and control-id calls act on one of them when no collection has the name.
std::vector<SimCombinedPlan>::iterator combinedPlan(SimWall& wall, const std::string& name)
{
    return std::find_if(wall.combined.begin(), wall.combined.end(),
                        [&](const SimCombinedPlan& p) { return p.name == name; });
}

bool combinedControlIdTaken(const SimWall& wall, const std::string& id, const std::string& except)
{
    // The empty name makes the check cover collections that share the plan's name as well: except
    // is the name of a plan, and only the plans below may be skipped by it.
    return controlIdTaken(wall, id, std::string()) ||
           std::any_of(wall.combined.begin(), wall.combined.end(),
                       [&](const SimCombinedPlan& p) { return p.controlId == id && p.name != except; });
}

// Tries "1", "2", "3" and so on as text and takes the first that no collection holds: with "1" and
// "3" taken the answer is "2".
std::string freeControlId(const SimWall& wall)
{
    for (int n = 1;; ++n)
        if (!controlIdTaken(wall, std::to_string(n), std::string()))
            return std::to_string(n);
}

const SimBlock* snapshotBlock(const SimCollection& c, const std::string& id)
{
    for (const auto& b : c.blocks)
        if (b.id == id)
            return &b;
    return nullptr;
}

// Restores one part of a collection on the wall.
void restore(SimEdit& e, int wallIndex, const SimCollection& c)
{
    SimWall& wall = e.dec.walls[wallIndex];
    for (auto& b : wall.blocks) {
        // Null when the collection was saved without this block. The block is then reset, not left
        // as it is: no captions and no background for type 2, otherwise no windows and the free
        // layout. Saved blocks that the wall does not have are passed over.
        const SimBlock* saved = snapshotBlock(c, b.id);
        // Type 2 restores captions and background and leaves windows, split mode and running tours
        // alone; the other type does the reverse. That is why a combined plan can apply one of
        // each without the second undoing the first.
        if (c.type == 2) {
            b.captions = saved ? saved->captions : std::vector<SimCaption>();
            b.backgroundOn = saved && saved->backgroundOn;
            b.backgroundFile = saved ? saved->backgroundFile : std::string();
            continue;
        }
        // Must come before the windows are replaced, as the notices are made from the windows
        // still on the block.
        stopTours(e, b);
        b.windows = saved ? saved->windows : std::vector<SimWindow>();
        b.splitMode = saved ? saved->splitMode : kSimFreeLayout;
        for (auto& w : b.windows)
            w.touring = false;
    }
    if (c.type != 2)
        e.changes.wallChanged(wallIndex);
}

// Looks for a collection first and for a combined plan only when none has the name. A plan needs
// both of its parts, and they are looked up before anything is restored, so NoSuchObject means the
// wall is untouched. On success the name asked for becomes the current one, for a plan its own
// name and not that of a part.
SimStatus loadByName(SimEdit& e, int wallIndex, const std::string& name)
{
    SimWall& wall = e.dec.walls[wallIndex];
    if (const SimCollection* c = collection(wall, name)) {
        restore(e, wallIndex, *c);
    } else {
        auto it = std::find_if(wall.combined.begin(), wall.combined.end(),
                               [&](const SimCombinedPlan& p) { return p.name == name; });
        if (it == wall.combined.end())
            return SimStatus::NoSuchObject;
        const SimCollection* video = collection(wall, it->videoPlan);
        const SimCollection* additional = collection(wall, it->additionalPlan);
        if (!video || !additional)
            return SimStatus::NoSuchObject;
        // Copies: restoring touches nothing of the collections, but stay safe.
        const SimCollection v = *video, a = *additional;
        restore(e, wallIndex, v);
        restore(e, wallIndex, a);
    }
    wall.currentCollection = name;
    return SimStatus::Ok;
}

// Next collection (or combined plan) of the tour that still exists, after
// position from; -1 when none.
int nextTourIndex(const SimWall& wall, int from)
{
    const int n = static_cast<int>(wall.tourCollections.size());
    for (int k = 1; k <= n; ++k) {
        // The search wraps round and comes to from itself last, so a tour with one remaining name
        // finds that name again. With three names and from 2 the order is 0, 1, 2; from -1 it
        // starts at 0. The second modulo keeps the index from going negative.
        const int i = ((from + k) % n + n) % n;
        const std::string& name = wall.tourCollections[i];
        if (std::any_of(wall.collections.begin(), wall.collections.end(),
                        [&](const SimCollection& c) { return c.name == name; }) ||
            std::any_of(wall.combined.begin(), wall.combined.end(),
                        [&](const SimCombinedPlan& p) { return p.name == name; }))
            return i;
    }
    return -1;
}

// Reads the tour index and the current collection off the wall, so for state 1 it must be called
// after both are set and the collection is loaded. The name coming next is filled in only for
// state 1, and stays at its default when the tour finds none.
void tourNotice(SimEdit& e, int wallIndex, int state)
{
    const SimWall& wall = e.dec.walls[wallIndex];
    SimTourNotice n;
    n.wallId = wallIndex;
    n.state = state;
    n.index = wall.tourIndex;
    n.current = wall.currentCollection;
    if (state == 1) {
        const int next = nextTourIndex(wall, wall.tourIndex);
        if (next >= 0)
            n.next = wall.tourCollections[next];
    }
    e.changes.collectionTours.push_back(n);
}

bool wallExists(const SimEdit& e, int wall)
{
    return wall >= 0 && wall < static_cast<int>(e.dec.walls.size());
}

} // namespace

// The reference points into dec.walls and is good only while the walls and their blocks stay in
// place. A negative channel finds nothing, which matches the -1 that blockChannel gives for a
// block without outputs.
SimBlockRef blockByChannel(SimDecoder& dec, int channel)
{
    if (channel < 0)
        return {};
    for (std::size_t w = 0; w < dec.walls.size(); ++w)
        for (auto& b : dec.walls[w].blocks)
            for (const auto& o : b.outputs)
                if (o.channel == channel)
                    return {static_cast<int>(w), &b};
    return {};
}

SimBlockRef blockById(SimDecoder& dec, const std::string& id)
{
    if (id.empty())
        return {};
    for (std::size_t w = 0; w < dec.walls.size(); ++w)
        for (auto& b : dec.walls[w].blocks)
            if (b.id == id)
                return {static_cast<int>(w), &b};
    return {};
}

SimWindow* window(SimBlock& block, int id)
{
    for (auto& w : block.windows)
        if (w.id == id)
            return &w;
    return nullptr;
}

int windowLimit(const SimBlock& block)
{
    long long n = 0;
    for (const auto& o : block.outputs)
        n += std::max(0, o.windowLimit);
    // Negative limits count as 0 and the sum is made in long long, so many large limits cannot
    // overflow; the cap of 1048576 then fits an int. Outputs with limits 16, -1 and 8 allow 24
    // windows.
    return static_cast<int>(std::min<long long>(n, 1 << 20));
}

int blockChannel(const SimBlock& block)
{
    return block.outputs.empty() ? -1 : block.outputs.front().channel;
}

bool isGridCount(int n)
{
    // These are all squares, which gridCell relies on for its side length: 1, 2, 3, 4, 5, 6, 8 or
    // 12 cells.
    for (int g : {1, 4, 9, 16, 25, 36, 64, 144})
        if (n == g)
            return true;
    return false;
}

SimRect gridCell(int count, int index)
{
    const int side = std::max(1, static_cast<int>(std::lround(std::sqrt(static_cast<double>(count)))));
    const int col = index % side, row = index / side;
    // Multiplies before dividing, so neighbouring cells share exactly the same edge and the last
    // column and row end on kSimRectUnits with no rounding gap. Of 9 cells, index 5 lies in column
    // 2, row 1: from two thirds to the full width, and from one third to two thirds of the height.
    return SimRect{col * kSimRectUnits / side, row * kSimRectUnits / side, (col + 1) * kSimRectUnits / side,
                   (row + 1) * kSimRectUnits / side};
}

// Opens all the rectangles or none. The new windows go on top in the order given, with their ids
// appended to ids, which is not cleared first. The block's split mode stays as it is.
SimStatus openWindows(SimEdit& e, SimBlockRef b, const std::vector<SimRect>& rects, std::vector<int>* ids)
{
    if (!b)
        return SimStatus::NoSuchObject;
    if (rects.empty() || !std::all_of(rects.begin(), rects.end(), validRect))
        return SimStatus::InvalidParam;
    if (b.block->windows.size() + rects.size() > static_cast<std::size_t>(windowLimit(*b.block)))
        return SimStatus::WindowLimit;
    // Closes gaps in the z-orders, so that the number of windows is the next free order on top for
    // each window added below.
    compactZ(*b.block);
    const std::size_t held = b.block->windows.size();
    for (const auto& r : rects) {
        SimWindow w;
        w.id = freeWindowId(*b.block);
        w.rect = r;
        w.zOrder = static_cast<int>(b.block->windows.size());
        b.block->windows.push_back(w);
    }
    const std::vector<SimWindow> opened(b.block->windows.begin() + static_cast<std::ptrdiff_t>(held),
                                        b.block->windows.end());
    // The size is taken from the finished windows, ids included, which is why they are added
    // first. On refusal the block is cut back to the held windows; only the z numbers may have
    // been closed up, with the stacking unchanged.
    if (!e.keptGrows(keptBytes(opened))) {
        b.block->windows.resize(held);
        return SimStatus::InvalidParam;
    }
    if (ids)
        for (const SimWindow& w : opened)
            ids->push_back(w.id);
    e.changes.wallChanged(b.wall);
    return SimStatus::Ok;
}

// Replaces all windows of the block with an empty grid whose ids and z-orders equal the cell
// index. firstClosed only has to name a window that is open now; it does not limit which windows
// go.
SimStatus openGrid(SimEdit& e, SimBlockRef b, int firstClosed, int count)
{
    if (!b)
        return SimStatus::NoSuchObject;
    if (!isGridCount(count))
        return SimStatus::InvalidParam;
    if (!window(*b.block, firstClosed))
        return SimStatus::NoSuchObject;
    if (count > windowLimit(*b.block))
        return SimStatus::WindowLimit;
    std::vector<SimWindow> grid;
    for (int i = 0; i < count; ++i) {
        SimWindow w;
        w.id = i;
        w.zOrder = i;
        w.rect = gridCell(count, i);
        grid.push_back(w);
    }
    // Only the difference counts, as the old windows go when the grid comes. Tours are stopped
    // after this check, so a refused call leaves them running.
    if (!e.keptGrows(keptBytes(grid) - keptBytes(b.block->windows)))
        return SimStatus::InvalidParam;
    stopTours(e, *b.block);
    b.block->windows = std::move(grid);
    b.block->splitMode = count;
    e.changes.wallChanged(b.wall);
    return SimStatus::Ok;
}

SimStatus closeWindow(SimEdit& e, SimBlockRef b, int windowId)
{
    if (!b)
        return SimStatus::NoSuchObject;
    auto& ws = b.block->windows;
    auto it = std::find_if(ws.begin(), ws.end(), [&](const SimWindow& w) { return w.id == windowId; });
    if (it == ws.end())
        return SimStatus::NoSuchObject;
    // The tour's notice and the byte count both read the window, so they come before the erase.
    // Afterwards the remaining windows close the gap in the z-orders.
    stopTour(e, *b.block, *it);
    e.keptGrows(-keptBytes(*it));
    ws.erase(it);
    compactZ(*b.block);
    e.changes.wallChanged(b.wall);
    return SimStatus::Ok;
}

SimStatus moveWindow(SimEdit& e, SimBlockRef b, int windowId, const SimRect& rect)
{
    if (!b)
        return SimStatus::NoSuchObject;
    SimWindow* w = window(*b.block, windowId);
    if (!w)
        return SimStatus::NoSuchObject;
    if (!validRect(rect))
        return SimStatus::InvalidParam;
    w->rect = rect;
    e.changes.wallChanged(b.wall);
    return SimStatus::Ok;
}

SimStatus restackWindow(SimEdit& e, SimBlockRef b, int windowId, bool toFront)
{
    if (!b)
        return SimStatus::NoSuchObject;
    SimWindow* w = window(*b.block, windowId);
    if (!w)
        return SimStatus::NoSuchObject;
    compactZ(*b.block);
    // One past the top or one below the bottom, so the second compacting moves just this window to
    // the end. With orders 0, 1, 2, bringing 0 to the front makes it 3, and the three become 2, 0,
    // 1.
    w->zOrder = toFront ? static_cast<int>(b.block->windows.size()) : -1;
    compactZ(*b.block);
    e.changes.wallChanged(b.wall);
    return SimStatus::Ok;
}

// The mode must be one the block lists, and also the free layout or a known grid count. Choosing
// the free layout leaves the windows where they are; choosing a grid rebuilds them.
SimStatus setSplitMode(SimEdit& e, SimBlockRef b, int mode)
{
    if (!b)
        return SimStatus::NoSuchObject;
    SimBlock& block = *b.block;
    if (std::find(block.splitModes.begin(), block.splitModes.end(), mode) == block.splitModes.end() ||
        (mode != kSimFreeLayout && !isGridCount(mode)))
        return SimStatus::InvalidParam;
    if (mode != kSimFreeLayout) {
        if (mode > windowLimit(block))
            return SimStatus::WindowLimit;
        std::vector<SimWindow> old = block.windows;
        // Sources move into the cells by ascending window id, not by position on the screen.
        // Windows 2, 5 and 7 in a grid of 4 fill cells 0, 1 and 2, and cell 3 stays empty; sources
        // beyond the last cell are dropped. Only the source moves over: tour lists and flags start
        // at their defaults.
        std::sort(old.begin(), old.end(), [](const SimWindow& x, const SimWindow& y) { return x.id < y.id; });
        std::vector<SimWindow> grid;
        for (int i = 0; i < mode; ++i) {
            SimWindow w;
            w.id = i;
            w.zOrder = i;
            w.rect = gridCell(mode, i);
            if (i < static_cast<int>(old.size()))
                w.source = old[i].source;
            grid.push_back(w);
        }
        if (!e.keptGrows(keptBytes(grid) - keptBytes(old)))
            return SimStatus::InvalidParam;
        stopTours(e, block);
        block.windows = std::move(grid);
    }
    block.splitMode = mode;
    e.changes.wallChanged(b.wall);
    return SimStatus::Ok;
}

SimStatus writeScene(SimEdit& e, int wall, const std::vector<SimBlock>& blocks)
{
    if (!wallExists(e, wall))
        return SimStatus::NoSuchObject;
    SimWall& target = e.dec.walls[wall];
    // An empty list clears the windows of the whole wall but keeps split modes, captions and
    // backgrounds. With a list, blocks it does not name stay untouched.
    if (blocks.empty()) {
        for (auto& b : target.blocks) {
            stopTours(e, b);
            e.keptGrows(-keptBytes(b.windows));
            b.windows.clear();
        }
        e.changes.wallChanged(wall);
        return SimStatus::Ok;
    }
    // Check everything first, each window as the block will keep it: a
    // refused write changes nothing.
    std::vector<SimBlock*> found;
    std::vector<std::vector<SimWindow>> kept;
    long long grows = 0;
    for (const auto& given : blocks) {
        auto it = std::find_if(target.blocks.begin(), target.blocks.end(),
                               [&](const SimBlock& b) { return b.id == given.id; });
        if (it == target.blocks.end())
            return SimStatus::NoSuchObject;
        if (given.windows.size() > static_cast<std::size_t>(windowLimit(*it)))
            return SimStatus::WindowLimit;
        if (!keepableSplitMode(*it, given.splitMode))
            return SimStatus::InvalidParam;
        std::vector<SimWindow> windows = given.windows;
        for (std::size_t i = 0; i < windows.size(); ++i) {
            SimWindow& w = windows[i];
            w.touring = false;
            // The given name is replaced by the one the world reports now, and this happens before
            // keepableWindow so that the check sees what will be stored.
            if (w.source.enabled)
                w.source.channelName = channelNameOf(e.world, w.source);
            if (w.id < 0 || !validRect(w.rect) || !keepableWindow(w))
                return SimStatus::InvalidParam;
            // Window ids must differ within a block, since window() returns the first match and a
            // second window with that id could not be reached.
            for (std::size_t j = 0; j < i; ++j)
                if (windows[j].id == w.id)
                    return SimStatus::InvalidParam;
        }
        grows += keptBytes(windows) - keptBytes(it->windows);
        found.push_back(&*it);
        kept.push_back(std::move(windows));
    }
    // The growth of all blocks is asked for in one sum, so one block may grow by what another
    // gives up, and a refusal comes before any block has changed.
    if (!e.keptGrows(grows))
        return SimStatus::InvalidParam;
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        SimBlock& b = *found[k];
        stopTours(e, b);
        b.windows = std::move(kept[k]);
        b.splitMode = blocks[k].splitMode;
        // The scene may carry any z-orders; they are renumbered from 0 here, and equal ones keep
        // the order of the list.
        compactZ(b);
    }
    e.changes.wallChanged(wall);
    return SimStatus::Ok;
}

SimStatus setSource(SimEdit& e, SimBlockRef b, int windowId, const SimSource& source)
{
    if (!b)
        return SimStatus::NoSuchObject;
    SimWindow* w = window(*b.block, windowId);
    if (!w)
        return SimStatus::NoSuchObject;
    // Stays blank when the given source is disabled, so that its address and other fields are not
    // kept: setting a disabled source clears the window.
    SimSource shown;
    if (source.enabled) {
        shown = source;
        shown.channelName = channelNameOf(e.world, source);
        if (!keepableSource(shown))
            return SimStatus::InvalidParam;
    }
    if (!e.keptGrows(keptSourceBytes(shown) - keptSourceBytes(w->source)))
        return SimStatus::InvalidParam;
    // Comes after the checks, so a refused source leaves the tour running, and before the
    // assignment, so the stop notice still carries the tour's last source.
    stopTour(e, *b.block, *w);
    w->source = shown;
    e.changes.wallChanged(b.wall);
    return SimStatus::Ok;
}

SimStatus setTourList(SimEdit& e, SimBlockRef b, int windowId, const std::vector<SimSource>& tour)
{
    if (!b)
        return SimStatus::NoSuchObject;
    SimWindow* w = window(*b.block, windowId);
    if (!w)
        return SimStatus::NoSuchObject;
    // An entry without an address shows nothing: the decoder keeps none.
    SimWindow touring = *w;
    // The new list is built on a copy of the window, because keepableWindow judges the window as a
    // whole. Disabled entries are kept even without an address; tourEntries passes over them
    // later.
    touring.tour.clear();
    for (const SimSource& s : tour) {
        if (s.enabled && s.address.empty())
            continue;
        touring.tour.push_back(s);
        touring.tour.back().channelName = channelNameOf(e.world, s);
    }
    if (!keepableWindow(touring) || !e.keptGrows(keptBytes(touring.tour) - keptBytes(w->tour)))
        return SimStatus::InvalidParam;
    w->tour = std::move(touring.tour);
    // A running tour goes on with the new list and keeps its index, which the next step brings
    // into range. It stops only when the list has nothing left to show.
    if (w->touring && tourEntries(*w).empty())
        stopTour(e, *b.block, *w);
    return SimStatus::Ok;
}

int tourDwellSeconds(const SimSource& source)
{
    return source.streamOption > 0 ? source.streamOption : 10;
}

// Starting a running tour or stopping an idle one is Ok and changes nothing. A start shows the
// first usable entry at once and lists the window in startedWindowTours; without a usable entry it
// is refused.
SimStatus switchWindowTour(SimEdit& e, SimBlockRef b, int windowId, bool start)
{
    if (!b)
        return SimStatus::NoSuchObject;
    SimWindow* w = window(*b.block, windowId);
    if (!w)
        return SimStatus::NoSuchObject;
    if (!start) {
        stopTour(e, *b.block, *w);
        return SimStatus::Ok;
    }
    if (w->touring)
        return SimStatus::Ok;
    const auto entries = tourEntries(*w);
    if (entries.empty())
        return SimStatus::InvalidParam;
    w->touring = true;
    showTourEntry(e, b, *w, *entries.front(), 0);
    e.changes.startedWindowTours.emplace_back(b.block->id, w->id);
    return SimStatus::Ok;
}

bool stepWindowTour(SimEdit& e, const std::string& blockId, int windowId, uint64_t run, int* dwellSeconds)
{
    SimBlockRef b = blockById(e.dec, blockId);
    SimWindow* w = b ? window(*b.block, windowId) : nullptr;
    // The run number must be the window's present one, so a step meant for another run of the tour
    // ends here with false and changes nothing. dwellSeconds is written only when the result is
    // true.
    if (!w || !w->touring || w->tourRun != run)
        return false;
    const auto entries = tourEntries(*w);
    if (entries.empty()) {
        stopTour(e, *b.block, *w);
        return false;
    }
    // The modulo also covers a list that became shorter while touring: from index 4 with 3 entries
    // left, the next is 5 % 3 = 2.
    const int index = (w->tourIndex + 1) % static_cast<int>(entries.size());
    const SimSource next = *entries[index];
    showTourEntry(e, b, *w, next, index);
    *dwellSeconds = tourDwellSeconds(next);
    return true;
}

SimStatus setWindowFlag(SimEdit& e, SimBlockRef b, int windowId, WindowFlag flag, bool on)
{
    if (!b)
        return SimStatus::NoSuchObject;
    SimWindow* w = window(*b.block, windowId);
    if (!w)
        return SimStatus::NoSuchObject;
    switch (flag) {
    case WindowFlag::Audio:
        w->audio = on;
        return SimStatus::Ok; // not part of the scene
    case WindowFlag::Meeting:
        w->meeting = on;
        break;
    case WindowFlag::Lock:
        w->locked = on;
        break;
    case WindowFlag::Dock:
        w->docked = on;
        break;
    }
    e.changes.wallChanged(b.wall);
    return SimStatus::Ok;
}

// Sets the first slotCount captions: slots without a given caption become blank, and captions past
// slotCount stay. With 4 held, slotCount 2 and one caption given, slot 0 is new, slot 1 blank, and
// 2 and 3 are unchanged. More captions than slots are refused.
SimStatus setCaptions(SimEdit& e, SimBlockRef b, int slotCount, const std::vector<SimCaption>& captions)
{
    if (!b)
        return SimStatus::NoSuchObject;
    if (slotCount < 0 || slotCount > kSimMaxCaptions || captions.size() > static_cast<std::size_t>(slotCount) ||
        !std::all_of(captions.begin(), captions.end(), keepableCaption))
        return SimStatus::InvalidParam;
    auto& held = b.block->captions;
    std::vector<SimCaption> now = held;
    if (now.size() < static_cast<std::size_t>(slotCount))
        now.resize(slotCount);
    for (int i = 0; i < slotCount; ++i)
        now[i] = i < static_cast<int>(captions.size()) ? captions[i] : SimCaption();
    if (!e.keptGrows(keptBytes(now) - keptBytes(held)))
        return SimStatus::InvalidParam;
    held = std::move(now);
    return SimStatus::Ok;
}

SimStatus setBackground(SimEdit& e, SimBlockRef b, bool on, const std::string& file)
{
    if (!b)
        return SimStatus::NoSuchObject;
    if (on) {
        if (file.empty())
            return SimStatus::InvalidParam;
        if (!pictures::BackgroundFile(e.dec.files, file))
            return SimStatus::NoSuchObject;
    }
    // An empty name can only get here when switching off. The stored file name is then kept, so it
    // is still there after the background goes off.
    const std::string& kept = file.empty() ? b.block->backgroundFile : file;
    if (!keepableBackground(on, kept) ||
        !e.keptGrows(static_cast<long long>(kept.size()) - static_cast<long long>(b.block->backgroundFile.size())))
        return SimStatus::InvalidParam;
    b.block->backgroundOn = on;
    b.block->backgroundFile = kept;
    return SimStatus::Ok;
}

// Saves the wall as it stands under name, replacing a collection of that name in its place. The
// whole blocks are stored for both types; which part matters is decided by the type when the
// collection is restored.
SimStatus saveCollection(SimEdit& e, int wall, const std::string& name, const std::string& controlId, int type)
{
    if (!wallExists(e, wall))
        return SimStatus::NoSuchObject;
    if (name.empty() || name.size() > kMaxCollectionNameLen || (type != 1 && type != 2))
        return SimStatus::InvalidParam;
    SimWall& target = e.dec.walls[wall];
    if (!controlId.empty() && (!decimal(controlId, kMaxControlIdLen) || controlIdTaken(target, controlId, name)))
        return SimStatus::InvalidParam;
    SimCollection* existing = collection(target, name);
    if (!existing && target.collections.size() >= static_cast<std::size_t>(kMaxCollections))
        return SimStatus::InvalidParam;
    SimCollection c;
    c.name = name;
    c.type = type;
    // The id given comes first, then the one the replaced collection had, then the lowest free
    // number, so saving again without an id does not change the id.
    c.controlId = !controlId.empty()                         ? controlId
                  : existing && !existing->controlId.empty() ? existing->controlId
                                                             : freeControlId(target);
    c.blocks = target.blocks;
    for (auto& b : c.blocks)
        for (auto& w : b.windows)
            w.touring = false;
    if (!keepableCollection(c, target) || !e.keptGrows(keptBytes(c) - (existing ? keptBytes(*existing) : 0)))
        return SimStatus::InvalidParam;
    if (existing)
        *existing = std::move(c);
    else
        target.collections.push_back(std::move(c));
    return SimStatus::Ok;
}

SimStatus loadCollection(SimEdit& e, int wall, const std::string& name)
{
    if (!wallExists(e, wall))
        return SimStatus::NoSuchObject;
    SimWall& target = e.dec.walls[wall];
    const std::vector<SimBlock> blocks = target.blocks;
    const std::string current = target.currentCollection;
    // Loading also appends stop notices and wall changes, so the changes are copied along with the
    // blocks and the current name. The size is known only once the collection is on the wall; if
    // it is refused, all three go back.
    const SimChanges changes = e.changes;
    const SimStatus st = loadByName(e, wall, name);
    if (st == SimStatus::Ok && !e.keptGrows(keptStateBytes(target.blocks) - keptStateBytes(blocks))) {
        target.blocks = blocks;
        target.currentCollection = current;
        e.changes = changes;
        return SimStatus::InvalidParam;
    }
    return st;
}

// A null newName deletes. Collections are searched before combined plans, so a plan is reached
// only when no collection has the name. Keeping the same name is allowed and is not taken as a
// clash with itself.
SimStatus renameCollection(SimEdit& e, int wall, const std::string& name, const std::string* newName)
{
    if (!wallExists(e, wall))
        return SimStatus::NoSuchObject;
    SimWall& target = e.dec.walls[wall];
    auto it = std::find_if(target.collections.begin(), target.collections.end(),
                           [&](const SimCollection& c) { return c.name == name; });
    if (it == target.collections.end()) {
        auto plan = combinedPlan(target, name);
        if (plan == target.combined.end())
            return SimStatus::NoSuchObject;
        if (!newName) {
            target.combined.erase(plan);
            return SimStatus::Ok;
        }
        const bool taken = *newName != name &&
                           (collection(target, *newName) || combinedPlan(target, *newName) != target.combined.end());
        SimCombinedPlan renamed = *plan;
        renamed.name = *newName;
        if (newName->empty() || newName->size() >= static_cast<std::size_t>(wallkeys::kCombinedTextLen) || taken ||
            !keepableCombinedPlan(renamed))
            return SimStatus::InvalidParam;
        plan->name = *newName;
        return SimStatus::Ok;
    }
    if (!newName) {
        // Counted before the erase, while the collection can still be measured.
        e.keptGrows(-keptBytes(*it));
        target.collections.erase(it);
        return SimStatus::Ok;
    }
    if (newName->empty() || newName->size() > kMaxCollectionNameLen ||
        (*newName != name && collection(target, *newName)))
        return SimStatus::InvalidParam;
    SimCollection renamed = *it;
    renamed.name = *newName;
    if (!keepableCollection(renamed, target) ||
        !e.keptGrows(static_cast<long long>(newName->size()) - static_cast<long long>(name.size())))
        return SimStatus::InvalidParam;
    it->name = *newName;
    return SimStatus::Ok;
}

SimStatus setCollectionControlId(SimEdit& e, int wall, const std::string& name, const std::string& controlId)
{
    if (!wallExists(e, wall))
        return SimStatus::NoSuchObject;
    SimWall& target = e.dec.walls[wall];
    SimCollection* c = collection(target, name);
    if (!c) {
        auto plan = combinedPlan(target, name);
        if (plan == target.combined.end())
            return SimStatus::NoSuchObject;
        if (!decimal(controlId, static_cast<std::size_t>(wallkeys::kCombinedTextLen) - 1) ||
            combinedControlIdTaken(target, controlId, name))
            return SimStatus::InvalidParam;
        plan->controlId = controlId;
        return SimStatus::Ok;
    }
    // Unlike saveCollection, an empty id is refused here, since decimal does not accept it.
    // Setting the id the collection already has is fine.
    if (!decimal(controlId, kMaxControlIdLen) || controlIdTaken(target, controlId, name))
        return SimStatus::InvalidParam;
    c->controlId = controlId;
    return SimStatus::Ok;
}

SimStatus switchCollectionTour(SimEdit& e, int wall, bool start)
{
    if (!wallExists(e, wall))
        return SimStatus::NoSuchObject;
    SimWall& target = e.dec.walls[wall];
    if (!start) {
        if (target.touring) {
            target.touring = false;
            tourNotice(e, wall, 2);
        }
        return SimStatus::Ok;
    }
    if (target.touring)
        return SimStatus::Ok;
    const int first = nextTourIndex(target, -1);
    if (first < 0)
        return SimStatus::InvalidParam;
    // The order matters: loading sets the current collection, and the notice then reads it
    // together with the new index. The wall is listed in startedCollectionTours last. Starting
    // looks from -1, so names at the front that no longer exist are skipped.
    target.touring = true;
    target.tourIndex = first;
    loadByName(e, wall, target.tourCollections[first]);
    tourNotice(e, wall, 1);
    e.changes.startedCollectionTours.push_back(wall);
    return SimStatus::Ok;
}

bool stepCollectionTour(SimEdit& e, int wall, uint64_t run, int* intervalSeconds)
{
    if (!wallExists(e, wall))
        return false;
    SimWall& target = e.dec.walls[wall];
    // As with window tours, a step with another run number does nothing. When none of the tour's
    // names exists any more, the tour ends with a notice of state 2; intervalSeconds is written
    // only on true.
    if (!target.touring || target.tourRun != run)
        return false;
    const int next = nextTourIndex(target, target.tourIndex);
    if (next < 0) {
        target.touring = false;
        tourNotice(e, wall, 2);
        return false;
    }
    target.tourIndex = next;
    loadByName(e, wall, target.tourCollections[next]);
    tourNotice(e, wall, 1);
    *intervalSeconds = target.tourInterval > 0 ? target.tourInterval : 10;
    return true;
}

SimStatus setPower(SimEdit& e, int wall, const std::string& blockId, int unit, bool on)
{
    if (!wallExists(e, wall))
        return SimStatus::NoSuchObject;
    SimWall& target = e.dec.walls[wall];
    if (blockId.empty()) {
        // Without a block the call means the whole wall, where a single unit has no meaning, so
        // only -1 is accepted. Within a block, -1 means all its outputs and other values are an
        // index from 0.
        if (unit != -1)
            return SimStatus::InvalidParam;
        for (auto& b : target.blocks)
            for (auto& o : b.outputs)
                o.powered = on;
        return SimStatus::Ok;
    }
    auto it =
        std::find_if(target.blocks.begin(), target.blocks.end(), [&](const SimBlock& b) { return b.id == blockId; });
    if (it == target.blocks.end())
        return SimStatus::NoSuchObject;
    if (unit < -1 || unit >= static_cast<int>(it->outputs.size()))
        return SimStatus::InvalidParam;
    for (int i = 0; i < static_cast<int>(it->outputs.size()); ++i)
        if (unit == -1 || unit == i)
            it->outputs[i].powered = on;
    return SimStatus::Ok;
}

namespace {

std::string reportedChannelName(const SimWorldData& world, const SimSource& source)
{
    if (!source.enabled || source.address.empty())
        return std::string();
    for (const auto& d : world.decoders) {
        // A decoder of this world at that address and port is asked first: channelB is the index
        // from 0 into its ChannelTitle list. If it has no such entry the search goes on, in the
        // end to the RemoteDevice lists below.
        if (d.ip != source.address || d.port != source.port)
            continue;
        auto it = d.configs.find("ChannelTitle");
        if (it != d.configs.end() && source.channelB >= 0 && source.channelB < it->second.size())
            return it->second.at(source.channelB).toObject().value("Name").toString().toStdString();
    }
    const QString address = QString::fromStdString(source.address);
    for (const auto& d : world.decoders) {
        auto it = d.configs.find("RemoteDevice");
        if (it == d.configs.end())
            continue;
        for (const auto& v : it->second) {
            const QJsonObject r = v.toObject();
            if (r.value("Address").toString() != address || r.value("Port").toInt() != source.port)
                continue;
            const std::string name = r.value("Name").toString().toStdString();
            // A missing count is taken as 1 and smaller values are raised to 1. A device with one
            // input gives its plain name; with more, the channel number counted from 1 is added:
            // "Gate" with 4 inputs and channelB 2 gives "Gate 3".
            const int inputs = std::max(1, r.value("VideoInputs").toInt(1));
            return inputs == 1 ? name : name + " " + std::to_string(source.channelB + 1);
        }
    }
    return std::string();
}

} // namespace

std::string channelNameOf(const SimWorldData& world, const SimSource& source)
{
    // A title longer than the decoder's field is reported cut, as the device
    // reports it, so that a window showing that channel can be kept.
    return cutText(reportedChannelName(world, source), kSimChannelNameBytes);
}

} // namespace wallops
} // namespace sim
} // namespace velmora

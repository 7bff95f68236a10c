#pragma once
// The decoder's wall state in the SDK's records and back, in one place for
// the calls and the notifications.

#include <vqnetsdk/VqWallTypes.h>

#include <simworld/WallModel.h>

#include <string>
#include <vector>

namespace vqnet {

using velmora::sim::SimBlock;
using velmora::sim::SimCaption;
using velmora::sim::SimRect;
using velmora::sim::SimSource;
using velmora::sim::SimWall;
using velmora::sim::SimWindow;

VQ_RECT rectRecord(const SimRect& r);
SimRect rectOf(const VQ_RECT& r);

// Both keep the caller's size fields as they are.
void fillWindowSource(const SimSource& s, VQ_SPLIT_WINDOW_SOURCE* out);
SimSource sourceOf(const VQ_SPLIT_WINDOW_SOURCE& in);
void fillSplitSource(const SimSource& s, VQ_SPLIT_SOURCE* out);
SimSource sourceOf(const VQ_SPLIT_SOURCE& in);

void fillWindow(const SimWindow& w, VQ_SPLIT_WINDOW* out);
SimWindow windowOf(const VQ_SPLIT_WINDOW& in);
// The block's windows, front last, up to the scene record's capacity. The
// window records need their size set (checked by the caller).
void fillScene(const SimBlock& b, VQ_SPLIT_SCENE* out);
bool sceneWindowsSized(const VQ_SPLIT_SCENE& scene);
void fillWallDescription(const SimWall& w, VQ_MONITORWALL_COLLECTION_SCENE* out);
// The same for the given blocks under the wall's name (a collection's layout).
void fillWallDescription(const std::string& name, bool disabled, const std::vector<SimBlock>& blocks,
                         VQ_MONITORWALL_COLLECTION_SCENE* out);

void fillCaption(const SimCaption& c, VQ_SPLIT_OSD* out);
SimCaption captionOf(const VQ_SPLIT_OSD& in);

} // namespace vqnet

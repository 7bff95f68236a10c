#pragma once
// The decoder's wall configurations as texts: "MonitorWall" (the walls and
// their blocks, read only), "MonitorWallCollectionMap" (combined plans) and
// "MonitorWallCollectionTour" (each wall's collection tour). Channel -1 is
// every wall as a JSON array, channel n wall n as one object. The keys are
// spelled here once, for the decoder and for the configuration SDK.

namespace velmora {
namespace sim {
namespace wallkeys {

constexpr const char* kMonitorWall = "MonitorWall";
constexpr const char* kCollectionMap = "MonitorWallCollectionMap";
constexpr const char* kCollectionTour = "MonitorWallCollectionTour";

// "MonitorWall": {"Name", "Enable", "GridColumns", "GridRows", "Blocks": [
//   {"CompositeID", "Name", "OutputColumns", "OutputRows", "Rect": [l, t, r, b],
//    "Outputs": [{"Channel", "Name"}]}]}
constexpr const char* kName = "Name";
constexpr const char* kEnable = "Enable";
constexpr const char* kGridColumns = "GridColumns";
constexpr const char* kGridRows = "GridRows";
constexpr const char* kBlocks = "Blocks";
constexpr const char* kCompositeId = "CompositeID";
constexpr const char* kOutputColumns = "OutputColumns";
constexpr const char* kOutputRows = "OutputRows";
constexpr const char* kRect = "Rect";
constexpr const char* kOutputs = "Outputs";
constexpr const char* kChannel = "Channel";

// "MonitorWallCollectionMap": {"Plans": [{"Name", "VideoPlan", "AdditionalPlan", "ControlID"}]}
constexpr const char* kPlans = "Plans";
constexpr const char* kVideoPlan = "VideoPlan";
constexpr const char* kAdditionalPlan = "AdditionalPlan";
constexpr const char* kControlId = "ControlID";

// "MonitorWallCollectionTour": {"Interval": seconds, "Collections": [names]}
constexpr const char* kInterval = "Interval";
constexpr const char* kCollections = "Collections";

// Room of the device's records for them.
constexpr int kMaxCombinedPerWall = 32;
constexpr int kCombinedTextLen = 32; // bytes with the NUL
constexpr int kMaxTourCollections = 64;
constexpr int kTourNameLen = 128; // bytes with the NUL

} // namespace wallkeys
} // namespace sim
} // namespace velmora

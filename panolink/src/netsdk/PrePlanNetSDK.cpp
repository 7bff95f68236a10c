// The pre-plan back end's readers: collections as list entries and as full
// plans, the combined items of "MonitorWallCollectionMap", and the relay of
// plan-tour notifications to the caller's callback.
#include "PrePlanNetSDK.h"

#include "NetLimits.h"
#include "NetRecords.h"
#include "PrePlanNetRoom.h"
#include "ReusedRecords.h"
#include "VendorArray.h"

#include <foundation/Log.h>
#include <vqconfigsdk/VqConfigSdk.h>
#include <vqnetsdk/VqNetSdk.h>
#include <vqnetsdk/VqNetWall.h>

#include <cstring>

namespace Panolink {

namespace {

// Every collection record with its size set and, when blocks are given, its
// own 80 blocks wired in, each with its own 80 outputs; without blocks, none
// (the records are kept between reads: a block pointer of an earlier read
// must not stay behind).
void WireCollections(const ReusedRecords<VQ_MONITORWALL_COLLECTION>& collections,
                     const ReusedRecords<VQ_MONITORWALL_BLOCK>* blocks,
                     const ReusedRecords<VQ_MONITORWALL_OUTPUT>* outputs)
{
    for (std::size_t c = 0; c < collections.size(); ++c) {
        VQ_MONITORWALL_COLLECTION& collection = collections[c];
        collection.dwSize = sizeof collection;
        if (!blocks) {
            // Pointer and capacity are cleared together, so the SDK is offered no blocks to fill.
            collection.stuScene.pBlocks = nullptr;
            collection.stuScene.nMaxBlockCount = 0;
            // Also skips the screen entries further down; a plain list reads just name, type and
            // control id from each record.
            continue;
        }
        collection.stuScene.dwSize = sizeof collection.stuScene;
        // All blocks lie in one flat array, 80 to a collection: collection 2 starts at block 160.
        // The array must therefore hold at least collections.size() times 80 records.
        collection.stuScene.pBlocks = blocks->get() + c * PrePlanRoom::kBlocks;
        collection.stuScene.nMaxBlockCount = PrePlanRoom::kBlocks;
        for (int b = 0; b < PrePlanRoom::kBlocks; ++b) {
            VQ_MONITORWALL_BLOCK& block = collection.stuScene.pBlocks[b];
            block.dwSize = sizeof block;
            // Outputs are flat as well, 80 to a block, counted across all collections. Collection
            // 2, block 3 is block 2 * 80 + 3 = 163 overall, so its outputs start at 163 * 80 =
            // 13040.
            block.pOutputs = outputs->get() + (c * PrePlanRoom::kBlocks + b) * PrePlanRoom::kOutputs;
            block.nMaxOutputCount = PrePlanRoom::kOutputs;
            for (int o = 0; o < PrePlanRoom::kOutputs; ++o)
                block.pOutputs[o].dwSize = sizeof(VQ_MONITORWALL_OUTPUT);
        }
        // Each nested record states its own size, down to windows and captions. The loops cover
        // the full arrays, as how many entries the device will fill is not known before the call.
        for (VQ_COLLECTION_SPLIT& split : collection.stuSplits) {
            split.dwSize = sizeof split;
            for (VQ_COLLECTION_WINDOW& window : split.stuWindows)
                window.dwSize = sizeof window;
            for (VQ_SPLIT_OSD& caption : split.stuOSD)
                caption.dwSize = sizeof caption;
        }
    }
}

// The read of a collection list: 30 records; false when the device refused.
// *result is the call's result.
bool ListOnDevice(long deviceId, int tvWallId, const ReusedRecords<VQ_MONITORWALL_COLLECTION>& collections, int waitMs,
                  int* count, int* result)
{
    VQ_IN_WALL_COLLECTIONS in{};
    in.dwSize = sizeof in;
    in.nWallID = tvWallId;
    VQ_OUT_WALL_COLLECTIONS out{};
    out.dwSize = sizeof out;
    out.pCollections = collections.get();
    // The capacity comes from the buffer itself, and the count below is held to the same number,
    // so a larger count from the device cannot lead a reader past the records.
    out.nMaxCollectionsCount = static_cast<int>(collections.size());
    *result = VQNET_GetMonitorWallCollections(deviceId, &in, &out, waitMs);
    *count = Bounded(out.nCollectionsCount, static_cast<int>(collections.size()));
    // Non-zero is enough to use the records. The raw result is passed out too, because
    // listCollections goes on to ask for exactly 1.
    return *result != 0;
}

// Takes the wall id from the request that was made, not from the collection record.
PrePlanBasicInfo_t EntryOf(const VQ_MONITORWALL_COLLECTION& collection, int tvWallId)
{
    PrePlanBasicInfo_t entry;
    entry.tvWallId = tvWallId;
    entry.planType = collection.nType;
    entry.planName = FieldText(collection.szName);
    entry.ctrlId = FieldText(collection.szControlID);
    return entry;
}

TVWallScreen_t ScreenOf(const VQ_MONITORWALL_BLOCK& block)
{
    TVWallScreen_t screen;
    screen.compositeId = FieldText(block.szCompositeID);
    screen.name = FieldText(block.szName);
    screen.rect = RectOf(block.stuRect);
    // A block without wired outputs counts as having none, whatever number the device reports;
    // otherwise the number is held to the 80 that WireCollections gave each block.
    const int outputs = block.pOutputs ? Bounded(block.nRetOutputCount, PrePlanRoom::kOutputs) : 0;
    for (int o = 0; o < outputs; ++o) {
        TVWallOutput_t output;
        output.name = FieldText(block.pOutputs[o].szName);
        output.channel = block.pOutputs[o].nChannel;
        screen.outputs.push_back(output);
    }
    return screen;
}

// A collection as a plan: its layout and, per screen entry, the window
// geometry; whether any entry shows an enabled caption or a background.
PrePlanInfo_t PlanOf(const VQ_MONITORWALL_COLLECTION& collection)
{
    PrePlanInfo_t plan;
    plan.planName = FieldText(collection.szName);
    plan.ctrlId = FieldText(collection.szControlID);
    plan.planType = collection.nType;
    const VQ_MONITORWALL_COLLECTION_SCENE& scene = collection.stuScene;
    plan.layout.enabled = scene.bEnable != 0;
    plan.layout.name = FieldText(scene.szWallName);
    // Columns go first, rows second: a grid of 4 columns and 3 rows gives 4 and 3.
    plan.layout.layoutValue1 = scene.nGridColumns;
    plan.layout.layoutValue2 = scene.nGridRows;
    // The same guard as for outputs: no block pointer means no screens, and the returned count is
    // held to the 80 wired blocks.
    const int blocks = scene.pBlocks ? Bounded(scene.nRetBlockCount, PrePlanRoom::kBlocks) : 0;
    for (int b = 0; b < blocks; ++b)
        plan.layout.screens.push_back(ScreenOf(scene.pBlocks[b]));
    const int splits = Bounded(collection.nSplitCount, PrePlanRoom::kScreenEntries);
    for (int s = 0; s < splits; ++s) {
        const VQ_COLLECTION_SPLIT& split = collection.stuSplits[s];
        TVWallScene_t out;
        out.compositeId = FieldText(split.szCompositeID);
        out.freeLayout = split.nSplitMode == 2000;
        // Each count inside the record is bounded by the room of its own array before the loop
        // uses it: 32 screen entries, 128 windows, 20 captions.
        const int windows = Bounded(split.nWindowCount, PrePlanRoom::kWindows);
        for (int w = 0; w < windows; ++w) {
            WindowInfo_t window;
            window.windowId = split.stuWindows[w].nWindowID;
            window.zOrder = split.stuWindows[w].nZOrder;
            window.rect = RectOf(split.stuWindows[w].stuRect);
            out.windows.push_back(window);
        }
        // Captions are tested, not copied. One enabled caption in any screen entry sets the flag
        // for the whole plan, and later entries cannot clear it; mergeCombinePrePlans passes the
        // flag on to combined plans.
        const int captions = Bounded(split.nOSDCount, PrePlanRoom::kCaptions);
        for (int c = 0; c < captions; ++c)
            if (split.stuOSD[c].bEnable)
                plan.hasCaptions = true;
        if (split.bBackground == 1)
            plan.hasBackground = true;
        plan.scenes.push_back(std::move(out));
    }
    return plan;
}

} // namespace

CPrePlanNetSDK::CPrePlanNetSDK(SDKDeviceMgrSvr* pDevices, const SvrBusContext& context)
    : m_context(context), m_pDevices(pDevices), m_tasks(context)
{
}

CPrePlanNetSDK::~CPrePlanNetSDK()
{
    // Comes first because posted tasks work on this object through a plain pointer and use its
    // members.
    m_tasks.Finish();
    // The relays leave the table before their subscriptions are detached, so a notification that
    // arrives in between finds no relay for its handle and is dropped by onCollectionTour.
    for (const auto& subscription : m_tourRelays.TakeEvery([](const TourRelay&) { return true; }))
        VQNET_DetachCollectionTour(subscription.first);
}

// Appends to out without clearing it, which lets syncGetPrePlanBasicInfos gather listed and
// combined plans in one vector. Returns 0 when the device answered 1, otherwise -1.
int CPrePlanNetSDK::listCollections(long deviceId, int tvWallId, std::vector<PrePlanBasicInfo_t>* out)
{
    // 30 records of about 1 MiB: kept between reads, as a list is read for
    // every wall of every device when the home page lists its plans.
    ReusedRecords<VQ_MONITORWALL_COLLECTION> collections(PrePlanRoom::kCollections);
    if (!collections.ok()) {
        Foundation::Log(Foundation::LogLevel::Error,
                        "new(std::nothrow) VQ_MONITORWALL_COLLECTION[stuOutParam.nMaxCollectionsCount] failed\n");
        return -1;
    }
    WireCollections(collections, nullptr, nullptr);
    int count = 0;
    int result = 0;
    // Entries are appended for any non-zero result, but the return value below is 0 for 1 alone. A
    // caller that must not use a partial answer has to check the return value, as
    // getPrePlanBasicInfos does.
    if (ListOnDevice(deviceId, tvWallId, collections, PrePlanWait::kList, &count, &result)) {
        out->reserve(out->size() + static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            out->push_back(EntryOf(collections[i], tvWallId));
    }
    return result == 1 ? 0 : -1;
}

// Reads the same collections as listCollections, but with blocks and outputs wired in, which is
// why it waits up to 60000 ms instead of 20000. On failure out is left as it was, since plans are
// appended after the device has answered.
int CPrePlanNetSDK::getCollectionDetails(long deviceId, int tvWallId, std::vector<PrePlanInfo_t>* out)
{
    ReusedRecords<VQ_MONITORWALL_COLLECTION> collections(PrePlanRoom::kCollections);
    if (!collections.ok()) {
        Foundation::Log(Foundation::LogLevel::Error, "new(std::nothrow) VQ_MONITORWALL_COLLECTION failed\n");
        return -1;
    }
    // The collection records will point into this array and the outputs array, so both have to
    // stay alive until PlanOf has copied the last collection below.
    ReusedRecords<VQ_MONITORWALL_BLOCK> blocks(PrePlanRoom::kCollections * PrePlanRoom::kBlocks);
    if (!blocks.ok()) {
        Foundation::Log(Foundation::LogLevel::Error,
                        " new(std::nothrow) "
                        "VQ_MONITORWALL_BLOCK[ZEKSDK_TVWALL_MAX_SCHEME_COUNT][ZEKSDK_TVWALL_MAX_SCREEN_COUNT] "
                        "failed \n");
        return -1;
    }
    // Room for the worst case: 30 collections of 80 blocks are 2400 blocks, and 80 outputs for
    // each make 192000 output records.
    ReusedRecords<VQ_MONITORWALL_OUTPUT> outputs(PrePlanRoom::kCollections * PrePlanRoom::kBlocks *
                                               PrePlanRoom::kOutputs);
    if (!outputs.ok()) {
        Foundation::Log(Foundation::LogLevel::Error,
                        "new(std::nothrow) VQ_MONITORWALL_OUTPUT[ZEKSDK_TVWALL_MAX_SCHEME_COUNT]"
                        "[ZEKSDK_TVWALL_MAX_SCREEN_COUNT][ZEKSDK_TVWALL_MAX_SCREEN_COUNT]; failed");
        return -1;
    }
    // Must run before the device call, which writes through these pointers and reads these sizes.
    WireCollections(collections, &blocks, &outputs);
    int count = 0;
    int result = 0;
    if (!ListOnDevice(deviceId, tvWallId, collections, PrePlanWait::kDetails, &count, &result))
        return -1;
    for (int i = 0; i < count; ++i)
        out->push_back(PlanOf(collections[i]));
    return 0;
}

// Works in two steps: fetch the configuration as text, then have the configuration SDK parse it
// into the map record. Items are appended to out from every wall entry of the map, at most 16 * 32
// = 512, without a filter on the wall. On failure out is untouched, as appending starts after the
// parse.
int CPrePlanNetSDK::getCombinePrePlans(long deviceId, std::vector<PrePlanBasicInfo_t>* out, int channel,
                                       int requestValue)
{
    // The text buffer (1 MiB) and the map record (98 KiB) are kept between
    // reads, as the map is read with every plan list of every wall.
    ReusedRecords<char> text(PrePlanRoom::kTextBytes);
    if (!text.ok()) {
        Foundation::Log(Foundation::LogLevel::Error, "new(std::nothrow) char[JSON_BUFFER_MDEDIUM_LEN] failed\n");
        return -1;
    }
    int error = 0;
    if (!VQNET_GetDevConfig(deviceId, VQ_CFG_MONITOR_WALL_COLLECTION_MAP, channel, text.get(),
                            static_cast<int>(text.size()), &error, PrePlanWait::kConfig))
        return -1;
    text[text.size() - 1] = '\0'; // a device that fills the buffer still ends within it
    ReusedRecords<VQ_CFG_MONITOR_WALL_COLLECTION_MAP_INFO> map(1);
    if (!map.ok()) {
        Foundation::Log(Foundation::LogLevel::Error, "new VQ_CFG_MONITOR_WALL_COLLECTION_MAP_INFO failed");
        return -1;
    }
    // Size and request value are inputs to the parser, so they are set before it runs.
    map[0].dwSize = sizeof map[0];
    map[0].nRequest = requestValue;
    if (!VQNET_ParseData(VQ_CFG_MONITOR_WALL_COLLECTION_MAP, text.get(), map.get(), static_cast<uint32_t>(map.bytes()),
                         nullptr))
        return -1;
    const int walls = Bounded(map[0].nWallCount, PrePlanRoom::kMapWalls);
    for (int n = 0; n < walls; ++n) {
        const VQ_CFG_MONITOR_WALL_COLLECTION_MAP_WALL& wall = map[0].stuWalls[n];
        const int items = Bounded(wall.nItemCount, PrePlanRoom::kCombinedItems);
        for (int i = 0; i < items; ++i) {
            const VQ_CFG_MONITOR_WALL_COMBINED_ITEM& item = wall.stuItems[i];
            PrePlanBasicInfo_t entry;
            // Type 3 marks a combined plan. It holds no layout of its own, just the names of a
            // video plan and an additional plan, which mergeCombinePrePlans looks up as types 1
            // and 2.
            entry.planType = 3;
            entry.planName = FieldText(item.szName);
            entry.ctrlId = FieldText(item.szControlID);
            entry.videoPlanName = FieldText(item.szVideoPlan);
            entry.additionalPlanName = FieldText(item.szAdditionalPlan);
            out->push_back(std::move(entry));
        }
    }
    return 0;
}

// Builds a full plan for each item whose two parts are both among the plans, and appends it behind
// them; the parts stay in the list. An item with one part missing is dropped. For an item C made
// of V and A, the result is named C, with V's layout and windows and A's caption and background
// flags.
void CPrePlanNetSDK::mergeCombinePrePlans(const std::vector<PrePlanBasicInfo_t>& entries,
                                          std::vector<PrePlanInfo_t>* plans)
{
    if (entries.empty() || plans->empty())
        return;
    // Results are gathered apart, because adding to *plans inside the loop could move the elements
    // being walked over.
    std::vector<PrePlanInfo_t> combined;
    for (const PrePlanBasicInfo_t& entry : entries) {
        PrePlanInfo_t plan;
        bool videoFound = false;
        bool additionalFound = false;
        // The parts may come in either order, since each branch fills fields the other leaves
        // alone. If two plans share a type and name, the first is taken, as the found flag closes
        // that branch.
        for (const PrePlanInfo_t& part : *plans) {
            if (!videoFound && part.planType == 1 && part.planName == entry.videoPlanName) {
                videoFound = true;
                // Layout and windows are copied, not moved: several items may be built on the same
                // video plan.
                plan.layout = part.layout;
                plan.scenes = part.scenes;
                plan.planName = entry.planName;
                plan.ctrlId = entry.ctrlId;
                plan.videoPlanName = entry.videoPlanName;
                plan.planType = 3;
            } else if (!additionalFound && part.planType == 2 && part.planName == entry.additionalPlanName) {
                additionalFound = true;
                plan.hasCaptions = part.hasCaptions;
                plan.hasBackground = part.hasBackground;
                plan.additionalPlanName = entry.additionalPlanName;
            }
            if (videoFound && additionalFound) {
                // The plan is moved away here, so the break must follow at once; going on would
                // write into an emptied plan.
                combined.push_back(std::move(plan));
                break;
            }
        }
    }
    plans->insert(plans->end(), combined.begin(), combined.end());
}

// Fills a map record the caller owns, for changing and writing back, where getCombinePrePlans
// turns the map into list entries. The record is untouched if the read fails, but already cleared
// if the parse fails, so its content counts only when 0 is returned.
int CPrePlanNetSDK::getCombineNewDevCfg(long deviceId, VQ_CFG_MONITOR_WALL_COLLECTION_MAP_INFO* record, int channel,
                                        int requestValue)
{
    if (!record) {
        Foundation::Log(Foundation::LogLevel::Info, "Input param pCmbineInfo is nullptr\n");
        return -1;
    }
    VendorArray<char> text(PrePlanRoom::kTextBytes);
    if (!text.ok()) {
        Foundation::Log(Foundation::LogLevel::Info, "new(std::nothrow) char[JSON_BUFFER_MDEDIUM_LEN] failed\n");
        return -1;
    }
    int error = 0;
    const int result = VQNET_GetDevConfig(deviceId, VQ_CFG_MONITOR_WALL_COLLECTION_MAP, channel, text.get(),
                                          static_cast<int>(text.size()), &error, PrePlanWait::kConfig);
    // The text is logged as a C string below, even after a failed read, so it needs its NUL before
    // the result is looked at.
    text[text.size() - 1] = '\0';
    // After a refused read the log line shows an empty text instead of whatever the buffer held.
    if (!result)
        text[0] = '\0';
    Foundation::Log(Foundation::LogLevel::Info, "********getCombineNewDevCfg Info : %s ********", text.get());
    if (!result)
        return -1;
    // Clears what the caller's record held before, so old items cannot mix with the parsed ones;
    // the size and request value have to be set after this.
    std::memset(static_cast<void*>(record), 0, sizeof *record);
    record->dwSize = sizeof *record;
    record->nRequest = requestValue;
    // A text that does not parse is no map to change: writing it back would lose every item.
    if (!VQNET_ParseData(VQ_CFG_MONITOR_WALL_COLLECTION_MAP, text.get(), record, sizeof *record, nullptr))
        return -1;
    // A result other than 1 still gives -1 here, even though the record has been filled.
    return result == 1 ? 0 : -1;
}

// Static entry point for the device SDK: pUser brings back the object, and the handle finds the
// relay of that one subscription. The relay is copied into a local, and the caller's callback is
// called from that copy.
void CPrePlanNetSDK::onCollectionTour(long loginId, long handle, const VQ_COLLECTION_TOUR_STATE_INFO* pState,
                                      uint32_t stateSize, void* pUser)
{
    auto* self = static_cast<CPrePlanNetSDK*>(pUser);
    if (!self || !pState)
        return;
    TourRelay relay;
    if (!self->m_tourRelays.Find(handle, &relay) || !relay.callback)
        return; // detached meanwhile
    // The caller's record has the device record's layout; hand it a copy of its own type.
    PrePlanTourState_t state{};
    static_assert(sizeof state == sizeof *pState, "plan-tour state record layout");
    // Copies no more than the smaller of the two sizes. A shorter device record leaves the rest of
    // state zero, and a longer one is cut at the end of state.
    std::memcpy(&state, pState, std::min<std::size_t>(sizeof state, stateSize));
    // Both texts are closed by hand, as the raw copy may bring a field filled to its last byte.
    state.planName[sizeof state.planName - 1] = '\0';
    state.text2[sizeof state.text2 - 1] = '\0';
    // state lives on this stack frame, so the callback must copy what it wants to keep. The size
    // passed is that of the full record, even when the device sent fewer bytes.
    relay.callback(loginId, handle, &state, static_cast<int>(sizeof state), relay.user);
}

} // namespace Panolink

// Walls and screens of a video platform: the wall list, one wall's screens
// with their keys, grid cells and capabilities, scenes, and the first map of
// a loaded wall.
#include "TVWallZEKSDK.h"

#include "ZekLog.h"
#include "ZekRecords.h"

#include <toolgrain/Util.h>

#include <algorithm>
#include <cstring>

namespace Panolink {

namespace {

// A screen's output in its key: none, its only output, or the screen itself.
int keyOutputId(const ZEKSDK_TVWALL_SCREEN& screen, int outputs)
{
    // With one output of id 12 the key carries 12; with four outputs on screen 7 it carries 7.
    // Callers pass the clamped count, so stuOutputs[0] is read only when it is filled.
    return outputs == 0 ? 0 : outputs == 1 ? screen.stuOutputs[0].nOutputId : screen.nScreenId;
}

// The windows a map sends for a scene; those that go with it are remembered.
void fillSceneScreen(ZEKSDK_TVWALL_SCREEN_INFO* record, const TVWallScene_t& scene, const WallKey& key,
                     CZekArena& arena, std::vector<CTVWallZEKSDK::KnownWindow>* remembered, bool* sentWindows)
{
    fillScreenRecord(record, key);
    const int n = static_cast<int>(std::min<std::size_t>(scene.windows.size(), kZekMaxWindows));
    // A scene without windows needs no array and counts as sent. When the array is missing for a
    // scene that has windows, the screen goes out empty and sentWindows is false, which keeps the
    // caller from remembering windows the platform never got.
    record->pWindows = arena.Array<ZEKSDK_TVWALL_WND_INFO>(
        n, "new(std::nothrow) ZEKSDK_TVWALL_WND_INFO[stuScreenInfo.uiTotal] failed\n");
    *sentWindows = n == 0 || record->pWindows;
    if (!record->pWindows)
        return;
    // Both counts are set only once the array exists, so the record never announces windows it
    // does not carry.
    record->uiTotal = static_cast<uint32_t>(n);
    record->nWindowCount = n;
    for (int i = 0; i < n; ++i) {
        const WindowInfo_t& w = scene.windows[i];
        ZEKSDK_TVWALL_WND_INFO& r = record->pWindows[i];
        fillWindowRecord(&r, w);
        // A window whose source is disabled is sent without one and is still remembered, as that
        // is what the platform was given.
        if (w.source.enabled) {
            r.pVideoSources = arena.Array<ZEKSDK_TVWALL_VIDEO_SOURCE_INFO>(
                1, "new(std::nothrow) ZEKSDK_TVWALL_VIDEO_SOURCE_INFO[stuWindowInfo.uiVideoSourceNum] failed\n");
            if (!r.pVideoSources)
                continue; // sent without its source, and not remembered
            fillVideoSource(r.pVideoSources, w.source.platform);
            r.uiVideoSourceNum = 1;
        }
        // The platform cannot report what its windows were last given, so source and tour entries
        // are kept here beside the place of the window.
        CTVWallZEKSDK::KnownWindow known(w.windowId, w.zOrder, w.rect);
        known.source = w.source;
        known.tour = w.tourEntries;
        remembered->push_back(known);
    }
}

} // namespace

// pDevices is not owned and may be null, in which case walls get no lasting name. pSources is
// shared with the pre-plan back end, which marks there the walls its tours have remade.
CTVWallZEKSDK::CTVWallZEKSDK(SDKDeviceMgrSvr* pDevices, const SvrBusContext& context,
                             std::shared_ptr<CZekWindowSources> pSources)
    : m_pDevices(pDevices), m_pSources(std::move(pSources)), m_tasks(context)
{
}

CTVWallZEKSDK::~CTVWallZEKSDK() = default;

ITVWall::GetTvWallUpdateStatus CTVWallZEKSDK::UpdateStatus(long deviceId, int tvWallId)
{
    ITVWall::GetTvWallUpdateStatus status;
    status.deviceId = deviceId;
    status.tvWallId = tvWallId;
    status.update = true;
    return status;
}

// Appends to walls. Returns -1 when there is no memory for the list, otherwise the SDK's own
// result, so callers can tell the two failures apart.
int CTVWallZEKSDK::ReadWallList(long deviceId, std::vector<TvWallBaseInfo_t>* walls)
{
    std::unique_ptr<ZEKSDK_TVWALL_LIST> list = NewZeroed<ZEKSDK_TVWALL_LIST>();
    if (!list)
        return -1;
    const int result = ZEKSDK_GetTVWallList(zekHandle(deviceId), list.get(), sizeof(ZEKSDK_TVWALL_LIST));
    if (result != ZEKSDK_OK)
        return result;
    // The count comes from the platform and indexes a fixed array, so it is limited to the array's
    // size.
    const int count = clampCount(list->nCount, ZEKSDK_TVWALL_MAX_WALLS);
    for (int i = 0; i < count; ++i) {
        const ZEKSDK_TVWALL_LIST_ENTRY& entry = list->stuWalls[i];
        TvWallBaseInfo_t wall;
        wall.tvWallId = entry.nTvWallId;
        // Walls in other states are listed too, just not as enabled; LoadWall, in contrast, treats
        // state 0 as no wall at all.
        wall.enabled = entry.nState == 1;
        wall.name = UTIL::CUtil::utf8ToLocal(fieldText(entry.szName));
        walls->push_back(wall);
    }
    return ZEKSDK_OK;
}

int CTVWallZEKSDK::getTVWallLayout(long deviceId)
{
    return m_tasks.Post(
        this,
        [](CTVWallZEKSDK*, long deviceId) {
            // Starts as a failure and becomes a success only at the end, so each early return
            // already carries the right answer.
            auto event = FailedAnswer<ITVWall::GetTVWallInfoEvent>(Asked::Device(deviceId), 0);
            const int result = ReadWallList(deviceId, &event.walls);
            // This -1 is ReadWallList's own sign for missing memory and no SDK code, so it is not
            // put into errorCode.
            if (result == -1) {
                event.walls.clear();
                return event;
            }
            if (result != ZEKSDK_OK) {
                ZEK_PRINT_AND_LOG(
                    "[Debug][CTVWallZEKSDK::getTVWallLayout] GetTVWallList failed! \t DevID: %ld,errorCode: [%u].\n",
                    deviceId, static_cast<unsigned>(result));
                event.walls.clear();
                event.errorCode = static_cast<unsigned>(result);
                return event;
            }
            event.success = true;
            return event;
        },
        deviceId);
}

// Runs on the caller's thread and blocks for the SDK call, unlike getTVWallLayout.
int CTVWallZEKSDK::getAllTvWallBaseInfo(long deviceId, std::vector<TvWallBaseInfo_t>* walls)
{
    if (!walls)
        return -1;
    // Read into a list of its own first, so on failure the caller's list is untouched; on success
    // the walls are added behind what it already holds.
    std::vector<TvWallBaseInfo_t> read;
    if (ReadWallList(deviceId, &read) != ZEKSDK_OK)
        return -1;
    walls->insert(walls->end(), read.begin(), read.end());
    return 0;
}

int CTVWallZEKSDK::getSingleTVWall(long deviceId, int tvWallId, std::string tvWallName, unsigned requestId)
{
    m_pSources->Forget(deviceId);
    // What is kept of the platform's walls is named by what lasts: its
    // address and port, looked up while the session is the device list's.
    if (const std::shared_ptr<DeviceMgr::IDevice> device = m_pDevices ? m_pDevices->FindDevice(deviceId).lock() : nullptr)
        if (const char* ip = device->GetIP()) {
            std::lock_guard<std::mutex> lock(m_stateMutex);
            // If a platform is device 5 now and device 9 after a new login, both ids lead to the
            // same address and port. Wall 2 then has the same WallName under both, and the windows
            // learned under 5 are found again under 9.
            m_mapPlatformOf[deviceId] = {ip, device->GetPort()};
        }
    // The name is kept with the request but a platform wall is found by id.
    return m_tasks.Post(
        this,
        [](CTVWallZEKSDK* self, long deviceId, int tvWallId, const std::string&, unsigned requestId) {
            // LoadWall does not know the request, so its id is put on here for each outcome,
            // failures included.
            ITVWall::GetSingleTVWallEvent event = LoadWall(self, deviceId, tvWallId);
            event.requestId = requestId;
            return event;
        },
        deviceId, tvWallId, tvWallName, requestId);
}

// Reads the platform without holding m_stateMutex, builds the layout, the scenes and the
// remembered screens side by side, and only then takes the lock to exchange the current wall. A
// failure to read the wall list returns before the remembered state is touched.
ITVWall::GetSingleTVWallEvent CTVWallZEKSDK::LoadWall(CTVWallZEKSDK* self, long deviceId, int tvWallId)
{
    ITVWall::GetSingleTVWallEvent event;
    event.deviceId = deviceId;
    event.tvWallId = tvWallId;
    event.wallUsable = false;
    event.locked = false;
    // Success speaks of the requests only: a wall the platform does not list, or lists with state
    // 0, is answered with success true and wallUsable false.
    event.success = true;
    std::unique_ptr<ZEKSDK_TVWALL_LIST> list = NewZeroed<ZEKSDK_TVWALL_LIST>();
    if (!list) {
        event.success = false;
        ZEK_PRINT_AND_LOG(
            "[Debug][CTVWallZEKSDK::getSingleTVWall] new ZEKSDK_TVWALL_LIST failed! \t DevID: %ld, TVWallId %d.\n",
            deviceId, tvWallId);
        return event;
    }
    int result = ZEKSDK_GetTVWallList(zekHandle(deviceId), list.get(), sizeof(ZEKSDK_TVWALL_LIST));
    if (result != ZEKSDK_OK) {
        event.success = false;
        ZEK_PRINT_AND_LOG("[Debug][CTVWallZEKSDK::getSingleTVWall] GetTVWallList failed! \t DevID: %ld, TVWallId %d, "
                          "errorCode: [%u].\n",
                          deviceId, tvWallId, static_cast<unsigned>(result));
        return event;
    }
    const ZEKSDK_TVWALL_LIST_ENTRY* found = nullptr;
    // found points into list, so list has to live as long as found is used.
    for (int i = 0; i < clampCount(list->nCount, ZEKSDK_TVWALL_MAX_WALLS) && !found; ++i)
        if (list->stuWalls[i].nTvWallId == tvWallId && list->stuWalls[i].nState != 0)
            found = &list->stuWalls[i];

    std::vector<PlatformScreenEntry> screens;
    if (found) {
        event.wallUsable = true;
        event.layout.tvWallId = found->nTvWallId;
        event.layout.enabled = found->nState == 1;
        event.layout.name = UTIL::CUtil::utf8ToLocal(fieldText(found->szName));
        event.layout.layoutValue1 = 1;
        event.layout.layoutValue2 = 1;
        std::unique_ptr<ZEKSDK_TVWALL_INFO> info = NewZeroed<ZEKSDK_TVWALL_INFO>();
        // Missing memory is given the value -1 and so takes the same failure path as an SDK error.
        result = info ? ZEKSDK_GetTVWallInfo(zekHandle(deviceId), found->nTvWallId, info.get()) : -1;
        if (result != ZEKSDK_OK) {
            event.success = false;
            ZEK_PRINT_AND_LOG("[Debug][CTVWallZEKSDK::getSingleTVWall] GetTVWallInfo failed! \t DevID: %ld, TVWallId "
                              "%d, errorCode: [%u].\n",
                              deviceId, tvWallId, static_cast<unsigned>(result));
            std::lock_guard<std::mutex> lock(self->m_stateMutex);
            // Has to come before the three resets, because it reads the screens, the device and
            // the on-wall flag they wipe. Device -1 then marks that no wall is loaded, which
            // KeepCurrentWall and PutOnWall check.
            self->KeepCurrentWall();
            self->m_vecScreens.clear();
            self->m_lCurDevice = -1;
            self->m_bOnWall = false;
            return event;
        }
        const int count = clampCount(info->nScreenCount, ZEKSDK_TVWALL_MAX_SCREENS);
        // The wall's grid cell: its smallest screen, enabled or not.
        float unitW = 0, unitH = 0;
        smallestCell(info->stuScreens, count, &unitW, &unitH);
        for (int i = 0; i < count; ++i) {
            const ZEKSDK_TVWALL_SCREEN& s = info->stuScreens[i];
            if (!s.bEnabled)
                continue;
            // Limited before use, as the count indexes stuOutputs both here and in keyOutputId.
            const int outputs = clampCount(s.nOutputCount, ZEKSDK_TVWALL_MAX_OUTPUTS);
            // The same key names the screen in the layout, in the scenes and in the remembered
            // entries, and RecallWall matches kept windows by it. A part of the key that changes
            // on the platform therefore makes the screen a new one with no known windows.
            const std::string key = encodeWallKey(found->nExtra, found->nTvWallId, s.nScreenId, keyOutputId(s, outputs),
                                                  fieldText(s.szScreenCode));
            TVWallScreen_t screen;
            screen.compositeId = key;
            screen.name = UTIL::CUtil::utf8ToLocal(fieldText(s.szName));
            // A screen joined from several outputs counts in cells of its
            // smallest output, for itself and the screens after it.
            if (outputs > 1)
                smallestCell(s.stuOutputs, outputs, &unitW, &unitH);
            // rect is the place in grid cells, rectF the platform's own coordinates. The cell size
            // has to be settled before this call, which is why the outputs are looked at first.
            screen.rect = gridRect(s.fX, s.fY, s.fWidth, s.fHeight, unitW, unitH);
            screen.rectF.x = s.fX;
            screen.rectF.y = s.fY;
            screen.rectF.width = s.fWidth;
            screen.rectF.height = s.fHeight;

            TVWallScene_t scene;
            scene.compositeId = key;
            scene.freeLayout = true;
            WallKey decoded;
            decodeWallKey(key, &decoded);
            // GetScreenSplitCap can succeed without finding the screen and then leaves cap alone,
            // so -1 tells "not listed" from a listed 0. The fallback also covers a failed call: a
            // screen with 2 outputs gets 2 * 36 = 72.
            int cap = -1;
            const int capResult = GetScreenSplitCap(deviceId, decoded, &cap);
            // A screen the capability list leaves out decodes 36 windows per output.
            scene.splitMode = capResult == ZEKSDK_OK && cap >= 0 ? cap : outputs * 36;
            Foundation::Log(Foundation::LogLevel::Info,
                            "[Debug][CTVWallZEKSDK::getSingleTVWall] GetScreenSplitCap \t DevID: %ld, TVWallId: %d, "
                            "CompositeId: %s, SplitCap: %d, errorCode: [%u].\n",
                            deviceId, found->nTvWallId, key.c_str(), scene.splitMode, capResult != ZEKSDK_OK ? 1u : 0u);
            for (int k = 0; k < outputs; ++k) {
                TVWallOutput_t output;
                output.channel = s.stuOutputs[k].nOutputId;
                screen.outputs.push_back(output);
            }
            event.layout.screens.push_back(screen);
            event.scenes.push_back(scene);
            // Added once for each scene and in the same order, which the pairing by index further
            // down depends on.
            PlatformScreenEntry entry;
            entry.deviceId = deviceId;
            entry.compositeId = key;
            screens.push_back(entry);
        }
    }
    // Taken only now, so the SDK calls above do not hold up other tasks that need the remembered
    // state.
    std::lock_guard<std::mutex> lock(self->m_stateMutex);
    if (found) {
        // The order matters: when the same wall is loaded again, its windows are put away here and
        // fetched back by the next line. RecallWall also overwrites m_lLearnedIn, which this call
        // still has to store.
        self->KeepCurrentWall();
        event.windowsKnown = self->RecallWall(deviceId, tvWallId, &screens);
        // screens and event.scenes run in parallel, so windows recalled for entry i belong to
        // scene i.
        for (std::size_t i = 0; i < screens.size() && i < event.scenes.size(); ++i)
            for (const KnownWindow& window : screens[i].windows)
                event.scenes[i].windows.push_back(window.Info());
        self->m_vecScreens = screens;
        self->m_lCurDevice = deviceId;
        self->m_nCurWall = tvWallId;
    }
    // A wall whose windows are known is on the platform; one whose windows
    // are not goes on it empty before its first split or open.
    self->m_bOnWall = found && event.windowsKnown != ITVWall::GetSingleTVWallEvent::WindowsKnown::Unknown;
    // The wall PutOnWall has still to map, kept apart from m_nCurWall, the wall whose screens are
    // remembered. PutOnWall sets it to -1 once it has taken it.
    self->m_nCurTvWallId = tvWallId;
    return event;
}

// False until getSingleTVWall has noted an address for this device id. m_mapPlatformOf is guarded
// by m_stateMutex, which the caller has to hold.
bool CTVWallZEKSDK::NameOf(long deviceId, int tvWallId, WallName* name) const
{
    const auto platform = m_mapPlatformOf.find(deviceId);
    if (platform == m_mapPlatformOf.end())
        return false;
    *name = WallName(platform->second.first, platform->second.second, tvWallId);
    return true;
}

// Puts the current wall's screens and windows away under the wall's lasting name before another
// wall takes their place. The caller holds m_stateMutex. With no wall loaded or no name for it,
// nothing changes.
void CTVWallZEKSDK::KeepCurrentWall()
{
    WallName name;
    if (m_lCurDevice == -1 || !NameOf(m_lCurDevice, m_nCurWall, &name))
        return;
    // Windows a plan or tour put there since are not the ones known here.
    if (!m_bOnWall || m_pSources->TakeRemade(m_lCurDevice, m_nCurWall)) {
        // An older entry has to go as well, or RecallWall would later bring back windows that are
        // no longer on the wall.
        m_mapKnownWalls.erase(name);
        return;
    }
    // m_lLearnedIn goes along, so a later load can tell whether the windows were learned in its
    // own session.
    m_mapKnownWalls[name] = KnownWall{m_vecScreens, m_lLearnedIn};
}

// Fills screens with the windows kept for this wall and tells how far they can be relied on. The
// caller holds m_stateMutex and has already put the current wall away.
ITVWall::GetSingleTVWallEvent::WindowsKnown CTVWallZEKSDK::RecallWall(long deviceId, int tvWallId,
                                                                     std::vector<PlatformScreenEntry>* screens)
{
    using Known = ITVWall::GetSingleTVWallEvent::WindowsKnown;
    WallName name;
    const bool named = NameOf(deviceId, tvWallId, &name);
    // TakeRemade is asked first, so the mark is taken even for a wall that has no name; with the
    // conditions the other way round it would stay behind.
    if (m_pSources->TakeRemade(deviceId, tvWallId) && named)
        m_mapKnownWalls.erase(name);
    const auto kept = named ? m_mapKnownWalls.find(name) : m_mapKnownWalls.end();
    if (kept == m_mapKnownWalls.end()) {
        // 0 stands for windows learned in no session.
        m_lLearnedIn = 0;
        return Known::Unknown;
    }
    // The wall's screens as the platform lists them now, each with the
    // windows known on it under the same key.
    for (PlatformScreenEntry& screen : *screens)
        for (const PlatformScreenEntry& known : kept->second.screens)
            if (known.compositeId == screen.compositeId)
                screen.windows = known.windows;
    // Windows kept from device 5 are Kept when the wall is loaded as device 5 and Stale when it is
    // loaded as device 9. Screens no longer listed drop out, and new ones start without windows.
    m_lLearnedIn = kept->second.learnedIn;
    return m_lLearnedIn == deviceId ? Known::Kept : Known::Stale;
}

// Points into m_vecScreens, which loads and scene writes replace under m_stateMutex, so the result
// is good only while that lock is held. Null when the screen or the window is not known.
CTVWallZEKSDK::KnownWindow* CTVWallZEKSDK::Known(const std::string& compositeId, int windowId)
{
    PlatformScreenEntry* entry = Entry(compositeId);
    return entry ? entry->Find(windowId) : nullptr;
}

// Turns a remembered window back into the form scenes carry, the reverse of what fillSceneScreen
// stores.
WindowInfo_t CTVWallZEKSDK::KnownWindow::Info() const
{
    WindowInfo_t info;
    info.windowId = windowId;
    info.zOrder = zOrder;
    info.rect = rect;
    info.source = source;
    info.tourEntries = tour;
    return info;
}

// Fetches the capabilities of the whole wall and picks the one screen. ZEKSDK_OK does not mean the
// screen was found: cap is written only on a match, so the caller has to give it a starting value.
int CTVWallZEKSDK::GetScreenSplitCap(long deviceId, const WallKey& key, int* cap)
{
    std::unique_ptr<ZEKSDK_TVWALL_SCREEN_CAPS_LIST> caps = NewZeroed<ZEKSDK_TVWALL_SCREEN_CAPS_LIST>();
    if (!caps) {
        Foundation::Log(Foundation::LogLevel::Error,
                        "(ZEKSDK_TVWALL_SCREEN_CAPS_LIST*) new(std::nothrow) char[uiBufLen] failed\n");
        return -1;
    }
    const int result = ZEKSDK_GetTVWallScreenCaps(zekHandle(deviceId), key.tvWallId, caps.get(),
                                                  sizeof(ZEKSDK_TVWALL_SCREEN_CAPS_LIST));
    if (result == ZEKSDK_OK) {
        const int count = clampCount(caps->nCount, ZEKSDK_TVWALL_MAX_SCREENS);
        for (int i = 0; i < count; ++i)
            if (caps->stuCaps[i].nScreenId == key.screenId) {
                *cap = caps->stuCaps[i].nSplitCapability;
                break;
            }
    }
    return result;
}

// Asks nothing of the platform: the caller's scenes come back with only the window rectangles
// corrected from what is remembered. A screen or window not known here keeps the caller's
// rectangle.
int CTVWallZEKSDK::getTVWallScene(long deviceId, int tvWallId, std::vector<TVWallScene_t> scenes)
{
    return m_tasks.Post(
        this,
        [](CTVWallZEKSDK* self, long deviceId, int tvWallId, const std::vector<TVWallScene_t>& scenes) {
            ITVWall::GetTVWallSceneEvent event;
            event.deviceId = deviceId;
            event.tvWallId = tvWallId;
            event.scenes = scenes;
            event.success = true;
            // The caller's windows stand where the platform last took them,
            // not where the caller shows them (a refused move stays put).
            std::lock_guard<std::mutex> lock(self->m_stateMutex);
            for (TVWallScene_t& scene : event.scenes)
                if (PlatformScreenEntry* entry = self->Entry(scene.compositeId))
                    for (WindowInfo_t& window : scene.windows)
                        if (const KnownWindow* known = entry->Find(window.windowId))
                            window.rect = known->rect;
            return event;
        },
        deviceId, tvWallId, scenes);
}

// Writes whole scenes in one of two ways: scenes with no windows at all are cleared screen by
// screen, others go out as a single map. The remembered windows are changed only where the
// platform accepted the operation.
int CTVWallZEKSDK::setTVWallScene(long deviceId, int tvWallId, std::vector<TVWallScene_t> scenes,
                                  unsigned requestId)
{
    m_pSources->Forget(deviceId);
    // The wall is written over: after every request about its screens asked
    // before, and before every one asked after.
    return m_tasks.PostRequest(
        SceneLanes(deviceId, tvWallId, scenes), BlockLanesOf(deviceId), requestId, this,
        [](CTVWallZEKSDK* self, long deviceId, int tvWallId, const std::vector<TVWallScene_t>& scenes,
           unsigned requestId) {
            // The answer is filled in as a failure first, so each early return below reports one.
            // The success event is built apart and replaces it only after the platform has taken
            // the change.
            Answered<ITVWall::GetTVWallSceneEvent> out;
            // What the platform shows after a failed write is not read here.
            out.answer =
                FailedAnswer<ITVWall::GetTVWallSceneEvent>(Asked::Wall(deviceId, tvWallId, requestId), 0);
            out.answer->scenesKnown = false;
            if (scenes.empty())
                return out;
            ITVWall::GetTVWallSceneEvent event;
            event.deviceId = deviceId;
            event.tvWallId = tvWallId;
            event.scenes = scenes;
            event.success = true;
            event.requestId = requestId;
            std::size_t windows = 0;
            for (const auto& scene : scenes)
                windows += scene.windows.size();
            if (windows == 0) {
                // Clearing the wall: every screen on its own.
                bool cleared = true;
                // A screen that fails does not stop the others. If the second of three fails, the
                // first and third are cleared and their windows forgotten, the second keeps its
                // windows, and the request is answered as failed.
                for (const auto& scene : scenes) {
                    WallKey key;
                    if (!decodeWallKey(scene.compositeId, &key) || !ClearScreen(deviceId, key)) {
                        cleared = false;
                        continue;
                    }
                    // Locked for each screen after its SDK call, so the lock is not held while the
                    // platform is working. Entry is null when the scene is not on the current
                    // wall.
                    std::lock_guard<std::mutex> lock(self->m_stateMutex);
                    if (PlatformScreenEntry* entry = self->Entry(scene.compositeId))
                        entry->windows.clear();
                }
                if (cleared) {
                    out.answer = event;
                    // Every screen cleared: what was known before is true again.
                    std::lock_guard<std::mutex> lock(self->m_stateMutex);
                    // Empty screens are certain knowledge, so windows recalled as Stale from an
                    // earlier session now count as learned in this one. This holds only for the
                    // wall whose screens are remembered.
                    if (deviceId == self->m_lCurDevice && tvWallId == self->m_nCurWall && self->m_bOnWall)
                        self->m_lLearnedIn = deviceId;
                }
                return out;
            }
            // All keys are decoded before anything is sent, so one bad key leaves the wall as it
            // was instead of half written.
            std::vector<WallKey> keys(scenes.size());
            for (std::size_t i = 0; i < scenes.size(); ++i)
                if (!decodeWallKey(scenes[i].compositeId, &keys[i]))
                    return out;
            CZekArena arena;
            ZEKSDK_TVWALL_MAP_LIST list;
            // The record count is limited to what one map list may hold; keys and scenes are at
            // least this long, so index i is valid in both.
            const int screenCount = static_cast<int>(std::min<std::size_t>(scenes.size(), kZekMaxListEntries));
            ZEKSDK_TVWALL_MAP_ITEM* item = singleItemList(&list, arena, tvWallId, -1, screenCount);
            if (!item)
                return out;
            UTIL::CUtil::memcpy_x(item->szName, "TVWallScene");
            std::vector<PlatformScreenEntry> remembered;
            for (int i = 0; i < screenCount; ++i) {
                PlatformScreenEntry entry;
                entry.deviceId = deviceId;
                entry.compositeId = scenes[i].compositeId;
                bool sent = false;
                fillSceneScreen(&item->pScreens[i], scenes[i], keys[i], arena, &entry.windows, &sent);
                if (sent)
                    remembered.push_back(entry);
            }
            // The first scene's screen code addresses the whole map. keys[0] exists because empty
            // scenes were answered at the top.
            const int result = SendOperation(deviceId, mapOperation(tvWallId, keys[0].screenCode), &list);
            if (result != ZEKSDK_OK) {
                // The wall shows what it showed: so does what the back end remembers.
                ZEK_PRINT_AND_LOG("[Debug][CTVWallZEKSDK::setTVWallScene] setTVWallScene failed! \t DevID: %ld, "
                                  "TVWallId %d, errorCode: [%u].\n",
                                  deviceId, tvWallId, static_cast<unsigned>(result));
                out.answer->errorCode = static_cast<unsigned>(result);
                return out;
            }
            {
                std::lock_guard<std::mutex> lock(self->m_stateMutex);
                // Another wall's windows are put away before they are replaced. When it is the
                // same wall, they have just been written over and are not worth keeping.
                if (deviceId != self->m_lCurDevice || tvWallId != self->m_nCurWall)
                    self->KeepCurrentWall();
                self->m_pSources->TakeRemade(deviceId, tvWallId); // written over as a whole
                // From here on the remembered state describes exactly what was sent, and m_bOnWall
                // keeps PutOnWall from mapping the wall empty over it.
                self->m_vecScreens = remembered;
                self->m_bOnWall = true;
                self->m_lCurDevice = deviceId;
                self->m_nCurWall = tvWallId;
                self->m_lLearnedIn = deviceId;
            }
            out.answer = event;
            out.notice = UpdateStatus(deviceId, tvWallId);
            return out;
        },
        deviceId, tvWallId, scenes, requestId);
}

// kGivenUpUnsent tells the caller that the request was dropped before it went out; 0 covers the
// other outcomes, so it is no proof that the platform was left unchanged.
int CTVWallZEKSDK::giveUpRequest(long deviceId, const char* compositeId, unsigned requestId)
{
    bool unsent = false;
    m_tasks.GiveUp(BlockLane(deviceId, compositeId), requestId, &unsent);
    return unsent ? kGivenUpUnsent : 0;
}

// Maps a loaded wall once, before its first split or open. The state is checked, marked and copied
// under the lock, and the SDK call runs after the lock is released.
void CTVWallZEKSDK::PutOnWall(long deviceId)
{
    int wallId = -1;
    std::vector<PlatformScreenEntry> screens;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        // A plan or tour that remade the wall leaves its windows unknown: the
        // wall goes on the platform empty, as after a load.
        if (m_bOnWall && m_lCurDevice != -1 && m_pSources->TakeRemade(m_lCurDevice, m_nCurWall)) {
            // The screens stay and only their windows are dropped. The wall id has to be set again
            // because the earlier mapping reset it to -1.
            m_bOnWall = false;
            m_nCurTvWallId = m_nCurWall;
            for (PlatformScreenEntry& entry : m_vecScreens)
                entry.windows.clear();
        }
        // Nothing loaded: nothing to put on the wall, and nothing is marked.
        if (m_bOnWall || m_vecScreens.empty())
            return;
        // Marked before the send, so a second caller arriving meanwhile finds the wall taken care
        // of; a second empty map would wipe the windows opened after the first.
        m_bOnWall = true;
        m_lLearnedIn = m_lCurDevice;
        wallId = m_nCurTvWallId;
        m_nCurTvWallId = -1;
        screens = m_vecScreens;
    }
    OnTVWall(deviceId, wallId, screens);
}

// Sends the screens with keys but no windows. One key that cannot be decoded means nothing is
// sent. screens must not be empty, since keys[0] addresses the operation; PutOnWall returns early
// in that case.
void CTVWallZEKSDK::OnTVWall(long deviceId, int wallId, const std::vector<PlatformScreenEntry>& screens)
{
    std::vector<WallKey> keys(screens.size());
    for (std::size_t i = 0; i < screens.size(); ++i)
        if (!decodeWallKey(screens[i].compositeId, &keys[i]))
            return;
    CZekArena arena;
    ZEKSDK_TVWALL_MAP_LIST list;
    const int count = static_cast<int>(std::min<std::size_t>(keys.size(), kZekMaxListEntries));
    ZEKSDK_TVWALL_MAP_ITEM* item = singleItemList(&list, arena, wallId, -1, count);
    if (!item)
        return;
    UTIL::CUtil::memcpy_x(item->szName, "TVWallScene");
    for (int i = 0; i < count; ++i)
        fillScreenRecord(&item->pScreens[i], keys[i]);
    // A failure is only logged, as there is no request here that could be answered.
    const int result = SendOperation(deviceId, mapOperation(wallId, keys[0].screenCode), &list);
    if (result != ZEKSDK_OK)
        ZEK_PRINT_AND_LOG(
            "[Debug][CTVWallZEKSDK::OnTVWall] 一键上墙 failed! \t DevID: %ld, TVWallId %d, errorCode: [%u].\n",
            deviceId, wallId, static_cast<unsigned>(result));
}

// The operation names the screen by itself, so no map list goes with it.
bool CTVWallZEKSDK::ClearScreen(long deviceId, const WallKey& key)
{
    return SendOperation(deviceId, screenOperation(TVWALL_OP_CLEAR_SCREEN, key)) == ZEKSDK_OK;
}

// The wall operations of this back end pass through here, and the SDK's result is returned as it
// is.
int CTVWallZEKSDK::SendOperation(long deviceId, const ZEKSDK_TVWALL_OPERATION& op, const ZEKSDK_TVWALL_MAP_LIST* list)
{
    return ZEKSDK_MapToTVWallEx(zekHandle(deviceId), &op, list);
}

// Searches the current wall only, so a key of another wall gives null. The pointer goes into
// m_vecScreens and is void once that list is replaced; hold m_stateMutex while using it.
CTVWallZEKSDK::PlatformScreenEntry* CTVWallZEKSDK::Entry(const std::string& compositeId)
{
    for (auto& entry : m_vecScreens)
        if (entry.compositeId == compositeId)
            return &entry;
    return nullptr;
}

bool CTVWallZEKSDK::HasScreens()
{
    return !m_vecScreens.empty();
}

int CTVWallZEKSDK::getMaxZOrder(const std::string& compositeId)
{
    // Windows at 1, 3 and 2 give 3. An unknown screen and one without windows both give 0, so the
    // caller cannot tell them apart.
    int z = 0;
    if (const PlatformScreenEntry* entry = Entry(compositeId))
        for (const auto& w : entry->windows)
            z = std::max(z, w.zOrder);
    return z;
}

} // namespace Panolink

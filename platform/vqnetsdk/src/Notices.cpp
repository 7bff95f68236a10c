// Subscriptions to wall scenes and tours, and the notices that reach the
// callers' callbacks on the simulator thread, as the SDK's records.
#include "WallCalls.h"
#include "WallRecords.h"

#include <vqnetsdk/VqNetWall.h>

#include <vector>

using namespace vqnet;
using velmora::sim::SimNotice;
using velmora::sim::SimNoticeKind;
using velmora::sim::SimSubscription;

namespace {

// Rebuilds the notice as nested records: one window array per block, one scene per block pointing
// at its array, and one notify record pointing at the scenes. Each level needs its own dwSize.
void deliverScene(const SimNotice& n)
{
    // The arrays live only for the callback, as the SDK promises.
    std::vector<VQ_SPLIT_SCENE> scenes(n.blocks.size());
    std::vector<std::vector<VQ_SPLIT_WINDOW>> windows(n.blocks.size());
    for (std::size_t i = 0; i < n.blocks.size(); ++i) {
        // Each window array gets its final size before data() is taken from it and is not resized
        // afterwards, so pWindows stays valid through the callback.
        windows[i].resize(n.blocks[i].windows.size());
        for (auto& w : windows[i])
            w.dwSize = sizeof(w);
        VQ_SPLIT_SCENE& s = scenes[i];
        s.dwSize = sizeof(s);
        s.pWindows = windows[i].data();
        s.nMaxWndCount = static_cast<int32_t>(windows[i].size());
        fillScene(n.blocks[i], &s);
    }
    VQ_MONITORWALL_SCENE_NOTIFY info{};
    info.dwSize = sizeof(info);
    info.nWallID = n.wallId;
    info.stuScene.dwSize = sizeof(info.stuScene);
    info.stuScene.stuWall.dwSize = sizeof(info.stuScene.stuWall);
    // fillWallDescription takes a SimWall, so one is put together from the notice. The notice says
    // enabled where the wall says disabled, hence the negation.
    SimWall wall;
    wall.name = n.wallName;
    wall.disabled = !n.wallEnabled;
    wall.blocks = n.blocks;
    fillWallDescription(wall, &info.stuScene.stuWall);
    info.stuScene.pSplitScenes = scenes.data();
    // The array is exactly full, so capacity and returned count are equal; a notice without blocks
    // gives 0 for both.
    info.stuScene.nMaxSplitSceneCount = static_cast<int32_t>(scenes.size());
    info.stuScene.nRetSplitSceneCount = static_cast<int32_t>(scenes.size());
    reinterpret_cast<VQ_WALL_SCENE_CALLBACK>(n.callback)(n.subscription, &info, n.user);
}

void deliverWindowTour(const SimNotice& n)
{
    VQ_WINDOW_TOUR_NOTIFY info{};
    info.dwSize = sizeof(info);
    info.nWindowID = n.tour.windowId;
    info.nState = n.tour.state;
    fillWindowSource(n.tour.source, &info.stuSource);
    info.nChannel = n.channel;
    info.nTourIndex = n.tour.index;
    // Tour callbacks also receive the login and the record size, which the scene callback does
    // not.
    reinterpret_cast<VQ_WINDOW_TOUR_CALLBACK>(n.callback)(n.login, n.subscription, &info, sizeof(info), n.user);
}

void deliverCollectionTour(const SimNotice& n)
{
    VQ_COLLECTION_TOUR_STATE_INFO info{};
    info.dwSize = sizeof(info);
    info.nState = n.tour.state;
    info.nIndex = n.tour.index;
    setField(info.szCurrent, n.tour.current);
    setField(info.szNext, n.tour.next);
    reinterpret_cast<VQ_COLLECTION_TOUR_CALLBACK>(n.callback)(n.login, n.subscription, &info, sizeof(info), n.user);
}

// The kind alone decides which function type the stored callback is cast back to, so a
// subscription must pair its kind with a callback of that very type. A kind not listed here
// reaches no callback.
void deliver(const SimNotice& n)
{
    switch (n.kind) {
    case SimNoticeKind::WallScene:
        deliverScene(n);
        break;
    case SimNoticeKind::WindowTour:
        deliverWindowTour(n);
        break;
    case SimNoticeKind::CollectionTour:
        deliverCollectionTour(n);
        break;
    }
}

} // namespace

namespace vqnet {

void installWallNotices()
{
    World::instance().setWallNoticeSink(&deliver);
}

// Expects the caller to have passed beginCall under the same call name, as VQNET_AttachSplitTour
// does, since nothing here checks initialisation. Returns the handle, or 0 with the last error
// set.
long subscribeNotices(const char* call, long login, const SimSubscription& sub)
{
    World& world = World::instance();
    SimStatus st = SimStatus::Ok;
    const long handle = world.subscribe(login, sub, &st);
    if (st != SimStatus::Ok) {
        fail(errorOf(st, 0));
        return 0;
    }
    // Subscribed: notifications may run before the answer reaches the caller.
    world.answerGate(call, world.deviceTarget(login));
    ok();
    return handle;
}

// The handle is all the caller gives, so the call is entered with an empty target and -1 as wait
// time.
int unsubscribeNotices(const char* call, long handle)
{
    if (!initialised())
        return fail(VQ_ERR_NOINIT);
    World& world = World::instance();
    int injected = 0;
    SimStatus st = world.enterCall(call, std::string(), -1, &injected);
    // Only reached without an injected fault, so a call that fails by injection leaves the
    // subscription in place and can be repeated.
    if (st == SimStatus::Ok)
        st = world.unsubscribe(handle);
    if (st != SimStatus::Ok)
        return fail(errorOf(st, injected));
    return ok();
}

} // namespace vqnet

/*
 * Passes TV-wall operations on to the device back end or the platform back end. An asynchronous
 * method typically builds the failure event for a request no back end takes, hands it with a
 * lambda to OnBothOrFail or OnDeviceOrFail, and returns 0 whatever comes of it. The synchronous
 * calls, such as those for screen power, return the back end's result instead. detachWindowTour
 * and giveUpRequest go to the device back end without looking the device up. The device proxy must
 * outlive this object.
 */
#include "TVWallDelegate.h"

#include "netsdk/TVWallNetSDK.h"
#include "zek/TVWallZEKSDK.h"

namespace {

// Gives the failure events a string of their own, so they don't depend on the caller's pointer.
std::string Text(const char* psz)
{
    return Panolink::TaskArg<const char*>::Copy(psz);
}

} // namespace

namespace Panolink {

// The context is dereferenced here and must not be null. Both back ends are made at once, whatever
// devices exist, because the choice between them falls anew with the calls.
CTVWallDelegate::CTVWallDelegate(SDKDeviceMgrSvr* pDevices, SvrBusContext* pContext,
                                 std::shared_ptr<CZekWindowSources> pZekSources)
    : m_pDevices(pDevices), m_answers(*pContext)
{
    m_pNet.reset(new CTVWallNetSDK(pDevices, *pContext));
    // The shared source table is moved on to the platform back end; the delegate keeps no share of
    // its own.
    m_pZek.reset(new CTVWallZEKSDK(pDevices, *pContext, std::move(pZekSources)));
}

CTVWallDelegate::~CTVWallDelegate()
{
    m_pNet.reset();
    m_pZek.reset();
}

sdk_type_e CTVWallDelegate::getSdkType(long deviceId)
{
    // The qualifier is needed: inside the class the plain name finds this member, which hides the
    // free function.
    return Panolink::getSdkType(*m_pDevices, deviceId);
}

// Returns the back end of the given kind if it serves the device now, otherwise null. The other
// kind is passed as null, so asking for SDK_TYPE_NETSDK on a platform device gives null. Any kind
// but SDK_TYPE_NETSDK is treated as the platform.
CTVWallBackEnd* CTVWallDelegate::Serving(sdk_type_e kind, long deviceId)
{
    // A typed null, because the template can't deduce its back end type from a bare nullptr.
    CTVWallBackEnd* const none = nullptr;
    return kind == SDK_TYPE_NETSDK ? SelectBackEnd(*m_pDevices, deviceId, m_pNet.get(), none)
                                   : SelectBackEnd(*m_pDevices, deviceId, none, m_pZek.get());
}

// Shared path of the screen-power calls that answer for platforms too. A device served by the
// device SDK gets that back end's result, a platform device gets 0 without its back end being
// called, and any other device gets -1.
template <typename Call>
int CTVWallDelegate::PowerSlot(long deviceId, Call&& call)
{
    int result = -1;
    if (CTVWallBackEnd* pNet = Serving(SDK_TYPE_NETSDK, deviceId))
        result = call(*pNet);
    // A second lookup of the device, apart from the one in Serving.
    if (getSdkType(deviceId) == SDK_TYPE_ZEKSDK)
        result = 0;
    return result;
}

// The pattern of the methods below: the lambda captures the arguments by reference, so it has to
// run before the method returns, and it drops the back end's return value. The caller gets 0 in
// any case and learns the outcome from an event.
int CTVWallDelegate::getTVWallLayout(long deviceId)
{
    OnBothOrFail(
        deviceId, [&](CTVWallBackEnd& b) { b.getTVWallLayout(deviceId); },
        Unserved<GetTVWallInfoEvent>(Asked::Device(deviceId)));
    return 0;
}

int CTVWallDelegate::getTVWallScene(long deviceId, int tvWallId, std::vector<TVWallScene_t> scenes)
{
    GetTVWallSceneEvent failure = Unserved<GetTVWallSceneEvent>(Asked::Wall(deviceId, tvWallId));
    // Marks the scene list of the failure event as not read, so its emptiness isn't taken for a
    // wall without scenes.
    failure.scenesKnown = false;
    OnBothOrFail(
        deviceId, [&](CTVWallBackEnd& b) { b.getTVWallScene(deviceId, tvWallId, scenes); }, failure);
    return 0;
}

// Answers with the same event type as getTVWallScene. Here the request id goes into the event
// through Asked::Wall; the read has none to give.
int CTVWallDelegate::setTVWallScene(long deviceId, int tvWallId, std::vector<TVWallScene_t> scenes,
                                    unsigned requestId)
{
    GetTVWallSceneEvent failure = Unserved<GetTVWallSceneEvent>(Asked::Wall(deviceId, tvWallId, requestId));
    failure.scenesKnown = false;
    OnBothOrFail(
        deviceId, [&](CTVWallBackEnd& b) { b.setTVWallScene(deviceId, tvWallId, scenes, requestId); }, failure);
    return 0;
}

int CTVWallDelegate::attachOnTVWall(long deviceId, int tvWallId)
{
    // No failure event is passed for this call, and the 0 returned doesn't show whether a back end
    // took it. The same holds for detachOnTVWall, the two screen-split calls and attachWindowTour.
    OnDevice(deviceId, [&](CTVWallBackEnd& b) { b.attachOnTVWall(deviceId, tvWallId); });
    return 0;
}

int CTVWallDelegate::detachOnTVWall(long deviceId, int tvWallId)
{
    OnDevice(deviceId, [&](CTVWallBackEnd& b) { b.detachOnTVWall(deviceId, tvWallId); });
    return 0;
}

int CTVWallDelegate::getSingleTVWall(long deviceId, int tvWallId, std::string tvWallName, unsigned requestId)
{
    GetSingleTVWallEvent failure = Unserved<GetSingleTVWallEvent>(Asked::Wall(deviceId, tvWallId));
    // Asked::Wall gets no request id here; the event's own field carries it. The wall name goes to
    // the back end but not into the failure event.
    failure.requestId = requestId;
    OnBothOrFail(
        deviceId, [&](CTVWallBackEnd& b) { b.getSingleTVWall(deviceId, tvWallId, tvWallName, requestId); }, failure);
    return 0;
}

int CTVWallDelegate::setTVWallLock(long deviceId, int tvWallId, bool lock)
{
    GetTvWallLockEvent failure = Unserved<GetTvWallLockEvent>(Asked::Wall(deviceId, tvWallId));
    // Repeats the state that was asked for, so the listener knows which change failed. It isn't
    // the state of the wall.
    failure.locked = lock;
    OnDeviceOrFail(
        deviceId, [&](CTVWallBackEnd& b) { b.setTVWallLock(deviceId, tvWallId, lock); }, failure);
    return 0;
}

int CTVWallDelegate::getScreenSplitCaps(long deviceId, const char* compositeId)
{
    OnDevice(deviceId, [&](CTVWallBackEnd& b) { b.getScreenSplitCaps(deviceId, compositeId); });
    return 0;
}

int CTVWallDelegate::setScreenSplitMode(long deviceId, const char* compositeId, int splitMode)
{
    OnDevice(deviceId, [&](CTVWallBackEnd& b) { b.setScreenSplitMode(deviceId, compositeId, splitMode); });
    return 0;
}

int CTVWallDelegate::displayOutputScreen(long deviceId, bool show)
{
    DisplayOutputScreenEvent failure = Unserved<DisplayOutputScreenEvent>(Asked::Device(deviceId));
    // The requested value, not what the screens show.
    failure.show = show;
    OnDeviceOrFail(
        deviceId, [&](CTVWallBackEnd& b) { b.displayOutputScreen(deviceId, show); }, failure);
    return 0;
}

int CTVWallDelegate::tvWallSplit(long deviceId, int tvWallId, const char* compositeId, std::vector<TVWallRect_t> rects,
                                 unsigned requestId)
{
    // The event is keyed by the block and request, so tvWallId reaches the back end alone.
    TvWallSplitEvent failure = Unserved<TvWallSplitEvent>(Asked::Block(deviceId, Text(compositeId), requestId));
    // No windows were read back, and the listener must not take the empty list for an empty block.
    failure.windowsKnown = false;
    OnBothOrFail(
        deviceId, [&](CTVWallBackEnd& b) { b.tvWallSplit(deviceId, tvWallId, compositeId, rects, requestId); },
        failure);
    return 0;
}

int CTVWallDelegate::openWindow(long deviceId, const char* compositeId, int openCount, std::vector<int> windowsToClose,
                                std::vector<TVWallRect_t> windowsToOpen, unsigned requestId)
{
    OpenWindowEvent failure = Unserved<OpenWindowEvent>(Asked::Block(deviceId, Text(compositeId)));
    // The windows the caller wanted closed, copied so a listener can match them to the request; on
    // this path no back end has closed them.
    failure.closedWindowIds = windowsToClose;
    // Set because no back end was there to find a window limit reached; the failure has another
    // cause.
    failure.belowLimit = true;
    failure.requestId = requestId;
    OnBothOrFail(
        deviceId,
        [&](CTVWallBackEnd& b) {
            b.openWindow(deviceId, compositeId, openCount, windowsToClose, windowsToOpen, requestId);
        },
        failure);
    return 0;
}

// Window, block and request id go into the failure event, so a listener can match it to this
// close.
int CTVWallDelegate::closeWindow(long deviceId, const char* compositeId, int windowId, unsigned requestId)
{
    OnBothOrFail(
        deviceId, [&](CTVWallBackEnd& b) { b.closeWindow(deviceId, compositeId, windowId, requestId); },
        Unserved<CloseWindowEvent>(Asked::Window(deviceId, Text(compositeId), windowId, requestId)));
    return 0;
}

// rect is handed on unchecked, null included. The failure event names the window but not the
// wanted position.
int CTVWallDelegate::moveWindow(long deviceId, const char* compositeId, int windowId, const TVWallRect_t* rect,
                                unsigned requestId)
{
    OnBothOrFail(
        deviceId, [&](CTVWallBackEnd& b) { b.moveWindow(deviceId, compositeId, windowId, rect, requestId); },
        Unserved<MoveWindowEvent>(Asked::Window(deviceId, Text(compositeId), windowId, requestId)));
    return 0;
}

int CTVWallDelegate::setWindowTop(long deviceId, const char* compositeId, int windowId, unsigned requestId)
{
    OnBothOrFail(
        deviceId, [&](CTVWallBackEnd& b) { b.setWindowTop(deviceId, compositeId, windowId, requestId); },
        Unserved<SetWindowTopEvent>(Asked::Window(deviceId, Text(compositeId), windowId, requestId)));
    return 0;
}

// Goes through OnDeviceOrFail, whereas setWindowTop goes through OnBothOrFail.
int CTVWallDelegate::setWindowBottom(long deviceId, const char* compositeId, int windowId, unsigned requestId)
{
    OnDeviceOrFail(
        deviceId, [&](CTVWallBackEnd& b) { b.setWindowBottom(deviceId, compositeId, windowId, requestId); },
        Unserved<SetWindowBottomEvent>(Asked::Window(deviceId, Text(compositeId), windowId, requestId)));
    return 0;
}

// The third argument is a count, not a window id, so the failure event names the block.
int CTVWallDelegate::getWindowInfo(long deviceId, const char* compositeId, int count, unsigned requestId)
{
    OnDeviceOrFail(
        deviceId, [&](CTVWallBackEnd& b) { b.getWindowInfo(deviceId, compositeId, count, requestId); },
        Unserved<GetWindowInfoEvent>(Asked::Block(deviceId, Text(compositeId), requestId)));
    return 0;
}

namespace {

// A source request no back end took: the source stays unread.
ITVWall::GetWindowSourceEvent UnknownSource(long deviceId, const char* compositeId, int windowId, bool afterSet,
                                            unsigned requestId)
{
    auto event = FailedAnswer<ITVWall::GetWindowSourceEvent>(Asked::Window(deviceId, Text(compositeId), windowId), 0);
    // Reads and sets publish the same event type; this flag tells a listener which of the two
    // failed.
    event.afterSet = afterSet;
    event.requestId = requestId;
    // Says that the source in the event is a blank, not the window's real source.
    event.sourceKnown = false;
    return event;
}

} // namespace

int CTVWallDelegate::getWindowSource(long deviceId, const char* compositeId, int windowId, unsigned requestId)
{
    OnDeviceOrFail(
        deviceId, [&](CTVWallBackEnd& b) { b.getWindowSource(deviceId, compositeId, windowId, requestId); },
        UnknownSource(deviceId, compositeId, windowId, false, requestId));
    return 0;
}

// The source pointer is passed on unchecked. The wanted source isn't put into the failure event,
// which marks the source as unknown instead.
int CTVWallDelegate::setWindowSource(long deviceId, const char* compositeId, int windowId, const WindowSource_t* source,
                                     unsigned requestId)
{
    OnBothOrFail(
        deviceId, [&](CTVWallBackEnd& b) { b.setWindowSource(deviceId, compositeId, windowId, source, requestId); },
        UnknownSource(deviceId, compositeId, windowId, true, requestId));
    return 0;
}

int CTVWallDelegate::getWindowTourSource(long deviceId, const char* compositeId, int windowId, unsigned requestId)
{
    GetWindowTourSourceEvent failure =
        Unserved<GetWindowTourSourceEvent>(Asked::Window(deviceId, Text(compositeId), windowId, requestId));
    // Keeps the empty list from being read as a window without a tour.
    failure.listKnown = false;
    OnDeviceOrFail(
        deviceId, [&](CTVWallBackEnd& b) { b.getWindowTourSource(deviceId, compositeId, windowId, requestId); },
        failure);
    return 0;
}

int CTVWallDelegate::setWindowTour(long deviceId, const char* compositeId, int windowId,
                                   std::vector<WindowSource_t> tourSources, bool keepTouring, unsigned requestId)
{
    GetWindowTourSourceEvent failure =
        Unserved<GetWindowTourSourceEvent>(Asked::Window(deviceId, Text(compositeId), windowId, requestId));
    // The set shares its event type with getWindowTourSource, so the flag has to mark it. The
    // requested sources and keepTouring go to the back end alone.
    failure.afterSet = true;
    failure.listKnown = false;
    OnBothOrFail(
        deviceId,
        [&](CTVWallBackEnd& b) {
            b.setWindowTour(deviceId, compositeId, windowId, tourSources, keepTouring, requestId);
        },
        failure);
    return 0;
}

int CTVWallDelegate::enableWindowTour(long deviceId, const char* compositeId, int windowId, bool enable,
                                      unsigned requestId)
{
    EnableWindowTourEvent failure =
        Unserved<EnableWindowTourEvent>(Asked::Window(deviceId, Text(compositeId), windowId, requestId));
    // The switch position that was asked for; whether the tour runs is not known here.
    failure.enable = enable;
    OnBothOrFail(
        deviceId, [&](CTVWallBackEnd& b) { b.enableWindowTour(deviceId, compositeId, windowId, enable, requestId); },
        failure);
    return 0;
}

// The failure event carries no tour status beyond its defaults; the listener sees window and
// request id.
int CTVWallDelegate::queryWindowTourStatus(long deviceId, const char* compositeId, int windowId,
                                           unsigned requestId)
{
    OnDeviceOrFail(
        deviceId, [&](CTVWallBackEnd& b) { b.queryWindowTourStatus(deviceId, compositeId, windowId, requestId); },
        Unserved<QueryWindowTourStatusEvent>(Asked::Window(deviceId, Text(compositeId), windowId, requestId)));
    return 0;
}

// A subscription made here is ended by detachWindowTour, which takes the device id alone and so
// isn't limited to one block.
int CTVWallDelegate::attachWindowTour(long deviceId, const char* compositeId)
{
    OnDevice(deviceId, [&](CTVWallBackEnd& b) { b.attachWindowTour(deviceId, compositeId); });
    return 0;
}

int CTVWallDelegate::detachWindowTour(long deviceId)
{
    // Ends the subscriptions the device back end holds for the id, whatever
    // the device has become since.
    if (m_pNet)
        m_pNet->detachWindowTour(deviceId);
    return 0;
}

int CTVWallDelegate::getAudioStatus(long deviceId, const char* compositeId, unsigned requestId)
{
    OnDeviceOrFail(
        deviceId, [&](CTVWallBackEnd& b) { b.getAudioStatus(deviceId, compositeId, requestId); },
        Unserved<AudioStatusEvent>(Asked::Block(deviceId, Text(compositeId), requestId)));
    return 0;
}

int CTVWallDelegate::setAudioStatus(long deviceId, const char* compositeId, int windowId, bool on,
                                    unsigned requestId)
{
    // Audio is reported per block: the failure event holds neither the window id nor the wanted on
    // or off state.
    AudioStatusEvent failure = Unserved<AudioStatusEvent>(Asked::Block(deviceId, Text(compositeId), requestId));
    // Tells this apart from a failed getAudioStatus, which publishes the same event type.
    failure.afterSet = true;
    OnBothOrFail(
        deviceId, [&](CTVWallBackEnd& b) { b.setAudioStatus(deviceId, compositeId, windowId, on, requestId); },
        failure);
    return 0;
}

// The failure event is keyed by the block, so the window id isn't in it, and the call has no
// request id to add.
int CTVWallDelegate::getOSD(long deviceId, const char* compositeId, int windowId)
{
    OnDeviceOrFail(
        deviceId, [&](CTVWallBackEnd& b) { b.getOSD(deviceId, compositeId, windowId); },
        Unserved<GetOSDEvent>(Asked::Block(deviceId, Text(compositeId))));
    return 0;
}

int CTVWallDelegate::setOSD(long deviceId, const char* compositeId, int windowId, std::vector<OSDInfo_t> captions)
{
    SetOSDEvent failure = Unserved<SetOSDEvent>(Asked::Block(deviceId, Text(compositeId)));
    // The event gets its own copy of the wanted captions; the lambda goes on using the parameter.
    failure.captions = captions;
    OnDeviceOrFail(
        deviceId, [&](CTVWallBackEnd& b) { b.setOSD(deviceId, compositeId, windowId, captions); }, failure);
    return 0;
}

// The failure event is matched by window and request id; its policy field keeps the default, as
// nothing was read.
int CTVWallDelegate::getDecodePolicy(long deviceId, const char* compositeId, int windowId, unsigned requestId)
{
    OnDeviceOrFail(
        deviceId, [&](CTVWallBackEnd& b) { b.getDecodePolicy(deviceId, compositeId, windowId, requestId); },
        Unserved<GetDecodePolicyEvent>(Asked::Window(deviceId, Text(compositeId), windowId, requestId)));
    return 0;
}

int CTVWallDelegate::setDecodePolicy(long deviceId, const char* compositeId, int windowId, int policy,
                                     unsigned requestId)
{
    SetDecodePolicyEvent failure =
        Unserved<SetDecodePolicyEvent>(Asked::Window(deviceId, Text(compositeId), windowId, requestId));
    // The policy asked for, so a listener can tell which setting failed.
    failure.policy = policy;
    OnDeviceOrFail(
        deviceId, [&](CTVWallBackEnd& b) { b.setDecodePolicy(deviceId, compositeId, windowId, policy, requestId); },
        failure);
    return 0;
}

int CTVWallDelegate::setMeetingMode(long deviceId, const char* compositeId, int windowId, bool enable,
                                    unsigned requestId)
{
    // This set is answered with an event whose name speaks of a read, as are the window lock and
    // dock below. The enabled field then holds the wanted value.
    GetMeetingModeEvent failure =
        Unserved<GetMeetingModeEvent>(Asked::Window(deviceId, Text(compositeId), windowId, requestId));
    failure.enabled = enable;
    OnDeviceOrFail(
        deviceId, [&](CTVWallBackEnd& b) { b.setMeetingMode(deviceId, compositeId, windowId, enable, requestId); },
        failure);
    return 0;
}

int CTVWallDelegate::setWindowLock(long deviceId, const char* compositeId, int windowId, bool lock, unsigned requestId)
{
    GetLockStatusEvent failure =
        Unserved<GetLockStatusEvent>(Asked::Window(deviceId, Text(compositeId), windowId, requestId));
    // The lock state asked for, not the one the window has.
    failure.locked = lock;
    OnDeviceOrFail(
        deviceId, [&](CTVWallBackEnd& b) { b.setWindowLock(deviceId, compositeId, windowId, lock, requestId); },
        failure);
    return 0;
}

int CTVWallDelegate::setWindowDock(long deviceId, const char* compositeId, int windowId, bool dock, unsigned requestId)
{
    GetDockStatusEvent failure =
        Unserved<GetDockStatusEvent>(Asked::Window(deviceId, Text(compositeId), windowId, requestId));
    // The dock state asked for, as with the lock above.
    failure.docked = dock;
    OnDeviceOrFail(
        deviceId, [&](CTVWallBackEnd& b) { b.setWindowDock(deviceId, compositeId, windowId, dock, requestId); },
        failure);
    return 0;
}

// The failure event names the device alone. With several listings under way for one device, a
// listener can't see from it which folder failed.
int CTVWallDelegate::listRemoteFile(long deviceId, const char* folder)
{
    OnDeviceOrFail(
        deviceId, [&](CTVWallBackEnd& b) { b.listRemoteFile(deviceId, folder); },
        Unserved<ListRemoteFileEvent>(Asked::Device(deviceId)));
    return 0;
}

// Neither the paths nor the file name go into the failure event, which identifies the device only.
int CTVWallDelegate::uploadRemoteFile(long deviceId, const char* srcPath, const char* dstName, const char* dstFolder)
{
    OnDeviceOrFail(
        deviceId, [&](CTVWallBackEnd& b) { b.uploadRemoteFile(deviceId, srcPath, dstName, dstFolder); },
        Unserved<UploadRemoteFileEvent>(Asked::Device(deviceId)));
    return 0;
}

int CTVWallDelegate::removeRemoteFiles(long deviceId, const std::vector<std::string>* files)
{
    RemoveRemoteFileEvent failure = Unserved<RemoveRemoteFileEvent>(Asked::Device(deviceId));
    // A null list leaves the event's file list empty. The pointer itself still goes to the back
    // end as it came.
    if (files)
        failure.files = *files;
    OnDeviceOrFail(
        deviceId, [&](CTVWallBackEnd& b) { b.removeRemoteFiles(deviceId, files); }, failure);
    return 0;
}

int CTVWallDelegate::setTvWallBG(long deviceId, const char* compositeId, const char* fileName, bool enable)
{
    // The failure event repeats the block, the file name and the wanted state, since the call has
    // no request id by which a listener could match it.
    SetTvWallBGEvent failure = Unserved<SetTvWallBGEvent>(Asked::Block(deviceId, Text(compositeId)));
    failure.enable = enable;
    failure.fileName = Text(fileName);
    OnDeviceOrFail(
        deviceId, [&](CTVWallBackEnd& b) { b.setTvWallBG(deviceId, compositeId, fileName, enable); }, failure);
    return 0;
}

int CTVWallDelegate::getTvWallBG(long deviceId, const char* compositeId)
{
    OnDeviceOrFail(
        deviceId, [&](CTVWallBackEnd& b) { b.getTvWallBG(deviceId, compositeId); },
        Unserved<GetTvWallBGEvent>(Asked::Block(deviceId, Text(compositeId))));
    return 0;
}

// Returns the value directly and publishes no failure event. False also comes back when no back
// end ran, because that is the starting value.
bool CTVWallDelegate::syncGetTvWallBG(long deviceId, const char* compositeId)
{
    bool enabled = false;
    OnDevice(deviceId, [&](CTVWallBackEnd& b) { enabled = b.syncGetTvWallBG(deviceId, compositeId); });
    return enabled;
}

// On a platform device the 0 comes from PowerSlot and no back end is called; on other devices
// without a back end the result is -1.
int CTVWallDelegate::setScreenPower(long deviceId, const char* compositeId, int tvWallId, int unitIndex, bool on)
{
    return PowerSlot(
        deviceId, [&](CTVWallBackEnd& b) { return b.setScreenPower(deviceId, compositeId, tvWallId, unitIndex, on); });
}

int CTVWallDelegate::getScreenPower(long deviceId, const char* compositeId, int tvWallId, bool* on)
{
    // Platforms do not report power: unlike the writes, no stand-in answer.
    CTVWallBackEnd* pNet = Serving(SDK_TYPE_NETSDK, deviceId);
    // Without a device back end for this id the answer is -1 and *on is left untouched.
    return pNet ? pNet->getScreenPower(deviceId, compositeId, tvWallId, on) : -1;
}

// For a platform device PowerSlot answers 0 without a call, and *schedule stays as the caller
// passed it.
int CTVWallDelegate::getScreenPowerSchedule(long deviceId, const char* compositeId, int tvWallId,
                                            ScreenPowerSchedule_t* schedule)
{
    return PowerSlot(deviceId, [&](CTVWallBackEnd& b) {
        return b.getScreenPowerSchedule(deviceId, compositeId, tvWallId, schedule);
    });
}

// The schedule is taken by value, and the lambda refers to this method's copy while PowerSlot runs
// it.
int CTVWallDelegate::setScreenPowerSchedule(long deviceId, const char* compositeId, int tvWallId,
                                            ScreenPowerSchedule_t schedule)
{
    return PowerSlot(deviceId, [&](CTVWallBackEnd& b) {
        return b.setScreenPowerSchedule(deviceId, compositeId, tvWallId, schedule);
    });
}

int CTVWallDelegate::getAllTvWallBaseInfo(long deviceId, std::vector<TvWallBaseInfo_t>* walls)
{
    // Stays -1 when no back end runs the lambda. The lambda writes its result here by reference,
    // so OnBoth has to call it before it returns.
    int result = -1;
    OnBoth(deviceId, [&](CTVWallBackEnd& b) { result = b.getAllTvWallBaseInfo(deviceId, walls); });
    return result;
}

int CTVWallDelegate::giveUpRequest(long deviceId, const char* compositeId, unsigned requestId)
{
    // The lanes belong to the pool, not to a device: the request is given up
    // whatever has become of its device since (logged out, another class).
    return m_pNet ? m_pNet->giveUpRequest(deviceId, compositeId, requestId) : 0;
}

} // namespace Panolink

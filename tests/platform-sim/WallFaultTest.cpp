// Decoder walls against faults and bad input: injected failures, late
// answers and dropped links on every wall call; wrong size fields and null
// pointers; answers that stop at the caller's capacity; malformed walls in
// a world file; the walls of the shipped world.
#include "WallTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

using simtest::SimControl;
using simtest::sizedRecord;
using simtest::WallFixture;

namespace {

// A call with valid arguments; wait is its wait in ms.
struct WallCall {
    // Serves twice: fault injection finds the SDK function by this exact text, and the test's name
    // is cut from it.
    const char* name;
    // Gives 1 for success and 0 for failure. The attach helpers turn their handle into the same
    // two values, so one test body can judge every entry.
    int (*call)(WallFixture& t, int wait);
    // False leaves out the late-answer step, which needs a wait that can run out.
    bool hasWait;
};

// googletest finds this overload through the argument's namespace and prints the name for a
// parameter instead of its raw bytes.
void PrintTo(const WallCall& c, std::ostream* os)
{
    *os << c.name;
}

int sceneCaps(WallFixture& t, int wait)
{
    auto in = sizedRecord<VQ_IN_MONITORWALL_SCENE>();
    auto out = sizedRecord<VQ_OUT_MONITORWALL_SCENE_CAPS>();
    return VQNET_GetMonitorWallSceneCaps(t.m_login, &in, &out, wait);
}
// A read with no room for blocks: the zeroed scene has a null block pointer and a capacity of 0.
// Both the outer record and the scene inside it need their own size, set after the memset that
// would wipe it.
int sceneRead(WallFixture& t, int wait)
{
    auto in = sizedRecord<VQ_IN_MONITORWALL_SCENE>();
    auto out = std::make_unique<VQ_OUT_MONITORWALL_GET_SCENE>();
    std::memset(out.get(), 0, sizeof *out);
    out->dwSize = sizeof *out;
    out->stuScene.dwSize = sizeof out->stuScene;
    return VQNET_GetMonitorWallScene(t.m_login, &in, out.get(), wait);
}
// Writes a scene of zero blocks, so no block array is needed. The null result pointer is part of
// the valid call: the result record is optional here.
int sceneWrite(WallFixture& t, int wait)
{
    auto in = std::make_unique<VQ_IN_MONITORWALL_SET_SCENE>();
    std::memset(in.get(), 0, sizeof *in);
    in->dwSize = sizeof *in;
    in->stuScene.dwSize = sizeof in->stuScene;
    return VQNET_SetMonitorWallScene(t.m_login, in.get(), nullptr, wait);
}
int wallLock(WallFixture& t, int wait)
{
    auto in = sizedRecord<VQ_IN_WALL_LOCK>();
    auto out = sizedRecord<VQ_OUT_WALL_LOCK>();
    return VQNET_OperateMonitorWall(t.m_login, VQ_WALL_OPERATE_GET_LOCK, &in, &out, wait);
}
// The query takes an untyped byte buffer, so the record goes in as char* together with its size.
int outputNumbers(WallFixture& t, int wait)
{
    auto state = sizedRecord<VQ_WALL_OUTPUT_NUMBER_STATE>();
    return VQNET_QueryDevConfig(t.m_login, VQ_DEVCONFIG_OUTPUT_NUMBER_SHOWN, reinterpret_cast<char*>(&state),
                                sizeof state, nullptr, wait);
}
int showOutputNumbers(WallFixture& t, int wait)
{
    auto p = sizedRecord<VQ_CTRL_OUTPUT_NUMBER>();
    return VQNET_ControlDevice(t.m_login, VQ_CTRL_SHOW_OUTPUT_NUMBER, &p, wait);
}
int netInterfaces(WallFixture& t, int wait)
{
    auto out = std::make_unique<VQ_NET_INTERFACES>();
    out->dwSize = sizeof *out;
    return VQNET_QueryNetInterfaces(t.m_login, out.get(), wait);
}
int deviceTime(WallFixture& t, int wait)
{
    VQ_NET_TIME now{};
    return VQNET_QueryDeviceTime(t.m_login, &now, wait);
}
// An attach call is given a callback address; what it would report does not matter to the fault
// test, so the body is empty.
void noScene(long, const VQ_MONITORWALL_SCENE_NOTIFY*, void*) {}
// A successful attach returns a positive handle, which differs from the 1 the fault test compares
// with; the comparison folds it to 1 or 0. The handle itself is dropped, so this helper cannot be
// used where a later detach is needed.
int attachScene(WallFixture& t, int wait)
{
    auto in = sizedRecord<VQ_IN_ATTACH_WALL_SCENE>();
    in.cbNotify = &noScene;
    return VQNET_AttachMonitorWallScene(t.m_login, &in, nullptr, wait) > 0;
}
int splitCaps(WallFixture& t, int wait)
{
    auto caps = sizedRecord<VQ_SPLIT_CAPS>();
    return VQNET_GetSplitCaps(t.m_login, 0, &caps, wait);
}
int splitMode(WallFixture& t, int wait)
{
    auto mode = sizedRecord<VQ_SPLIT_MODE_INFO>();
    mode.nSplitMode = VQ_SPLIT_MODE_FREE;
    return VQNET_SetSplitMode(t.m_login, 0, &mode, wait);
}
int operateSplit(WallFixture& t, int wait)
{
    auto in = sizedRecord<VQ_IN_SPLIT_GET_BACKGROUND>();
    auto out = sizedRecord<VQ_OUT_SPLIT_GET_BACKGROUND>();
    return VQNET_OperateSplit(t.m_login, VQ_SPLIT_OPERATE_GET_BACKGROUND, &in, &out, wait);
}
int closeWindow(WallFixture& t, int wait)
{
    auto in = sizedRecord<VQ_IN_SPLIT_CLOSE_WINDOW>();
    return VQNET_CloseSplitWindow(t.m_login, &in, nullptr, wait);
}
// The rectangle has left before right and top before bottom, so the arguments give no reason of
// their own for a refusal.
int moveWindow(WallFixture& t, int wait)
{
    auto in = sizedRecord<VQ_IN_SPLIT_SET_WINDOW_RECT>();
    in.stuRect = VQ_RECT{0, 0, 10, 10};
    return VQNET_SetSplitWindowRect(t.m_login, &in, nullptr, wait);
}
int windowRect(WallFixture& t, int wait)
{
    auto in = sizedRecord<VQ_IN_SPLIT_GET_WINDOW_RECT>();
    auto out = sizedRecord<VQ_OUT_SPLIT_GET_WINDOW_RECT>();
    return VQNET_GetSplitWindowRect(t.m_login, &in, &out, wait);
}
// Room for one source, with the number written returned in n. The helper ignores n because the
// fault test looks at the return value and the error code.
int getSource(WallFixture& t, int wait)
{
    auto s = sizedRecord<VQ_SPLIT_SOURCE>();
    int n = 0;
    return VQNET_GetSplitSource(t.m_login, 0, 0, &s, 1, &n, wait);
}
int setSource(WallFixture& t, int wait)
{
    const auto s = simtest::splitSource("10.0.0.9", 80, 0);
    return VQNET_SetSplitSource(t.m_login, 0, 0, &s, 1, wait);
}
// Two levels of capacity: the outer record offers one tour list, and that list has its own size
// but a null source pointer and room for 0 sources. The call can thus succeed without any source
// being copied out.
int getTour(WallFixture& t, int wait)
{
    VQ_SPLIT_TOUR_SOURCE list{sizeof(VQ_SPLIT_TOUR_SOURCE), nullptr, 0, 0};
    auto in = sizedRecord<VQ_IN_SPLIT_GET_TOUR_SOURCE>();
    auto out = sizedRecord<VQ_OUT_SPLIT_GET_TOUR_SOURCE>();
    out.pTourSources = &list;
    out.nCount = 1;
    return VQNET_GetSplitTourSource(t.m_login, &in, &out, wait);
}
// No source array is set, so this writes an empty tour. TourEntrySize below is the counterpart
// with one entry.
int setTour(WallFixture& t, int wait)
{
    auto in = sizedRecord<VQ_IN_SPLIT_SET_TOUR_SOURCE>();
    return VQNET_SetSplitTourSource(t.m_login, &in, nullptr, wait);
}
// Same role as noScene, with the signature the tour notification needs.
void noTour(long, long, const VQ_WINDOW_TOUR_NOTIFY*, uint32_t, void*) {}
int attachTour(WallFixture& t, int wait)
{
    auto in = sizedRecord<VQ_IN_ATTACH_SPLIT_TOUR>();
    in.cbNotify = &noTour;
    return VQNET_AttachSplitTour(t.m_login, &in, nullptr, wait) > 0;
}
int getAudio(WallFixture& t, int wait)
{
    auto in = sizedRecord<VQ_IN_SPLIT_GET_AUDIO>();
    auto out = sizedRecord<VQ_OUT_SPLIT_GET_AUDIO>();
    return VQNET_GetSplitAudio(t.m_login, &in, &out, wait);
}
int setAudio(WallFixture& t, int wait)
{
    auto in = sizedRecord<VQ_IN_SPLIT_SET_AUDIO>();
    in.nAudioMode = VQ_SPLIT_AUDIO_WINDOW_ON;
    return VQNET_SetSplitAudio(t.m_login, &in, nullptr, wait);
}
int getPolicy(WallFixture& t, int wait)
{
    auto in = sizedRecord<VQ_IN_GET_DECODE_POLICY>();
    auto out = sizedRecord<VQ_OUT_GET_DECODE_POLICY>();
    return VQNET_GetDecodePolicy(t.m_login, &in, &out, wait);
}
int setPolicy(WallFixture& t, int wait)
{
    auto in = sizedRecord<VQ_IN_SET_DECODE_POLICY>();
    return VQNET_SetDecodePolicy(t.m_login, &in, nullptr, wait);
}
// The answer holds an array of caption slots, and each slot carries its own size besides that of
// the whole record. The loop must follow the memset, which would clear the sizes again.
int getOsd(WallFixture& t, int wait)
{
    auto in = sizedRecord<VQ_IN_SPLIT_GET_OSD>();
    in.nWindow = -1;
    auto out = std::make_unique<VQ_OUT_SPLIT_GET_OSD>();
    std::memset(out.get(), 0, sizeof *out);
    out->dwSize = sizeof *out;
    for (auto& o : out->stuOSD)
        o.dwSize = sizeof o;
    return VQNET_GetSplitOSD(t.m_login, &in, out.get(), wait);
}
// The caption count stays 0 after the memset, so no slot needs a size. CaptionSlotSize below sets
// the count to 1 without one and expects a refusal.
int setOsd(WallFixture& t, int wait)
{
    auto in = std::make_unique<VQ_IN_SPLIT_SET_OSD>();
    std::memset(in.get(), 0, sizeof *in);
    in->dwSize = sizeof *in;
    in->nWindow = -1;
    return VQNET_SetSplitOSD(t.m_login, in.get(), nullptr, wait);
}
int listFolderFiles(WallFixture& t, int wait)
{
    auto in = sizedRecord<VQ_IN_LIST_REMOTE_FILE>();
    auto out = sizedRecord<VQ_OUT_LIST_REMOTE_FILE>();
    return VQNET_ListRemoteFile(t.m_login, &in, &out, wait);
}
int uploadFile(WallFixture& t, int wait)
{
    // The test program itself is a readable local file.
    auto in = sizedRecord<VQ_IN_UPLOAD_REMOTE_FILE>();
    // This path exists on Linux and always names the running program, so the upload needs no
    // prepared file.
    in.pszFileSrc = "/proc/self/exe";
    in.pszFileDst = "copy.bin";
    return VQNET_UploadRemoteFile(t.m_login, &in, nullptr, wait);
}
// The record stores a pointer to the local array, which therefore has to live until the call
// returns.
int removeFiles(WallFixture& t, int wait)
{
    const char* paths[] = {"/pictures/a.jpg"};
    auto in = sizedRecord<VQ_IN_REMOVE_REMOTE_FILES>();
    in.pszFiles = paths;
    in.nFileCount = 1;
    return VQNET_RemoveRemoteFiles(t.m_login, &in, nullptr, wait);
}
// "left" must be a composite id in the fixture's world; the power and schedule helpers below rely
// on the same block.
int power(WallFixture& t, int wait)
{
    auto in = sizedRecord<VQ_IN_WALL_POWER>();
    in.pszCompositeID = "left";
    in.nUnitIndex = -1;
    return VQNET_SetWallPower(t.m_login, &in, nullptr, wait);
}
int getPower(WallFixture& t, int wait)
{
    auto in = sizedRecord<VQ_IN_GET_WALL_POWER>();
    in.pszCompositeID = "left";
    auto out = sizedRecord<VQ_OUT_GET_WALL_POWER>();
    return VQNET_GetWallPower(t.m_login, &in, &out, wait);
}
int getSchedule(WallFixture& t, int wait)
{
    auto in = sizedRecord<VQ_IN_GET_POWER_SCHEDULE>();
    in.pszCompositeID = "left";
    auto out = sizedRecord<VQ_OUT_GET_POWER_SCHEDULE>();
    return VQNET_GetWallPowerSchedule(t.m_login, &in, &out, wait);
}
// An all-zero schedule for the block "left". The size and the id are filled in after the memset
// because it would erase them.
int setSchedule(WallFixture& t, int wait)
{
    auto in = std::make_unique<VQ_IN_SET_POWER_SCHEDULE>();
    std::memset(in.get(), 0, sizeof *in);
    in->dwSize = sizeof *in;
    in->pszCompositeID = "left";
    return VQNET_SetWallPowerSchedule(t.m_login, in.get(), nullptr, wait);
}
int listCollections(WallFixture& t, int wait)
{
    auto in = sizedRecord<VQ_IN_WALL_COLLECTIONS>();
    auto out = sizedRecord<VQ_OUT_WALL_COLLECTIONS>();
    return VQNET_GetMonitorWallCollections(t.m_login, &in, &out, wait);
}
// Relies on the fixture's world holding a collection named "Plan A".
int loadCollection(WallFixture& t, int wait)
{
    auto in = sizedRecord<VQ_IN_LOAD_COLLECTION>();
    in.pszName = "Plan A";
    return VQNET_LoadMonitorWallCollection(t.m_login, &in, nullptr, wait);
}
int saveCollection(WallFixture& t, int wait)
{
    auto in = sizedRecord<VQ_IN_SAVE_COLLECTION>();
    in.pszName = "New";
    in.nType = VQ_COLLECTION_TYPE_VIDEO;
    return VQNET_SaveMonitorWallCollection(t.m_login, &in, nullptr, wait);
}
// The successful call needs "Plan A" to be there still, so neither the injected failure nor the
// late answer before it may have carried out the rename.
int renameCollection(WallFixture& t, int wait)
{
    auto in = sizedRecord<VQ_IN_RENAME_COLLECTION>();
    in.pszName = "Plan A";
    in.pszNewName = "Plan Z";
    return VQNET_RenameMonitorWallCollection(t.m_login, &in, nullptr, wait);
}
// The state record inside the answer has its own size field, set apart from the outer one.
int tourState(WallFixture& t, int wait)
{
    auto in = sizedRecord<VQ_IN_COLLECTION_TOUR_STATE>();
    auto out = sizedRecord<VQ_OUT_COLLECTION_TOUR_STATE>();
    out.stuInfo.dwSize = sizeof out.stuInfo;
    return VQNET_OperateCollectionTour(t.m_login, VQ_COLLECTION_TOUR_STATE, &in, &out, wait);
}
void noCollectionTour(long, long, const VQ_COLLECTION_TOUR_STATE_INFO*, uint32_t, void*) {}
int attachCollectionTour(WallFixture& t, int wait)
{
    auto in = sizedRecord<VQ_IN_ATTACH_COLLECTION_TOUR>();
    in.cbNotify = &noCollectionTour;
    return VQNET_AttachCollectionTour(t.m_login, &in, nullptr, wait) > 0;
}
// Channel 3 is an output the fixture's world has. OutputStateNetworkInterfacesAndWallNames below
// reads the same channel and shows that an unknown one, 42, fails even without a fault.
int outputState(WallFixture& t, int wait)
{
    auto state = sizedRecord<VQ_OUTPUT_CHANNEL_STATE>();
    return VQNET_QueryDeviceState(t.m_login, VQ_DEVSTATE_OUTPUT_CHANNEL, 3, &state, sizeof state, nullptr, wait);
}
// The SDK call has no wait argument. The unnamed parameter is there so that the function fits the
// table's pointer type.
int ptz(WallFixture& t, int)
{
    return VQNET_PTZControl(t.m_login, 0, VQ_PTZ_UP, 1, 1, 0, 0);
}

// One row for each SDK call under test. The name must match the function that the helper really
// calls: with a wrong name the fault would be set on another function and the first expectation
// would fail. Names must also differ from one another, because they become test names.
const WallCall kCalls[] = {
    {"VQNET_GetMonitorWallSceneCaps", sceneCaps, true},
    {"VQNET_GetMonitorWallScene", sceneRead, true},
    {"VQNET_SetMonitorWallScene", sceneWrite, true},
    {"VQNET_OperateMonitorWall", wallLock, true},
    {"VQNET_QueryDevConfig", outputNumbers, true},
    {"VQNET_ControlDevice", showOutputNumbers, true},
    {"VQNET_QueryNetInterfaces", netInterfaces, true},
    {"VQNET_QueryDeviceTime", deviceTime, true},
    {"VQNET_AttachMonitorWallScene", attachScene, true},
    {"VQNET_GetSplitCaps", splitCaps, true},
    {"VQNET_SetSplitMode", splitMode, true},
    {"VQNET_OperateSplit", operateSplit, true},
    {"VQNET_CloseSplitWindow", closeWindow, true},
    {"VQNET_SetSplitWindowRect", moveWindow, true},
    {"VQNET_GetSplitWindowRect", windowRect, true},
    {"VQNET_GetSplitSource", getSource, true},
    {"VQNET_SetSplitSource", setSource, true},
    {"VQNET_GetSplitTourSource", getTour, true},
    {"VQNET_SetSplitTourSource", setTour, true},
    {"VQNET_AttachSplitTour", attachTour, true},
    {"VQNET_GetSplitAudio", getAudio, true},
    {"VQNET_SetSplitAudio", setAudio, true},
    {"VQNET_GetDecodePolicy", getPolicy, true},
    {"VQNET_SetDecodePolicy", setPolicy, true},
    {"VQNET_GetSplitOSD", getOsd, true},
    {"VQNET_SetSplitOSD", setOsd, true},
    {"VQNET_ListRemoteFile", listFolderFiles, true},
    {"VQNET_UploadRemoteFile", uploadFile, true},
    {"VQNET_RemoveRemoteFiles", removeFiles, true},
    {"VQNET_SetWallPower", power, true},
    {"VQNET_GetWallPower", getPower, true},
    {"VQNET_GetWallPowerSchedule", getSchedule, true},
    {"VQNET_SetWallPowerSchedule", setSchedule, true},
    {"VQNET_GetMonitorWallCollections", listCollections, true},
    {"VQNET_LoadMonitorWallCollection", loadCollection, true},
    {"VQNET_SaveMonitorWallCollection", saveCollection, true},
    {"VQNET_RenameMonitorWallCollection", renameCollection, true},
    {"VQNET_OperateCollectionTour", tourState, true},
    {"VQNET_AttachCollectionTour", attachCollectionTour, true},
    {"VQNET_QueryDeviceState", outputState, true},
    {"VQNET_PTZControl", ptz, false},
};

// Joins the decoder fixture, which supplies the login, with a table row as parameter. googletest
// builds a new fixture object for each row.
class WallCallFaults : public WallFixture, public ::testing::WithParamInterface<WallCall> {};

} // namespace

TEST_P(WallCallFaults, InjectedFailureLateAnswerAndDroppedLinkGiveTheirCodes)
{
    const WallCall& c = GetParam();
    // The last argument limits the fault to one call, so it is used up by the next line and does
    // not spill into the later steps.
    SimControl::failCall(c.name, 4242, 1);
    EXPECT_EQ(c.call(*this, 5000), 0);
    EXPECT_EQ(VQNET_GetLastError(), 4242);
    if (c.hasWait) {
        // The answer is held back 10000 ms while the caller waits 5000 ms, so the wait runs out
        // first and the call must report a timeout.
        SimControl::delayCall(c.name, 10000, 1);
        EXPECT_EQ(c.call(*this, 5000), 0);
        EXPECT_EQ(VQNET_GetLastError(), VQ_ERR_TIMEOUT);
    }
    // With the faults used up, the same arguments must succeed. This shows that the failures above
    // came from the injection and not from a bad argument.
    EXPECT_EQ(c.call(*this, 5000), 1) << VQNET_GetLastError();
    // Kept as the last step because the link stays down for the rest of the test; a call that
    // should succeed cannot follow it.
    ASSERT_TRUE(SimControl::setLinkUp("dec", false));
    EXPECT_EQ(c.call(*this, 5000), 0);
    EXPECT_EQ(VQNET_GetLastError(), VQ_ERR_NETWORK);
}

INSTANTIATE_TEST_SUITE_P(Decoder, WallCallFaults, ::testing::ValuesIn(kCalls),
                         [](const ::testing::TestParamInfo<WallCall>& info) {
                             // "VQNET_" is 6 characters long, so "VQNET_GetSplitCaps" gives the
                             // test name "GetSplitCaps". googletest accepts letters, digits and
                             // underscores here.
                             return std::string(info.param.name).substr(6); // without "VQNET_"
                         });

// Detach calls take a handle instead of a login and a wait, so they do not fit the table above.
// Nothing was attached, yet the injected code must come back, which means the fault is applied
// before the handle 1 can be judged.
TEST(WallDetach, FaultsApplyToDetachByName)
{
    ASSERT_EQ(VQNET_Init(nullptr, nullptr), 1);
    for (const char* name : {"VQNET_DetachMonitorWallScene", "VQNET_DetachSplitTour", "VQNET_DetachCollectionTour"}) {
        SimControl::failCall(name, 77, 1);
        // The last arm takes any name the first two do not match. A further name in the list needs
        // an arm of its own, or it would call VQNET_DetachMonitorWallScene.
        const int r = std::string(name) == "VQNET_DetachSplitTour"        ? VQNET_DetachSplitTour(1)
                      : std::string(name) == "VQNET_DetachCollectionTour" ? VQNET_DetachCollectionTour(1)
                                                                          : VQNET_DetachMonitorWallScene(1);
        EXPECT_EQ(r, 0) << name;
        EXPECT_EQ(VQNET_GetLastError(), 77) << name;
    }
    // There is no fixture to do this. The loop uses EXPECT rather than ASSERT, so a failed check
    // still reaches this line.
    VQNET_Cleanup();
}

// ---- bad input -----------------------------------------------------------------

namespace {

// A call whose record carries a wrong size (or, for texts, a null pointer), or
// a value out of the range the decoder keeps and reads back at its next start.
struct BadCall {
    // Becomes the test's name as it stands, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    // Returns 0 for the refusal that is expected. The value 2 is no SDK result: it marks the one
    // entry that is meant to succeed and be checked differently.
    int (*call)(long login);
};

void PrintTo(const BadCall& c, std::ostream* os)
{
    *os << c.name;
}

// The lambdas capture nothing, which lets them convert to plain function pointers; whatever a case
// needs is built inside it. Each case aims to have a single thing wrong, so that the refusal can
// be tied to it.
const BadCall kBadCalls[] = {
    {"SceneCapsSize",
     [](long h) {
         auto in = sizedRecord<VQ_IN_MONITORWALL_SCENE>();
         auto out = sizedRecord<VQ_OUT_MONITORWALL_SCENE_CAPS>();
         // One byte short is already a wrong size: the check is for a match, not for a rough
         // minimum.
         out.dwSize -= 1;
         return VQNET_GetMonitorWallSceneCaps(h, &in, &out, 5000);
     }},
    {"SceneWindowSize",
     [](long h) {
         std::vector<VQ_SPLIT_WINDOW> wins(1);
         // The bad record sits three levels down: answer, scene of one block, window. The levels
         // above have proper sizes and a capacity of 1, so the refusal has to come from following
         // the pointers to the window itself.
         wins[0].dwSize = 1000; // not a window record
         VQ_SPLIT_SCENE s{};
         s.dwSize = sizeof s;
         s.pWindows = wins.data();
         s.nMaxWndCount = 1;
         auto in = sizedRecord<VQ_IN_MONITORWALL_SCENE>();
         auto out = std::make_unique<VQ_OUT_MONITORWALL_GET_SCENE>();
         std::memset(out.get(), 0, sizeof *out);
         out->dwSize = sizeof *out;
         out->stuScene.dwSize = sizeof out->stuScene;
         out->stuScene.pSplitScenes = &s;
         out->stuScene.nMaxSplitSceneCount = 1;
         return VQNET_GetMonitorWallScene(h, &in, out.get(), 5000);
     }},
    {"SceneWriteNullBlocks",
     [](long h) {
         auto in = std::make_unique<VQ_IN_MONITORWALL_SET_SCENE>();
         std::memset(in.get(), 0, sizeof *in);
         in->dwSize = sizeof *in;
         in->stuScene.dwSize = sizeof in->stuScene;
         // Claims two blocks while the block pointer is still null from the memset. sceneWrite
         // above passes the same null pointer with a count of 0 and succeeds, so it is the count
         // that makes it invalid.
         in->stuScene.nMaxSplitSceneCount = in->stuScene.nRetSplitSceneCount = 2;
         return VQNET_SetMonitorWallScene(h, in.get(), nullptr, 5000);
     }},
    {"SplitCapsNull", [](long h) { return VQNET_GetSplitCaps(h, 0, nullptr, 5000); }},
    {"OpenWithoutRects",
     [](long h) {
         auto in = sizedRecord<VQ_IN_SPLIT_OPEN_WINDOWS>();
         in.pszCompositeID = "big";
         // Asks for one window on a block that exists, but sets no rectangle array to place it
         // with.
         in.nWindowNum = 1;
         auto out = sizedRecord<VQ_OUT_SPLIT_OPEN_WINDOWS>();
         return VQNET_OperateSplit(h, VQ_SPLIT_OPERATE_OPEN_WINDOWS, &in, &out, 5000);
     }},
    {"SourceSize",
     [](long h) {
         auto s = simtest::splitSource("10.0.0.9", 80, 0);
         s.dwSize = 7896;
         return VQNET_SetSplitSource(h, 0, 0, &s, 1, 5000);
     }},
    {"TourEntrySize",
     [](long h) {
         auto s = simtest::splitSource("10.0.0.9", 80, 0);
         s.dwSize = 0; // not all zero, so not an empty slot
         auto in = sizedRecord<VQ_IN_SPLIT_SET_TOUR_SOURCE>();
         in.pSources = &s;
         in.nSrcCount = 1;
         return VQNET_SetSplitTourSource(h, &in, nullptr, 5000);
     }},
    {"CaptionSlotSize",
     [](long h) {
         auto in = std::make_unique<VQ_IN_SPLIT_SET_OSD>();
         std::memset(in.get(), 0, sizeof *in);
         in->dwSize = sizeof *in;
         in->nWindow = -1;
         in->nOSDNum = 1; // its slot has no size
         return VQNET_SetSplitOSD(h, in.get(), nullptr, 50000);
     }},
    {"UploadNullSource",
     [](long h) {
         auto in = sizedRecord<VQ_IN_UPLOAD_REMOTE_FILE>();
         // The destination alone is filled in; uploadFile above is the valid form with both paths.
         in.pszFileDst = "x.png";
         return VQNET_UploadRemoteFile(h, &in, nullptr, 30000);
     }},
    {"ResultSize",
     [](long h) {
         auto in = sizedRecord<VQ_IN_SET_DECODE_POLICY>();
         // The result record may be left out, as setPolicy does with a null pointer, but once one
         // is passed its size is checked too. The 8 goes into the record's first member.
         VQ_OUT_RESULT out{8};
         return VQNET_SetDecodePolicy(h, &in, &out, 1000);
     }},
    {"CollectionSize",
     [](long h) {
         auto c = std::make_unique<VQ_MONITORWALL_COLLECTION>();
         std::memset(static_cast<void*>(c.get()), 0, sizeof *c);
         c->dwSize = 1049964; // the size of another build's record
         auto in = sizedRecord<VQ_IN_WALL_COLLECTIONS>();
         auto out = sizedRecord<VQ_OUT_WALL_COLLECTIONS>();
         out.pCollections = c.get();
         // A capacity of 1 makes the call look at the record behind the pointer. With a capacity
         // of 0 there would be no collection whose size could be wrong.
         out.nMaxCollectionsCount = 1;
         return VQNET_GetMonitorWallCollections(h, &in, &out, 20000);
     }},
    {"SaveNullName",
     [](long h) {
         auto in = sizedRecord<VQ_IN_SAVE_COLLECTION>();
         // The type is given and the name is not, unlike saveCollection above, which sets both.
         in.nType = 1;
         return VQNET_SaveMonitorWallCollection(h, &in, nullptr, 10000);
     }},
    {"ControlIdTooLong",
     [](long h) {
         auto in = sizedRecord<VQ_IN_SPLIT_SET_CONTROL_ID>();
         std::strcpy(in.szName, "Plan A");
         std::memset(in.szControlID, '1', sizeof in.szControlID); // no NUL: read within the field
         // Success is expected here, so it is turned into 2 to tell the test to take its other
         // branch. Any other result becomes 0 and is then held to the rules for a refusal, which
         // makes the test fail unless the error code and snapshot match those too.
         return VQNET_OperateSplit(h, VQ_SPLIT_OPERATE_SET_CONTROL_ID, &in, nullptr, 10000) == 1 ? 2 : 0;
     }},
    {"SourcePortBeyond65535",
     [](long h) {
         // 65535 is the largest number a 16-bit port can hold; this is the first one past it.
         const auto s = simtest::splitSource("10.0.0.9", 65536, 0);
         return VQNET_SetSplitSource(h, 0, 0, &s, 1, 5000);
     }},
    {"SourceChannelNegative",
     [](long h) {
         const auto s = simtest::splitSource("10.0.0.9", 80, -1);
         return VQNET_SetSplitSource(h, 0, 0, &s, 1, 5000);
     }},
    {"SourceStreamTypeBeyond255",
     [](long h) {
         auto s = simtest::splitSource("10.0.0.9", 80, 0);
         // 255 is the last accepted value according to the case's name, so 256 tests the edge
         // itself.
         s.nStreamType = 256;
         return VQNET_SetSplitSource(h, 0, 0, &s, 1, 5000);
     }},
    {"TourStayBeyondADay",
     [](long h) {
         // A day has 24 * 3600 = 86400 seconds, so a stay of 86401 is one second too long.
         auto s = simtest::splitSource("10.0.0.9", 80, 0, 86401);
         auto in = sizedRecord<VQ_IN_SPLIT_SET_TOUR_SOURCE>();
         in.pSources = &s;
         in.nSrcCount = 1;
         return VQNET_SetSplitTourSource(h, &in, nullptr, 5000);
     }},
    {"DecodePolicyBeyondAMillion",
     [](long h) {
         auto in = sizedRecord<VQ_IN_SET_DECODE_POLICY>();
         // One above the million that the case's name gives as the limit.
         in.nPolicy = 1000001;
         return VQNET_SetDecodePolicy(h, &in, nullptr, 1000);
     }},
    {"SceneSourcePortNegative",
     [](long h) {
         // The bad port travels inside a window of a scene write instead of a direct source call.
         // The rectangle is well formed and both enable flags are set, so the source counts as in
         // use and the port is what is left to refuse.
         auto w = sizedRecord<VQ_SPLIT_WINDOW>();
         w.stuRect = VQ_RECT{0, 0, 8192, 8192};
         w.bSrcEnable = 1;
         w.stuSource.bEnable = 1;
         std::strcpy(w.stuSource.stuRemoteDevice.szIp, "10.0.0.9");
         w.stuSource.stuRemoteDevice.nPort = -1;
         return simtest::setOneBlockScene(h, "left", &w, 1, nullptr);
     }},
};

// Gives each bad call a decoder of its own, so the one entry that does change state cannot affect
// the others.
class WallBadInput : public WallFixture, public ::testing::WithParamInterface<BadCall> {};

} // namespace

TEST_P(WallBadInput, FailsWithInvalidParamAndChangesNothing)
{
    ASSERT_TRUE(SimControl::setClock("dec", "2024-05-01 14:03:09", false)); // the snapshot shows it
    // The decoder's walls as text. Comparing the whole snapshot afterwards also catches a call
    // that returns an error after changing part of the state.
    const std::string before = SimControl::wallsJson("dec");
    const int r = GetParam().call(m_login);
    // The field was filled with the digit 1 and has no terminator, so the value kept must end at
    // the field's edge: the quoted search text matches exactly eight digits and no more.
    if (r == 2) {
        // Unterminated text read within its field: taken as eight digits.
        EXPECT_NE(SimControl::wallsJson("dec").find("\"11111111\""), std::string::npos);
        return;
    }
    EXPECT_EQ(r, 0);
    EXPECT_EQ(VQNET_GetLastError(), VQ_ERR_INVALID_PARAM);
    EXPECT_EQ(SimControl::wallsJson("dec"), before);
}

INSTANTIATE_TEST_SUITE_P(Decoder, WallBadInput, ::testing::ValuesIn(kBadCalls),
                         [](const ::testing::TestParamInfo<BadCall>& info) { return std::string(info.param.name); });

using WallAnswers = WallFixture;

TEST_F(WallAnswers, StopAtTheCallersCapacityAndSayHowManyWereWritten)
{
    auto open = sizedRecord<VQ_IN_SPLIT_OPEN_WINDOWS>();
    VQ_RECT rects[2] = {{0, 0, 10, 10}, {0, 0, 20, 20}};
    open.pszCompositeID = "big";
    open.nWindowNum = 2;
    open.pRects = rects;
    VQ_SPLIT_WINDOW_INFO infos[2];
    // The pattern marks memory that the call must leave alone. Neither record is given a size
    // here, and the call must still succeed.
    std::memset(infos, 0xAB, sizeof infos);
    auto opened = sizedRecord<VQ_OUT_SPLIT_OPEN_WINDOWS>();
    opened.pWindows = infos;
    // Two windows are asked for with room to report one. The capacity limits what is written back,
    // not what is opened.
    opened.nMaxWindowCount = 1;
    ASSERT_EQ(VQNET_OperateSplit(m_login, VQ_SPLIT_OPERATE_OPEN_WINDOWS, &open, &opened, 5000), 1);
    EXPECT_EQ(opened.nRetWindowCount, 1);
    EXPECT_EQ(infos[1].dwSize, 0xABABABABu) << "nothing past the capacity";

    std::vector<VQ_SPLIT_WINDOW> wins(2);
    wins[0].dwSize = sizeof wins[0];
    // The second record lies past the capacity passed below, so its size field must still read
    // 0xCDCDCDCD after the call.
    std::memset(&wins[1], 0xCD, sizeof wins[1]);
    auto in = sizedRecord<VQ_IN_SPLIT_GET_WINDOWS>();
    auto out = sizedRecord<VQ_OUT_SPLIT_GET_WINDOWS>();
    out.stuScene.dwSize = sizeof out.stuScene;
    out.stuScene.pWindows = wins.data();
    out.stuScene.nMaxWndCount = 1;
    ASSERT_EQ(VQNET_OperateSplit(m_login, VQ_SPLIT_OPERATE_GET_WINDOWS, &in, &out, 5000), 1);
    EXPECT_EQ(out.stuScene.nRetWndCount, 1);
    EXPECT_EQ(wins[1].dwSize, 0xCDCDCDCDu);
    // One window was there before and both requested ones were opened, 1 + 2 = 3, although the
    // first answer reported just one.
    EXPECT_EQ(windows(0).size(), 3u);

    char names[2 * sizeof(VQ_COMPOSITE_CHANNEL)];
    std::memset(names, 0xEE, sizeof names);
    auto* channels = reinterpret_cast<VQ_COMPOSITE_CHANNEL*>(names);
    channels[0].dwSize = sizeof(VQ_COMPOSITE_CHANNEL);
    int len = 0;
    // The room given is one record plus 10 bytes. A second record does not fit, so the answer must
    // stop after the first instead of writing a part of the next.
    ASSERT_EQ(VQNET_QueryDevConfig(m_login, VQ_DEVCONFIG_COMPOSITE_CHANNELS, names, sizeof(VQ_COMPOSITE_CHANNEL) + 10,
                                   &len, 60000),
              1);
    EXPECT_EQ(len, 200);
    EXPECT_STREQ(channels[0].szCompositeID, "big");
    EXPECT_EQ(channels[0].nOutputChannel, 0);
    // Byte 200 is the first one after the record written and still lies inside the size passed, so
    // leftover room must stay untouched as well.
    EXPECT_EQ(static_cast<unsigned char>(names[200]), 0xEE);
}

// A caller may hand over records a former read filled: a window's answer
// gives every field of the window, whatever the record held, and leaves the
// record's reserved middle to the caller.
TEST_F(WallAnswers, AWindowRecordGetsEveryFieldOfItsWindowWhateverItHeld)
{
    const std::vector<VQ_SPLIT_WINDOW> clean = windows(0, 1);
    // Reads the same window into a record that was filled with 0xCD beforehand, to be compared
    // with the clean one.
    const std::vector<VQ_SPLIT_WINDOW> used = windows(0, 1, 0xCD);
    ASSERT_EQ(clean.size(), 1u);
    ASSERT_EQ(used.size(), 1u);
    ASSERT_EQ(clean[0].nWindowID, 0);
    EXPECT_STREQ(used[0].szWndName, "First");
    // Comparing bytes rather than strings also covers what follows the end of each text: a name
    // copied without clearing the rest of its field would leave 0xCD there and fail.
    EXPECT_EQ(std::memcmp(&clean[0], &used[0], offsetof(VQ_SPLIT_WINDOW, szReserved2)), 0)
        << "the window's fields and its source as from a cleared record";
    // These fields are compared one by one because the reserved area, which is allowed to differ,
    // keeps them out of the byte comparison above.
    EXPECT_EQ(used[0].bLocked, clean[0].bLocked);
    EXPECT_EQ(used[0].bMeeting, clean[0].bMeeting);
    EXPECT_EQ(used[0].bDocked, clean[0].bDocked);
    EXPECT_EQ(static_cast<unsigned char>(used[0].szReserved2[0]), 0xCD);
}

TEST_F(WallAnswers, OutputStateNetworkInterfacesAndWallNames)
{
    auto state = sizedRecord<VQ_OUTPUT_CHANNEL_STATE>();
    ASSERT_EQ(VQNET_QueryDeviceState(m_login, VQ_DEVSTATE_OUTPUT_CHANNEL, 3, &state, sizeof state, nullptr, 5000), 1);
    EXPECT_EQ(state.bState, 1);
    EXPECT_EQ(state.bNetworkOutput, 1);
    // Channel 3 is a network output, so the width is reported in the network field and the local
    // one stays 0.
    EXPECT_EQ(state.nNetworkWidth, 3840);
    EXPECT_EQ(state.nLocalWidth, 0);
    // A channel the decoder does not have gives "not found", a different code from the one for
    // malformed arguments. The state record is well formed and was accepted a moment ago.
    EXPECT_EQ(VQNET_QueryDeviceState(m_login, VQ_DEVSTATE_OUTPUT_CHANNEL, 42, &state, sizeof state, nullptr, 5000), 0);
    EXPECT_EQ(VQNET_GetLastError(), VQ_ERR_NOT_FOUND);

    auto nets = std::make_unique<VQ_NET_INTERFACES>();
    nets->dwSize = sizeof *nets;
    ASSERT_EQ(VQNET_QueryNetInterfaces(m_login, nets.get(), 1000), 1);
    ASSERT_EQ(nets->nCount, 1);
    EXPECT_STREQ(nets->stuInterfaces[0].szType, "RJ45");
    EXPECT_EQ(nets->stuInterfaces[0].nFirstChannel, 3);

    auto exist = sizedRecord<VQ_IN_WALL_EXIST>();
    exist.pszName = "Second";
    auto exists = sizedRecord<VQ_OUT_WALL_EXIST>();
    ASSERT_EQ(VQNET_OperateMonitorWall(m_login, VQ_WALL_OPERATE_GET_EXIST, &exist, &exists, 5000), 1);
    EXPECT_EQ(exists.bExist, 1);
    auto enable = sizedRecord<VQ_IN_WALL_ENABLE>();
    // Names and states are matched by position: the state at index 0 belongs to "Main" and the one
    // at index 1 to "Second".
    enable.nCount = 2;
    std::strcpy(enable.szNames[0], "Main");
    std::strcpy(enable.szNames[1], "Second");
    auto enabled = sizedRecord<VQ_OUT_WALL_ENABLE>();
    // Every state slot carries its own size, so the loop sets them across the whole array, not
    // just for the two in use.
    for (auto& s : enabled.stuStates)
        s.dwSize = sizeof s;
    ASSERT_EQ(VQNET_OperateMonitorWall(m_login, VQ_WALL_OPERATE_GET_ENABLE, &enable, &enabled, 5000), 1);
    EXPECT_EQ(enabled.stuStates[0].bEnable, 1);
    EXPECT_EQ(enabled.stuStates[1].bEnable, 0) << "a disabled wall";
}

// ---- world file ------------------------------------------------------------------

namespace {

struct BadWalls {
    const char* name;
    // JSON text put into the world as it is, so it has to be well formed; what is wrong with it is
    // its content.
    const char* walls; // the decoder's "walls" value
    // The place and the reason, without the "world text: " prefix that the test adds.
    const char* error;
};

void PrintTo(const BadWalls& c, std::ostream* os)
{
    *os << c.name;
}

// Places count from 0, and a duplicate is reported where it appears the second time: in
// CompositeIdTwice "b" is used in walls[0] and walls[1], and the error names walls[1]. WindowRect
// has left 10 after right 5. TooManyWindows puts 2 windows on a block whose single output has a
// windowLimit of 1. The texts are compared exactly, so rewording a loader message means changing
// it here too.
const BadWalls kBadWalls[] = {
    {"NotAnArray", R"({"name": "x"})", "decoders[0].walls: expected an array"},
    {"NoName", R"([{"blocks": []}])", "decoders[0].walls[0].name: missing"},
    {"NoOutputs", R"([{"name": "w", "blocks": [{"id": "b"}]}])",
     "decoders[0].walls[0].blocks[0].outputs: expected an array"},
    {"CompositeIdTwice",
     R"([{"name": "w", "blocks": [{"id": "b", "outputs": [{"channel": 0}]}]}, {"name": "v", "blocks": [{"id": "b", "outputs": [{"channel": 1}]}]}])",
     "decoders[0].walls[1].blocks[0].id: composite id appears twice on the decoder"},
    {"ChannelTwice",
     R"([{"name": "w", "blocks": [{"id": "a", "outputs": [{"channel": 0}]}, {"id": "b", "outputs": [{"channel": 0}]}]}])",
     "decoders[0].walls[0].blocks[1].outputs: output channel 0 appears twice on the decoder"},
    {"WindowRect",
     R"([{"name": "w", "blocks": [{"id": "a", "outputs": [{"channel": 0}], "windows": [{"id": 0, "rect": [10, 0, 5, 8192]}]}]}])",
     "decoders[0].walls[0].blocks[0].windows[0].rect: expected [left, top, right, bottom] with left before right and "
     "top before bottom"},
    {"TooManyWindows",
     R"([{"name": "w", "blocks": [{"id": "a", "outputs": [{"channel": 0, "windowLimit": 1}], "windows": [{"id": 0, "rect": [0, 0, 9, 9]}, {"id": 1, "rect": [0, 0, 9, 9]}]}]}])",
     "decoders[0].walls[0].blocks[0].windows: more windows than the outputs decode"},
    {"CollectionOfAnUnknownBlock",
     R"([{"name": "w", "blocks": [{"id": "a", "outputs": [{"channel": 0}]}], "collections": [{"name": "c", "blocks": [{"id": "z"}]}]}])",
     "decoders[0].walls[0].collections[0].blocks[0].id: no block of the wall has this id"},
    {"SeventeenWalls",
     R"([{"name":"1"},{"name":"2"},{"name":"3"},{"name":"4"},{"name":"5"},{"name":"6"},{"name":"7"},{"name":"8"},{"name":"9"},{"name":"10"},{"name":"11"},{"name":"12"},{"name":"13"},{"name":"14"},{"name":"15"},{"name":"16"},{"name":"17"}])",
     "decoders[0].walls: expected at most 16 walls"},
};

// Does not use the decoder fixture, since the load is meant to fail and there is nothing to log in
// to.
class WallWorldFile : public ::testing::TestWithParam<BadWalls> {};

} // namespace

TEST_P(WallWorldFile, MalformedWallsNameThePlace)
{
    // The rest of the world is kept minimal but complete, so the walls are the part that can be
    // refused. The closing "}]}" ends the decoder, the list and the document. With a single
    // decoder, each expected place starts at decoders[0].
    const std::string world =
        std::string(R"({"decoders": [{"ip": "1.2.3.4", "users": [{"name": "a", "password": "b"}], "walls": )") +
        GetParam().walls + "}]}";
    std::string error;
    EXPECT_FALSE(SimControl::loadWorldText(world, &error));
    EXPECT_EQ(error, std::string("world text: ") + GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Decoder, WallWorldFile, ::testing::ValuesIn(kBadWalls),
                         [](const ::testing::TestParamInfo<BadWalls>& info) { return std::string(info.param.name); });

// Works on the world file that is shipped, not on the fixture's, so it does its own load, start,
// login and cleanup. Editing that file's walls, cameras or login means updating the values below.
TEST(WallDefaultWorld, MonitorWallListsBothHallWallsAndTheirWindowsShowCameras)
{
    std::string error;
    ASSERT_TRUE(SimControl::loadWorldFile(SimControl::defaultWorldPath(), &error)) << error;
    ASSERT_EQ(VQNET_Init(nullptr, nullptr), 1);
    const long hall = VQNET_Login("192.168.10.21", 37777, "admin", "admin123", nullptr, nullptr);
    ASSERT_GT(hall, 0);
    std::vector<char> text(1 << 20);
    ASSERT_EQ(
        VQNET_GetDevConfig(hall, VQ_CFG_MONITOR_WALL, -1, text.data(), static_cast<int>(text.size()), nullptr, 20000),
        1);
    // Room for three walls where two are expected: a count of 2 then shows that there are no more,
    // not that the array was full.
    std::vector<AV_CFG_MonitorWall> walls(3);
    // The parser is handed records with their size already set, like the other calls here.
    for (auto& w : walls)
        w.dwSize = sizeof w;
    int count = 0;
    ASSERT_EQ(VQNET_ParseDataEx(VQ_CFG_MONITOR_WALL, text.data(), walls.data(),
                                static_cast<uint32_t>(walls.size() * sizeof(AV_CFG_MonitorWall)), &count),
              1);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(walls[0].szName, "Hall 2x2");
    EXPECT_EQ(walls[0].nBlockCount, 3);
    EXPECT_STREQ(walls[0].stuBlocks[0].szCompositeID, "hall-top");
    EXPECT_EQ(walls[0].stuBlocks[0].nOutputCount, 2);
    // Right edge 1 with cells counted inclusively means columns 0 and 1, which agrees with the
    // block's two outputs.
    EXPECT_EQ(walls[0].stuBlocks[0].stuRect.nRight, 1);
    EXPECT_STREQ(walls[1].szName, "Hall 3x3");
    EXPECT_EQ(walls[1].nBlockCount, 9);

    // The windows show the wall controller's cameras, named as it names them.
    velmora::sim::SimDecoder dec;
    // Reads the simulator's own state by the decoder's id instead of going through the SDK,
    // because the camera names are compared with what the simulator holds.
    ASSERT_TRUE(SimControl::decoder("decoder-hall", &dec));
    // A reference into dec, not a copy. The next SimControl::decoder call fills the same object
    // again, so top must not be used after it.
    const auto& top = dec.walls[0].blocks[0].windows;
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].source.channelName, "Entrance camera");
    EXPECT_EQ(top[1].source.channelName, "Yard camera 2");
    ASSERT_TRUE(SimControl::decoder("wall-controller", &dec));
    ASSERT_EQ(dec.walls.size(), 1u);
    EXPECT_EQ(dec.walls[0].blocks.size(), 4u);
    VQNET_Cleanup();
}

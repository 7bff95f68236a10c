// The device back end's window operations, one sequence per row: splits,
// opening (with the decoder's window limit), closing, moving and stacking
// windows, sources and tour lists, sound, window settings, files and
// backgrounds. Each row drives ITVWall and the simulator, then names the exact
// events in order and checks them and, where it matters, the decoder's state.

#include "EventSequence.h"
#include "NetWallFixture.h"

#include <simworld/SimControl.h>
#include <vqnetsdk/VqNetErrors.h>
#include <vqnetsdk/VqWallTypes.h>

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

using namespace Panolink;
using velmora::sim::SimControl;
using velmora::sim::SimWindow;

namespace {

// This id has to match the one in WorldText. The simulator is addressed by such ids, the wall
// interface by the handle a login returns, so a row uses t.C() for the request and this name for
// the check of the decoder's state.
const char* const kDecoderC = "decc"; // a video-wall controller (class 9)

// The alias below takes the fixture as a template argument, and the parameterised class derives
// from both, so the name must be known before the class is defined.
class WindowFixture;

using Sequence = EventSequence<WindowFixture>;

// Decoder A: block "main" (output 0, 16 windows) shows windows 0 "Door"
// (a source, sound on), 1 "Gate" (a tour of two sources) and 2 "Yard"
// (sound on); block "small" (output 1, 2 windows) shows window 0. Its files
// lie in /pictures and /logos. Decoder C, a wall controller, shows windows 0
// and 1 on "ctl".
class WindowFixture : public NetWallFixture {
public:
    // The rows take their expected numbers from this text. Window rectangles are laid out on a
    // grid of 8192 by 8192 per block, so 4096 is half a block. Changing a window id, a window
    // limit, a source channel or the order of the files here changes what several rows must
    // expect.
    std::string WorldText() override
    {
        return R"({
  "decoders": [
    { "id": "deca", "ip": "10.4.0.1", "port": 37777, "vendorType": 26,
      "users": [ {"name": "admin", "password": "admin123"} ],
      "files": [ {"path": "/pictures/a.jpg", "size": 10}, {"path": "/logos/c.png", "size": 30},
                 {"path": "/pictures/b.jpg", "size": 20} ],
      "walls": [
        { "name": "Lobby",
          "blocks": [
            { "id": "main", "rect": [0, 0, 3, 3], "splitModes": [1, 4, 6, 9, 144, 2000],
              "outputs": [ {"channel": 0, "windowLimit": 16} ],
              "background": { "enabled": true, "file": "/pictures/a.jpg" },
              "windows": [
                {"id": 0, "name": "Door", "rect": [0, 0, 4096, 8192], "zOrder": 0, "audio": true,
                 "source": {"address": "10.4.0.2", "port": 37777, "user": "viewer", "password": "pw",
                            "channel": 1, "channelA": 1, "streamType": 1}},
                {"id": 1, "name": "Gate", "rect": [4096, 0, 8192, 4096], "zOrder": 1,
                 "tour": [ {"address": "10.4.0.2", "port": 37777, "channel": 0},
                           {"address": "10.4.0.2", "port": 37777, "channel": 1} ]},
                {"id": 2, "name": "Yard", "rect": [4096, 4096, 8192, 8192], "zOrder": 2, "audio": true} ] },
            { "id": "small", "rect": [0, 4, 0, 4], "outputs": [ {"channel": 1, "windowLimit": 2} ],
              "windows": [ {"id": 0, "rect": [0, 0, 8192, 8192]} ] } ] } ] },
    { "id": "decb", "ip": "10.4.0.2", "port": 37777, "vendorType": 26,
      "users": [ {"name": "admin", "password": "admin123"} ],
      "channels": 2, "channelTitles": ["Cam one", "Cam two"] },
    { "id": "decc", "ip": "10.4.0.3", "port": 37777, "vendorType": 47,
      "users": [ {"name": "admin", "password": "admin123"} ],
      "walls": [ { "name": "Control",
                   "blocks": [ {"id": "ctl", "rect": [0, 0, 1, 1], "outputs": [ {"channel": 0, "windowLimit": 16} ],
                                "windows": [ {"id": 0, "rect": [0, 0, 4096, 4096]},
                                             {"id": 1, "rect": [4096, 0, 8192, 4096]} ]} ] } ] }
  ]
})";
    }

    // Brings the fixture to the state every row starts from: both decoders logged in, their walls
    // read once, and an empty event record. A row can therefore count its events from zero.
    void SetUp() override
    {
        NetWallFixture::SetUp();
        // A fatal assertion in the base set-up returns from that function alone, so without this
        // test the login below would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        m_deviceC = LoginDecoder("10.4.0.3", kWallDevice);
        ASSERT_GT(m_deviceC, 0);
        // A page reads a wall before it works on its blocks: that fills the
        // back end's block-to-output table.
        Wall().getSingleTVWall(m_deviceA, 0, "");
        Wall().getSingleTVWall(m_deviceC, 0, "");
        // Both wall reads have to be answered before the record is cleared. An answer that came
        // after Clear would be counted as the first event of the row and break its exact list.
        ASSERT_TRUE(Answered(2));
        m_events->Clear();
    }

    // The windows of a block of a decoder's first wall.
    std::vector<SimWindow> Windows(const std::string& decoder, const std::string& block)
    {
        // The windows are returned by value, a snapshot that later requests do not change. Callers
        // index it by position, which matches the window id in the starting world (0, 1, 2 on
        // "main").
        const velmora::sim::SimDecoder state = Decoder(decoder);
        for (const auto& b : state.walls.at(0).blocks)
            if (b.id == block)
                return b.windows;
        // The failure is recorded without ending the function, because the fatal GoogleTest macros
        // need a function that returns void. The caller goes on with an empty list.
        ADD_FAILURE() << "no block " << block;
        return {};
    }

    // Sorted, so that a comparison tells which windows exist and does not depend on the order in
    // which the decoder lists them.
    std::vector<int> WindowIds(const std::string& decoder, const std::string& block)
    {
        std::vector<int> ids;
        for (const SimWindow& w : Windows(decoder, block))
            ids.push_back(w.id);
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // A local file to upload.
    std::string LocalFile(const std::string& name)
    {
        // The stream is a temporary: it is flushed and closed at the end of its statement, so the
        // file is complete on disk before its path is handed to an upload.
        const std::string path = m_dir.path().toStdString() + "/" + name;
        std::ofstream(path) << "picture";
        return path;
    }

    using NetWallFixture::Answered;
    using NetWallFixture::Decoder;
    using NetWallFixture::Wall;
    // The functions in the rows are no members of the fixture and reach public names alone, which
    // is why the log, the handles and the base class helpers are made available here.
    LogCapture& Log() { return *m_log; }
    long A() const { return m_deviceA; }
    long C() const { return m_deviceC; }

    // Login handle of decoder C; 0 until SetUp has logged in, and checked there to be greater than
    // 0.
    long m_deviceC = 0;
    // GoogleTest builds a new fixture for each test, so the folder and the files LocalFile writes
    // go away with the test that made them.
    QTemporaryDir m_dir;
};

// Adds the row as a test parameter. The rows themselves are typed on WindowFixture, so the tests
// at the end of the file can use the same fixture without a parameter.
class WindowSequenceTest : public WindowFixture, public ::testing::WithParamInterface<Sequence> {};

// A source on decoder B, whose channels count from 0: channel 0 is titled "Cam one" and channel 1
// "Cam two". The channel name is left unset on purpose of the checks: where an answer carries one,
// it did not come from the request.
WindowSource_t CameraSource(int channel, int seconds = 0)
{
    WindowSource_t source;
    source.enabled = true;
    source.device.address = "10.4.0.2";
    source.device.port = 37777;
    source.device.user = "viewer";
    source.device.password = "secret";
    source.device.deviceName = "Yard camera";
    source.channelB = channel;
    source.streamType = 1;
    // The tour rows give their entries different values here (5, 6, 7), which lets them recognise
    // an entry in the answer by its streamOption.
    source.streamOption = seconds;
    source.region = TVWallRect_t{0, 0, 8192, 8192};
    return source;
}

// The order is left to right, then top to bottom, and the rows rely on it: index 3 is the lower
// right quarter, so its left and top are both 4096. A row that needs fewer rectangles takes the
// first ones.
const TVWallRect_t kQuarters[] = {
    {0, 0, 4096, 4096}, {4096, 0, 8192, 4096}, {0, 4096, 4096, 8192}, {4096, 4096, 8192, 8192}};
const std::vector<TVWallRect_t> kFourRects(std::begin(kQuarters), std::end(kQuarters));

// Each row holds a name, the requests to make, the exact kinds of the events in order, and a check
// that may be null. The name becomes part of the test's name, so it must be unique and made of
// letters, digits and underscores. In the openWindow rows on a real block the third argument
// equals the number of windows the block shows: 3 on "main", 2 on "ctl", 1 on "small". A number at
// the end of a request comes back as requestId.
const Sequence kSequences[] = {
    // ---- opening, closing, moving and stacking ----
    {"open_one",
     [](WindowFixture& t) { t.Wall().openWindow(t.A(), "main", 3, {}, {TVWallRect_t{100, 200, 2000, 3000}}); },
     {"OpenWindowEvent"},
     [](WindowFixture& t, const std::vector<RecordedEvent>& events) {
         // Windows 0, 1 and 2 are open with z-orders 0 to 2, so the new window gets id 3 and lies
         // at 3. The request names no z-order, so that value can come from the decoder alone.
         const auto& open = As<ITVWall::OpenWindowEvent>(events[0]);
         EXPECT_EQ(open.deviceId, t.A());
         EXPECT_EQ(open.compositeId, "main");
         EXPECT_TRUE(open.closedWindowIds.empty());
         EXPECT_TRUE(open.openedSingly);
         EXPECT_TRUE(open.belowLimit);
         ASSERT_EQ(open.windows.size(), 1u);
         EXPECT_EQ(open.windows[0].windowId, 3) << "the lowest free id";
         EXPECT_EQ(open.windows[0].zOrder, 3) << "read back: on top";
         EXPECT_EQ(open.windows[0].rect.right, 2000);
         EXPECT_EQ(open.windows[0].rect.bottom, 3000);
         EXPECT_EQ(t.WindowIds(kDecoderA, "main"), (std::vector<int>{0, 1, 2, 3}));
     }},
    {"open_four_in_place_of_one_as_grid",
     [](WindowFixture& t) { t.Wall().openWindow(t.A(), "main", 3, {1}, kFourRects); },
     {"OpenWindowEvent"},
     [](WindowFixture& t, const std::vector<RecordedEvent>& events) {
         // The grid replaces the whole block. Opened singly, 3 windows less 1 plus 4 would leave
         // 6, but the block ends with exactly the ids 0 to 3. The list of closed windows still
         // names just the one the request gave.
         const auto& open = As<ITVWall::OpenWindowEvent>(events[0]);
         EXPECT_EQ(open.closedWindowIds, std::vector<int>{1});
         EXPECT_FALSE(open.openedSingly) << "a decoder opens the grid in one step";
         EXPECT_TRUE(open.belowLimit);
         ASSERT_EQ(open.windows.size(), 4u);
         // The quarters are 4096 wide, and the new windows are numbered in the order of the
         // rectangles.
         for (int i = 0; i < 4; ++i) {
             EXPECT_EQ(open.windows[i].windowId, i);
             EXPECT_EQ(open.windows[i].rect.right - open.windows[i].rect.left, 4096) << "read back";
         }
         EXPECT_EQ(t.WindowIds(kDecoderA, "main"), (std::vector<int>{0, 1, 2, 3}));
     }},
    {"open_four_in_place_of_one_on_a_controller",
     [](WindowFixture& t) { t.Wall().openWindow(t.C(), "ctl", 2, {1}, kFourRects); },
     {"OpenWindowEvent"},
     [](WindowFixture& t, const std::vector<RecordedEvent>& events) {
         // The same request as on decoder A takes the other path here. Closing window 1 leaves
         // window 0, so the four new ones take the free ids 1, 2, 3 and 4 and window 0 survives,
         // which makes five windows in the end.
         const auto& open = As<ITVWall::OpenWindowEvent>(events[0]);
         EXPECT_EQ(open.closedWindowIds, std::vector<int>{1});
         EXPECT_TRUE(open.openedSingly) << "a wall controller closes and opens one by one";
         ASSERT_EQ(open.windows.size(), 4u);
         EXPECT_EQ(open.windows[0].windowId, 1);
         EXPECT_EQ(open.windows[3].windowId, 4);
         EXPECT_EQ(open.windows[3].rect.left, 4096);
         EXPECT_EQ(open.windows[3].rect.top, 4096);
         EXPECT_EQ(t.WindowIds(kDecoderC, "ctl"), (std::vector<int>{0, 1, 2, 3, 4}));
     }},
    {"open_three_never_as_grid",
     [](WindowFixture& t) {
         // The end of the range is exclusive, so this passes the first three quarters. Three
         // rectangles form no grid even on a decoder that can open one.
         t.Wall().openWindow(t.A(), "main", 3, {1},
                             std::vector<TVWallRect_t>(std::begin(kQuarters), std::begin(kQuarters) + 3));
     },
     {"OpenWindowEvent"},
     [](WindowFixture& t, const std::vector<RecordedEvent>& events) {
         const auto& open = As<ITVWall::OpenWindowEvent>(events[0]);
         // Closing 1 leaves 0 and 2, and the three new windows fill the free ids 1, 3 and 4.
         // Window 2 is still there, unlike after a grid.
         EXPECT_TRUE(open.openedSingly);
         EXPECT_EQ(open.windows.size(), 3u);
         EXPECT_EQ(t.WindowIds(kDecoderA, "main"), (std::vector<int>{0, 1, 2, 3, 4}));
     }},
    {"open_beyond_the_limit",
     [](WindowFixture& t) { t.Wall().openWindow(t.A(), "small", 1, {}, {kQuarters[0], kQuarters[1]}); },
     {"OpenWindowEvent"},
     [](WindowFixture& t, const std::vector<RecordedEvent>& events) {
         // Block "small" allows 2 windows and shows 1, so two more would make 3. The request is
         // refused as a whole: the one window that would still have fitted is not opened either.
         const auto& open = As<ITVWall::OpenWindowEvent>(events[0]);
         EXPECT_FALSE(open.belowLimit);
         EXPECT_TRUE(open.windows.empty());
         EXPECT_EQ(t.WindowIds(kDecoderA, "small"), std::vector<int>{0});
     }},
    {"grid_beyond_the_limit",
     [](WindowFixture& t) { t.Wall().openWindow(t.A(), "small", 1, {0}, kFourRects); },
     {"OpenWindowEvent"},
     [](WindowFixture& t, const std::vector<RecordedEvent>& events) {
         // Even with window 0 closed, four windows exceed the limit of 2. Window 0 is still open
         // afterwards although the request named it, so a request over the limit costs the block
         // nothing.
         const auto& open = As<ITVWall::OpenWindowEvent>(events[0]);
         EXPECT_FALSE(open.openedSingly);
         EXPECT_FALSE(open.belowLimit);
         EXPECT_TRUE(open.windows.empty());
         EXPECT_EQ(t.WindowIds(kDecoderA, "small"), std::vector<int>{0});
     }},
    {"open_refused",
     [](WindowFixture& t) {
         // The failure is armed for one call on this decoder. The unchanged ids in the check
         // therefore also show that the open is not quietly tried a second time.
         SimControl::failCall("VQNET_OperateSplit", VQ_ERR_BUSY, 1, kDecoderA);
         t.Wall().openWindow(t.A(), "main", 3, {}, {kQuarters[0]}, 41);
     },
     {"OpenWindowEvent"},
     [](WindowFixture& t, const std::vector<RecordedEvent>& events) {
         // Two kinds of refusal share this event. The limit rows expect belowLimit to be false; a
         // refusal by the device keeps it true and gives the device's code, so a page can tell
         // them apart.
         const auto& open = As<ITVWall::OpenWindowEvent>(events[0]);
         EXPECT_EQ(open.requestId, 41u) << "the request's own answer";
         EXPECT_FALSE(open.success);
         EXPECT_TRUE(open.belowLimit) << "not the window limit";
         EXPECT_EQ(open.errorCode, static_cast<unsigned>(VQ_ERR_BUSY));
         EXPECT_TRUE(open.windows.empty());
         EXPECT_EQ(t.WindowIds(kDecoderA, "main"), (std::vector<int>{0, 1, 2}));
     }},
    {"open_read_back_fails",
     [](WindowFixture& t) {
         // The open passes; the read of the block's windows after it fails.
         SimControl::holdCalls("VQNET_OperateSplit", true, kDecoderA, 1);
         t.Wall().openWindow(t.A(), "main", 3, {}, {TVWallRect_t{100, 200, 2000, 3000}}, 42);
         // Opening and reading back go through the same call name, so a failure armed at the start
         // would hit the open itself. The open is first caught while it is held in the simulator.
         ASSERT_TRUE(SimControl::waitForHeldCalls("VQNET_OperateSplit", 1, 10000));
         // The held open is already past the point where it could fail, so the one failure armed
         // now falls to the call after it, the read back. Releasing before arming would leave it
         // to chance which call is hit.
         SimControl::failCall("VQNET_OperateSplit", VQ_ERR_TIMEOUT, 1, kDecoderA);
         SimControl::releaseCalls("VQNET_OperateSplit");
     },
     {"OpenWindowEvent"},
     [](WindowFixture& t, const std::vector<RecordedEvent>& events) {
         // With nothing read back, the answer is built from the id the open returned and the
         // rectangle that was asked for. The request counts as a success, because a failure would
         // make the page believe that no window was opened.
         const auto& open = As<ITVWall::OpenWindowEvent>(events[0]);
         EXPECT_EQ(open.requestId, 42u);
         EXPECT_TRUE(open.success) << "the window is open";
         ASSERT_EQ(open.windows.size(), 1u);
         EXPECT_EQ(open.windows[0].windowId, 3);
         EXPECT_EQ(open.windows[0].rect.right, 2000);
         EXPECT_EQ(t.WindowIds(kDecoderA, "main"), (std::vector<int>{0, 1, 2, 3}));
     }},
    {"grid_open_refused",
     [](WindowFixture& t) {
         SimControl::failCall("VQNET_OperateSplit", VQ_ERR_BUSY, 1, kDecoderA);
         t.Wall().openWindow(t.A(), "main", 3, {1}, kFourRects);
     },
     {"OpenWindowEvent"},
     [](WindowFixture& t, const std::vector<RecordedEvent>& events) {
         // Window 1 was to be closed, yet it is still there after the refusal. The grid path must
         // not close windows in a step of its own before the decoder has accepted the grid.
         const auto& open = As<ITVWall::OpenWindowEvent>(events[0]);
         EXPECT_FALSE(open.success);
         EXPECT_FALSE(open.openedSingly);
         EXPECT_EQ(open.errorCode, static_cast<unsigned>(VQ_ERR_BUSY));
         EXPECT_TRUE(open.windows.empty());
         EXPECT_EQ(t.WindowIds(kDecoderA, "main"), (std::vector<int>{0, 1, 2}));
     }},
    {"closing_the_second_of_three_fails",
     [](WindowFixture& t) { t.Wall().openWindow(t.A(), "main", 3, {0, 7, 1}, {kQuarters[0], kQuarters[1]}, 43); },
     {"OpenWindowEvent"},
     [](WindowFixture& t, const std::vector<RecordedEvent>& events) {
         // The ids are closed in the order given: 0 closes, 7 does not exist and stops the
         // request, and 1 is not tried any more. Nothing is opened and nothing is undone, so 1 and
         // 2 remain.
         const auto& open = As<ITVWall::OpenWindowEvent>(events[0]);
         EXPECT_EQ(open.requestId, 43u);
         EXPECT_FALSE(open.success);
         EXPECT_NE(open.errorCode, 0u);
         EXPECT_TRUE(open.windows.empty());
         EXPECT_EQ(t.WindowIds(kDecoderA, "main"), (std::vector<int>{1, 2})) << "the first stays closed";
     }},
    {"close",
     [](WindowFixture& t) { t.Wall().closeWindow(t.A(), "main", 2); },
     {"CloseWindowEvent"},
     [](WindowFixture& t, const std::vector<RecordedEvent>& events) {
         const auto& close = As<ITVWall::CloseWindowEvent>(events[0]);
         EXPECT_EQ(close.deviceId, t.A());
         EXPECT_EQ(close.compositeId, "main");
         EXPECT_EQ(close.windowId, 2);
         EXPECT_EQ(t.WindowIds(kDecoderA, "main"), (std::vector<int>{0, 1}));
     }},
    {"close_refused",
     [](WindowFixture& t) { t.Wall().closeWindow(t.A(), "main", 9); },
     {"CloseWindowEvent"},
     [](WindowFixture& t, const std::vector<RecordedEvent>& events) {
         // The block has no window 9. The answer still names the block and window asked for, so
         // the page can match the refusal to its request.
         const auto& close = As<ITVWall::CloseWindowEvent>(events[0]);
         EXPECT_EQ(close.compositeId, "main");
         EXPECT_EQ(close.windowId, 9);
         EXPECT_FALSE(close.success);
         EXPECT_NE(close.errorCode, 0u);
         EXPECT_EQ(t.Windows(kDecoderA, "main").size(), 3u);
     }},
    {"move",
     [](WindowFixture& t) {
         const TVWallRect_t to{1000, 1000, 5000, 6000};
         t.Wall().moveWindow(t.A(), "main", 1, &to);
     },
     {"MoveWindowEvent"},
     [](WindowFixture&, const std::vector<RecordedEvent>& events) {
         const auto& move = As<ITVWall::MoveWindowEvent>(events[0]);
         EXPECT_EQ(move.windowId, 1);
         EXPECT_EQ(move.rect.left, 1000);
         EXPECT_EQ(move.rect.bottom, 6000);
     }},
    {"move_read_back_fails",
     [](WindowFixture& t) {
         // Moving writes the rectangle and then reads it back with this call, so the failure
         // leaves the move itself untouched.
         SimControl::failCall("VQNET_GetSplitWindowRect", VQ_ERR_BUSY, 1, kDecoderA);
         const TVWallRect_t to{1000, 1000, 5000, 6000};
         t.Wall().moveWindow(t.A(), "main", 1, &to);
     },
     {"MoveWindowEvent"},
     [](WindowFixture& t, const std::vector<RecordedEvent>& events) {
         // Here success covers the read as well as the move. A false rectKnown means that the
         // rectangle in the event must not be shown; the decoder itself does hold the new one, as
         // the last check proves.
         const auto& move = As<ITVWall::MoveWindowEvent>(events[0]);
         EXPECT_EQ(move.windowId, 1);
         EXPECT_FALSE(move.success);
         EXPECT_FALSE(move.rectKnown) << "the page reads the wall again";
         EXPECT_EQ(move.errorCode, static_cast<unsigned>(VQ_ERR_BUSY));
         EXPECT_EQ(t.Windows(kDecoderA, "main")[1].rect.right, 5000) << "moved all the same";
     }},
    {"moves_keep_their_order",
     [](WindowFixture& t) {
         // The first move answers late: run side by side, the second would
         // land first and the first would leave the window where it began.
         SimControl::delayCall("VQNET_SetSplitWindowRect", 4500, 1, kDecoderA); // within the call's wait
         // The delay applies to one call, the write of the first move; the second write runs at
         // full speed. That is the case in which a second move could overtake the first.
         const TVWallRect_t first{1000, 1000, 5000, 6000};
         const TVWallRect_t last{2000, 3000, 7000, 8000};
         t.Wall().moveWindow(t.A(), "main", 1, &first);
         t.Wall().moveWindow(t.A(), "main", 1, &last);
     },
     {"MoveWindowEvent", "MoveWindowEvent"},
     [](WindowFixture& t, const std::vector<RecordedEvent>& events) {
         // The answers must come in the order of the requests, left edge 1000 and then 2000. The
         // decoder's own state is checked as well, since well-ordered answers alone would not
         // prove that the writes were ordered.
         EXPECT_EQ(As<ITVWall::MoveWindowEvent>(events[0]).rect.left, 1000);
         EXPECT_EQ(As<ITVWall::MoveWindowEvent>(events[1]).rect.left, 2000);
         const SimWindow moved = t.Windows(kDecoderA, "main")[1];
         EXPECT_EQ(moved.rect.left, 2000) << "the decoder ends where the last move put the window";
         EXPECT_EQ(moved.rect.bottom, 8000);
     }},
    {"top_and_bottom",
     [](WindowFixture& t) {
         t.Wall().setWindowTop(t.A(), "main", 0);
         // The second request starts from the order the first one left behind, so the first has to
         // be finished before its result is changed again.
         ASSERT_TRUE(t.Answered(1));
         t.Wall().setWindowBottom(t.A(), "main", 2);
     },
     {"SetWindowTopEvent", "SetWindowBottomEvent"},
     [](WindowFixture&, const std::vector<RecordedEvent>& events) {
         // Looks a window up by id, since the position in the list is not part of the contract.
         // Z-orders count from 0, so -1 for a missing window matches no expected value.
         auto zOf = [](const std::vector<WindowZOrder>& zOrders, int id) {
             for (const WindowZOrder& z : zOrders)
                 if (z.windowId == id)
                     return z.zOrder;
             return -1;
         };
         // The decoder renumbers the whole stack without gaps. From 0, 1, 2 at the bottom to top,
         // raising window 0 gives 1, 2, 0, so window 0 has z-order 2 and window 1 has 0. Lowering
         // window 2 then gives 2, 1, 0.
         const auto& top = As<ITVWall::SetWindowTopEvent>(events[0]);
         EXPECT_TRUE(top.success);
         EXPECT_EQ(top.windowId, 0);
         ASSERT_EQ(top.zOrders.size(), 3u);
         EXPECT_EQ(zOf(top.zOrders, 0), 2);
         EXPECT_EQ(zOf(top.zOrders, 1), 0);
         const auto& bottom = As<ITVWall::SetWindowBottomEvent>(events[1]);
         ASSERT_EQ(bottom.zOrders.size(), 3u);
         EXPECT_EQ(zOf(bottom.zOrders, 2), 0);
         EXPECT_EQ(zOf(bottom.zOrders, 0), 2);
     }},
    {"top_refused",
     [](WindowFixture& t) { t.Wall().setWindowTop(t.A(), "main", 9); },
     {"SetWindowTopEvent"},
     [](WindowFixture&, const std::vector<RecordedEvent>& events) {
         // A refused change of order carries no z-orders, so a page has nothing to apply and keeps
         // the stack it shows.
         const auto& top = As<ITVWall::SetWindowTopEvent>(events[0]);
         EXPECT_FALSE(top.success);
         EXPECT_TRUE(top.zOrders.empty());
     }},
    {"window_info",
     [](WindowFixture& t) { t.Wall().getWindowInfo(t.A(), "main", 2); },
     {"GetWindowInfoEvent"},
     [](WindowFixture&, const std::vector<RecordedEvent>& events) {
         // The last argument of the request is a number of windows and no window id: the block
         // shows three, and the answer stops at two.
         const auto& info = As<ITVWall::GetWindowInfoEvent>(events[0]);
         ASSERT_EQ(info.windows.size(), 2u) << "as many as asked";
     }},
    // ---- splits ----
    {"split_into_four",
     [](WindowFixture& t) { t.Wall().tvWallSplit(t.A(), 0, "main", kFourRects); },
     {"TvWallSplitEvent"},
     [](WindowFixture& t, const std::vector<RecordedEvent>& events) {
         // The split builds the block anew. The block had three windows, the first with a source;
         // now it has four, and the first shows nothing.
         const auto& split = As<ITVWall::TvWallSplitEvent>(events[0]);
         EXPECT_TRUE(split.success);
         EXPECT_EQ(split.compositeId, "main");
         ASSERT_EQ(split.windows.size(), 4u);
         EXPECT_EQ(split.windows[3].rect.left, 4096);
         EXPECT_FALSE(split.windows[0].source.enabled);
         // The split is written with VQNET_SetMonitorWallScene, as the next row shows by making
         // that call fail. This check guards against a write that changes more than the named
         // block.
         EXPECT_EQ(t.WindowIds(kDecoderA, "small"), std::vector<int>{0}) << "the other block is left alone";
     }},
    {"split_refused",
     [](WindowFixture& t) {
         SimControl::failCall("VQNET_SetMonitorWallScene", VQ_ERR_BUSY, 1, kDecoderA);
         t.Wall().tvWallSplit(t.A(), 0, "main", kFourRects);
     },
     {"TvWallSplitEvent"},
     [](WindowFixture&, const std::vector<RecordedEvent>& events) {
         // A refusal still delivers windows, the three the block showed before, so a page can
         // return to the true layout without asking again. The name "Door" proves that they are
         // the old ones and not the four asked for.
         const auto& split = As<ITVWall::TvWallSplitEvent>(events[0]);
         EXPECT_FALSE(split.success) << "the device refused the split";
         ASSERT_EQ(split.windows.size(), 3u) << "the windows it still shows";
         EXPECT_EQ(split.windows[0].name, "Door");
     }},
    {"split_without_rectangles",
     [](WindowFixture& t) { t.Wall().tvWallSplit(t.A(), 0, "main", {}); },
     {"TvWallSplitEvent"},
     [](WindowFixture& t, const std::vector<RecordedEvent>& events) {
         // An empty list is turned down with a parameter error before the device is reached. A
         // false windowsKnown keeps the empty window list from being taken for a block without
         // windows.
         const auto& split = As<ITVWall::TvWallSplitEvent>(events[0]);
         EXPECT_EQ(split.compositeId, "main");
         EXPECT_FALSE(split.success);
         EXPECT_FALSE(split.windowsKnown);
         EXPECT_EQ(split.errorCode, static_cast<unsigned>(VQ_ERR_INVALID_PARAM));
         EXPECT_EQ(t.Windows(kDecoderA, "main").size(), 3u) << "nothing was sent";
     }},
    {"split_caps",
     [](WindowFixture& t) { t.Wall().getScreenSplitCaps(t.A(), "main"); },
     {"GetScreenSplitCaps"},
     [](WindowFixture&, const std::vector<RecordedEvent>& events) {
         // The world gives the block the modes 1, 4, 6, 9, 144 and 2000. The answer leaves out 6
         // and 144 and keeps the order of the rest.
         EXPECT_EQ(As<ITVWall::GetScreenSplitCaps>(events[0]).splitModes, (std::vector<int>{1, 4, 9, 2000}));
     }},
    {"split_mode_set",
     [](WindowFixture& t) { t.Wall().setScreenSplitMode(t.A(), "main", 4); },
     {"SetScreenSplitMode"},
     [](WindowFixture& t, const std::vector<RecordedEvent>& events) {
         // Mode 4 lays out four windows in place of the three the block had, which the decoder's
         // state confirms.
         EXPECT_EQ(As<ITVWall::SetScreenSplitMode>(events[0]).splitMode, 4);
         EXPECT_EQ(t.Windows(kDecoderA, "main").size(), 4u);
     }},
    {"split_mode_refused",
     [](WindowFixture& t) {
         // Unlike the other refused requests here, a refused split mode publishes no event. The
         // empty list below is the whole expectation, and there is nothing for a check to look at.
         SimControl::failCall("VQNET_SetSplitMode", VQ_ERR_BUSY, 1, kDecoderA);
         t.Wall().setScreenSplitMode(t.A(), "main", 4);
     },
     {},
     nullptr},
    // ---- sources and tour lists ----
    {"source_set",
     [](WindowFixture& t) {
         const WindowSource_t source = CameraSource(0);
         t.Wall().setWindowSource(t.A(), "main", 2, &source);
     },
     {"GetWindowSourceEvent"},
     [](WindowFixture&, const std::vector<RecordedEvent>& events) {
         // Setting a source is answered with the same event as reading one, and afterSet tells the
         // two apart. The device name and password come back as sent, while the channel name was
         // not in the request: it is the title of channel 0 on decoder B.
         const auto& answer = As<ITVWall::GetWindowSourceEvent>(events[0]);
         EXPECT_EQ(answer.windowId, 2);
         EXPECT_TRUE(answer.afterSet);
         EXPECT_TRUE(answer.success);
         EXPECT_TRUE(answer.source.enabled);
         EXPECT_EQ(answer.source.device.address, "10.4.0.2");
         EXPECT_EQ(answer.source.device.password, "secret");
         EXPECT_EQ(answer.source.device.deviceName, "Yard camera");
         EXPECT_EQ(answer.source.device.channelName, "Cam one") << "as the decoder names it";
         EXPECT_EQ(answer.source.channelB, 0);
     }},
    {"source_cleared",
     [](WindowFixture& t) {
         // A default-constructed source is not enabled, and writing it is how a window is emptied.
         // Window 0 starts with a source, so the change can be seen.
         const WindowSource_t none;
         t.Wall().setWindowSource(t.A(), "main", 0, &none);
     },
     {"GetWindowSourceEvent"},
     [](WindowFixture& t, const std::vector<RecordedEvent>& events) {
         const auto& answer = As<ITVWall::GetWindowSourceEvent>(events[0]);
         EXPECT_TRUE(answer.afterSet);
         EXPECT_FALSE(answer.source.enabled);
         EXPECT_TRUE(answer.source.device.address.empty());
         EXPECT_FALSE(t.Windows(kDecoderA, "main")[0].source.enabled);
     }},
    // A refused write is answered with what the window shows (no window
    // here: nothing read, so nothing known).
    {"source_refused",
     [](WindowFixture& t) {
         const WindowSource_t source = CameraSource(0);
         t.Wall().setWindowSource(t.A(), "main", 9, &source, 41);
     },
     {"GetWindowSourceEvent"},
     [](WindowFixture&, const std::vector<RecordedEvent>& events) {
         // Window 9 does not exist, so neither the write nor the read after it works. With
         // sourceKnown false, the source in the event says nothing about the window.
         const auto& answer = As<ITVWall::GetWindowSourceEvent>(events[0]);
         EXPECT_EQ(answer.requestId, 41u);
         EXPECT_TRUE(answer.afterSet);
         EXPECT_FALSE(answer.success);
         EXPECT_FALSE(answer.sourceKnown);
     }},
    {"source_refused_read_back",
     [](WindowFixture& t) {
         // Just the write fails; the read that follows goes through. Window 0 starts on channel 1
         // and the request asks for channel 0, so the channel in the answer shows whether it holds
         // the old source or the new one.
         SimControl::failCall("VQNET_SetSplitSource", VQ_ERR_BUSY, 1, kDecoderA);
         const WindowSource_t source = CameraSource(0);
         t.Wall().setWindowSource(t.A(), "main", 0, &source, 42);
     },
     {"GetWindowSourceEvent"},
     [](WindowFixture& t, const std::vector<RecordedEvent>& events) {
         const auto& answer = As<ITVWall::GetWindowSourceEvent>(events[0]);
         EXPECT_EQ(answer.requestId, 42u);
         EXPECT_FALSE(answer.success);
         EXPECT_TRUE(answer.sourceKnown);
         EXPECT_EQ(answer.source.channelB, 1) << "the source the window kept";
         EXPECT_EQ(t.Windows(kDecoderA, "main")[0].source.channelB, 1);
     }},
    {"source_accepted_unread",
     [](WindowFixture& t) {
         SimControl::failCall("VQNET_GetSplitSource", VQ_ERR_BUSY, 1, kDecoderA);
         const WindowSource_t source = CameraSource(0);
         t.Wall().setWindowSource(t.A(), "main", 0, &source, 43);
     },
     {"GetWindowSourceEvent"},
     [](WindowFixture&, const std::vector<RecordedEvent>& events) {
         // The reverse case: the write was accepted and the read back failed. The answer falls
         // back on the source that was sent, channel 0, and counts it as known because the decoder
         // took it.
         const auto& answer = As<ITVWall::GetWindowSourceEvent>(events[0]);
         EXPECT_TRUE(answer.success);
         EXPECT_TRUE(answer.sourceKnown);
         EXPECT_EQ(answer.source.channelB, 0) << "the source sent";
     }},
    {"source_read_fails",
     [](WindowFixture& t) {
         SimControl::failCall("VQNET_GetSplitSource", VQ_ERR_BUSY, 1, kDecoderA);
         t.Wall().getWindowSource(t.A(), "main", 0, 44);
     },
     {"GetWindowSourceEvent"},
     [](WindowFixture&, const std::vector<RecordedEvent>& events) {
         // A plain read has no sent source to fall back on, so the same failed call makes the
         // answer a failure with nothing known.
         const auto& answer = As<ITVWall::GetWindowSourceEvent>(events[0]);
         EXPECT_EQ(answer.requestId, 44u);
         EXPECT_FALSE(answer.success);
         EXPECT_FALSE(answer.sourceKnown);
     }},
    // A device no back end serves (logged out meanwhile) answers the numbered
    // window requests with a failure.
    {"open_for_no_device",
     [](WindowFixture& t) { t.Wall().openWindow(987654, "main", 0, {2}, {TVWallRect_t{0, 0, 4096, 4096}}, 45); },
     {"OpenWindowEvent"},
     [](WindowFixture&, const std::vector<RecordedEvent>& events) {
         // No login returned this handle. The answer repeats the request, including window 2 in
         // the list of windows to close, although nothing was closed; success decides. The window
         // limit is not blamed either.
         const auto& answer = As<ITVWall::OpenWindowEvent>(events[0]);
         EXPECT_EQ(answer.requestId, 45u);
         EXPECT_EQ(answer.deviceId, 987654);
         EXPECT_EQ(answer.compositeId, "main");
         EXPECT_FALSE(answer.success);
         EXPECT_TRUE(answer.belowLimit);
         EXPECT_EQ(answer.closedWindowIds, std::vector<int>{2});
     }},
    {"source_set_for_no_device",
     [](WindowFixture& t) {
         const WindowSource_t source = CameraSource(0);
         t.Wall().setWindowSource(987654, "main", 0, &source, 46);
     },
     {"GetWindowSourceEvent"},
     [](WindowFixture&, const std::vector<RecordedEvent>& events) {
         // The flag afterSet follows the request even when no device handles it: true here for a
         // write, false in the next row for a read.
         const auto& answer = As<ITVWall::GetWindowSourceEvent>(events[0]);
         EXPECT_EQ(answer.requestId, 46u);
         EXPECT_TRUE(answer.afterSet);
         EXPECT_FALSE(answer.success);
         EXPECT_FALSE(answer.sourceKnown);
     }},
    {"source_read_for_no_device",
     [](WindowFixture& t) { t.Wall().getWindowSource(987654, "main", 0, 47); },
     {"GetWindowSourceEvent"},
     [](WindowFixture&, const std::vector<RecordedEvent>& events) {
         const auto& answer = As<ITVWall::GetWindowSourceEvent>(events[0]);
         EXPECT_EQ(answer.requestId, 47u);
         EXPECT_FALSE(answer.afterSet);
         EXPECT_FALSE(answer.sourceKnown);
     }},
    {"source_read",
     [](WindowFixture& t) { t.Wall().getWindowSource(t.A(), "main", 0); },
     {"GetWindowSourceEvent"},
     [](WindowFixture&, const std::vector<RecordedEvent>& events) {
         // The starting world puts window 0 on channel 1 of decoder B, whose title is "Cam two".
         // The name is not stored with the window there, so it has to be looked up for the answer.
         const auto& answer = As<ITVWall::GetWindowSourceEvent>(events[0]);
         EXPECT_FALSE(answer.afterSet);
         EXPECT_EQ(answer.source.device.user, "viewer");
         EXPECT_EQ(answer.source.device.channelName, "Cam two");
     }},
    {"tour_list_of_three",
     [](WindowFixture& t) {
         // Four entries are sent, and the second has no address. The others move up in the answer:
         // index 0 is channel 0 with 5, index 1 is channel 1 with 6, index 2 is channel 0 with 7.
         WindowSource_t noAddress = CameraSource(1);
         noAddress.device.address.clear(); // shows nothing: left out of the answer
         t.Wall().setWindowTour(t.A(), "main", 0,
                                {CameraSource(0, 5), noAddress, CameraSource(1, 6), CameraSource(0, 7)}, true);
     },
     {"GetWindowTourSourceEvent"},
     [](WindowFixture&, const std::vector<RecordedEvent>& events) {
         const auto& answer = As<ITVWall::GetWindowTourSourceEvent>(events[0]);
         EXPECT_TRUE(answer.afterSet);
         EXPECT_TRUE(answer.success);
         ASSERT_EQ(answer.tourSources.size(), 3u);
         EXPECT_EQ(answer.tourSources[1].channelB, 1);
         EXPECT_EQ(answer.tourSources[2].streamOption, 7);
         EXPECT_TRUE(answer.tourSources[0].device.deviceName.empty()) << "tour entries carry no device name";
         // A tour list and a window's source are separate things. Writing the list leaves window 0
         // on channel 1, and the answer brings that source along with the list.
         EXPECT_EQ(answer.source.device.channelName, "Cam two") << "the window's current source";
     }},
    {"tour_list_emptied",
     [](WindowFixture& t) { t.Wall().setWindowTour(t.A(), "main", 1, {}, false); },
     {"GetWindowTourSourceEvent"},
     [](WindowFixture& t, const std::vector<RecordedEvent>& events) {
         // An empty list is a valid write that removes the tour, and here it is a success. Window
         // 1 had two entries before.
         const auto& answer = As<ITVWall::GetWindowTourSourceEvent>(events[0]);
         EXPECT_TRUE(answer.success);
         EXPECT_TRUE(answer.tourSources.empty());
         EXPECT_TRUE(t.Windows(kDecoderA, "main")[1].tour.empty()) << "the decoder's list is cleared";
     }},
    {"tour_list_refused",
     [](WindowFixture& t) {
         SimControl::failCall("VQNET_SetSplitTourSource", VQ_ERR_BUSY, 1, kDecoderA);
         t.Wall().setWindowTour(t.A(), "main", 1, {CameraSource(0)}, true);
     },
     {"GetWindowTourSourceEvent"},
     [](WindowFixture&, const std::vector<RecordedEvent>& events) {
         // One entry was sent and two come back, so the list in the answer was read from the
         // decoder and is not an echo of the request.
         const auto& answer = As<ITVWall::GetWindowTourSourceEvent>(events[0]);
         EXPECT_FALSE(answer.success);
         EXPECT_EQ(answer.tourSources.size(), 2u) << "the list the decoder still holds";
     }},
    // Every tour write is answered, even when its list cannot be read back.
    {"tour_list_written_unread",
     [](WindowFixture& t) {
         SimControl::failCall("VQNET_GetSplitTourSource", VQ_ERR_BUSY, 1, kDecoderA);
         t.Wall().setWindowTour(t.A(), "main", 1, {CameraSource(0, 5)}, true);
     },
     {"GetWindowTourSourceEvent"},
     [](WindowFixture& t, const std::vector<RecordedEvent>& events) {
         // As with a single source, an accepted write that cannot be read back is answered with
         // the list that was sent: one entry, recognised by its 5.
         const auto& answer = As<ITVWall::GetWindowTourSourceEvent>(events[0]);
         EXPECT_TRUE(answer.afterSet);
         EXPECT_TRUE(answer.success);
         EXPECT_TRUE(answer.listKnown);
         ASSERT_EQ(answer.tourSources.size(), 1u) << "the list the decoder took";
         EXPECT_EQ(answer.tourSources[0].streamOption, 5);
         EXPECT_EQ(t.Windows(kDecoderA, "main")[1].tour.size(), 1u);
     }},
    {"tour_list_refused_unread",
     [](WindowFixture& t) {
         SimControl::failCall("VQNET_SetSplitTourSource", VQ_ERR_BUSY, 1, kDecoderA);
         SimControl::failCall("VQNET_GetSplitTourSource", VQ_ERR_BUSY, 1, kDecoderA);
         t.Wall().setWindowTour(t.A(), "main", 1, {CameraSource(0)}, true);
     },
     {"GetWindowTourSourceEvent"},
     [](WindowFixture& t, const std::vector<RecordedEvent>& events) {
         // Both calls fail, so neither the sent list nor the old one can be reported. The list is
         // empty in the event while the decoder still holds two entries, and listKnown is what
         // keeps a page from showing an empty tour.
         const auto& answer = As<ITVWall::GetWindowTourSourceEvent>(events[0]);
         EXPECT_TRUE(answer.afterSet);
         EXPECT_FALSE(answer.success);
         EXPECT_FALSE(answer.listKnown) << "nothing tells what the decoder holds";
         EXPECT_TRUE(answer.tourSources.empty());
         EXPECT_EQ(t.Windows(kDecoderA, "main")[1].tour.size(), 2u);
     }},
    {"tour_list_read",
     [](WindowFixture& t) { t.Wall().getWindowTourSource(t.A(), "main", 1); },
     {"GetWindowTourSourceEvent"},
     [](WindowFixture&, const std::vector<RecordedEvent>& events) {
         const auto& answer = As<ITVWall::GetWindowTourSourceEvent>(events[0]);
         EXPECT_FALSE(answer.afterSet);
         // The two entries differ in their channel, so the name "Cam two" on the second one shows
         // that the names are looked up per entry and in order.
         ASSERT_EQ(answer.tourSources.size(), 2u);
         EXPECT_EQ(answer.tourSources[1].device.channelName, "Cam two");
     }},
    {"tour_attach_refused_then_again",
     [](WindowFixture& t) {
         // A refused attach must leave no trace of a subscription in the back end, or the next
         // attempt would take the block for attached and not ask the decoder again.
         SimControl::failCall("VQNET_AttachSplitTour", VQ_ERR_BUSY, 1, kDecoderA);
         t.Wall().attachWindowTour(t.A(), "main");
         // Attaching publishes no event, as the empty list below shows, so there is no event to
         // wait for. The rows call Answered(0) between such requests; the subscription count is
         // meant to be read after the request has done its work.
         t.Answered(0);
         EXPECT_EQ(SimControl::subscriptionCount(kDecoderA), 0);
         t.Wall().attachWindowTour(t.A(), "main");
         t.Answered(0);
         t.Wall().attachWindowTour(t.A(), "main");
         t.Answered(0);
     },
     {},
     [](WindowFixture& t, const std::vector<RecordedEvent>&) {
         // The count goes 0 after the refusal, 1 after the second attach and stays 1 after the
         // third, so a repeated attach does not subscribe twice. One detach for the device then
         // brings it back to 0.
         EXPECT_EQ(SimControl::subscriptionCount(kDecoderA), 1) << "the second subscribes, the third finds it";
         t.Wall().detachWindowTour(t.A());
         t.Answered(0);
         EXPECT_EQ(SimControl::subscriptionCount(kDecoderA), 0);
     }},
    // ---- sound ----
    {"audio_read",
     [](WindowFixture& t) { t.Wall().getAudioStatus(t.A(), "main"); },
     {"AudioStatusEvent"},
     [](WindowFixture&, const std::vector<RecordedEvent>& events) {
         // The answer to a read lists the windows whose sound is on. Window 1 is silent in the
         // starting world, so it is missing and the second entry is window 2.
         const auto& audio = As<ITVWall::AudioStatusEvent>(events[0]);
         ASSERT_EQ(audio.windows.size(), 2u);
         EXPECT_EQ(audio.windows[0].windowId, 0);
         EXPECT_EQ(audio.windows[1].windowId, 2);
         EXPECT_TRUE(audio.windows[0].on && audio.windows[1].on);
     }},
    {"audio_set",
     [](WindowFixture& t) { t.Wall().setAudioStatus(t.A(), "main", 1, true); },
     {"AudioStatusEvent"},
     [](WindowFixture& t, const std::vector<RecordedEvent>& events) {
         // After a write the event covers the window that was set and no other: one entry,
         // although windows 0 and 2 were switched on from the start. It must be merged into what a
         // page knows and not replace it.
         const auto& audio = As<ITVWall::AudioStatusEvent>(events[0]);
         ASSERT_EQ(audio.windows.size(), 1u);
         EXPECT_EQ(audio.windows[0].windowId, 1);
         EXPECT_TRUE(audio.windows[0].on);
         EXPECT_TRUE(t.Windows(kDecoderA, "main")[1].audio);
     }},
    {"audio_set_refused",
     [](WindowFixture& t) { t.Wall().setAudioStatus(t.A(), "main", 9, true); },
     {"AudioStatusEvent"},
     [](WindowFixture&, const std::vector<RecordedEvent>& events) {
         // A read can answer with an empty list too, when no sound is on. Here afterSet, success
         // and the error code mark the list as the result of a refused write.
         const auto& audio = As<ITVWall::AudioStatusEvent>(events[0]);
         EXPECT_EQ(audio.compositeId, "main");
         EXPECT_TRUE(audio.afterSet);
         EXPECT_FALSE(audio.success);
         EXPECT_NE(audio.errorCode, 0u);
         EXPECT_TRUE(audio.windows.empty());
     }},
    // ---- window settings ----
    {"decode_policy_set_and_read",
     [](WindowFixture& t) {
         t.Wall().setDecodePolicy(t.A(), "main", 1, 3);
         // The read must find the policy already written, so it is asked after the answer to the
         // write.
         ASSERT_TRUE(t.Answered(1));
         t.Wall().getDecodePolicy(t.A(), "main", 1);
     },
     {"SetDecodePolicyEvent", "GetDecodePolicyEvent"},
     [](WindowFixture&, const std::vector<RecordedEvent>& events) {
         EXPECT_TRUE(As<ITVWall::SetDecodePolicyEvent>(events[0]).success);
         const auto& read = As<ITVWall::GetDecodePolicyEvent>(events[1]);
         EXPECT_TRUE(read.success);
         EXPECT_EQ(read.policy, 3);
     }},
    {"decode_policy_refused",
     [](WindowFixture& t) {
         t.Wall().setDecodePolicy(t.A(), "main", 9, 3);
         ASSERT_TRUE(t.Answered(1));
         t.Wall().getDecodePolicy(t.A(), "main", 9);
     },
     {"SetDecodePolicyEvent", "GetDecodePolicyEvent"},
     [](WindowFixture&, const std::vector<RecordedEvent>& events) {
         // The refused write returns the policy that was asked for and the refused read returns 0.
         // Neither is what the decoder uses, so the number counts only together with success.
         const auto& set = As<ITVWall::SetDecodePolicyEvent>(events[0]);
         EXPECT_FALSE(set.success);
         EXPECT_NE(set.errorCode, 0u);
         EXPECT_EQ(set.policy, 3) << "the policy asked for";
         EXPECT_FALSE(As<ITVWall::GetDecodePolicyEvent>(events[1]).success);
         EXPECT_NE(As<ITVWall::GetDecodePolicyEvent>(events[1]).errorCode, 0u);
         EXPECT_EQ(As<ITVWall::GetDecodePolicyEvent>(events[1]).policy, 0);
     }},
    {"lock_meeting_dock",
     [](WindowFixture& t) {
         // These three settings are answered by events named after reading them. Waiting for the
         // growing count after each request keeps the three answers in the order listed below.
         t.Wall().setWindowLock(t.A(), "main", 1, true);
         ASSERT_TRUE(t.Answered(1));
         t.Wall().setMeetingMode(t.A(), "main", 1, true);
         ASSERT_TRUE(t.Answered(2));
         t.Wall().setWindowDock(t.A(), "main", 1, true);
     },
     {"GetLockStatusEvent", "GetMeetingModeEvent", "GetDockStatusEvent"},
     [](WindowFixture& t, const std::vector<RecordedEvent>& events) {
         EXPECT_TRUE(As<ITVWall::GetLockStatusEvent>(events[0]).locked);
         EXPECT_TRUE(As<ITVWall::GetMeetingModeEvent>(events[1]).enabled);
         EXPECT_TRUE(As<ITVWall::GetDockStatusEvent>(events[2]).docked);
         EXPECT_TRUE(As<ITVWall::GetLockStatusEvent>(events[0]).success);
         EXPECT_TRUE(As<ITVWall::GetMeetingModeEvent>(events[1]).success);
         EXPECT_TRUE(As<ITVWall::GetDockStatusEvent>(events[2]).success);
         EXPECT_EQ(As<ITVWall::GetDockStatusEvent>(events[2]).windowId, 1);
         // The answers could merely repeat the request, so the decoder's own window is checked for
         // the three states as well.
         const SimWindow w = t.Windows(kDecoderA, "main")[1];
         EXPECT_TRUE(w.locked && w.meeting && w.docked);
     }},
    // Refused, each answers failed with the decoder's reason and the state asked for.
    {"lock_meeting_dock_refused",
     [](WindowFixture& t) {
         t.Wall().setWindowLock(t.A(), "main", 9, true);
         ASSERT_TRUE(t.Answered(1));
         t.Wall().setMeetingMode(t.A(), "main", 9, true);
         ASSERT_TRUE(t.Answered(2));
         t.Wall().setWindowDock(t.A(), "main", 9, true);
         ASSERT_TRUE(t.Answered(3));
         // The refusal of the dock request has to leave exactly one line in the log. It belongs to
         // the last of the three requests, so the log is read after the third answer.
         EXPECT_EQ(t.Log().Lines("[CTVWallNetSDK::setWindowDock] return FALSE").size(), 1u);
     },
     {"GetLockStatusEvent", "GetMeetingModeEvent", "GetDockStatusEvent"},
     [](WindowFixture&, const std::vector<RecordedEvent>& events) {
         const auto& lock = As<ITVWall::GetLockStatusEvent>(events[0]);
         const auto& meeting = As<ITVWall::GetMeetingModeEvent>(events[1]);
         const auto& dock = As<ITVWall::GetDockStatusEvent>(events[2]);
         EXPECT_TRUE(!lock.success && !meeting.success && !dock.success);
         EXPECT_TRUE(lock.errorCode != 0 && meeting.errorCode != 0 && dock.errorCode != 0);
         // A refused event carries the state that was asked for, true in all three, and not the
         // state of a window. Code that handles these events has to look at success first.
         EXPECT_TRUE(lock.locked && meeting.enabled && dock.docked);
         EXPECT_TRUE(lock.windowId == 9 && meeting.windowId == 9 && dock.windowId == 9);
     }},
    {"block_id_beyond_the_request_field",
     [](WindowFixture& t) { t.Wall().setWindowLock(t.A(), std::string(100, 'm').c_str(), 1, true); },
     {"GetLockStatusEvent"},
     [](WindowFixture&, const std::vector<RecordedEvent>& events) {
         // An id of 100 characters has to fail and must not be cut to fit, since a shortened id
         // could match a different block. The answer carries the full id, so the page can still
         // assign it.
         const auto& lock = As<ITVWall::GetLockStatusEvent>(events[0]);
         EXPECT_FALSE(lock.success);
         EXPECT_EQ(lock.compositeId, std::string(100, 'm')) << "the whole block id";
     }},
    {"signal_adjustment_answers_nothing",
     [](WindowFixture& t) {
         // Both calls return 0 and publish nothing, so a caller must not wait for an event after
         // them.
         EXPECT_EQ(t.Wall().getSignalAdjust(t.A(), "main", 1), 0);
         const SignalAdjust_t adjust;
         EXPECT_EQ(t.Wall().setSignalAdjust(t.A(), "main", 1, &adjust), 0);
     },
     {},
     nullptr},
    // ---- files and backgrounds ----
    {"files_listed_uploaded_removed",
     [](WindowFixture& t) {
         // Each step changes what the later ones see, so the next request waits until the number
         // of events so far has been reached.
         t.Wall().listRemoteFile(t.A(), "/pictures");
         ASSERT_TRUE(t.Answered(1));
         const std::string local = t.LocalFile("d.jpg");
         t.Wall().uploadRemoteFile(t.A(), local.c_str(), "d.jpg", "/pictures");
         ASSERT_TRUE(t.Answered(2));
         // A null folder is allowed and stands for the root. The final listing shows where such a
         // file ends up, and the log check expects a line for this upload as well as for the one
         // with a folder.
         t.Wall().uploadRemoteFile(t.A(), local.c_str(), "top.jpg", nullptr);
         ASSERT_TRUE(t.Answered(3));
         const std::vector<std::string> gone{"/pictures/a.jpg", "/logos/c.png"};
         t.Wall().removeRemoteFiles(t.A(), &gone);
         ASSERT_TRUE(t.Answered(4));
         t.Wall().listRemoteFile(t.A(), "");
     },
     {"ListRemoteFileEvent", "UploadRemoteFileEvent", "UploadRemoteFileEvent", "RemoveRemoteFileEvent",
      "ListRemoteFileEvent"},
     [](WindowFixture& t, const std::vector<RecordedEvent>& events) {
         // Listing a folder gives bare file names and leaves out the file in /logos. The device's
         // order is kept: a.jpg before b.jpg, as in the world text.
         EXPECT_EQ(As<ITVWall::ListRemoteFileEvent>(events[0]).files, (std::vector<std::string>{"a.jpg", "b.jpg"}))
             << "the folder's files in the device's order";
         EXPECT_TRUE(As<ITVWall::UploadRemoteFileEvent>(events[1]).success);
         EXPECT_TRUE(As<ITVWall::UploadRemoteFileEvent>(events[2]).success);
         const auto& removed = As<ITVWall::RemoveRemoteFileEvent>(events[3]);
         EXPECT_TRUE(removed.success);
         EXPECT_EQ(removed.files.size(), 2u);
         // Three files at the start, plus d.jpg and top.jpg, less a.jpg and c.png, leave b.jpg,
         // d.jpg and top.jpg. Paths in the root listing have no leading slash, unlike those given
         // for removal.
         EXPECT_EQ(As<ITVWall::ListRemoteFileEvent>(events[4]).files,
                   (std::vector<std::string>{"pictures/b.jpg", "pictures/d.jpg", "background/top.jpg"}))
             << "the root lists whole paths; an upload to the root lands in the picture folder";
         EXPECT_EQ(t.Log().Lines("\t[in] pszFolderDst = ").size(), 2u);
     }},
    {"file_upload_and_removal_refused",
     [](WindowFixture& t) {
         // The local file does not exist, so the upload fails. It is still answered with an event.
         t.Wall().uploadRemoteFile(t.A(), "/nonexistent/none.jpg", "none.jpg", "");
         ASSERT_TRUE(t.Answered(1));
         // One of the two files exists. The device has to refuse the pair as a whole, so b.jpg
         // must survive.
         const std::vector<std::string> unknown{"/pictures/b.jpg", "/pictures/none.jpg"};
         t.Wall().removeRemoteFiles(t.A(), &unknown);
         // Removing an empty list publishes no event, which is why the list below names two events
         // for three requests.
         const std::vector<std::string> none;
         t.Wall().removeRemoteFiles(t.A(), &none); // reaches no device
     },
     {"UploadRemoteFileEvent", "RemoveRemoteFileEvent"},
     [](WindowFixture& t, const std::vector<RecordedEvent>& events) {
         EXPECT_FALSE(As<ITVWall::UploadRemoteFileEvent>(events[0]).success);
         EXPECT_FALSE(As<ITVWall::RemoveRemoteFileEvent>(events[1]).success);
         EXPECT_EQ(t.Decoder(kDecoderA).files.size(), 3u) << "all or nothing";
     }},
    {"background_set_read_and_read_at_once",
     [](WindowFixture& t) {
         t.Wall().setTvWallBG(t.A(), "main", "/pictures/b.jpg", true);
         ASSERT_TRUE(t.Answered(1));
         t.Wall().getTvWallBG(t.A(), "main");
         ASSERT_TRUE(t.Answered(2));
         // This call returns its answer directly and adds no event to the list. It is true for the
         // block with a background switched on, and false both for a block without one and for a
         // block that does not exist.
         EXPECT_TRUE(t.Wall().syncGetTvWallBG(t.A(), "main"));
         EXPECT_FALSE(t.Wall().syncGetTvWallBG(t.A(), "small"));
         EXPECT_FALSE(t.Wall().syncGetTvWallBG(t.A(), "nowhere"));
     },
     {"SetTvWallBGEvent", "GetTvWallBGEvent"},
     [](WindowFixture&, const std::vector<RecordedEvent>& events) {
         const auto& set = As<ITVWall::SetTvWallBGEvent>(events[0]);
         EXPECT_TRUE(set.success);
         EXPECT_TRUE(set.enable);
         // The world starts with a.jpg as the background, so the name b.jpg proves that the write
         // reached the decoder.
         const auto& get = As<ITVWall::GetTvWallBGEvent>(events[1]);
         EXPECT_TRUE(get.success);
         EXPECT_TRUE(get.enable);
         EXPECT_EQ(get.fileName, "/pictures/b.jpg");
     }},
    {"background_refused",
     [](WindowFixture& t) {
         // The file is not on the decoder, and the second request names a block the wall does not
         // have. Both are answered as failures, the read with empty values in place of a
         // background.
         t.Wall().setTvWallBG(t.A(), "main", "/pictures/none.jpg", true);
         ASSERT_TRUE(t.Answered(1));
         t.Wall().getTvWallBG(t.A(), "nowhere");
     },
     {"SetTvWallBGEvent", "GetTvWallBGEvent"},
     [](WindowFixture&, const std::vector<RecordedEvent>& events) {
         EXPECT_FALSE(As<ITVWall::SetTvWallBGEvent>(events[0]).success);
         const auto& get = As<ITVWall::GetTvWallBGEvent>(events[1]);
         EXPECT_FALSE(get.success);
         EXPECT_FALSE(get.enable);
         EXPECT_TRUE(get.fileName.empty());
     }},
};

// Runs one row: its requests, the comparison of the event kinds and its check. The template
// argument is spelled out because this object is of the derived class, while the rows take a
// WindowFixture.
TEST_P(WindowSequenceTest, PublishesExactlyTheseEvents)
{
    RunSequence<WindowFixture>(*this, GetParam(), *m_events, [this](std::size_t count) { return Answered(count); });
}

// Names each test after its row, so that a single one can be chosen with a filter, for example one
// ending in /open_one. GoogleTest rejects duplicate names, so two rows must not share one.
INSTANTIATE_TEST_SUITE_P(Decoders, WindowSequenceTest, ::testing::ValuesIn(kSequences),
                         [](const ::testing::TestParamInfo<Sequence>& info) { return std::string(info.param.name); });

// A window's source is read (the window was selected) and written at once
// (a drop). The read did its work first and answers late: its answer comes
// before the write's, so the last word on the window is the new source.
TEST_F(WindowFixture, ASourceReadAskedBeforeAWriteAnswersBeforeIt)
{
    // One call is held, the one belonging to the read asked for next. The write reads the source
    // back with the same call, and that later call has to pass freely.
    SimControl::holdCalls("VQNET_GetSplitSource", true, kDecoderA, 1);
    Wall().getWindowSource(A(), "main", 0);
    // The write must not be asked before the read has reached the simulator, or the test would say
    // nothing about a write that follows a read in progress.
    ASSERT_TRUE(SimControl::waitForHeldCalls("VQNET_GetSplitSource", 1, 5000));
    const WindowSource_t source = CameraSource(0);
    Wall().setWindowSource(A(), "main", 0, &source);
    // Were the write beside the read, it would be answered by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The pause above gives a write that does not wait for the read the time to overtake it. If it
    // did, its answer would be the first event and the checks on afterSet below would fail.
    SimControl::releaseCalls("VQNET_GetSplitSource");
    ASSERT_TRUE(Answered(2));
    const std::vector<RecordedEvent> events = m_events->Events();
    // A fatal check, because the two lines after it index the events.
    ASSERT_EQ(events.size(), 2u);
    const auto& first = As<ITVWall::GetWindowSourceEvent>(events[0]);
    const auto& last = As<ITVWall::GetWindowSourceEvent>(events[1]);
    EXPECT_FALSE(first.afterSet);
    EXPECT_EQ(first.source.channelB, 1) << "the read saw the source before the write";
    EXPECT_TRUE(last.afterSet);
    EXPECT_EQ(last.source.channelB, 0);
    EXPECT_EQ(Windows(kDecoderA, "main")[0].source.channelB, 0);
}

// Collects copies of the tour steps with one state, in the order they came. In the test below
// state 1 accompanies a source being shown and state 0 the end of the tour. Events of other types
// give a null pointer and are skipped.
std::vector<ITVWall::WindowTourNotifyEvent> TourSteps(const std::vector<RecordedEvent>& events, int state)
{
    std::vector<ITVWall::WindowTourNotifyEvent> steps;
    for (const RecordedEvent& e : events)
        if (const auto* step = std::get_if<ITVWall::WindowTourNotifyEvent>(&e.event))
            if (step->state == state)
                steps.push_back(*step);
    return steps;
}

// True when at least count events of the type are in the record. The record grows until it is
// cleared, so waiting for the answer to a second request of the same type needs a count of 2.
template <typename E>
bool Holds(const std::vector<RecordedEvent>& events, int count = 1)
{
    return std::count_if(events.begin(), events.end(),
                         [](const RecordedEvent& e) { return std::holds_alternative<E>(e.event); }) >= count;
}

// Window 1 of "main" tours two sources of 10 simulated seconds each (10 ms
// here): its steps reach the page from the simulator's thread while the block
// is followed, and no more once the device's subscriptions ended.
TEST_F(WindowFixture, WindowTourStepsAreFollowedUntilDetached)
{
    Wall().attachWindowTour(A(), "main");
    Answered(0);
    // Fatal, since without a subscription no tour step would arrive and the waits below would run
    // out without telling why.
    ASSERT_EQ(SimControl::subscriptionCount(kDecoderA), 1);

    Wall().enableWindowTour(A(), "main", 1, true);
    // The number of steps depends on timing, so the test cannot wait for a fixed count of events.
    // It waits for the answer to the switch and for two steps, enough to show that the tour moves
    // on from one entry to the next.
    ASSERT_TRUE(m_events->WaitUntil([](const std::vector<RecordedEvent>& events) {
        return Holds<ITVWall::EnableWindowTourEvent>(events) && TourSteps(events, 1).size() >= 2;
    }));
    // Asked while the tour is running, because the check below expects touring to be true.
    Wall().queryWindowTourStatus(A(), "main", 1);
    ASSERT_TRUE(m_events->WaitUntil(
        [](const std::vector<RecordedEvent>& events) { return Holds<ITVWall::QueryWindowTourStatusEvent>(events); }));
    // The answer and the stop notice come from different threads and may arrive in either order.
    // The wait needs both, or the snapshot taken next could lack the stop.
    Wall().enableWindowTour(A(), "main", 1, false);
    ASSERT_TRUE(m_events->WaitUntil([](const std::vector<RecordedEvent>& events) {
        return Holds<ITVWall::EnableWindowTourEvent>(events, 2) && !TourSteps(events, 0).empty();
    }));

    // Checks a copy of the record, in which answers and steps are mixed. Each event is tested by
    // its type, so the order in which the threads delivered them does not matter.
    const std::vector<RecordedEvent> events = m_events->Events();
    for (const RecordedEvent& e : events) {
        if (const auto* enabled = std::get_if<ITVWall::EnableWindowTourEvent>(&e.event)) {
            EXPECT_TRUE(enabled->value) << "the decoder took the switch";
            EXPECT_EQ(enabled->windowId, 1);
            EXPECT_TRUE(e.onPoolWorker);
        } else if (const auto* query = std::get_if<ITVWall::QueryWindowTourStatusEvent>(&e.event)) {
            EXPECT_TRUE(query->touring);
        } else if (const auto* step = std::get_if<ITVWall::WindowTourNotifyEvent>(&e.event)) {
            EXPECT_TRUE(e.onSimulatorThread) << "tour steps come from the decoder's thread";
            EXPECT_EQ(step->deviceId, A());
            EXPECT_EQ(step->compositeId, "main");
            EXPECT_EQ(step->windowId, 1);
            EXPECT_TRUE(step->state == 1 || step->state == 0) << step->state;
            // A stop has no source to examine, so the source is checked for showing steps alone.
            // The channel is carried in channelB; channelA has to be -1, meaning it is not set.
            if (step->state == 1) {
                EXPECT_TRUE(step->source.enabled);
                EXPECT_TRUE(step->source.channelB == 0 || step->source.channelB == 1);
                EXPECT_EQ(step->source.channelA, -1);
            }
        }
    }
    EXPECT_EQ(TourSteps(events, 0).size(), 1u) << "one stop";

    Wall().detachWindowTour(A());
    Answered(0);
    EXPECT_EQ(SimControl::subscriptionCount(kDecoderA), 0);
    // The text is matched as the back end writes it, including its spelling.
    EXPECT_EQ(Log().Lines("dettach tour,deviceid:").size(), 1u);
    // Cleared after the detach has been handled, so that the list of kinds further down holds what
    // happened without a subscription and nothing from before.
    m_events->Clear();
    // The simulator's own count of notices. Compared at the end, it shows that the decoder did not
    // even begin to send one, which is more than an empty event record can prove.
    const int noticesBefore = SimControl::noticesBegun(kDecoderA);
    Wall().enableWindowTour(A(), "main", 1, true);
    ASSERT_TRUE(Answered(1));
    // The tour runs on: wait until the decoder showed two more entries.
    const int indexAtStart = Windows(kDecoderA, "main")[1].tourIndex;
    int changes = 0;
    // An entry lasts about 10 ms, so two changes normally take some 20 ms; 500 rounds of at least
    // 2 ms limit the wait if the tour stands still. With two entries, a poll that misses two
    // changes sees the same index and counts none, which merely makes the loop run longer.
    for (int i = 0, index = indexAtStart; i < 500 && changes < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const int now = Windows(kDecoderA, "main")[1].tourIndex;
        changes += now != index;
        index = now;
    }
    // Without this the checks below would pass on a tour that had stopped. Two changes mean that
    // there were steps which could have been reported.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(m_events->Kinds(), std::vector<std::string>{"EnableWindowTourEvent"}) << "no step after the detach";
    EXPECT_EQ(SimControl::noticesBegun(kDecoderA), noticesBefore);
    // Switches the tour off before the fixture is taken down. Its answer is the second event since
    // the record was cleared.
    Wall().enableWindowTour(A(), "main", 1, false);
    Answered(2);
}

} // namespace

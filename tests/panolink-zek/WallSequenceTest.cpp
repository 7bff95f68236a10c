// Walls, windows and sources on a video platform through ITVWall: sequences
// of requests with every answer and update event in order, each checked
// against what the simulated platform shows afterwards.

#include "ZekPanolinkFixture.h"

#include <chrono>
#include <functional>
#include <map>
#include <thread>

using namespace zektest;

namespace {

// Sends requests to m_wall and compares the answer and update lines with an exact expected list,
// then inspects the simulated platform. A Sequence is one row of the table below: the single
// TEST_P body loads wall 7, runs the row's steps, compares the lines and calls its check. Steps
// settle after each request, so one request's lines end before the next begin. WallRequests holds
// the cases that don't fit this pattern, such as requests before a load, held calls and malformed
// keys. Refusals are planted with SimControl::failCall just ahead of the request meant to meet
// them.
struct Sequence {
    const char* name;
    std::function<void(ZekPanolinkFixture&)> steps; // after the load of wall 7
    std::vector<std::string> lines;                 // after the load's own line
    // Gets the state after the lines were compared, so it can tell an answer that claims success
    // from a wall that really changed.
    std::function<void(const SimPlatform&)> check;
    // Null skips the log check. A text with logCount 0 is a check too: it demands that the text
    // was not logged.
    const char* logText = nullptr; // a log text expected this many times
    int logCount = 0;
};

// GoogleTest prints a parameter through this operator; without it a failure would show the raw
// bytes of the struct. It has to live in the namespace of Sequence to be found.
std::ostream& operator<<(std::ostream& out, const Sequence& s)
{
    return out << s.name;
}

// Takes GetParam() from WithParamInterface rather than TestWithParam, because the fixture already
// brings in ::testing::Test and a second copy of that base would be ambiguous.
class WallSequences : public ZekPanolinkFixture, public ::testing::WithParamInterface<Sequence> {
public:
    // The table's steps reach the fixture through these.
    using ZekPanolinkFixture::Key;
    using ZekPanolinkFixture::m_device;
    using ZekPanolinkFixture::m_wall;
    using ZekPanolinkFixture::Rect;
    using ZekPanolinkFixture::ScreenOf;
    using ZekPanolinkFixture::Source;
    using ZekPanolinkFixture::WallOf;
    using ZekPanolinkFixture::WindowIds;
    using ZekPanolinkFixture::WindowOf;

    // Sequence is defined ahead of this class, so its steps take the base fixture and come back
    // here by a cast. The cast is unchecked and holds because the TEST_P body passes its own
    // object; a plain ZekPanolinkFixture would be undefined behaviour.
    static WallSequences& Of(ZekPanolinkFixture& t) { return static_cast<WallSequences&>(t); }
    void Split(int screen, const std::vector<TVWallRect_t>& rects)
    {
        m_wall->tvWallSplit(m_device, 7, Key(screen).c_str(), rects);
        Settle(); // each step's answers come before the next step's
    }
    // The first rectangles go to the windows in moved, in that order, and the remaining ones open
    // new windows. With moved {2, 5} and four rectangles, two windows move and two open.
    void Open(int screen, const std::vector<int>& moved, const std::vector<TVWallRect_t>& rects)
    {
        m_wall->openWindow(m_device, Key(screen).c_str(), 0, moved, rects);
        Settle();
    }
    // Passes the wall and the device on to calls that have no helper of their own, and settles
    // afterwards so that the next call starts from a finished state.
    void Do(const std::function<void(ITVWall&, long)>& call)
    {
        call(*m_wall, m_device);
        Settle();
    }
};

// The TEST_P body puts this line ahead of a row's own lines, since it loads wall 7 before the
// steps run.
const std::string kLoad = "Single wall=7 usable=1 ok=1 screens=3";
// Expected behind a split, open, close, move, raise, source, tour or audio request that the
// platform took. Switching a tour on or off and setting scenes without windows are expected
// without it.
const std::string kUpdate = "Update wall=7 1";

// Squares of 1000 side by side along the top edge; Columns(2) gives 0 to 1000 and 1000 to 2000. A
// screen is 8192 units wide, so eight fit, ending at 8000, and a ninth would stick out.
std::vector<TVWallRect_t> Columns(int n)
{
    std::vector<TVWallRect_t> rects;
    for (int i = 0; i < n; ++i)
        rects.push_back(ZekPanolinkFixture::Rect(i * 1000, 0, i * 1000 + 1000, 1000));
    return rects;
}

const TVWallRect_t kOdd = ZekPanolinkFixture::Rect(1000, 2000, 5096, 6096); // 12.20703125, 24.4140625, 50, 50 %
const std::string kOddText = "1000,2000,5096,6096";
// The platform keeps left, top, width and height in percent of 8192. Left is 1000 * 100 / 8192 =
// 12.20703125, and the width of 5096 - 1000 = 4096 units is 50. These values are exact in a float,
// so comparing them with == works.
const velmora::sim::SimRectF kOddPercent{12.20703125f, 24.4140625f, 50, 50};

TEST_P(WallSequences, AnswerInOrderAndMatchThePlatform)
{
    const Sequence& s = GetParam();
    m_wall->getSingleTVWall(m_device, 7, "Main wall");
    Settle();
    s.steps(*this);
    std::vector<std::string> expected = {kLoad};
    expected.insert(expected.end(), s.lines.begin(), s.lines.end());
    // Compares the whole list, so a surplus, missing or swapped line fails as well. EXPECT rather
    // than ASSERT lets the platform check below still run and show which side is off.
    EXPECT_EQ(Take(), expected);
    s.check(State());
    if (s.logText) {
        EXPECT_EQ(LogLines(s.logText).size(), static_cast<std::size_t>(s.logCount)) << s.logText;
    }
}

// The row's name becomes part of the test name, so it must be unique in the table and made of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(
    Platform, WallSequences,
    ::testing::Values(
        Sequence{"load_only",
                 [](ZekPanolinkFixture&) {},
                 {},
                 [](const SimPlatform& p) {
                     // Loading reads the wall; it puts nothing on it.
                     EXPECT_EQ(WallSequences::WallOf(p, 7).showing.taskName, "");
                 }},
        Sequence{"split_puts_the_wall_up_first",
                 [](ZekPanolinkFixture& t) {
                     // Windows take their id and their order from the position of their rectangle,
                     // both from 0. In the answer each window reads id:order:rectangle, so the
                     // last one is 3:3 with its corners.
                     WallSequences::Of(t).Split(
                         1, {WallSequences::Rect(0, 0, 4096, 4096), WallSequences::Rect(4096, 0, 8192, 4096),
                             WallSequences::Rect(0, 4096, 4096, 8192), WallSequences::Rect(4096, 4096, 8192, 8192)});
                 },
                 {"Split S1 ok=1 [0:0:0,0,4096,4096 1:1:4096,0,8192,4096 2:2:0,4096,4096,8192 3:3:4096,4096,8192,8192]",
                  kUpdate},
                 [](const SimPlatform& p) {
                     // Loading alone leaves the task name empty, as the row before shows, so this
                     // name proves that the split itself put the wall up.
                     EXPECT_EQ(WallSequences::WallOf(p, 7).showing.taskName, "TVWallScene");
                     EXPECT_EQ(WallSequences::WindowIds(p, 7, 1), std::vector<int>({0, 1, 2, 3}));
                     EXPECT_EQ(WallSequences::WindowOf(p, 7, 1, 3)->rect, (velmora::sim::SimRectF{50, 50, 50, 50}));
                     EXPECT_EQ(WallSequences::WindowOf(p, 7, 1, 3)->zOrder, 3);
                 }},
        Sequence{"open_moves_given_windows_and_opens_the_smallest_free_ids",
                 [](ZekPanolinkFixture& t) {
                     auto& s = WallSequences::Of(t);
                     s.Split(2, Columns(6));
                     s.Do([&](ITVWall& w, long d) { w.closeWindow(d, s.Key(2).c_str(), 0); });
                     s.Do([&](ITVWall& w, long d) { w.closeWindow(d, s.Key(2).c_str(), 1); });
                     // After the two closes windows 2 to 5 remain, the highest order being 5. The
                     // first two rectangles move windows 2 and 5, which also raises them to 6 and
                     // 7. The other two open new windows with the freed ids 0 and 1, at orders 8
                     // and 9.
                     s.Open(2, {2, 5},
                            {WallSequences::Rect(0, 4096, 4096, 8192), WallSequences::Rect(4096, 4096, 8192, 8192),
                             kOdd, WallSequences::Rect(0, 0, 1000, 1000)});
                 },
                 {"Split Joined screen ok=1 [0:0:0,0,1000,1000 1:1:1000,0,2000,1000 2:2:2000,0,3000,1000 "
                  "3:3:3000,0,4000,1000 4:4:4000,0,5000,1000 5:5:5000,0,6000,1000]",
                  kUpdate, "Close Joined screen w=0", kUpdate, "Close Joined screen w=1", kUpdate,
                  "Open Joined screen moved=[2 5] [2:6:0,4096,4096,8192 5:7:4096,4096,8192,8192 0:8:" + kOddText +
                      " 1:9:0,0,1000,1000] flags=1,1",
                  kUpdate},
                 [](const SimPlatform& p) {
                     // The platform lists windows in the order they were opened: a reused id goes
                     // to the end, not back to its former place.
                     EXPECT_EQ(WallSequences::WindowIds(p, 7, 2), std::vector<int>({2, 3, 4, 5, 0, 1}));
                     EXPECT_EQ(WallSequences::WindowOf(p, 7, 2, 0)->rect, kOddPercent);
                     EXPECT_EQ(WallSequences::WindowOf(p, 7, 2, 0)->zOrder, 8);
                     EXPECT_EQ(WallSequences::WindowOf(p, 7, 2, 5)->rect, (velmora::sim::SimRectF{50, 50, 50, 50}));
                 }},
        Sequence{"close",
                 [](ZekPanolinkFixture& t) {
                     auto& s = WallSequences::Of(t);
                     s.Split(1, Columns(2));
                     s.Do([&](ITVWall& w, long d) { w.closeWindow(d, s.Key(1).c_str(), 1); });
                 },
                 {"Split S1 ok=1 [0:0:0,0,1000,1000 1:1:1000,0,2000,1000]", kUpdate, "Close S1 w=1", kUpdate},
                 [](const SimPlatform& p) { EXPECT_EQ(WallSequences::WindowIds(p, 7, 1), std::vector<int>({0})); }},
        Sequence{"move",
                 [](ZekPanolinkFixture& t) {
                     auto& s = WallSequences::Of(t);
                     s.Split(1, Columns(1));
                     s.Do([&](ITVWall& w, long d) { w.moveWindow(d, s.Key(1).c_str(), 0, &kOdd); });
                 },
                 {"Split S1 ok=1 [0:0:0,0,1000,1000]", kUpdate, "Move S1 w=0 " + kOddText, kUpdate},
                 [](const SimPlatform& p) { EXPECT_EQ(WallSequences::WindowOf(p, 7, 1, 0)->rect, kOddPercent); }},
        Sequence{"top_goes_above_the_highest",
                 [](ZekPanolinkFixture& t) {
                     auto& s = WallSequences::Of(t);
                     s.Split(2, Columns(8));
                     // The highest order is 7, so window 2 gets 8. The others keep theirs and the
                     // gap at 2 stays; nothing is renumbered.
                     s.Do([&](ITVWall& w, long d) { w.setWindowTop(d, s.Key(2).c_str(), 2); });
                 },
                 {"Split Joined screen ok=1 [0:0:0,0,1000,1000 1:1:1000,0,2000,1000 2:2:2000,0,3000,1000 "
                  "3:3:3000,0,4000,1000 4:4:4000,0,5000,1000 5:5:5000,0,6000,1000 6:6:6000,0,7000,1000 "
                  "7:7:7000,0,8000,1000]",
                  kUpdate, "Top Joined screen w=2 [0:0 1:1 2:8 3:3 4:4 5:5 6:6 7:7] ok=1", kUpdate},
                 [](const SimPlatform& p) { EXPECT_EQ(WallSequences::WindowOf(p, 7, 2, 2)->zOrder, 8); }},
        Sequence{"source_set",
                 [](ZekPanolinkFixture& t) {
                     auto& s = WallSequences::Of(t);
                     s.Split(1, Columns(1));
                     const WindowSource_t source = WallSequences::Source("cam-7", "Lobby");
                     s.Do([&](ITVWall& w, long d) { w.setWindowSource(d, s.Key(1).c_str(), 0, &source); });
                 },
                 {"Split S1 ok=1 [0:0:0,0,1000,1000]", kUpdate, "Source S1 w=0 src=cam-7 set=1 ok=1", kUpdate},
                 [](const SimPlatform& p) {
                     const auto& sources = WallSequences::WindowOf(p, 7, 1, 0)->sources;
                     // Guards the index below. A failed ASSERT leaves just this lambda, which
                     // works because the lambda returns void.
                     ASSERT_EQ(sources.size(), 1u);
                     EXPECT_EQ(sources[0].channelCode, "cam-7");
                     EXPECT_EQ(sources[0].channelName, "Lobby");
                     EXPECT_EQ(sources[0].deviceCode, "dev-cam-7");
                     EXPECT_EQ(sources[0].channelNo, 4);
                     EXPECT_EQ(sources[0].streamType, 1);
                     EXPECT_EQ(sources[0].property, 701);
                     EXPECT_EQ(sources[0].settingA, 1);
                     EXPECT_EQ(sources[0].valid, 1);
                 }},
        Sequence{"source_clear",
                 [](ZekPanolinkFixture& t) {
                     auto& s = WallSequences::Of(t);
                     s.Split(1, Columns(1));
                     const WindowSource_t source = WallSequences::Source("cam-7", "Lobby");
                     s.Do([&](ITVWall& w, long d) { w.setWindowSource(d, s.Key(1).c_str(), 0, &source); });
                     // A default source asks for the window to be cleared and is answered with
                     // src=- and ok=1. That differs from a null pointer, which schedules nothing
                     // and gets no answer.
                     const WindowSource_t none;
                     s.Do([&](ITVWall& w, long d) { w.setWindowSource(d, s.Key(1).c_str(), 0, &none); });
                 },
                 {"Split S1 ok=1 [0:0:0,0,1000,1000]", kUpdate, "Source S1 w=0 src=cam-7 set=1 ok=1", kUpdate,
                  "Source S1 w=0 src=- set=1 ok=1", kUpdate},
                 [](const SimPlatform& p) { EXPECT_TRUE(WallSequences::WindowOf(p, 7, 1, 0)->sources.empty()); }},
        Sequence{"tour_without_keep_touring_is_stopped",
                 [](ZekPanolinkFixture& t) {
                     auto& s = WallSequences::Of(t);
                     s.Split(1, Columns(1));
                     s.Do([&](ITVWall& w, long d) {
                         // With false as the last argument the sources are set and the tour is
                         // then stopped: the window keeps all three sources but does not cycle.
                         // The answer names the first source as the one shown.
                         w.setWindowTour(d, s.Key(1).c_str(), 0,
                                         {WallSequences::Source("a", "A"), WallSequences::Source("b", "B"),
                                          WallSequences::Source("c", "C")},
                                         false);
                     });
                 },
                 {"Split S1 ok=1 [0:0:0,0,1000,1000]", kUpdate, "Tour S1 w=0 src=a [a b c] ok=1", kUpdate},
                 [](const SimPlatform& p) {
                     EXPECT_EQ(WallSequences::WindowOf(p, 7, 1, 0)->sources.size(), 3u);
                     EXPECT_FALSE(WallSequences::WindowOf(p, 7, 1, 0)->touring);
                 }},
        Sequence{"tour_with_keep_touring_runs",
                 [](ZekPanolinkFixture& t) {
                     auto& s = WallSequences::Of(t);
                     s.Split(1, Columns(1));
                     s.Do([&](ITVWall& w, long d) {
                         w.setWindowTour(d, s.Key(1).c_str(), 0,
                                         {WallSequences::Source("a", "A", 3600), WallSequences::Source("b", "B")},
                                         true);
                     });
                 },
                 {"Split S1 ok=1 [0:0:0,0,1000,1000]", kUpdate, "Tour S1 w=0 src=a [a b] ok=1", kUpdate},
                 [](const SimPlatform& p) { EXPECT_TRUE(WallSequences::WindowOf(p, 7, 1, 0)->touring); }},
        Sequence{"tour_of_one_source_sends_no_stop",
                 [](ZekPanolinkFixture& t) {
                     auto& s = WallSequences::Of(t);
                     s.Split(1, Columns(1));
                     // A stop would be refused and logged here, as the next row proves with the
                     // same fault. Zero log lines therefore mean that no stop was sent for a
                     // single source; the ok=1 alone could not tell.
                     SimControl::failCall("ZEKSDK_MapToTVWallEx:15", 4015, -1);
                     s.Do([&](ITVWall& w, long d) {
                         w.setWindowTour(d, s.Key(1).c_str(), 0, {WallSequences::Source("a", "A")}, false);
                     });
                 },
                 {"Split S1 ok=1 [0:0:0,0,1000,1000]", kUpdate, "Tour S1 w=0 src=a [a] ok=1", kUpdate},
                 [](const SimPlatform&) {},
                 "StopWindowTour failed",
                 0},
        Sequence{"refused_stop_after_a_tour_keeps_the_answer",
                 [](ZekPanolinkFixture& t) {
                     auto& s = WallSequences::Of(t);
                     s.Split(1, Columns(1));
                     // Two sources do lead to a stop, and it is refused. The tour had already been
                     // set, so the answer stays ok=1, the window goes on touring and the refusal
                     // shows only in the log.
                     SimControl::failCall("ZEKSDK_MapToTVWallEx:15", 4015, -1);
                     s.Do([&](ITVWall& w, long d) {
                         w.setWindowTour(d, s.Key(1).c_str(), 0,
                                         {WallSequences::Source("a", "A"), WallSequences::Source("b", "B")}, false);
                     });
                 },
                 {"Split S1 ok=1 [0:0:0,0,1000,1000]", kUpdate, "Tour S1 w=0 src=a [a b] ok=1", kUpdate},
                 [](const SimPlatform& p) { EXPECT_TRUE(WallSequences::WindowOf(p, 7, 1, 0)->touring); },
                 "StopWindowTour failed",
                 1},
        Sequence{"enable_tour_answers_without_update",
                 [](ZekPanolinkFixture& t) {
                     auto& s = WallSequences::Of(t);
                     s.Split(1, Columns(1));
                     s.Do([&](ITVWall& w, long d) {
                         w.setWindowTour(d, s.Key(1).c_str(), 0,
                                         {WallSequences::Source("a", "A", 3600), WallSequences::Source("b", "B")},
                                         true);
                     });
                     // The tour has to run first, otherwise touring being false afterwards would
                     // prove nothing. Only the TourOn answer comes, without an update line.
                     s.Do([&](ITVWall& w, long d) { w.enableWindowTour(d, s.Key(1).c_str(), 0, false); });
                 },
                 {"Split S1 ok=1 [0:0:0,0,1000,1000]", kUpdate, "Tour S1 w=0 src=a [a b] ok=1", kUpdate,
                  "TourOn S1 w=0 on=0"},
                 [](const SimPlatform& p) { EXPECT_FALSE(WallSequences::WindowOf(p, 7, 1, 0)->touring); }},
        Sequence{"audio",
                 [](ZekPanolinkFixture& t) {
                     auto& s = WallSequences::Of(t);
                     s.Split(1, Columns(2));
                     // Two windows are open so that the check can see the sound go on in window 1
                     // and stay off in window 0.
                     s.Do([&](ITVWall& w, long d) { w.setAudioStatus(d, s.Key(1).c_str(), 1, true); });
                 },
                 {"Split S1 ok=1 [0:0:0,0,1000,1000 1:1:1000,0,2000,1000]", kUpdate, "Audio S1 [1:1]", kUpdate},
                 [](const SimPlatform& p) {
                     EXPECT_TRUE(WallSequences::WindowOf(p, 7, 1, 1)->audio);
                     EXPECT_FALSE(WallSequences::WindowOf(p, 7, 1, 0)->audio);
                 }},
        Sequence{"split_whose_open_is_refused",
                 [](ZekPanolinkFixture& t) {
                     // The screen is cleared before the windows are opened. Here the clear goes
                     // through and the open is refused, so the wall has changed and an update line
                     // follows the failed answer.
                     SimControl::failCall("ZEKSDK_TVWallOpenWindows", 4001, 1);
                     WallSequences::Of(t).Split(1, Columns(2));
                 },
                 {"Split S1 ok=0 []", kUpdate},
                 [](const SimPlatform& p) { EXPECT_TRUE(WallSequences::ScreenOf(p, 7, 1).windows.empty()); },
                 "tvWallSplit failed! \t DevID",
                 1},
        Sequence{"split_whose_clear_is_refused",
                 [](ZekPanolinkFixture& t) {
                     // Counterpart to the row above: refused at the clear, the split stops there.
                     // Nothing is opened and no update line is expected.
                     SimControl::failCall("ZEKSDK_MapToTVWallEx:12", 4012, 1);
                     WallSequences::Of(t).Split(1, Columns(2));
                 },
                 {"Split S1 ok=0 []"},
                 [](const SimPlatform& p) { EXPECT_TRUE(WallSequences::ScreenOf(p, 7, 1).windows.empty()); },
                 "ClearScreen failed",
                 1},
        Sequence{"open_whose_new_windows_are_refused",
                 [](ZekPanolinkFixture& t) {
                     auto& s = WallSequences::Of(t);
                     s.Split(1, Columns(1));
                     // Planted after the split, which opens its window through the same call and
                     // would use up the single refusal.
                     SimControl::failCall("ZEKSDK_TVWallOpenWindows", 4001, 1);
                     // Window 0 is moved before the new window is refused, and the move is not
                     // undone. The answer therefore lists window 0 at its new place with order 1,
                     // ends in failed, and is still followed by an update.
                     s.Open(1, {0}, {kOdd, WallSequences::Rect(0, 0, 10, 10)});
                 },
                 {"Split S1 ok=1 [0:0:0,0,1000,1000]", kUpdate,
                  "Open S1 moved=[0] [0:1:" + kOddText + "] flags=1,1 failed", kUpdate},
                 [](const SimPlatform& p) {
                     EXPECT_EQ(WallSequences::WindowIds(p, 7, 1), std::vector<int>({0}));
                     EXPECT_EQ(WallSequences::WindowOf(p, 7, 1, 0)->rect, kOddPercent);
                 }},
        // Each refusal answers with its code; a move and a raise with the
        // place and the order the platform kept.
        Sequence{"refused_close_move_top_tour_audio_answer_failure",
                 [](ZekPanolinkFixture& t) {
                     auto& s = WallSequences::Of(t);
                     s.Split(1, Columns(2));
                     // Without a number behind the name the fault hits each kind of this call, so
                     // one line covers all the requests below. It comes after the split, which
                     // needs the call itself to clear the screen.
                     SimControl::failCall("ZEKSDK_MapToTVWallEx", 4000, -1);
                     const std::string key = s.Key(1);
                     s.Do([&](ITVWall& w, long d) { w.closeWindow(d, key.c_str(), 0); });
                     s.Do([&](ITVWall& w, long d) { w.moveWindow(d, key.c_str(), 0, &kOdd); });
                     s.Do([&](ITVWall& w, long d) { w.setWindowTop(d, key.c_str(), 0); });
                     s.Do([&](ITVWall& w, long d) { w.enableWindowTour(d, key.c_str(), 0, true); });
                     s.Do([&](ITVWall& w, long d) { w.setAudioStatus(d, key.c_str(), 0, true); });
                     s.Do([&](ITVWall& w, long d) { w.setWindowTour(d, key.c_str(), 0, {}, false); });
                 },
                 {"Split S1 ok=1 [0:0:0,0,1000,1000 1:1:1000,0,2000,1000]", kUpdate, "Close S1 w=0 failed=4000",
                  "Move S1 w=0 0,0,1000,1000 failed=4000", "Top S1 w=0 [0:0 1:1] ok=0 failed=4000",
                  "TourOn S1 w=0 on=1 failed=4000", "Audio S1 [] failed=4000", "Tour S1 w=0 src=- [] ok=0"},
                 [](const SimPlatform& p) {
                     // Both windows survive and the sound stays off: a refused request must leave
                     // the platform as it was, whatever was asked.
                     EXPECT_EQ(WallSequences::WindowIds(p, 7, 1), std::vector<int>({0, 1}));
                     EXPECT_FALSE(WallSequences::WindowOf(p, 7, 1, 0)->audio);
                 },
                 "errorCode: [4000]",
                 2}, // close and tour: moves, raises and audio log otherwise or not
        Sequence{"refused_source_and_refused_clear_answer_failure",
                 [](ZekPanolinkFixture& t) {
                     auto& s = WallSequences::Of(t);
                     s.Split(1, Columns(1));
                     // Both faults stay in force, so the tour at the end is refused as well. The
                     // failed set answers src=- instead of cam-7: the answer tells what the window
                     // shows, not what was asked for.
                     SimControl::failCall("ZEKSDK_MapToTVWallEx:1", 4001, -1);
                     SimControl::failCall("ZEKSDK_MapToTVWallEx:2", 4002, -1);
                     const WindowSource_t source = WallSequences::Source("cam-7", "Lobby");
                     const WindowSource_t none;
                     s.Do([&](ITVWall& w, long d) { w.setWindowSource(d, s.Key(1).c_str(), 0, &source); });
                     s.Do([&](ITVWall& w, long d) { w.setWindowSource(d, s.Key(1).c_str(), 0, &none); });
                     s.Do([&](ITVWall& w, long d) {
                         w.setWindowTour(d, s.Key(1).c_str(), 0,
                                         {WallSequences::Source("a", "A"), WallSequences::Source("b", "B")}, false);
                     });
                 },
                 {"Split S1 ok=1 [0:0:0,0,1000,1000]", kUpdate, "Source S1 w=0 src=- set=1 ok=0",
                  "Source S1 w=0 src=- set=1 ok=0", "Tour S1 w=0 src=- [] ok=0"},
                 [](const SimPlatform& p) { EXPECT_TRUE(WallSequences::WindowOf(p, 7, 1, 0)->sources.empty()); }},
        Sequence{"scene_with_windows_replaces_what_is_remembered",
                 [](ZekPanolinkFixture& t) {
                     auto& s = WallSequences::Of(t);
                     TVWallScene_t scene;
                     scene.compositeId = s.Key(1);
                     WindowInfo_t w0, w1;
                     w0.windowId = 0;
                     // Orders 4 and 5 make the later open telling. It must get id 2 and order 6,
                     // which it can only know from the scene; with nothing remembered it would get
                     // id 0 and order 1, as in the refused scene below.
                     w0.zOrder = 4;
                     w0.rect = WallSequences::Rect(0, 0, 4096, 8192);
                     w0.source = WallSequences::Source("cam-1", "Gate");
                     w1.windowId = 1;
                     w1.zOrder = 5;
                     w1.rect = WallSequences::Rect(4096, 0, 8192, 8192);
                     scene.windows = {w0, w1};
                     s.Do([&](ITVWall& w, long d) { w.setTVWallScene(d, 7, {scene}); });
                     // The wall is up: an open only adds, above the scene's windows.
                     s.Open(1, {}, {kOdd});
                 },
                 {"Scene wall=7 n=1", kUpdate, "Open S1 moved=[] [2:6:" + kOddText + "] flags=1,1", kUpdate},
                 [](const SimPlatform& p) {
                     EXPECT_EQ(WallSequences::WindowIds(p, 7, 1), std::vector<int>({0, 1, 2}));
                     EXPECT_EQ(WallSequences::WindowOf(p, 7, 1, 0)->sources.at(0).channelCode, "cam-1");
                 }},
        Sequence{"refused_scene_keeps_the_previous_state",
                 [](ZekPanolinkFixture& t) {
                     auto& s = WallSequences::Of(t);
                     TVWallScene_t scene;
                     scene.compositeId = s.Key(1);
                     WindowInfo_t w0;
                     w0.rect = WallSequences::Rect(0, 0, 4096, 8192);
                     scene.windows = {w0, w0};
                     scene.windows[1].windowId = 1;
                     // Refused once only, so the open that follows can put the wall up by itself.
                     SimControl::failCall("ZEKSDK_MapToTVWallEx:0", 4000, 1);
                     s.Do([&](ITVWall& w, long d) { w.setTVWallScene(d, 7, {scene}); });
                     // Not up yet, nothing remembered: the open puts the wall up and takes id 0.
                     s.Open(1, {}, {kOdd});
                 },
                 {"Scene wall=7 n=0 failed=4000", "Open S1 moved=[] [0:1:" + kOddText + "] flags=1,1", kUpdate},
                 [](const SimPlatform& p) {
                     // Neither of the scene's two windows arrived; the only window is the one
                     // opened afterwards.
                     EXPECT_EQ(WallSequences::WindowIds(p, 7, 1), std::vector<int>({0}));
                     EXPECT_EQ(WallSequences::WallOf(p, 7).showing.taskName, "TVWallScene");
                 },
                 "setTVWallScene failed!",
                 1},
        Sequence{"scene_without_windows_clears_without_update",
                 [](ZekPanolinkFixture& t) {
                     auto& s = WallSequences::Of(t);
                     s.Split(1, Columns(2));
                     TVWallScene_t left, right;
                     left.compositeId = s.Key(1);
                     right.compositeId = s.Key(2);
                     // Scenes without windows empty both screens and the memory of them. The next
                     // open starts over with id 0 and order 1; had the two split windows been
                     // remembered, it would get id 2 and order 2.
                     s.Do([&](ITVWall& w, long d) { w.setTVWallScene(d, 7, {left, right}); });
                     s.Open(1, {}, {kOdd});
                 },
                 {"Split S1 ok=1 [0:0:0,0,1000,1000 1:1:1000,0,2000,1000]", kUpdate, "Scene wall=7 n=2",
                  "Open S1 moved=[] [0:1:" + kOddText + "] flags=1,1", kUpdate},
                 [](const SimPlatform& p) { EXPECT_EQ(WallSequences::WindowIds(p, 7, 1), std::vector<int>({0})); }}),
    [](const ::testing::TestParamInfo<Sequence>& info) { return std::string(info.param.name); });

// Each test here decides for itself whether and when a wall is loaded, which the table cannot
// express since its body always loads wall 7 first.
class WallRequests : public ZekPanolinkFixture {};

TEST_F(WallRequests, BeforeAnyWallIsLoadedSplitsAndOpensDoNothing)
{
    // No wall loaded: no screens to put up. The open and the split are
    // answered all the same, as failed, with nothing opened.
    const std::string key = "3\n7\n1\n11\nS1";
    // The key has the very form that the load gives screen 1 of wall 7, so it is the missing load
    // that stops both requests and not a malformed key.
    m_wall->openWindow(m_device, key.c_str(), 0, {}, {Rect(0, 0, 10, 10)});
    Settle();
    m_wall->tvWallSplit(m_device, 7, key.c_str(), {Rect(0, 0, 10, 10)});
    EXPECT_EQ(Take(), std::vector<std::string>({"Open S1 moved=[] [] flags=1,1 failed", "Split S1 ok=0 []"}));
    EXPECT_EQ(WallOf(State(), 7).showing.taskName, "") << "nothing was mapped";
    EXPECT_EQ(LogLines("tvWallSplit failed!  No Screen , DevID").size(), 1u);
    // Loading afterwards works as ever.
    Load(7);
    // The failed split and open left nothing behind: the first window still gets id 0 and order 0.
    m_wall->tvWallSplit(m_device, 7, Key(1).c_str(), {Rect(0, 0, 10, 10)});
    EXPECT_EQ(Take(), std::vector<std::string>({"Split S1 ok=1 [0:0:0,0,10,10]", "Update wall=7 1"}));
}

// Two opens on one screen, the first held at the platform: the second waits
// for it and picks the next free id, so both windows open.
TEST_F(WallRequests, TwoOpensOnOneScreenTakeTwoIds)
{
    Load(7);
    const std::string key = Key(1);
    SimControl::holdCalls("ZEKSDK_TVWallOpenWindows", false, std::string(), 1);
    m_wall->openWindow(m_device, key.c_str(), 0, {}, {Rect(0, 0, 10, 10)}, 1);
    // The second open may only be sent once the first is known to be held at the platform;
    // otherwise the two could finish one after the other without ever overlapping.
    ASSERT_TRUE(SimControl::waitForHeldCalls("ZEKSDK_TVWallOpenWindows", 1, 3000));
    // If ids were picked when the request is made, both opens would find 0 free and take it.
    // Picking after the wait gives the second id 1 and order 2, as the lines below demand.
    m_wall->openWindow(m_device, key.c_str(), 0, {}, {Rect(10, 0, 20, 10)}, 2);
    // Were the second beside the first, it would have reached the platform by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    SimControl::releaseCalls("ZEKSDK_TVWallOpenWindows");
    // Waits for the platform to show both windows, since releasing the call does not mean that
    // either open has finished.
    ASSERT_TRUE(WaitFor([] { return WindowIds(State(), 7, 1).size() == 2; }));
    EXPECT_EQ(WindowIds(State(), 7, 1), std::vector<int>({0, 1}));
    EXPECT_EQ(Take(), std::vector<std::string>({"Open S1 moved=[] [0:1:0,0,10,10] flags=1,1", "Update wall=7 1",
                                                "Open S1 moved=[] [1:2:10,0,20,10] flags=1,1", "Update wall=7 1"}));
}

TEST_F(WallRequests, LoadGivesKeysGridCellsAndCapabilities)
{
    m_wall->getSingleTVWall(m_device, 7, "");
    Settle();
    const auto loads = Loads();
    ASSERT_EQ(loads.size(), 1u);
    const ITVWall::GetSingleTVWallEvent& e = loads[0];
    EXPECT_TRUE(e.success);
    EXPECT_TRUE(e.wallUsable);
    EXPECT_FALSE(e.locked);
    // The load was asked for with an empty name, so this one comes from the platform's own list.
    EXPECT_EQ(e.layout.name, "Main wall");
    EXPECT_EQ(e.layout.layoutValue1, 1);
    // One row per screen. The grid gives first and last cell, both inclusive: with cells 100 wide,
    // x = 100 and width = 200 begin in column 1 and end in column 1 + 2 - 1 = 2. The key ends in a
    // text such as S1, which is not the name shown, here Left.
    struct Expected {
        std::string key;
        std::string name;
        std::string grid;
        float x, width;
        std::vector<int> outputs;
        int splitMode;
    };
    // Outputs: one gives its id to the key, several the screen's id, none 0.
    // Screen 4 is missing from the capability list: 36 windows per output.
    const std::vector<Expected> expected = {{"3\n7\n1\n11\nS1", "Left", "0,0,0,0", 0, 100, {11}, 4},
                                            {"3\n7\n2\n2\nJoined screen", "Right", "1,0,2,0", 100, 200, {21, 22}, 8},
                                            {"3\n7\n4\n0\nS4", "Below", "0,1,0,1", 0, 100, {}, 0}};
    ASSERT_EQ(e.layout.screens.size(), expected.size());
    // Scenes run parallel to the screens, one each at the same index, and the loop relies on both
    // sizes being right before it indexes.
    ASSERT_EQ(e.scenes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const TVWallScreen_t& screen = e.layout.screens[i];
        EXPECT_EQ(screen.compositeId, expected[i].key);
        EXPECT_EQ(screen.name, expected[i].name);
        EXPECT_EQ(RectText(screen.rect), expected[i].grid) << expected[i].key;
        EXPECT_EQ(screen.rectF.x, expected[i].x);
        EXPECT_EQ(screen.rectF.width, expected[i].width);
        std::vector<int> outputs;
        for (const auto& o : screen.outputs)
            outputs.push_back(o.channel);
        EXPECT_EQ(outputs, expected[i].outputs);
        EXPECT_EQ(e.scenes[i].compositeId, expected[i].key);
        EXPECT_TRUE(e.scenes[i].freeLayout);
        // For the last screen 36 windows per output times no outputs gives 0.
        EXPECT_EQ(e.scenes[i].splitMode, expected[i].splitMode) << expected[i].key;
    }
}

TEST_F(WallRequests, WallsThePlatformCannotShowLoadEmpty)
{
    // The platform lists wall 8 but cannot show it, and does not list 70 at all. Both count as a
    // successful load of an unusable wall: usable=0 with ok=1.
    for (int wall : {8, 70}) {
        m_wall->getSingleTVWall(m_device, wall, "");
        Settle();
        EXPECT_EQ(Take(),
                  std::vector<std::string>({"Single wall=" + std::to_string(wall) + " usable=0 ok=1 screens=0"}));
    }
    // The list is still read, so the wall is known as usable and only its details fail: usable=1
    // with ok=0. When the list itself is refused further down, nothing is known of the wall and
    // both are 0.
    SimControl::failCall("ZEKSDK_GetTVWallInfo", 4100, 1);
    m_wall->getSingleTVWall(m_device, 7, "");
    EXPECT_EQ(Take(), std::vector<std::string>({"Single wall=7 usable=1 ok=0 screens=0"}));
    SimControl::failCall("ZEKSDK_GetTVWallList", 4101, 1);
    m_wall->getSingleTVWall(m_device, 7, "");
    EXPECT_EQ(Take(), std::vector<std::string>({"Single wall=7 usable=0 ok=0 screens=0"}));
}

TEST_F(WallRequests, ScreensOfNoSizeCountInCellsOfOne)
{
    m_wall->getSingleTVWall(m_device, 9, "");
    Settle();
    const auto loads = Loads();
    ASSERT_EQ(loads.size(), 1u);
    ASSERT_EQ(loads[0].layout.screens.size(), 2u);
    EXPECT_FALSE(loads[0].layout.enabled) << "state 2: present, not enabled";
    // The last cell is start + size - 1, so a size of 0 ends before it begins: 0 + 0 - 1 = -1. By
    // the same sum -11 and 14 in the second screen correspond to a width of -20 and a height of 5,
    // starting from 10.
    EXPECT_EQ(RectText(loads[0].layout.screens[0].rect), "0,0,-1,-1");
    EXPECT_EQ(RectText(loads[0].layout.screens[1].rect), "10,10,-11,14");
}

TEST_F(WallRequests, WallListAndBaseInfos)
{
    m_wall->getTVWallLayout(m_device);
    EXPECT_EQ(Take(), std::vector<std::string>({"Walls [7:Main wall:1 8:Unusable:0 9:Odd sizes:0 10:Long code:1]"}));
    // One element is there beforehand, so four walls appended make five and the last wall stands
    // at index 4.
    std::vector<TvWallBaseInfo_t> walls(1);
    EXPECT_EQ(m_wall->getAllTvWallBaseInfo(m_device, &walls), 0);
    ASSERT_EQ(walls.size(), 5u) << "appended behind what the vector held";
    EXPECT_EQ(walls[4].name, "Long code");
    // Two refusals, one for each way of asking. The direct call returns -1 and leaves the vector
    // untouched; the scheduled one answers with an empty list that carries the code, which sets it
    // apart from a platform without walls.
    SimControl::failCall("ZEKSDK_GetTVWallList", 4101, 2);
    EXPECT_EQ(m_wall->getAllTvWallBaseInfo(m_device, &walls), -1);
    EXPECT_EQ(walls.size(), 5u);
    m_wall->getTVWallLayout(m_device);
    EXPECT_EQ(Take(), std::vector<std::string>({"Walls [] failed=4101"})) << "no list: its failure";
}

TEST_F(WallRequests, KeysThatAreNoPlatformKeysReachNothing)
{
    Load(7);
    m_wall->tvWallSplit(m_device, 7, Key(1).c_str(), {Rect(0, 0, 10, 10)});
    Settle();
    // Drops the lines of the load and the split, so that the count below covers the malformed keys
    // alone.
    Clear();
    SimControl::failCall("ZEKSDK_MapToTVWallEx", 4999, -1); // any call would be logged with this code
    const WindowSource_t source = Source("cam-7", "Lobby");
    // A platform key has five lines with numbers in its leading ones. These have no line breaks,
    // one line too few, a letter where the screen's number belongs, and nothing at all.
    for (const char* key : {"hall-top", "3\n7\n1\nS1", "3\n7\nx\n11\nS1", ""}) {
        m_wall->closeWindow(m_device, key, 0);
        m_wall->moveWindow(m_device, key, 0, &kOdd);
        m_wall->setWindowTop(m_device, key, 0);
        m_wall->setAudioStatus(m_device, key, 0, true);
        m_wall->enableWindowTour(m_device, key, 0, true);
        m_wall->setWindowSource(m_device, key, 0, &source);
    }
    // Every request answers its failure (no platform took them: code 0).
    const std::vector<std::string> lines = Take();
    // Four keys times six requests.
    ASSERT_EQ(lines.size(), 24u);
    std::map<std::string, int> kinds;
    for (const auto& line : lines) {
        // A source answer carries no failed= field, so it is recognised by its empty source and
        // ok=0 instead.
        const bool failed =
            line.find(" failed=0") != std::string::npos || line.find(" w=0 src=- set=1 ok=0") != std::string::npos;
        EXPECT_TRUE(failed) << line;
        // The first word of a line names the request. Tallying by it proves that each request
        // answered once per key without relying on the order of the lines.
        ++kinds[line.substr(0, line.find(' '))];
    }
    EXPECT_EQ(kinds, (std::map<std::string, int>{
                         {"Audio", 4}, {"Close", 4}, {"Move", 4}, {"Source", 4}, {"Top", 4}, {"TourOn", 4}}));
    EXPECT_TRUE(LogLines("[4999]").empty()) << "nothing reached the platform";
}

TEST_F(WallRequests, MissingRectangleOrSourceSchedulesNothing)
{
    Load(7);
    m_wall->tvWallSplit(m_device, 7, Key(1).c_str(), {Rect(0, 0, 10, 10)});
    Settle();
    Clear();
    // A null rectangle still returns 0. That no line comes and the window stays put is what shows
    // the request was dropped.
    EXPECT_EQ(m_wall->moveWindow(m_device, Key(1).c_str(), 0, nullptr), 0);
    EXPECT_EQ(m_wall->setWindowSource(m_device, Key(1).c_str(), 0, nullptr), 0);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(WindowOf(State(), 7, 1, 0)->rect, (velmora::sim::SimRectF{0, 0, 10 * 100.0f / 8192, 10 * 100.0f / 8192}));
}

// The platform cannot be asked where its windows stand: a scene read tells
// the places the back end saw it take, whatever the caller shows, so a move
// it refused is read where the window stayed.
TEST_F(WallRequests, ASceneReadTellsWhereThePlatformKeptAWindow)
{
    Load(7);
    m_wall->tvWallSplit(m_device, 7, Key(1).c_str(), Columns(2));
    Settle();
    const TVWallRect_t kept = Rect(1000, 0, 2000, 1000);
    m_wall->moveWindow(m_device, Key(1).c_str(), 1, &kept);
    Settle();
    // Refuses one move only, so the first move stands as the last place the platform accepted and
    // the second must not replace it.
    SimControl::failCall("ZEKSDK_MapToTVWallEx:6", 4006, 1);
    m_wall->moveWindow(m_device, Key(1).c_str(), 1, &kOdd);
    Settle();
    // The scene as a canvas shows it after the operator's drag, and a
    // window the back end never saw.
    TVWallScene_t scene;
    scene.compositeId = Key(1);
    WindowInfo_t dragged, unknown;
    dragged.windowId = 1;
    // The caller's scene claims the refused place for window 1, so an answer that merely echoed
    // its input would be caught.
    dragged.rect = kOdd;
    unknown.windowId = 5;
    unknown.rect = kOdd;
    scene.windows = {dragged, unknown};
    Clear();
    m_wall->getTVWallScene(m_device, 7, {scene});
    Settle();
    const std::vector<ITVWall::GetTVWallSceneEvent> scenes = Scenes();
    ASSERT_FALSE(scenes.empty());
    ASSERT_EQ(scenes.back().scenes.size(), 1u);
    const std::vector<WindowInfo_t>& windows = scenes.back().scenes[0].windows;
    ASSERT_EQ(windows.size(), 2u);
    // Window 1 comes back as 1000,0,2000,1000 and not as the kOdd that was passed in.
    EXPECT_EQ(RectText(windows[0].rect), RectText(kept));
    EXPECT_EQ(RectText(windows[1].rect), kOddText) << "unknown: as the caller sent it";
    EXPECT_EQ(WindowOf(State(), 7, 1, 1)->rect, (velmora::sim::SimRectF{12.20703125f, 0, 12.20703125f, 12.20703125f}));
}

TEST_F(WallRequests, SceneReadAnswersWithTheGivenScenes)
{
    TVWallScene_t scene;
    scene.compositeId = "anything";
    scene.splitMode = 9;
    // No wall is loaded and the id matches no screen, yet the scenes come back as given. The same
    // scene twice counts as two; duplicates are not merged.
    m_wall->getTVWallScene(m_device, 7, {scene, scene});
    EXPECT_EQ(Take(), std::vector<std::string>({"Scene wall=7 n=2"}));
}

} // namespace

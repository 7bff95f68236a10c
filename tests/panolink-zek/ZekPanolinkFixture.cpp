/*
 * Runs a simulated wall platform for tests and turns the events it causes into short text lines
 * that a test can compare. PlatformWorld supplies the JSON the simulation is built from, and SetUp
 * subscribes a formatter per event type, attaches a log appender, logs in and fetches the wall and
 * plan modules. Record puts the formatted lines into m_lines, while some formatters also keep the
 * whole event for checks the line is too short for. A test issues a request, then calls Take for
 * the lines or Loads, Scenes, Details and PlanLoads for the kept events. Lines and kept events are
 * shared with the event handlers, so m_mutex guards them.
 */
#include "ZekPanolinkFixture.h"

#include "PlatformWallLookup.h"

#include <foundation/EventBus.h>

#include <log4cpp/Category.hh>

#include <chrono>
#include <sstream>
#include <thread>

namespace zektest {

namespace {

// The formatter must return std::string, since the separator in front of it is a plain literal.
// Items are split by one space with none at the ends: two items give "[a b]" and an empty vector
// gives "[]".
template <typename T, typename F>
std::string Joined(const std::vector<T>& items, F format)
{
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i)
        out += (i ? " " : "") + format(items[i]);
    return out + "]";
}

// Gives id, z-order and rectangle, so window 0 at z-order 2 covering 0,0 to 50,100 reads
// "0:2:0,0,50,100".
std::string WindowText(const WindowInfo_t& w)
{
    return std::to_string(w.windowId) + ":" + std::to_string(w.zOrder) + ":" + RectText(w.rect);
}

// A disabled source prints as "-" whatever its other fields hold, so leftover data in it does not
// show up in a compared line.
std::string SourceText(const WindowSource_t& s)
{
    return s.enabled ? s.platform.text2 : "-";
}

// Nothing for an answer of success; the failure and its code otherwise.
template <typename E>
std::string Failure(const E& e)
{
    // The text starts with a space so that callers can append it straight to their line; error
    // code 5 gives " failed=5", and success leaves no trailing blank.
    return e.success ? std::string() : " failed=" + std::to_string(e.errorCode);
}

std::string Flag(bool b)
{
    return b ? "1" : "0";
}

} // namespace

// Wall 7 is the well-formed one: screen 2 joins two outputs, screen 3 is disabled and screen 4 has
// the same rectangle. Its tasks include one with id 0, so 0 cannot be taken to mean "no task".
// Wall 8 has state 0, wall 9 carries zero and negative sizes, and wall 10 has no state and a
// 60-character screen code. Rectangles fit x, y, width, height: screen 2 is 200 wide, as are its
// two outputs together. Changing ids or names here changes the lines that the formatters produce.
std::string PlatformWorld()
{
    const std::string longCode(60, 'L');
    // The raw literal ends at the first closing parenthesis followed by a quote, which is how the
    // address and the long code are spliced in. That pair of characters must not occur inside the
    // JSON itself.
    return std::string(R"({
  "platforms": [ { "id": "plat", "ip": ")") +
           kPlatformIp + R"(", "port": 443, "serverType": 2,
    "users": [ {"name": "system", "password": "platform123"} ],
    "organisation": { "code": "001", "name": "Plat" },
    "walls": [
      { "id": 7, "name": "Main wall", "state": 1, "extra": 3,
        "screens": [
          { "code": "S1", "id": 1, "name": "Left", "rect": [0, 0, 100, 100], "splitCapability": 4,
            "outputs": [ {"id": 11, "width": 100, "height": 100} ] },
          { "code": "Joined screen", "id": 2, "name": "Right", "rect": [100, 0, 200, 100], "splitCapability": 8,
            "outputs": [ {"id": 21, "width": 100, "height": 100}, {"id": 22, "width": 100, "height": 100} ] },
          { "code": "S3", "id": 3, "rect": [0, 100, 100, 100], "enabled": false, "splitCapability": 4 },
          { "code": "S4", "id": 4, "name": "Below", "rect": [0, 100, 100, 100] } ],
        "tasks": [
          { "id": 0, "name": "Zero", "screens": [ { "id": 1, "windows": [ { "id": 0, "rect": [0, 0, 100, 100] } ] } ] },
          { "id": 5, "name": "Morning",
            "screens": [ { "id": 1, "windows": [ { "id": 0, "rect": [0, 0, 50, 100], "zOrder": 2,
                "sources": [ {"channelCode": "cam-1", "channelName": "Gate", "deviceCode": "d1", "channelNo": 3,
                              "streamType": 1, "stayTime": 15, "property": 701} ] } ] } ] },
          { "id": 9, "name": "Evening",
            "screens": [ { "id": 2, "windows": [ { "id": 0, "rect": [0, 0, 50, 50] }, { "id": 1, "rect": [50, 50, 50, 50] } ] } ] } ] },
      { "id": 8, "name": "Unusable", "state": 0 },
      { "id": 9, "name": "Odd sizes", "state": 2,
        "screens": [ { "code": "Z0", "id": 1, "rect": [0, 0, 0, 0], "splitCapability": 1,
                       "outputs": [ {"id": 1, "width": 0, "height": -5}, {"id": 2, "width": 0, "height": 0} ] },
                     { "code": "Z1", "id": 2, "rect": [10, 10, -20, 5], "splitCapability": 1 } ] },
      { "id": 10, "name": "Long code",
        "screens": [ { "code": ")" +
           longCode + R"(", "id": 1, "rect": [0, 0, 1, 1], "splitCapability": 4, "outputs": [ {"id": 5} ] } ] } ] } ]
})";
}

void ZekPanolinkFixture::SetUp()
{
    PanolinkFixture::SetUp();
    // A fatal assertion in the base SetUp ends just that function, not this one, so the failure
    // has to be checked before going on.
    if (HasFatalFailure())
        return;
    // The subscriptions come before the login below, so events published while logging in are
    // recorded too.
    Record<ITVWall::GetTVWallInfoEvent>([](const ITVWall::GetTVWallInfoEvent& e) {
        return "Walls " +
               Joined(e.walls,
                      [](const TvWallBaseInfo_t& w) {
                          return std::to_string(w.tvWallId) + ":" + w.name + ":" + Flag(w.enabled);
                      }) +
               Failure(e);
    });
    // The formatter runs while Record holds m_mutex, so it may append to m_loads without locking.
    // It must not call Key, Take, Loads or anything else that locks, because std::mutex is not
    // recursive. The same holds for the other formatters that keep events.
    Record<ITVWall::GetSingleTVWallEvent>([this](const ITVWall::GetSingleTVWallEvent& e) {
        m_loads.push_back(e);
        return "Single wall=" + std::to_string(e.tvWallId) + " usable=" + Flag(e.wallUsable) +
               " ok=" + Flag(e.success) + " screens=" + std::to_string(e.layout.screens.size());
    });
    Record<ITVWall::GetTVWallSceneEvent>([this](const ITVWall::GetTVWallSceneEvent& e) {
        m_scenes.push_back(e);
        return "Scene wall=" + std::to_string(e.tvWallId) + " n=" + std::to_string(e.scenes.size()) + Failure(e);
    });
    Record<ITVWall::TvWallSplitEvent>([](const ITVWall::TvWallSplitEvent& e) {
        return "Split " + CodeOf(e.compositeId) + " ok=" + Flag(e.success) + " " + Joined(e.windows, WindowText);
    });
    // Failure is marked by the word alone, without a code, unlike the lines that use Failure. The
    // two flags print in the order openedSingly, belowLimit, so "flags=1,0" means opened singly
    // and not below the limit.
    Record<ITVWall::OpenWindowEvent>([](const ITVWall::OpenWindowEvent& e) {
        return "Open " + CodeOf(e.compositeId) +
               " moved=" + Joined(e.closedWindowIds, [](int id) { return std::to_string(id); }) + " " +
               Joined(e.windows, WindowText) + " flags=" + Flag(e.openedSingly) + "," + Flag(e.belowLimit) +
               (e.success ? "" : " failed");
    });
    Record<ITVWall::CloseWindowEvent>([](const ITVWall::CloseWindowEvent& e) {
        return "Close " + CodeOf(e.compositeId) + " w=" + std::to_string(e.windowId) + Failure(e);
    });
    Record<ITVWall::MoveWindowEvent>([](const ITVWall::MoveWindowEvent& e) {
        return "Move " + CodeOf(e.compositeId) + " w=" + std::to_string(e.windowId) + " " + RectText(e.rect) +
               Failure(e);
    });
    // A failed answer shows twice here, as "ok=0" and then as " failed=" with the code.
    Record<ITVWall::SetWindowTopEvent>([](const ITVWall::SetWindowTopEvent& e) {
        return "Top " + CodeOf(e.compositeId) + " w=" + std::to_string(e.windowId) + " " +
               Joined(
                   e.zOrders,
                   [](const WindowZOrder& z) { return std::to_string(z.windowId) + ":" + std::to_string(z.zOrder); }) +
               " ok=" + Flag(e.success) + Failure(e);
    });
    Record<ITVWall::GetWindowSourceEvent>([](const ITVWall::GetWindowSourceEvent& e) {
        return "Source " + CodeOf(e.compositeId) + " w=" + std::to_string(e.windowId) + " src=" + SourceText(e.source) +
               " set=" + Flag(e.afterSet) + " ok=" + Flag(e.success);
    });
    Record<ITVWall::GetWindowTourSourceEvent>([](const ITVWall::GetWindowTourSourceEvent& e) {
        return "Tour " + CodeOf(e.compositeId) + " w=" + std::to_string(e.windowId) + " src=" + SourceText(e.source) +
               " " + Joined(e.tourSources, SourceText) + " ok=" + Flag(e.success);
    });
    Record<ITVWall::EnableWindowTourEvent>([](const ITVWall::EnableWindowTourEvent& e) {
        return "TourOn " + CodeOf(e.compositeId) + " w=" + std::to_string(e.windowId) + " on=" + Flag(e.value) +
               Failure(e);
    });
    Record<ITVWall::AudioStatusEvent>([](const ITVWall::AudioStatusEvent& e) {
        return "Audio " + CodeOf(e.compositeId) + " " +
               Joined(e.windows, [](const WindowAudio& a) { return std::to_string(a.windowId) + ":" + Flag(a.on); }) +
               Failure(e);
    });
    Record<ITVWall::GetTvWallUpdateStatus>([](const ITVWall::GetTvWallUpdateStatus& e) {
        return "Update wall=" + std::to_string(e.tvWallId) + " " + Flag(e.update);
    });
    Record<IPrePlan::GetPrePlanBasicInfosEvent>([](const IPrePlan::GetPrePlanBasicInfosEvent& e) {
        return "Plans " +
               Joined(e.plans, [](const PrePlanBasicInfo_t& p) { return std::to_string(p.taskId) + ":" + p.planName; });
    });
    // The line shows the number of scenes per plan; their content has to be checked through
    // Details.
    Record<IPrePlan::GetPrePlanDetailsEvent>([this](const IPrePlan::GetPrePlanDetailsEvent& e) {
        m_details.push_back(e);
        return "Details wall=" + std::to_string(e.tvWallId) + " ok=" + Flag(e.success) + " " +
               Joined(e.plans, [](const PrePlanInfo_t& p) {
                   return p.ctrlId + ":" + p.planName + ":" + std::to_string(p.scenes.size());
               });
    });
    // The event is kept as well, because the line gives the scene count and not the scenes.
    Record<IPrePlan::LoadPrePlansEvent>([this](const IPrePlan::LoadPrePlansEvent& e) {
        m_planLoads.push_back(e);
        return "Load wall=" + std::to_string(e.tvWallId) + " " + e.planName + " type=" + std::to_string(e.planType) +
               " scenes=" + std::to_string(e.scenes.size()) + " ok=" + Flag(e.success);
    });
    Record<IPrePlan::GetCurrentPrePlanEvent>([](const IPrePlan::GetCurrentPrePlanEvent& e) {
        return "Current wall=" + std::to_string(e.tvWallId) + " name=" + e.current.planName;
    });
    Record<IPrePlan::SavePrePlanEvent>([](const IPrePlan::SavePrePlanEvent& e) {
        return "Save wall=" + std::to_string(e.tvWallId) + " " + e.planName + " ctrl=" + e.ctrlId +
               " ok=" + Flag(e.success);
    });
    Record<IPrePlan::ReplacePrePlanEvent>([](const IPrePlan::ReplacePrePlanEvent& e) {
        return "Replace wall=" + std::to_string(e.tvWallId) + " " + e.planName + " ctrl=" + e.ctrlId +
               " ok=" + Flag(e.success);
    });
    Record<IPrePlan::ModifyPrePlanNameEvent>([](const IPrePlan::ModifyPrePlanNameEvent& e) {
        return "Rename wall=" + std::to_string(e.tvWallId) + " " + e.oldName + "->" + e.newName +
               " ok=" + Flag(e.success);
    });
    Record<IPrePlan::ModefyPrePlanCtrIDEvent>([](const IPrePlan::ModefyPrePlanCtrIDEvent& e) {
        return "Renumber wall=" + std::to_string(e.tvWallId) + " " + e.planName + " ctrl=" + e.ctrlId +
               " ok=" + Flag(e.success);
    });
    Record<IPrePlan::DeletePrePlanEvent>([](const IPrePlan::DeletePrePlanEvent& e) {
        return "Delete wall=" + std::to_string(e.tvWallId) + " " + e.planName + " ok=" + Flag(e.success);
    });
    Record<IPrePlan::DeleteAllPrePlanEvent>([](const IPrePlan::DeleteAllPrePlanEvent& e) {
        return "DeleteAll wall=" + std::to_string(e.tvWallId) + " " +
               Joined(e.deletedNames, [](const std::string& n) { return n; }) + " all=" + Flag(e.allDeleted);
    });
    Record<IPrePlan::GetPrePlanTourEvent>([](const IPrePlan::GetPrePlanTourEvent& e) {
        std::vector<std::string> steps;
        // Joined hands its formatter one item without an index, so ids and names are paired up
        // first. The names are read with at(), which throws std::out_of_range if there are fewer
        // names than ids; surplus names are ignored.
        for (std::size_t i = 0; i < e.tour.planIds.size(); ++i)
            steps.push_back(e.tour.planIds[i] + ":" + e.tour.planNames.at(i));
        return "TourPlan wall=" + std::to_string(e.tvWallId) + " interval=" + std::to_string(e.tour.interval) + " " +
               Joined(steps, [](const std::string& s) { return s; });
    });
    Record<IPrePlan::GetPrePlanTourStatusEvent>([](const IPrePlan::GetPrePlanTourStatusEvent& e) {
        return "TourStatus wall=" + std::to_string(e.tvWallId) + " touring=" + Flag(e.touring);
    });
    Record<IPrePlan::StartPrePlanTourEvent>([](const IPrePlan::StartPrePlanTourEvent& e) {
        return "TourStart wall=" + std::to_string(e.tvWallId) + " ok=" + Flag(e.success);
    });
    Record<IPrePlan::StopPrePlanTourEvent>([](const IPrePlan::StopPrePlanTourEvent& e) {
        return "TourStop wall=" + std::to_string(e.tvWallId) + " ok=" + Flag(e.success);
    });
    // Both interfaces have an event called GetTvWallUpdateStatus. The "PlanUpdate" prefix keeps
    // this one apart from the "Update" line of the wall interface.
    Record<IPrePlan::GetTvWallUpdateStatus>([](const IPrePlan::GetTvWallUpdateStatus& e) {
        return "PlanUpdate wall=" + std::to_string(e.tvWallId) + " " + Flag(e.update);
    });
    // Attached before the login so that LogLines can find messages logged during it.
    m_pLog = new log4cpp::StringQueueAppender("panolink-zek-test");
    log4cpp::Category::getInstance("Velmora").addAppender(m_pLog); // owned by the category

    m_device = LoginPlatform(kPlatformIp);
    // dynamic_cast gives null if the module is missing or does not implement the interface. The
    // assertions below then fail SetUp, and googletest skips the test body but still runs
    // TearDown.
    m_wall = dynamic_cast<ITVWall*>(m_tvWall->getFuncMdl(SDK_FUNC_TVWALL));
    m_plans = dynamic_cast<IPrePlan*>(m_tvWall->getFuncMdl(SDK_FUNC_PREPLAN));
    ASSERT_NE(m_wall, nullptr);
    ASSERT_NE(m_plans, nullptr);
}

void ZekPanolinkFixture::TearDown()
{
    // SetUp can return before the appender is created, hence the test. Removing an appender that
    // the category owns also deletes it, so m_pLog must not be used after this, and messages
    // logged by the base TearDown are no longer captured.
    if (m_pLog)
        log4cpp::Category::getInstance("Velmora").removeAppender(m_pLog);
    PanolinkFixture::TearDown();
}

// E has to be named by the caller, while F is deduced from the lambda. The template body is in
// this source file, so calls from other source files would not find an instantiation.
template <typename E, typename F>
void ZekPanolinkFixture::Record(F format)
{
    m_bus->GetEventBus()->Subscribe<E>([this, format](const E& event) {
        // The lock covers the formatter as well as the append, so a kept event and its line appear
        // together to any reader that locks.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.push_back(format(event));
    });
}

// Prepares a test with a loaded wall and no recorded lines. Clear comes after Settle so that lines
// arriving in the meantime are dropped too. It empties m_lines but leaves m_loads alone, which is
// what lets Key find the screens afterwards.
void ZekPanolinkFixture::Load(int tvWallId)
{
    m_wall->getSingleTVWall(m_device, tvWallId, "");
    Settle();
    Clear();
}

// Searches the most recent load, so the wall in question must be the last one loaded. If no screen
// matches, or nothing was loaded, the test is marked as failed but continues with an empty string.
std::string ZekPanolinkFixture::Key(int screenId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_loads.empty())
        for (const auto& screen : m_loads.back().layout.screens) {
            // Stream extraction skips newlines as it does blanks, so it can read the leading
            // numbers of a newline-separated key. The third number is the screen id: a key
            // starting with 3, 7, 2 matches screenId 2. Keys that do not start with three integers
            // are passed over.
            std::istringstream in(screen.compositeId);
            int extra, wall, id;
            if (in >> extra >> wall >> id && id == screenId)
                return screen.compositeId;
        }
    ADD_FAILURE() << "no key of screen " << screenId;
    return std::string();
}

std::vector<std::string> ZekPanolinkFixture::Take()
{
    // Settling has to happen before the lock is taken, because handlers need the same mutex to
    // deliver their lines.
    Settle();
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> lines;
    // The swap hands over the lines and leaves m_lines empty, so the next Take returns just what
    // came later. Kept events are not affected.
    lines.swap(m_lines);
    return lines;
}

void ZekPanolinkFixture::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.clear();
}

// Returns a copy made under the lock, so the caller can walk through it while further events
// arrive. The list covers the whole test, since neither Take nor Clear shortens it.
std::vector<ITVWall::GetSingleTVWallEvent> ZekPanolinkFixture::Loads()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_loads;
}

std::vector<ITVWall::GetTVWallSceneEvent> ZekPanolinkFixture::Scenes()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_scenes;
}

std::vector<IPrePlan::GetPrePlanDetailsEvent> ZekPanolinkFixture::Details()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_details;
}

std::vector<IPrePlan::LoadPrePlansEvent> ZekPanolinkFixture::PlanLoads()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_planLoads;
}

// Finds messages by case-sensitive substring, in the order they were logged. It does not settle
// first, so a test waiting for a late message has to do that itself.
std::vector<std::string> ZekPanolinkFixture::LogLines(const std::string& text)
{
    std::vector<std::string> lines;
    // auto makes a copy of the queue, so popping leaves the appender's own queue intact and a
    // later call sees the same messages again.
    for (auto queue = m_pLog->getQueue(); !queue.empty(); queue.pop())
        if (queue.front().find(text) != std::string::npos)
            lines.push_back(queue.front());
    return lines;
}

// Takes a snapshot by value, so a test must call it again to see later changes. "plat" is the id
// given in PlatformWorld. If the lookup fails, the test is marked as failed but goes on with the
// SimPlatform as it stands.
SimPlatform ZekPanolinkFixture::State()
{
    SimPlatform p;
    EXPECT_TRUE(SimControl::platform("plat", &p));
    return p;
}

// Returns a reference, so keep the snapshot in a named variable while using the result; a
// temporary from State() ends with the full expression.
const SimPlatformWall& ZekPanolinkFixture::WallOf(const SimPlatform& p, int wall)
{
    return simtest::platformWallOf(p, wall);
}

const SimPlatformScreen& ZekPanolinkFixture::ScreenOf(const SimPlatform& p, int wall, int screen)
{
    return simtest::platformScreenOf(p, wall, screen);
}

// The ids keep the order in which the screen stores its windows, so comparing against a fixed list
// also checks that order.
std::vector<int> ZekPanolinkFixture::WindowIds(const SimPlatform& p, int wall, int screen)
{
    std::vector<int> ids;
    for (const auto& w : ScreenOf(p, wall, screen).windows)
        ids.push_back(w.id);
    return ids;
}

const SimPlatformWindow* ZekPanolinkFixture::WindowOf(const SimPlatform& p, int wall, int screen, int window)
{
    return simtest::platformWindowOf(p, wall, screen, window);
}

// Builds an enabled source whose channel code ends up in text2, the field SourceText prints. For
// example, Source("cam-1", "Gate", 15) gets text1 "dev-cam-1" and value7 15, and appears in a line
// as "src=cam-1".
WindowSource_t ZekPanolinkFixture::Source(const std::string& channelCode, const std::string& channelName, int stay)
{
    WindowSource_t s;
    s.enabled = true;
    s.platform.lead = 1;
    s.platform.text1 = "dev-" + channelCode;
    s.platform.text2 = channelCode;
    s.platform.channelName = channelName;
    s.platform.value1 = 701; // channel property
    s.platform.value3 = 1;
    s.platform.value5 = 1; // main stream
    s.platform.value6 = 4; // channel number
    s.platform.value7 = stay;
    return s;
}

// Takes edges, not a size, unlike the rectangles in PlatformWorld: Rect(50, 0, 100, 100) is 50
// wide and 100 high.
TVWallRect_t ZekPanolinkFixture::Rect(int left, int top, int right, int bottom)
{
    TVWallRect_t r;
    r.left = left;
    r.top = top;
    r.right = right;
    r.bottom = bottom;
    return r;
}

// Polls about once a millisecond for up to three seconds and returns false on timeout, leaving it
// to the caller to fail the test. A condition that already holds returns at once. No lock is held
// here, so the condition may call Loads and the other locking accessors. The deadline is checked
// between calls, so a condition that blocks is not cut short.
bool ZekPanolinkFixture::WaitFor(const std::function<bool()>& condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Strips the first four newline-ended fields from a composite id and returns the rest. With fields
// 3, 7, 2, x and then S1, the position moves through 2, 4, 6 and 8, and the result is "S1". Any
// further newlines stay in the result.
std::string CodeOf(const std::string& key)
{
    std::size_t pos = 0;
    for (int i = 0; i < 4 && pos != std::string::npos; ++i) {
        pos = key.find('\n', pos);
        if (pos != std::string::npos)
            ++pos;
    }
    // A key with fewer than four newlines comes back whole in angle brackets, so a malformed key
    // stands out in the compared line. If nothing follows the fourth newline, the result is empty,
    // as substr accepts a position equal to the length.
    return pos == std::string::npos ? "<" + key + ">" : key.substr(pos);
}

// Prints the edges in the order left, top, right, bottom, the same order as the arguments of Rect,
// so expected text can be read off the call.
std::string RectText(const TVWallRect_t& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

} // namespace zektest

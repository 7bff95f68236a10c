/*
 * Turns short test specs into the nested C records the SDK takes, and copies the records it hands
 * to callbacks back into plain values that tests can compare. The built records point into vectors
 * owned by their builders, so a builder has to outlive the calls that use its record. The fixture
 * loads the simulated world, then starts the SDK and logs in, and its open, map and setSources
 * helpers share the resulting handle. Results are checked either through the SDK's own reads or
 * through the simulator's state, looked up by platform, wall, screen and window.
 */
#include "ZekWallFixture.h"

#include "PlatformWallLookup.h"

#include <cstring>

namespace zekwall {

// The tests rely on these exact values and on their order, for instance wall 7 being first and
// having task 5 with a stay of 15. The second platform also has a wall 7, so a wall id identifies
// a wall only together with its platform.
const char* wallWorld()
{
    // Rectangles are x, y, width, height. Those of windows are percentages of their screen, those
    // of screens are not: "Joined screen" starts at 1920, where S1 ends, and its width of 3840 is
    // the sum of its two outputs.
    return R"({
  "platforms": [
    { "id": "plat", "ip": "10.0.0.50", "port": 443, "users": [ {"name": "system", "password": "pw9"} ],
      "walls": [
        { "id": 7, "name": "Main wall", "state": 1, "extra": 3,
          "screens": [
            { "code": "S1", "id": 1, "name": "Left", "rect": [0, 0, 1920, 1080], "splitCapability": 4,
              "outputs": [ {"id": 11, "width": 1920, "height": 1080} ] },
            { "code": "Joined screen", "id": 2, "name": "Right", "rect": [1920, 0, 3840, 1080], "splitCapability": 8,
              "outputs": [ {"id": 21, "width": 1920, "height": 1080}, {"id": 22, "width": 1920, "height": 1080} ] },
            { "code": "S3", "id": 3, "rect": [0, 1080, 1920, 1080], "enabled": false } ],
          "tasks": [
            { "id": 5, "name": "Morning",
              "screens": [ { "id": 1, "windows": [ { "id": 0, "rect": [0, 0, 100, 100],
                  "sources": [ {"channelCode": "cam-1", "channelName": "Gate", "stayTime": 15} ] } ] } ] } ] },
        { "id": 8, "name": "Unusable", "state": 0 },
        { "id": 9, "name": "Stand-by", "state": 2 } ] },
    { "id": "other", "ip": "10.0.0.51", "port": 443, "users": [ {"name": "system", "password": "pw9"} ],
      "walls": [ { "id": 7, "name": "Other wall", "screens": [ { "code": "O1", "id": 1, "rect": [0, 0, 1, 1] } ] } ] }
  ]
})";
}

// Fields not set here stay 0, the channel number among them. strcpy does not check lengths, so the
// code and the name must fit their fields with the terminator.
ZEKSDK_TVWALL_VIDEO_SOURCE_INFO source(const char* channelCode, const char* channelName, int stayTime)
{
    ZEKSDK_TVWALL_VIDEO_SOURCE_INFO s;
    std::memset(&s, 0, sizeof s);
    std::strcpy(s.szChannelCode, channelCode);
    std::strcpy(s.szChannelName, channelName);
    std::strcpy(s.szDeviceCode, "dev-1");
    s.nStreamType = 1;
    s.nStayTime = stayTime;
    s.nValid = 1;
    return s;
}

// Builds the record from the outside in and links the levels by pointer. A level without entries
// gets a null pointer and a count of 0. The number of extras must not be negative, as resize would
// take it for a huge size and throw.
TaskBuilder::TaskBuilder(int wall, int id, const std::string& name, const std::vector<ScreenSpec>& screens, int extras)
{
    std::memset(&item, 0, sizeof item);
    item.nTvWallId = wall;
    item.nTaskId = id;
    // The record was zeroed and the copy stops one byte short, so a name that is too long is cut
    // but still terminated.
    std::strncpy(item.szName, name.c_str(), sizeof item.szName - 1);
    // Both vectors get their final size before any address inside them is taken. Growing them
    // later would move their elements and leave the stored pointers dangling.
    m_screens.resize(screens.size());
    m_windows.resize(screens.size());
    // Each source list gets a vector of its own on the heap. When m_sources grows, only its
    // pointers to those vectors move, so addresses handed out earlier stay valid.
    auto sourcesOf = [this](const std::vector<ZEKSDK_TVWALL_VIDEO_SOURCE_INFO>& given) {
        m_sources.emplace_back(new std::vector<ZEKSDK_TVWALL_VIDEO_SOURCE_INFO>(given));
        return m_sources.back()->empty() ? nullptr : m_sources.back()->data();
    };
    for (std::size_t i = 0; i < screens.size(); ++i) {
        ZEKSDK_TVWALL_SCREEN_INFO& s = m_screens[i];
        std::memset(&s, 0, sizeof s);
        s.nScreenId = screens[i].id;
        // copyTask expects this mode on every screen it reads back.
        s.nMode = s.nMode2 = 2;
        s.fWidth = 1920;
        s.fHeight = 1080;
        m_windows[i].resize(screens[i].windows.size());
        for (std::size_t k = 0; k < screens[i].windows.size(); ++k) {
            const WindowSpec& spec = screens[i].windows[k];
            ZEKSDK_TVWALL_WND_INFO& w = m_windows[i][k];
            std::memset(&w, 0, sizeof w);
            w.nWindowId = spec.id;
            w.fX = spec.x;
            w.fY = spec.y;
            w.fWidth = spec.width;
            w.fHeight = spec.height;
            w.nZOrder = spec.zOrder;
            w.nMode = 2;
            w.uiVideoSourceNum = static_cast<uint32_t>(spec.sources.size());
            w.pVideoSources = sourcesOf(spec.sources);
            // One entry is added per window, even for a window without sub-windows, so back()
            // refers to the current window throughout the loop below.
            m_subs.emplace_back(new std::vector<ZEKSDK_TVWALL_SUBWND_INFO>(spec.subWindows.size()));
            for (std::size_t j = 0; j < spec.subWindows.size(); ++j) {
                ZEKSDK_TVWALL_SUBWND_INFO& sub = (*m_subs.back())[j];
                std::memset(&sub, 0, sizeof sub);
                sub.nWindowId = spec.subWindows[j].id;
                // Sub-windows take just their id and sources from the spec. Their size is fixed
                // and their position stays 0.
                sub.fWidth = sub.fHeight = 10;
                sub.uiVideoSourceNum = static_cast<uint32_t>(spec.subWindows[j].sources.size());
                sub.pVideoSources = sourcesOf(spec.subWindows[j].sources);
            }
            w.iSubWinNum = static_cast<int32_t>(spec.subWindows.size());
            w.pSubWindows = m_subs.back()->empty() ? nullptr : m_subs.back()->data();
        }
        // The number of windows is stored in two fields, which copyTask expects to agree.
        s.uiTotal = static_cast<uint32_t>(m_windows[i].size());
        s.nWindowCount = static_cast<int32_t>(s.uiTotal);
        s.pWindows = m_windows[i].empty() ? nullptr : m_windows[i].data();
    }
    item.nScreenCount = static_cast<uint32_t>(m_screens.size());
    item.pScreens = m_screens.empty() ? nullptr : m_screens.data();
    // Each extra is filled with a byte of its own, 0x40 for the first and 0x41 for the second, so
    // that their contents differ.
    m_extras.resize(extras);
    for (int i = 0; i < extras; ++i)
        std::memset(m_extras[i].data, 0x40 + i, sizeof m_extras[i].data);
    item.nExtraCount = static_cast<uint32_t>(extras);
    item.pExtras = m_extras.empty() ? nullptr : m_extras.data();
}

// Copies each task's top record but not what it points to. The TaskBuilders passed in must
// therefore live as long as this list is in use, and none of the pointers may be null.
ListBuilder::ListBuilder(const std::vector<const TaskBuilder*>& tasks,
                         const std::vector<std::pair<std::string, std::vector<StepSpec>>>& projects)
{
    std::memset(&list, 0, sizeof list);
    for (const TaskBuilder* t : tasks)
        m_items.push_back(t->item);
    m_projects.resize(projects.size());
    m_steps.resize(projects.size());
    for (std::size_t i = 0; i < projects.size(); ++i) {
        ZEKSDK_TVWALL_PROJECT_INFO& p = m_projects[i];
        std::memset(&p, 0, sizeof p);
        std::strncpy(p.szName, projects[i].first.c_str(), sizeof p.szName - 1);
        p.nFlag = 1;
        for (const StepSpec& s : projects[i].second) {
            ZEKSDK_TVWALL_PROJECT_TASK_INFO step;
            std::memset(&step, 0, sizeof step);
            step.nTaskId = s.taskId;
            step.nStayTime = s.stay;
            // push_back may move the steps, so their address is taken only after the loop, once
            // the list is complete.
            m_steps[i].push_back(step);
        }
        p.iTaskNum = static_cast<int32_t>(m_steps[i].size());
        p.pSteps = m_steps[i].empty() ? nullptr : m_steps[i].data();
    }
    // Counts task items, not different walls: two tasks for the same wall give 2.
    list.nWallCount = static_cast<uint32_t>(m_items.size());
    list.pItems = m_items.empty() ? nullptr : m_items.data();
    list.nProjectCount = static_cast<uint32_t>(m_projects.size());
    list.pProjects = m_projects.empty() ? nullptr : m_projects.data();
}

// The record is zeroed first, so fields without a parameter are 0. It holds no pointers into this
// function and can be returned by value.
ZEKSDK_TVWALL_OPERATION operation(int code, int wall, int screen, int window)
{
    ZEKSDK_TVWALL_OPERATION op;
    std::memset(&op, 0, sizeof op);
    op.nOperation = code;
    op.nTvWallId = wall;
    op.nScreenId = screen;
    op.nWindowId = window;
    op.nValid = 1;
    return op;
}

namespace {

// Copies names and arrays into strings and vectors, so the result does not depend on the
// callback's data once the callback has returned. Of the sub-windows only their number is kept.
TaskCopy copyTask(const ZEKSDK_TVWALL_MAP_ITEM& item)
{
    TaskCopy c;
    c.wall = item.nTvWallId;
    c.id = item.nTaskId;
    c.name = item.szName;
    for (uint32_t i = 0; i < item.nScreenCount; ++i) {
        const ZEKSDK_TVWALL_SCREEN_INFO& s = item.pScreens[i];
        // The values are matched to the members by position, so this list must follow the order in
        // which TaskCopy::Screen declares them.
        TaskCopy::Screen screen{s.nScreenId, s.nOutputId, s.szScreenCode, s.szName, s.fX,
                                s.fY,        s.fWidth,    s.fHeight,      {}};
        // Runs inside the SDK's callback. EXPECT records a failure and lets the copy go on.
        EXPECT_EQ(s.nWindowCount, static_cast<int32_t>(s.uiTotal));
        EXPECT_EQ(s.nMode, 2);
        for (uint32_t k = 0; k < s.uiTotal; ++k) {
            const ZEKSDK_TVWALL_WND_INFO& w = s.pWindows[k];
            TaskCopy::Window window{w.nWindowId, w.nZOrder, w.fX, w.fY, w.fWidth, w.fHeight, {}, {}, w.iSubWinNum};
            for (uint32_t j = 0; j < w.uiVideoSourceNum; ++j) {
                window.channels.push_back(w.pVideoSources[j].szChannelCode);
                window.stays.push_back(w.pVideoSources[j].nStayTime);
            }
            screen.windows.push_back(window);
        }
        c.screens.push_back(screen);
    }
    c.extras = static_cast<int>(item.nExtraCount);
    return c;
}

} // namespace

void copyTaskData(int type, void* data, int length, void* user)
{
    auto* out = static_cast<TaskCopy*>(user);
    // The assignment below overwrites the whole copy, its count included. The count is therefore
    // taken beforehand and put back afterwards, so a second callback on the same copy turns 1 into
    // 2.
    const int calls = out->calls + 1;
    // A record that is too short fails the test and leaves the copy as it was, with this call not
    // counted.
    ASSERT_GE(length, static_cast<int>(sizeof(ZEKSDK_TVWALL_MAP_ITEM)));
    *out = copyTask(*static_cast<const ZEKSDK_TVWALL_MAP_ITEM*>(data));
    out->calls = calls;
    out->type = type;
}

void copyFileData(int type, void* data, int length, void* user)
{
    auto* out = static_cast<FileCopy*>(user);
    // Counted before the checks, so a callback with the wrong type or length still shows up in the
    // count.
    ++out->calls;
    ASSERT_EQ(type, ZEKSDK_DATA_MAP_LIST);
    ASSERT_GE(length, static_cast<int>(sizeof(ZEKSDK_TVWALL_MAP_LIST)));
    const auto* list = static_cast<const ZEKSDK_TVWALL_MAP_LIST*>(data);
    // Appends to what is there. A copy used for two reads would hold the tasks and projects of
    // both.
    for (uint32_t i = 0; i < list->nWallCount; ++i)
        out->tasks.push_back(copyTask(list->pItems[i]));
    for (uint32_t i = 0; i < list->nProjectCount; ++i) {
        const ZEKSDK_TVWALL_PROJECT_INFO& p = list->pProjects[i];
        std::vector<StepSpec> steps;
        for (int32_t k = 0; k < p.iTaskNum; ++k)
            steps.push_back({p.pSteps[k].nTaskId, p.pSteps[k].nStayTime});
        out->projects.emplace_back(p.szName, steps);
    }
}

// A failed ASSERT here makes GoogleTest skip the test body. The world has to be loaded before the
// login, which needs a platform to reach.
void ZekWallFixture::SetUp()
{
    std::string error;
    ASSERT_TRUE(SimControl::loadWorldText(wallWorld(), &error)) << error;
    // Set again for every test, so a test that picks another scale does not slow down or speed up
    // the ones after it.
    SimControl::setTimeScale(0.001); // a simulated second costs a millisecond
    ASSERT_EQ(ZEKSDK_Init(), ZEKSDK_OK);
    m_handle = login("10.0.0.50", 443, "system", "pw9");
    ASSERT_GT(m_handle, 0);
}

// Runs even when SetUp failed part of the way.
void ZekWallFixture::TearDown()
{
    SimControl::clearFaults();
    ZEKSDK_Cleanup();
}

// Returns 0 if the login fails without writing a handle, and SetUp then stops at its check for a
// handle above 0. The strings must fit their fields, as strcpy does not check.
int ZekWallFixture::login(const char* ip, int port, const char* user, const char* password)
{
    ZEKSDK_LOGIN_INFO r;
    std::memset(&r, 0, sizeof r);
    std::strcpy(r.szUser, user);
    std::strcpy(r.szPassword, password);
    std::strcpy(r.szIp, ip);
    r.nPort = port;
    r.nClientType = 1;
    int handle = 0;
    EXPECT_EQ(ZEKSDK_Login(&r, &handle), ZEKSDK_OK);
    return handle;
}

// Returns the platform as it is at this moment. To see a later change, call it again.
SimPlatform ZekWallFixture::state(const char* id)
{
    SimPlatform p;
    EXPECT_TRUE(SimControl::platform(id, &p));
    return p;
}

// With a temporary such as state() as the platform, read the value within the same expression. The
// temporary is gone at its end, and a reference into it with it.
const SimPlatformWall& ZekWallFixture::wallOf(const SimPlatform& p, int wall)
{
    return simtest::platformWallOf(p, wall);
}

const SimPlatformScreen& ZekWallFixture::screenOf(const SimPlatform& p, int wall, int screen)
{
    return simtest::platformScreenOf(p, wall, screen);
}

const SimPlatformWindow* ZekWallFixture::windowOf(const SimPlatform& p, int wall, int screen, int window)
{
    return simtest::platformWindowOf(p, wall, screen, window);
}

int ZekWallFixture::open(int wall, int screen, const std::vector<WindowSpec>& windows)
{
    // The record ends in an array of windows, so its size depends on their number. Space for at
    // least one is reserved, which means that an empty list sends one zeroed window entry. The
    // vector zeroes the fields not set below.
    std::vector<unsigned char> buffer(ZEKSDK_TVWALL_OPEN_WINDOWS_SIZE(std::max<std::size_t>(1, windows.size())));
    auto* record = reinterpret_cast<ZEKSDK_TVWALL_OPEN_WINDOWS*>(buffer.data());
    record->nTvWallId = wall;
    record->nScreenId = screen;
    record->nValid = 1;
    ZEKSDK_TVWALL_OPEN_WINDOW* out = record->stuWindows;
    // Position, size, id and stacking order are passed on. The sources and sub-windows of a spec
    // are ignored here.
    for (std::size_t i = 0; i < windows.size(); ++i)
        out[i] = ZEKSDK_TVWALL_OPEN_WINDOW{
            windows[i].x, windows[i].y, windows[i].width, windows[i].height, windows[i].id, 0, windows[i].zOrder};
    return ZEKSDK_TVWallOpenWindows(m_handle, record, static_cast<int>(buffer.size()));
}

int ZekWallFixture::map(const ZEKSDK_TVWALL_OPERATION& op, const ZEKSDK_TVWALL_MAP_LIST* list)
{
    return ZEKSDK_MapToTVWallEx(m_handle, &op, list);
}

// Wraps the sources in a task with one screen and one window, since the map call takes them in
// that form. The window id goes into both the task and the operation.
int ZekWallFixture::setSources(int wall, int screen, int window,
                               const std::vector<ZEKSDK_TVWALL_VIDEO_SOURCE_INFO>& sources)
{
    WindowSpec spec;
    spec.id = window;
    spec.sources = sources;
    TaskBuilder task(wall, 0, "WindowSource", {ScreenSpec{screen, {spec}}});
    ListBuilder list({&task});
    return map(operation(TVWALL_OP_SET_SOURCE, wall, screen, window), &list.list);
}

} // namespace zekwall

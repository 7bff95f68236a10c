// Video-platform SDK: login codes, server type, connection events and the
// organisation tree in pages.
#include "SimTestSupport.h"

#include <zeksdk/ZekSdk.h>

#include <atomic>
#include <cstring>
#include <set>
#include <thread>

using simtest::SimControl;
using simtest::waitFor;

namespace {

// Runs the video-platform calls against a simulated server and checks login codes, connection
// events, the paged organisation tree and device lists. The fixture loads the world, initialises
// the SDK and logs in, so a test starts with a live m_handle. Query results come through callbacks
// that copy them into an object passed as the user pointer, and the tests read that object as soon
// as the query returns. Connection events arrive on the simulator's thread instead, so tests wait
// for them through g_events, an atomic or a held callback.
ZEKSDK_LOGIN_INFO loginRecord(const char* ip, int port, const char* user, const char* password)
{
    ZEKSDK_LOGIN_INFO r;
    // Fields not set below must be zero rather than stack garbage, as the record goes to the SDK
    // whole.
    std::memset(&r, 0, sizeof(r));
    std::strcpy(r.szUser, user);
    std::strcpy(r.szPassword, password);
    std::strcpy(r.szIp, ip);
    r.nPort = port;
    r.nClientType = 1;
    return r;
}

struct Page {
    // Tells a query that made no callback from one that delivered an empty page; both leave items
    // empty.
    int calls = 0;
    std::vector<ZEKSDK_ORG_ITEM> items;
};

void onPage(int type, void* data, int, void* user)
{
    // ASSERT_EQ returns from this callback only: the test is marked failed but runs on, with the
    // page left unfilled. The check comes first because the type decides what data may be cast to.
    ASSERT_EQ(type, ZEKSDK_ORG_PAGE);
    auto* page = static_cast<Page*>(user);
    const auto* d = static_cast<const ZEKSDK_ORG_PAGE_DATA*>(data);
    ++page->calls;
    // Replaces the earlier items, so a Page used for several queries holds the last answer, while
    // calls keeps counting up.
    page->items.assign(d->pItems, d->pItems + d->nCount);
}

// A deep copy of one device: the SDK's record points to a separate channel array, which a plain
// struct copy would share instead of keeping.
struct DeviceCopy {
    std::string code, name, ip;
    int port, online, type;
    std::vector<std::pair<std::string, int>> channels; // name, online
    int extraCount;
};

// Appends to the caller's vector, unlike onPage, so devices from repeated callbacks or queries add
// up.
void onDevices(int type, void* data, int, void* user)
{
    ASSERT_EQ(type, ZEKSDK_ORG_DEVICES);
    auto* out = static_cast<std::vector<DeviceCopy>*>(user);
    const auto* list = static_cast<const ZEKSDK_ORG_DEVICE_LIST*>(data);
    for (int i = 0; i < list->nCount; ++i) {
        const ZEKSDK_DEVICE_INFO& d = list->pDevices[i];
        // The values follow the member order of DeviceCopy; the empty braces are the channels,
        // filled by the loop below.
        DeviceCopy c{d.szCode, d.szName, d.szIp, d.nPort, d.nOnline, d.nDeviceType, {}, d.nExtraChannelCount};
        for (int k = 0; k < d.nEncoderChannelCount; ++k)
            c.channels.emplace_back(d.pEncoderChannels[k].szName, d.pEncoderChannels[k].nOnline);
        out->push_back(c);
    }
}

struct Event {
    int type;
    void* user;
    bool simulatorThread;
};
// Filled from the simulator's thread and shared by the tests, so SetUp clears it before logging
// in.
simtest::Recorder<Event> g_events;

void onEvent(int type, void*, int, void* user)
{
    g_events.add({type, user, SimControl::onSimulatorThread()});
}

class Platform : public ::testing::Test {
protected:
    void SetUp() override
    {
        simtest::loadSmallWorld();
        g_events.clear();
        ASSERT_EQ(ZEKSDK_Init(), ZEKSDK_OK);
        // Set before the login because the mode applies to the connection; the login cases
        // override it with their own.
        ASSERT_EQ(ZEKSDK_SetHttpsMode(1), ZEKSDK_OK);
        const ZEKSDK_LOGIN_INFO r = loginRecord("10.0.0.50", 443, "system", "pw9");
        ASSERT_EQ(ZEKSDK_Login(&r, &m_handle), ZEKSDK_OK);
    }
    void TearDown() override { ZEKSDK_Cleanup(); }

    // Asks for one page of a group's direct children and returns the SDK's code. Numbers start at
    // 1, and total receives the size of the whole list, not of the page: page 3 of "big" at size
    // 1000 holds 500 items with a total of 2500. An empty group code asks for the root itself.
    int page(const char* group, int number, int size, Page* out, int* total)
    {
        ZEKSDK_LAYERED_QUERY q;
        std::memset(&q, 0, sizeof(q));
        std::strcpy(q.szGroupCode, group);
        std::strcpy(q.szQueryType, "1");
        q.nQueryMode = 2;
        q.pszDeviceFilter = "01;1;ALL;ALL";
        q.pszChannelFilter = "1;;";
        ZEKSDK_PAGE_INFO p{number, size};
        return ZEKSDK_GetDeviceByLayered(m_handle, &q, &p, total, &onPage, out);
    }

    int m_handle = 0;
};

struct PlatformLoginCase {
    // Also becomes the test's name suffix, so it must be unique and made of characters googletest
    // accepts in a name.
    const char* what;
    const char* ip;
    const char* user;
    const char* password;
    int https;
    int result;
};

// Found by googletest through argument-dependent lookup; without it a failing case would be
// printed as raw bytes.
void PrintTo(const PlatformLoginCase& c, std::ostream* os)
{
    *os << c.what;
}

// Inherits the fixture's login, so each case makes a further login beside a session that already
// exists.
class PlatformLoginCases : public Platform, public ::testing::WithParamInterface<PlatformLoginCase> {};

} // namespace

TEST_P(PlatformLoginCases, GivesTheRightCode)
{
    const auto& c = GetParam();
    // SetUp left HTTPS on, so a case for plain HTTP has to change the mode before it logs in.
    ZEKSDK_SetHttpsMode(c.https);
    const ZEKSDK_LOGIN_INFO r = loginRecord(c.ip, 443, c.user, c.password);
    int handle = -1;
    EXPECT_EQ(ZEKSDK_Login(&r, &handle), c.result);
    // The handle is checked only after a successful login; for a refused one nothing is expected
    // of it.
    if (c.result == ZEKSDK_OK) {
        EXPECT_GE(handle, 0x20000000);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlatformLoginCases,
    ::testing::Values(PlatformLoginCase{"ok", "10.0.0.50", "system", "pw9", 1, ZEKSDK_OK},
                      PlatformLoginCase{"okOverHttp", "10.0.0.50", "system", "pw9", 0, ZEKSDK_OK},
                      PlatformLoginCase{"wrongPassword", "10.0.0.50", "system", "bad", 1, ZEKSDK_ERR_PASSWORD},
                      PlatformLoginCase{"unknownUser", "10.0.0.50", "who", "pw9", 1, ZEKSDK_ERR_USER},
                      PlatformLoginCase{"locked", "10.0.0.50", "frozen", "x", 1, ZEKSDK_ERR_LOCKED},
                      PlatformLoginCase{"unknownAddress", "10.0.0.99", "system", "pw9", 1, ZEKSDK_ERR_CONNECT},
                      PlatformLoginCase{"httpsOnly", "10.0.0.51", "system", "pw9", 0, ZEKSDK_ERR_PROTOCOL},
                      PlatformLoginCase{"httpsOnlyOk", "10.0.0.51", "system", "pw9", 1, ZEKSDK_OK}),
    [](const ::testing::TestParamInfo<PlatformLoginCase>& info) { return std::string(info.param.what); });

TEST_F(Platform, ServerTypeAndLogout)
{
    int type = 0;
    ASSERT_EQ(ZEKSDK_GetServerType(m_handle, &type), ZEKSDK_OK);
    EXPECT_EQ(type, ZEKSDK_SERVER_TESSARO);
    EXPECT_EQ(ZEKSDK_Logout(m_handle), ZEKSDK_OK);
    // A logged-out handle is unknown, which gives another code than a live session whose link is
    // down.
    EXPECT_EQ(ZEKSDK_GetServerType(m_handle, &type), ZEKSDK_ERR_INVALID_HANDLE);
    EXPECT_EQ(ZEKSDK_Logout(m_handle), ZEKSDK_ERR_INVALID_HANDLE);
}

TEST_F(Platform, ConnectionEventsComeFromSimulatorThread)
{
    int tag = 0;
    ASSERT_EQ(ZEKSDK_SetEventCallBack(m_handle, &onEvent, &tag), ZEKSDK_OK);
    ASSERT_TRUE(SimControl::setLinkUp("plat", false));
    ASSERT_TRUE(waitFor([] { return g_events.size() >= 1; }));
    int type = 0;
    // The handle is still known while the link is down, hence a network error and not an invalid
    // handle.
    EXPECT_EQ(ZEKSDK_GetServerType(m_handle, &type), ZEKSDK_ERR_NETWORK);
    ASSERT_TRUE(SimControl::setLinkUp("plat", true));
    ASSERT_TRUE(waitFor([] { return g_events.size() >= 2; }));
    const auto events = g_events.entries();
    EXPECT_EQ(events[0].type, ZEKSDK_EVENT_DISCONNECTED);
    EXPECT_EQ(events[1].type, ZEKSDK_EVENT_RECONNECTED);
    EXPECT_EQ(events[1].user, &tag);
    EXPECT_TRUE(events[0].simulatorThread);
    EXPECT_TRUE(events[1].simulatorThread);
    EXPECT_EQ(ZEKSDK_GetServerType(m_handle, &type), ZEKSDK_OK) << "same handle after the reconnect";

    // After logout the session is told nothing more.
    ASSERT_EQ(ZEKSDK_Logout(m_handle), ZEKSDK_OK);
    // The link was restored above, so this is a real change that would raise a third event if the
    // session were still registered.
    ASSERT_TRUE(SimControl::setLinkUp("plat", false));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(g_events.size(), 2u);
}

namespace {
// Carries the handle into the callback and the logout's result back out. The handle is written
// before the callback is registered; result is atomic because two threads use it, and -1 means not
// yet called.
struct LogoutInside {
    int handle;
    std::atomic<int> result{-1};
};

void logoutOnEvent(int, void*, int, void* user)
{
    auto* s = static_cast<LogoutInside*>(user);
    s->result = ZEKSDK_Logout(s->handle);
}
} // namespace

TEST_F(Platform, EventCallbackMayLogTheSessionOut)
{
    LogoutInside state;
    state.handle = m_handle;
    ASSERT_EQ(ZEKSDK_SetEventCallBack(m_handle, &logoutOnEvent, &state), ZEKSDK_OK);
    ASSERT_TRUE(SimControl::setLinkUp("plat", false));
    // The state lives on this stack frame, so the test has to see the callback's result before it
    // may return.
    ASSERT_TRUE(waitFor([&] { return state.result.load() != -1; }));
    EXPECT_EQ(state.result.load(), ZEKSDK_OK);
    EXPECT_EQ(SimControl::sessionCount("plat"), 0);
}

TEST_F(Platform, RootQueryNamesTheRootAndItsCodeListsItsChildren)
{
    Page p;
    int total = 0;
    ASSERT_EQ(page("", 1, 1000, &p, &total), ZEKSDK_OK);
    EXPECT_EQ(total, 1);
    ASSERT_EQ(p.items.size(), 1u);
    EXPECT_EQ(p.items[0].nType, ZEKSDK_ORG_ITEM_GROUP);
    EXPECT_STREQ(p.items[0].szCode, "root");
    EXPECT_STREQ(p.items[0].szName, "Root");
    EXPECT_STREQ(p.items[0].szParentCode, "");
    EXPECT_EQ(p.items[0].bHasChildren, 1);
    // A fresh Page, so that calls at 0 proves the page past the end made no callback although the
    // query succeeded.
    Page none;
    ASSERT_EQ(page("", 2, 1000, &none, &total), ZEKSDK_OK);
    EXPECT_EQ(none.calls, 0);

    ASSERT_EQ(page("root", 1, 1000, &p, &total), ZEKSDK_OK);
    EXPECT_EQ(total, 2);
    ASSERT_EQ(p.items.size(), 2u);
    EXPECT_STREQ(p.items[0].szCode, "big");
    EXPECT_STREQ(p.items[0].szParentCode, "root");
    EXPECT_STREQ(p.items[1].szCode, "small");

    // Child groups come before devices: "leaf" is first and the devices follow, three entries in
    // all.
    ASSERT_EQ(page("small", 1, 1000, &p, &total), ZEKSDK_OK);
    ASSERT_EQ(total, 3);
    EXPECT_STREQ(p.items[0].szCode, "leaf");
    EXPECT_EQ(p.items[0].bHasChildren, 0);
    EXPECT_EQ(p.items[1].nType, ZEKSDK_ORG_ITEM_DEVICE);
    EXPECT_STREQ(p.items[1].szName, "Nine channels");
    EXPECT_STREQ(p.items[1].szParentCode, "small");
}

// The root "top" has one group and 1500 generated devices, so 1501 children, which is more than
// one page can carry.
TEST_F(Platform, PagingARootWithManyChildrenListsEachChildOnce)
{
    std::string error;
    ASSERT_TRUE(SimControl::addPlatform(
        R"({"id": "wide", "ip": "10.0.0.52", "port": 443, "users": [{"name": "system", "password": "pw9"}],
            "organisation": {"code": "top", "name": "Top", "groups": [{"code": "g1"}],
                             "generateDevices": {"count": 1500, "channels": 1}}})",
        &error))
        << error;
    // Logs in to the new platform and replaces the fixture's handle, because page() queries
    // through m_handle.
    const ZEKSDK_LOGIN_INFO r = loginRecord("10.0.0.52", 443, "system", "pw9");
    ASSERT_EQ(ZEKSDK_Login(&r, &m_handle), ZEKSDK_OK);

    // Pages of 1000 until page x 1000 reaches the total, first of the root
    // query, then of the root's code; a page whose first item has no parent
    // names the queried group, any other item is a child.
    std::string rootCode;
    std::vector<std::string> children;
    int pages = 0;
    for (const std::string& group : {std::string(), std::string("top")}) {
        int total = 0;
        // The loop stops by the total and not by an empty page. The root query has a total of 1
        // and ends after page 1; "top" has 1501, so 1000 is too few and 2000 ends it after page 2,
        // three pages together.
        for (int number = 1;; ++number) {
            Page p;
            ASSERT_EQ(page(group.c_str(), number, 1000, &p, &total), ZEKSDK_OK);
            ++pages;
            for (std::size_t i = 0; i < p.items.size(); ++i) {
                // The root is the only item here without a parent; the children name "top" as
                // theirs, so the first child of a page is not mistaken for it.
                if (i == 0 && p.items[i].szParentCode[0] == '\0' && p.items[i].nType == ZEKSDK_ORG_ITEM_GROUP)
                    rootCode = p.items[i].szCode;
                else
                    children.push_back(p.items[i].szCode);
            }
            if (number * 1000 >= total)
                break;
        }
    }
    EXPECT_EQ(rootCode, "top");
    EXPECT_EQ(pages, 1 + 2);
    ASSERT_EQ(children.size(), 1501u);
    // The set drops duplicates: an equal size shows that no child was repeated across the page
    // boundary.
    EXPECT_EQ(std::set<std::string>(children.begin(), children.end()).size(), 1501u);
    EXPECT_EQ(children.front(), "g1");
    EXPECT_EQ(children.back(), "top-1500");
}

TEST_F(Platform, LargeGroupComesInPagesOfAThousand)
{
    // Page 4 lies past the end: the query still succeeds and reports 2500, but brings no items and
    // no callback.
    const std::vector<std::size_t> expected{1000, 1000, 500, 0};
    std::vector<std::string> codes;
    for (int number = 1; number <= 4; ++number) {
        Page p;
        int total = 0;
        ASSERT_EQ(page("big", number, 1000, &p, &total), ZEKSDK_OK);
        EXPECT_EQ(total, 2500);
        EXPECT_EQ(p.items.size(), expected[number - 1]) << "page " << number;
        EXPECT_EQ(p.calls, number <= 3 ? 1 : 0);
        for (const auto& item : p.items)
            codes.push_back(item.szCode);
    }
    ASSERT_EQ(codes.size(), 2500u);
    EXPECT_EQ(codes.front(), "big-1");
    // The first item of page 2: numbering goes on from big-1000 with no gap or overlap.
    EXPECT_EQ(codes[1000], "big-1001");
    EXPECT_EQ(codes.back(), "big-2500");

    Page p;
    int total = 0;
    // Page numbers below 1 and sizes above 1000 are refused; an unknown group has its own code.
    EXPECT_EQ(page("big", 0, 1000, &p, &total), ZEKSDK_ERR_INVALID_PARAM);
    EXPECT_EQ(page("big", 1, 1001, &p, &total), ZEKSDK_ERR_INVALID_PARAM);
    EXPECT_EQ(page("nowhere", 1, 1000, &p, &total), ZEKSDK_ERR_NOT_FOUND);
}

TEST_F(Platform, DevicesWithTheirChannels)
{
    // The query has a variable length: its size depends on the number of device codes, here three.
    // Zero filling keeps the unused bytes of each code at zero.
    std::vector<char> buf(ZEKSDK_DEVICE_QUERY_SIZE(3), 0);
    auto* q = reinterpret_cast<ZEKSDK_DEVICE_QUERY*>(buf.data());
    std::strcpy(q->szGroupCode, "small");
    // The codes lie back to back in slots of ZEKSDK_DEVICE_CODE_LEN bytes, so code k starts at k
    // times that length. They are written through the raw buffer, as the slots may reach past the
    // struct itself.
    char* codes = buf.data() + offsetof(ZEKSDK_DEVICE_QUERY, szDeviceCodes);
    std::strcpy(codes, "d1");
    // An unknown code between two known ones: it is left out of the answer and neither fails the
    // query nor stops it before d2.
    std::strcpy(codes + ZEKSDK_DEVICE_CODE_LEN, "unknown");
    std::strcpy(codes + 2 * ZEKSDK_DEVICE_CODE_LEN, "d2");
    std::vector<DeviceCopy> devices;
    ASSERT_EQ(ZEKSDK_GetDevice(m_handle, buf.data(), static_cast<int>(buf.size()), &onDevices, &devices), ZEKSDK_OK);
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].code, "d1");
    EXPECT_EQ(devices[0].ip, "10.9.0.1");
    EXPECT_EQ(devices[0].port, 37777);
    EXPECT_EQ(devices[0].type, 6);
    ASSERT_EQ(devices[0].channels.size(), 9u);
    EXPECT_EQ(devices[0].channels[0].first, "c1");
    EXPECT_EQ(devices[0].channels[8].second, 0);
    EXPECT_EQ(devices[0].extraCount, 1);
    EXPECT_EQ(devices[1].code, "d2");
    EXPECT_EQ(devices[1].online, 0);
    EXPECT_TRUE(devices[1].channels.empty());

    // The buffer is the same as in the call that succeeded, so the stated length alone causes the
    // refusal.
    EXPECT_EQ(ZEKSDK_GetDevice(m_handle, buf.data(), 700, &onDevices, &devices), ZEKSDK_ERR_INVALID_PARAM);
}

TEST_F(Platform, InjectedFailureAndLateAnswer)
{
    // The failure is injected for one call on "plat": the first query uses it up, and the next one
    // succeeds again.
    SimControl::failCall("ZEKSDK_GetDeviceByLayered", 7777, 1, "plat");
    Page p;
    int total = 0;
    EXPECT_EQ(page("big", 1, 1000, &p, &total), 7777);
    SimControl::delayCall("ZEKSDK_GetDeviceByLayered", 5000, 1);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(page("big", 1, 1000, &p, &total), ZEKSDK_OK);
    // The delay is counted in simulated time, so the late answer has to arrive well before two
    // real seconds are over.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

namespace {
// Finds its object through the user pointer, so unlike the link tests it needs no global.
void heldEvent(int, void*, int, void* user)
{
    static_cast<simtest::HeldCallback*>(user)->hold();
}
} // namespace

// Runs the same check for three ways to end events: logging out, setting a null callback and
// cleaning up the SDK. None of them may return while heldEvent is still inside hold().
TEST_F(Platform, StoppingEventsWaitsForACallbackInProgress)
{
    struct Case {
        const char* what;
        std::function<void(int)> stop;
    };
    const Case cases[] = {
        {"logout", [](int handle) { EXPECT_EQ(ZEKSDK_Logout(handle), ZEKSDK_OK); }},
        {"nullCallback", [](int handle) { EXPECT_EQ(ZEKSDK_SetEventCallBack(handle, nullptr, nullptr), ZEKSDK_OK); }},
        {"cleanup", [](int) { ZEKSDK_Cleanup(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(ZEKSDK_Init(), ZEKSDK_OK);
        // Each round leaves the link down; it must be up again before the login, or the drop below
        // would be no change and raise no event.
        ASSERT_TRUE(SimControl::setLinkUp("plat", true));
        const ZEKSDK_LOGIN_INFO r = loginRecord("10.0.0.50", 443, "system", "pw9");
        int handle = 0;
        ASSERT_EQ(ZEKSDK_Login(&r, &handle), ZEKSDK_OK);
        // Destroyed at the end of the round, so the stop call must have outlasted the callback by
        // then.
        simtest::HeldCallback held;
        ASSERT_EQ(ZEKSDK_SetEventCallBack(handle, &heldEvent, &held), ZEKSDK_OK);
        ASSERT_TRUE(SimControl::setLinkUp("plat", false));
        EXPECT_TRUE(simtest::waitsForHeldCallback(held, [&] { c.stop(handle); }));
    }
}

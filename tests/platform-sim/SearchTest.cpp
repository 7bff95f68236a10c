// LAN search and search by address list: answers from the simulator thread,
// none after the stop.
#include "SimTestSupport.h"

#include <vqnetsdk/VqNetSdk.h>

#include <atomic>
#include <cstring>
#include <set>
#include <thread>

using simtest::SimControl;
using simtest::waitFor;

namespace {

// What one callback delivered, copied into strings so that it can be checked after the callback
// has returned. Both thread fields are taken inside the callback, the only place where they tell
// who called.
struct Hit {
    std::string ip;
    int port;
    std::string mac, type, model, serial;
    std::thread::id thread;
    bool simulatorThread;
};

// Passed as the user pointer of a search, so it has to outlive every callback of that search. The
// test thread and the callback thread both use it, hence the recorder with its lock and the
// atomics.
struct Sink {
    simtest::Recorder<Hit> hits;
    std::atomic<long> stopFromInside{0}; // search handle to stop from the callback
    std::atomic<bool> stoppedInside{false};
};

void onHit(const VQ_DEVICE_SEARCH_INFO* info, void* user)
{
    auto* sink = static_cast<Sink*>(user);
    sink->hits.add({info->szIp, info->nPort, info->szMac, info->szDeviceType, info->szModel, info->szSerialNumber,
                    std::this_thread::get_id(), SimControl::onSimulatorThread()});
    // exchange takes the handle out, so only one callback makes the stop and later ones find 0.
    // The hit is recorded before that, and stoppedInside is set only once the stop has returned.
    if (const long handle = sink->stopFromInside.exchange(0)) {
        EXPECT_EQ(VQNET_StopSearchDevices(handle), 1);
        sink->stoppedInside = true;
    }
}

class Search : public ::testing::Test {
protected:
    void SetUp() override
    {
        simtest::loadSmallWorld();
        ASSERT_EQ(VQNET_Init(nullptr, nullptr), 1);
    }
    // Some tests call VQNET_Cleanup themselves, so this can be the second call in a row.
    void TearDown() override { VQNET_Cleanup(); }

    static VQ_DEVICE_IP_SEARCH_LIST* list(std::initializer_list<const char*> ips)
    {
        // One block serves all calls: a new list overwrites the one before, so use the result
        // before calling again. The memset also sets nIpCount back to 0, where the loop starts to
        // append.
        static VQ_DEVICE_IP_SEARCH_LIST block;
        std::memset(&block, 0, sizeof(block));
        block.dwSize = sizeof(block);
        for (const char* ip : ips)
            std::strcpy(block.szIps[block.nIpCount++], ip);
        return &block;
    }
};

// A set, because each round reports the same devices again.
std::set<std::string> ipsOf(const std::vector<Hit>& hits)
{
    std::set<std::string> out;
    for (const auto& h : hits)
        out.insert(h.ip);
    return out;
}

} // namespace

TEST_F(Search, ReportsSearchableLinkedDevicesFromSimulatorThreadInRounds)
{
    ASSERT_TRUE(SimControl::setLinkUp("wall", false));
    Sink sink;
    const long handle = VQNET_StartSearchDevices(&onHit, &sink, nullptr);
    ASSERT_GE(handle, 0x10000000L);
    ASSERT_TRUE(waitFor([&] { return sink.hits.size() >= 3; })) << "rounds repeat";
    EXPECT_EQ(VQNET_StopSearchDevices(handle), 1);

    const auto hits = sink.hits.entries();
    EXPECT_EQ(ipsOf(hits), (std::set<std::string>{"10.0.0.1"})) << "hidden and unlinked devices stay silent";
    EXPECT_EQ(hits[0].port, 37777);
    EXPECT_EQ(hits[0].mac, "aa:bb:cc:00:00:01");
    EXPECT_EQ(hits[0].type, "NVD");
    EXPECT_EQ(hits[0].model, "QUILLON");
    EXPECT_EQ(hits[0].serial, "SN-DEC-1");
    for (const auto& h : hits) {
        EXPECT_NE(h.thread, std::this_thread::get_id());
        EXPECT_TRUE(h.simulatorThread);
    }
}

TEST_F(Search, NothingArrivesAfterStop)
{
    SimControl::setSearchInterval(1); // rounds back to back
    Sink sink;
    const long handle = VQNET_StartSearchDevices(&onHit, &sink, nullptr);
    ASSERT_GT(handle, 0);
    ASSERT_TRUE(waitFor([&] { return sink.hits.size() >= 10; }));
    ASSERT_EQ(VQNET_StopSearchDevices(handle), 1);
    // Counted only after the stop has returned: hits that arrive while it is under way are
    // allowed. With rounds this close together, the sleep would show a search that still runs.
    const std::size_t atStop = sink.hits.size();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(sink.hits.size(), atStop);
    EXPECT_EQ(VQNET_StopSearchDevices(handle), 0);
    EXPECT_EQ(VQNET_GetLastError(), VQ_ERR_INVALID_HANDLE);
}

TEST_F(Search, StopFromInsideTheCallback)
{
    SimControl::setSearchInterval(1);
    Sink sink;
    const long handle = VQNET_StartSearchDevices(&onHit, &sink, nullptr);
    ASSERT_GT(handle, 0);
    // Set only after the start has returned the handle. Hits that came earlier found 0 and stopped
    // nothing; the next one makes the stop.
    sink.stopFromInside = handle;
    ASSERT_TRUE(waitFor([&] { return sink.stoppedInside.load(); }));
    const std::size_t atStop = sink.hits.size();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_LE(sink.hits.size(), atStop + 1) << "at most the rest of the round in progress";
}

TEST_F(Search, FailedStartAndSearchPort)
{
    // The fault is used up by the first start, so the start further down succeeds without clearing
    // it.
    SimControl::failCall("VQNET_StartSearchDevices", VQ_ERR_BUSY, 1);
    Sink sink;
    EXPECT_EQ(VQNET_StartSearchDevices(&onHit, &sink, nullptr), 0);
    EXPECT_EQ(VQNET_GetLastError(), VQ_ERR_BUSY);
    VQ_SEARCH_PARAM param;
    std::memset(&param, 0, sizeof(param));
    param.dwSize = sizeof(param);
    param.wLocalPort = 5051;
    EXPECT_EQ(VQNET_SetSearchParam(&param), 1);
    EXPECT_EQ(SimControl::searchPort(), 5051);
    const long handle = VQNET_StartSearchDevices(&onHit, &sink, nullptr);
    EXPECT_GT(handle, 0);
    EXPECT_EQ(VQNET_StopSearchDevices(handle), 1);
}

TEST_F(Search, ByAddressListReportsListedDevicesBeforeReturning)
{
    Sink sink;
    ASSERT_EQ(VQNET_SearchDevicesByIPs(list({"10.0.0.2", "10.0.0.3", "10.7.7.7"}), &onHit, &sink, "127.0.0.1", 5000),
              1);
    // Read without waiting, since the call has to deliver its hits before it returns. The later
    // size check shows that none come afterwards.
    const auto hits = sink.hits.entries();
    EXPECT_EQ(ipsOf(hits), (std::set<std::string>{"10.0.0.2", "10.0.0.3"}))
        << "asked directly, hidden devices answer too; unknown addresses do not";
    for (const auto& h : hits)
        EXPECT_TRUE(h.simulatorThread);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(sink.hits.size(), hits.size());

    Sink none;
    EXPECT_EQ(VQNET_SearchDevicesByIPs(list({}), &onHit, &none, nullptr, 5000), 1);
    EXPECT_EQ(none.hits.size(), 0u);

    VQ_DEVICE_IP_SEARCH_LIST* bad = list({"10.0.0.1"});
    // Only the count is made wrong, after list() has built a valid block, so the refusal can only
    // come from the count.
    bad->nIpCount = 300;
    EXPECT_EQ(VQNET_SearchDevicesByIPs(bad, &onHit, &none, nullptr, 5000), 0);
    EXPECT_EQ(VQNET_GetLastError(), VQ_ERR_INVALID_PARAM);
}

namespace {
// Holds the thread that delivers the hit, so that the test can see whether a stop or a cleanup
// waits for it.
void heldHit(const VQ_DEVICE_SEARCH_INFO*, void* user)
{
    static_cast<simtest::HeldCallback*>(user)->hold();
}
} // namespace

TEST_F(Search, StopAndCleanupWaitForACallbackInProgress)
{
    simtest::HeldCallback held;
    const long handle = VQNET_StartSearchDevices(&heldHit, &held, nullptr);
    ASSERT_GT(handle, 0);
    EXPECT_TRUE(simtest::waitsForHeldCallback(held, [handle] { EXPECT_EQ(VQNET_StopSearchDevices(handle), 1); }));

    // A new object is needed because entered and release stay set in the first one, which would no
    // longer hold anything.
    simtest::HeldCallback second;
    ASSERT_GT(VQNET_StartSearchDevices(&heldHit, &second, nullptr), 0);
    EXPECT_TRUE(simtest::waitsForHeldCallback(second, [] { VQNET_Cleanup(); }));
}

TEST_F(Search, AfterCleanupStoppingAnOldSearchFailsCleanly)
{
    Sink sink;
    const long handle = VQNET_StartSearchDevices(&onHit, &sink, nullptr);
    ASSERT_GT(handle, 0);
    VQNET_Cleanup();
    // Taken after the cleanup has returned, so any later growth comes from a search that outlived
    // it.
    const std::size_t atCleanup = sink.hits.size();
    EXPECT_EQ(VQNET_StopSearchDevices(handle), 0);
    EXPECT_EQ(VQNET_GetLastError(), VQ_ERR_INVALID_HANDLE);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(sink.hits.size(), atCleanup);
}

// The organisation load: batches, paging, channel objects, reloads and
// overlapping requests.
#include "PlatFixture.h"

#include <services/devicemgr/IChannel.h>
#include <simworld/SimControl.h>

#include <atomic>
#include <set>
#include <thread>

using velmora::sim::SimControl;

namespace {

// Root "Org" with: group "g9" holding a device with 9 channels and a device
// without channels; group "big" with 2500 devices of one channel each; a
// group "empty" with a sub-group; two devices directly under the root.
std::string Organisation()
{
    return "{\"code\": \"org\", \"name\": \"Org\", \"groups\": ["
           "{\"code\": \"g9\", \"name\": \"Nine\", \"devices\": [" +
           OrgDeviceJson("d9", "Nine channels", 9) +
           ", {\"code\": \"d0\", \"name\": \"Bare\"}]},"
           "{\"code\": \"big\", \"name\": \"Big\", \"generateDevices\": {\"count\": 2500, \"channels\": 1}},"
           "{\"code\": \"empty\", \"name\": \"Empty\", \"groups\": [{\"code\": \"leaf\", \"name\": \"Leaf\"}]}],"
           "\"devices\": [" +
           OrgDeviceJson("r2", "Root B", 2) + ", " + OrgDeviceJson("r1", "Root A", 1) + "]}";
}

class PlatOrgTest : public PlatFixture {
protected:
    std::string WorldText() override
    {
        return "{\"decoders\": [], \"platforms\": [" + PlatformJson("plat", "10.0.0.50", 1, Organisation()) + "]}";
    }

    // Starts a load and waits for its end.
    std::vector<LoadSummary> LoadOnce(Nodolink::CPlatDevice& device)
    {
        const size_t before = m_recorder->FinishCount();
        EXPECT_TRUE(device.GetGroupTree().subGroups.empty());
        EXPECT_TRUE(m_recorder->WaitForFinishes(before + 1, kWaitMs));
        m_pool->Wait(0);
        return SplitLoads(m_recorder->Snapshot());
    }
};

const LoadSummary* FindDevice(const LoadSummary& load, const std::string& code, size_t* index)
{
    for (size_t i = 0; i < load.deviceCodes.size(); ++i) {
        if (load.deviceCodes[i] == code) {
            *index = i;
            return &load;
        }
    }
    return nullptr;
}

TEST_F(PlatOrgTest, WholeTreeArrivesInBatchesFromThePool)
{
    std::unique_ptr<Nodolink::CPlatDevice> device = LoggedIn("10.0.0.50");
    const std::vector<LoadSummary> loads = LoadOnce(*device);
    ASSERT_EQ(loads.size(), 1u);
    const LoadSummary& load = loads[0];

    // root, g9, big, empty, leaf
    EXPECT_EQ(load.groupBatches, 5u);
    // 2500 + d9 + r1 + r2; the device without channels is not published
    EXPECT_EQ(load.deviceCodes.size(), 2503u);
    size_t index = 0;
    ASSERT_NE(FindDevice(load, "d9", &index), nullptr);
    EXPECT_EQ(load.channelsPerDevice[index], (std::vector<size_t>{4, 4, 1}));
    EXPECT_EQ(FindDevice(load, "d0", &index), nullptr);
    ASSERT_NE(FindDevice(load, "big-2500", &index), nullptr);
    EXPECT_NE(FindDevice(load, "big-1", &index), nullptr);
    EXPECT_NE(FindDevice(load, "big-1001", &index), nullptr);
    EXPECT_NE(FindDevice(load, "big-2001", &index), nullptr);
    EXPECT_EQ(std::set<std::string>(load.deviceCodes.begin(), load.deviceCodes.end()).size(), 2503u);
    EXPECT_EQ(device->ChannelCount(), 2500u + 9u + 2u + 1u);

    const std::vector<OrgEntry> entries = m_recorder->Snapshot();
    ASSERT_FALSE(entries.empty());
    // The first batch is the root with its groups sorted by name, no devices.
    const DeviceMgr::tagOrgGroup& root = entries.front().group;
    EXPECT_TRUE(root.isRoot);
    EXPECT_EQ(root.code, "org");
    EXPECT_EQ(root.name, "Org");
    EXPECT_TRUE(root.devices.empty());
    ASSERT_EQ(root.subGroups.size(), 3u);
    EXPECT_EQ(root.subGroups[0].name, "Big");
    EXPECT_EQ(root.subGroups[1].name, "Empty");
    EXPECT_EQ(root.subGroups[2].name, "Nine");
    // Devices of a group come sorted by name, after the group's own batch.
    ASSERT_GE(entries.size(), 3u);
    EXPECT_EQ(entries[1].group.devices.at(0).name, "Root A");
    EXPECT_EQ(entries[2].group.devices.at(0).name, "Root B");
    for (const OrgEntry& entry : entries) {
        EXPECT_EQ(entry.deviceId, device->GetDeviceId());
        EXPECT_NE(entry.thread, std::this_thread::get_id());
    }
    EXPECT_TRUE(entries.back().finish);
    EXPECT_FALSE(device->IsLoading());
}

TEST_F(PlatOrgTest, ChannelObjectsMatchTheBatches)
{
    std::unique_ptr<Nodolink::CPlatDevice> device = LoggedIn("10.0.0.50");
    LoadOnce(*device);
    std::vector<DeviceMgr::tagOrgChannel> nine;
    DeviceMgr::tagOrgDevice record;
    for (const OrgEntry& entry : m_recorder->Snapshot()) {
        if (!entry.finish && !entry.group.devices.empty() && entry.group.devices[0].platformCode == "d9") {
            EXPECT_EQ(entry.group.code, "g9");
            record = entry.group.devices[0];
            nine.insert(nine.end(), record.channels.begin(), record.channels.end());
        }
    }
    ASSERT_EQ(nine.size(), 9u);
    EXPECT_EQ(record.name, "Nine channels");
    EXPECT_EQ(record.ip, "10.9.0.1");
    EXPECT_EQ(record.port, 37777);
    EXPECT_TRUE(record.online);
    EXPECT_EQ(record.deviceType, 4); // platform type 6
    EXPECT_EQ(record.platformType, "6");
    for (size_t i = 0; i < nine.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(nine[i].name, "d9 ch" + std::to_string(i + 1));
        std::shared_ptr<DeviceMgr::IChannel> channel = device->GetChannel(nine[i].index);
        ASSERT_TRUE(channel);
        EXPECT_EQ(channel->GetId(), nine[i].index);
        EXPECT_EQ(channel->GetCode(), nine[i].code);
        EXPECT_EQ(channel->GetDeviceCode(), "d9");
        EXPECT_STREQ(channel->GetName(), nine[i].name.c_str());
        auto videoIn = std::dynamic_pointer_cast<DeviceMgr::IChannelVideoIn>(channel);
        ASSERT_TRUE(videoIn);
        EXPECT_STREQ(videoIn->GetDeviceName(), "Nine channels");
        EXPECT_STREQ(videoIn->GetDeviceIP(), "10.9.0.1");
        EXPECT_EQ(videoIn->GetDevicePort(), 37777);
        EXPECT_EQ(videoIn->GetChannelNo(), static_cast<int>(i));
        EXPECT_EQ(device->FindChannel("d9", nine[i].code), channel);
    }
    EXPECT_FALSE(device->FindChannel("d9", "no such channel"));
    EXPECT_FALSE(device->GetChannel(100000));
}

TEST_F(PlatOrgTest, ReloadReplacesTheChannelObjects)
{
    std::unique_ptr<Nodolink::CPlatDevice> device = LoggedIn("10.0.0.50");
    LoadOnce(*device);
    const size_t count = device->ChannelCount();
    std::shared_ptr<DeviceMgr::IChannel> first = device->GetChannel(0);
    ASSERT_TRUE(first);
    const std::string code = first->GetCode();

    const std::vector<LoadSummary> loads = LoadOnce(*device);
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[1].deviceCodes, loads[0].deviceCodes);
    EXPECT_EQ(device->ChannelCount(), count);
    // Ids start again at 0 and name the same channels; an old object stays usable.
    std::shared_ptr<DeviceMgr::IChannel> again = device->GetChannel(0);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetCode(), code);
    EXPECT_NE(again, first);
    EXPECT_EQ(first->GetCode(), code);
}

TEST_F(PlatOrgTest, OverlappingRequestsNeverInterleave)
{
    std::unique_ptr<Nodolink::CPlatDevice> device = LoggedIn("10.0.0.50");
    // Batches paced at 20 us: a load of this tree takes tens of ms.
    std::atomic<int> started{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&]() {
            for (int i = 0; i < 3; ++i) {
                ++started;
                device->GetGroupTree();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Every request ends with exactly one finish event.
    ASSERT_TRUE(m_recorder->WaitForFinishes(12, kWaitMs));
    m_pool->Wait(0);
    EXPECT_FALSE(device->IsLoading());
    const std::vector<LoadSummary> loads = SplitLoads(m_recorder->Snapshot());
    EXPECT_EQ(loads.size(), 12u);
    // The last request was not stopped: it delivered the whole tree.
    ASSERT_FALSE(loads.empty());
    EXPECT_EQ(loads.back().deviceCodes.size(), 2503u);
    // Channel objects belong to the last load only.
    EXPECT_EQ(device->ChannelCount(), 2512u);
}

TEST_F(PlatOrgTest, BusyFromTheMomentTheLoadIsScheduled)
{
    // One worker, held by another task: the load is queued, not running.
    m_pool.reset(new Foundation::TaskPool(1));
    m_context.pTaskPool = m_pool.get();
    std::unique_ptr<Nodolink::CPlatDevice> device = LoggedIn("10.0.0.50");
    std::atomic<bool> release{false};
    m_pool->Schedule([&]() {
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    device->GetGroupTree();
    EXPECT_TRUE(device->IsLoading());

    // A second request waits for the first instead of running beside it: it
    // returns only once the first has published its finish, which the held
    // worker keeps back until the release. (The pause lets the second request
    // reach its wait before the release; however long it takes, the order holds.)
    std::atomic<size_t> finishesAtSecondReturn{0};
    std::thread second([&]() {
        device->GetGroupTree();
        finishesAtSecondReturn = m_recorder->FinishCount();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(m_recorder->FinishCount(), 0u) << "the first load is still queued";
    release = true;
    second.join();
    EXPECT_GE(finishesAtSecondReturn.load(), 1u) << "the second request returned before the first ended";
    ASSERT_TRUE(m_recorder->WaitForFinishes(2, kWaitMs));
    m_pool->Wait(0);
    const std::vector<LoadSummary> loads = SplitLoads(m_recorder->Snapshot());
    ASSERT_EQ(loads.size(), 2u);
    // The first was stopped before it started; the second loaded everything.
    EXPECT_EQ(loads[0].groupBatches + loads[0].deviceBatches, 0u);
    EXPECT_EQ(loads[1].deviceCodes.size(), 2503u);
}

TEST_F(PlatOrgTest, DestroyingTheDeviceStopsItsLoad)
{
    for (int round = 0; round < 3; ++round) {
        std::unique_ptr<Nodolink::CPlatDevice> device = LoggedIn("10.0.0.50");
        device->GetGroupTree();
        if (round > 0)
            m_recorder->WaitForEntries(m_recorder->Snapshot().size() + 5 * round, kWaitMs);
        device.reset();
    }
    // Nothing of a destroyed device runs any more.
    m_pool->Wait(0);
    const size_t entries = m_recorder->Snapshot().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(m_recorder->Snapshot().size(), entries);
}

TEST_F(PlatOrgTest, FailedQueriesEndTheLoadCleanly)
{
    std::unique_ptr<Nodolink::CPlatDevice> device = LoggedIn("10.0.0.50");
    // Every device query fails: groups arrive, no device batch, still a finish.
    SimControl::failCall("ZEKSDK_GetDevice", 1009, -1);
    std::vector<LoadSummary> loads = LoadOnce(*device);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].groupBatches, 5u);
    EXPECT_EQ(loads[0].deviceBatches, 0u);
    EXPECT_EQ(device->ChannelCount(), 0u);
    SimControl::clearFaults();

    // The root query fails: only the finish.
    SimControl::failCall("ZEKSDK_GetDeviceByLayered", 1009, -1);
    loads = LoadOnce(*device);
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_LE(loads[1].groupBatches, 1u);
    EXPECT_EQ(loads[1].deviceBatches, 0u);
}

TEST_F(PlatOrgTest, LoadOfALoggedOutDeviceEndsAtOnce)
{
    std::unique_ptr<Nodolink::CPlatDevice> device = NewDevice();
    const std::vector<LoadSummary> loads = LoadOnce(*device);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].deviceBatches, 0u);
}

} // namespace

namespace {

// A group far larger than one load may visit, and a group behind it.
class PlatHugeOrgTest : public PlatFixture {
protected:
    std::string WorldText() override
    {
        const std::string organisation =
            "{\"code\": \"org\", \"name\": \"Org\", \"groups\": ["
            "{\"code\": \"a\", \"name\": \"A\", \"generateDevices\": {\"count\": 25000, \"channels\": 0}},"
            "{\"code\": \"b\", \"name\": \"B\", \"devices\": [" +
            OrgDeviceJson("late", "Late", 1) + "]}]}";
        return "{\"decoders\": [], \"platforms\": [" + PlatformJson("plat", "10.0.0.50", 1, organisation) + "]}";
    }
};

TEST_F(PlatHugeOrgTest, WalkEndsAfterTheVisitLimitWithItsFinish)
{
    std::unique_ptr<Nodolink::CPlatDevice> device = LoggedIn("10.0.0.50");
    device->GetGroupTree();
    // A walk of this size takes a sanitizer build on a busy machine longer
    // than any fixed bound: its finish is what the test waits for.
    m_recorder->WaitForFinishes(1);
    m_pool->Wait(0);
    const std::vector<LoadSummary> loads = SplitLoads(m_recorder->Snapshot());
    ASSERT_EQ(loads.size(), 1u);
    // root and A; the walk stops before B
    EXPECT_EQ(loads[0].groupBatches, 2u);
    EXPECT_TRUE(loads[0].deviceCodes.empty());
    EXPECT_EQ(device->ChannelCount(), 0u);
}

} // namespace

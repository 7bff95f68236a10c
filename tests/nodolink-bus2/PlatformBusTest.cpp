// Video-platform devices through the bus: login and class, the paged
// organisation load in batches, overlapping loads, reloads and lost links.
#include "Bus2Fixture.h"

#include <simworld/SimControl.h>
#include <zeksdk/ZekSdkTypes.h>

#include <set>
#include <thread>

using namespace DeviceMgr;
using velmora::sim::SimControl;

namespace {

using PlatformBusTest = Bus2Fixture;

// The rows share one fixture, so unique ids and aliases run on from row to row: the second
// platform is u2 and H2. Reordering the rows or inserting one changes the expected texts.
TEST_F(PlatformBusTest, LoginTellsClassAndTypeFromTheServerType)
{
    struct Case {
        const char* ip;
        const char* password;
        std::vector<std::string> events; // after the added record
        int deviceClass;                 // 0: login fails
    } const cases[] = {
        {"10.0.0.50", "platform123", {"updated H1", "org u1 on=1 upd=1 id=H1 type=22 kind=4 err=0"}, 12},
        {"10.0.0.51", "platform123", {"updated H2", "org u2 on=1 upd=1 id=H2 type=21 kind=4 err=0"}, 11},
        {"10.0.0.52", "platform123", {"org u3 on=0 upd=1 id=-1 type=0 kind=4 err=1004"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ip);
        // Taken before the record is added, so that only this row's events are compared.
        const size_t from = m_events->Snapshot().size();
        const long long uniqueId = AddPlatform(c.ip, c.password);
        ASSERT_GT(uniqueId, 0);
        // Adding a record first publishes it offline, with upd=0 and no handle; the outcome of the
        // login follows as an update of the same record.
        std::vector<std::string> expected = {"org u" + std::to_string(uniqueId) +
                                             " on=0 upd=0 id=-1 type=0 kind=4 err=0"};
        expected.insert(expected.end(), c.events.begin(), c.events.end());
        EXPECT_EQ(m_events->Texts(from), expected);

        const tagOrgDevice record = Record(uniqueId);
        std::shared_ptr<IDevice> device = Device(uniqueId);
        ASSERT_TRUE(device);
        // A failed login still leaves the record and its device object in place, only offline and
        // with the handle -1.
        if (c.deviceClass == 0) {
            EXPECT_FALSE(record.online);
            EXPECT_EQ(device->GetDeviceId(), -1);
            continue;
        }
        EXPECT_TRUE(record.online);
        EXPECT_EQ(device->GetDeviceClass(), c.deviceClass);
        EXPECT_EQ(device->GetDeviceId(), record.deviceId);
        EXPECT_STREQ(device->GetDeviceModel(), "Orvix");
        // The TV-wall service finds it by its login handle.
        std::shared_ptr<IDevice> found = m_proxy->FindDevice(device->GetDeviceId()).lock();
        EXPECT_EQ(found, device);
    }
}

// Follows one device, d9, through the load: its channels are split over several batches, and
// joined in order of arrival they must match the channel objects the device keeps.
TEST_F(PlatformBusTest, NineChannelsArriveInBatchesOfFourFourOne)
{
    const long long uniqueId = AddPlatform("10.0.0.50");
    std::shared_ptr<IDevice> device = Device(uniqueId);
    ASSERT_TRUE(device && device->IsOnline());
    const std::vector<LoadSummary> loads = LoadTree(*device);
    ASSERT_EQ(loads.size(), 1u);
    std::vector<tagOrgChannel> nine;
    for (const OrgEntry& entry : m_orgs->Snapshot()) {
        // Batches and finish events must be published from another thread than the one that asked
        // for the load.
        EXPECT_NE(entry.thread, std::this_thread::get_id());
        if (entry.finish) {
            EXPECT_EQ(entry.deviceId, device->GetDeviceId());
            continue;
        }
        // Group batches carry no devices, and batches of other devices are passed over.
        if (entry.group.devices.empty() || entry.group.devices[0].platformCode != "d9")
            continue;
        EXPECT_EQ(entry.group.code, "g9");
        nine.insert(nine.end(), entry.group.devices[0].channels.begin(), entry.group.devices[0].channels.end());
    }
    const LoadSummary& load = loads[0];
    // The list size stands for "not found", which the ASSERT_LT below turns into a failure before
    // the index is used.
    size_t index = load.deviceCodes.size();
    for (size_t i = 0; i < load.deviceCodes.size(); ++i) {
        if (load.deviceCodes[i] == "d9")
            index = i;
    }
    ASSERT_LT(index, load.deviceCodes.size());
    // Nine channels at no more than four per batch give 4 + 4 + 1.
    EXPECT_EQ(load.channelsPerDevice[index], (std::vector<size_t>{4, 4, 1}));
    ASSERT_EQ(nine.size(), 9u);
    // The position in the joined list gives the name: entry 0 is Camera 1 and entry 8 is Camera 9,
    // so a batch out of order would fail here.
    for (size_t i = 0; i < nine.size(); ++i) {
        std::shared_ptr<IChannel> channel = device->GetChannel(nine[i].index);
        ASSERT_TRUE(channel) << i;
        EXPECT_EQ(channel->GetCode(), nine[i].code);
        EXPECT_STREQ(channel->GetName(), ("Camera " + std::to_string(i + 1)).c_str());
    }
}

TEST_F(PlatformBusTest, TreeOf2500DevicesIsLoadedPageByPage)
{
    const long long uniqueId = AddPlatform("10.0.0.50");
    std::shared_ptr<IDevice> device = Device(uniqueId);
    ASSERT_TRUE(device);
    const std::vector<LoadSummary> loads = LoadTree(*device);
    ASSERT_EQ(loads.size(), 1u);
    // Pages of 1000: all three pages of the big group arrived, each device once.
    std::set<std::string> codes(loads[0].deviceCodes.begin(), loads[0].deviceCodes.end());
    // 2500 devices of the big group plus d9. The list and the set having the same size proves that
    // no code came twice.
    EXPECT_EQ(loads[0].deviceCodes.size(), 2501u);
    EXPECT_EQ(codes.size(), 2501u);
    // These codes lie on both sides of each page border, 1000 to 1001 and 2000 to 2001, and at the
    // two ends, where a paging error would drop or repeat a device.
    for (const char* code : {"big-1", "big-1000", "big-1001", "big-2000", "big-2001", "big-2500"})
        EXPECT_EQ(codes.count(code), 1u) << code;
    EXPECT_EQ(loads[0].groupBatches, 3u); // root, Harbour, Nine
}

// Three threads ask three times each, with pauses short enough for requests to meet a running
// load. That makes nine requests, and each must produce its own finish event.
TEST_F(PlatformBusTest, SecondLoadDuringALoadNeverInterleaves)
{
    const long long uniqueId = AddPlatform("10.0.0.50");
    std::shared_ptr<IDevice> device = Device(uniqueId);
    ASSERT_TRUE(device);
    std::vector<std::thread> pages;
    for (int t = 0; t < 3; ++t) {
        // The shared pointer is captured by value, so each thread holds the device alive for its
        // own calls.
        pages.emplace_back([device]() {
            for (int i = 0; i < 3; ++i) {
                device->GetGroupTree();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }
    for (std::thread& page : pages)
        page.join();
    ASSERT_TRUE(m_orgs->WaitForFinishes(9, kWaitMs));
    // Lets the pool finish its remaining work before the recording is read.
    m_bus->GetTaskPool()->Wait(0);
    // One finish per request; each load closed before the next began.
    const std::vector<LoadSummary> loads = SplitLoads(m_orgs->Snapshot());
    ASSERT_EQ(loads.size(), 9u);
    // Only the last load has to be complete, since a newer request may cut an earlier one short.
    EXPECT_EQ(loads.back().deviceCodes.size(), 2501u);
}

// Channel ids must start again at 0 on a reload instead of continuing after those of the first
// load.
TEST_F(PlatformBusTest, ReloadLeavesOneSetOfChannels)
{
    const long long uniqueId = AddPlatform("10.0.0.50");
    std::shared_ptr<IDevice> device = Device(uniqueId);
    ASSERT_TRUE(device);
    LoadTree(*device);
    const std::vector<LoadSummary> loads = LoadTree(*device);
    // The recorder keeps both loads, so the second call returns the first load's summary as well.
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[1].deviceCodes, loads[0].deviceCodes);

    // 2500 + 9 channels: ids 0 .. 2508 and nothing beyond.
    int highest = -1;
    // Covers the batches of both loads, so a second load that numbered on from 2509 would raise
    // the maximum.
    const std::vector<OrgEntry> entries = m_orgs->Snapshot();
    for (const OrgEntry& entry : entries) {
        for (const tagOrgDevice& d : entry.group.devices) {
            for (const tagOrgChannel& c : d.channels)
                highest = std::max(highest, c.index);
        }
    }
    EXPECT_EQ(highest, 2508);
    EXPECT_TRUE(device->GetChannel(0));
    EXPECT_TRUE(device->GetChannel(2508));
    EXPECT_FALSE(device->GetChannel(2509));
    // This is id 5017, the last one there would be if the reload had added its 2509 channels to
    // the old ones.
    EXPECT_FALSE(device->GetChannel(2 * 2509 - 1));
}

TEST_F(PlatformBusTest, LostAndRestoredPlatformLinkBecomeDeviceEvents)
{
    const long long uniqueId = AddPlatform("10.0.0.50");
    // The expected texts below contain u1, so the test depends on this being the first record.
    ASSERT_EQ(uniqueId, 1);
    const size_t from = m_events->Snapshot().size();
    ASSERT_TRUE(SimControl::setLinkUp("nimbra", false));
    // The disconnect text is the last of the events for a lost link. Waiting for it before
    // restoring the link keeps the two groups of events from mixing.
    ASSERT_TRUE(m_events->WaitForPrefix("disconnect", from, kWaitMs));
    ASSERT_TRUE(SimControl::setLinkUp("nimbra", true));
    ASSERT_TRUE(m_events->WaitForPrefix("reconnect", from, kWaitMs));
    m_bus->GetTaskPool()->Wait(0);
    // The record goes offline and the realplay and logout events go out before the disconnect
    // itself; on the way back the reconnect comes last. The handle stays H1 throughout, so the
    // restored link continues the same login.
    const std::vector<std::string> expected = {
        "org u1 on=0 upd=1 id=H1 type=22 kind=4 err=0",
        "realplay H1",
        "logout H1 u1",
        "disconnect 10.0.0.50:443",
        "updated H1",
        "org u1 on=1 upd=1 id=H1 type=22 kind=4 err=0",
        "reconnect 10.0.0.50:443",
    };
    EXPECT_EQ(m_events->Texts(from), expected);
}

} // namespace

/*
 * Gives tests a simulated world of decoders and platforms, and helpers that log in to a platform
 * and load its group tree. The base fixture creates the bus from the world text; an OrgRecorder on
 * its event bus then collects organisation events. Loading runs in the background, so LoadTree
 * waits on that recorder before it returns the loads.
 */
#include "Bus2Fixture.h"

#include <simworld/SimControl.h>

using namespace DeviceMgr;
using velmora::sim::SimControl;

namespace {

// Builds the JSON of one device with channels "Camera 1" to "Camera 9"; a comma goes before each
// channel but the first.
std::string NineChannels()
{
    std::string json = "{\"code\": \"d9\", \"name\": \"Nine channels\", \"ip\": \"10.9.0.1\", \"port\": 37777, "
                       "\"type\": 2, \"channels\": [";
    for (int i = 0; i < 9; ++i)
        json += std::string(i ? ", " : "") + "{\"name\": \"Camera " + std::to_string(i + 1) + "\"}";
    return json + "]}";
}

// The third decoder is marked as not searchable. The first platform has one group with the
// nine-channel device and one with 2500 generated devices; the second platform has no
// organisation.
std::string WorldJson()
{
    return "{\"decoders\": ["
           "{\"ip\": \"10.1.0.1\", \"port\": 37777, \"deviceType\": \"NVD\", \"mac\": \"aa:bb:cc:00:00:01\","
           " \"users\": [{\"name\": \"admin\", \"password\": \"admin123\"}]},"
           "{\"ip\": \"10.1.0.2\", \"port\": 37777, \"deviceType\": \"BIGSCREEN\", \"mac\": \"aa:bb:cc:00:00:02\","
           " \"users\": [{\"name\": \"admin\", \"password\": \"admin123\"}]},"
           "{\"ip\": \"10.1.0.3\", \"port\": 37777, \"searchable\": false,"
           " \"users\": [{\"name\": \"admin\", \"password\": \"admin123\"}]}"
           "], \"platforms\": ["
           "{\"id\": \"nimbra\", \"ip\": \"10.0.0.50\", \"port\": 443, \"serverType\": 1,"
           " \"users\": [{\"name\": \"system\", \"password\": \"platform123\"}],"
           " \"organisation\": {\"code\": \"org\", \"name\": \"City\", \"groups\": ["
           "  {\"code\": \"g9\", \"name\": \"Nine\", \"devices\": [" +
           NineChannels() +
           "]},"
           "  {\"code\": \"big\", \"name\": \"Harbour\", \"generateDevices\": {\"count\": 2500, \"channels\": 1}}]}},"
           "{\"id\": \"tessaro\", \"ip\": \"10.0.0.51\", \"port\": 443, \"serverType\": 2,"
           " \"users\": [{\"name\": \"system\", \"password\": \"platform123\"}]}"
           "]}";
}

} // namespace

std::string Bus2Fixture::WorldText()
{
    return WorldJson();
}

void Bus2Fixture::PrepareWorld()
{
    // A static setting that outlives the fixture, so TearDown sets it to 2000 again.
    SimControl::setSearchInterval(20);
}

void Bus2Fixture::SetUp()
{
    NodolinkBusFixture::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so the bus can still be
    // null here.
    if (m_bus != nullptr)
        m_orgs.reset(new OrgRecorder(m_bus->GetEventBus()));
}

void Bus2Fixture::TearDown()
{
    NodolinkBusFixture::TearDown();
    m_orgs.reset();
    SimControl::setSearchInterval(2000);
}

long long Bus2Fixture::AddPlatform(const std::string& ip, const std::string& password)
{
    // The login ends with the record published with isUpdate set.
    return AddDeviceAndWait(ip, 443, "system", password, DEVICE_KIND_PLATFORM, kWaitMs,
                            [](long long uniqueId, const std::vector<std::string>& events) {
                                const std::string prefix = "org u" + std::to_string(uniqueId) + " ";
                                for (const std::string& text : events) {
                                    if (text.compare(0, prefix.size(), prefix) == 0 &&
                                        text.find("upd=1") != std::string::npos)
                                        return true;
                                }
                                return false;
                            });
}

std::vector<LoadSummary> Bus2Fixture::LoadTree(IDevice& device)
{
    // Counted before the request, so a load that finishes before the wait begins is not missed.
    // The first GetGroupTree call starts the load and is expected to return an empty tree.
    const size_t finishes = m_orgs->FinishCount();
    EXPECT_TRUE(device.GetGroupTree().subGroups.empty());
    EXPECT_TRUE(m_orgs->WaitForFinishes(finishes + 1, kWaitMs));
    m_bus->GetTaskPool()->Wait(0);
    return SplitLoads(m_orgs->Snapshot());
}

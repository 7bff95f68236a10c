#include "Bus2Fixture.h"

#include <simworld/SimControl.h>

#include <QByteArray>
#include <QString>

#include <chrono>
#include <thread>

using namespace DeviceMgr;
using velmora::sim::SimControl;

namespace {

std::string NineChannels()
{
    std::string json = "{\"code\": \"d9\", \"name\": \"Nine channels\", \"ip\": \"10.9.0.1\", \"port\": 37777, "
                       "\"type\": 2, \"channels\": [";
    for (int i = 0; i < 9; ++i)
        json += std::string(i ? ", " : "") + "{\"name\": \"Camera " + std::to_string(i + 1) + "\"}";
    return json + "]}";
}

std::string World()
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

void Bus2Fixture::SetUp()
{
    std::string error;
    ASSERT_TRUE(SimControl::loadWorldText(World(), &error)) << error;
    SimControl::clearFaults();
    SimControl::setTimeScale(0.001);
    SimControl::setReconnectDelay(50);
    SimControl::setSearchInterval(20);

    const QByteArray appDir = qgetenv("VELMORA_APP_DIR");
    ASSERT_FALSE(appDir.isEmpty()) << "VELMORA_APP_DIR is not set";
    m_loader.reset(new nsPlatSvrMgr::CPlatSvrMgr(QString::fromLocal8Bit(appDir)));
    m_bus = m_loader->GetSvrBus();
    ASSERT_NE(m_bus, nullptr);
    m_events.reset(new BusEvents(m_bus->GetEventBus()));
    m_orgs.reset(new OrgRecorder(m_bus->GetEventBus()));
    ASSERT_TRUE(m_loader->LoadSvr(QStringLiteral("Nodolink.dll")));
    m_proxy.reset(new SDKDeviceMgrSvr(m_bus->GetContext()));
}

void Bus2Fixture::TearDown()
{
    m_proxy.reset();
    m_loader.reset(); // clears the module and tears the bus down
    m_orgs.reset();
    m_events.reset();
    SimControl::clearFaults();
    SimControl::setSearchInterval(2000);
}

long long Bus2Fixture::AddPlatform(const std::string& ip, const std::string& password)
{
    std::vector<tagOrgDevice> before;
    m_proxy->GetSignalSource(&before);
    const size_t from = m_events->Snapshot().size();
    EXPECT_TRUE(m_proxy->AddDevice(ip.c_str(), ip.c_str(), 443, "system", password.c_str(),
                                   DEVICE_KIND_PLATFORM));
    std::vector<tagOrgDevice> after;
    m_proxy->GetSignalSource(&after);
    if (after.size() != before.size() + 1)
        return -1;
    const long long uniqueId = after.back().uniqueId;
    // The login ends with the record published with isUpdate set.
    const std::string prefix = "org u" + std::to_string(uniqueId) + " ";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    bool done = false;
    while (!done && std::chrono::steady_clock::now() < deadline) {
        for (const std::string& text : m_events->Texts(from)) {
            if (text.compare(0, prefix.size(), prefix) == 0 && text.find("upd=1") != std::string::npos)
                done = true;
        }
        if (!done)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(done) << "login of " << ip << " did not end";
    m_bus->GetTaskPool()->Wait(0);
    return uniqueId;
}

std::shared_ptr<IDevice> Bus2Fixture::Device(long long uniqueId)
{
    return m_proxy->GetDeviceEx(uniqueId).lock();
}

tagOrgDevice Bus2Fixture::Record(long long uniqueId)
{
    tagOrgDevice record;
    EXPECT_TRUE(m_proxy->GetDevice(uniqueId, &record)) << "no record " << uniqueId;
    return record;
}

std::vector<LoadSummary> Bus2Fixture::LoadTree(IDevice& device)
{
    const size_t finishes = m_orgs->FinishCount();
    EXPECT_TRUE(device.GetGroupTree().subGroups.empty());
    EXPECT_TRUE(m_orgs->WaitForFinishes(finishes + 1, kWaitMs));
    m_bus->GetTaskPool()->Wait(0);
    return SplitLoads(m_orgs->Snapshot());
}

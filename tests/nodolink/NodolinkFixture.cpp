#include "NodolinkFixture.h"

#include <simworld/SimControl.h>

#include <QByteArray>
#include <QString>

#include <chrono>
#include <thread>

using namespace DeviceMgr;
using velmora::sim::SimControl;

std::string DecoderJson(const std::string& ip, int port, const std::string& extra)
{
    std::string json = "{\"ip\": \"" + ip + "\", \"port\": " + std::to_string(port) +
                       ", \"users\": [{\"name\": \"admin\", \"password\": \"admin123\"}]";
    if (!extra.empty())
        json += ", " + extra;
    return json + "}";
}

std::string NodolinkFixture::WorldText()
{
    return "{\"decoders\": [" +
           DecoderJson("10.1.0.1", 37777, "\"name\": \"Wall decoder\", \"vendorType\": 26, \"channels\": 4") +
           "], \"platforms\": []}";
}

void NodolinkFixture::SetUp()
{
    std::string error;
    ASSERT_TRUE(SimControl::loadWorldText(WorldText(), &error)) << error;
    SimControl::clearFaults();
    SimControl::setTimeScale(0.001);
    SimControl::setReconnectDelay(50);

    const QByteArray appDir = qgetenv("VELMORA_APP_DIR");
    ASSERT_FALSE(appDir.isEmpty()) << "VELMORA_APP_DIR is not set";
    m_loader.reset(new nsPlatSvrMgr::CPlatSvrMgr(QString::fromLocal8Bit(appDir)));
    m_bus = m_loader->GetSvrBus();
    ASSERT_NE(m_bus, nullptr);
    m_events.reset(new EventLog(m_bus->GetEventBus()));
    ASSERT_TRUE(m_loader->LoadSvr(QStringLiteral("Nodolink.dll")));
    m_proxy.reset(new SDKDeviceMgrSvr(m_bus->GetContext()));
}

void NodolinkFixture::TearDown()
{
    m_proxy.reset();
    m_loader.reset(); // clears the module and tears the bus down
    m_events.reset();
    SimControl::clearFaults();
}

bool NodolinkFixture::Settle(size_t count)
{
    const bool arrived = m_events->WaitForCount(count, kEventTimeoutMs);
    m_bus->GetTaskPool()->Wait(0);
    return arrived;
}

std::shared_ptr<IDevice> NodolinkFixture::Device(long long uniqueId)
{
    return m_proxy->GetDeviceEx(uniqueId).lock();
}

tagOrgDevice NodolinkFixture::Record(long long uniqueId)
{
    tagOrgDevice record;
    EXPECT_TRUE(m_proxy->GetDevice(uniqueId, &record)) << "no record " << uniqueId;
    return record;
}

long long NodolinkFixture::AddAndWait(const std::string& ip, int port, int kind, const std::string& password)
{
    std::vector<tagOrgDevice> before;
    m_proxy->GetSignalSource(&before);
    const size_t eventsBefore = m_events->Snapshot().size();
    EXPECT_TRUE(m_proxy->AddDevice(ip.c_str(), ip.c_str(), static_cast<unsigned short>(port), "admin",
                                   password.c_str(), kind));
    std::vector<tagOrgDevice> after;
    m_proxy->GetSignalSource(&after);
    if (after.size() != before.size() + 1)
        return -1;
    const long long uniqueId = after.back().uniqueId;
    // add, then the login attempt: its record, plus an update and the
    // channel load when it succeeded
    const std::string done = "u" + std::to_string(uniqueId) + " on=";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kEventTimeoutMs);
    for (;;) {
        size_t loginRecords = 0;
        size_t channels = 0;
        bool online = false;
        const std::vector<RecordedEvent> events = m_events->Snapshot();
        for (size_t i = eventsBefore; i < events.size(); ++i) {
            const std::string& text = events[i].text;
            if (text.find("org " + done) == 0 && text.find("upd=1") != std::string::npos) {
                ++loginRecords;
                online = text.find("on=1") != std::string::npos;
            }
            if (text.find("channels ") == 0 && text.find(" u" + std::to_string(uniqueId)) != std::string::npos)
                ++channels;
        }
        if (loginRecords > 0 && (!online || channels > 0))
            break;
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "login of " << ip << ":" << port << " did not end";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    m_bus->GetTaskPool()->Wait(0);
    return uniqueId;
}

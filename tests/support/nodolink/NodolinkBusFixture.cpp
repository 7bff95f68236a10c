/*
 * Builds one simulated world per test, starts a bus with the service module on it, and takes both
 * down afterwards. SetUp finishes the world's content and timing before the module loads, so the
 * module never runs against a half-prepared world. Tests then act through m_proxy while m_events
 * collects what the bus publishes. AddDeviceAndWait joins the two and turns an asynchronous login
 * into a blocking call.
 */
#include "NodolinkBusFixture.h"

#include <simworld/SimControl.h>

#include <QByteArray>
#include <QString>

#include <cstdlib>

using namespace DeviceMgr;
using velmora::sim::SimControl;

void NodolinkBusFixture::SetUp()
{
    std::string error;
    ASSERT_TRUE(SimControl::loadWorldText(WorldText(), &error)) << error;
    SimControl::clearFaults();
    SimControl::setTimeScale(0.001);
    SimControl::setReconnectDelay(50);
    // Read by the module when it first waits (organisation batches, login settling).
    setenv("VELMORA_NODOLINK_TIME_SCALE", "0.001", 1);
    PrepareWorld();

    const QByteArray appDir = qgetenv("VELMORA_APP_DIR");
    ASSERT_FALSE(appDir.isEmpty()) << "VELMORA_APP_DIR is not set";
    m_loader.reset(new nsPlatSvrMgr::CPlatSvrMgr(QString::fromLocal8Bit(appDir)));
    m_bus = m_loader->GetSvrBus();
    ASSERT_NE(m_bus, nullptr);
    // The log is attached before LoadSvr, so events published while the module loads are recorded
    // too.
    m_events.reset(new DeviceEventLog(m_bus->GetEventBus(), RecordDeviceTypes()));
    ASSERT_TRUE(m_loader->LoadSvr(QStringLiteral("Nodolink.dll")));
    m_proxy.reset(new SDKDeviceMgrSvr(m_bus->GetContext()));
}

void NodolinkBusFixture::TearDown()
{
    // The proxy goes before the bus whose context it was given; the log goes after the loader, so
    // it still exists for events published during unloading.
    m_proxy.reset();
    m_loader.reset(); // clears the module and tears the bus down
    m_events.reset();
    SimControl::clearFaults();
}

std::shared_ptr<IDevice> NodolinkBusFixture::Device(long long uniqueId)
{
    return m_proxy->GetDeviceEx(uniqueId).lock();
}

tagOrgDevice NodolinkBusFixture::Record(long long uniqueId)
{
    tagOrgDevice record;
    EXPECT_TRUE(m_proxy->GetDevice(uniqueId, &record)) << "no record " << uniqueId;
    return record;
}

long long NodolinkBusFixture::AddDeviceAndWait(const std::string& ip, int port, const std::string& user,
                                               const std::string& password, int kind, int timeoutMs,
                                               const LoginEnded& loginEnded, const std::string& name)
{
    std::vector<tagOrgDevice> before;
    m_proxy->GetSignalSource(&before);
    // Taken before AddDevice, so a login that ends before the wait begins is still among the
    // events examined.
    const size_t from = m_events->Snapshot().size();
    EXPECT_TRUE(m_proxy->AddDevice(name.empty() ? ip.c_str() : name.c_str(), ip.c_str(), static_cast<unsigned short>(port), user.c_str(),
                                   password.c_str(), kind));
    std::vector<tagOrgDevice> after;
    m_proxy->GetSignalSource(&after);
    // The list must grow by exactly one: 2 records before and 3 after is a success, 2 and 2 gives
    // -1. The new record is taken to be the last.
    if (after.size() != before.size() + 1)
        return -1;
    const long long uniqueId = after.back().uniqueId;
    EXPECT_TRUE(m_events->WaitUntil(
        from, timeoutMs, [&](const std::vector<std::string>& events) { return loginEnded(uniqueId, events); }))
        << "login of " << ip << ":" << port << " did not end";
    m_bus->GetTaskPool()->Wait(0);
    return uniqueId;
}

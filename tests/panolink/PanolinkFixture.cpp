/*
 * Builds a simulated world, loads the two service modules into a bus of its own for a test, and
 * hands out logged-in devices. SetUp goes from the world to the loader, then the modules, then the
 * two proxies made on the bus context; TearDown releases the proxies before the loader. Both
 * logins finish with Settle, so work they queued on the bus pool has run before the test goes on.
 * A decoder login also waits for an event, since its channels are read outside that pool.
 */
#include "PanolinkFixture.h"

#include <foundation/EventBus.h>
#include <services/devicemgr/IDevice.h>
#include <simworld/SimControl.h>

#include <QByteArray>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>

using velmora::sim::SimControl;

namespace {

std::string DecoderJson(const std::string& ip, int vendorType)
{
    return "{\"id\": \"" + ip + "\", \"ip\": \"" + ip +
           "\", \"port\": 37777, \"vendorType\": " + std::to_string(vendorType) +
           ", \"users\": [{\"name\": \"admin\", \"password\": \"admin123\"}]}";
}

} // namespace

std::string PanolinkFixture::WorldText()
{
    // The vendorType is not the device class: 26 stands for the decoder of class 7, 34 for class
    // 15 and 15 for class 0, so changing a number here changes which back end a test meets.
    return "{\"decoders\": [" + DecoderJson("10.2.0.1", 26) + ", " + DecoderJson("10.2.0.2", 34) + ", " +
           DecoderJson("10.2.0.3", 15) +
           "], \"platforms\": [{\"id\": \"plat\", \"ip\": \"10.2.0.50\", \"port\": 443, \"serverType\": 1, "
           "\"users\": [{\"name\": \"system\", \"password\": \"platform123\"}]}]}";
}

// A failed ASSERT leaves only this function, so a derived SetUp must check HasFatalFailure before
// it uses the bus or the proxies.
void PanolinkFixture::SetUp()
{
    std::string error;
    ASSERT_TRUE(SimControl::loadWorldText(WorldText(), &error)) << error;
    SimControl::clearFaults();
    // Simulated time runs a thousand times faster than real time: a simulated second passes in a
    // real millisecond.
    SimControl::setTimeScale(0.001);

    const QByteArray appDir = qgetenv("VELMORA_APP_DIR");
    ASSERT_FALSE(appDir.isEmpty()) << "VELMORA_APP_DIR is not set";
    m_loader.reset(new nsPlatSvrMgr::CPlatSvrMgr(QString::fromLocal8Bit(appDir)));
    m_bus = m_loader->GetSvrBus();
    ASSERT_NE(m_bus, nullptr);
    ASSERT_TRUE(m_loader->LoadSvr(QStringLiteral("Nodolink.dll")));
    ASSERT_TRUE(m_loader->LoadSvr(QStringLiteral("Panolink.dll")));
    m_devices.reset(new SDKDeviceMgrSvr(m_bus->GetContext()));
    m_tvWall.reset(new SDKTvWallSvr(m_bus->GetContext()));
}

void PanolinkFixture::TearDown()
{
    m_tvWall.reset();
    m_devices.reset();
    m_loader.reset(); // clears the modules and tears the bus down
    SimControl::clearFaults();
}

long PanolinkFixture::LoginDecoder(const std::string& ip, int kind)
{
    // The device manager reads a decoder's channels on a thread of its own
    // after the login: they end here, so no test's fault meets one of them.
    struct Read {
        std::mutex mutex;
        std::condition_variable done;
        // Holds ids rather than a flag, because the event can arrive before LoginDevice has
        // returned the id to look for, and another device's event must not end the wait.
        std::set<long> devices;
    } read;
    Foundation::CEventBus* pEvents = m_bus->GetEventBus();
    // Subscribed before the login, so that an early event is not missed.
    const int subscription =
        pEvents->Subscribe<DeviceMgr::IDevice::ChannelsUpdatedEvent>([&read](const DeviceMgr::IDevice::ChannelsUpdatedEvent& e) {
            std::lock_guard<std::mutex> lock(read.mutex);
            read.devices.insert(e.deviceId);
            read.done.notify_all();
        });
    const long deviceId = m_devices->LoginDevice(ip.c_str(), ip.c_str(), 37777, "admin", "admin123", kind);
    EXPECT_GT(deviceId, 0) << "login to " << ip;
    {
        std::unique_lock<std::mutex> lock(read.mutex);
        // The predicate is tested before sleeping, so an event already recorded ends the wait at
        // once; without one the login goes on after five seconds.
        read.done.wait_for(lock, std::chrono::seconds(5), [&] { return read.devices.count(deviceId) > 0; });
    }
    // The handler holds a reference to the local record, so it is removed before that record goes
    // out of scope.
    pEvents->Unsubscribe<DeviceMgr::IDevice::ChannelsUpdatedEvent>(subscription);
    Settle();
    return deviceId;
}

long PanolinkFixture::LoginPlatform(const std::string& ip)
{
    const long deviceId = m_devices->LoginDevice(ip.c_str(), ip.c_str(), 443, "system", "platform123", 4);
    EXPECT_GT(deviceId, 0) << "login to " << ip;
    Settle();
    return deviceId;
}

void PanolinkFixture::Settle()
{
    m_bus->GetTaskPool()->Wait(0);
}

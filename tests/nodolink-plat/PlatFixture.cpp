/*
 * Builds the JSON of a simulated world and gives each test its own event bus, worker pool and
 * recorder, on which platform devices are created and logged in. Devices reach the bus and the
 * pool through m_context, which holds plain pointers and owns neither. A test therefore has to
 * destroy its devices before TearDown takes both away.
 */
#include "PlatFixture.h"

#include "plat/PlatTiming.h"

#include <simworld/SimControl.h>
#include <zeksdk/ZekSdk.h>

using velmora::sim::SimControl;

// Both organisation and extra go in as raw JSON without escaping. The extra text is one or more
// complete members without a leading comma, such as "transport": "https".
std::string PlatformJson(const std::string& id, const std::string& ip, int serverType, const std::string& organisation,
                         const std::string& extra)
{
    std::string json = "{\"id\": \"" + id + "\", \"ip\": \"" + ip +
                       "\", \"port\": 443, \"serverType\": " + std::to_string(serverType) +
                       ", \"users\": [{\"name\": \"system\", \"password\": \"platform123\"}]";
    if (!organisation.empty())
        json += ", \"organisation\": " + organisation;
    if (!extra.empty())
        json += ", " + extra;
    return json + "}";
}

std::string OrgDeviceJson(const std::string& code, const std::string& name, int channels)
{
    std::string json = "{\"code\": \"" + code + "\", \"name\": \"" + name +
                       "\", \"ip\": \"10.9.0.1\", \"port\": 37777, \"type\": 6, \"channels\": [";
    // Names count from 1: code d9 with 9 channels gives "d9 ch1" to "d9 ch9". A count of 0 leaves
    // an empty array.
    for (int i = 0; i < channels; ++i) {
        if (i > 0)
            json += ", ";
        json += "{\"name\": \"" + code + " ch" + std::to_string(i + 1) + "\"}";
    }
    return json + "]}";
}

std::string PlatFixture::WorldText()
{
    return "{\"decoders\": [], \"platforms\": [" + PlatformJson("plat", "10.0.0.50", 1, std::string()) + "]}";
}

void PlatFixture::SetUp()
{
    std::string error;
    ASSERT_TRUE(SimControl::loadWorldText(WorldText(), &error)) << error;
    SimControl::clearFaults();
    SimControl::setTimeScale(0.001);
    SimControl::setReconnectDelay(50);
    ZEKSDK_Init();
    // The simulator and the platform code each have a time scale of their own, so both are set.
    Nodolink::SetPlatTimeScale(0.001);

    m_bus.reset(new Foundation::CEventBus());
    m_pool.reset(new Foundation::TaskPool(8));
    m_context.pEventBus = m_bus.get();
    m_context.pTaskPool = m_pool.get();
    m_recorder.reset(new OrgRecorder(m_bus.get()));
}

void PlatFixture::TearDown()
{
    // Pool tasks may still publish, so they end while the bus and the recorder exist; the
    // recorder, built on the bus, goes before it.
    m_pool->Wait(0);
    m_pool.reset();
    m_recorder.reset();
    m_bus.reset();
    SimControl::clearFaults();
}

std::unique_ptr<Nodolink::CPlatDevice> PlatFixture::NewDevice()
{
    Nodolink::CPlatDevice::CDeviceFactory factory;
    // The factory returns a base pointer; the unchecked cast relies on this factory creating a
    // CPlatDevice, which the caller then owns.
    return std::unique_ptr<Nodolink::CPlatDevice>(
        static_cast<Nodolink::CPlatDevice*>(factory.Create(&m_context, nullptr, -1)));
}

std::unique_ptr<Nodolink::CPlatDevice> PlatFixture::LoggedIn(const std::string& ip, int port)
{
    std::unique_ptr<Nodolink::CPlatDevice> device = NewDevice();
    int error = -1;
    const long handle =
        device->Login(ip.c_str(), static_cast<unsigned short>(port), "system", "platform123", nullptr, &error);
    // The ASSERT macros need a void function, so a failed login is only recorded here and the
    // caller still gets the device, offline.
    EXPECT_GT(handle, 0) << "login to " << ip << " failed with " << error;
    EXPECT_EQ(error, 0);
    return device;
}

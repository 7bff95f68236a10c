/*
 * Builds the simulated world and the waits that tests of the device manager share. A test adds a
 * device and then blocks until the recorded events show that the login attempt, and the channel
 * load after a successful one, has ended.
 */
#include "NodolinkFixture.h"

#include <vector>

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

// Waits for the events first and for the pool second. The pool is drained even when the events did
// not come in time; the result tells just whether they came.
bool NodolinkFixture::Settle(std::size_t count)
{
    const bool arrived = m_events->WaitForCount(count, kEventTimeoutMs);
    m_bus->GetTaskPool()->Wait(0);
    return arrived;
}

long long NodolinkFixture::AddAndWait(const std::string& ip, int port, int kind, const std::string& password)
{
    // add, then the login attempt: its record, plus an update and the
    // channel load when it succeeded
    return AddDeviceAndWait(ip, port, "admin", password, kind, kEventTimeoutMs,
                            [](long long uniqueId, const std::vector<std::string>& events) {
                                // The trailing " on=" ends the number, so device 1 does not match
                                // a record of device 10.
                                const std::string record = "org u" + std::to_string(uniqueId) + " on=";
                                const std::string channel = " u" + std::to_string(uniqueId);
                                std::size_t loginRecords = 0;
                                std::size_t channels = 0;
                                bool online = false;
                                for (const std::string& text : events) {
                                    // The add itself publishes a record with upd=0; requiring
                                    // upd=1 skips it, so the wait does not end before the login
                                    // attempt.
                                    if (text.find(record) == 0 && text.find("upd=1") != std::string::npos) {
                                        ++loginRecords;
                                        online = text.find("on=1") != std::string::npos;
                                    }
                                    if (text.find("channels ") == 0 && text.find(channel) != std::string::npos)
                                        ++channels;
                                }
                                // A failed login ends with its record. After a successful one the
                                // channel event must have come as well.
                                return loginRecords > 0 && (!online || channels > 0);
                            });
}

// A device object knows its address from the moment it is added, and keeps
// it while pages on other threads read it: GetIP() hands out a pointer into
// the object, so the text must never be rewritten under a reader. Another
// address (an update) is another object.

#include "NodolinkFixture.h"

#include <services/devicemgr/DeviceCodes.h>
#include <simworld/SimControl.h>

#include <QDateTime>

#include <atomic>
#include <string>
#include <thread>

using namespace DeviceMgr;
using velmora::sim::SimControl;

namespace {

struct AddressCase {
    const char* what;
    const char* ip;
    int port;
    int kind;
    int shownPort;    // what GetPort() tells (a controller tells none: 0)
    const char* hold; // the SDK login held while the test reads, or null
    const char* target;
};

void PrintTo(const AddressCase& c, std::ostream* os)
{
    *os << c.what;
}

// A decoder and a platform of the world, held in their SDK's login; a
// room-equipment controller on a loopback port nobody listens on, whose
// login fails at once.
const AddressCase kCases[] = {
    {"decoder", "10.1.0.1", 37777, DEVICE_KIND_NET, 37777, "VQNET_Login", "10.1.0.1:37777"},
    {"platform", "10.0.0.50", 443, DEVICE_KIND_PLATFORM, 443, "ZEKSDK_Login", "plat"},
    {"controller", "127.0.0.1", 1, DEVICE_KIND_AMBIX, 0, nullptr, nullptr},
};

// Reads the device of a record on its own thread, as a page does, until
// stopped: counts the reads and those that did not show the address.
class AddressReader {
public:
    AddressReader(SDKDeviceMgrSvr* proxy, long long uniqueId, const AddressCase& c)
        : m_thread([this, proxy, uniqueId, c] {
              while (!m_stop) {
                  if (std::shared_ptr<IDevice> device = proxy->GetDeviceEx(uniqueId).lock()) {
                      const char* ip = device->GetIP();
                      if (!ip || std::string(ip) != c.ip || device->GetPort() != c.shownPort)
                          ++m_wrong;
                      ++m_reads;
                  }
                  std::this_thread::yield();
              }
          })
    {
    }
    ~AddressReader() { Stop(); }
    void Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    // Waits (bounded) until the reader has read at least count times more.
    bool WaitForReads(int count)
    {
        const int target = m_reads + count;
        const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + kEventTimeoutMs;
        while (m_reads < target) {
            if (QDateTime::currentMSecsSinceEpoch() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    int Reads() const { return m_reads; }
    int Wrong() const { return m_wrong; }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_reads{0};
    std::atomic<int> m_wrong{0};
    std::thread m_thread;
};

class AddressTest : public NodolinkFixture, public ::testing::WithParamInterface<AddressCase> {
protected:
    std::string WorldText() override
    {
        return "{\"decoders\": [" + DecoderJson("10.1.0.1", 37777, "\"name\": \"Wall decoder\", \"channels\": 4") +
               "], \"platforms\": [{\"id\": \"plat\", \"ip\": \"10.0.0.50\", \"port\": 443, \"serverType\": 1, "
               "\"users\": [{\"name\": \"admin\", \"password\": \"admin123\"}]}]}";
    }
    // Waits until the login of record 1 ended (its record with upd=1), then
    // until the pool is idle.
    bool WaitForLoginEnd()
    {
        const bool ended = m_events->WaitUntil(0, kEventTimeoutMs, [](const std::vector<std::string>& events) {
            for (const std::string& text : events)
                if (text.find("org u1 ") == 0 && text.find("upd=1") != std::string::npos)
                    return true;
            return false;
        });
        m_bus->GetTaskPool()->Wait(0);
        return ended;
    }
};

} // namespace

TEST_P(AddressTest, TheAddedDeviceShowsItsAddressToOtherThreadsThroughItsFirstLogin)
{
    const AddressCase& c = GetParam();
    if (c.hold)
        SimControl::holdCalls(c.hold, false, c.target);
    ASSERT_TRUE(m_proxy->AddDevice("Device", c.ip, static_cast<unsigned short>(c.port), "admin", "admin123", c.kind));
    AddressReader reader(m_proxy.get(), 1, c);
    if (c.hold) {
        // The login stands still in the SDK: the object is there, not logged in.
        ASSERT_TRUE(SimControl::waitForHeldCalls(c.hold, 1, kEventTimeoutMs));
        ASSERT_TRUE(reader.WaitForReads(50));
        EXPECT_EQ(reader.Wrong(), 0) << "read before the login answered";
        SimControl::releaseCalls(c.hold);
    }
    // Reading on while the login writes what it learnt.
    ASSERT_TRUE(WaitForLoginEnd());
    ASSERT_TRUE(reader.WaitForReads(50));
    reader.Stop();
    EXPECT_EQ(reader.Wrong(), 0) << "of " << reader.Reads() << " reads";

    const std::shared_ptr<IDevice> device = Device(1);
    ASSERT_NE(device, nullptr);
    EXPECT_STREQ(device->GetIP(), c.ip);
    EXPECT_EQ(device->GetPort(), c.shownPort);
    EXPECT_EQ(Record(1).online, c.hold != nullptr);
}

INSTANTIATE_TEST_SUITE_P(Kinds, AddressTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<AddressCase>& info) {
                             return std::string(info.param.what);
                         });

struct UpdateCase {
    const char* what;
    const char* ip; // the address the update gives the decoder added at 10.1.0.1
    bool sameObject;
};

static void PrintTo(const UpdateCase& c, std::ostream* os)
{
    *os << c.what;
}

class AddressUpdateTest : public NodolinkFixture, public ::testing::WithParamInterface<UpdateCase> {
protected:
    std::string WorldText() override
    {
        return "{\"decoders\": [" + DecoderJson("10.1.0.1", 37777, "\"name\": \"Wall decoder\", \"channels\": 4") +
               ", " + DecoderJson("10.1.0.2", 37777, "\"name\": \"Second decoder\", \"channels\": 4") +
               "], \"platforms\": []}";
    }
};

// An update to another address gives the record another object (as another
// kind does): whoever still holds the old one reads the old address, the
// record's object shows the new one. The same address keeps the object.
TEST_P(AddressUpdateTest, AnotherAddressIsAnotherObject)
{
    const UpdateCase& c = GetParam();
    const long long uid = AddAndWait("10.1.0.1", 37777, DEVICE_KIND_NET);
    ASSERT_GT(uid, 0);
    const std::shared_ptr<IDevice> old = Device(uid);
    ASSERT_NE(old, nullptr);
    ASSERT_TRUE(old->IsOnline());

    // The kind the login found: another kind would be another object too.
    const int kind = Record(uid).deviceKind;
    const std::size_t from = m_events->Texts().size();
    ASSERT_EQ(m_proxy->UpdateDevice("Renamed", c.ip, 37777, "admin", "admin123", kind, uid), 1);
    ASSERT_TRUE(m_events->WaitForPrefix("org u" + std::to_string(uid) + " on=1", from, kEventTimeoutMs));
    m_bus->GetTaskPool()->Wait(0);

    const std::shared_ptr<IDevice> now = Device(uid);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now == old, c.sameObject);
    EXPECT_STREQ(now->GetIP(), c.ip);
    EXPECT_EQ(now->GetPort(), 37777);
    EXPECT_STREQ(now->GetName(), "Renamed");
    EXPECT_EQ(now->GetUniqueId(), uid);
    EXPECT_TRUE(now->IsOnline());
    EXPECT_EQ(now->GetDeviceId(), Record(uid).deviceId);
    EXPECT_STREQ(old->GetIP(), "10.1.0.1") << "the old object's text never changes";
    EXPECT_EQ(SimControl::sessionCount("10.1.0.1:37777"), c.sameObject ? 1 : 0);
    EXPECT_EQ(SimControl::sessionCount("10.1.0.2:37777"), c.sameObject ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, AddressUpdateTest,
                         ::testing::Values(UpdateCase{"sameAddress", "10.1.0.1", true},
                                           UpdateCase{"otherAddress", "10.1.0.2", false}),
                         [](const ::testing::TestParamInfo<UpdateCase>& info) { return std::string(info.param.what); });

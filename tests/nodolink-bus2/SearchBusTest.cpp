// The online device search through the bus.
#include "Bus2Fixture.h"

#include <HeldPorts.h>

#include <simworld/SimControl.h>
#include <vqnetsdk/VqNetErrors.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>
#include <thread>

using velmora::sim::SimControl;

namespace {

using SearchBusTest = Bus2Fixture;

// Keeps the order and the thread details of the events; 6 is the length of "found " with its
// space.
std::vector<RecordedEvent> Found(const std::vector<RecordedEvent>& events)
{
    std::vector<RecordedEvent> found;
    for (const RecordedEvent& event : events) {
        if (event.text.compare(0, 6, "found ") == 0)
            found.push_back(event);
    }
    return found;
}

TEST_F(SearchBusTest, BroadcastReportsFromTheSdkThreadAndStopsWhenTold)
{
    // The page calls from a thread of its own; answers come on the SDK's.
    std::thread::id caller;
    // The async launch policy forces a separate thread, and get() waits for it, so caller is set
    // before it is read below.
    long handle = std::async(std::launch::async, [&]() {
                      caller = std::this_thread::get_id();
                      return m_proxy->HandleStartSearchDevice();
                  }).get();
    EXPECT_GE(handle, 0x10000000L);
    // Only two different texts are accepted below, so four events mean that at least one device
    // was reported more than once: the search repeats until it is stopped.
    ASSERT_TRUE(m_events->WaitForCount(4, kWaitMs));
    EXPECT_TRUE(m_proxy->StopSearchDevices());
    // Counted after the stop has returned, so any report that still arrives during the pause makes
    // the two counts differ.
    const size_t seen = Found(m_events->Snapshot()).size();
    std::this_thread::sleep_for(std::chrono::milliseconds(30)); // many search rounds
    const std::vector<RecordedEvent> found = Found(m_events->Snapshot());
    EXPECT_EQ(found.size(), seen);
    ASSERT_GE(found.size(), 4u);
    for (const RecordedEvent& event : found) {
        EXPECT_TRUE(event.onSimulatorThread);
        EXPECT_NE(event.thread, caller);
        EXPECT_NE(event.thread, std::this_thread::get_id());
        EXPECT_TRUE(event.text == "found 10.1.0.1:37777 NVD aa:bb:cc:00:00:01" ||
                    event.text == "found 10.1.0.2:37777 BIGSCREEN aa:bb:cc:00:00:02")
            << event.text;
    }
}

TEST_F(SearchBusTest, RetryUsesALocalPortThatIsReallyFree)
{
    // Ports at the start of the range are bound on 127.0.0.1.
    const HeldPorts held(5051, 5070);
    // One forced failure makes the first start fail, so a non-zero handle shows that a further
    // attempt was made.
    SimControl::failCall("VQNET_StartSearchDevices", VQ_ERR_BUSY, 1);
    EXPECT_NE(m_proxy->HandleStartSearchDevice(), 0);
    const int port = SimControl::searchPort();
    EXPECT_GE(port, 5051);
    EXPECT_LE(port, 5599);
    // The chosen port must lie beyond all the held ones, so the choice has to step over the
    // occupied start of the range.
    for (int taken : held.Ports())
        EXPECT_GT(port, taken);
    // Free indeed: it can be bound on every local address right now.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(static_cast<unsigned short>(port));
    // SO_REUSEADDR is not set, so the bind fails if another TCP socket still has the port.
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
    EXPECT_TRUE(m_proxy->StopSearchDevices());
}

TEST_F(SearchBusTest, AddressListIsCutTo256AndFinishes)
{
    std::vector<std::string> ips;
    for (int i = 0; i < 300; ++i)
        ips.push_back("10.200." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1));
    ips[10] = "10.1.0.3";  // hidden from broadcasts, answers when asked
    ips[255] = "10.1.0.1"; // the last address searched
    // This device does exist and answers broadcasts, so its absence from the results can only come
    // from the cut.
    ips[256] = "10.1.0.2"; // beyond the limit
    EXPECT_TRUE(m_proxy->HandleSearchDevice("127.0.0.1", ips));
    ips.clear(); // the call took its own copy
    ASSERT_TRUE(m_events->WaitForPrefix("search finished", 0, kWaitMs));
    m_bus->GetTaskPool()->Wait(0);
    // Results follow the order of the list, index 10 before index 255, and the finish comes after
    // both.
    const std::vector<std::string> expected = {"found 10.1.0.3:37777 NVD 00:00:00:00:00:00",
                                               "found 10.1.0.1:37777 NVD aa:bb:cc:00:00:01", "search finished"};
    EXPECT_EQ(m_events->Texts(), expected);
    for (const RecordedEvent& event : m_events->Snapshot())
        EXPECT_NE(event.thread, std::this_thread::get_id());
}

} // namespace

// Broadcast search, address-list search and the bus methods of the search.
#include "SearchFixture.h"

#include "search/LocalPort.h"
#include "search/SearchRecords.h"

#include <HeldPorts.h>

#include <simworld/SimControl.h>
#include <vqnetsdk/VqNetErrors.h>

#include <chrono>
#include <thread>

using velmora::sim::SimControl;

namespace {

using SearchTest = SearchFixture;

TEST_F(SearchTest, MethodsAreRegisteredInOrderWithTheirExactTypes)
{
    const std::vector<std::string> expected = {"Nodolink.HandleStartSearchDevice", "Nodolink.HandleSearchDevice",
                                               "Nodolink.StopSearchDevices"};
    EXPECT_EQ(m_methodOrder, expected);
    // The argument must be held as const char*. The same text held as std::string is refused
    // below, because matching goes by the exact type and does not convert.
    const char* localIp = "127.0.0.1";
    const boost::any args[2] = {boost::any(localIp), boost::any(std::vector<std::string>())};
    EXPECT_TRUE(m_methods["Nodolink.HandleSearchDevice"].at(0)->IsMatch(args, 2));
    const boost::any wrong[2] = {boost::any(std::string("127.0.0.1")), boost::any(std::vector<std::string>())};
    EXPECT_FALSE(m_methods["Nodolink.HandleSearchDevice"].at(0)->IsMatch(wrong, 2));
    EXPECT_TRUE(m_methods["Nodolink.StopSearchDevices"].at(0)->IsMatch(nullptr, 0));
    const boost::any result = m_methods["Nodolink.HandleStartSearchDevice"].at(0)->Invoke(nullptr, 0);
    // The pointer form of any_cast gives null for another type, so a wrong result type fails here
    // and does not throw in the next line.
    ASSERT_TRUE(boost::any_cast<long>(&result) != nullptr);
    EXPECT_NE(boost::any_cast<long>(result), 0);
    // The Invoke() above really started a search, which would otherwise run on into the teardown.
    m_search->StopSearchDevices();
}

TEST_F(SearchTest, BroadcastAnswersComeFromTheSdkThreadUntilStopped)
{
    const long handle = m_search->HandleStartSearchDevice();
    EXPECT_GE(handle, 0x10000000L);
    ASSERT_TRUE(WaitForAnswers(6)); // three rounds of the two searchable decoders
    EXPECT_TRUE(m_search->StopSearchDevices());
    // Counted only after the stop returned, so the comparison below also fails if a late answer
    // slips in. At 20 us a round, 30 ms would hold about 1500 rounds.
    const size_t answered = Answers().size();
    // Rounds come every 20 us: a stopped search would show many more by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(Answers().size(), answered);
    EXPECT_FALSE(m_search->StopSearchDevices()); // the handle is stopped already

    bool sawWallOne = false;
    for (const SearchAnswer& answer : Answers()) {
        EXPECT_FALSE(answer.finish);
        EXPECT_TRUE(answer.onSimulatorThread);
        EXPECT_NE(answer.thread, std::this_thread::get_id());
        EXPECT_NE(answer.msg.ip, "10.1.0.3"); // hidden from broadcasts
        // The expected texts are the model, serial number and gateway that the fixture's world
        // gives this decoder.
        if (answer.msg.ip == "10.1.0.1") {
            sawWallOne = true;
            EXPECT_EQ(answer.msg.deviceType, "NVD");
            EXPECT_EQ(answer.msg.text1, "QUILLON");
            EXPECT_EQ(answer.msg.text2, "SN-1");
            EXPECT_EQ(answer.msg.value1, 4);
            EXPECT_EQ(answer.msg.port, 37777);
            EXPECT_EQ(answer.msg.text3, "255.255.255.0");
            EXPECT_EQ(answer.msg.text4, "10.1.0.254");
            EXPECT_EQ(answer.msg.mac, "aa:bb:cc:00:00:01");
        }
    }
    EXPECT_TRUE(sawWallOne);
}

TEST_F(SearchTest, RetryListensOnAReallyFreePort)
{
    // Occupies ports at the start of the range, so the retry has to step over them to find a free
    // one.
    HeldPorts held(Nodolink::kSearchPortFirst, Nodolink::kSearchPortFirst + 9);
    // Fails just one call: the first start gets the busy error and the retry goes through.
    SimControl::failCall("VQNET_StartSearchDevices", VQ_ERR_BUSY, 1);
    const long handle = m_search->HandleStartSearchDevice();
    ASSERT_NE(handle, 0);
    const int port = SimControl::searchPort();
    EXPECT_LE(port, Nodolink::kSearchPortLast);
    // Past every port we hold (other programs may hold more of the range,
    // so only ours are checked) ...
    for (int taken : held.Ports())
        EXPECT_GT(port, taken);
    // ... and free indeed.
    EXPECT_FALSE(Nodolink::IsPortInUse(port));
    EXPECT_TRUE(m_search->StopSearchDevices());
}

TEST_F(SearchTest, StartThatFailsTwiceReportsNothing)
{
    // Two failures use up both the first attempt and the retry, so the handle is 0 and there is
    // nothing to stop afterwards.
    SimControl::failCall("VQNET_StartSearchDevices", VQ_ERR_BUSY, 2);
    EXPECT_EQ(m_search->HandleStartSearchDevice(), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(Answers().empty());
    EXPECT_FALSE(m_search->StopSearchDevices());
}

TEST_F(SearchTest, AddressListSearchRunsOnThePoolAndFinishes)
{
    // The middle address belongs to no device and gets no answer, so three entries are expected:
    // two devices in the order of the list, then the finish marker.
    const std::vector<std::string> ips = {"10.1.0.3", "10.9.9.9", "10.1.0.1"};
    EXPECT_TRUE(m_search->HandleSearchDevice("127.0.0.1", ips));
    ASSERT_TRUE(WaitForFinish(1));
    const std::vector<SearchAnswer> answers = Answers();
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0].msg.ip, "10.1.0.3"); // hidden from broadcasts only
    EXPECT_EQ(answers[1].msg.ip, "10.1.0.1");
    EXPECT_TRUE(answers[0].onSimulatorThread);
    EXPECT_TRUE(answers[2].finish);
    EXPECT_NE(answers[2].thread, std::this_thread::get_id());
}

TEST_F(SearchTest, OnlyTheFirst256AddressesAreSearched)
{
    // The numbering keeps the last part between 1 and 250: index 249 ends in 0.250, index 250 in
    // 1.1 and index 299 in 1.50.
    std::vector<std::string> ips;
    for (int i = 0; i < 300; ++i)
        ips.push_back("10.200." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1));
    // Both replaced entries are real decoders, one at index 10 and one at 280, past the limit of
    // 256. Only the cut can explain why the second does not answer.
    ips[10] = "10.1.0.1";
    ips[280] = "10.1.0.2";
    // A null local address is accepted here.
    EXPECT_TRUE(m_search->HandleSearchDevice(nullptr, ips));
    ASSERT_TRUE(WaitForFinish(1));
    EXPECT_EQ(AnsweredIps(), std::vector<std::string>{"10.1.0.1"});
}

TEST_F(SearchTest, EmptyListStillFinishes)
{
    // Whoever waits for the end of a search relies on the finish message, so it must come even
    // when there is nothing to ask.
    EXPECT_TRUE(m_search->HandleSearchDevice("127.0.0.1", std::vector<std::string>()));
    ASSERT_TRUE(WaitForFinish(1));
    EXPECT_TRUE(AnsweredIps().empty());
}

TEST_F(SearchTest, FailedAddressSearchStillFinishes)
{
    SimControl::failCall("VQNET_SearchDevicesByIPs", VQ_ERR_TIMEOUT, 1);
    // True says only that the search was taken on; the injected timeout strikes later, and the
    // finish message still follows without any answer.
    EXPECT_TRUE(m_search->HandleSearchDevice("127.0.0.1", {"10.1.0.1"}));
    ASSERT_TRUE(WaitForFinish(1));
    EXPECT_TRUE(AnsweredIps().empty());
}

TEST_F(SearchTest, GoneServiceStopsItsSearch)
{
    EXPECT_NE(m_search->HandleStartSearchDevice(), 0);
    ASSERT_TRUE(WaitForAnswers(2));
    // Destroys the service without calling StopSearchDevices() first, so its destructor has to end
    // the running search. The fixture's later reset of the empty pointer does nothing.
    m_search.reset();
    const size_t answered = Answers().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(Answers().size(), answered);
}

TEST(SearchPortTest, FirstFreePortOfTheRangeElseTheFallback)
{
    // The lambdas capture nothing and so convert to the plain function pointer. The cases cover a
    // free first port, ports busy up to 5100 (giving 5101), only the last port 5599 free, and none
    // free, which gives 5600.
    struct Case {
        bool (*inUse)(int);
        int expected;
    } const cases[] = {
        {[](int) { return false; }, 5051},
        {[](int port) { return port <= 5100; }, 5101},
        {[](int port) { return port != 5599; }, 5599},
        {[](int port) {
             EXPECT_NE(port, 5600) << "the fallback port is not tested";
             return true;
         },
         5600},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Nodolink::ChooseSearchPort(c.inUse), c.expected);
}

TEST(SearchRecordsTest, AddressBlockTakesAtMost256CutAddresses)
{
    // The block is over 16 KB, so it lives on the heap.
    std::unique_ptr<VQ_DEVICE_IP_SEARCH_LIST> list(new VQ_DEVICE_IP_SEARCH_LIST);
    std::vector<std::string> ips;
    for (int i = 0; i < 300; ++i)
        ips.push_back("host-" + std::to_string(i));
    ips[1] = std::string(70, 'a');
    // 62 ASCII bytes, then a two-byte character that does not fit in 63
    ips[2] = std::string(62, 'b') + "\xc3\xa9";
    Nodolink::FillAddressList(ips, list.get());
    // 256 entries of 64 bytes make 16384, and 8 more bytes hold the other fields. An entry thus
    // has room for 63 bytes and the terminating zero.
    EXPECT_EQ(list->dwSize, 16392u);
    EXPECT_EQ(list->nIpCount, 256);
    EXPECT_EQ(std::string(list->szIps[0]), "host-0");
    EXPECT_EQ(std::string(list->szIps[1]), std::string(63, 'a'));
    // With the last character the text would need 64 bytes. The whole character is dropped, as
    // keeping its first byte would leave broken UTF-8.
    EXPECT_EQ(std::string(list->szIps[2]), std::string(62, 'b'));
    EXPECT_EQ(std::string(list->szIps[255]), "host-255");

    // Filling the same block again shows that old content is cleared: entry 0 still held "host-0"
    // before this call.
    Nodolink::FillAddressList(std::vector<std::string>(), list.get());
    EXPECT_EQ(list->nIpCount, 0);
    EXPECT_EQ(list->szIps[0][0], '\0');
}

} // namespace

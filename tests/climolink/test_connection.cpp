// The connection against a controller that closes, at full time scale: a
// lost connection fails waiting and later requests at once and costs no
// processor time.

#include "ControllerFixture.h"

#include <ctime>

using namespace ClimolinkTest;

namespace {

TEST_F(ControllerFixture, ClosedMidMessageFailsNowAndLaterWithoutSpinning)
{
    m_controller->SetFault(AmbixSim::Fault::CloseMidMessage);
    auto lamp = Device<ControlOrdinaryLamp>("lamp-1", "CommLight");
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(AMBIX_API_ControlOrdinaryLamp(m_handle, &lamp), -1);
    // 2500 ms is half of the unscaled 5 s answer time, so a pass means that the closing itself
    // ended the request.
    EXPECT_LT(MsSince(start), 2500) << "the request fails when the connection goes, not after 5 s";

    // std::clock counts the processor time of the whole process, all threads together. One
    // spinning thread would use about 300 ms during this sleep, twice the limit.
    const std::clock_t cpuBefore = std::clock();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpuBefore) / CLOCKS_PER_SEC;
    EXPECT_LT(cpuMs, 150.0) << "no reactor thread spins on the closed socket";

    start = std::chrono::steady_clock::now();
    EXPECT_EQ(AMBIX_API_ControlOrdinaryLamp(m_handle, &lamp), -1);
    EXPECT_LT(MsSince(start), 1000);
}

TEST_F(ControllerFixture, SplitFramesAreReassembled)
{
    m_controller->SetFault(AmbixSim::Fault::SplitFrames);
    auto list = std::make_unique<tagAmbixDeviceArray>();
    ASSERT_EQ(AMBIX_API_GetDeviceList(m_handle, "All", list.get()), 0);
    // The fixture's default controller has six devices; all must survive the cutting of the answer
    // into pieces.
    EXPECT_EQ(list->Count, 6);
}

TEST(Login, NothingListeningIsErrorNine)
{
    ASSERT_EQ(AMBIX_API_Init(nullptr, nullptr), 1);
    // Started only to obtain a port number, then stopped so that nothing listens there.
    AmbixSim::FakeController controller;
    ASSERT_TRUE(controller.Start());
    const int port = controller.Port();
    controller.Stop();
    int error = 0;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(AMBIX_API_Login("127.0.0.1", port, &error), 0);
    EXPECT_EQ(error, 9);
    EXPECT_LT(MsSince(start), 5500);
    // Reset so that the second 9 has to come from this call, which fails on the address text.
    error = 0;
    EXPECT_EQ(AMBIX_API_Login("not an address", port, &error), 0);
    EXPECT_EQ(error, 9);
}

TEST(Lifecycle, UnInitKeepsTheReactorWhileSessionsAreOpen)
{
    ASSERT_EQ(AMBIX_API_Init(nullptr, nullptr), 1);
    AmbixSim::FakeController controller;
    ASSERT_TRUE(controller.Start());
    int error = -1;
    const long handle = AMBIX_API_Login("127.0.0.1", controller.Port(), &error);
    ASSERT_NE(handle, 0);
    // With a session open UnInit returns 0 and leaves the library running; once Logout has ended
    // the session it returns 1.
    EXPECT_EQ(AMBIX_API_UnInit(), 0);
    auto lamp = Device<ControlOrdinaryLamp>("lamp-1", "CommLight");
    EXPECT_EQ(AMBIX_API_ControlOrdinaryLamp(handle, &lamp), 0) << "the session still works";
    EXPECT_EQ(AMBIX_API_Logout(handle), 1);
    EXPECT_EQ(AMBIX_API_UnInit(), 1);
    // This also leaves the library initialised for tests that follow in the same program.
    EXPECT_EQ(AMBIX_API_Init(nullptr, nullptr), 1) << "the library comes up again";
}

} // namespace

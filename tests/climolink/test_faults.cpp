// Faults of the controller with the library's waits scaled (the program runs
// with VELMORA_CLIMOLINK_TIME_SCALE=0.05: 5 s are 250 ms, 60 s are 3 s).

#include "ControllerFixture.h"

#include <LogRecorder.h>

#include <mutex>

using namespace ClimolinkTest;

namespace {

const double kScale = 0.05;

int ScaledMs(int ms)
{
    return static_cast<int>(ms * kScale);
}

struct Drops {
    std::mutex mutex;
    std::vector<long> handles;
    std::vector<std::string> addresses;
    std::chrono::steady_clock::time_point at;
};

Drops g_drops;

void OnDrop(long handle, const char* ip, int port, void* user)
{
    auto* drops = static_cast<Drops*>(user);
    std::lock_guard<std::mutex> lock(drops->mutex);
    drops->handles.push_back(handle);
    drops->addresses.push_back(std::string(ip) + ":" + std::to_string(port));
    drops->at = std::chrono::steady_clock::now();
}

class Faults : public ControllerFixture {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(AMBIX_API_Init(&OnDrop, &g_drops), 1); }
};

struct FaultCase {
    const char* name;
    AmbixSim::Fault fault;
    int code;   // answer code, 0 for 200
    int result; // of a lamp control
    bool waitsForTheTimeout;
};

void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << c.name;
}

class FaultTable : public Faults, public testing::WithParamInterface<FaultCase> {};

TEST_P(FaultTable, RequestsEndWithinTheAnswerTime)
{
    m_controller->SetFault(GetParam().fault);
    m_controller->SetAnswerCode(GetParam().code);
    auto lamp = Device<ControlOrdinaryLamp>("lamp-1", "CommLight");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(AMBIX_API_ControlOrdinaryLamp(m_handle, &lamp), GetParam().result);
    const long long elapsed = MsSince(start);
    if (GetParam().waitsForTheTimeout) {
        EXPECT_GE(elapsed, ScaledMs(5000) - 20);
    }
    EXPECT_LT(elapsed, ScaledMs(5000) + 1500);
}

INSTANTIATE_TEST_SUITE_P(Table, FaultTable,
                         testing::Values(FaultCase{"Garbage", AmbixSim::Fault::Garbage, 0, -1, true},
                                         FaultCase{"Silence", AmbixSim::Fault::Silence, 0, -1, true},
                                         FaultCase{"ClosedMidMessage", AmbixSim::Fault::CloseMidMessage, 0, -1, false},
                                         FaultCase{"SplitFrames", AmbixSim::Fault::SplitFrames, 0, 0, false},
                                         FaultCase{"ChosenCode", AmbixSim::Fault::None, 403, -1, false}),
                         [](const testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

// Several controllers may be logged in: a request that got no answer names
// the controller it went to.
TEST_F(Faults, AFailedSendNamesTheControllersAddress)
{
    BedrockTest::LogRecorder log;
    m_controller->SetFault(AmbixSim::Fault::Silence);
    auto lamp = Device<ControlOrdinaryLamp>("lamp-1", "CommLight");
    EXPECT_EQ(AMBIX_API_ControlOrdinaryLamp(m_handle, &lamp), -1);
    EXPECT_EQ(log.count("[127.0.0.1:" + std::to_string(m_controller->Port()) + "] send failed\n"), 1);
}

TEST_F(Faults, RefusedLoginIsErrorNine)
{
    m_controller->SetFault(AmbixSim::Fault::Refuse);
    int error = 0;
    EXPECT_EQ(AMBIX_API_Login("127.0.0.1", m_controller->Port(), &error), 0);
    EXPECT_EQ(error, 9);
}

TEST_F(Faults, OnlyTheNextAnswersOfOneActionFail)
{
    m_controller->FailNextAnswers(2, 503, "ConfigSceneMode");
    auto lamp = Device<ControlOrdinaryLamp>("lamp-1", "CommLight");
    lamp.On = 1;
    EXPECT_EQ(AMBIX_API_ControlOrdinaryLamp(m_handle, &lamp), 0) << "another action is answered as before";
    auto mode = std::make_unique<tagAmbixSceneMode>();
    for (int attempt = 1; attempt <= 3; ++attempt) {
        std::memset(mode.get(), 0, sizeof *mode);
        mode->Mode = "New";
        std::strcpy(mode->Scenes[0].Name, "Evening");
        std::strcpy(mode->Scenes[0].CommLight[0].DeviceID, "lamp-1");
        EXPECT_EQ(AMBIX_API_ManagerContextualMode(m_handle, mode.get()), attempt <= 2 ? -1 : 0) << attempt;
    }
    EXPECT_EQ(m_controller->Scenes().size(), 1u) << "a failed answer changed nothing";
}

TEST_F(Faults, ASilentControllerIsDroppedOnceAfterSixtySeconds)
{
    auto lamp = Device<ControlOrdinaryLamp>("lamp-1", "CommLight");
    ASSERT_EQ(AMBIX_API_ControlOrdinaryLamp(m_handle, &lamp), 0);
    const auto lastByte = std::chrono::steady_clock::now();
    m_controller->SetFault(AmbixSim::Fault::Silence);
    {
        std::lock_guard<std::mutex> lock(g_drops.mutex);
        g_drops.handles.clear();
        g_drops.addresses.clear();
    }
    ASSERT_TRUE(eventually(
        [&] {
            std::lock_guard<std::mutex> lock(g_drops.mutex);
            return !g_drops.handles.empty();
        },
        ScaledMs(65000) + 3000));
    std::this_thread::sleep_for(std::chrono::milliseconds(ScaledMs(10000))); // room for a second one
    std::lock_guard<std::mutex> lock(g_drops.mutex);
    ASSERT_EQ(g_drops.handles.size(), 1u) << "one callback per dropped session";
    EXPECT_EQ(g_drops.handles[0], m_handle);
    EXPECT_EQ(g_drops.addresses[0], "127.0.0.1:" + std::to_string(m_controller->Port()));
    const long long after = std::chrono::duration_cast<std::chrono::milliseconds>(g_drops.at - lastByte).count();
    EXPECT_GE(after, ScaledMs(60000) - 20);
    EXPECT_LE(after, ScaledMs(65000) + 500) << "a scaled 60 to 65 s, with room for a loaded machine";
    EXPECT_EQ(AMBIX_API_ControlOrdinaryLamp(m_handle, &lamp), -1) << "the handle is gone";
    EXPECT_EQ(AMBIX_API_Logout(m_handle), 0);
    m_handle = 0;
    // Registers were sent during the silence, all with sequence number 99.
    int registers = 0;
    for (const auto& r : m_controller->Requests())
        if (r.action == "Register") {
            ++registers;
            EXPECT_EQ(r.seq, 99);
        }
    EXPECT_GE(registers, 2);
    // Not waited for, a Register still goes once per answer time (from 10 s
    // of silence on, about ten in the minute), not at every walk.
    EXPECT_LE(registers, 15);
}

} // namespace

// A controller slow to list its devices: the list asked for is given up at
// the answer time, and its late answer is not taken for the next ask, which
// the controller, quick again, answers with its devices.
TEST_F(Faults, ADeviceListGivenUpOnIsAskedAgainAndItsLateAnswerIsNotTakenForTheNext)
{
    m_controller->HoldDeviceListAnswers();
    auto list = std::make_unique<tagAmbixDeviceArray>();
    std::memset(list.get(), 0, sizeof *list);
    EXPECT_EQ(AMBIX_API_GetDeviceList(m_handle, "All", list.get()), -1) << "no answer in time";
    EXPECT_EQ(list->Count, 0);
    ASSERT_EQ(m_controller->Held(), 1);
    m_controller->ReleaseHeld(); // answered late, then at once
    std::memset(list.get(), 0, sizeof *list);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(AMBIX_API_GetDeviceList(m_handle, "All", list.get()), 0);
    EXPECT_LT(MsSince(start), ScaledMs(5000)) << "answered, not timed out";
    const std::vector<AmbixSim::SimDevice> devices = AmbixSim::DefaultDevices();
    ASSERT_EQ(list->Count, static_cast<int>(devices.size()));
    for (std::size_t i = 0; i < devices.size(); ++i)
        EXPECT_STREQ(list->Items[i].DeviceID, devices[i].id.c_str());
    EXPECT_EQ(m_controller->Held(), 0);
}

// Requests through the exports against the fake controller: what the
// controller saw, how its answers map to results, and the status readers.

#include "ControllerFixture.h"

#include <algorithm>
#include <atomic>
#include <functional>

using namespace ClimolinkTest;

namespace {

// Runs the exported request calls against the fake controller and checks both directions: the
// methods that a filled record turns into, and the values that the controller's answers turn into.
// The tables hold a call as a function of the session handle, so that the fixture can log in first
// and the case can run afterwards. Most checks compare the return code with the controller's
// request log, which starts with the login's Register unless a test clears it. The last tests
// cover null arguments, handles, sequence numbers, callers on several threads and a logout in the
// middle of a request.
struct ControlCase {
    const char* name;
    // Gets the handle at run time, because the table is built before any session exists.
    std::function<int(long)> call;
    std::vector<std::string> methods; // as the controller saw them
};

void PrintTo(const ControlCase& c, std::ostream* os)
{
    *os << c.name;
}

// Kept apart from the table because the result mapping test needs the same valid control call.
ControlCase LampCase()
{
    return {"OrdinaryLampAlwaysSwitches",
            [](long h) {
                auto lamp = Device<ControlOrdinaryLamp>("lamp-1", "CommLight");
                lamp.On = 1;
                lamp.Online = 7; // never sent
                return AMBIX_API_ControlOrdinaryLamp(h, &lamp);
            },
            {"SetPower(On=1)"}};
}

// Fields given through Set count as present, and each present field that has a method adds one to
// the expected list. A record with nothing set expects an empty list, but the request itself is
// still sent and must succeed.
std::vector<ControlCase> ControlCases()
{
    return {
        LampCase(),
        {"DimmingLampPowerAndBrightness",
         [](long h) {
             auto lamp = Device<ControlDimmingLamp>("dimmer-1", "LevelLight");
             Set(lamp.On, 1);
             Set(lamp.Bright, 70);
             return AMBIX_API_ControlDimmingLamp(h, &lamp);
         },
         {"SetPower(On=1)", "SetBright(Bright=70)"}},
        {"DimmingLampNothingSet",
         [](long h) {
             auto lamp = Device<ControlDimmingLamp>("dimmer-1", "LevelLight");
             return AMBIX_API_ControlDimmingLamp(h, &lamp);
         },
         {}},
        {"CurtainCloseAndShading",
         [](long h) {
             auto curtain = Device<ControlCurtains>("curtain-1", "Curtain");
             // Action 1 becomes Close, while the unknown value 5 in the next curtain case becomes
             // a method without a name, seen as "()".
             Set(curtain.Action, 1);
             Set(curtain.Shading, 30);
             return AMBIX_API_ControlCurtains(h, &curtain);
         },
         {"Close()", "SetShading(Shading=30)"}},
        {"CurtainUnknownActionSendsEmptyMethod",
         [](long h) {
             auto curtain = Device<ControlCurtains>("curtain-1", "Curtain");
             Set(curtain.Action, 5);
             return AMBIX_API_ControlCurtains(h, &curtain);
         },
         {"()"}},
        {"AirConditionerEveryField",
         [](long h) {
             auto air = Device<ControlAirConditioning>("aircon-1", "AirCondition");
             // All six fields are set to show the fixed order of the methods. The cold and the
             // heat value both travel under the parameter name Temperature, so only the method
             // name tells them apart.
             Set(air.On, 1);
             Set(air.Temperature, 22);
             Set(air.ColdTemperature, 18);
             Set(air.HeatTemperature, 30);
             Set(air.Mode, 2);
             Set(air.WindSpeed, 3);
             return AMBIX_API_ControlAirConditioning(h, &air);
         },
         {"SetPower(On=1)", "SetTemperature(Temperature=22)", "SetColdTemperature(Temperature=18)",
          "SetHeatTemperature(Temperature=30)", "SetMode(Mode=2)", "SetWindSpeed(WindSpeed=3)"}},
        {"AirConditionerFreshRecordSendsOnlyItsName",
         [](long h) {
             auto air = Device<ControlAirConditioning>("aircon-1", "AirCondition");
             return AMBIX_API_ControlAirConditioning(h, &air);
         },
         {}},
        {"MusicVolumeAndMuteOfTheFirstChannel",
         [](long h) {
             auto bgm = Device<ControlBGM>("audio-1", "AudioProcessor");
             // Type and Channel of the first entry go along with both methods, even though Mute
             // belongs to the whole record. The preset set below adds no method to the expected
             // list.
             bgm.Channels[0].Type = 2;
             bgm.Channels[0].Channel = 1;
             Set(bgm.Channels[0].Volume, 20);
             Set(bgm.Channels[1].Volume, 99); // later channels are never sent
             Set(bgm.Mute, 1);
             Set(bgm.CurrentPreset, 4);
             return AMBIX_API_ControlBGM(h, &bgm);
         },
         {"SetVolume(Type=2,Channel=1,Volume=20)", "SetMute(Type=2,Channel=1,Mute=1)"}},
        {"MusicNothingSet",
         [](long h) {
             auto bgm = Device<ControlBGM>("audio-1", "AudioProcessor");
             return AMBIX_API_ControlBGM(h, &bgm);
         },
         {}},
    };
}

class ControlRequests : public ControllerFixture, public testing::WithParamInterface<ControlCase> {};

TEST_P(ControlRequests, SendWhatTheRecordSetsAndSucceedOnResultOne)
{
    // Removes the login's request, so that the one left must come from the call under test.
    m_controller->ClearRequests();
    EXPECT_EQ(GetParam().call(m_handle), 0);
    const auto requests = m_controller->Requests();
    // One call makes one request, however many methods it holds: six for the full air conditioner,
    // none for an empty record.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].action, "Control");
    // Compares whole lists, so a changed order fails as well as a missing method.
    EXPECT_EQ(requests[0].methods, GetParam().methods);
    EXPECT_NE(requests[0].body.find("<id>"), std::string::npos) << "device controls carry the action id";
}

// The case names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Table, ControlRequests, testing::ValuesIn(ControlCases()),
                         [](const testing::TestParamInfo<ControlCase>& info) { return info.param.name; });

// Device controls and scene runs treat the same Result differently. 1 gives 0 for both and 0 gives
// -1 for both, but 3 comes back as 3 from a device control and as -1 from a scene run.
struct ResultCase {
    int result;        // the controller's Result
    int deviceControl; // what a device control gives
    int sceneControl;  // what running a scene gives
};

void PrintTo(const ResultCase& c, std::ostream* os)
{
    *os << "result " << c.result;
}

class ResultMapping : public ControllerFixture, public testing::WithParamInterface<ResultCase> {};

TEST_P(ResultMapping, OnlyResultOneIsSuccess)
{
    // Set after the login, so it applies to the two calls that follow.
    m_controller->SetControlResult(GetParam().result);
    EXPECT_EQ(LampCase().call(m_handle), GetParam().deviceControl);
    const char* scene = "scene-1";
    EXPECT_EQ(AMBIX_API_ControlContextualMode(m_handle, &scene), GetParam().sceneControl);
}

INSTANTIATE_TEST_SUITE_P(Table, ResultMapping,
                         testing::Values(ResultCase{1, 0, 0}, ResultCase{0, -1, -1}, ResultCase{3, 3, -1},
                                         ResultCase{2, 2, -1}));

TEST_F(ControllerFixture, ACodeOtherThan200FailsEveryRequest)
{
    m_controller->SetAnswerCode(500);
    auto lamp = Device<ControlOrdinaryLamp>("lamp-1", "CommLight");
    EXPECT_EQ(AMBIX_API_ControlOrdinaryLamp(m_handle, &lamp), -1);
    EXPECT_EQ(AMBIX_API_SubscribeEvent(m_handle), -1);
    auto list = Zeroed<tagAmbixDeviceArray>();
    // Any value other than a likely answer will do; it shows whether the failed call wrote to the
    // record.
    list.Count = 42;
    EXPECT_EQ(AMBIX_API_GetDeviceList(m_handle, "All", &list), -1);
    EXPECT_EQ(list.Count, 42) << "a failed request leaves its output alone";
    auto mode = Zeroed<tagAmbixSceneMode>();
    mode.Mode = "Get";
    EXPECT_EQ(AMBIX_API_ManagerContextualMode(m_handle, &mode), -1);
}

TEST_F(ControllerFixture, StatusReadsBackWhatControlsSet)
{
    auto air = Device<ControlAirConditioning>("aircon-1", "AirCondition");
    Set(air.On, 1);
    Set(air.Temperature, 21);
    Set(air.Mode, 1);
    Set(air.WindSpeed, 2);
    ASSERT_EQ(AMBIX_API_ControlAirConditioning(m_handle, &air), 0);

    auto out = Zeroed<ControlAirConditioning>();
    out.DelayTime = 9; // fields the answer does not carry keep what the caller wrote
    tagAMBIX_DEVICE_ID key = {"aircon-1", "AirCondition"};
    // The caller passes its concrete record as the common base type, and the key names the device
    // type. Both must agree, because the library fills the fields of that type.
    ASSERT_EQ(AMBIX_API_GetDeviceStatusByID(m_handle, &key, reinterpret_cast<tagAmbixBaseControl*>(&out)), 0);
    EXPECT_STREQ(out.DeviceID, "aircon-1");
    // The record was zeroed, so an empty text means nobody wrote here, although DeviceID in the
    // same record was filled in.
    EXPECT_STREQ(out.DeviceType, "") << "the caller's type field is not touched";
    EXPECT_EQ(out.DelayTime, 9);
    EXPECT_TRUE(out.On.Set);
    EXPECT_EQ(out.On.Value, 1);
    EXPECT_EQ(out.Temperature.Value, 21);
    EXPECT_EQ(out.Mode.Value, 1);
    EXPECT_EQ(out.WindSpeed.Value, 2);
    // No control has given this value, so it must be reported as not set instead of as 0.
    EXPECT_FALSE(out.ColdTemperature.Set);
    EXPECT_EQ(out.Online, 1);
}

TEST_F(ControllerFixture, StatusOfMusicFillsTheChannelsTheControllerHas)
{
    auto out = Zeroed<ControlBGM>();
    // A mark in the third entry, while the controller answers with two channels. It would be lost
    // if the call cleared the whole array first.
    out.Channels[2].Type = 77;
    tagAMBIX_DEVICE_ID key = {"audio-1", "AudioProcessor"};
    ASSERT_EQ(AMBIX_API_GetDeviceStatusByID(m_handle, &key, reinterpret_cast<tagAmbixBaseControl*>(&out)), 0);
    EXPECT_EQ(out.Channels[0].Volume.Value, AmbixSim::kSimStartVolume) << "within the controls' -56..12";
    EXPECT_EQ(out.Channels[1].Channel, 1);
    EXPECT_EQ(out.Channels[1].Volume.Value, -30);
    EXPECT_EQ(out.Channels[2].Type, 77) << "entries beyond the answer stay as they were";
    EXPECT_TRUE(out.CurrentPreset.Set);

    auto env = Zeroed<EnvironmentMonitor>();
    // The same key is reused for another device; its type changes together with the record passed
    // below.
    key = {"env-1", "EnvironmentMonitor"};
    ASSERT_EQ(AMBIX_API_GetDeviceStatusByID(m_handle, &key, reinterpret_cast<tagAmbixBaseControl*>(&env)), 0);
    EXPECT_EQ(env.Humidity, 45);
    EXPECT_EQ(env.PM25, 12);
}

TEST_F(ControllerFixture, StatusOfAnUnknownDeviceFails)
{
    auto out = Zeroed<ControlOrdinaryLamp>();
    tagAMBIX_DEVICE_ID key = {"no-such-lamp", "CommLight"};
    EXPECT_EQ(AMBIX_API_GetDeviceStatusByID(m_handle, &key, reinterpret_cast<tagAmbixBaseControl*>(&out)), -1);
}

TEST_F(ControllerFixture, StateQueryListsTheDevicesOfTheAskedTypes)
{
    tagAmbixDeviceTypeList types = {};
    // Tells how many entries of Types are meant; the rest stay null from the initializer.
    types.Count = 2;
    types.Types[0] = "CommLight";
    types.Types[1] = "Curtain";
    auto states = std::make_unique<tagAmbixDeviceStateArray>();
    ASSERT_EQ(AMBIX_API_GetDeviceStatus(m_handle, &types, states.get()), 0);
    // One lamp and one curtain are expected, so devices of types that were not asked for must not
    // appear.
    ASSERT_EQ(states->Count, 2);
    EXPECT_STREQ(states->States[0].DeviceID, "lamp-1");
    EXPECT_STREQ(states->States[1].DeviceType, "Curtain");
    EXPECT_EQ(states->States[1].Shading, 100);
}

TEST_F(ControllerFixture, NullArgumentsFailAndSendNothing)
{
    // The handle stays valid throughout, so the failures below come from the arguments and not
    // from the session.
    m_controller->ClearRequests();
    EXPECT_EQ(AMBIX_API_ControlOrdinaryLamp(m_handle, nullptr), -1);
    EXPECT_EQ(AMBIX_API_ControlBGM(m_handle, nullptr), -1);
    EXPECT_EQ(AMBIX_API_GetDeviceList(m_handle, nullptr, nullptr), -1);
    EXPECT_EQ(AMBIX_API_GetDeviceStatusByID(m_handle, nullptr, nullptr), -1);
    // The key itself is there but its id is null, so the check has to look inside the struct too.
    tagAMBIX_DEVICE_ID key = {nullptr, "CommLight"};
    auto out = Zeroed<ControlOrdinaryLamp>();
    EXPECT_EQ(AMBIX_API_GetDeviceStatusByID(m_handle, &key, reinterpret_cast<tagAmbixBaseControl*>(&out)), -1);
    EXPECT_EQ(AMBIX_API_ControlContextualMode(m_handle, nullptr), -1);
    EXPECT_EQ(AMBIX_API_ManagerContextualMode(m_handle, nullptr), -1);
    EXPECT_EQ(AMBIX_API_GetDeviceStatus(m_handle, nullptr, nullptr), -1);
    // Starts at a value other than the expected 9, so the failed login must have written it. The
    // returned handle 0 stands for no session.
    int error = -1;
    EXPECT_EQ(AMBIX_API_Login(nullptr, 1, &error), 0);
    EXPECT_EQ(error, 9);
    // An empty log proves that the arguments are checked before anything is sent.
    EXPECT_TRUE(m_controller->Requests().empty());
}

TEST_F(ControllerFixture, UnknownHandlesAreRefused)
{
    auto lamp = Device<ControlOrdinaryLamp>("lamp-1", "CommLight");
    // Covers zero, a negative value, one below the range of real handles and one above the current
    // handle. Logout answers 0 for these, where the other two calls answer -1.
    for (long handle : {0L, -1L, 12345L, m_handle + 1000}) {
        EXPECT_EQ(AMBIX_API_ControlOrdinaryLamp(handle, &lamp), -1);
        EXPECT_EQ(AMBIX_API_SetEventCallBack(handle, nullptr, nullptr), -1);
        EXPECT_EQ(AMBIX_API_Logout(handle), 0);
    }
    const long old = m_handle;
    EXPECT_EQ(AMBIX_API_Logout(old), 1);
    // The session is gone, so the fixture's handle is cleared; the calls below use the saved value
    // on purpose.
    m_handle = 0;
    EXPECT_EQ(AMBIX_API_Logout(old), 0) << "a handle logged out is gone";
    EXPECT_EQ(AMBIX_API_ControlOrdinaryLamp(old, &lamp), -1);
}

TEST_F(ControllerFixture, HandlesCountUpFromTheirRangeAndAreNeverReused)
{
    EXPECT_GE(m_handle, 0x30000000L);
    // Below 0x80000000 a handle fits a positive 32-bit integer, which the Session field of the
    // device list relies on.
    EXPECT_LT(m_handle, 0x80000000L);
    long previous = m_handle;
    for (int i = 0; i < 3; ++i) {
        AMBIX_API_Logout(m_handle);
        int error = -1;
        m_handle = AMBIX_API_Login("127.0.0.1", m_controller->Port(), &error);
        ASSERT_NE(m_handle, 0);
        // Each old session is logged out before the new login, so its number is free again and
        // still must not come back.
        EXPECT_GT(m_handle, previous);
        previous = m_handle;
    }
}

TEST_F(ControllerFixture, SequenceNumbersSkip99WhichRegisterAlwaysUses)
{
    auto lamp = Device<ControlOrdinaryLamp>("lamp-1", "CommLight");
    // A hundred controls use 1 to 98, then 100 and 101, because 99 is left out. Up to entry 98 the
    // log position equals the number; from entry 99 on the number is one higher.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(AMBIX_API_ControlOrdinaryLamp(m_handle, &lamp), 0);
    const auto requests = m_controller->Requests();
    // The Register of the login and the hundred controls.
    ASSERT_EQ(requests.size(), 101u);
    EXPECT_EQ(requests[0].action, "Register");
    EXPECT_EQ(requests[0].seq, 99);
    for (int i = 1; i <= 98; ++i)
        EXPECT_EQ(requests[static_cast<std::size_t>(i)].seq, i);
    EXPECT_EQ(requests[99].seq, 100);
    EXPECT_EQ(requests[100].seq, 101);
}

TEST_F(ControllerFixture, ConcurrentCallersEachGetTheirOwnAnswer)
{
    const int threads = 8;
    const int each = 25;
    std::vector<std::thread> callers;
    std::atomic<int> failures{0};
    for (int t = 0; t < threads; ++t)
        callers.emplace_back([&, t] {
            for (int i = 0; i < each; ++i) {
                auto lamp = Device<ControlOrdinaryLamp>("lamp-1", "CommLight");
                lamp.On = (t + i) % 2;
                // A fresh record each time, so an id left from an earlier round cannot hide a
                // wrong answer.
                auto status = Zeroed<ControlCurtains>();
                tagAMBIX_DEVICE_ID key = {"curtain-1", "Curtain"};
                // Two different requests alternate on one shared session. If a thread received an
                // answer meant for another, the curtain's id would be missing or a call would
                // fail. Failures are counted in an atomic and checked after the threads have
                // ended.
                if (AMBIX_API_ControlOrdinaryLamp(m_handle, &lamp) != 0 ||
                    AMBIX_API_GetDeviceStatusByID(m_handle, &key, reinterpret_cast<tagAmbixBaseControl*>(&status)) !=
                        0 ||
                    std::strcmp(status.DeviceID, "curtain-1") != 0)
                    ++failures;
            }
        });
    for (auto& caller : callers)
        caller.join();
    EXPECT_EQ(failures.load(), 0);
    std::vector<int> seqs;
    // Register is left out because its number is fixed and not taken from the counter.
    for (const auto& r : m_controller->Requests())
        if (r.action != "Register")
            seqs.push_back(r.seq);
    // adjacent_find only sees neighbours, so equal numbers have to be brought together first.
    std::sort(seqs.begin(), seqs.end());
    EXPECT_EQ(std::adjacent_find(seqs.begin(), seqs.end()), seqs.end()) << "no sequence number is used twice";
    // 8 threads with 25 rounds of two requests make 400.
    EXPECT_EQ(seqs.size(), static_cast<std::size_t>(threads * each * 2));
}

TEST_F(ControllerFixture, LogoutDuringARequestEndsItAtOnce)
{
    // The controller takes requests but does not answer, so the caller below stays waiting.
    m_controller->SetFault(AmbixSim::Fault::Silence);
    // Starts at 1, so the -1 checked later must come from the call.
    std::atomic<int> result{1};
    const auto start = std::chrono::steady_clock::now();
    std::thread caller([&] {
        auto lamp = Device<ControlOrdinaryLamp>("lamp-1", "CommLight");
        result = AMBIX_API_ControlOrdinaryLamp(m_handle, &lamp);
    });
    // Waits for Register and the control to be in the log. Without this the logout could come
    // first, and the call would fail for its unknown handle instead of being interrupted.
    ASSERT_TRUE(eventually([&] { return m_controller->Requests().size() == 2; }));
    EXPECT_EQ(AMBIX_API_Logout(m_handle), 1);
    // The result and the time are valid only after the caller has returned.
    caller.join();
    EXPECT_EQ(result.load(), -1);
    EXPECT_LT(MsSince(start), 4000) << "the waiting request fails when its session ends, not after 5 s";
    m_handle = 0;
}

} // namespace

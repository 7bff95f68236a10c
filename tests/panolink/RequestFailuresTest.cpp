// Every request the TV-wall page sends to a decoder is answered when it
// fails: the decoder refuses it, does not answer within the call's wait, or
// no back end serves the id. Each row sends one request and finds exactly one
// answer, marked failed with the reason's code and naming the device, block,
// window or wall the request asked about.

#include "NetWallFixture.h"

#include <foundation/EventBus.h>
#include <services/tvwall/IPrePlan.h>
#include <simworld/SimControl.h>
#include <vqnetsdk/VqNetErrors.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <ostream>
#include <thread>
#include <vector>

using namespace Panolink;
using velmora::sim::SimControl;

namespace {

// Used both as the target of the request and as the id its answer must echo, so a NoBackEnd row
// passes only if the failure still carries the id that was asked for.
constexpr long kUnserved = 0x0fffff00L; // an id no device has

// The answers of one event type, each with its verdict.
class Answers {
public:
    // The verdict is worked out while the event is being delivered; only these three values
    // outlive it, not the event itself.
    struct Answer {
        bool success;
        unsigned errorCode;
        bool tied; // names what the request asked about
    };
    void Add(const Answer& answer)
    {
        // The lock lets an answer be added from whichever thread publishes it while the test's
        // thread polls List().
        std::lock_guard<std::mutex> lock(m_mutex);
        m_list.push_back(answer);
    }
    // Returns a copy taken under the lock, so the caller can count and index it while further
    // answers may still be added.
    std::vector<Answer> List()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_list;
    }

private:
    std::mutex m_mutex;
    std::vector<Answer> m_list;
};

// The two interfaces the rows send through. The test fills them by position, wall first, and the
// rows only borrow the pointers.
struct Modules {
    ITVWall* wall;
    IPrePlan* plans;
};

// One request kind of the page: the decoder call it fails at, how its answers
// are heard, and the request itself.
struct Request {
    // Also becomes the last part of the test's name through RowName, so it must be unique among
    // the rows and hold only letters, digits or underscores.
    const char* name;
    // Handed unchanged to SimControl as the call to fault. A part after a colon narrows a
    // configuration read to one table, as in VQNET_GetDevConfig:MonitorWall. It has to be a call
    // the request really makes, or the fault is never met.
    const char* sdkCall;
    // Must run before send, as an answer published with no subscriber would not be recorded.
    std::function<void(Foundation::CEventBus*, Answers*, long deviceId)> listen;
    std::function<void(const Modules&, long deviceId)> send;
};

// Hears the answers of type E; tied tells whether one names the request.
template <typename E>
std::function<void(Foundation::CEventBus*, Answers*, long)> Heard(std::function<bool(const E&, long)> tied)
{
    // The returned function no longer shows E in its type, which is what lets rows with different
    // event types sit in one vector. It holds its own copy of tied, because the parameter is gone
    // by the time the test calls it.
    return [tied](Foundation::CEventBus* pBus, Answers* pAnswers, long deviceId) {
        // Adds every event of type E, also one that names something else: such an event is stored
        // with tied false and still counts towards the one answer allowed.
        pBus->Subscribe<E>([=](const E& e) { pAnswers->Add({e.success, e.errorCode, tied(e, deviceId)}); });
    };
}

// The block name and window number are the literals the rows send, so changing them in a row means
// changing them here too. Works for any event with these three fields; rows that need more add
// their own conditions in a lambda.
template <typename E>
bool NamesWindow(const E& e, long deviceId)
{
    return e.deviceId == deviceId && e.compositeId == "lobby-top" && e.windowId == 0;
}

// For answers judged by device and block alone, with no look at a window number.
template <typename E>
bool NamesBlock(const E& e, long deviceId)
{
    return e.deviceId == deviceId && e.compositeId == "lobby-top";
}

// For answers about a whole wall; the rows that use it all ask about wall 0.
template <typename E>
bool NamesWall(const E& e, long deviceId)
{
    return e.deviceId == deviceId && e.tvWallId == 0;
}

// A rectangle for the rows that must send one, moveWindow and tvWallSplit. Neither verdict looks
// at it, so its numbers do not affect the result.
TVWallRect_t Half()
{
    TVWallRect_t rect;
    rect.left = 0;
    rect.top = 0;
    rect.right = 4096;
    rect.bottom = 4096;
    return rect;
}

// Each entry is filled by position: name, faulted call, listener, sender. One entry added here
// yields three tests, one for each Fault, so it must be able to fail in all three ways.
std::vector<Request> Requests()
{
    return {
        {"closeWindow", "VQNET_CloseSplitWindow",
         Heard<ITVWall::CloseWindowEvent>(NamesWindow<ITVWall::CloseWindowEvent>),
         [](const Modules& m, long d) { m.wall->closeWindow(d, "lobby-top", 0); }},
        {"moveWindow", "VQNET_SetSplitWindowRect",
         Heard<ITVWall::MoveWindowEvent>(NamesWindow<ITVWall::MoveWindowEvent>),
         [](const Modules& m, long d) {
             const TVWallRect_t rect = Half();
             m.wall->moveWindow(d, "lobby-top", 0, &rect);
         }},
        {"setWindowTop", "VQNET_OperateSplit",
         Heard<ITVWall::SetWindowTopEvent>([](const ITVWall::SetWindowTopEvent& e, long d) {
             // A failed call must not report any stacking order, so the list has to be empty as
             // well as the window named.
             return NamesWindow(e, d) && e.zOrders.empty();
         }),
         [](const Modules& m, long d) { m.wall->setWindowTop(d, "lobby-top", 0); }},
        {"setWindowBottom", "VQNET_OperateSplit",
         Heard<ITVWall::SetWindowBottomEvent>([](const ITVWall::SetWindowBottomEvent& e, long d) {
             return NamesWindow(e, d) && e.zOrders.empty();
         }),
         [](const Modules& m, long d) { m.wall->setWindowBottom(d, "lobby-top", 0); }},
        {"enableWindowTour", "VQNET_OperateSplit",
         Heard<ITVWall::EnableWindowTourEvent>(
             [](const ITVWall::EnableWindowTourEvent& e, long d) { return NamesWindow(e, d) && e.enable; }),
         [](const Modules& m, long d) { m.wall->enableWindowTour(d, "lobby-top", 0, true); }},
        {"setWindowTour", "VQNET_SetSplitTourSource",
         Heard<ITVWall::GetWindowTourSourceEvent>(
             [](const ITVWall::GetWindowTourSourceEvent& e, long d) { return NamesWindow(e, d) && e.afterSet; }),
         [](const Modules& m, long d) { m.wall->setWindowTour(d, "lobby-top", 0, {WindowSource_t()}, false); }},
        {"getWindowInfo", "VQNET_OperateSplit",
         Heard<ITVWall::GetWindowInfoEvent>(NamesBlock<ITVWall::GetWindowInfoEvent>),
         [](const Modules& m, long d) { m.wall->getWindowInfo(d, "lobby-top", 1); }},
        {"getWindowTourSource", "VQNET_GetSplitTourSource",
         Heard<ITVWall::GetWindowTourSourceEvent>([](const ITVWall::GetWindowTourSourceEvent& e, long d) {
             // setWindowTour is answered with this same event type, and afterSet tells the two
             // apart. With the read failed, listKnown must be false, so an unknown list is not
             // taken for an empty one.
             return NamesWindow(e, d) && !e.afterSet && !e.listKnown;
         }),
         [](const Modules& m, long d) { m.wall->getWindowTourSource(d, "lobby-top", 0); }},
        {"queryWindowTourStatus", "VQNET_OperateSplit",
         Heard<ITVWall::QueryWindowTourStatusEvent>(NamesWindow<ITVWall::QueryWindowTourStatusEvent>),
         [](const Modules& m, long d) { m.wall->queryWindowTourStatus(d, "lobby-top", 0); }},
        {"getAudioStatus", "VQNET_GetSplitAudio",
         Heard<ITVWall::AudioStatusEvent>([](const ITVWall::AudioStatusEvent& e, long d) {
             return NamesBlock(e, d) && !e.afterSet && e.windows.empty();
         }),
         [](const Modules& m, long d) { m.wall->getAudioStatus(d, "lobby-top"); }},
        {"setAudioStatus", "VQNET_SetSplitAudio",
         Heard<ITVWall::AudioStatusEvent>([](const ITVWall::AudioStatusEvent& e, long d) {
             // The reading row above hears the same event type with afterSet false. Here it must
             // be true, so the listener can tell a failed write from a failed read.
             return NamesBlock(e, d) && e.afterSet && e.windows.empty();
         }),
         [](const Modules& m, long d) { m.wall->setAudioStatus(d, "lobby-top", 0, true); }},
        {"tvWallSplit", "VQNET_SetMonitorWallScene",
         Heard<ITVWall::TvWallSplitEvent>(NamesBlock<ITVWall::TvWallSplitEvent>),
         [](const Modules& m, long d) { m.wall->tvWallSplit(d, 0, "lobby-top", {Half()}); }},
        {"setTVWallScene", "VQNET_SetMonitorWallScene",
         Heard<ITVWall::GetTVWallSceneEvent>(NamesWall<ITVWall::GetTVWallSceneEvent>),
         [](const Modules& m, long d) {
             // The scene names a block, but the answer is judged by device and wall only.
             TVWallScene_t scene;
             scene.compositeId = "lobby-top";
             m.wall->setTVWallScene(d, 0, {scene});
         }},
        {"setTVWallLock", "VQNET_OperateMonitorWall",
         Heard<ITVWall::GetTvWallLockEvent>(
             [](const ITVWall::GetTvWallLockEvent& e, long d) { return NamesWall(e, d) && e.locked; }),
         [](const Modules& m, long d) { m.wall->setTVWallLock(d, 0, true); }},
        {"getTVWallLayout", "VQNET_GetDevConfig:MonitorWall",
         Heard<ITVWall::GetTVWallInfoEvent>(
             [](const ITVWall::GetTVWallInfoEvent& e, long d) { return e.deviceId == d && e.walls.empty(); }),
         [](const Modules& m, long d) { m.wall->getTVWallLayout(d); }},
        {"listRemoteFile", "VQNET_ListRemoteFile",
         Heard<ITVWall::ListRemoteFileEvent>(
             [](const ITVWall::ListRemoteFileEvent& e, long d) { return e.deviceId == d && e.files.empty(); }),
         [](const Modules& m, long d) { m.wall->listRemoteFile(d, "/pictures"); }},
        {"removeRemoteFiles", "VQNET_RemoveRemoteFiles",
         Heard<ITVWall::RemoveRemoteFileEvent>([](const ITVWall::RemoveRemoteFileEvent& e, long d) {
             // Compares the whole list, so a missing, extra or altered path makes the answer count
             // as not tied.
             return e.deviceId == d && e.files == std::vector<std::string>{"/pictures/a.jpg"};
         }),
         [](const Modules& m, long d) {
             const std::vector<std::string> files{"/pictures/a.jpg"};
             m.wall->removeRemoteFiles(d, &files);
         }},
        {"getOSD", "VQNET_GetSplitOSD",
         Heard<ITVWall::GetOSDEvent>(
             [](const ITVWall::GetOSDEvent& e, long d) { return NamesBlock(e, d) && e.captions.empty(); }),
         [](const Modules& m, long d) { m.wall->getOSD(d, "lobby-top", -1); }},
        {"setOSD", "VQNET_SetSplitOSD",
         Heard<ITVWall::SetOSDEvent>([](const ITVWall::SetOSDEvent& e, long d) {
             // The caption that could not be set comes back in the answer. The size is checked
             // first because captions[0] may not be read on an empty list.
             return NamesBlock(e, d) && e.captions.size() == 1 && e.captions[0].text == "Exit";
         }),
         [](const Modules& m, long d) {
             OSDInfo_t caption;
             caption.text = "Exit";
             m.wall->setOSD(d, "lobby-top", -1, {caption});
         }},
        {"getDecodePolicy", "VQNET_GetDecodePolicy",
         Heard<ITVWall::GetDecodePolicyEvent>(NamesWindow<ITVWall::GetDecodePolicyEvent>),
         [](const Modules& m, long d) { m.wall->getDecodePolicy(d, "lobby-top", 0); }},
        {"setDecodePolicy", "VQNET_SetDecodePolicy",
         Heard<ITVWall::SetDecodePolicyEvent>(
             [](const ITVWall::SetDecodePolicyEvent& e, long d) { return NamesWindow(e, d) && e.policy == 200; }),
         [](const Modules& m, long d) { m.wall->setDecodePolicy(d, "lobby-top", 0, 200); }},
        {"setMeetingMode", "VQNET_OperateSplit",
         Heard<ITVWall::GetMeetingModeEvent>(
             [](const ITVWall::GetMeetingModeEvent& e, long d) { return NamesWindow(e, d) && e.enabled; }),
         [](const Modules& m, long d) { m.wall->setMeetingMode(d, "lobby-top", 0, true); }},
        {"setWindowLock", "VQNET_OperateSplit",
         Heard<ITVWall::GetLockStatusEvent>(
             [](const ITVWall::GetLockStatusEvent& e, long d) { return NamesWindow(e, d) && e.locked; }),
         [](const Modules& m, long d) { m.wall->setWindowLock(d, "lobby-top", 0, true); }},
        {"setWindowDock", "VQNET_OperateSplit",
         Heard<ITVWall::GetDockStatusEvent>(
             [](const ITVWall::GetDockStatusEvent& e, long d) { return NamesWindow(e, d) && e.docked; }),
         [](const Modules& m, long d) { m.wall->setWindowDock(d, "lobby-top", 0, true); }},
        {"uploadRemoteFile", "VQNET_UploadRemoteFile",
         Heard<ITVWall::UploadRemoteFileEvent>(
             [](const ITVWall::UploadRemoteFileEvent& e, long d) { return e.deviceId == d; }),
         [](const Modules& m, long d) { m.wall->uploadRemoteFile(d, "/tmp/velmora-absent.jpg", "a.jpg", nullptr); }},
        {"setTvWallBG", "VQNET_OperateSplit",
         Heard<ITVWall::SetTvWallBGEvent>([](const ITVWall::SetTvWallBGEvent& e, long d) {
             return NamesBlock(e, d) && e.enable && e.fileName == "a.jpg";
         }),
         [](const Modules& m, long d) { m.wall->setTvWallBG(d, "lobby-top", "a.jpg", true); }},
        {"getTvWallBG", "VQNET_OperateSplit",
         Heard<ITVWall::GetTvWallBGEvent>([](const ITVWall::GetTvWallBGEvent& e, long d) {
             // The reverse of setTvWallBG above, whose failure echoes the requested file and
             // switch: a failed read has nothing to report, so both must be unset.
             return NamesBlock(e, d) && !e.enable && e.fileName.empty();
         }),
         [](const Modules& m, long d) { m.wall->getTvWallBG(d, "lobby-top"); }},
        {"displayOutputScreen", "VQNET_ControlDevice",
         Heard<ITVWall::DisplayOutputScreenEvent>(
             [](const ITVWall::DisplayOutputScreenEvent& e, long d) { return e.deviceId == d && e.show; }),
         [](const Modules& m, long d) { m.wall->displayOutputScreen(d, true); }},
        {"getPrePlanTour", "VQNET_GetDevConfig:MonitorWallCollectionTour",
         Heard<IPrePlan::GetPrePlanTourEvent>(NamesWall<IPrePlan::GetPrePlanTourEvent>),
         [](const Modules& m, long d) { m.plans->getPrePlanTour(d, 0); }},
        {"getPrePlanTourStatus", "VQNET_OperateCollectionTour",
         Heard<IPrePlan::GetPrePlanTourStatusEvent>(NamesWall<IPrePlan::GetPrePlanTourStatusEvent>),
         [](const Modules& m, long d) { m.plans->getPrePlanTourStatus(d, 0); }},
        {"addCombinePrePlan", "VQNET_GetDevConfig:MonitorWallCollectionMap",
         Heard<IPrePlan::AddCombinePrePlanEvent>([](const IPrePlan::AddCombinePrePlanEvent& e, long d) {
             // The plan's name and type must come back as sent, "Both" and 3. The faulted call is
             // a configuration read, so this row fails at the read of the collection table.
             return NamesWall(e, d) && e.planName == "Both" && e.planType == 3;
         }),
         [](const Modules& m, long d) { m.plans->addCombinePrePlan(3, d, 0, "Both", "7", "Video", "Extra"); }},
    };
}

// How the request fails.
enum class Fault {
    Refused,  // the decoder answers busy
    TimedOut, // the decoder answers after the call's wait
    NoBackEnd // the id names no device
};

// The test parameter. It owns a copy of its request, so it does not depend on the vector
// Requests() returned.
struct Row {
    Request request;
    Fault fault;
};

// GoogleTest finds this by argument lookup, so it must stay in Row's namespace. Without it a
// failing test would print the parameter as raw bytes.
void PrintTo(const Row& row, std::ostream* os)
{
    *os << row.request.name;
}

class RequestFailures : public NetWallFixture, public ::testing::WithParamInterface<Row> {};

} // namespace

TEST_P(RequestFailures, AnswerOnceFailedAndTiedToTheRequest)
{
    const Row& row = GetParam();
    // Only a NoBackEnd row leaves the real device; the other two need it so that the request
    // reaches the decoder the fault is set on.
    const long deviceId = row.fault == Fault::NoBackEnd ? kUnserved : m_deviceA;
    // The logins' own reads end first, and a configuration read is faulted
    // for its own table only: no other read of the decoder (the device
    // manager's channel titles) can take the fault.
    Settle();
    // Stays 0 for NoBackEnd, where no fault is set. That failure is then told by the success flag
    // alone.
    unsigned expectedCode = 0;
    if (row.fault == Fault::Refused) {
        SimControl::failCall(row.request.sdkCall, VQ_ERR_BUSY, 1, kDecoderA);
        expectedCode = VQ_ERR_BUSY;
    } else if (row.fault == Fault::TimedOut) {
        // The loop below gives up after ten seconds, so the request's own wait has to run out
        // before that for the row to pass.
        SimControl::delayCall(row.request.sdkCall, 600000, 1, kDecoderA);
        expectedCode = VQ_ERR_TIMEOUT;
    }
    Answers answers;
    // Subscribed before the request is sent, so even an answer published during the send call is
    // caught.
    row.request.listen(m_bus->GetEventBus(), &answers, deviceId);
    const Modules modules{m_pWall, dynamic_cast<IPrePlan*>(m_tvWall->getFuncMdl(SDK_FUNC_PREPLAN))};
    // Stops here if the module is absent or is not an IPrePlan, before a plan row calls through a
    // null pointer.
    ASSERT_NE(modules.plans, nullptr);

    row.request.send(modules, deviceId);
    // Only a limit for a missing answer: the loop ends at the first one, and if none comes the
    // size check below fails the test instead of letting it hang.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (answers.List().empty() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // The loop stops at the first answer and so cannot notice a second. Settling before the list
    // is copied lets a duplicate that arrives by then be counted.
    Settle();

    const std::vector<Answers::Answer> list = answers.List();
    // An assertion, not an expectation, because the lines after it read list[0].
    ASSERT_EQ(list.size(), 1u) << "one answer";
    EXPECT_FALSE(list[0].success);
    EXPECT_EQ(list[0].errorCode, expectedCode);
    EXPECT_TRUE(list[0].tied) << "the answer names what the request asked about";
}

namespace {

// Pairs every request with the one fault given, so the three suites below cover the same requests.
std::vector<Row> Rows(Fault fault)
{
    std::vector<Row> rows;
    for (const Request& request : Requests())
        rows.push_back(Row{request, fault});
    return rows;
}

// Names tests by request instead of by index, for example
// Refused/RequestFailures.AnswerOnceFailedAndTiedToTheRequest/closeWindow.
std::string RowName(const ::testing::TestParamInfo<Row>& info)
{
    return info.param.request.name;
}

} // namespace

// The prefix keeps the three suites apart, since each repeats the same row names.
INSTANTIATE_TEST_SUITE_P(Refused, RequestFailures, ::testing::ValuesIn(Rows(Fault::Refused)), RowName);
INSTANTIATE_TEST_SUITE_P(TimedOut, RequestFailures, ::testing::ValuesIn(Rows(Fault::TimedOut)), RowName);
INSTANTIATE_TEST_SUITE_P(NoBackEnd, RequestFailures, ::testing::ValuesIn(Rows(Fault::NoBackEnd)), RowName);

// The device pre-plan back end, one sequence per row: what the row drives
// through IPrePlan and the simulator, then the exact events in order, each
// checked against the decoder's state.
//
// The decoder (10.5.0.1, class 7):
//   wall 0 "Hall": block "h1" on outputs 0 and 1, one window; collections
//       "A" (101, video: two windows), "B" (102, additional: a caption and a
//       background) and "C" (103, video: the wall as it starts);
//   wall 1 "Full": block "f1", no collections, 32 combined plans (its entry is full).

#include "EventSequence.h"
#include "PanolinkFixture.h"
#include "PrePlanEventLog.h"

#include <services/tvwall/IPrePlan.h>
#include <simworld/SimControl.h>
#include <vqnetsdk/VqNetErrors.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace Panolink;
using velmora::sim::SimControl;
using velmora::sim::SimDecoder;

namespace {

// SimControl finds the decoder by this id, which has to match the "id" in WorldText; the login in
// SetUp goes by the ip address instead.
const char* const kDecoder = "plan";

// Builds the members of wall 1's combinedPlans array, without the brackets, which WorldText
// supplies. Entry i is named "P" + i with control id 200 + i, so the last one, i = 31, is P31 with
// id 231; several rows check exactly that pair.
std::string FullWallPlansJson()
{
    std::string plans;
    // The separator goes in front of each entry but the first, so the text neither starts nor ends
    // with a comma and stays valid JSON inside the brackets.
    for (int i = 0; i < 32; ++i)
        plans += std::string(i ? ", " : "") + "{\"name\": \"P" + std::to_string(i) +
                 "\", \"videoPlan\": \"A\", \"additionalPlan\": \"B\", \"controlId\": \"" + std::to_string(200 + i) +
                 "\"}";
    return plans;
}

// What the plan-tour callback was handed, per call.
struct TourCalls {
    // One notice, copied out of the callback's arguments. The name is held as a std::string
    // because the state pointer is not kept once the callback has returned.
    struct Call {
        long handle = 0;
        int state = 0;
        std::string planName;
        bool onSimulatorThread = false;
    };
    // Guards calls, which the simulator's thread appends to while the test's thread reads. It is
    // mutable so that the const Calls() can lock it.
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::vector<Call> calls;

    // Static, so it can be passed as a plain function pointer; the object it records into comes
    // back through user. Whoever attaches it must therefore pass the address of a TourCalls that
    // outlives the subscription, because the cast below has no means to check it.
    static void OnTour(long /*loginHandle*/, long attachHandle, const PrePlanTourState_t* state, int /*size*/,
                       void* user)
    {
        auto* self = static_cast<TourCalls*>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->calls.push_back(Call{attachHandle, state->state, state->planName, SimControl::onSimulatorThread()});
        self->changed.notify_all();
    }
    // Returns a copy taken under the lock, so a caller can walk it while further notices arrive.
    std::vector<Call> Calls() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return calls;
    }
    // Waits (at most 5 s) until a call matches.
    template <typename Match>
    bool WaitFor(Match&& match)
    {
        // The match runs with the mutex held and gets the vector directly. It must not call
        // Calls() on the same object, since a std::mutex cannot be locked twice by one thread. On
        // a timeout the result is whatever the match says of the calls at that moment.
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(5), [&] { return match(calls); });
    }
};

// Declared ahead because the row type names the fixture while the fixture derives from
// WithParamInterface of that row type. An incomplete class is enough here, as a row just holds
// function pointers that take the fixture by reference.
class PrePlanSequenceTest;

using PlanSequence = EventSequence<PrePlanSequenceTest, RecordedPrePlanEvent>;

// Gives each row a logged-in decoder, a log of the pre-plan events and accessors for both. Drive
// and check are plain function pointers that cannot capture anything, so whatever they share has
// to live in a public member or come through a public method here.
class PrePlanSequenceTest : public PanolinkFixture, public ::testing::WithParamInterface<PlanSequence> {
public:
    std::string WorldText() override
    {
        // The raw string is closed inside the combinedPlans brackets to splice in the generated
        // entries, then reopened to close the JSON. The order of the walls array gives the wall
        // numbers used by the rows: "Hall" is 0 and "Full" is 1.
        return R"({
  "decoders": [
    { "id": "plan", "ip": "10.5.0.1", "port": 37777, "vendorType": 26,
      "users": [ {"name": "admin", "password": "admin123"} ],
      "files": [ {"path": "/pictures/logo.jpg", "size": 1000} ],
      "walls": [
        { "name": "Hall",
          "blocks": [ { "id": "h1", "name": "Main", "rect": [0, 0, 1, 0],
                        "outputs": [ {"channel": 0, "name": "OUT 1", "windowLimit": 8},
                                     {"channel": 1, "name": "OUT 2", "windowLimit": 8} ],
                        "windows": [ {"id": 0, "rect": [0, 0, 8192, 8192]} ] } ],
          "collections": [
            { "name": "A", "controlId": "101", "type": 1,
              "blocks": [ { "id": "h1", "splitMode": 2000,
                            "windows": [ {"id": 0, "rect": [0, 0, 4096, 4096]},
                                         {"id": 1, "rect": [4096, 4096, 8192, 8192], "zOrder": 1} ] } ] },
            { "name": "B", "controlId": "102", "type": 2,
              "blocks": [ { "id": "h1", "captions": [ {"text": "Hello", "enabled": true} ],
                            "background": {"enabled": true, "file": "/pictures/logo.jpg"} } ] },
            { "name": "C", "controlId": "103", "type": 1 } ] },
        { "name": "Full",
          "blocks": [ { "id": "f1", "rect": [0, 0, 0, 0], "outputs": [ {"channel": 2} ] } ],
          "combinedPlans": [ )" +
               FullWallPlansJson() + R"( ] } ] } ]
})";
    }

    void SetUp() override
    {
        // The base comes first because the bus and the TV-wall service used below are its members.
        // A fatal assertion inside it returns from the base method alone, hence the explicit check
        // before going on.
        PanolinkFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The log subscribes before any plan call is made, so the counts that rows wait for start
        // from zero and no answer can slip by unrecorded.
        m_events.reset(new PrePlanEventLog(m_bus->GetEventBus(), m_bus->GetTaskPool()));
        // The module is looked up by its function id and cast to the interface the rows drive. The
        // cast gives null if the module does not implement IPrePlan, and the assertion stops the
        // test before a row can use it.
        m_pPlan = dynamic_cast<IPrePlan*>(m_tvWall->getFuncMdl(SDK_FUNC_PREPLAN));
        ASSERT_NE(m_pPlan, nullptr);
        m_device = LoginDecoder("10.5.0.1", kWallDevice);
        ASSERT_GT(m_device, 0);
    }

    void TearDown() override
    {
        // A row may leave faults unused, for example when it stops at a failed assertion before
        // making the calls they were meant for. Clearing them first keeps them from hitting the
        // calls the base makes while it tears down.
        SimControl::clearFaults();
        PanolinkFixture::TearDown();
        // The log goes last: its handlers captured its address when they subscribed, so an event
        // published while the base tears down would otherwise call into a destroyed object.
        m_events.reset();
    }

    using PanolinkFixture::Settle;
    IPrePlan& Plan() { return *m_pPlan; }
    long Device() const { return m_device; }
    // Waits for the pool, then (bounded) until count events were recorded.
    bool Answered(std::size_t count)
    {
        Settle();
        // The count is the total since SetUp, not the number of new events, which is why rows ask
        // for 1, then 2, then 3. More events than count also satisfy the wait; surplus ones are
        // caught later, when the test compares the whole list of names.
        return m_events->WaitFor(count);
    }
    std::size_t EventCount() const { return m_events->Events().size(); }
    std::vector<RecordedPrePlanEvent> Events() const { return m_events->Events(); }
    std::vector<std::string> Kinds() const { return m_events->Kinds(); }
    // A snapshot of the simulated decoder at the time of the call. It does not follow later
    // changes, so a check that needs the state after another step has to call this again.
    SimDecoder Decoder()
    {
        SimDecoder decoder;
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
        // be used in a function that returns one.
        EXPECT_TRUE(SimControl::decoder(kDecoder, &decoder));
        return decoder;
    }
    // Finds a collection by name on one wall, or gives null if there is none. The pointer leads
    // into the decoder passed in, so a caller that reads through it must keep that snapshot in a
    // variable; a temporary will do for a mere comparison with null.
    const velmora::sim::SimCollection* Collection(const SimDecoder& decoder, int wall, const std::string& name)
    {
        for (const auto& c : decoder.walls[wall].collections)
            if (c.name == name)
                return &c;
        return nullptr;
    }
    // Wall 1's combined plans, as "name=video+additional:id;" each.
    std::string FullWallPlans()
    {
        const SimDecoder decoder = Decoder();
        std::string text;
        for (const auto& p : decoder.walls[1].combined)
            text += p.name + "=" + p.videoPlan + "+" + p.additionalPlan + ":" + p.controlId + ";";
        return text;
    }
    // Replaces the live scene of wall 0 and leaves the stored collections to be loaded afterwards.
    // The assertion returns from this helper alone; the test body then sees the fatal failure once
    // the row's drive has returned.
    void ChangeWall(const std::string& blocks)
    {
        std::string error;
        ASSERT_TRUE(SimControl::changeScene(kDecoder, 0, blocks, &error)) << error;
    }

    // Kept in the fixture rather than in a row's lambda: the callback writes into it from the
    // simulator's thread after the attach has returned, and the row's check reads it when drive is
    // long over.
    TourCalls m_tour;
    long long m_tourHandle = 0;
    TourCalls m_otherTour; // a second subscription's
    long long m_otherHandle = 0;
    std::string m_text; // what a row keeps for its check

private:
    // Held by pointer because the log needs the bus and the pool, which are at hand only after the
    // base's SetUp, and because TearDown has to choose the moment it is destroyed.
    std::unique_ptr<PrePlanEventLog> m_events;
    IPrePlan* m_pPlan = nullptr;
    long m_device = 0;
};

PrePlanTour_t Tour(int interval, std::vector<std::string> names)
{
    PrePlanTour_t tour;
    tour.interval = interval;
    tour.planNames = std::move(names);
    return tour;
}

// Alternates "C" and "A", starting with "C". Both are collections of wall 0, the same names that
// shorter tours use successfully, so a list of 65 stands out by its length and not by an unknown
// plan.
std::vector<std::string> Names(int count)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(i % 2 ? "A" : "C");
    return names;
}

// Runs one row: drive, wait for the answers, compare the event names, check the threads, then the
// row's own check.
TEST_P(PrePlanSequenceTest, PublishesTheExactEvents)
{
    const PlanSequence& s = GetParam();
    s.drive(*this);
    // An ASSERT inside drive leaves just that lambda, so without this test a row that had already
    // failed would go on to wait for events that may never come.
    if (HasFatalFailure())
        return;
    // The result is not tested because a timeout shows up in the next comparison, which prints the
    // names that did arrive next to the expected ones. For a row that expects nothing this still
    // waits for the pool, so a stray event has its chance to be recorded.
    Answered(s.kinds.size());
    // Has to be fatal: the checks index events by position without testing the size, and an equal
    // list of names also guarantees that As<> finds the type it asks for.
    ASSERT_EQ(Kinds(), s.kinds);
    const std::vector<RecordedPrePlanEvent> events = Events();
    // Answers come from pool workers; only the synchronous load publishes on the caller's thread.
    for (const RecordedPrePlanEvent& e : events) {
        // Both sides are C strings, so one is made a std::string to compare the text rather than
        // the pointers.
        if (std::string(s.name) != "sync_list_and_load") {
            EXPECT_TRUE(e.onPoolWorker) << e.kind << " is answered from a pool worker";
        }
    }
    // Called without a null test, so each row must supply a check, even an empty one, as the rows
    // that expect no events do.
    s.check(*this, events);
}

// Each row holds its name, its drive, the expected event names in order, and its check. The
// lambdas capture nothing, which lets them convert to the plain function pointers EventSequence
// stores; adding a capture would not compile.
const PlanSequence kPlanSequences[] = {
    {"save_answers_the_control_id_the_device_lists",
     [](PrePlanSequenceTest& t) {
         t.Plan().savePrePlan(1, t.Device(), 0, "Night", "", PrePlanInfo_t());
         // The first save must be answered before the fault is set, or the fault, which covers one
         // call, could be used up by "Night" instead of "A".
         ASSERT_TRUE(t.Answered(1));
         SimControl::failCall("VQNET_SaveMonitorWallCollection", VQ_ERR_BUSY, 1, kDecoder);
         t.Plan().savePrePlan(1, t.Device(), 0, "A", "101", PrePlanInfo_t());
     },
     {"SavePrePlanEvent", "SavePrePlanEvent"},
     [](PrePlanSequenceTest& t, const std::vector<RecordedPrePlanEvent>& events) {
         const SimDecoder decoder = t.Decoder();
         const auto* night = t.Collection(decoder, 0, "Night");
         ASSERT_NE(night, nullptr);
         // Without this, an id missing both from the decoder and from the event would compare
         // equal below and the row would pass without proving anything.
         ASSERT_FALSE(night->controlId.empty()) << "the decoder numbers a plan saved without an id";
         const auto& saved = As<IPrePlan::SavePrePlanEvent>(events[0]);
         EXPECT_EQ(saved.deviceId, t.Device());
         EXPECT_EQ(saved.tvWallId, 0);
         EXPECT_EQ(saved.planName, "Night");
         EXPECT_EQ(saved.ctrlId, night->controlId);
         EXPECT_EQ(saved.planType, 1);
         EXPECT_TRUE(saved.success);
         const auto& refused = As<IPrePlan::SavePrePlanEvent>(events[1]);
         EXPECT_EQ(refused.planName, "A");
         // A refused save still reports the name, id and type it was asked with, so a listener can
         // tell which request failed.
         EXPECT_EQ(refused.ctrlId, "101");
         EXPECT_EQ(refused.planType, 1);
         EXPECT_FALSE(refused.success);
     }},
    // The page reads the wall's plans as it shows the wall and may save one at
    // once: the list, slow here, still answers first and as it stood, so it
    // never lands after the save and takes the new plan off the page.
    {"details_asked_before_a_save_answer_first",
     [](PrePlanSequenceTest& t) {
         SimControl::delayCall("VQNET_GetDevConfig", 100000, 1, kDecoder);
         // The two requests are made back to back on purpose. Waiting for an answer in between
         // would remove the race that the delayed read sets up, and the row would pass whatever
         // order the module keeps.
         t.Plan().getPrePlanDetailsWithCombine(t.Device(), 0);
         t.Plan().savePrePlan(1, t.Device(), 0, "Night", "", PrePlanInfo_t());
     },
     {"GetPrePlanDetailsEvent", "SavePrePlanEvent"},
     [](PrePlanSequenceTest& t, const std::vector<RecordedPrePlanEvent>& events) {
         const auto& details = As<IPrePlan::GetPrePlanDetailsEvent>(events[0]);
         EXPECT_TRUE(details.success);
         std::vector<std::string> names;
         for (const PrePlanInfo_t& plan : details.plans)
             names.push_back(plan.planName);
         EXPECT_EQ(std::count(names.begin(), names.end(), "Night"), 0) << "the list is the one asked before the save";
         EXPECT_EQ(std::count(names.begin(), names.end(), "A"), 1);
         const auto& saved = As<IPrePlan::SavePrePlanEvent>(events[1]);
         EXPECT_EQ(saved.planName, "Night");
         EXPECT_TRUE(saved.success);
         EXPECT_NE(t.Collection(t.Decoder(), 0, "Night"), nullptr);
     }},
    {"list_then_list_failing",
     [](PrePlanSequenceTest& t) {
         t.Plan().getPrePlanBasicInfos(t.Device(), 0);
         // Ensures that the first list is finished before the fault is set, so the fault meets the
         // second read.
         ASSERT_TRUE(t.Answered(1));
         SimControl::failCall("VQNET_GetMonitorWallCollections", VQ_ERR_BUSY, 1, kDecoder);
         // This refused read publishes nothing, which is why the row expects one event for two
         // requests. The settling wait in the test body lets it run before the names are compared.
         t.Plan().getPrePlanBasicInfos(t.Device(), 0);
     },
     {"GetPrePlanBasicInfosEvent"},
     [](PrePlanSequenceTest& t, const std::vector<RecordedPrePlanEvent>& events) {
         const auto& list = As<IPrePlan::GetPrePlanBasicInfosEvent>(events[0]);
         EXPECT_EQ(list.deviceId, t.Device());
         ASSERT_EQ(list.plans.size(), 3u);
         // These arrays follow the order of the collections in WorldText, so the row also pins
         // that the list keeps the decoder's order.
         const char* const names[] = {"A", "B", "C"};
         const char* const ids[] = {"101", "102", "103"};
         const int types[] = {1, 2, 1};
         for (int i = 0; i < 3; ++i) {
             EXPECT_EQ(list.plans[i].planName, names[i]);
             EXPECT_EQ(list.plans[i].ctrlId, ids[i]);
             EXPECT_EQ(list.plans[i].planType, types[i]);
             EXPECT_EQ(list.plans[i].tvWallId, 0);
         }
     }},
    {"details_carry_layout_windows_captions_and_background",
     [](PrePlanSequenceTest& t) { t.Plan().getPrePlanDetails(t.Device(), 0); },
     {"GetPrePlanDetailsEvent"},
     [](PrePlanSequenceTest& t, const std::vector<RecordedPrePlanEvent>& events) {
         const auto& details = As<IPrePlan::GetPrePlanDetailsEvent>(events[0]);
         EXPECT_EQ(details.deviceId, t.Device());
         EXPECT_TRUE(details.success);
         ASSERT_EQ(details.plans.size(), 3u);
         const PrePlanInfo_t& a = details.plans[0];
         EXPECT_EQ(a.planName, "A");
         EXPECT_EQ(a.ctrlId, "101");
         EXPECT_EQ(a.planType, 1);
         // The layout describes the wall itself, with its name, block and outputs, while the
         // scenes further down describe what the plan stores for it.
         EXPECT_EQ(a.layout.name, "Hall");
         EXPECT_TRUE(a.layout.enabled);
         ASSERT_EQ(a.layout.screens.size(), 1u);
         EXPECT_EQ(a.layout.screens[0].compositeId, "h1");
         EXPECT_EQ(a.layout.screens[0].name, "Main");
         EXPECT_EQ(a.layout.screens[0].rect.right, 1);
         ASSERT_EQ(a.layout.screens[0].outputs.size(), 2u);
         EXPECT_EQ(a.layout.screens[0].outputs[1].channel, 1);
         EXPECT_EQ(a.layout.screens[0].outputs[1].name, "OUT 2");
         ASSERT_EQ(a.scenes.size(), 1u);
         EXPECT_EQ(a.scenes[0].compositeId, "h1");
         EXPECT_TRUE(a.scenes[0].freeLayout);
         // Two windows prove that the scene comes from the stored plan: the live wall starts with
         // a single window covering 0 to 8192, whereas A's second window spans 4096 to 8192.
         ASSERT_EQ(a.scenes[0].windows.size(), 2u);
         EXPECT_EQ(a.scenes[0].windows[1].windowId, 1);
         EXPECT_EQ(a.scenes[0].windows[1].zOrder, 1);
         EXPECT_EQ(a.scenes[0].windows[1].rect.left, 4096);
         EXPECT_EQ(a.scenes[0].windows[1].rect.bottom, 8192);
         // A is a video plan and stores neither of these; B, the additional plan checked below,
         // has both.
         EXPECT_FALSE(a.hasCaptions);
         EXPECT_FALSE(a.hasBackground);
         const PrePlanInfo_t& b = details.plans[1];
         EXPECT_EQ(b.planType, 2);
         EXPECT_TRUE(b.hasCaptions);
         EXPECT_TRUE(b.hasBackground);
     }},
    {"load_restores_the_wall",
     [](PrePlanSequenceTest& t) {
         // Empties the wall first, so that any windows found afterwards must have been put there
         // by the load.
         t.ChangeWall("[]");
         ASSERT_TRUE(t.Decoder().walls[0].blocks[0].windows.empty());
         t.Plan().loadPrePlan(1, t.Device(), 0, "A", "101", PrePlanInfo_t());
     },
     {"LoadPrePlansEvent"},
     [](PrePlanSequenceTest& t, const std::vector<RecordedPrePlanEvent>& events) {
         const auto& load = As<IPrePlan::LoadPrePlansEvent>(events[0]);
         EXPECT_EQ(load.deviceId, t.Device());
         EXPECT_EQ(load.planName, "A");
         EXPECT_EQ(load.planType, 1);
         // The event brings no scenes with it, so the restored windows are compared on the
         // decoder, against those stored in collection A.
         EXPECT_TRUE(load.scenes.empty());
         EXPECT_TRUE(load.success);
         const SimDecoder decoder = t.Decoder();
         const auto& windows = decoder.walls[0].blocks[0].windows;
         const auto& stored = t.Collection(decoder, 0, "A")->blocks[0].windows;
         ASSERT_EQ(windows.size(), stored.size());
         for (std::size_t i = 0; i < windows.size(); ++i)
             EXPECT_TRUE(windows[i].rect == stored[i].rect) << "window " << i;
     }},
    {"replace_rename_and_control_ids",
     [](PrePlanSequenceTest& t) {
         t.Plan().replacePrePlan(1, t.Device(), 0, "C", "103", PrePlanInfo_t());
         // Each step waits for its answer because the steps build on each other: the last change
         // names 1234567 as the old id, which exists only once the step before it has succeeded.
         ASSERT_TRUE(t.Answered(1));
         t.Plan().modifyPrePlanName(1, t.Device(), 0, "C", "Evening", "103");
         ASSERT_TRUE(t.Answered(2));
         t.Plan().modefyPrePlanCtrID(1, t.Device(), 0, "A", "101", "1234567");
         ASSERT_TRUE(t.Answered(3));
         // One digit more than the id accepted just before. Seven digits pass and eight are
         // refused, so the two requests pin the limit from both sides.
         t.Plan().modefyPrePlanCtrID(1, t.Device(), 0, "A", "1234567", "12345678");
     },
     {"ReplacePrePlanEvent", "ModifyPrePlanNameEvent", "ModefyPrePlanCtrIDEvent", "ModefyPrePlanCtrIDEvent"},
     [](PrePlanSequenceTest& t, const std::vector<RecordedPrePlanEvent>& events) {
         const auto& replaced = As<IPrePlan::ReplacePrePlanEvent>(events[0]);
         EXPECT_EQ(replaced.planName, "C");
         EXPECT_EQ(replaced.ctrlId, "103");
         EXPECT_TRUE(replaced.success);
         const auto& renamed = As<IPrePlan::ModifyPrePlanNameEvent>(events[1]);
         EXPECT_EQ(renamed.oldName, "C");
         EXPECT_EQ(renamed.newName, "Evening");
         EXPECT_TRUE(renamed.success);
         const auto& seven = As<IPrePlan::ModefyPrePlanCtrIDEvent>(events[2]);
         EXPECT_EQ(seven.planName, "A");
         // The event carries the new id, not the old one passed beside it.
         EXPECT_EQ(seven.ctrlId, "1234567");
         EXPECT_TRUE(seven.success);
         const auto& eight = As<IPrePlan::ModefyPrePlanCtrIDEvent>(events[3]);
         EXPECT_EQ(eight.ctrlId, "12345678");
         EXPECT_FALSE(eight.success);
         const SimDecoder decoder = t.Decoder();
         EXPECT_EQ(t.Collection(decoder, 0, "A")->controlId, "1234567") << "the refused id never reached the decoder";
         EXPECT_EQ(t.Collection(decoder, 0, "C"), nullptr);
         ASSERT_NE(t.Collection(decoder, 0, "Evening"), nullptr);
         EXPECT_EQ(t.Collection(decoder, 0, "Evening")->controlId, "103");
     }},
    {"delete_all_goes_on_past_a_failure",
     [](PrePlanSequenceTest& t) {
         // Names and ids are parallel lists. The plan that does not exist stands in the middle, so
         // C is deleted only if the work goes on after the failure.
         t.Plan().deleteAllPrePlan(1, t.Device(), 0, {"A", "missing", "C"}, {"101", "0", "103"});
     },
     {"DeleteAllPrePlanEvent"},
     [](PrePlanSequenceTest& t, const std::vector<RecordedPrePlanEvent>& events) {
         const auto& deleted = As<IPrePlan::DeleteAllPrePlanEvent>(events[0]);
         EXPECT_EQ(deleted.deletedNames, (std::vector<std::string>{"A", "C"}));
         EXPECT_EQ(deleted.planType, 1);
         // One name out of three could not be deleted, so the overall flag is false although
         // deletedNames holds the two that were.
         EXPECT_FALSE(deleted.allDeleted);
         const SimDecoder decoder = t.Decoder();
         // B was not on the list and has to be the one collection left of the three.
         ASSERT_EQ(decoder.walls[0].collections.size(), 1u);
         EXPECT_EQ(decoder.walls[0].collections[0].name, "B");
     }},
    {"combined_plan_is_stored_and_ends_the_details",
     [](PrePlanSequenceTest& t) {
         t.Plan().addCombinePrePlan(3, t.Device(), 0, "AB", "301", "A", "B");
         // The details are asked for only after the addition is answered, so the list is certain
         // to include the new plan.
         ASSERT_TRUE(t.Answered(1));
         t.Plan().getPrePlanDetailsWithCombine(t.Device(), 0);
     },
     {"AddCombinePrePlanEvent", "GetPrePlanDetailsEvent"},
     [](PrePlanSequenceTest& t, const std::vector<RecordedPrePlanEvent>& events) {
         const SimDecoder decoder = t.Decoder();
         ASSERT_EQ(decoder.walls[0].combined.size(), 1u);
         EXPECT_EQ(decoder.walls[0].combined[0].videoPlan, "A");
         EXPECT_EQ(decoder.walls[0].combined[0].additionalPlan, "B");
         EXPECT_EQ(decoder.walls[1].combined.size(), 32u) << "the other wall's plans are written back as they were";
         const auto& added = As<IPrePlan::AddCombinePrePlanEvent>(events[0]);
         EXPECT_EQ(added.planName, "AB");
         EXPECT_EQ(added.videoPlanName, "A");
         EXPECT_EQ(added.additionalPlanName, "B");
         // Compared with the id the decoder stored rather than with the "301" that was requested,
         // so the event has to report what the decoder really holds.
         EXPECT_EQ(added.ctrlId, decoder.walls[0].combined[0].controlId);
         EXPECT_EQ(added.planType, 3);
         EXPECT_TRUE(added.success);
         const auto& details = As<IPrePlan::GetPrePlanDetailsEvent>(events[1]);
         EXPECT_TRUE(details.success);
         // The three collections come first and the combined plan is appended as the fourth, which
         // is why back() finds it.
         ASSERT_EQ(details.plans.size(), 4u);
         const PrePlanInfo_t& combined = details.plans.back();
         EXPECT_EQ(combined.planName, "AB");
         EXPECT_EQ(combined.planType, 3);
         EXPECT_EQ(combined.videoPlanName, "A");
         EXPECT_EQ(combined.additionalPlanName, "B");
         // A combined plan is shown with the content of its parts: the scenes from its video plan
         // A, the captions and background from its additional plan B.
         EXPECT_EQ(combined.scenes.size(), details.plans[0].scenes.size()) << "A's scenes";
         EXPECT_TRUE(combined.hasCaptions) << "B's captions";
         EXPECT_TRUE(combined.hasBackground);
     }},
    {"combined_plans_out_of_room_and_at_once",
     [](PrePlanSequenceTest& t) {
         t.Plan().addCombinePrePlan(3, t.Device(), 16, "X", "1", "A", "B");
         ASSERT_TRUE(t.Answered(1));
         t.Plan().addCombinePrePlan(3, t.Device(), -1, "X", "1", "A", "B");
         ASSERT_TRUE(t.Answered(2));
         // Taken just before the addition to the full wall, so the check can compare the text
         // before and after.
         t.m_text = t.FullWallPlans();
         t.Plan().addCombinePrePlan(3, t.Device(), 1, "P32", "232", "A", "B");
         ASSERT_TRUE(t.Answered(3));
         // The name is 34 bytes long, three over the limit of 31.
         t.Plan().addCombinePrePlan(3, t.Device(), 0, "ThisNameIsLongerThanThirtyOneBytes", "1", "A", "B");
         ASSERT_TRUE(t.Answered(4));
         // Both additions are sent without a wait between them. Adding a plan rewrites the stored
         // plans, so if both read them before either wrote, the later write would drop the earlier
         // plan; this pair shows that they are kept apart.
         t.Plan().addCombinePrePlan(3, t.Device(), 0, "One", "401", "A", "B");
         t.Plan().addCombinePrePlan(3, t.Device(), 0, "Two", "402", "C", "B");
     },
     {"AddCombinePrePlanEvent", "AddCombinePrePlanEvent", "AddCombinePrePlanEvent", "AddCombinePrePlanEvent",
      "AddCombinePrePlanEvent", "AddCombinePrePlanEvent"},
     [](PrePlanSequenceTest& t, const std::vector<RecordedPrePlanEvent>& events) {
         for (int i : {0, 1}) {
             const auto& outOfRange = As<IPrePlan::AddCombinePrePlanEvent>(events[i]);
             EXPECT_FALSE(outOfRange.success) << "walls 16 and -1";
             EXPECT_EQ(outOfRange.tvWallId, i == 0 ? 16 : -1);
             EXPECT_EQ(outOfRange.errorCode, static_cast<unsigned>(VQ_ERR_INVALID_PARAM));
         }
         EXPECT_FALSE(As<IPrePlan::AddCombinePrePlanEvent>(events[2]).success) << "a 33rd plan";
         EXPECT_FALSE(As<IPrePlan::AddCombinePrePlanEvent>(events[3]).success) << "a name over 31 bytes";
         // Events 4 and 5 are checked for success alone, and the stored names are sorted before
         // the comparison, so the row does not depend on which of the two additions ran first.
         EXPECT_TRUE(As<IPrePlan::AddCombinePrePlanEvent>(events[4]).success);
         EXPECT_TRUE(As<IPrePlan::AddCombinePrePlanEvent>(events[5]).success);
         const SimDecoder decoder = t.Decoder();
         std::vector<std::string> stored;
         for (const auto& plan : decoder.walls[0].combined)
             stored.push_back(plan.name);
         std::sort(stored.begin(), stored.end());
         EXPECT_EQ(stored, (std::vector<std::string>{"One", "Two"})) << "neither addition lost the other";
         // The refused 33rd plan changed nothing on wall 1.
         EXPECT_NE(t.m_text.find("P31=A+B:231;"), std::string::npos);
         // Wall 1 must read exactly as it did before. The line above first makes sure the saved
         // text really held the plans, so that two empty strings cannot pass as equal.
         EXPECT_EQ(t.FullWallPlans(), t.m_text);
     }},
    {"current_plan_tour_state_and_combined_list",
     [](PrePlanSequenceTest& t) {
         // Loads C so that the decoder has a known current plan to report in the next step.
         t.Plan().loadPrePlan(1, t.Device(), 0, "C", "103", PrePlanInfo_t());
         ASSERT_TRUE(t.Answered(1));
         t.Plan().getCurrentPrePlan(t.Device(), 0, 42);
         ASSERT_TRUE(t.Answered(2));
         t.Plan().getPrePlanTourStatus(t.Device(), 0);
         ASSERT_TRUE(t.Answered(3));
         t.Plan().getCombinePrePlanInfo(t.Device(), 1, 0);
         ASSERT_TRUE(t.Answered(4));
         // Refused reads and switches answer nothing, but the tour state's
         // read, which answers its failure.
         SimControl::failCall("VQNET_OperateCollectionTour", VQ_ERR_BUSY, 4, kDecoder);
         t.Plan().getCurrentPrePlan(t.Device(), 0, 0);
         t.Plan().getPrePlanTourStatus(t.Device(), 0);
         t.Plan().getCurrentTouringPrePlan(t.Device(), 0, 0, 0);
         // The last of the four calls that the fault covers, one each. Three stay silent and one
         // answers its failure, which makes the fifth and final event of the row.
         t.Plan().enablePrePlanTour(t.Device(), 0, true);
     },
     {"LoadPrePlansEvent", "GetCurrentPrePlanEvent", "GetPrePlanTourStatusEvent", "GetCombinePrePlanInfoEvent",
      "GetPrePlanTourStatusEvent"},
     [](PrePlanSequenceTest& t, const std::vector<RecordedPrePlanEvent>& events) {
         const auto& current = As<IPrePlan::GetCurrentPrePlanEvent>(events[1]);
         EXPECT_EQ(current.deviceId, t.Device());
         EXPECT_EQ(current.current.planName, "C");
         EXPECT_EQ(current.current.touring, 0);
         EXPECT_FALSE(As<IPrePlan::GetPrePlanTourStatusEvent>(events[2]).touring);
         const auto& combined = As<IPrePlan::GetCombinePrePlanInfoEvent>(events[3]);
         EXPECT_EQ(combined.tvWallId, 1);
         EXPECT_TRUE(combined.success);
         ASSERT_EQ(combined.plans.size(), 32u);
         // Entry 31 of the generated plans: the name is "P" + 31 and the id 200 + 31 = 231.
         EXPECT_EQ(combined.plans[31].planName, "P31");
         EXPECT_EQ(combined.plans[31].ctrlId, "231");
         EXPECT_EQ(combined.plans[31].additionalPlanName, "B");
         EXPECT_EQ(combined.plans[31].planType, 3);
         // The refused enable above published no event, so that it had no effect can only be seen
         // on the decoder.
         EXPECT_FALSE(t.Decoder().walls[0].touring);
         const auto& refused = As<IPrePlan::GetPrePlanTourStatusEvent>(events[4]);
         EXPECT_FALSE(refused.success);
         EXPECT_EQ(refused.errorCode, static_cast<unsigned>(VQ_ERR_BUSY));
         EXPECT_TRUE(As<IPrePlan::GetPrePlanTourStatusEvent>(events[2]).success);
     }},
    {"tour_list_written_and_read_back",
     [](PrePlanSequenceTest& t) {
         const PrePlanTour_t tour = Tour(25, {"A", "B", "C"});
         t.Plan().setPrePlanTour(t.Device(), 0, &tour);
         ASSERT_TRUE(t.Answered(1));
         t.Plan().getPrePlanTour(t.Device(), 0);
         // Waits for the read before the next write, so that the list read back is the one just
         // written.
         ASSERT_TRUE(t.Answered(2));
         const PrePlanTour_t tooLong = Tour(5, Names(65));
         // The list is a local that is gone when drive returns, and nothing here waits for the
         // answer first, so the row relies on the call not needing the pointer afterwards.
         t.Plan().setPrePlanTour(t.Device(), 0, &tooLong);
     },
     {"SetPrePlanTourEvent", "GetPrePlanTourEvent", "SetPrePlanTourEvent"},
     [](PrePlanSequenceTest& t, const std::vector<RecordedPrePlanEvent>& events) {
         EXPECT_TRUE(As<IPrePlan::SetPrePlanTourEvent>(events[0]).success);
         const auto& read = As<IPrePlan::GetPrePlanTourEvent>(events[1]);
         EXPECT_EQ(read.tour.interval, 25);
         EXPECT_EQ(read.tour.planNames, (std::vector<std::string>{"A", "B", "C"}));
         EXPECT_FALSE(As<IPrePlan::SetPrePlanTourEvent>(events[2]).success);
         // The three names from the first write are still there, so the refused list neither
         // replaced them nor was cut down to fit.
         EXPECT_EQ(t.Decoder().walls[0].tourCollections.size(), 3u) << "65 names wrote nothing";
     }},
    {"tour_runs_notifies_and_ends",
     [](PrePlanSequenceTest& t) {
         // Attaching answers through its return value and the handle, not through an event, so it
         // does not count towards Answered and is missing from the row's names.
         ASSERT_EQ(t.Plan().attachPrePlanTour(t.Device(), 0, &TourCalls::OnTour, &t.m_tour, &t.m_tourHandle), 0);
         ASSERT_NE(t.m_tourHandle, 0);
         const PrePlanTour_t tour = Tour(10, {"A", "C"});
         t.Plan().startPrePlanTour(t.Device(), 0, &tour);
         ASSERT_TRUE(t.Answered(1));
         // Two notices while the tour runs, plus the closing one awaited below, make the three
         // that the check requires at least.
         ASSERT_TRUE(t.m_tour.WaitFor([](const std::vector<TourCalls::Call>& calls) { return calls.size() >= 2; }));
         t.Plan().getCurrentTouringPrePlan(t.Device(), 0, 0, 0);
         ASSERT_TRUE(t.Answered(2));
         t.Plan().stopPrePlanTour(t.Device(), 0);
         ASSERT_TRUE(t.Answered(3));
         // The closing notice, state 2, has to arrive before the detach; once the subscription has
         // ended it could no longer be delivered.
         ASSERT_TRUE(t.m_tour.WaitFor([](const std::vector<TourCalls::Call>& calls) {
             return std::any_of(calls.begin(), calls.end(), [](const TourCalls::Call& c) { return c.state == 2; });
         }));
         EXPECT_EQ(t.Plan().detachPrePlanTour(static_cast<int>(t.m_tourHandle)), 0);
         EXPECT_EQ(SimControl::subscriptionCount(kDecoder), 0);
         // The tour runs again: the ended subscription hears none of it.
         const std::size_t heard = t.m_tour.Calls().size();
         const int begun = SimControl::noticesBegun(kDecoder);
         t.Plan().enablePrePlanTour(t.Device(), 0, true);
         ASSERT_TRUE(t.Answered(4));
         const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
         // The loop below waits, for up to 5 s, until the current plan changes. That shows the
         // second tour is really moving; a tour that had not yet taken a step would cause no
         // notices, and the silence would prove nothing.
         const std::string first = t.Decoder().walls[0].currentCollection;
         while (t.Decoder().walls[0].currentCollection == first && std::chrono::steady_clock::now() < until)
             std::this_thread::sleep_for(std::chrono::milliseconds(1));
         t.Plan().enablePrePlanTour(t.Device(), 0, false);
         ASSERT_TRUE(t.Answered(5));
         // Two views of the same silence: the callback was not run again, and the simulator did
         // not even begin to deliver a notice.
         EXPECT_EQ(t.m_tour.Calls().size(), heard);
         EXPECT_EQ(SimControl::noticesBegun(kDecoder), begun);
         EXPECT_EQ(t.Plan().detachPrePlanTour(static_cast<int>(t.m_tourHandle)), -1) << "already ended";
     },
     {"StartPrePlanTourEvent", "GetCurrentTouringPrePlanEvent", "StopPrePlanTourEvent", "EnablePrePlanTourEvent",
      "EnablePrePlanTourEvent"},
     [](PrePlanSequenceTest& t, const std::vector<RecordedPrePlanEvent>& events) {
         EXPECT_TRUE(As<IPrePlan::StartPrePlanTourEvent>(events[0]).success);
         const auto& current = As<IPrePlan::GetCurrentTouringPrePlanEvent>(events[1]);
         // The tour moves between A and C on its own time, so either may be current when the
         // question reaches the decoder.
         EXPECT_TRUE(current.planName == "A" || current.planName == "C") << current.planName;
         EXPECT_TRUE(current.touring);
         const auto& stopped = As<IPrePlan::StopPrePlanTourEvent>(events[2]);
         EXPECT_EQ(stopped.tvWallId, 0);
         EXPECT_TRUE(stopped.success);
         EXPECT_TRUE(As<IPrePlan::EnablePrePlanTourEvent>(events[3]).enable);
         EXPECT_FALSE(As<IPrePlan::EnablePrePlanTourEvent>(events[4]).enable);
         const std::vector<TourCalls::Call> calls = t.m_tour.Calls();
         ASSERT_GE(calls.size(), 3u);
         // Stops one short of the end, because the last notice is the closing one with state 2,
         // checked after the loop. Writing i + 1 < size avoids subtracting from an unsigned size.
         for (std::size_t i = 0; i + 1 < calls.size(); ++i) {
             EXPECT_EQ(calls[i].state, 1);
             EXPECT_TRUE(calls[i].planName == "A" || calls[i].planName == "C") << calls[i].planName;
         }
         EXPECT_EQ(calls.back().state, 2);
         for (const TourCalls::Call& call : calls) {
             // Notices come straight from the simulator's thread and do not pass through the pool,
             // unlike the events. That is why TourCalls locks and why OnTour must not assume the
             // test's thread.
             EXPECT_TRUE(call.onSimulatorThread);
             EXPECT_EQ(call.handle, t.m_tourHandle);
         }
     }},
    {"tour_attach_answered_with_a_negative_handle_fails",
     [](PrePlanSequenceTest& t) {
         // Only a handle above 0 is a subscription: the callback of any other would never run.
         SimControl::giveNextSubscriptionHandle(-7);
         EXPECT_EQ(t.Plan().attachPrePlanTour(t.Device(), 0, &TourCalls::OnTour, &t.m_tour, &t.m_tourHandle), -1);
         // The failed attach must not hand out the negative handle: zero is the value the member
         // started with and means there is no subscription.
         EXPECT_EQ(t.m_tourHandle, 0);
     },
     {},
     [](PrePlanSequenceTest&, const std::vector<RecordedPrePlanEvent>&) {}},
    {"tour_handle_of_32_bits_detaches",
     [](PrePlanSequenceTest& t) {
         // The handle travels to detach as an int: its 32 bits, not their sign extension, end the subscription.
         const long wide = 0x80000005L;
         SimControl::giveNextSubscriptionHandle(wide);
         ASSERT_EQ(t.Plan().attachPrePlanTour(t.Device(), 0, &TourCalls::OnTour, &t.m_tour, &t.m_tourHandle), 0);
         EXPECT_EQ(t.m_tourHandle, wide);
         // One subscription before the detach, so that the zero afterwards shows this detach ended
         // it.
         ASSERT_EQ(SimControl::subscriptionCount(kDecoder), 1);
         EXPECT_EQ(t.Plan().detachPrePlanTour(static_cast<int>(t.m_tourHandle)), 0);
         EXPECT_EQ(SimControl::subscriptionCount(kDecoder), 0);
         EXPECT_EQ(t.Plan().detachPrePlanTour(static_cast<int>(t.m_tourHandle)), -1) << "already ended";
     },
     {},
     [](PrePlanSequenceTest&, const std::vector<RecordedPrePlanEvent>&) {}},
    {"tour_notices_go_on_while_another_attach_waits_for_its_device",
     [](PrePlanSequenceTest& t) {
         // Attached before the hold is set, because the hold would stop this call as well and the
         // row would never get past it.
         ASSERT_EQ(t.Plan().attachPrePlanTour(t.Device(), 0, &TourCalls::OnTour, &t.m_tour, &t.m_tourHandle), 0);
         // A second attach stands still at the device; the first subscription's notices must not wait for it.
         SimControl::holdCalls("VQNET_AttachCollectionTour");
         // Starts at a value that is neither the 0 of success nor the -1 of failure, so the 0
         // expected later must have been written by the attach.
         int otherResult = 1;
         // The held attach blocks its caller, so it needs a thread of its own. The lambda refers
         // to locals of this function, which is one more reason to join before leaving it.
         std::thread other([&t, &otherResult] {
             otherResult =
                 t.Plan().attachPrePlanTour(t.Device(), 1, &TourCalls::OnTour, &t.m_otherTour, &t.m_otherHandle);
         });
         // Kept in a variable instead of asserted: an ASSERT would return here with the thread
         // still joinable, and destroying such a std::thread ends the whole test program. The
         // result is asserted after the join.
         const bool held = SimControl::waitForHeldCalls("VQNET_AttachCollectionTour", 1, 5000);
         const PrePlanTour_t tour = Tour(10, {"A", "C"});
         t.Plan().startPrePlanTour(t.Device(), 0, &tour);
         // If the attach was never held there is nothing to prove, and the && skips the 5 s wait
         // for a notice.
         const bool heard =
             held && t.m_tour.WaitFor([](const std::vector<TourCalls::Call>& calls) { return !calls.empty(); });
         // Must come before the join, since the other thread cannot finish while its call is held.
         SimControl::releaseCalls("VQNET_AttachCollectionTour");
         other.join();
         ASSERT_TRUE(held);
         EXPECT_TRUE(heard) << "a notice waited for another wall's attach";
         EXPECT_EQ(otherResult, 0);
         ASSERT_TRUE(t.Answered(1));
         t.Plan().stopPrePlanTour(t.Device(), 0);
         ASSERT_TRUE(t.Answered(2));
         EXPECT_EQ(t.Plan().detachPrePlanTour(static_cast<int>(t.m_otherHandle)), 0);
         EXPECT_EQ(t.Plan().detachPrePlanTour(static_cast<int>(t.m_tourHandle)), 0);
     },
     {"StartPrePlanTourEvent", "StopPrePlanTourEvent"},
     [](PrePlanSequenceTest& t, const std::vector<RecordedPrePlanEvent>& events) {
         EXPECT_TRUE(As<IPrePlan::StartPrePlanTourEvent>(events[0]).success);
         EXPECT_TRUE(As<IPrePlan::StopPrePlanTourEvent>(events[1]).success);
         // Each subscription has its own record, so a notice delivered to the wrong one would show
         // up here as a foreign handle, or below as a call where none belongs.
         for (const TourCalls::Call& call : t.m_tour.Calls())
             EXPECT_EQ(call.handle, t.m_tourHandle);
         EXPECT_TRUE(t.m_otherTour.Calls().empty()) << "wall 1 runs no tour";
     }},
    {"start_with_the_list_write_refused",
     [](PrePlanSequenceTest& t) {
         // Starting a tour writes its list to the decoder first. With that write refused the start
         // has to report failure and must not set the tour running, which the check reads from the
         // decoder.
         SimControl::failCall("VQNET_SetDevConfig", VQ_ERR_BUSY, 1, kDecoder);
         const PrePlanTour_t tour = Tour(10, {"A"});
         t.Plan().startPrePlanTour(t.Device(), 0, &tour);
     },
     {"StartPrePlanTourEvent"},
     [](PrePlanSequenceTest& t, const std::vector<RecordedPrePlanEvent>& events) {
         EXPECT_FALSE(As<IPrePlan::StartPrePlanTourEvent>(events[0]).success);
         EXPECT_FALSE(t.Decoder().walls[0].touring);
     }},
    {"sync_list_and_load",
     [](PrePlanSequenceTest& t) {
         std::vector<PrePlanBasicInfo_t> plans;
         // The synchronous calls answer through the return value and the output list, so they are
         // asserted right here, without a wait, and the two list reads add no events.
         ASSERT_EQ(t.Plan().syncGetPrePlanBasicInfos(t.Device(), 1, &plans), 0);
         ASSERT_EQ(plans.size(), 32u) << "wall 1 holds no collections, only combined plans";
         EXPECT_EQ(plans[0].planType, 3);
         EXPECT_EQ(plans[0].planName, "P0");
         EXPECT_EQ(plans[0].videoPlanName, "A");
         // Emptied between the reads, so that the three plans expected next cannot be mixed with
         // the 32 of wall 1.
         plans.clear();
         ASSERT_EQ(t.Plan().syncGetPrePlanBasicInfos(t.Device(), 0, &plans), 0);
         ASSERT_EQ(plans.size(), 3u);
         EXPECT_EQ(plans[2].planName, "C");
         t.ChangeWall("[]");
         ASSERT_EQ(t.Plan().syncLoadPrePlan(t.Device(), 0, "A", 7), 0);
         // Published before the call returned, on this thread.
         ASSERT_EQ(t.EventCount(), 1u);
         EXPECT_EQ(t.Events()[0].thread, std::this_thread::get_id());
         // A plan that does not exist gives -1 and still publishes a load event, which is the
         // second one in the row's list.
         EXPECT_EQ(t.Plan().syncLoadPrePlan(t.Device(), 0, "missing", 0), -1);
     },
     {"LoadPrePlansEvent", "LoadPrePlansEvent"},
     [](PrePlanSequenceTest& t, const std::vector<RecordedPrePlanEvent>& events) {
         const auto& load = As<IPrePlan::LoadPrePlansEvent>(events[0]);
         EXPECT_EQ(load.planName, "A");
         EXPECT_EQ(load.planType, 1);
         EXPECT_TRUE(load.success);
         // The test body exempts this row from its worker check, so the thread is checked here
         // instead.
         EXPECT_FALSE(events[0].onPoolWorker);
         EXPECT_EQ(t.Decoder().walls[0].blocks[0].windows.size(), 2u) << "A's windows";
         EXPECT_FALSE(As<IPrePlan::LoadPrePlansEvent>(events[1]).success);
     }},
    {"bad_combined_text_is_a_failed_read",
     [](PrePlanSequenceTest& t) {
         // The decoder now answers this configuration with text that does not parse. Three
         // requests that read it follow, each answered before the next is sent.
         ASSERT_TRUE(SimControl::setConfigAnswer(kDecoder, "MonitorWallCollectionMap", "{not json"));
         t.Plan().getCombinePrePlanInfo(t.Device(), 0, 0);
         ASSERT_TRUE(t.Answered(1));
         t.Plan().getPrePlanDetailsWithCombine(t.Device(), 0);
         ASSERT_TRUE(t.Answered(2));
         t.Plan().addCombinePrePlan(3, t.Device(), 0, "AB", "1", "A", "B");
     },
     {"GetCombinePrePlanInfoEvent", "GetPrePlanDetailsEvent", "AddCombinePrePlanEvent"},
     [](PrePlanSequenceTest& t, const std::vector<RecordedPrePlanEvent>& events) {
         const auto& combined = As<IPrePlan::GetCombinePrePlanInfoEvent>(events[0]);
         EXPECT_FALSE(combined.success);
         EXPECT_TRUE(combined.plans.empty());
         const auto& details = As<IPrePlan::GetPrePlanDetailsEvent>(events[1]);
         // The two reads treat the same bad text differently: the combined list fails as a whole,
         // while the details still succeed with the three collections and leave the combined plans
         // out.
         EXPECT_TRUE(details.success);
         EXPECT_EQ(details.plans.size(), 3u) << "the collections alone";
         EXPECT_FALSE(As<IPrePlan::AddCombinePrePlanEvent>(events[2]).success) << "built on a map it cannot read";
         ASSERT_TRUE(SimControl::setConfigAnswer(kDecoder, "MonitorWallCollectionMap", ""));
         EXPECT_EQ(t.Decoder().walls[1].combined.size(), 32u) << "an unreadable map is never written back";
     }},
};

// GoogleTest makes the row's name part of the test's name, so a single row can be run with a
// filter. For this each name has to be unique and made of letters, digits and underscores, with no
// spaces or dashes.
INSTANTIATE_TEST_SUITE_P(Sequences, PrePlanSequenceTest, ::testing::ValuesIn(kPlanSequences),
                         [](const ::testing::TestParamInfo<PlanSequence>& info) { return std::string(info.param.name); });

} // namespace

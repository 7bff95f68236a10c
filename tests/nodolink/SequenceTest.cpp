// One table of operation sequences on the device manager with the exact
// device events each step publishes, in order.

#include "NodolinkFixture.h"

#include <simworld/SimControl.h>
#include <vqnetsdk/VqNetErrors.h>

#include <ostream>
#include <string>
#include <vector>

using namespace DeviceMgr;
using velmora::sim::SimControl;

namespace {

// Must equal the address and default port that the steps below use, because the simulator finds
// the decoder by this text. An Add on port 37778 therefore reaches no decoder, and its login is
// expected to end with err=8.
const char* kDecoderId = "10.1.0.1:37777";

// Each value is one branch of the switch in PublishesExactEvents. A new operation needs a branch
// there; without one its result would stay 0.
enum class Op {
    Add,          // AddDevice(ip, port, "admin", password, kind) -> bool
    LoginAsync,   // LoginDeviceAsync(uid) -> bool
    Logout,       // LogoutDevice(uid) -> bool
    Update,       // UpdateDevice(name, ip, port, "admin", password, kind, uid) -> long
    Delete,       // DeleteDevice(uid) -> bool
    LoginSync,    // LoginDevice(...) -> handle, compared as 0 / not 0
    DropLink,     // the simulated decoder's link goes down
    RestoreLink,  // and comes back
    FailNext,     // the next call named in `call` fails
    ExpectOnline, // the stored record's online flag equals `result`
    // The caller could not read the password: AddDevice with "password
    // known" false (the password given is not used).
    AddUnknownPassword,
};

// The order of the parameters matters, since the table passes them by position. To set a late one,
// a row must spell out those before it: the FailNext row gives uid 1, kind 1, an empty password
// and port 0 just to reach the call name.
struct Step {
    Step(Op op_, long long result_, std::vector<std::string> events_, long long uid_ = 1, int kind_ = 1,
         std::string password_ = "admin123", int port_ = 37777, std::string call_ = std::string())
        : op(op_), result(result_), events(std::move(events_)), uid(uid_), kind(kind_), password(std::move(password_)),
          port(port_), call(std::move(call_))
    {
    }

    Op op;
    // Update's long is compared as it is. The table expects 1 on success, 0 for a refused kind or
    // a still unknown password, and -1 when no record has the uid.
    long long result;                // expected result of the call (bool as 0/1)
    // The size of this list is also the number of events the test waits for, so an empty list says
    // that the step must publish nothing.
    std::vector<std::string> events; // "channels ..." events may come at any place
    // Read by LoginAsync, Logout, Update, Delete and ExpectOnline. Add and LoginSync ignore it,
    // because the manager gives out the id itself.
    long long uid;
    int kind;
    std::string password;
    int port;
    // Read by FailNext alone; the other steps leave it empty.
    std::string call;
};

struct SequenceCase {
    const char* name;
    std::vector<Step> steps;
};

// Fits only an Add that creates record u1 and gets the first login handle, H1.
// SyncLoginRecordsShareTheIdCounter has to write out its own list, because there an earlier failed
// synchronous login already took u1 and the Add becomes u2.
const std::vector<std::string> kAddOk = {"org u1 on=0 upd=0 id=-1 err=0", "updated H1", "org u1 on=1 upd=1 id=H1 err=0",
                                         "channels H1 u1"};

// Each case counts from u1 and H1 again, so it relies on starting with an empty device manager.
// Within a case the numbers go on: a logout followed by a login gives H2, while a restored link
// comes back with H1.
std::vector<SequenceCase> SequenceCases()
{
    // An Add returns 1 once the record is stored, even if the login then fails: with the wrong
    // password it still gives 1, followed by an event with err=1, and the record stays for later
    // steps. A refused call gives 0 and no events. Updating an online record first logs out H1,
    // reports the record offline with id=-1, and then logs in as H2. After a dropped link the
    // stored record is still expected to be online, although the event says on=0.
    return {
        {"AddAndLogin", {{Op::Add, 1, kAddOk}, {Op::ExpectOnline, 1, {}}}},
        {"AddWithWrongPassword",
         {{Op::Add, 1, {"org u1 on=0 upd=0 id=-1 err=0", "org u1 on=0 upd=1 id=0 err=1"}, 1, 1, "wrong"},
          {Op::ExpectOnline, 0, {}},
          {Op::LoginAsync, 1, {"org u1 on=0 upd=1 id=0 err=1"}}}},
        {"AddUnknownAddressFailsToLogin",
         {{Op::Add, 1, {"org u1 on=0 upd=0 id=-1 err=0", "org u1 on=0 upd=1 id=0 err=8"}, 1, 0, "admin123", 37778}}},
        {"DuplicateAddressRefused", {{Op::Add, 1, kAddOk}, {Op::Add, 0, {}}, {Op::Add, 0, {}, 1, 0}}},
        {"KindsWithoutDeviceObjectRefused",
         {{Op::Add, 0, {}, 1, 3},
          {Op::Add, 0, {}, 1, 5},
          {Op::Add, 0, {}, 1, 99},
          {Op::LoginSync, 0, {}, 1, 3},
          {Op::Add, 1, kAddOk}}},
        {"LoginOfOnlineRecordRefused", {{Op::Add, 1, kAddOk}, {Op::LoginAsync, 0, {}}}},
        {"LogoutAndLoginAgain",
         {{Op::Add, 1, kAddOk},
          {Op::Logout, 1, {"realplay H1", "logout H1 u1"}},
          {Op::ExpectOnline, 0, {}},
          {Op::LoginAsync, 1, {"updated H2", "org u1 on=1 upd=1 id=H2 err=0", "channels H2 u1"}}}},
        {"UpdateWhileOnline",
         {{Op::Add, 1, kAddOk},
          {Op::Update,
           1,
           {"realplay H1", "logout H1 u1", "org u1 on=0 upd=1 id=-1 err=0", "updated H2",
            "org u1 on=1 upd=1 id=H2 err=0", "channels H2 u1"}}}},
        {"UpdateToRefusedKindKeepsDeviceOnline",
         {{Op::Add, 1, kAddOk},
          {Op::Update, 0, {}, 1, 3},
          {Op::ExpectOnline, 1, {}},
          {Op::Logout, 1, {"realplay H1", "logout H1 u1"}}}},
        {"UpdateChangingKindReplacesDevice",
         {{Op::Add, 1, kAddOk},
          {Op::Update,
           1,
           {"realplay H1", "logout H1 u1", "org u1 on=0 upd=1 id=-1 err=0", "updated H2",
            "org u1 on=1 upd=1 id=H2 err=0", "channels H2 u1"},
           1,
           0}}},
        {"UnknownRecords",
         {{Op::Update, -1, {}, 7}, {Op::Delete, 0, {}, 7}, {Op::Logout, 0, {}, 7}, {Op::LoginAsync, 0, {}, 7}}},
        {"Delete", {{Op::Add, 1, kAddOk}, {Op::Delete, 1, {"realplay H1", "deleted H1 u1"}}, {Op::Delete, 0, {}}}},
        {"DeleteOfflineRecord",
         {{Op::Add, 1, {"org u1 on=0 upd=0 id=-1 err=0", "org u1 on=0 upd=1 id=0 err=1"}, 1, 1, "wrong"},
          {Op::Delete, 1, {"realplay 0", "deleted 0 u1"}}}},
        {"DroppedAndRestoredLink",
         {{Op::Add, 1, kAddOk},
          {Op::DropLink,
           0,
           {"org u1 on=0 upd=1 id=H1 err=0", "realplay H1", "logout H1 u1", "disconnect 10.1.0.1:37777"}},
          {Op::ExpectOnline, 1, {}},
          {Op::RestoreLink, 0, {"updated H1", "org u1 on=1 upd=1 id=H1 err=0", "reconnect 10.1.0.1:37777"}}}},
        {"SyncLoginRecordsShareTheIdCounter",
         {{Op::LoginSync, 0, {"org u1 on=0 upd=0 id=0 err=8"}, 1, 1, "admin123", 37778},
          {Op::Add,
           1,
           {"org u2 on=0 upd=0 id=-1 err=0", "updated H1", "org u2 on=1 upd=1 id=H1 err=0", "channels H1 u2"}},
          {Op::LoginSync, 1, {"org u3 on=1 upd=0 id=H2 err=0", "updated H2", "channels H2 u3"}},
          {Op::Delete, 1, {"realplay 0", "deleted 0 u1"}, 1},
          {Op::Delete, 1, {"realplay H2", "deleted H2 u3"}, 3}}},
        // A password nobody could read is never sent, by any path, until
        // an update brings one.
        {"UnknownPasswordSendsNoLogin",
         {{Op::AddUnknownPassword, 1, {"org u1 on=0 upd=0 id=-1 err=0"}},
          {Op::LoginAsync, 0, {}},
          {Op::Update, 0, {"org u1 on=0 upd=1 id=-1 err=0"}, 1, 1, ""},
          {Op::LoginAsync, 0, {}},
          {Op::ExpectOnline, 0, {}},
          {Op::Update,
           1,
           {"org u1 on=0 upd=1 id=-1 err=0", "updated H1", "org u1 on=1 upd=1 id=H1 err=0", "channels H1 u1"}}}},
        {"FailedLogoutKeepsRecordOnline",
         {{Op::Add, 1, kAddOk},
          {Op::FailNext, 0, {}, 1, 1, "", 0, "VQNET_Logout"},
          {Op::Logout, 0, {"realplay H1"}},
          {Op::ExpectOnline, 1, {}},
          {Op::Logout, 1, {"realplay H1", "logout H1 u1"}},
          {Op::ExpectOnline, 0, {}}}},
    };
}

// Test names stay readable and stable in the test listing.
void PrintTo(const SequenceCase& c, std::ostream* os)
{
    *os << c.name;
}

// GoogleTest builds a new fixture object for each parameter, so sequences do not share a fixture,
// while the steps of one sequence work on the same proxy and event recorder.
class SequenceTest : public NodolinkFixture, public ::testing::WithParamInterface<SequenceCase> {};

// Runs one table row. Each step makes its call, waits for its events, and removes them from the
// recorder before the next step starts, so an event that comes too late is charged to the wrong
// step.
TEST_P(SequenceTest, PublishesExactEvents)
{
    const SequenceCase& c = GetParam();
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const Step& s = c.steps[i];
        // The index counts from 0 and is the only hint in a failure message to which step of the
        // row went wrong.
        SCOPED_TRACE("step " + std::to_string(i));
        // Set back for each step. DropLink, RestoreLink and FailNext leave it at 0, which is why
        // their rows carry 0 as the expected result.
        long long result = 0;
        const unsigned short port = static_cast<unsigned short>(s.port);
        switch (s.op) {
        case Op::Add:
            // The address is the same in all steps, so a second Add on the same port is a
            // duplicate whatever its kind.
            result = m_proxy->AddDevice("Wall decoder", "10.1.0.1", port, "admin", s.password.c_str(), s.kind);
            break;
        case Op::LoginAsync:
            result = m_proxy->LoginDeviceAsync(s.uid);
            break;
        case Op::Logout:
            result = m_proxy->LogoutDevice(s.uid);
            break;
        case Op::Update:
            result =
                m_proxy->UpdateDevice("Wall decoder", "10.1.0.1", port, "admin", s.password.c_str(), s.kind, s.uid);
            break;
        case Op::Delete:
            result = m_proxy->DeleteDevice(s.uid);
            break;
        case Op::LoginSync:
            // A handle's value cannot be known beforehand, so it is reduced to 0 or 1 before the
            // comparison.
            result = m_proxy->LoginDevice("Wall decoder", "10.1.0.1", port, "admin", s.password.c_str(), s.kind) != 0;
            break;
        case Op::DropLink:
            // An assertion, since the events expected afterwards make no sense if the link did not
            // change.
            ASSERT_TRUE(SimControl::setLinkUp(kDecoderId, false));
            break;
        case Op::RestoreLink:
            ASSERT_TRUE(SimControl::setLinkUp(kDecoderId, true));
            break;
        case Op::FailNext:
            // The failure is used up by one call: in FailedLogoutKeepsRecordOnline the first
            // Logout returns 0 and the second succeeds.
            SimControl::failCall(s.call, VQ_ERR_BUSY, 1, kDecoderId);
            break;
        case Op::ExpectOnline:
            result = Record(s.uid).online;
            break;
        case Op::AddUnknownPassword:
            // The password passed here is the row's default, admin123, which the decoder accepts
            // in other cases. If it were sent despite the false flag, the login would succeed and
            // show up as extra events.
            result = m_proxy->AddDevice("Wall decoder", "10.1.0.1", port, "admin", s.password.c_str(), s.kind, false);
            break;
        }
        EXPECT_EQ(result, s.result);

        // Stops the whole sequence on failure, because the following steps would otherwise be
        // compared with leftover events.
        ASSERT_TRUE(Settle(s.events.size()))
            << "expected " << s.events.size() << " events, got " << m_events->Snapshot().size();
        int gotChannels = 0;
        int wantChannels = 0;
        const std::vector<std::string> got = TextsWithoutChannels(m_events->Take(), &gotChannels);
        std::vector<RecordedEvent> wanted;
        // The expected texts are wrapped as recorded events so that both sides pass through the
        // same filter.
        for (const std::string& text : s.events)
            wanted.push_back({text, {}, false});
        const std::vector<std::string> want = TextsWithoutChannels(wanted, &wantChannels);
        EXPECT_EQ(got, want);
        // Channel events are compared by number only, not by text or place. For kAddOk this means
        // three texts in exact order and a count of one.
        EXPECT_EQ(gotChannels, wantChannels);
    }
}

// The case name becomes part of the GoogleTest name, so it must be unique in the table and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Table, SequenceTest, ::testing::ValuesIn(SequenceCases()),
                         [](const ::testing::TestParamInfo<SequenceCase>& info) { return info.param.name; });

} // namespace

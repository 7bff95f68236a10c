// The way status records reach the GUI thread: which waiting records a later
// one of the same device replaces, the order they go out in, slices of
// bounded size, a burst from another thread, and a relay that goes while
// records wait.
#include "page/PendingStatusRecords.h"
#include "page/StatusRelay.h"

#include <SanitizerSlowdown.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Runs the event loop on the calling thread between checks, since the relay hands out its waiting
// records only from there; a plain sleep would keep them waiting. The condition is tested before
// the clock, so one that already holds returns true without handling an event. After more than
// `ms` milliseconds it gives up with false.
bool WaitFor(const std::function<bool()>& done, int ms = 20000 * kSanitizerSlowdown)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// A record of `type` for device `id`; `fill` sets its fields.
AmbixStatusRecord Record(int type, const char* id, const std::function<void(AmbixStatusRecord&)>& fill = {})
{
    AmbixStatusRecord r;
    // Zeroing first makes unset fields read as 0 and, with the copies below stopping one byte
    // short of each array, keeps both texts terminated even when an ID is too long.
    std::memset(&r, 0, sizeof r);
    std::strncpy(r.head.DeviceID, id, sizeof r.head.DeviceID - 1);
    std::strncpy(r.head.DeviceType, DeviceTypeText(type), sizeof r.head.DeviceType - 1);
    // Calling an empty std::function throws, so a record without a `fill` keeps its zeroed fields.
    if (fill)
        fill(r);
    return r;
}

// `on` is stored as given, not reduced to 0 or 1; the burst test relies on this to carry its
// change number through the relay.
AmbixStatusRecord Lamp(const char* id, int on)
{
    return Record(AMBIX_COMM_LIGHT, id, [on](AmbixStatusRecord& r) {
        r.commLight.Online = 1;
        r.commLight.On = on;
    });
}

AmbixStatusRecord Dimmer(const char* id, int online, int bright)
{
    return Record(AMBIX_LEVEL_LIGHT, id, [=](AmbixStatusRecord& r) {
        r.levelLight.Online = online;
        r.levelLight.Bright = {true, bright};
    });
}

AmbixStatusRecord Curtain(const char* id, int online, int shading)
{
    return Record(AMBIX_CURTAIN, id, [=](AmbixStatusRecord& r) {
        r.curtain.Online = online;
        r.curtain.Shading = {true, shading};
    });
}

AmbixStatusRecord Air(const char* id, int online, int mode, int wind)
{
    return Record(AMBIX_AIR_CONDITION, id, [=](AmbixStatusRecord& r) {
        r.airCondition.Online = online;
        r.airCondition.Mode = {true, mode};
        r.airCondition.WindSpeed = {true, wind};
    });
}

// What a test reads of a record that went out: "<type text> <id> <value>".
std::string Describe(int type, const AmbixStatusRecord& r)
{
    // The text comes from the type code the record was queued under, not from the record's own
    // DeviceType. The foreign record below, which says "Curtain" but is pushed with code 0, is
    // therefore described as "CommLight lamp-1 on1".
    std::string text = std::string(DeviceTypeText(type)) + " " + r.head.DeviceID + " ";
    switch (type) {
    case AMBIX_COMM_LIGHT:
        return text + "on" + std::to_string(r.commLight.On);
    case AMBIX_LEVEL_LIGHT:
        return text + (r.levelLight.Online ? "online" : "offline") + std::to_string(r.levelLight.Bright.Value);
    case AMBIX_CURTAIN:
        return text + (r.curtain.Online ? "online" : "offline") + std::to_string(r.curtain.Shading.Value);
    case AMBIX_AIR_CONDITION:
        return text + (r.airCondition.Online ? "online" : "offline") + "mode" +
               std::to_string(r.airCondition.Mode.Value) + "fan" + std::to_string(r.airCondition.WindSpeed.Value);
    default:
        return text;
    }
}

// `pushed` holds type code and record pairs in the order they are pushed. `out` lists what must
// come out, in order, so its length is also the queue size expected after the last push.
struct QueueCase {
    const char* name;
    std::vector<std::pair<int, AmbixStatusRecord>> pushed;
    std::vector<std::string> out;
};

TEST(PendingStatusRecords, ALaterRecordReplacesOnlyWhatItCoversAndOrderIsKept)
{
    const AmbixStatusRecord foreign = Record(AMBIX_COMM_LIGHT, "lamp-1", [](AmbixStatusRecord& r) {
        std::strcpy(r.head.DeviceType, "Curtain"); // read past by the lamp control
        r.commLight.On = 1;
    });
    // The codes are 0 lamp, 1 dimmer, 2 curtain and 3 air conditioner. Dimmer states offline 0,
    // online 50, online 60 leave two records: 60 replaces 50, but neither may replace the offline
    // state before them. In the curtain rows 120 and 130 are the strokes without a picture; in the
    // air conditioner rows mode 7 and fan speed 9 are the unknown values.
    const std::vector<QueueCase> cases = {
        {"a device's latest state waits in the place of its first",
         {{0, Lamp("lamp-1", 1)}, {0, Lamp("lamp-2", 1)}, {0, Lamp("lamp-1", 0)}, {0, Lamp("lamp-1", 1)}},
         {"CommLight lamp-1 on1", "CommLight lamp-2 on1"}},
        {"the same ID of another type is another device",
         {{0, Lamp("x", 1)}, {1, Dimmer("x", 1, 40)}, {0, Lamp("x", 0)}, {1, Dimmer("x", 1, 60)}},
         {"CommLight x on0", "LevelLight x online60"}},
        {"a dimmer that went offline is shown offline before it comes back",
         {{1, Dimmer("d", 0, 0)}, {1, Dimmer("d", 1, 50)}, {1, Dimmer("d", 1, 60)}},
         {"LevelLight d offline0", "LevelLight d online60"}},
        {"a dimmer going offline again covers both",
         {{1, Dimmer("d", 0, 0)}, {1, Dimmer("d", 1, 50)}, {1, Dimmer("d", 0, 10)}},
         {"LevelLight d offline10"}},
        {"a curtain stroke without a picture keeps the one before",
         {{2, Curtain("c", 1, 50)}, {2, Curtain("c", 1, 120)}, {2, Curtain("c", 1, 130)}},
         {"Curtain c online50", "Curtain c online130"}},
        {"a stroke with a picture covers one without",
         {{2, Curtain("c", 1, 120)}, {2, Curtain("c", 1, 30)}},
         {"Curtain c online30"}},
        {"an unknown mode keeps the mode before; a known one covers both",
         {{3, Air("a", 1, 2, 1)}, {3, Air("a", 1, 7, 1)}, {3, Air("a", 1, 3, 2)}},
         {"AirCondition a onlinemode3fan2"}},
        {"an unknown mode after a known one waits behind it",
         {{3, Air("a", 1, 2, 1)}, {3, Air("a", 1, 7, 1)}},
         {"AirCondition a onlinemode2fan1", "AirCondition a onlinemode7fan1"}},
        {"an unknown fan speed keeps the speed before",
         {{3, Air("a", 1, 2, 1)}, {3, Air("a", 1, 2, 9)}},
         {"AirCondition a onlinemode2fan1", "AirCondition a onlinemode2fan9"}},
        {"a record of a foreign type text covers nothing and is not covered",
         {{0, Lamp("lamp-1", 0)}, {0, foreign}, {0, Lamp("lamp-1", 0)}},
         {"CommLight lamp-1 on0", "CommLight lamp-1 on1", "CommLight lamp-1 on0"}},
    };
    for (const QueueCase& c : cases) {
        SCOPED_TRACE(c.name);
        PendingStatusRecords queue;
        for (const auto& [type, record] : c.pushed)
            queue.push(type, record);
        EXPECT_EQ(queue.size(), c.out.size());
        std::vector<std::string> out;
        PendingStatusRecords::Entry entry;
        // Starts as true so that the final check proves the takes cleared it.
        bool more = true;
        while (queue.takeFirst(entry, more))
            out.push_back(Describe(entry.type, entry.record));
        EXPECT_EQ(out, c.out);
        EXPECT_FALSE(more);
    }
}

// A true result from push tells the caller to arrange a take; false means one is already due or
// running. The queue turns idle when a take removes its last record, not only when a take finds
// nothing, so "d" asks again right after "c" was taken.
TEST(PendingStatusRecords, OnlyThePushIntoAnIdleQueueAsksForATake)
{
    PendingStatusRecords queue;
    EXPECT_TRUE(queue.push(0, Lamp("a", 1)));
    EXPECT_FALSE(queue.push(0, Lamp("b", 1))) << "a take is already on its way";
    PendingStatusRecords::Entry entry;
    bool more = false;
    ASSERT_TRUE(queue.takeFirst(entry, more));
    EXPECT_TRUE(more);
    EXPECT_FALSE(queue.push(0, Lamp("c", 1))) << "the running take goes on";
    ASSERT_TRUE(queue.takeFirst(entry, more));
    ASSERT_TRUE(queue.takeFirst(entry, more));
    EXPECT_FALSE(more) << "the last one leaves the queue idle";
    EXPECT_TRUE(queue.push(0, Lamp("d", 1)));
    ASSERT_TRUE(queue.takeFirst(entry, more));
    EXPECT_FALSE(queue.takeFirst(entry, more));
    EXPECT_TRUE(queue.push(0, Lamp("e", 1))) << "an empty take leaves it idle too";
}

std::string Id(int device)
{
    return "dev-" + std::to_string(device);
}

TEST(StatusRelay, TheGuiThreadTakesRecordsInSlicesOfBoundedSize)
{
    // More than three full slices, so a single turn of the loop cannot empty the relay.
    constexpr int kDevices = 3 * StatusRelay::kSliceRecords + 5;
    std::vector<std::string> seen;
    StatusRelay relay([&](long, int type, const AmbixStatusRecord& record) {
        seen.push_back(Describe(type, record));
    });
    std::vector<std::string> posted;
    std::thread publisher([&] {
        for (int d = 0; d < kDevices; ++d) {
            // The record dies at the end of each pass while delivery comes later, so the test also
            // depends on the relay keeping its own copy.
            const AmbixStatusRecord r = Lamp(Id(d).c_str(), d % 2);
            relay.post(AMBIX_COMM_LIGHT, &r.commLight);
            posted.push_back(Describe(AMBIX_COMM_LIGHT, r));
        }
    });
    // Joining first makes `posted` readable here without a lock and fixes the count: each ID is
    // different, so no record replaces another.
    publisher.join();
    EXPECT_EQ(relay.pending(), static_cast<std::size_t>(kDevices));
    EXPECT_TRUE(seen.empty()) << "nothing goes out beside the event loop";
    // One turn of the loop: one slice.
    QCoreApplication::sendPostedEvents(&relay, QEvent::MetaCall);
    EXPECT_GE(seen.size(), 1u);
    EXPECT_LE(seen.size(), static_cast<std::size_t>(StatusRelay::kSliceRecords));
    // Each record is either delivered or still waiting, never both or neither.
    EXPECT_EQ(relay.pending(), kDevices - seen.size());
    ASSERT_TRUE(WaitFor([&] { return relay.pending() == 0; }));
    EXPECT_EQ(seen, posted) << "in the order they came";
}

TEST(StatusRelay, ABurstFromAnotherThreadEndsWithEveryDevicesLastStateInOrder)
{
    // Dimmers going offline every third change keep records in line behind
    // each other; lamps and dimmers share their IDs.
    constexpr int kDevices = 40;
    constexpr int kChanges = 200;
    // The key is the type code followed by the ID, such as "0dev-3" and "1dev-3", so a lamp and a
    // dimmer sharing an ID are followed apart.
    std::map<std::string, std::vector<int>> delivered; // per device, the changes it showed
    StatusRelay relay([&](long, int type, const AmbixStatusRecord& r) {
        const int change = type == AMBIX_COMM_LIGHT ? r.commLight.On : r.levelLight.Bright.Value;
        delivered[std::to_string(type) + r.head.DeviceID].push_back(change);
    });
    std::atomic<bool> done{false};
    std::thread publisher([&] {
        for (int change = 1; change <= kChanges; ++change)
            for (int d = 0; d < kDevices; ++d) {
                const AmbixStatusRecord lamp = Lamp(Id(d).c_str(), change);
                relay.post(AMBIX_COMM_LIGHT, &lamp);
                // Changes 3, 6 up to 198 are offline; the last one, 200, is online.
                const AmbixStatusRecord dimmer = Dimmer(Id(d).c_str(), change % 3 != 0, change);
                relay.post(AMBIX_LEVEL_LIGHT, &dimmer);
            }
        done = true;
    });
    // `done` must be read before pending(). The other way round, an empty moment in mid-burst
    // could be paired with a `done` set just afterwards, ending the wait with records still
    // queued.
    const bool ended = WaitFor([&] { return done && relay.pending() == 0; });
    // Joined before the assertion, because a failed ASSERT returns from the test and destroying a
    // thread that was not joined ends the process.
    publisher.join();
    ASSERT_TRUE(ended);
    ASSERT_EQ(delivered.size(), 2u * kDevices);
    for (const auto& [device, changes] : delivered) {
        SCOPED_TRACE(device);
        EXPECT_EQ(changes.back(), kChanges) << "the last state went out last";
        // Gaps are allowed, as replaced states never go out, but a repeated or older change is
        // not.
        for (std::size_t i = 1; i < changes.size(); ++i)
            ASSERT_LT(changes[i - 1], changes[i]) << "in the order they came";
        // Only dimmers, code 1, go offline in this test.
        if (device[0] != '1')
            continue;
        // An offline state (every third change) is covered only by a later
        // offline one: none is skipped before an online state that went out.
        int before = 0;
        for (int change : changes) {
            if (change % 3 != 0) {
                // Integer division gives the last offline change up to this one: for 200 it is 66
                // * 3 = 198, so the delivery before must be 198 or 199. For change 7 a previous 4
                // would fail, since 6 was skipped. Changes 1 and 2 give 0 and pass with the
                // starting value.
                EXPECT_LE(change / 3 * 3, before) << "an offline change before " << change << " was skipped";
            }
            before = change;
        }
    }
}

TEST(StatusRelay, ARelayThatGoesWhileRecordsWaitDeliversNothingMore)
{
    int seen = 0;
    auto relay = std::make_unique<StatusRelay>([&](long, int, const AmbixStatusRecord&) { ++seen; });
    // Different IDs keep all 100 records apart, so some still wait after the first slice.
    for (int d = 0; d < 100; ++d) {
        const AmbixStatusRecord r = Lamp(Id(d).c_str(), 1);
        relay->post(AMBIX_COMM_LIGHT, &r);
    }
    QCoreApplication::sendPostedEvents(relay.get(), QEvent::MetaCall);
    const int before = seen;
    EXPECT_GT(relay->pending(), 0u) << "records still wait";
    // Destroyed between slices, with the rest undelivered; the two calls below then run whatever
    // is still posted, and a late delivery would raise `seen`.
    relay.reset();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(seen, before);
}

TEST(StatusRelay, RecordsOfNoKnownTypeAreDropped)
{
    int seen = 0;
    StatusRelay relay([&](long, int, const AmbixStatusRecord&) { ++seen; });
    const AmbixStatusRecord r = Lamp("lamp-1", 1);
    // The record itself is a valid lamp, so only the arguments can cause the drop: codes 6 and -1,
    // then a null record under a known code. None may even enter the queue.
    relay.post(6, &r);
    relay.post(-1, &r);
    relay.post(AMBIX_COMM_LIGHT, nullptr);
    EXPECT_EQ(relay.pending(), 0u);
    QCoreApplication::processEvents();
    EXPECT_EQ(seen, 0);
}

} // namespace

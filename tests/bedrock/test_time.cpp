/*
 * Checks the calendar record CTime: clamping and weekday, seconds since 1970, ordering, the
 * running counters, and setting the system clock. show() turns a record into text, so that one
 * string comparison covers date, time and weekday. The SetTime tests call CTime::setCurrentTime()
 * and read what reached FakeSystemClock. The fake's settings, the attached listeners and the
 * replaced set procedure are reached through static calls and outlast a test body, so the tests
 * that change them put them back.
 */
#include "FakeSystemClock.h"
#include "LogRecorder.h"

#include <bedrock/Thread.h>
#include <bedrock/Time.h>

#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

using BedrockTest::FakeSystemClock;
using BedrockTest::LogRecorder;
using Varnak::Bedrock::CTime;
using Varnak::Bedrock::SystemTime;

namespace {

// The weekday stands last so that a test can leave it out by comparing a shorter prefix. Fields
// are printed as they are, so a record that was never normalised shows its raw values, such as
// 0000-00-00 for a default one.
std::string show(const CTime& t)
{
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d w%d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second, t.wday);
    return text;
}

struct NormalizeCase {
    const char* name;
    CTime in;
    const char* out;
};

// GoogleTest finds this overload by argument lookup and prints the case name on a failure; without
// it the parameter would be shown as raw bytes.
void PrintTo(const NormalizeCase& c, std::ostream* os)
{
    *os << c.name;
}

class TimeNormalize : public testing::TestWithParam<NormalizeCase> {};

// Compares just as many characters as the expected text has. A case may thus end before the
// weekday, as year_above_2106 does; the others include it.
TEST_P(TimeNormalize, ClampsFieldsAndComputesTheWeekday)
{
    CTime t = GetParam().in;
    CTime::normalize(t);
    const std::string expected = GetParam().out;
    EXPECT_EQ(show(t).substr(0, expected.size()), expected);
}

// An out-of-range field goes to its nearest limit and carries nothing over: minute 60 and second
// 61 both become 59 and the hour stays 23. The day limit follows the already clamped year and
// month, so 3000-04-31 becomes 2106-04-30. An hour above 23 is different, as it takes minute and
// second with it: 24:10:10 becomes 23:59:59, not 23:10:10.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimeNormalize,
    testing::Values(NormalizeCase{"leap_february", CTime(2016, 2, 31, 8, 0, 0), "2016-02-29 08:00:00 w1"},
                    NormalizeCase{"plain_february", CTime(2015, 2, 31, 0, 0, 0), "2015-02-28 00:00:00 w6"},
                    NormalizeCase{"before_1970", CTime(1969, 13, 0, 0, 0, 0), "1970-12-01 00:00:00 w2"},
                    NormalizeCase{"hour_24", CTime(2020, 6, 15, 24, 10, 10), "2020-06-15 23:59:59 w1"},
                    NormalizeCase{"negatives", CTime(2020, 0, -3, -1, -5, -9), "2020-01-01 00:00:00 w3"},
                    NormalizeCase{"minute_second_high", CTime(2020, 12, 31, 23, 60, 61), "2020-12-31 23:59:59 w4"},
                    NormalizeCase{"epoch", CTime(1970, 1, 1, 0, 0, 0), "1970-01-01 00:00:00 w4"},
                    NormalizeCase{"year_above_2106", CTime(3000, 4, 31, 0, 0, 0), "2106-04-30 00:00:00"},
                    NormalizeCase{"leap_century", CTime(2000, 2, 30, 0, 0, 0), "2000-02-29 00:00:00 w2"}),
    [](const testing::TestParamInfo<NormalizeCase>& info) { return std::string(info.param.name); });

struct SecondsCase {
    CTime in;
    std::int64_t seconds;
};

void PrintTo(const SecondsCase& c, std::ostream* os)
{
    *os << c.seconds << " seconds";
}

class TimeToSeconds : public testing::TestWithParam<SecondsCase> {};

TEST_P(TimeToSeconds, CountsFrom1970WithoutTimeZone)
{
    EXPECT_EQ(CTime::toSeconds(GetParam().in), GetParam().seconds) << show(GetParam().in);
}

// The two 2016 cases are 41385 seconds apart, the 11:29:45 left of 29 February, so the leap day is
// counted. 2147483648 is one more than a signed 32-bit value holds. A year before 1970 counts as
// 1970: 5 May is 124 days after 1 January, and 124 * 86400 = 10713600.
INSTANTIATE_TEST_SUITE_P(Cases, TimeToSeconds,
                         testing::Values(SecondsCase{CTime(1970, 1, 1, 0, 0, 0), 0},
                                         SecondsCase{CTime(1970, 1, 2, 0, 0, 0), 86400},
                                         SecondsCase{CTime(2000, 1, 1, 0, 0, 0), 946684800},
                                         SecondsCase{CTime(2016, 2, 29, 12, 30, 15), 1456749015},
                                         SecondsCase{CTime(2016, 3, 1, 0, 0, 0), 1456790400},
                                         SecondsCase{CTime(2038, 1, 19, 3, 14, 8), 2147483648LL},
                                         SecondsCase{CTime(1969, 5, 5, 0, 0, 0), 10713600}),
                         [](const testing::TestParamInfo<SecondsCase>& info) {
                             // A test name cannot hold a minus sign and must be unique, so the
                             // seconds of the cases have to be non-negative and distinct.
                             return "s" + std::to_string(info.param.seconds);
                         });

// Records that differ only in wday and dst are equivalent: neither is less than the other. In the
// last check the earlier record has the larger value in each field but the year, so it passes only
// if the year decides first.
TEST(Time, ComparesDateAndTimeOnly)
{
    CTime a(2020, 5, 1, 10, 0, 0);
    CTime b = a;
    b.wday = 3;
    b.dst = 1;
    EXPECT_FALSE(a < b);
    EXPECT_FALSE(b < a);
    b.second = 1;
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(CTime(2019, 12, 31, 23, 59, 59) < CTime(2020, 1, 1, 0, 0, 0));
}

// Both limits carry their weekday without a call to normalize() here. They are also the values to
// which the SetTimeClamp cases are cut.
TEST(Time, DefaultRecordAndLimits)
{
    const CTime t;
    EXPECT_EQ(show(t), "0000-00-00 00:00:00 w0");
    EXPECT_EQ(t.dst, -1);
    EXPECT_EQ(show(CTime::minTime), "2000-01-01 00:00:00 w6");
    EXPECT_EQ(show(CTime::maxTime), "2038-01-01 00:00:00 w5");
}

TEST(Time, CurrentTimeIsTheLocalWallClock)
{
    // std::tm counts years from 1900 and months from 0, hence the offsets below. The time of day
    // is left out of the comparison, as it may move on between the two readings.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const CTime t = CTime::getCurrentTime();
    EXPECT_EQ(t.year, local.tm_year + 1900);
    EXPECT_EQ(t.month, local.tm_mon + 1);
    EXPECT_EQ(t.wday, local.tm_wday);
    EXPECT_EQ(t.dst, -1);
}

TEST(Time, MillisecondsNeverDecreaseAcrossThreads)
{
    std::atomic<bool> decreased{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            // Each thread compares with its own previous reading, so no order between threads is
            // claimed. Equal readings are fine, since many calls fall into the same millisecond.
            std::uint64_t last = 0;
            for (int i = 0; i < 20000; ++i) {
                const std::uint64_t now = CTime::getCurrentMilliSecond();
                if (now < last)
                    decreased = true;
                last = now;
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_FALSE(decreased);
}

TEST(Time, ClocksAdvanceTogether)
{
    // The microsecond readings lie inside the millisecond ones, so the millisecond span covers
    // slightly more time. The allowance of 2 takes up that gap and the rounding: a microsecond
    // span of 20400 allows at most 22 ms.
    const std::uint64_t ms0 = CTime::getCurrentMilliSecond();
    const std::uint64_t us0 = CTime::getCurrentMicroSecond();
    Varnak::Bedrock::CThread::sleep(20);
    const std::uint64_t us1 = CTime::getCurrentMicroSecond();
    const std::uint64_t ms1 = CTime::getCurrentMilliSecond();
    EXPECT_GE(us1 - us0, 20000u);
    EXPECT_GE(ms1 - ms0, 20u);
    EXPECT_LE(ms1 - ms0, (us1 - us0) / 1000 + 2);
}

// Setting the clock goes through the test program's own clock_settime.
class SetTime : public testing::Test {
protected:
    void SetUp() override { FakeSystemClock::reset(); }
    // The test that calls refuse(true) does not take it back itself and relies on this reset.
    void TearDown() override { FakeSystemClock::reset(); }

    // The local time the fake clock was set to.
    static CTime setTo(const BedrockTest::ClockSetting& setting)
    {
        // Going back through localtime_r mirrors the local time given to setCurrentTime(), so the
        // expected texts need no fixed time zone. normalize() supplies the weekday that show()
        // prints.
        const std::time_t seconds = setting.value.tv_sec;
        std::tm local{};
        localtime_r(&seconds, &local);
        CTime t(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
        CTime::normalize(t);
        return t;
    }
};

struct ClampCase {
    const char* name;
    CTime target;
    const char* expected;
};

void PrintTo(const ClampCase& c, std::ostream* os)
{
    *os << c.name;
}

class SetTimeClamp : public SetTime, public testing::WithParamInterface<ClampCase> {};

TEST_P(SetTimeClamp, SetsTheClampedLocalTime)
{
    CTime::setCurrentTime(GetParam().target, 0);
    const auto settings = FakeSystemClock::settings();
    ASSERT_EQ(settings.size(), 1u);
    EXPECT_EQ(settings[0].clock, CLOCK_REALTIME);
    EXPECT_EQ(settings[0].value.tv_nsec, 0);
    EXPECT_EQ(show(setTo(settings[0])), GetParam().expected);
}

// A target outside the limits is replaced by the whole limit, not field by field: 1999-05-05
// 10:00:00 becomes 2000-01-01 00:00:00 and keeps neither month, day nor hour.
INSTANTIATE_TEST_SUITE_P(Cases, SetTimeClamp,
                         testing::Values(ClampCase{"before_2000", CTime(1999, 5, 5, 10, 0, 0),
                                                   "2000-01-01 00:00:00 w6"},
                                         ClampCase{"after_2038", CTime(2040, 1, 1, 0, 0, 0), "2038-01-01 00:00:00 w5"},
                                         ClampCase{"inside", CTime(2024, 5, 1, 13, 14, 15), "2024-05-01 13:14:15 w3"}),
                         [](const testing::TestParamInfo<ClampCase>& info) { return std::string(info.param.name); });

TEST_F(SetTime, RecordWithMillisecondsIsNormalisedFirst)
{
    SystemTime t;
    t.year = 2023;
    t.month = 2;
    t.day = 30;
    t.hour = 7;
    t.minute = 8;
    t.second = 9;
    t.milliseconds = 250;
    // 2023 is no leap year, so day 30 becomes 28 before the clock is set. The 250 milliseconds
    // arrive as 250 * 1000000 = 250000000 in tv_nsec.
    CTime::setCurrentTime(t, 0);
    const auto settings = FakeSystemClock::settings();
    ASSERT_EQ(settings.size(), 1u);
    EXPECT_EQ(show(setTo(settings[0])), "2023-02-28 07:08:09 w2");
    EXPECT_EQ(settings[0].value.tv_nsec, 250000000L);
}

TEST_F(SetTime, ToleranceLeavesACloseClockAlone)
{
    CTime near = CTime::getCurrentTime();
    // Moves the target 5 seconds away without touching the minute. At second 57 the sum 62 is past
    // 59 and becomes 52, which is 5 seconds behind instead of ahead; either way the distance stays
    // below the tolerance of 10.
    near.second += 5;
    if (near.second > 59) {
        near.second -= 10;
    }
    CTime::setCurrentTime(near, 10);
    EXPECT_TRUE(FakeSystemClock::settings().empty());

    CTime far = CTime::getCurrentTime();
    far.year -= 1;
    CTime::setCurrentTime(far, 10);
    EXPECT_EQ(FakeSystemClock::settings().size(), 1u) << "a clock further off is set";
}

// Listeners of clock changes, as the test attaches them.
struct ListenerLog {
    // Not owned: the vector belongs to the test and must live as long as the listener is attached.
    // Two listeners can share one vector, which makes their calling order visible.
    std::vector<std::string>* calls;
    const char* tag;
    void changed(int year, int month, int day, int wday, int hour, int minute, int second, int dst)
    {
        char text[96];
        std::snprintf(text, sizeof text, "%s %04d-%02d-%02d w%d %02d:%02d:%02d d%d", tag, year, month, day, wday, hour,
                      minute, second, dst);
        calls->push_back(text);
    }
    // Binds a method to this object, so two results from the same object count as the same
    // listener: attaching the second is refused, and detaching with it works. The object must stay
    // in place while attached.
    CTime::Listener listener() { return {&ListenerLog::changed, this}; }
};

TEST_F(SetTime, ListenersHearASuccessfulChangeInOrder)
{
    std::vector<std::string> calls;
    ListenerLog first{&calls, "first"};
    ListenerLog second{&calls, "second"};
    ASSERT_TRUE(CTime::attachListener(first.listener()));
    ASSERT_TRUE(CTime::attachListener(second.listener()));
    EXPECT_FALSE(CTime::attachListener(first.listener()));
    CTime target(2024, 5, 1, 13, 14, 15);
    CTime::normalize(target);
    CTime::setCurrentTime(target, 0);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"first 2024-05-01 w3 13:14:15 d-1", "second 2024-05-01 w3 13:14:15 d-1"}));
    // Detached before the locals go out of scope, since the listeners point to them. Detaching one
    // that is no longer attached returns false.
    EXPECT_TRUE(CTime::detachListener(first.listener()));
    EXPECT_TRUE(CTime::detachListener(second.listener()));
    EXPECT_FALSE(CTime::detachListener(second.listener()));
}

TEST_F(SetTime, ChangeWithoutListenersIsLogged)
{
    // The message depends on no listener being attached, so this test relies on the others having
    // detached theirs.
    LogRecorder log;
    CTime::setCurrentTime(CTime(2024, 5, 1, 13, 14, 15), 0);
    EXPECT_EQ(log.count("CTime::setCurrentTime() success without callback function\n"), 1);
}

TEST_F(SetTime, RefusalSetsTheLastErrorAndTellsNoListener)
{
    std::vector<std::string> calls;
    ListenerLog listener{&calls, "l"};
    CTime::attachListener(listener.listener());
    FakeSystemClock::refuse(true);
    // Cleared first so that an earlier error cannot satisfy the checks. The two reads below expect
    // the same value, so getLastError() must not reset it.
    Varnak::Bedrock::setLastError(0);
    CTime::setCurrentTime(CTime(2024, 5, 1, 13, 14, 15), 0);
    EXPECT_EQ(Varnak::Bedrock::getLastError(), 0x1000000E);
    EXPECT_EQ(Varnak::Bedrock::getLastError(), CTime::ErrorSetTimeRefused);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(FakeSystemClock::settings().empty());
    CTime::detachListener(listener.listener());
}

struct ReplacementProc {
    int calls = 0;
    int lastTolerance = 0;
    void set(const CTime&, int tolerance)
    {
        ++calls;
        lastTolerance = tolerance;
    }
};

TEST_F(SetTime, ReplacedProcedureRunsInsteadUntilRestored)
{
    ReplacementProc proc;
    CTime::replaceSetCurrentTime(CTime::SetTimeProc(&ReplacementProc::set, &proc));
    CTime::setCurrentTime(CTime(2024, 5, 1, 0, 0, 0), 7);
    EXPECT_EQ(proc.calls, 1);
    EXPECT_EQ(proc.lastTolerance, 7);
    EXPECT_TRUE(FakeSystemClock::settings().empty());
    // A default-constructed SetTimeProc brings the built-in procedure back. This has to happen
    // before proc goes out of scope, because the replacement points to it. The next call then
    // reaches the fake clock while proc.calls stays 1.
    CTime::replaceSetCurrentTime(CTime::SetTimeProc());
    CTime::setCurrentTime(CTime(2024, 5, 1, 0, 0, 0), 0);
    EXPECT_EQ(proc.calls, 1);
    EXPECT_EQ(FakeSystemClock::settings().size(), 1u);
}

} // namespace

/*
 * Checks the dump file name and the time arithmetic behind it. FormatDumpName is compared with
 * exact strings and with prefixes too long for the buffer, CivilFromEpoch with gmtime_r, and
 * LocalOffsetAt with localtime_r. PrepareLocalClock has to fill a LocalClock before LocalOffsetAt
 * reads it, and the zone has to be set before both.
 */
#include "DumpName.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

using namespace crash;

TEST(DumpName, FollowsThePattern)
{
    // kMaxDumpName does not count the terminating zero, hence the extra byte.
    char name[kMaxDumpName + 1];
    const CivilTime t{2024, 5, 1, 8, 30, 5};
    FormatDumpName(name, sizeof name, "Velmora", t, 4242);
    EXPECT_STREQ(name, "Velmora-20240501-083005-4242.dmp");

    // A null prefix is allowed and gives a single space in its place.
    FormatDumpName(name, sizeof name, nullptr, CivilTime{1999, 12, 31, 23, 59, 59}, 7);
    EXPECT_STREQ(name, " -19991231-235959-7.dmp");
}

TEST(DumpName, LongPrefixKeepsTheTailAndWholeCharacters)
{
    char name[kMaxDumpName + 1];
    const CivilTime t{2024, 5, 1, 8, 30, 5};
    const std::string tail = "-20240501-083005-4194304.dmp";

    FormatDumpName(name, sizeof name, std::string(400, 'a').c_str(), t, 4194304);
    std::string text = name;
    EXPECT_EQ(text.size(), kMaxDumpName);
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);

    // Two-byte characters: the cut must not leave half a character behind.
    std::string wide;
    for (int i = 0; i < 200; ++i)
        wide += "\xC3\xA9";
    FormatDumpName(name, sizeof name, wide.c_str(), t, 4194304);
    text = name;
    const std::string prefix = text.substr(0, text.size() - tail.size());
    // Each character of the prefix takes two bytes, so an odd length would mean that one was
    // split.
    EXPECT_EQ(prefix.size() % 2, 0u);
    // The length may stay below the limit here, since a whole character is dropped when only one
    // of its bytes would fit.
    EXPECT_LE(text.size(), kMaxDumpName);
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST(DumpName, CivilTimeMatchesTheCLibrary)
{
    // A spread of instants from 1901 to 2200, with leap days and ends of years.
    for (long long s = -2147483648LL; s < 7258118400LL; s += 86400LL * 37 + 3607) {
        // Each step moves on by 37 days, 1 hour and 7 seconds, so the time of day varies along
        // with the date.
        time_t t = static_cast<time_t>(s);
        tm expected{};
        ASSERT_NE(gmtime_r(&t, &expected), nullptr);
        const CivilTime got = CivilFromEpoch(s);
        ASSERT_EQ(got.year, expected.tm_year + 1900) << s;
        ASSERT_EQ(got.month, expected.tm_mon + 1) << s;
        ASSERT_EQ(got.day, expected.tm_mday) << s;
        ASSERT_EQ(got.hour, expected.tm_hour) << s;
        ASSERT_EQ(got.minute, expected.tm_min) << s;
        ASSERT_EQ(got.second, expected.tm_sec) << s;
    }
    // 2000 is a leap year because it divides by 400; a rule that stops at "not every 100 years"
    // would give March 1.
    const CivilTime leap = CivilFromEpoch(951782400); // 2000-02-29 00:00:00
    EXPECT_EQ(leap.year, 2000);
    EXPECT_EQ(leap.month, 2);
    EXPECT_EQ(leap.day, 29);
}

namespace {

// Saves and restores TZ, which belongs to the whole process and would otherwise leak into later
// tests.
class LocalClockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* tz = std::getenv("TZ");
        if (tz != nullptr)
            saved_ = tz;
    }
    void TearDown() override
    {
        // An unset TZ and an empty one mean different zones, so the two are restored differently.
        if (saved_)
            setenv("TZ", saved_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> saved_;
};

// Seconds east of UTC as the C library sees them, for example 3600 for CET and 7200 for CEST.
long OffsetOf(time_t t)
{
    tm local{};
    localtime_r(&t, &local);
    return local.tm_gmtoff;
}

} // namespace

TEST_F(LocalClockTest, FollowsDaylightSavingChanges)
{
    // Central European rules written out, so no time-zone database is needed.
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    // localtime_r need not look at TZ again by itself; tzset makes the new value count.
    tzset();
    const time_t from = 1705312800; // 2024-01-15 10:00 UTC
    LocalClock clock;
    PrepareLocalClock(clock, from);
    // With no changes found, the loop below would pass without checking anything.
    ASSERT_GE(clock.changeCount, 5); // two changes a year for three years

    for (int i = 0; i < clock.changeCount; ++i) {
        // The last second of the old offset, the instant of the change and the second after it
        // catch an error of one second either way.
        for (long long delta : {-1LL, 0LL, 1LL}) {
            const long long t = clock.changeAt[i] + delta;
            EXPECT_EQ(LocalOffsetAt(clock, t), OffsetOf(static_cast<time_t>(t))) << t;
        }
    }
    for (long long t = from; t < from + 3LL * 365 * 86400; t += 86400 * 5 + 1234)
        ASSERT_EQ(LocalOffsetAt(clock, t), OffsetOf(static_cast<time_t>(t))) << t;
}

TEST_F(LocalClockTest, FixedZoneHasNoChanges)
{
    setenv("TZ", "UTC0", 1);
    tzset();
    LocalClock clock;
    PrepareLocalClock(clock, 1705312800);
    EXPECT_EQ(clock.changeCount, 0);
    EXPECT_EQ(LocalOffsetAt(clock, 1705312800 + 400LL * 86400), 0);
}

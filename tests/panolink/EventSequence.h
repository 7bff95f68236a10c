#pragma once

// One row of a table of event sequences: what the row drives through its
// fixture, the exact events it expects in order, and a check of them; and
// the run of a TV-wall row.

#include "WallEventLog.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

template <typename Fixture, typename Recorded = RecordedEvent>
struct EventSequence {
    const char* name;
    void (*drive)(Fixture& t);
    std::vector<std::string> kinds; // the events, in order
    void (*check)(Fixture& t, const std::vector<Recorded>& events);
};

template <typename Fixture, typename Recorded>
std::ostream& operator<<(std::ostream& out, const EventSequence<Fixture, Recorded>& s)
{
    return out << s.name;
}

// Drives the row, waits (answered, bounded) for its events, then checks
// that they are exactly the row's, each published on a pool worker or the
// simulator's thread, and runs the row's own check.
template <typename Fixture>
void RunSequence(Fixture& t, const EventSequence<Fixture>& s, const WallEventLog& log,
                 const std::function<bool(std::size_t)>& answered)
{
    s.drive(t);
    if (::testing::Test::HasFatalFailure())
        return;
    ASSERT_TRUE(answered(s.kinds.size()));
    const std::vector<RecordedEvent> events = log.Events();
    ASSERT_EQ(log.Kinds(), s.kinds);
    for (const RecordedEvent& e : events)
        EXPECT_TRUE(e.onPoolWorker || e.onSimulatorThread) << e.kind << " on the caller's thread";
    if (s.check)
        s.check(t, events);
}

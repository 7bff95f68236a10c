// bench_operator_day: the operator's day of test_operator_day run once (dark
// skin), each step timed from its first input event to its last checked result
// (the steps wait for results, never for a fixed time), then the program's
// resident memory at rest (a few seconds after a round) after the day and
// after 100 more rounds on the hall's wall,
// each round opening a video window by a drop from the source tree, waiting for
// its picture, resizing and moving it by mouse (the decoder following) and
// closing it from its title bar. The memory goal has no peer
// program: the growth is held against its limit, next to the growth of the
// same program left alone on the same page for as long as 10 rounds take.
#include "OperatorDay.h"

#include <BenchTarget.h>
#include <BenchTiming.h>

#include <QFile>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>

namespace OperatorDayTest {
namespace {

const int kRounds = 100;
const qint64 kSettleMs = 3000;

// The process's resident set in MiB, -1 when it cannot be read.
double ResidentMiB(qint64 pid)
{
    QFile status(QString("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpressionMatch match =
        QRegularExpression("VmRSS:\\s+(\\d+) kB").match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toDouble() / 1024.0 : -1;
}

// The target line ends every run, also one that could not measure (no X
// server, a step that failed): then its value is nan and the goal missed.
class TimedOperatorDay : public OperatorDay {
protected:
    void TearDown() override
    {
        OperatorDay::TearDown();
        Bench::PrintTarget("resident set growth over 100 video rounds", m_growthMiB, Bench::Goal::AtMost, 10.0, "MiB");
    }
    double m_growthMiB = std::numeric_limits<double>::quiet_NaN();
};

} // namespace

TEST_P(TimedOperatorDay, TimedDay)
{
    std::printf("operator's day, %s skin, one run:\n", GetParam());
    qint64 total = 0;
    RunDay([&](const char* name, qint64 ms) {
        std::printf("  step %-22s %7lld ms\n", name, static_cast<long long>(ms));
        std::fflush(stdout);
        total += ms;
    });
    ASSERT_FALSE(HasFailure()) << "the day failed: no figures";
    std::printf("  whole day %24lld ms\n", static_cast<long long>(total));

    // The day ends on the hall's wall with its plan panel shown: the source tree,
    // window video and an empty bottom right screen for the rounds.
    ASSERT_NO_FATAL_FAILURE(Click(Named("signSourceBtn")));
    ASSERT_NO_FATAL_FAILURE(WindowVideoOn());
    ASSERT_NO_FATAL_FAILURE(OpenSourceTree());
    ASSERT_NO_FATAL_FAILURE(CloseHallWindow());
    auto hallBottomRight = [&] {
        return WindowSources(m_day.Ask("walls decoder-hall")["json"].toString(), "Hall 2x2", "hall-br");
    };
    auto round = [&]() -> qint64 {
        QElapsedTimer clock;
        clock.start();
        const ShownWidget tree =
            m_day.WaitWidget([](const ShownWidget& w) { return w.Is("GroupTree") && FindItem(w, "Channel 3"); });
        const ShownItem* channel = FindItem(tree, "Channel 3");
        if (!channel)
            return -1;
        DragAndDrop(channel->rect.center(), m_hallBottomRight.center());
        if (HasFailure())
            return -1;
        if (!Eventually([&] { return hallBottomRight().contains("Channel 3"); }, 15000)) {
            Keep("round-no-window");
            ADD_FAILURE() << "the drop opened no window of channel 3: " << hallBottomRight().join(", ").toStdString();
            return -1;
        }
        if (WaitForPicture(m_hallBottomRight.adjusted(4, 24, -4, -4)) < 0) {
            Keep("round-no-picture");
            ADD_FAILURE() << "the dropped window shows no picture";
            return -1;
        }
        ResizeAndMoveWindow(false);
        if (HasFailure())
            return -1;
        CloseHallWindow();
        if (HasFailure() || !Eventually([&] { return hallBottomRight().isEmpty(); }, 20000))
            return -1;
        return clock.elapsed();
    };

    // Warm-up rounds (first use of the drag, the decoder's stream, the picture
    // capture), then the resident set before the measured rounds.
    for (int i = 0; i < 3; ++i)
        ASSERT_GE(round(), 0) << "warm-up round " << i << " failed";
    const qint64 pid = m_day.ProgramPid();
    // A round ends when the decoder has closed its window; the program's own
    // stream of it may still be closing, and the free memory it leaves goes
    // back at most once a second. The goal's readings are taken at rest, a
    // settling time after the round; the readings at the round's end stand
    // beside them.
    auto atRest = [&] {
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < kSettleMs)
            m_day.Ask("ping");
        return ResidentMiB(pid);
    };
    const double beforeAtEnd = ResidentMiB(pid);
    const double before = atRest();
    const QJsonObject heapBefore = m_day.Ask("heap");
    std::vector<double> times;
    // The resident set every quarter of the rounds: steady growth or a level reached.
    std::vector<double> quarters;
    for (int i = 0; i < kRounds; ++i) {
        const qint64 ms = round();
        ASSERT_GE(ms, 0) << "round " << i << " failed";
        times.push_back(static_cast<double>(ms));
        if ((i + 1) % (kRounds / 4) == 0)
            quarters.push_back(ResidentMiB(pid));
    }
    const double afterAtEnd = ResidentMiB(pid);
    const double after = atRest();
    const QJsonObject heapAfter = m_day.Ask("heap");
    // The same program left alone as long as 10 rounds took.
    const qint64 idleMs = static_cast<qint64>(Bench::Median(times) * 10);
    const double idleBefore = ResidentMiB(pid);
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < idleMs)
        m_day.Ask("ping");
    const double idleAfter = ResidentMiB(pid);
    // What the allocator's arenas keep free is given back: what stays is memory in use.
    QElapsedTimer trimClock;
    trimClock.start();
    const QJsonObject trimmed = m_day.Ask("trim");
    const qint64 trimMs = trimClock.elapsed();
    const double afterTrim = ResidentMiB(pid);
    ASSERT_GT(before, 0);

    std::printf("rounds (drop a camera on the hall's bottom right screen, its picture seen, the window resized and moved "
                "by mouse, closed from its title bar):\n");
    std::printf("  %d rounds, median %.0f ms, slowest %.0f ms; drags not yet started in the program when the hand "
                "reached the drop place (then nudged there): %d\n",
                kRounds, Bench::Median(times), *std::max_element(times.begin(), times.end()), m_nudgedDrags);
    std::printf("  resident set at rest (%lld ms after the round): %.1f MiB after the day and 3 warm-up rounds, %.1f MiB "
                "after %d rounds: %+.2f MiB\n",
                static_cast<long long>(kSettleMs), before, after, kRounds, after - before);
    std::printf("  resident set at the round's end: %.1f MiB before the rounds, %.1f MiB after them: %+.2f MiB\n",
                beforeAtEnd, afterAtEnd, afterAtEnd - beforeAtEnd);
    std::printf("  after each quarter of the rounds:");
    for (double mib : quarters)
        std::printf(" %.1f", mib);
    std::printf(" MiB\n");
    std::printf("  left alone for %lld ms: %.1f -> %.1f MiB (%+.2f MiB)\n", static_cast<long long>(idleMs), idleBefore,
                idleAfter, idleAfter - idleBefore);
    auto mib = [](const QJsonObject& heap, const char* key) { return heap[key].toDouble() / (1024.0 * 1024.0); };
    std::printf("  allocator: in use %.1f -> %.1f MiB (%+.2f MiB), kept free by its arenas %.1f -> %.1f MiB\n",
                mib(heapBefore, "inUse"), mib(heapAfter, "inUse"), mib(heapAfter, "inUse") - mib(heapBefore, "inUse"),
                mib(heapBefore, "free"), mib(heapAfter, "free"));
    std::printf("  after the arenas' free pages were given back (malloc_trim, the request took %lld ms): resident set "
                "%.1f MiB (%+.2f MiB from before the rounds), allocator in use %.1f MiB, kept free %.1f MiB\n",
                static_cast<long long>(trimMs), afterTrim, afterTrim - before, mib(trimmed, "inUse"),
                mib(trimmed, "free"));
    m_growthMiB = after - before;
}

INSTANTIATE_TEST_SUITE_P(Skin, TimedOperatorDay, ::testing::Values("Dark"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace OperatorDayTest

// Measures Bedrock's locks, semaphore, threads and timers beside their peers
// from the standard library and Boost in one run and prints the ratios:
//   CMutex vs std::recursive_mutex (alone and with 4 threads contending),
//   CReadWriteMutex vs std::shared_mutex (read and write holds),
//   CSemaphore vs boost::interprocess::interprocess_semaphore (ping-pong),
//   CThreadLite create + destroy vs std::thread create + join,
//   CTimer firing error vs boost::asio::steady_timer (one-shot and periodic).
// It ends with one line per target (our time over the peer's, within 1.2x), for example:
//   target CMutex enter/leave alone: 1.01 x vs 1.2 x -> met
//   target CMutex enter/leave, 4 threads contending: 1.05 x vs 1.2 x -> met
//   target CReadWriteMutex read hold: 0.92 x vs 1.2 x -> met
//   target CReadWriteMutex write hold: 0.98 x vs 1.2 x -> met
//   target CSemaphore post/pend ping-pong (round trip): 0.95 x vs 1.2 x -> met
// (each "-> missed" when over its limit).

#include <bedrock/Mutex.h>
#include <bedrock/ReadWriteMutex.h>
#include <bedrock/Semaphore.h>
#include <bedrock/Thread.h>
#include <bedrock/Time.h>
#include <bedrock/Timer.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/interprocess/sync/interprocess_semaphore.hpp>

#include <BenchRounds.h>
#include <BenchTarget.h>
#include <BenchTiming.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace Varnak::Bedrock;

namespace {

using Bench::NsPerOp;
using Clock = std::chrono::steady_clock;

// Ours and the peer take turns, round after round, so that a busy moment of
// the machine falls on both; each keeps its best round.
template <class Ours, class Peer>
std::pair<double, double> compare(long ops, Ours&& ours, Peer&& peer, int rounds = 15)
{
    double bestOurs = 1e300;
    double bestPeer = 1e300;
    for (int r = 0; r < rounds; ++r) {
        bestOurs = std::min(bestOurs, NsPerOp(ops, ours, 1));
        bestPeer = std::min(bestPeer, NsPerOp(ops, peer, 1));
    }
    return {bestOurs, bestPeer};
}

long g_counter = 0;

struct Target {
    std::string name;
    double ratio;
};

std::vector<Target> g_targets;

void row(const char* what, double ours, double peer, const char* unit, bool target, double ratio)
{
    std::printf("%-46s %10.1f %s %10.1f %s %8.2fx\n", what, ours, unit, peer, unit, ratio);
    if (target)
        g_targets.push_back({what, ratio});
}

void row(const char* what, double ours, double peer, const char* unit, bool target)
{
    row(what, ours, peer, unit, target, ours / peer);
}

// An operation of a few nanoseconds: one slow spell of the machine over a
// side's batches moved the best-of ratio by half (1.66x once against 1.2x).
// Many short batches, the sides taking turns and swapping order, each pair
// giving a ratio of its own: the median of those ratios, with each side's
// median time beside it.
template <class Ours, class Peer>
void pairedRow(const char* what, long ops, Ours&& ours, Peer&& peer, int batches = 201)
{
    const Bench::PairedRounds rounds =
        Bench::AlternatingRounds(batches, [&] { return NsPerOp(ops, ours, 1); }, [&] { return NsPerOp(ops, peer, 1); });
    row(what, rounds.MedianOurs(), rounds.MedianPeer(), "ns", true, rounds.MedianRatio());
    std::printf("  (%d batches of %ld, medians; the batches' ratios %.2f to %.2f)\n", batches, ops,
                rounds.LowestRatio(), rounds.HighestRatio());
}

// Locks ------------------------------------------------------------------

// `ops` holds of the lock, one after the other on this thread.
template <class Lock, class Unlock>
auto holds(Lock lock, Unlock unlock)
{
    return [=](long ops) {
        for (long i = 0; i < ops; ++i) {
            lock();
            ++g_counter;
            unlock();
        }
    };
}

// Four threads share the lock; `ops` counts the holds of all of them.
template <class Lock, class Unlock>
auto contended(Lock lock, Unlock unlock)
{
    return [=](long ops) {
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back(holds(lock, unlock), ops / 4);
        for (auto& thread : threads)
            thread.join();
    };
}

// One hold of a lock, each side behind a function of its own that is never
// inlined, so both sides run the very same loop (`sameLoopHolds`): a loop
// inlined with each lock is laid out in memory apart from the other, and a
// layout alone moved a 5 ns hold by up to a fifth from one run to the next.
struct LockCalls {
    void (*lock)(void*);
    void (*unlock)(void*);
    void* object;
};

template <class Mutex, void (Mutex::*Lock)(), void (Mutex::*Unlock)()>
LockCalls callsOf(Mutex& mutex)
{
    return {[](void* m) { (static_cast<Mutex*>(m)->*Lock)(); }, [](void* m) { (static_cast<Mutex*>(m)->*Unlock)(); },
            &mutex};
}

__attribute__((noinline)) void sameLoopHolds(const LockCalls& calls, long ops)
{
    for (long i = 0; i < ops; ++i) {
        calls.lock(calls.object);
        ++g_counter;
        calls.unlock(calls.object);
    }
}

// CMutex's enter and leave return a bool: the calls above take void ones.
struct CMutexCalls {
    CMutex mutex;
    void lock() { mutex.enter(); }
    void unlock() { mutex.leave(); }
};

void benchMutex()
{
    const long ops = 1000000;
    CMutexCalls oursCalls;
    CMutex& ours = oursCalls.mutex;
    std::recursive_mutex peer;
    const LockCalls oursAlone = callsOf<CMutexCalls, &CMutexCalls::lock, &CMutexCalls::unlock>(oursCalls);
    const LockCalls peerAlone = callsOf<std::recursive_mutex, &std::recursive_mutex::lock, &std::recursive_mutex::unlock>(peer);
    pairedRow("CMutex enter/leave alone", 100000, [&](long n) { sameLoopHolds(oursAlone, n); },
              [&](long n) { sameLoopHolds(peerAlone, n); });
    const auto oursEnter = [&] { ours.enter(); };
    const auto oursLeave = [&] { ours.leave(); };
    const auto peerLock = [&] { peer.lock(); };
    const auto peerUnlock = [&] { peer.unlock(); };
    const auto [sharedOurs, sharedPeer] =
        compare(ops, contended(oursEnter, oursLeave), contended(peerLock, peerUnlock), 7);
    row("CMutex enter/leave, 4 threads contending", sharedOurs, sharedPeer, "ns", true);
}

void benchReadWrite()
{
    const long ops = 1000000;
    CReadWriteMutex ours;
    std::shared_mutex peer;
    const auto oursLeave = [&] { ours.leave(); };
    const auto [readOurs, readPeer] = compare(ops, holds([&] { ours.enterReading(); }, oursLeave),
                                              holds([&] { peer.lock_shared(); }, [&] { peer.unlock_shared(); }));
    row("CReadWriteMutex read hold", readOurs, readPeer, "ns", true);
    const auto [writeOurs, writePeer] = compare(ops, holds([&] { ours.enterWriting(); }, oursLeave),
                                                holds([&] { peer.lock(); }, [&] { peer.unlock(); }));
    row("CReadWriteMutex write hold", writeOurs, writePeer, "ns", true);
}

// One round trip: this thread posts `ping` and waits for `pong`; the other
// thread waits for `ping` and posts `pong`.
template <class Semaphore, class Post, class Wait>
auto pingPong(Post post, Wait wait)
{
    return [=](long trips) {
        Semaphore ping(0);
        Semaphore pong(0);
        std::thread other([&] {
            for (long i = 0; i < trips; ++i) {
                wait(ping);
                post(pong);
            }
        });
        for (long i = 0; i < trips; ++i) {
            post(ping);
            wait(pong);
        }
        other.join();
    };
}

void benchSemaphore()
{
    using Peer = boost::interprocess::interprocess_semaphore;
    const long trips = 20000;
    const auto [oursNs, peerNs] =
        compare(trips, pingPong<CSemaphore>([](CSemaphore& s) { s.post(); }, [](CSemaphore& s) { s.pend(); }),
                pingPong<Peer>([](Peer& s) { s.post(); }, [](Peer& s) { s.wait(); }), 9);
    row("CSemaphore post/pend ping-pong (round trip)", oursNs, peerNs, "ns", true);
}

// Threads ----------------------------------------------------------------

struct EmptyBody {
    void run(CThreadLite&) {}
};

void benchThreads()
{
    const long count = 500;
    EmptyBody body;
    const auto [oursNs, peerNs] = compare(
        count,
        [&](long n) {
            for (long i = 0; i < n; ++i) {
                // The destructor stops the thread and waits for it.
                CThreadLite thread(CThreadLite::ThreadProc(&EmptyBody::run, &body), "bench");
                thread.createThread();
            }
        },
        [&](long n) {
            for (long i = 0; i < n; ++i) {
                std::thread thread([] {});
                thread.join();
            }
        },
        5);
    row("CThreadLite create+destroy vs std::thread", oursNs / 1000.0, peerNs / 1000.0, "us", false);
}

// Timers -----------------------------------------------------------------

struct Percentiles {
    double p50;
    double p99;
};

Percentiles percentiles(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    auto at = [&](double q) {
        return samples[std::min(samples.size() - 1, static_cast<std::size_t>(q * samples.size()))];
    };
    return {at(0.50), at(0.99)};
}

// Lateness of each callback against its due time, in milliseconds.
struct TimerProbe {
    std::vector<Clock::time_point> fired;
    std::mutex mutex;
    CSemaphore done{0};
    std::size_t wanted = 0;
    void call(int)
    {
        std::lock_guard<std::mutex> guard(mutex);
        fired.push_back(Clock::now());
        if (fired.size() == wanted)
            done.post();
    }
};

double msBetween(Clock::time_point due, Clock::time_point fired)
{
    return std::chrono::duration<double, std::milli>(fired - due).count();
}

constexpr int kDelayMs = 20;
constexpr int kSamples = 60;

std::vector<double> oursOneShot()
{
    std::vector<double> lateness;
    CTimer timer("bench one-shot");
    for (int i = 0; i < kSamples; ++i) {
        TimerProbe probe;
        probe.wanted = 1;
        const auto due = Clock::now() + std::chrono::milliseconds(kDelayMs);
        timer.start(CTimer::Callback(&TimerProbe::call, &probe), kDelayMs, 0, 0, 1000);
        probe.done.pend();
        CThread::sleep(1); // the callback returns before the probe goes
        lateness.push_back(msBetween(due, probe.fired[0]));
    }
    return lateness;
}

std::vector<double> oursPeriodic()
{
    TimerProbe probe;
    probe.wanted = kSamples;
    CTimer timer("bench periodic");
    const auto start = Clock::now();
    timer.start(CTimer::Callback(&TimerProbe::call, &probe), kDelayMs, kDelayMs, 0, 1000);
    probe.done.pend();
    timer.stopAndWait();
    std::vector<double> lateness;
    for (int i = 0; i < kSamples; ++i)
        lateness.push_back(msBetween(start + std::chrono::milliseconds(kDelayMs * (i + 1)), probe.fired[i]));
    return lateness;
}

std::vector<double> asioOneShot()
{
    boost::asio::io_context io;
    boost::asio::steady_timer timer(io);
    std::vector<double> lateness;
    for (int i = 0; i < kSamples; ++i) {
        const auto due = Clock::now() + std::chrono::milliseconds(kDelayMs);
        timer.expires_at(due);
        timer.async_wait([&](const boost::system::error_code&) { lateness.push_back(msBetween(due, Clock::now())); });
        io.run();
        io.restart();
    }
    return lateness;
}

std::vector<double> asioPeriodic()
{
    boost::asio::io_context io;
    boost::asio::steady_timer timer(io);
    std::vector<double> lateness;
    const auto start = Clock::now();
    int n = 0;
    std::function<void(const boost::system::error_code&)> tick = [&](const boost::system::error_code&) {
        const auto due = start + std::chrono::milliseconds(kDelayMs * (n + 1));
        lateness.push_back(msBetween(due, Clock::now()));
        if (++n < kSamples) {
            timer.expires_at(start + std::chrono::milliseconds(kDelayMs * (n + 1)));
            timer.async_wait(tick);
        }
    };
    timer.expires_at(start + std::chrono::milliseconds(kDelayMs));
    timer.async_wait(tick);
    io.run();
    return lateness;
}

void benchTimers()
{
    const Percentiles oursOnce = percentiles(oursOneShot());
    const Percentiles peerOnce = percentiles(asioOneShot());
    const Percentiles oursEvery = percentiles(oursPeriodic());
    const Percentiles peerEvery = percentiles(asioPeriodic());
    std::printf("%-46s %10s    %10s\n", "timer firing error (ms late, 20 ms delay)", "CTimer", "asio");
    std::printf("%-46s %10.2f    %10.2f\n", "  one-shot p50", oursOnce.p50, peerOnce.p50);
    std::printf("%-46s %10.2f    %10.2f\n", "  one-shot p99", oursOnce.p99, peerOnce.p99);
    std::printf("%-46s %10.2f    %10.2f\n", "  periodic p50", oursEvery.p50, peerEvery.p50);
    std::printf("%-46s %10.2f    %10.2f\n", "  periodic p99", oursEvery.p99, peerEvery.p99);
}

} // namespace

int main()
{
    std::printf("%-46s %13s %13s %9s\n", "measurement", "Bedrock", "peer", "ratio");
    benchMutex();
    benchReadWrite();
    benchSemaphore();
    benchThreads();
    benchTimers();
    std::printf("(peers: std::recursive_mutex, std::shared_mutex, boost::interprocess::interprocess_semaphore, "
                "std::thread, boost::asio::steady_timer)\n");
    for (const Target& target : g_targets)
        Bench::PrintTarget(target.name.c_str(), target.ratio, Bench::Goal::AtMost, 1.2, "x");
    return 0;
}

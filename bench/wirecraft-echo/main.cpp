// Echo servers on loopback, Wirecraft's and Boost.Asio's, driven by the same
// client threads: 64-byte ping-pong over 100 connections, 1 MiB transfers
// echoed, and both again with 1,000 idle connections on each server; then
// one client pinging at 1,000, 2,000 and 10,000 messages a second over 100
// connections (paced, as a control room's streams and device links run),
// the servers taking turns. "bench_wirecraft_echo saturated" or
// "bench_wirecraft_echo paced" runs one part alone; "bench_wirecraft_echo ping
// wirecraft|asio [seconds]" runs the ping-pong against one server only, for a
// profiler (the client threads are named "echo client").
// It ends with one line per target, for example:
//   target ping-pong vs Boost.Asio: 0.99 x vs 0.9 x -> met
//   target 1 MiB echo vs Boost.Asio: 1.03 x vs 0.7 x -> met
//   target ping-pong loss with 1,000 idle connections: 4.60 % vs 10 % -> met
//   target 1 MiB echo loss with 1,000 idle connections: 0.85 % vs 10 % -> met
//   target paced 1000/s median round trip vs Boost.Asio: 1.02 x vs 1.1 x -> met
//   target paced 1000/s p99 round trip vs Boost.Asio: 0.97 x vs 1.1 x -> met
//   target paced 1000/s processor time per message vs Boost.Asio: 1.05 x vs 1.2 x -> met
// (each "-> missed" when on the wrong side of its limit).

#include "Paced.h"

#include <BenchTarget.h>
#include <wirecraft/NetHandler.h>
#include <wirecraft/NetThread.h>
#include <wirecraft/SockAcceptor.h>
#include <wirecraft/SockAddr.h>

#include <boost/asio.hpp>

#include <algorithm>
#include <arpa/inet.h>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using namespace Varnak::Wirecraft;
using Clock = std::chrono::steady_clock;

constexpr int kPingConnections = 100;
constexpr int kPingThreads = 4;
constexpr unsigned kPingSize = 64;
constexpr int kBulkConnections = 8;
constexpr std::size_t kTransfer = 1 << 20;
constexpr int kIdleConnections = 1000;
constexpr auto kRun = std::chrono::milliseconds(1000);
constexpr int kRounds = 5;
constexpr int kPacedRates[] = {1000, 2000, 10000};
constexpr auto kPacedRun = std::chrono::milliseconds(1500);
constexpr int kPacedRounds = 4;

// ---- Wirecraft: an acceptor handler and one handler per connection.

class WirecraftConnection : public CNetHandler {
public:
    explicit WirecraftConnection(CSockStream* stream, std::atomic<int>& live) : m_stream(stream), m_live(live)
    {
        ++m_live;
        m_stream->SetSockNoDelay(true);
        RegisterSock(*m_stream, SOCK_MASK_READ, 0);
    }
    ~WirecraftConnection() override
    {
        delete m_stream;
        --m_live;
    }

    // One read per readiness unless it filled the buffer: the entry is armed
    // again after the dispatch and reports what is left.
    int handle_input(int) override
    {
        for (;;) {
            const int n = m_stream->Recv(m_buffer, sizeof m_buffer);
            if (n == 0)
                return 0;
            if (n < 0)
                return end();
            const int sent = m_stream->Send(m_buffer, static_cast<unsigned>(n));
            if (sent < 0)
                return end();
            if (sent < n) {
                // The peer is slow: keep the rest and wait until it can take it.
                m_pending.assign(m_buffer + sent, m_buffer + n);
                m_offset = 0;
                UnregisterSock(*m_stream, SOCK_MASK_READ);
                RegisterSock(*m_stream, SOCK_MASK_WRITE, 0);
                return 0;
            }
            if (static_cast<std::size_t>(n) < sizeof m_buffer)
                return 0;
        }
    }

    int handle_output(int) override
    {
        while (m_offset < m_pending.size()) {
            const int sent =
                m_stream->Send(m_pending.data() + m_offset, static_cast<unsigned>(m_pending.size() - m_offset));
            if (sent < 0)
                return end();
            if (sent == 0)
                return 0;
            m_offset += static_cast<std::size_t>(sent);
        }
        m_pending.clear();
        UnregisterSock(*m_stream, SOCK_MASK_WRITE);
        RegisterSock(*m_stream, SOCK_MASK_READ, 0);
        return 0;
    }

    int handle_close(CNetHandler*) override
    {
        delete this;
        return 0;
    }

private:
    int end()
    {
        RemoveSock(*m_stream);
        Close();
        return -1;
    }

    CSockStream* m_stream;
    std::atomic<int>& m_live;
    char m_buffer[65536];
    std::vector<char> m_pending;
    std::size_t m_offset = 0;
};

class WirecraftServer : public CNetHandler {
public:
    unsigned short Open()
    {
        if (m_acceptor.Open(CSockAddrIPv4("127.0.0.1", 0)) != 0 || RegisterSock(m_acceptor, SOCK_MASK_READ, 0) != 0)
            return 0;
        CSockAddrIPv4 bound;
        m_acceptor.GetLocalAddr(&bound);
        return bound.GetPort();
    }
    int handle_input(int) override
    {
        CSockStream* stream;
        while ((stream = accept()) != nullptr)
            new WirecraftConnection(stream, live);
        return 0;
    }
    void Stop()
    {
        RemoveSock(m_acceptor);
        Close();
    }
    int handle_close(CNetHandler*) override
    {
        closed = true;
        return 0;
    }
    std::atomic<int> live{0};
    std::atomic<bool> closed{false};

private:
    // Accept without the failure log of an empty backlog.
    CSockStream* accept()
    {
        const int fd = accept4(m_acceptor.GetHandle(), nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            return nullptr;
        auto* stream = new CSockStream;
        stream->Attach(fd);
        return stream;
    }
    CSockAcceptor m_acceptor;
};

// ---- Boost.Asio: one io_context, the same number of threads.

class AsioSession : public std::enable_shared_from_this<AsioSession> {
public:
    AsioSession(boost::asio::ip::tcp::socket socket, std::atomic<int>& live) : m_socket(std::move(socket)), m_live(live)
    {
        ++m_live;
    }
    ~AsioSession() { --m_live; }
    void Start()
    {
        m_socket.set_option(boost::asio::ip::tcp::no_delay(true));
        read();
    }

private:
    void read()
    {
        auto self = shared_from_this();
        m_socket.async_read_some(boost::asio::buffer(m_buffer), [self](boost::system::error_code error, std::size_t n) {
            if (!error)
                self->write(n);
        });
    }
    void write(std::size_t n)
    {
        auto self = shared_from_this();
        boost::asio::async_write(m_socket, boost::asio::buffer(m_buffer, n),
                                 [self](boost::system::error_code error, std::size_t) {
                                     if (!error)
                                         self->read();
                                 });
    }

    boost::asio::ip::tcp::socket m_socket;
    std::atomic<int>& m_live;
    std::array<char, 65536> m_buffer;
};

class AsioServer {
public:
    explicit AsioServer(int threads)
        : m_acceptor(m_context, {boost::asio::ip::make_address("127.0.0.1"), 0}), m_guard(m_context.get_executor())
    {
        accept();
        for (int i = 0; i < threads; ++i)
            m_threads.emplace_back([this] { m_context.run(); });
    }
    ~AsioServer()
    {
        m_guard.reset();
        m_context.stop();
        for (std::thread& thread : m_threads)
            thread.join();
    }
    unsigned short Port() const { return m_acceptor.local_endpoint().port(); }
    std::atomic<int> live{0};

private:
    void accept()
    {
        m_acceptor.async_accept([this](boost::system::error_code error, boost::asio::ip::tcp::socket socket) {
            if (!error)
                std::make_shared<AsioSession>(std::move(socket), live)->Start();
            accept();
        });
    }

    boost::asio::io_context m_context;
    boost::asio::ip::tcp::acceptor m_acceptor;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> m_guard;
    std::vector<std::thread> m_threads;
};

// ---- The clients.

int connectTo(unsigned short port, bool blocking)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    if (!blocking)
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    return fd;
}

bool readExactly(int fd, char* buffer, std::size_t length)
{
    std::size_t have = 0;
    while (have < length) {
        const ssize_t n = recv(fd, buffer + have, length - have, 0);
        if (n <= 0)
            return false;
        have += static_cast<std::size_t>(n);
    }
    return true;
}

// Lets the client threads run for the measuring time, then stops and joins
// them: the seconds they ran.
double runClients(std::vector<std::thread>& threads, std::atomic<bool>& stop, std::chrono::milliseconds length = kRun)
{
    const auto start = Clock::now();
    std::this_thread::sleep_for(length);
    stop = true;
    for (std::thread& thread : threads)
        thread.join();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::int64_t cpuNs(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

struct PingRun {
    double perSecond = 0;   // messages a second
    double serverCpuUs = 0; // the process's processor time less the clients', per message
};

// Messages a second: each client thread keeps one message in flight on each
// of its connections.
PingRun pingPong(unsigned short port, std::chrono::milliseconds length = kRun)
{
    std::vector<int> fds;
    for (int i = 0; i < kPingConnections; ++i)
        fds.push_back(connectTo(port, true));
    std::atomic<long> messages{0};
    std::atomic<std::int64_t> clientCpuNs{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    const std::int64_t cpuStart = cpuNs(CLOCK_PROCESS_CPUTIME_ID);
    for (int t = 0; t < kPingThreads; ++t)
        threads.emplace_back([&, t] {
            // Named, so that a per-thread profile tells the clients from the servers.
            pthread_setname_np(pthread_self(), "echo client");
            char out[kPingSize];
            char in[kPingSize];
            std::memset(out, 'p', sizeof out);
            long done = 0;
            while (!stop.load(std::memory_order_relaxed)) {
                for (int i = t; i < kPingConnections; i += kPingThreads)
                    send(fds[static_cast<std::size_t>(i)], out, sizeof out, MSG_NOSIGNAL);
                for (int i = t; i < kPingConnections; i += kPingThreads)
                    if (readExactly(fds[static_cast<std::size_t>(i)], in, sizeof in))
                        ++done;
            }
            messages += done;
            clientCpuNs += cpuNs(CLOCK_THREAD_CPUTIME_ID);
        });
    const double seconds = runClients(threads, stop, length);
    const std::int64_t serverNs = cpuNs(CLOCK_PROCESS_CPUTIME_ID) - cpuStart - clientCpuNs.load();
    for (int fd : fds)
        close(fd);
    const double count = static_cast<double>(messages.load());
    return {count / seconds, count > 0 ? static_cast<double>(serverNs) / 1000.0 / count : 0};
}

// MiB echoed a second: each connection sends 1 MiB while reading its echo,
// then the next.
double bulk(unsigned short port)
{
    std::atomic<long long> received{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int c = 0; c < kBulkConnections; ++c)
        threads.emplace_back([&] {
            const int fd = connectTo(port, false);
            std::vector<char> out(kTransfer, 'b');
            std::vector<char> in(65536);
            long long total = 0;
            while (!stop.load(std::memory_order_relaxed)) {
                std::size_t sent = 0;
                std::size_t back = 0;
                while (back < kTransfer && !stop.load(std::memory_order_relaxed)) {
                    pollfd watch{fd, static_cast<short>(POLLIN | (sent < kTransfer ? POLLOUT : 0)), 0};
                    if (poll(&watch, 1, 100) <= 0)
                        continue;
                    if ((watch.revents & POLLOUT) != 0 && sent < kTransfer) {
                        const ssize_t n = send(fd, out.data() + sent, kTransfer - sent, MSG_NOSIGNAL);
                        if (n > 0)
                            sent += static_cast<std::size_t>(n);
                    }
                    if ((watch.revents & POLLIN) != 0) {
                        const ssize_t n = recv(fd, in.data(), in.size(), 0);
                        if (n > 0) {
                            back += static_cast<std::size_t>(n);
                            total += n;
                        } else if (n == 0) {
                            stop = true;
                        }
                    }
                }
            }
            received += total;
            close(fd);
        });
    const double seconds = runClients(threads, stop);
    return static_cast<double>(received.load()) / (1 << 20) / seconds;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool waitLive(const std::atomic<int>& live, int count)
{
    for (int i = 0; i < 5000 && live.load() < count; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return live.load() >= count;
}

// Idle connections held open on both servers.
class IdleConnections {
public:
    IdleConnections(unsigned short first, unsigned short second)
    {
        for (int i = 0; i < kIdleConnections; ++i) {
            m_fds.push_back(connectTo(first, true));
            m_fds.push_back(connectTo(second, true));
        }
    }
    ~IdleConnections()
    {
        for (int fd : m_fds)
            close(fd);
    }

private:
    std::vector<int> m_fds;
};

struct Round {
    PingRun ping;
    double bulk = 0;
};

struct Results {
    std::vector<double> pingRatio, bulkRatio, pingLoss, bulkLoss;
    std::vector<double> wirecraftPing, asioPing, wirecraftBulk, asioBulk;
    std::vector<double> wirecraftPingCpu, asioPingCpu;
    std::vector<double> wirecraftIdlePing, wirecraftIdleBulk;
};

// The round trips and processor time of one server at one rate, over its
// rounds.
struct PacedFigures {
    std::vector<double> roundTripsUs;
    double cpuSeconds = 0;

    void Add(EchoBench::PacedRun run)
    {
        roundTripsUs.insert(roundTripsUs.end(), run.roundTripsUs.begin(), run.roundTripsUs.end());
        cpuSeconds += run.serverCpuSeconds;
    }
    double Percentile(double p) const
    {
        if (roundTripsUs.empty())
            return 0;
        std::vector<double> sorted = roundTripsUs;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t index = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1));
        return sorted[index];
    }
    double CpuPerMessageUs() const
    {
        return roundTripsUs.empty() ? 0 : cpuSeconds * 1e6 / static_cast<double>(roundTripsUs.size());
    }
};

struct PacedRate {
    int rate = 0;
    PacedFigures wirecraft, asio;
};

// Each rate in rounds whose order alternates; a round's samples join its
// server's pool.
std::vector<PacedRate> measurePaced(unsigned short wirecraftPort, unsigned short asioPort)
{
    std::vector<PacedRate> rates;
    for (int rate : kPacedRates) {
        PacedRate r;
        r.rate = rate;
        for (int round = 0; round < kPacedRounds; ++round) {
            const bool wirecraftFirst = round % 2 == 0;
            for (int turn = 0; turn < 2; ++turn) {
                const bool wirecraft = (turn == 0) == wirecraftFirst;
                (wirecraft ? r.wirecraft : r.asio)
                    .Add(EchoBench::RunPaced(wirecraft ? wirecraftPort : asioPort, kPingConnections, rate, kPacedRun));
            }
        }
        rates.push_back(std::move(r));
    }
    return rates;
}

// Both workloads on both servers, then again with the idle connections, in
// each round: the machine's load drifts, so figures are compared within
// their round and the medians of the rounds are kept.
Results measure(unsigned short wirecraftPort, AsioServer& asioServer, std::atomic<int>& wirecraftLive)
{
    Results results;
    for (int round = 0; round < kRounds; ++round) {
        const Round w{pingPong(wirecraftPort), bulk(wirecraftPort)};
        const Round a{pingPong(asioServer.Port()), bulk(asioServer.Port())};
        Round wi;
        {
            IdleConnections idle(wirecraftPort, asioServer.Port());
            waitLive(wirecraftLive, kIdleConnections);
            waitLive(asioServer.live, kIdleConnections);
            wi = {pingPong(wirecraftPort), bulk(wirecraftPort)};
        }
        results.pingRatio.push_back(w.ping.perSecond / a.ping.perSecond);
        results.bulkRatio.push_back(w.bulk / a.bulk);
        results.pingLoss.push_back(100.0 * (1.0 - wi.ping.perSecond / w.ping.perSecond));
        results.bulkLoss.push_back(100.0 * (1.0 - wi.bulk / w.bulk));
        results.wirecraftPing.push_back(w.ping.perSecond);
        results.asioPing.push_back(a.ping.perSecond);
        results.wirecraftPingCpu.push_back(w.ping.serverCpuUs);
        results.asioPingCpu.push_back(a.ping.serverCpuUs);
        results.wirecraftBulk.push_back(w.bulk);
        results.asioBulk.push_back(a.bulk);
        results.wirecraftIdlePing.push_back(wi.ping.perSecond);
        results.wirecraftIdleBulk.push_back(wi.bulk);
        for (int i = 0; i < 5000 && (wirecraftLive.load() > 0 || asioServer.live.load() > 0); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return results;
}

void target(const char* name, double value, const char* unit, double limit, bool atLeast)
{
    Bench::PrintTarget(name, value, atLeast ? Bench::Goal::AtLeast : Bench::Goal::AtMost, limit, unit);
}

int processorCount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
    return static_cast<int>(std::thread::hardware_concurrency());
}

// The lowest and highest of a figure's rounds.
std::pair<double, double> spread(std::vector<double> values)
{
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return {*low, *high};
}

void printSaturated(const Results& r)
{
    std::printf("%d ping-pong connections of %u bytes over %d client threads; %d connections echoing 1 MiB "
                "transfers; %d rounds of %lld ms per figure, medians\n",
                kPingConnections, kPingSize, kPingThreads, kBulkConnections, kRounds,
                static_cast<long long>(kRun.count()));
    std::printf("%-40s %12s %12s\n", "", "Wirecraft", "Boost.Asio");
    std::printf("%-40s %12.0f %12.0f\n", "ping-pong, messages/s", median(r.wirecraftPing), median(r.asioPing));
    std::printf("%-40s %12.2f %12.2f\n", "ping-pong, server processor us/message", median(r.wirecraftPingCpu),
                median(r.asioPingCpu));
    std::printf("%-40s %12.1f %12.1f\n", "1 MiB echo, MiB/s", median(r.wirecraftBulk), median(r.asioBulk));
    std::printf("%-40s %12.0f\n", "ping-pong, 1,000 idle, messages/s", median(r.wirecraftIdlePing));
    std::printf("%-40s %12.1f\n", "1 MiB echo, 1,000 idle, MiB/s", median(r.wirecraftIdleBulk));
    // Each round compares the servers side by side: the spread of the rounds
    // shows how far the machine's load moved the figure.
    std::printf("ping-pong vs Boost.Asio by round:");
    for (double value : r.pingRatio)
        std::printf(" %.2f", value);
    const auto [low, high] = spread(r.pingRatio);
    std::printf(" (median %.2f x, spread %.2f-%.2f x)\n", median(r.pingRatio), low, high);
    // Each side's own rounds: which of them moved.
    for (const auto& [name, values] :
         {std::pair<const char*, const std::vector<double>*>{"Wirecraft", &r.wirecraftPing},
          {"Boost.Asio", &r.asioPing}}) {
        std::printf("ping-pong %s by round, messages/s:", name);
        for (double value : *values)
            std::printf(" %.0f", value);
        std::printf("\n");
    }
}

void printPaced(const std::vector<PacedRate>& rates)
{
    std::printf("one client pinging %d connections at a fixed rate, %u bytes; %d rounds of %lld ms a server, taken "
                "in turns; processor time: the process less the client\n",
                kPingConnections, kPingSize, kPacedRounds, static_cast<long long>(kPacedRun.count()));
    std::printf("%-44s %12s %12s\n", "", "Wirecraft", "Boost.Asio");
    for (const PacedRate& r : rates) {
        char label[64];
        std::snprintf(label, sizeof label, "%d/s: answers", r.rate);
        std::printf("%-44s %12zu %12zu\n", label, r.wirecraft.roundTripsUs.size(), r.asio.roundTripsUs.size());
        std::snprintf(label, sizeof label, "%d/s: median round trip, us", r.rate);
        std::printf("%-44s %12.1f %12.1f\n", label, r.wirecraft.Percentile(0.5), r.asio.Percentile(0.5));
        std::snprintf(label, sizeof label, "%d/s: p90 round trip, us", r.rate);
        std::printf("%-44s %12.1f %12.1f\n", label, r.wirecraft.Percentile(0.9), r.asio.Percentile(0.9));
        std::snprintf(label, sizeof label, "%d/s: p99 round trip, us", r.rate);
        std::printf("%-44s %12.1f %12.1f\n", label, r.wirecraft.Percentile(0.99), r.asio.Percentile(0.99));
        std::snprintf(label, sizeof label, "%d/s: processor time per message, us", r.rate);
        std::printf("%-44s %12.1f %12.1f\n", label, r.wirecraft.CpuPerMessageUs(), r.asio.CpuPerMessageUs());
    }
}

double ratio(double ours, double peer)
{
    return peer > 0 ? ours / peer : 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string part = argc > 1 ? argv[1] : "";
    const bool saturated = part.empty() || part == "saturated";
    const bool paced = part.empty() || part == "paced";
    // "ping wirecraft|asio [seconds]": the ping-pong against one server alone,
    // one run with the same client threads throughout, for a profiler (no
    // target lines).
    const std::string alone = part == "ping" && argc > 2 ? argv[2] : "";
    const int aloneSeconds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    if (!saturated && !paced && alone != "wirecraft" && alone != "asio") {
        std::fprintf(stderr, "usage: %s [saturated|paced|ping wirecraft|ping asio [seconds]]\n", argv[0]);
        return 2;
    }
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    const rlim_t wanted = 4 * kIdleConnections + 1024;
    if (limit.rlim_cur < wanted) {
        limit.rlim_cur = limit.rlim_max == RLIM_INFINITY || limit.rlim_max >= wanted ? wanted : limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    // The public pool gets as many workers as there are processors; Asio as
    // many threads.
    const int threads = processorCount();
    if (CNetThread::CreateThreadPool(static_cast<unsigned>(threads), false) != 0) {
        std::fprintf(stderr, "the thread pool did not start\n");
        return 1;
    }
    Results r;
    std::vector<PacedRate> rates;
    {
        auto* server = new WirecraftServer;
        const unsigned short wirecraftPort = server->Open();
        AsioServer asioServer(threads);
        if (!alone.empty()) {
            const PingRun run = pingPong(alone == "wirecraft" ? wirecraftPort : asioServer.Port(),
                                         std::chrono::milliseconds(1000 * aloneSeconds));
            std::printf("%s ping-pong: %.0f messages/s, server processor %.2f us/message\n", alone.c_str(),
                        run.perSecond, run.serverCpuUs);
        }
        if (saturated)
            r = measure(wirecraftPort, asioServer, server->live);
        if (paced)
            rates = measurePaced(wirecraftPort, asioServer.Port());
        server->Stop();
        for (int i = 0; i < 5000 && !server->closed.load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        delete server;
    }
    CNetThread::DestroyThreadPool();

    std::printf("%d threads each\n", threads);
    if (saturated)
        printSaturated(r);
    if (paced)
        printPaced(rates);

    if (saturated) {
        target("ping-pong vs Boost.Asio", median(r.pingRatio), "x", 0.9, true);
        target("1 MiB echo vs Boost.Asio", median(r.bulkRatio), "x", 0.7, true);
        target("ping-pong loss with 1,000 idle connections", median(r.pingLoss), "%", 10.0, false);
        target("1 MiB echo loss with 1,000 idle connections", median(r.bulkLoss), "%", 10.0, false);
    }
    for (const PacedRate& p : rates) {
        char name[96];
        std::snprintf(name, sizeof name, "paced %d/s median round trip vs Boost.Asio", p.rate);
        target(name, ratio(p.wirecraft.Percentile(0.5), p.asio.Percentile(0.5)), "x", 1.1, false);
        std::snprintf(name, sizeof name, "paced %d/s p99 round trip vs Boost.Asio", p.rate);
        target(name, ratio(p.wirecraft.Percentile(0.99), p.asio.Percentile(0.99)), "x", 1.1, false);
        std::snprintf(name, sizeof name, "paced %d/s processor time per message vs Boost.Asio", p.rate);
        target(name, ratio(p.wirecraft.CpuPerMessageUs(), p.asio.CpuPerMessageUs()), "x", 1.2, false);
    }
    return 0;
}

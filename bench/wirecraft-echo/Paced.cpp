/*
 * Measures an echo server running in the same process by pinging it over loopback TCP. Connections
 * are opened and warmed up on the caller's thread, then one client thread sends pings on a fixed
 * schedule, taking the connections in turn, and times the answers through a single epoll loop.
 * Server processor time is what the process used during that loop less what the client thread used
 * itself, so other work in the process would be counted too. If a connection or the warm-up fails,
 * the result stays empty.
 */
#include "Paced.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/timerfd.h>
#include <thread>
#include <unistd.h>

namespace EchoBench {

namespace {

constexpr unsigned kSize = 64;
// Connection events carry their index in the same field, so the timer takes a value no index
// reaches.
constexpr std::uint64_t kTimerTag = ~static_cast<std::uint64_t>(0);

std::int64_t nowNs(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Connects while the socket still blocks, so the handshake is finished on return, and only then
// switches to non-blocking. On failure it returns -1 and leaves no descriptor open.
int connectNonBlocking(unsigned short port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (fd >= 0)
            close(fd);
        return -1;
    }
    // Without this, a small ping could be held back until earlier data is acknowledged.
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    return fd;
}

struct Connection {
    int fd = -1;
    std::int64_t sentAt = 0; // 0: no ping out
    unsigned back = 0;       // bytes of the answer so far
};

// The client's loop, on a thread of its own so that its processor time is
// its own: a timer says when the next ping is due; answers are read as they
// come.
void clientLoop(std::vector<Connection>& connections, int rate, std::chrono::milliseconds length, PacedRun& run)
{
    // Pings due every few tens of microseconds: the timer may not round up.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    const int poller = epoll_create1(EPOLL_CLOEXEC);
    const int timer = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = kTimerTag;
    epoll_ctl(poller, EPOLL_CTL_ADD, timer, &event);
    for (std::size_t i = 0; i < connections.size(); ++i) {
        event.data.u64 = i;
        epoll_ctl(poller, EPOLL_CTL_ADD, connections[i].fd, &event);
    }
    char out[kSize];
    std::memset(out, 'p', sizeof out);
    char in[kSize];
    // At 10,000 pings a second this is 100,000 ns. The rate must be above zero.
    const std::int64_t interval = 1000000000LL / rate;
    const std::int64_t cpuStart = nowNs(CLOCK_PROCESS_CPUTIME_ID);
    const std::int64_t ownStart = nowNs(CLOCK_THREAD_CPUTIME_ID);
    const std::int64_t start = nowNs(CLOCK_MONOTONIC);
    const std::int64_t end = start + static_cast<std::int64_t>(length.count()) * 1000000;
    const std::int64_t drained = end + 200000000; // answers still out get this long
    std::int64_t next = start;
    std::size_t turn = 0;
    int outstanding = 0;
    for (;;) {
        const std::int64_t now = nowNs(CLOCK_MONOTONIC);
        if (now >= end && (outstanding == 0 || now >= drained))
            break;
        // Due times advance by the interval, not from the wake-up, so a late wake-up catches up:
        // 250 us late at a 100 us interval sends three pings at once.
        while (next <= now && next < end) {
            Connection& c = connections[turn++ % connections.size()];
            next += interval;
            if (c.sentAt != 0)
                continue; // still waiting for its last answer: skipped
            // Read anew for each ping, so the sends before it in this catch-up pass do not count
            // in its round trip.
            c.sentAt = nowNs(CLOCK_MONOTONIC);
            if (send(c.fd, out, sizeof out, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof out))
                ++outstanding;
            else
                c.sentAt = 0;
        }
        itimerspec due{};
        // Once no ping is left to schedule, the timer only bounds the wait for answers. The time
        // is absolute, so one already past fires at once.
        const std::int64_t wake = next < end ? next : drained;
        due.it_value.tv_sec = static_cast<time_t>(wake / 1000000000);
        due.it_value.tv_nsec = static_cast<long>(wake % 1000000000);
        timerfd_settime(timer, TFD_TIMER_ABSTIME, &due, nullptr);
        epoll_event ready[64];
        const int n = epoll_wait(poller, ready, 64, -1);
        // One time for the whole batch, taken before any reading, so handling one answer does not
        // lengthen the next one's round trip.
        const std::int64_t arrived = nowNs(CLOCK_MONOTONIC);
        for (int i = 0; i < n; ++i) {
            if (ready[i].data.u64 == kTimerTag) {
                std::uint64_t expirations;
                (void)!read(timer, &expirations, sizeof expirations);
                continue;
            }
            Connection& c = connections[ready[i].data.u64];
            ssize_t got;
            // Never reads past the current answer: after 40 bytes, the next read asks for at most
            // 24.
            while ((got = recv(c.fd, in, sizeof in - c.back, 0)) > 0) {
                c.back += static_cast<unsigned>(got);
                if (c.back == kSize) {
                    c.back = 0;
                    if (c.sentAt != 0) {
                        run.roundTripsUs.push_back(static_cast<double>(arrived - c.sentAt) / 1000.0);
                        c.sentAt = 0;
                        --outstanding;
                    }
                }
            }
        }
    }
    // The thread's clock starts last and is read first here, so its span lies within the
    // process's.
    const std::int64_t own = nowNs(CLOCK_THREAD_CPUTIME_ID) - ownStart;
    run.serverCpuSeconds = static_cast<double>(nowNs(CLOCK_PROCESS_CPUTIME_ID) - cpuStart - own) / 1e9;
    close(timer);
    close(poller);
}

// One ping on each connection before the clock starts: every connection has
// been accepted and is served.
bool warmUp(std::vector<Connection>& connections)
{
    char buffer[kSize];
    std::memset(buffer, 'w', sizeof buffer);
    for (Connection& c : connections) {
        if (send(c.fd, buffer, sizeof buffer, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof buffer))
            return false;
        // The whole answer is taken in, or its rest would be counted towards the first timed ping.
        unsigned back = 0;
        while (back < kSize) {
            pollfd watch{c.fd, POLLIN, 0};
            if (poll(&watch, 1, 2000) != 1)
                return false;
            const ssize_t got = recv(c.fd, buffer, sizeof buffer - back, 0);
            if (got <= 0 && !(got < 0 && errno == EAGAIN))
                return false;
            if (got > 0)
                back += static_cast<unsigned>(got);
        }
    }
    return true;
}

} // namespace

PacedRun RunPaced(unsigned short port, int connections, int rate, std::chrono::milliseconds length)
{
    PacedRun run;
    std::vector<Connection> peers(static_cast<std::size_t>(connections));
    bool connected = true;
    for (Connection& c : peers) {
        c.fd = connectNonBlocking(port);
        connected = connected && c.fd >= 0;
    }
    if (connected && warmUp(peers)) {
        // Room for every ping, 15,016 entries at 10,000 a second for 1,500 ms, so the vector does
        // not grow while the client is timing.
        run.roundTripsUs.reserve(static_cast<std::size_t>(rate) * static_cast<std::size_t>(length.count()) / 1000 + 16);
        std::thread client([&] { clientLoop(peers, rate, length, run); });
        client.join();
    }
    for (Connection& c : peers)
        if (c.fd >= 0)
            close(c.fd);
    return run;
}

} // namespace EchoBench

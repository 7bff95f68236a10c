/*
 * Drives handlers through a running reactor and checks how socket events, time-outs and handler
 * results take effect. A typical test registers one end of a socket pair, writes to the other end,
 * and waits on a counter that the handler raises on a worker thread. The helper handlers differ in
 * what they do inside the dispatch: echo, remove or replace their own socket, block, or follow a
 * script. Handlers live on the test's stack for the most part, so they are finished before they go
 * out of scope. The last table checks the mapping of epoll events directly, with no reactor.
 */
#include "Support.h"

#include "PollResult.h"

#include <wirecraft/SockAcceptor.h>
#include <wirecraft/SockAddr.h>

#include <bedrock/Time.h>

#include <fcntl.h>
#include <memory>
#include <mutex>
#include <poll.h>
#include <set>
#include <thread>
#include <vector>

using namespace WirecraftTest;
using FoundationTest::Gate;
using Varnak::Bedrock::CTime;

namespace {

// One accepted connection: echoes what it reads, and ends itself when the
// peer goes.
class EchoConnection : public CNetHandler {
public:
    // The count is raised before the registration because a worker may call handle_input as soon
    // as RegisterSock has run, and that call can end in the deletion of this object. Nothing may
    // touch a member after the registration.
    EchoConnection(CSockStream* stream, std::atomic<int>& live) : m_stream(stream), m_live(live)
    {
        ++m_live;
        RegisterSock(*m_stream, SOCK_MASK_READ, 0);
    }
    // The connection owns its stream. The count goes down last, so a value of 0 means that the
    // streams have been deleted as well.
    ~EchoConnection() override
    {
        delete m_stream;
        --m_live;
    }
    int handle_input(int) override
    {
        char buf[4096];
        for (;;) {
            const int n = m_stream->Recv(buf, sizeof buf);
            if (n > 0) {
                m_stream->Send_n(buf, static_cast<unsigned>(n), 1000000);
                continue;
            }
            // 0 means that nothing more is waiting, so the connection stays registered. A negative
            // result means that the peer has gone.
            if (n == 0)
                return 0;
            // The socket leaves the reactor before Close, since handle_close deletes the object.
            // No member is used after Close for the same reason.
            RemoveSock(*m_stream);
            Close();
            return -1;
        }
    }
    // The object frees itself here, so it must be created with new, as EchoServer does.
    int handle_close(CNetHandler*) override
    {
        delete this;
        return 0;
    }

private:
    CSockStream* m_stream;
    std::atomic<int>& m_live;
};

// The acceptor: one handler per connection.
class EchoServer : public OwnedHandler {
public:
    bool Open(const CSockAddr& local)
    {
        return m_acceptor.Open(local) == 0 && RegisterSock(m_acceptor, SOCK_MASK_READ, 0) == 0;
    }
    int handle_input(int) override
    {
        // Accepts until none is pending, because several connections may stand behind one readable
        // event. The pointers are not kept: each connection deletes itself when its peer goes.
        while (CSockStream* stream = m_acceptor.Accept(nullptr))
            new EchoConnection(stream, live);
        return 0;
    }
    // The acceptor is taken out first, so no new connection comes in while the handler finishes.
    bool Stop()
    {
        RemoveSock(m_acceptor);
        return Finish();
    }
    CSockAcceptor& acceptor() { return m_acceptor; }
    // Each connection holds a reference to this count, so the server must outlive them. The test
    // waits for 0 before it calls Stop.
    std::atomic<int> live{0};

private:
    CSockAcceptor m_acceptor;
};

class Dispatch : public Reactor {};

class Echo : public Reactor, public testing::WithParamInterface<const char*> {};

TEST_P(Echo, ServesSeveralClientsOverLoopback)
{
    EchoServer server;
    ASSERT_TRUE(server.Open(CSockAddrStorage(GetParam(), 0)));
    CSockAddrStorage bound;
    ASSERT_EQ(server.acceptor().GetLocalAddr(&bound), 0);

    std::vector<std::unique_ptr<CSockStream>> clients;
    for (int i = 0; i < 6; ++i) {
        clients.push_back(std::make_unique<CSockStream>());
        // The clients run on the test's own thread without a reactor, so they block in place of
        // waiting for events.
        clients.back()->SetBlockOpt(true);
        ASSERT_EQ(clients.back()->Connect(bound), 0);
    }
    for (int round = 0; round < 20; ++round)
        for (std::size_t i = 0; i < clients.size(); ++i) {
            // Round and client number make each text different, so an echo sent to the wrong
            // client or in the wrong order shows up in the comparison.
            const std::string text = "round " + std::to_string(round) + " client " + std::to_string(i);
            ASSERT_EQ(clients[i]->Send_n(text.data(), static_cast<unsigned>(text.size()), 1000000),
                      static_cast<int>(text.size()));
            std::string back(text.size(), '\0');
            std::size_t have = 0;
            // One receive may return only part of the text, so the loop goes on behind the bytes
            // it already has until the expected length is reached.
            while (have < back.size()) {
                const int n = clients[i]->Recv_n(&back[have], static_cast<unsigned>(back.size() - have), 2000000);
                ASSERT_GT(n, 0);
                have += static_cast<std::size_t>(n);
            }
            EXPECT_EQ(back, text);
        }
    EXPECT_EQ(server.live.load(), 6);
    // Destroying the clients ends their connections. The server's side notices on the workers'
    // threads and deletes itself there, hence the wait for the count.
    clients.clear();
    EXPECT_TRUE(eventually([&] { return server.live.load() == 0; })) << "connections end with their peers";
    EXPECT_TRUE(server.Stop());
}

INSTANTIATE_TEST_SUITE_P(Families, Echo, testing::Values("127.0.0.1", "::1"));

// A socket end owned by a handler that follows a script of results.
class Probe : public OwnedHandler {
public:
    // The probe takes the descriptor over and its destructor closes it, so a test closes only the
    // peer end. With -1 the probe starts without a socket.
    explicit Probe(int fd) { m_stream.Attach(fd); }
    ~Probe() override { m_stream.Close(); }

    int handle_input(int fd) override
    {
        EXPECT_EQ(fd, m_stream.GetHandle());
        char buf[256];
        // Empties the socket before choosing a result, so one call consumes whatever has arrived
        // and the next call needs new data.
        while (m_stream.Recv(buf, sizeof buf) > 0) {
        }
        int result = -1;
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            // Each input takes the next entry, and the last one is kept for all later inputs:
            // {80000, 0} gives 80000 once and then 0. With an empty script the result is -1.
            if (!script.empty()) {
                result = script.front();
                if (script.size() > 1)
                    script.erase(script.begin());
            }
        }
        if (removeInInput) {
            RemoveSock(m_stream);
            if (registerAgain)
                RegisterSock(m_stream, SOCK_MASK_READ, 0);
        }
        // Counted after the removal and registration above, so a test woken by this counter finds
        // them done. The dispatch itself has not ended yet at that point.
        inputs.Add();
        return result;
    }
    int handle_output(int) override
    {
        outputs.Add();
        return 0;
    }
    // A registration made in here has to survive the -1 that the handler then returns.
    int handle_input_timeout(int) override
    {
        timeouts.Add();
        if (timeoutAgain > 0)
            RegisterSock(m_stream, SOCK_MASK_READ, timeoutAgain);
        return -1;
    }
    int Register(unsigned mask, int timeout) { return RegisterSock(m_stream, mask, timeout); }
    int Remove() { return RemoveSock(m_stream); }
    CSockStream& stream() { return m_stream; }

    // Tests fill this before they register the probe, because from then on a worker reads it.
    std::vector<int> script;
    // Plain flags without a lock: a test changes them only before registering, or between an input
    // it has waited for and the write that causes the next one.
    bool removeInInput = false;
    bool registerAgain = false;
    std::atomic<int> timeoutAgain{0}; // microseconds registered again inside the time-out's handler
    Counter inputs;
    Counter outputs;
    Counter timeouts;

private:
    std::mutex m_mutex;
    CSockStream m_stream;
};

// One run: the time-out given at registration, the result of each input, how many inputs are sent,
// and whether a time-out must follow.
struct TimeoutCase {
    const char* name;
    int registered; // microseconds
    std::vector<int> script;
    int writes;
    bool fires;
};

void PrintTo(const TimeoutCase& c, std::ostream* os)
{
    *os << c.name;
}

class HandlerResults : public Reactor, public testing::WithParamInterface<TimeoutCase> {};

// With a 20 ms tick a time-out of t ms fires within t + 40 ms.
TEST_P(HandlerResults, DecideTheNextTimeout)
{
    const TimeoutCase& c = GetParam();
    auto [mine, peer] = tcpPair();
    ASSERT_GE(mine, 0);
    {
        Probe probe(mine);
        probe.script = c.script;
        ASSERT_EQ(probe.Register(SOCK_MASK_READ, c.registered), 0);
        for (int i = 0; i < c.writes; ++i) {
            ASSERT_EQ(write(peer, "x", 1), 1);
            // Waiting for each input keeps the writes apart. Two bytes sent together could be
            // drained by one call, and the second script entry would never be used.
            ASSERT_TRUE(probe.inputs.WaitAtLeast(i + 1));
        }
        // An expected time-out ends the wait as soon as it comes. For an absent one the full 200
        // ms pass, which is enough: the longest time-out used is 80 ms, due within 120 ms.
        EXPECT_EQ(probe.timeouts.WaitAtLeast(1, milliseconds(c.fires ? 1000 : 200)), c.fires);
        EXPECT_EQ(probe.Remove(), 0);
        EXPECT_TRUE(probe.Finish());
    }
    close(peer);
}

// Times are in microseconds. In the last case the first input sets 80 ms and the second, sent
// right after it, returns -1 and clears that, so nothing fires. With {80000, 0} the second result
// leaves the 80 ms in force, although nothing was given at registration.
INSTANTIATE_TEST_SUITE_P(Cases, HandlerResults,
                         testing::Values(TimeoutCase{"below_a_millisecond_is_none", 999, {}, 0, false},
                                         TimeoutCase{"registered_time_out_fires", 30000, {}, 0, true},
                                         TimeoutCase{"result_5000_sets_5ms", 0, {5000}, 1, true},
                                         TimeoutCase{"result_0_keeps_the_registered", 30000, {0}, 1, true},
                                         TimeoutCase{"negative_result_disarms", 30000, {-1}, 1, false},
                                         TimeoutCase{
                                             "a_positive_result_replaces_the_registered", 0, {80000, 0}, 2, true},
                                         TimeoutCase{"negative_after_a_positive_clears_it", 0, {80000, -1}, 2, false}),
                         [](const testing::TestParamInfo<TimeoutCase>& info) { return std::string(info.param.name); });

// A handler that keeps watching a silent peer registers its time-out again
// inside the time-out's own call; each registration fires once.
TEST_F(Dispatch, ATimeOutRegisteredInsideItsOwnHandlerFiresAgain)
{
    auto [mine, peer] = tcpPair();
    ASSERT_GE(mine, 0);
    {
        Probe probe(mine);
        probe.timeoutAgain = 30000;
        ASSERT_EQ(probe.Register(SOCK_MASK_READ, 30000), 0);
        // The first time-out comes from the registration above, the second and third from inside
        // the handler. At 30 ms plus at most 40 ms each, three take about 210 ms, far below the
        // limit.
        EXPECT_TRUE(probe.timeouts.WaitAtLeast(3, milliseconds(3000))) << probe.timeouts.Value() << " time-outs";
        // Stops further registrations from inside the handler before the socket is removed.
        probe.timeoutAgain = 0;
        EXPECT_EQ(probe.Remove(), 0);
        EXPECT_TRUE(probe.Finish());
    }
    close(peer);
}

TEST_F(Dispatch, RemoveSockInsideHandleInputEndsTheEntryAfterTheDispatch)
{
    LogRecorder log;
    auto [mine, peer] = tcpPair();
    {
        Probe probe(mine);
        probe.removeInInput = true;
        // Readable and writable at once: the output call of that dispatch is skipped.
        ASSERT_EQ(write(peer, "a", 1), 1);
        // The byte was written before this registration, so the first dispatch already finds the
        // socket both readable and writable.
        ASSERT_EQ(probe.Register(SOCK_MASK_READ | SOCK_MASK_WRITE, 0), 0);
        ASSERT_TRUE(probe.inputs.WaitAtLeast(1));
        ASSERT_EQ(write(peer, "b", 1), 1);
        EXPECT_FALSE(probe.inputs.WaitAtLeast(2, milliseconds(100))) << "the entry is gone";
        EXPECT_EQ(probe.outputs.Value(), 0);
        // Gives 0 here and 1 further down, where the probe is registered again, so it shows
        // whether an entry was left behind.
        EXPECT_EQ(CNetThread::TraversalSock(), 0);
        EXPECT_TRUE(probe.Finish());
    }
    // Read after the probe's scope has ended, so that a complaint raised while it finished or was
    // destroyed would be counted too.
    EXPECT_EQ(log.count("has not been removed"), 0) << "the socket count went back to 0";
    close(peer);

    // Registered again before the dispatch ends, it lives on.
    auto [mine2, peer2] = tcpPair();
    {
        Probe probe(mine2);
        probe.removeInInput = true;
        probe.registerAgain = true;
        ASSERT_EQ(probe.Register(SOCK_MASK_READ, 0), 0);
        ASSERT_EQ(write(peer2, "a", 1), 1);
        ASSERT_TRUE(probe.inputs.WaitAtLeast(1));
        // Cleared before the next write, so the second input leaves the entry in place and the
        // Remove below still has something to remove.
        probe.removeInInput = false;
        ASSERT_EQ(write(peer2, "b", 1), 1);
        EXPECT_TRUE(probe.inputs.WaitAtLeast(2));
        EXPECT_EQ(CNetThread::TraversalSock(), 1);
        EXPECT_EQ(probe.Remove(), 0);
        EXPECT_TRUE(probe.Finish());
    }
    close(peer2);
    EXPECT_EQ(log.count("has not been removed"), 0);
}

// Closes its socket inside handle_input (removing it first, or not), and
// hands the same descriptor number, now a new socket, to another handler at
// once.
class Recycler : public OwnedHandler {
public:
    // Keeps a reference to the next handler, which must therefore outlive this one. The test
    // declares it first, so it is destroyed last.
    Recycler(int fd, Probe& next, bool removeFirst) : m_next(next), m_removeFirst(removeFirst) { m_stream.Attach(fd); }
    int handle_input(int) override
    {
        const int number = m_stream.GetHandle();
        int pair[2]; // made while the old number is taken, so neither end has it
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) == 0) {
            if (m_removeFirst)
                RemoveSock(m_stream);
            // From here the number is free, and dup2 puts one end of the new pair under it.
            // Closing pair[0] afterwards leaves the number as the only descriptor for that end,
            // which the next handler then takes over.
            m_stream.Close();
            dup2(pair[0], number);
            close(pair[0]);
            m_next.stream().Attach(number);
            registered = m_next.Register(SOCK_MASK_READ, 0);
            peer = pair[1];
        }
        // Raised last, so that a test woken by it can read the registration's result and the
        // peer's descriptor.
        inputs.Add();
        // This result belongs to the old socket. The number now stands for the next handler's
        // entry, which the end of this dispatch must leave alone.
        return 0;
    }
    int Register() { return RegisterSock(m_stream, SOCK_MASK_READ, 0); }
    Counter inputs;
    // Stays at -1 if the socket pair could not be made, so the test's check for 0 catches that as
    // well.
    std::atomic<int> registered{-1};
    std::atomic<int> peer{-1};

private:
    CSockStream m_stream;
    Probe& m_next;
    bool m_removeFirst;
};

class Recycled : public Reactor, public testing::WithParamInterface<bool> {};

TEST_P(Recycled, ADescriptorClosedInsideItsDispatchLeavesItsNextUserServed)
{
    auto [mine, peer] = tcpPair();
    {
        Probe next(-1);
        Recycler recycler(mine, next, GetParam());
        ASSERT_EQ(recycler.Register(), 0);
        ASSERT_EQ(write(peer, "a", 1), 1);
        ASSERT_TRUE(recycler.inputs.WaitAtLeast(1));
        ASSERT_EQ(recycler.registered.load(), 0);
        ASSERT_EQ(write(recycler.peer.load(), "b", 1), 1);
        EXPECT_TRUE(next.inputs.WaitAtLeast(1)) << "the new socket under the old number is watched";
        EXPECT_EQ(next.Remove(), 0);
        // Closed only after the next handler has removed its socket, so that the hang-up does not
        // reach it as another input.
        close(recycler.peer.load());
        EXPECT_TRUE(recycler.Finish());
        EXPECT_TRUE(next.Finish());
    }
    close(peer);
}

INSTANTIATE_TEST_SUITE_P(RemovedFirstOrNot, Recycled, testing::Bool());

TEST_F(Dispatch, AnotherHandlerTakesAnUnprotectedSocketButNotAProtectedOne)
{
    LogRecorder log;
    auto [mine, peer] = tcpPair();
    {
        // Two handlers, two socket objects, one descriptor.
        Probe first(mine);
        Probe second(-1);
        second.stream().Attach(mine);

        ASSERT_EQ(first.Register(SOCK_MASK_READ, 0), 0);
        ASSERT_EQ(second.Register(SOCK_MASK_READ, 0), 0);
        ASSERT_EQ(write(peer, "a", 1), 1);
        ASSERT_TRUE(second.inputs.WaitAtLeast(1)) << "taken over";
        // The later registration replaced the earlier one: the byte went to the second handler
        // alone.
        EXPECT_EQ(first.inputs.Value(), 0);
        EXPECT_EQ(second.Remove(), 0);

        // From here the first handler owns the entry under protection. Registering, unregistering
        // and removing by the second one must each fail with a log text of their own.
        ASSERT_EQ(first.Register(SOCK_MASK_READ | SOCK_MASK_PROTECT, 0), 0);
        EXPECT_EQ(second.Register(SOCK_MASK_READ, 0), -1);
        EXPECT_EQ(log.count("modify a protected socket event failed"), 1);
        EXPECT_EQ(second.UnregisterSock(second.stream(), SOCK_MASK_READ), -1);
        EXPECT_EQ(log.count("unregister a protected socket event failed"), 1);
        EXPECT_EQ(second.Remove(), -1);
        EXPECT_EQ(log.count("remove a protected socket failed"), 1);
        ASSERT_EQ(write(peer, "b", 1), 1);
        EXPECT_TRUE(first.inputs.WaitAtLeast(1)) << "the owner keeps it";
        // The single input is the one from before the protection, so the byte "b" did not reach
        // the second handler.
        EXPECT_EQ(second.inputs.Value(), 1);
        EXPECT_EQ(first.Remove(), 0);

        second.stream().Detach(); // one close of the shared descriptor
        EXPECT_TRUE(first.Finish());
        EXPECT_TRUE(second.Finish());
    }
    EXPECT_EQ(log.count("has not been removed"), 0);
    close(peer);
}

TEST_F(Dispatch, ARegistrationReachesAWorkerAlreadyWaiting)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // a worker sits in the wait
    auto [mine, peer] = tcpPair();
    {
        Probe probe(mine);
        ASSERT_EQ(probe.Register(SOCK_MASK_READ, 0), 0);
        // The clock starts after the registration, so the bound covers only the way from the write
        // to the handler.
        const std::uint64_t before = CTime::getCurrentMilliSecond();
        ASSERT_EQ(write(peer, "a", 1), 1);
        ASSERT_TRUE(probe.inputs.WaitAtLeast(1));
        EXPECT_LT(CTime::getCurrentMilliSecond() - before, 500u);
        EXPECT_EQ(probe.Remove(), 0);
        EXPECT_TRUE(probe.Finish());
    }
    close(peer);
}

// Answers each input with one byte and notes the thread that served it; an
// input "b" blocks its handler until the test opens the gate.
class Answerer : public OwnedHandler {
public:
    explicit Answerer(int fd)
    {
        // The current flags are read first so that the others stay set. The read loop below goes
        // on until nothing is left, which calls for a descriptor that does not block.
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        m_stream.Attach(fd);
    }
    int handle_input(int) override
    {
        char byte;
        while (m_stream.Recv(&byte, 1) == 1) {
            {
                // The lock covers only the note of the thread and is released before the gate, so
                // ThreadChanges can run while a handler is blocked.
                std::lock_guard<std::mutex> lock(m_mutex);
                m_servedBy.push_back(static_cast<int>(gettid()));
            }
            if (byte == 'b')
                release.WaitOpen();
            // The answer to "b" goes out only after the gate has opened, so its arrival tells the
            // test that the handler has moved on.
            m_stream.Send(&byte, 1);
        }
        return 0;
    }
    int Register() { return RegisterSock(m_stream, SOCK_MASK_READ, 0); }
    int Remove() { return RemoveSock(m_stream); }
    // How often the serving thread changed from one input to the next.
    int ThreadChanges()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        int changes = 0;
        // Compares each input with the one before it: threads 7, 7, 9, 7 give 2 changes. With
        // fewer than two inputs the result is 0.
        for (std::size_t i = 1; i < m_servedBy.size(); ++i)
            changes += m_servedBy[i] != m_servedBy[i - 1] ? 1 : 0;
        return changes;
    }
    Gate release;

private:
    CSockStream m_stream;
    std::mutex m_mutex;
    std::vector<int> m_servedBy;
};

// Waits (within the test's limit) for a byte to read on `fd`.
bool byteComes(int fd, char& byte)
{
    pollfd watch{fd, POLLIN, 0};
    // Succeeds only with one byte in hand. A time-out after 10 seconds, an error and a closed
    // connection all give false.
    return poll(&watch, 1, 10000) == 1 && recv(fd, &byte, 1, 0) == 1;
}

// Sends one byte and waits for it to come back.
bool pingOnce(int fd, char byte)
{
    char back = 0;
    return write(fd, &byte, 1) == 1 && byteComes(fd, back) && back == byte;
}

// Inputs a millisecond apart, one socket ready at a time (a control room's
// paced links): the worker that waited on the sockets serves each one and
// waits again, and wakes no other worker to wait in its place, so that no
// answer pays for a wake-up. (Handing the wait on each time made two workers
// serve the inputs in turns.)
TEST_F(Dispatch, LoneInputsAreServedByTheWorkerThatWaited)
{
    constexpr int kInputs = 60;
    auto [mine, peer] = tcpPair();
    {
        Answerer answerer(mine);
        ASSERT_EQ(answerer.Register(), 0);
        for (int i = 0; i < kInputs; ++i) {
            // The full round trip keeps inputs from piling up, so each one is alone when it is
            // served.
            ASSERT_TRUE(pingOnce(peer, 'p'));
            std::this_thread::sleep_for(milliseconds(1));
        }
        // A busy machine may take the processor from a dispatch now and
        // then, after which a few inputs pass the wait on as before.
        EXPECT_LT(answerer.ThreadChanges(), kInputs / 4) << "changes of the serving thread";
        EXPECT_EQ(answerer.Remove(), 0);
        EXPECT_TRUE(answerer.Finish());
    }
    close(peer);
}

// A lone input whose handler blocks, after paced ones: another socket's input
// is still served (the daemon hands the wait to another worker within a few
// milliseconds).
TEST_F(Dispatch, ALoneInputWhoseHandlerBlocksLeavesTheOtherSocketsServed)
{
    auto [mine, peer] = tcpPair();
    auto [otherMine, otherPeer] = tcpPair();
    {
        Answerer blocking(mine);
        Answerer other(otherMine);
        ASSERT_EQ(blocking.Register(), 0);
        ASSERT_EQ(other.Register(), 0);
        // Paced inputs come first so that the blocking one meets the reactor while a single worker
        // is both waiting and serving, as in the test before.
        for (int i = 0; i < 20; ++i) {
            ASSERT_TRUE(pingOnce(peer, 'p'));
            std::this_thread::sleep_for(milliseconds(1));
        }
        ASSERT_EQ(write(peer, "b", 1), 1);
        std::this_thread::sleep_for(milliseconds(5)); // its handler blocks
        const std::uint64_t before = CTime::getCurrentMilliSecond();
        // The first handler is still held at its gate, so this answer must come from a different
        // worker.
        EXPECT_TRUE(pingOnce(otherPeer, 'o'));
        EXPECT_LT(CTime::getCurrentMilliSecond() - before, 1000u);
        // The gate must open before the handlers are removed and finished, since its worker would
        // otherwise stay blocked. The held byte then comes back below.
        blocking.release.Open();
        char back = 0;
        EXPECT_TRUE(byteComes(peer, back));
        EXPECT_EQ(blocking.Remove(), 0);
        EXPECT_EQ(other.Remove(), 0);
        EXPECT_TRUE(blocking.Finish());
        EXPECT_TRUE(other.Finish());
    }
    close(peer);
    close(otherPeer);
}

// Many sockets in one pool: every one is served.
class Fanout : public OwnedHandler {
public:
    int handle_input(int fd) override
    {
        char buf[16];
        while (read(fd, buf, sizeof buf) > 0) {
        }
        std::lock_guard<std::mutex> guard(m_mutex);
        // insert reports true only the first time a descriptor is seen, so the counter gives the
        // number of different sockets served, however often each is dispatched. The lock is there
        // because several workers may serve this one handler.
        if (m_seen.insert(fd).second)
            served.Add();
        return 0;
    }
    using OwnedHandler::RegisterSock;
    Counter served;

private:
    std::mutex m_mutex;
    std::set<int> m_seen;
};

TEST_F(Dispatch, TwoThousandSocketsInOnePoolAreAllServed)
{
    constexpr int kSockets = 2000;
    // Two descriptors for each of the 2000 pairs make 4000, and 512 are added for the rest of the
    // process: 4512 in all.
    ASSERT_TRUE(raiseFileLimit(2 * kSockets + 512)) << "the test needs 2 x 2000 descriptors";
    Fanout handler;
    std::vector<std::unique_ptr<CSockStream>> ends;
    std::vector<int> peers;
    for (int i = 0; i < kSockets; ++i) {
        int pair[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
        ends.push_back(std::make_unique<CSockStream>());
        // The stream takes over this end. The other end stays a plain descriptor, which the test
        // closes itself at the bottom.
        ends.back()->Attach(pair[0]);
        peers.push_back(pair[1]);
        ASSERT_EQ(handler.RegisterSock(*ends.back(), SOCK_MASK_READ, 0), 0);
    }
    // Makes sure that the run really reaches descriptor numbers above 1024, the usual bound of
    // select's descriptor sets.
    EXPECT_GT(ends.back()->GetHandle(), 1024);
    for (int fd : peers)
        ASSERT_EQ(write(fd, "!", 1), 1);
    EXPECT_TRUE(handler.served.WaitAtLeast(kSockets)) << handler.served.Value() << " served";
    // Each removal must find its entry still registered. The peers are closed only afterwards, so
    // no hang-ups reach the handler during the removal.
    for (auto& end : ends)
        EXPECT_EQ(handler.RemoveSock(*end), 0);
    for (int fd : peers)
        close(fd);
    EXPECT_TRUE(handler.Finish());
}

TEST_F(Dispatch, ADescriptorTheKernelCannotWatchIsRefused)
{
    LogRecorder log;
    // epoll refuses files that have no poll support, /dev/null among them, although the descriptor
    // itself is valid.
    const int file = open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(file, 0);
    {
        Probe probe(file);
        EXPECT_EQ(probe.Register(SOCK_MASK_READ, 0), -1);
        EXPECT_EQ(log.count("RegisterSock refused by the system"), 1);
        // A refused registration must leave no entry behind, and the probe can finish without a
        // removal.
        EXPECT_EQ(CNetThread::TraversalSock(), 0);
        EXPECT_TRUE(probe.Finish());
    }
    EXPECT_EQ(log.count("has not been removed"), 0);
    CSockStream none;
    OwnedHandler handler;
    EXPECT_EQ(handler.RegisterSock(none, SOCK_MASK_READ, 0), -1) << "no descriptor";
    EXPECT_TRUE(handler.Finish());
    // The same call as before, now on a finished handler.
    EXPECT_EQ(handler.RegisterSock(none, SOCK_MASK_READ, 0), -1) << "closed handlers register nothing";
}

// Connects in the background and reports what the reactor told it.
class Connector : public OwnedHandler {
public:
    int handle_input(int) override
    {
        char byte;
        // A failed connect makes the socket readable too, so this may run before handle_output.
        // The list has no lock: the test reads it only after the counter has been raised.
        recvResults.push_back(m_stream.Recv(&byte, 1));
        return 0;
    }
    int handle_output(int) override
    {
        // The status is taken while the socket is still registered, and the counter is raised
        // last, because the test reads the status as soon as it wakes.
        status = m_stream.GetConnectStatus();
        RemoveSock(m_stream);
        done.Add();
        return -1;
    }
    int handle_output_timeout(int) override
    {
        // Counting this as done as well lets the test go on and fail on the flag instead of
        // sitting out its wait.
        timedOut = true;
        done.Add();
        return -1;
    }
    bool Start(unsigned short port)
    {
        // Connect returns 0 although the outcome is still open. Writability then reports it, or
        // the time-out after 2 seconds (2000000 microseconds).
        return m_stream.Connect(CSockAddrIPv4("127.0.0.1", port)) == 0 &&
               RegisterSock(m_stream, SOCK_MASK_READ | SOCK_MASK_WRITE, 2000000) == 0;
    }
    CSockStream m_stream;
    std::vector<int> recvResults;
    // Starts at a value other than the expected -2, so a status that was never stored cannot pass.
    std::atomic<int> status{1};
    std::atomic<bool> timedOut{false};
    Counter done;
};

TEST_F(Dispatch, AFailedConnectReachesTheHandlerAsAFailure)
{
    Connector connector;
    ASSERT_TRUE(connector.Start(closedPort()));
    ASSERT_TRUE(connector.done.WaitAtLeast(1));
    EXPECT_FALSE(connector.timedOut.load());
    EXPECT_EQ(connector.status.load(), -2);
    for (int result : connector.recvResults)
        EXPECT_EQ(result, -1) << "never 0, which would mean 'try again'";
    EXPECT_TRUE(connector.Finish());
}

// How the peer leaves: with an ordinary close, or with a reset when the flag is set.
struct PeerEnd {
    const char* name;
    bool reset;
};

void PrintTo(const PeerEnd& c, std::ostream* os)
{
    *os << c.name;
}

class PeerGoes : public Reactor, public testing::WithParamInterface<PeerEnd> {};

// Reads until the connection fails, then leaves it.
class Reader : public OwnedHandler {
public:
    explicit Reader(int fd) { m_stream.Attach(fd); }
    int handle_input(int) override
    {
        char buf[512];
        for (;;) {
            const int n = m_stream.Recv(buf, sizeof buf);
            if (n > 0) {
                bytes += n;
                continue;
            }
            // 0 only means that nothing is waiting, so the socket stays registered. Anything below
            // 0 is the end of the connection.
            if (n == 0)
                return 0;
            // Removed before the counter goes up, so a test that sees the failure can rely on the
            // socket being out of the reactor.
            RemoveSock(m_stream);
            failed.Add();
            return -1;
        }
    }
    int Register() { return RegisterSock(m_stream, SOCK_MASK_READ, 0); }
    std::atomic<int> bytes{0};
    Counter failed;

private:
    CSockStream m_stream;
};

TEST_P(PeerGoes, MidTransferAndTheReactorGoesOn)
{
    auto [mine, peer] = tcpPair();
    {
        Reader reader(mine);
        ASSERT_EQ(reader.Register(), 0);
        std::vector<char> data(3000, 'd');
        ASSERT_EQ(write(peer, data.data(), data.size()), static_cast<ssize_t>(data.size()));
        // The reader must have all 3000 bytes before the peer leaves, because a reset can discard
        // data that has not been read yet.
        ASSERT_TRUE(eventually([&] { return reader.bytes.load() == 3000; }));
        if (GetParam().reset) {
            // Lingering switched on with a time of 0 makes close drop the connection with a reset
            // instead of the normal shutdown.
            linger abort{1, 0};
            setsockopt(peer, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        }
        close(peer);
        EXPECT_TRUE(reader.failed.WaitAtLeast(1)) << "the handler sees the failure";
        // This wait is expected to run its full 50 ms. A second count would mean that the closed
        // connection was dispatched again.
        EXPECT_FALSE(reader.failed.WaitAtLeast(2, milliseconds(50))) << "once: the socket is out of the reactor";

        // Every worker is free: a message round trip still works.
        OwnedHandler sender;
        struct Echoer : OwnedHandler {
            Counter got;
            int handle_message(long, unsigned, long) override
            {
                got.Add();
                return 0;
            }
        } receiver;
        for (int i = 0; i < 16; ++i)
            sender.Notify(receiver.GetID(), 1, i);
        // All 16 messages have to arrive, which needs workers that have come back from the failed
        // socket.
        EXPECT_TRUE(receiver.got.WaitAtLeast(16));
        EXPECT_TRUE(sender.Finish());
        EXPECT_TRUE(receiver.Finish());
        EXPECT_TRUE(reader.Finish());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PeerGoes, testing::Values(PeerEnd{"closes", false}, PeerEnd{"resets", true}),
                         [](const testing::TestParamInfo<PeerEnd>& info) { return std::string(info.param.name); });

// The raw epoll events, the handler's interest, and the bits that should reach the handler for
// that combination.
struct ReadinessCase {
    const char* name;
    std::uint32_t epollEvents;
    std::uint32_t mask;
    std::uint16_t expected;
};

void PrintTo(const ReadinessCase& c, std::ostream* os)
{
    *os << c.name;
}

class Readiness : public testing::TestWithParam<ReadinessCase> {};

TEST_P(Readiness, ReachesTheHandlerAsItsInterestSeesIt)
{
    // A plain function call with no socket behind it, so combinations that are hard to provoke on
    // a real connection can be checked too.
    EXPECT_EQ(PollResultOf(GetParam().epollEvents, GetParam().mask), GetParam().expected);
}

constexpr std::uint32_t kReadWrite = SOCK_MASK_READ | SOCK_MASK_WRITE;

// Readable and writable events pass only where the mask asks for them. Errors and hang-ups come
// from epoll unasked, so they are turned into what the entry listens for: reading, writing or
// both, but the exception alone once SOCK_MASK_EXCEPT is set. Priority data counts only with that
// interest. For example, EPOLLPRI | EPOLLIN with SOCK_MASK_EXCEPT alone gives VQ_POLLERR, and
// adding SOCK_MASK_READ brings in VQ_POLLIN as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, Readiness,
    testing::Values(ReadinessCase{"readable", EPOLLIN, SOCK_MASK_READ, VQ_POLLIN},
                    ReadinessCase{"writable", EPOLLOUT, SOCK_MASK_WRITE, VQ_POLLOUT},
                    ReadinessCase{"both", EPOLLIN | EPOLLOUT, kReadWrite, VQ_POLLIN | VQ_POLLOUT},
                    ReadinessCase{"writable_without_interest", EPOLLOUT, SOCK_MASK_READ, VQ_NOPOLL},
                    ReadinessCase{"hang_up_reaches_a_reader", EPOLLHUP, SOCK_MASK_READ, VQ_POLLIN},
                    ReadinessCase{"error_reaches_a_writer", EPOLLERR, SOCK_MASK_WRITE, VQ_POLLOUT},
                    ReadinessCase{"error_reaches_both", EPOLLERR | EPOLLHUP, kReadWrite, VQ_POLLIN | VQ_POLLOUT},
                    ReadinessCase{"priority_data_is_an_exception", EPOLLPRI, SOCK_MASK_EXCEPT | SOCK_MASK_READ,
                                  VQ_POLLERR},
                    ReadinessCase{"priority_data_and_in_band_data_reach_a_reader_too", EPOLLPRI | EPOLLIN,
                                  SOCK_MASK_EXCEPT | SOCK_MASK_READ, VQ_POLLERR | VQ_POLLIN},
                    ReadinessCase{"priority_and_in_band_data_without_read_interest", EPOLLPRI | EPOLLIN,
                                  SOCK_MASK_EXCEPT, VQ_POLLERR},
                    ReadinessCase{"error_with_except_interest_is_an_exception", EPOLLERR,
                                  SOCK_MASK_EXCEPT | SOCK_MASK_READ, VQ_POLLERR},
                    ReadinessCase{"hang_up_of_an_except_only_entry", EPOLLHUP, SOCK_MASK_EXCEPT, VQ_POLLERR},
                    ReadinessCase{"priority_data_without_interest", EPOLLPRI, SOCK_MASK_READ, VQ_NOPOLL}),
    [](const testing::TestParamInfo<ReadinessCase>& info) { return std::string(info.param.name); });

} // namespace

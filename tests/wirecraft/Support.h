#pragma once

// Helpers of the framework's tests: a running framework per test, handlers the
// test owns, latches, loopback socket pairs and thread counts.

#include "LogRecorder.h"
#include "TestSupport.h"
#include "TestSync.h"

#include <wirecraft/NetHandler.h>
#include <wirecraft/NetThread.h>
#include <wirecraft/Sock.h>
#include <wirecraft/SockStream.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <dirent.h>
#include <fstream>
#include <mutex>
#include <netinet/in.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace WirecraftTest {

using BedrockTest::eventually;
using BedrockTest::LogRecorder;
using namespace Varnak::Wirecraft;

// Handlers in the public pool's table (its dump lists them).
inline int liveHandlers()
{
    LogRecorder log;
    CNetThread::DumpNethandlerEvent(0);
    return log.count("------------ Dump NetHandler obj[");
}

// The framework up with a public pool for the length of a test; every handler
// of the test has been released when it ends.
class Reactor : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(CNetThread::CreateThreadPool(4, false), 0); }
    void TearDown() override
    {
        EXPECT_TRUE(eventually([] { return liveHandlers() == 0; })) << "a handler of the test is still open";
        EXPECT_EQ(CNetThread::DestroyThreadPool(), 0);
    }
};

using Counter = FoundationTest::Counter;
using std::chrono::milliseconds;

// A handler owned by the test: Finish closes it and waits until the framework
// has let go of it, after which it may be destroyed.
class OwnedHandler : public CNetHandler {
public:
    using CNetHandler::CNetHandler;
    using CNetHandler::DestroyTimer;
    using CNetHandler::Notify;
    using CNetHandler::NotifyIO;
    using CNetHandler::NotifySerial;
    using CNetHandler::RegisterSock;
    using CNetHandler::RemoveSock;
    using CNetHandler::SetTimer;
    using CNetHandler::UnregisterSock;

    int handle_close(CNetHandler*) override
    {
        closed.Add();
        return 0;
    }
    bool Finish()
    {
        Close();
        return closed.WaitAtLeast(1);
    }
    Counter closed;
};

// Two connected TCP descriptors on 127.0.0.1 (blocking); -1s on failure.
inline std::pair<int, int> tcpPair()
{
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 4) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(listener);
        return {-1, -1};
    }
    const int client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(listener);
        close(client);
        return {-1, -1};
    }
    const int server = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    close(listener);
    return {client, server};
}

// A port on 127.0.0.1 that nobody listens on (bound, then closed).
inline unsigned short closedPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// Raises the soft open-file limit to at least `wanted` (within the hard one).
inline bool raiseFileLimit(rlim_t wanted)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return false;
    if (limit.rlim_cur >= wanted)
        return true;
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY || limit.rlim_max >= wanted ? wanted : limit.rlim_max;
    return setrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur >= wanted;
}

// Threads of this process whose system name is exactly `name` (the system
// keeps 15 characters).
std::vector<int> threadIdsNamed(const std::string& name);
inline int threadsNamed(const std::string& name)
{
    return static_cast<int>(threadIdsNamed(name).size());
}

} // namespace WirecraftTest

namespace WirecraftTest {

// Ids of this process's threads whose system name is exactly `name`.
inline std::vector<int> threadIdsNamed(const std::string& name)
{
    std::vector<int> ids;
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr)
        return ids;
    while (dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string line;
        std::getline(comm, line);
        if (line == name.substr(0, 15))
            ids.push_back(std::atoi(entry->d_name));
    }
    closedir(tasks);
    return ids;
}

// The system name of the calling thread.
inline std::string currentThreadName()
{
    std::ifstream comm("/proc/thread-self/comm");
    std::string line;
    std::getline(comm, line);
    return line;
}

} // namespace WirecraftTest

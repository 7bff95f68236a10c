// The fake controller itself, on 127.0.0.1: connections that end give their
// descriptors back, and the ambix-controller program ends on a terminate sent
// while it stands stopped, whichever of its threads takes the signal.

#include <ambixsim/FakeController.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Tests the fake controller on its own, once as an object in this process and once as the separate
// program. The first test counts this process's open descriptors before and after forty
// connections come and go. The others write a small world file, start the program as a child, wait
// for its first line of output, send signals and check its exit status. Waiting is done by polling
// with a time limit, so that a hang becomes a failed test.
int OpenDescriptors()
{
    DIR* folder = ::opendir("/proc/self/fd");
    if (!folder)
        return -1;
    // The count includes the entries "." and ".." and the descriptor of the folder being read.
    // That is the same surplus on each call, so only differences between two counts mean
    // something.
    int count = 0;
    while (::readdir(folder))
        ++count;
    ::closedir(folder);
    return count;
}

// Gives a connected socket that the caller must close, or -1 when the socket or the connection
// fails.
int ConnectTo(int port)
{
    // Close-on-exec keeps the socket out of programs started from this process.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<unsigned short>(port));
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Asks the condition at least once, even with a limit of 0, and then about every 5 ms. A condition
// that blocks is not interrupted.
bool Within(int ms, const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST(FakeControllerConnections, ThoseThatEndedGiveTheirDescriptorsBack)
{
    AmbixSim::FakeController controller;
    ASSERT_TRUE(controller.Start());
    // Taken after the start, so the controller's own listening socket is part of the base count.
    const int before = OpenDescriptors();
    std::vector<int> clients;
    for (int i = 0; i < 40; ++i) {
        clients.push_back(ConnectTo(controller.Port()));
        ASSERT_GE(clients.back(), 0);
    }
    // A connect can succeed before the controller has accepted it, so the test waits until all
    // forty are known there.
    ASSERT_TRUE(Within(5000, [&] { return controller.Connections() == 40; }));
    for (int fd : clients)
        ::close(fd);
    ASSERT_TRUE(Within(5000, [&] { return controller.Connections() == 0; }));
    // Polled separately, because the connection count may reach zero shortly before the last
    // descriptor is closed.
    EXPECT_TRUE(Within(2000, [&] { return OpenDescriptors() <= before; }))
        << OpenDescriptors() - before << " descriptors of ended connections are still open";
    // It still takes new ones.
    const int again = ConnectTo(controller.Port());
    ASSERT_GE(again, 0);
    EXPECT_TRUE(Within(5000, [&] { return controller.Connections() == 1; }));
    ::close(again);
}

class ControllerProgram : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the real name over the X characters, so this must be a writable array.
        char folder[] = "/tmp/ambix-program-XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        m_folder = folder;
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before the program reads it. Port 0 lets the system choose a free port.
        std::ofstream(m_folder + "/world.json")
            << R"({"controllers": [{"name": "Room", "port": 0, "driftMs": 50,)"
            << R"( "devices": [{"id": "lamp-1", "type": "CommLight"}]}]})";
    }
    void TearDown() override
    {
        // The file goes first, since rmdir removes only an empty folder.
        std::remove((m_folder + "/world.json").c_str());
        ::rmdir(m_folder.c_str());
    }
    // The program on the world file, its first line read (it then listens); 0 when it did not start.
    pid_t Start()
    {
        int out[2];
        if (::pipe(out) != 0)
            return 0;
        const std::string world = m_folder + "/world.json";
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            ::execl(AMBIX_CONTROLLER, AMBIX_CONTROLLER, world.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        // Stays unequal to a newline if the output ends early. When exec fails, the child exits
        // with 127, its end of the pipe closes and read returns 0. That works only because the
        // parent has closed its own write end before.
        char c = 0;
        while (::read(out[0], &c, 1) == 1 && c != '\n') {
        }
        ::close(out[0]);
        return c == '\n' ? pid : 0;
    }
    // Its exit status once it ended (bounded); -1 when it did not end in time.
    static int WaitForEnd(pid_t pid, int ms)
    {
        int status = 0;
        pid_t ended = 0;
        // With WNOHANG, waitpid gives 0 while the child runs, so polling stops both at its end and
        // on an error.
        Within(ms, [&] { return (ended = ::waitpid(pid, &status, WNOHANG)) != 0; });
        if (ended != pid) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        return status;
    }

    std::string m_folder;
};

TEST_F(ControllerProgram, EndsOnATerminateSentWhileItStoodStopped)
{
    // The resumed threads race for the pending signal; a few rounds give each its chance.
    for (int round = 0; round < 6; ++round) {
        const pid_t pid = Start();
        ASSERT_GT(pid, 0) << "the program did not start";
        ASSERT_EQ(::kill(pid, SIGSTOP), 0);
        int status = 0;
        // WUNTRACED reports the stop itself. Only after this is it certain that the terminate
        // below meets a stopped process and stays pending until SIGCONT.
        ASSERT_EQ(::waitpid(pid, &status, WUNTRACED), pid);
        ASSERT_TRUE(WIFSTOPPED(status));
        ASSERT_EQ(::kill(pid, SIGTERM), 0);
        ASSERT_EQ(::kill(pid, SIGCONT), 0);
        status = WaitForEnd(pid, 3000);
        ASSERT_NE(status, -1) << "round " << round << ": the program went on after the terminate";
        // WIFEXITED is false for a process killed by the signal, so the program must have handled
        // it and returned 0.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round << ": status " << status;
    }
}

TEST_F(ControllerProgram, EndsOnAnInterrupt)
{
    const pid_t pid = Start();
    ASSERT_GT(pid, 0) << "the program did not start";
    // Here the program is running normally when the signal arrives.
    ASSERT_EQ(::kill(pid, SIGINT), 0);
    const int status = WaitForEnd(pid, 3000);
    ASSERT_NE(status, -1) << "the program went on after the interrupt";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

} // namespace

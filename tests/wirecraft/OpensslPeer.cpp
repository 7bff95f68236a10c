/*
 * Starts the openssl command as a child process, feeds it through a pipe and collects its standard
 * output and error in a temporary file. What the child has printed is found by rereading that
 * file, so the waits for text poll it every 10 ms up to a limit. The process id doubles as the
 * state: it is positive while the child still has to be reaped, and Stop and Finish set it to -1
 * once that is done, so that it is not signalled or awaited twice.
 */
#include "OpensslPeer.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace WirecraftTest {

namespace {

void pause()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

} // namespace

OpensslPeer::OpensslPeer(const std::vector<std::string>& arguments)
{
    // A peer that has gone must fail a write to its input, not end the tests.
    signal(SIGPIPE, SIG_IGN);
    char name[] = "/tmp/wirecraft-openssl-XXXXXX";
    const int output = mkstemp(name);
    if (output < 0)
        return;
    m_outputPath = name;
    int input[2];
    // Close-on-exec keeps openssl from inheriting the pipe's write end, which would stop it from
    // seeing end of input when Finish closes ours. The dup2 copies do not carry the flag.
    if (pipe2(input, O_CLOEXEC) != 0) {
        close(output);
        return;
    }
    std::vector<std::string> all{"openssl"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : all)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    m_pid = fork();
    if (m_pid == 0) {
        dup2(input[0], 0);
        dup2(output, 1);
        dup2(output, 2);
        execvp("openssl", argv.data());
        // Ends a child whose exec failed without running the exit handlers or flushing the buffers
        // copied from the tests.
        _exit(127);
    }
    close(input[0]);
    close(output);
    m_input = input[1];
    if (m_pid < 0)
        m_pid = -1;
}

void OpensslPeer::Stop()
{
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
}

OpensslPeer::~OpensslPeer()
{
    Stop();
    if (m_input >= 0)
        close(m_input);
    if (!m_outputPath.empty())
        unlink(m_outputPath.c_str());
}

std::string OpensslPeer::Output() const
{
    std::ifstream file(m_outputPath);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

int OpensslPeer::Count(const std::string& text) const
{
    const std::string output = Output();
    int count = 0;
    for (std::size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + text.size()))
        ++count;
    return count;
}

bool OpensslPeer::WaitFor(const std::string& text, int limitMs) const
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (std::chrono::steady_clock::now() < end) {
        if (Output().find(text) != std::string::npos)
            return true;
        pause();
    }
    return false;
}

int OpensslPeer::AcceptPort(int limitMs) const
{
    if (!WaitFor("ACCEPT", limitMs))
        return 0;
    const std::string output = Output();
    const std::size_t line = output.find("ACCEPT");
    const std::size_t end = output.find('\n', line);
    const std::size_t colon = output.rfind(':', end);
    return colon == std::string::npos || colon < line ? 0 : std::atoi(output.c_str() + colon + 1);
}

void OpensslPeer::Write(const std::string& text)
{
    if (m_input >= 0 && write(m_input, text.data(), text.size()) < 0)
        return;
}

int OpensslPeer::Finish(int limitMs)
{
    if (m_input >= 0) {
        close(m_input);
        m_input = -1;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (m_pid > 0 && std::chrono::steady_clock::now() < end) {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        pause();
    }
    return -1;
}

} // namespace WirecraftTest

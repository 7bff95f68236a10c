/*
 * Follows a log line from logFilter, logInfo or logError to its outlets: the recorder or an
 * attached callback on one side, and the console or the sink that replaces it on the other. Lines
 * up to level 4 are recorded, while the console stops at 3 unless told otherwise. Header layout,
 * continued lines, the length limit and terminal colours are checked on the resulting text.
 * Console level, sink and callbacks outlast the calls that set them, so the tests that change them
 * put them back. The death tests cover the two assertion functions.
 */
#include "LogRecorder.h"

#include <bedrock/Log.h>
#include <bedrock/Thread.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using BedrockTest::LogRecorder;
using Varnak::Bedrock::logError;
using Varnak::Bedrock::logFilter;
using Varnak::Bedrock::logInfo;

namespace {

// The header carries the id of the logging thread, so the expected text has to be built at run
// time, on the same thread.
std::string tid()
{
    return std::to_string(Varnak::Bedrock::CThread::getCurrentThreadID());
}

TEST(Log, HeaderCarriesTimeLevelLibraryThreadAndPlace)
{
    LogRecorder log;
    const int n = logFilter(4, "Unknown", "C:\\src\\Net\\A.cpp", "f", 100, "Unknown", "hello %d\n", 7);
    ASSERT_EQ(log.texts().size(), 1u);
    const std::string text = log.texts()[0];
    // "[hh:mm:ss info Unknown <tid> A.cpp:100]"
    ASSERT_GT(text.size(), 10u);
    EXPECT_EQ(text[0], '[');
    // These are the digit positions of "[hh:mm:ss", with the colons at 3 and 6. The time itself
    // varies, so its form alone is checked, and the fixed part starts at index 9.
    for (int i : {1, 2, 4, 5, 7, 8})
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(text[i]))) << text;
    EXPECT_EQ(text[3], ':');
    EXPECT_EQ(text[6], ':');
    EXPECT_EQ(text.substr(9), " info Unknown " + tid() + " A.cpp:100]hello 7\n");
    EXPECT_EQ(n, static_cast<int>(text.size()));
}

struct LevelCase {
    int level;
    const char* name; // null: filtered out
    bool onConsole;   // shown on standard output by default
};

void PrintTo(const LevelCase& c, std::ostream* os)
{
    *os << c.name;
}

class LogLevel : public testing::TestWithParam<LevelCase> {};

TEST_P(LogLevel, LogsUpToInfoAndShowsUpToWarn)
{
    LogRecorder log;
    const LevelCase& c = GetParam();
    testing::internal::CaptureStdout();
    const int n = logFilter(c.level, "Lib", "x.cpp", "f", 1, "", "line\n");
    const std::string printed = testing::internal::GetCapturedStdout();
    // A null name marks a level that is filtered out: the call returns 0 and nothing is recorded.
    if (c.name == nullptr) {
        EXPECT_EQ(n, 0);
        EXPECT_TRUE(log.texts().empty());
    } else {
        EXPECT_GT(n, 0);
        ASSERT_EQ(log.texts().size(), 1u);
        // The names in the table end with a space, so for level 3 the text looked for is " warn
        // Lib ".
        EXPECT_NE(log.texts()[0].find(std::string(" ") + c.name + "Lib "), std::string::npos) << log.texts()[0];
    }
    if (c.onConsole)
        EXPECT_NE(printed.find(std::string(" ") + c.name + "Lib "), std::string::npos) << printed;
    else
        EXPECT_TRUE(printed.empty()) << printed;
}

// Level 4 is where the two outlets differ: the line is recorded but does not show on the console.
// Levels 5 and 6 reach neither.
INSTANTIATE_TEST_SUITE_P(Levels, LogLevel,
                         testing::Values(LevelCase{1, "fatal ", true}, LevelCase{2, "error ", true},
                                         LevelCase{3, "warn ", true}, LevelCase{4, "info ", false},
                                         LevelCase{5, nullptr, false}, LevelCase{6, nullptr, false}),
                         [](const testing::TestParamInfo<LevelCase>& info) {
                             return "level" + std::to_string(info.param.level);
                         });

TEST(Log, TheConsoleShowsInfoWhenAskedFor)
{
    Varnak::Bedrock::setConsoleLevel(Varnak::Bedrock::LogInfo);
    testing::internal::CaptureStdout();
    logInfo("shown\n");
    logFilter(5, "Lib", "x.cpp", "f", 1, "", "trace stays out\n");
    const std::string printed = testing::internal::GetCapturedStdout();
    // The default is restored before the checks, so that later tests find the console at warn
    // again. Level 5 stays out even with the console opened up to info.
    Varnak::Bedrock::setConsoleLevel(Varnak::Bedrock::LogWarn);
    EXPECT_NE(printed.find("]shown\n"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("trace"), std::string::npos) << printed;
}

// A host with a log of its own takes every line up to info, with its level.
struct SinkLines {
    std::vector<std::pair<int, std::string>> lines;
    void take(int level, const char* text) { lines.emplace_back(level, text); }
};

TEST(Log, ASinkTakesTheLinesInsteadOfStandardOutput)
{
    SinkLines sink;
    // The sink is bound to a local object by pointer, so it has to be taken off again before this
    // test returns.
    Varnak::Bedrock::setConsoleSink(Varnak::Bedrock::LogSink(&SinkLines::take, &sink));
    testing::internal::CaptureStdout();
    logError("refused\n");
    logInfo("sent\n");
    logFilter(5, "Lib", "x.cpp", "f", 1, "", "trace\n");
    const std::string printed = testing::internal::GetCapturedStdout();
    Varnak::Bedrock::setConsoleSink(Varnak::Bedrock::LogSink());
    EXPECT_TRUE(printed.empty()) << printed;
    // The sink gets the error with level 2 and the info line with level 4, although the console
    // would have dropped the latter. The trace line at level 5 does not arrive.
    ASSERT_EQ(sink.lines.size(), 2u);
    EXPECT_EQ(sink.lines[0].first, 2);
    EXPECT_NE(sink.lines[0].second.find("]refused\n"), std::string::npos) << sink.lines[0].second;
    EXPECT_EQ(sink.lines[1].first, 4);

    testing::internal::CaptureStdout();
    logError("back on the console\n");
    EXPECT_NE(testing::internal::GetCapturedStdout().find("]back on the console\n"), std::string::npos);
    EXPECT_EQ(sink.lines.size(), 2u) << "an empty sink gives the console back";
}

struct PlaceCase {
    const char* name;
    const char* module;
    const char* file;
    std::string expected; // between the library and the line number
};

void PrintTo(const PlaceCase& c, std::ostream* os)
{
    *os << c.name;
}

class LogPlace : public testing::TestWithParam<PlaceCase> {};

TEST_P(LogPlace, ModuleAndFileAppearAsTheHeaderWritesThem)
{
    LogRecorder log;
    const PlaceCase& c = GetParam();
    logFilter(3, "Lib", c.file, "f", 9, c.module, "x\n");
    ASSERT_EQ(log.texts().size(), 1u);
    const std::string expected = "warn Lib" + c.expected + ":9]x\n";
    std::string expectedWithTid = expected;
    // TID in the table stands for the thread id, which is known only at run time. The named module
    // case thus expects "warn Lib:Net", the id, and "a.cpp:9]x".
    expectedWithTid.replace(expectedWithTid.find("TID"), 3, tid());
    EXPECT_NE(log.texts()[0].find(expectedWithTid), std::string::npos) << log.texts()[0];
}

// A module that is "Unknown", empty or null is left out of the header. Both kinds of slash cut the
// path down to its last part, and a null file leaves nothing between the id's space and ":9".
INSTANTIATE_TEST_SUITE_P(Cases, LogPlace,
                         testing::Values(PlaceCase{"unknown_module", "Unknown", "a.cpp", " TID a.cpp"},
                                         PlaceCase{"empty_module", "", "a.cpp", " TID a.cpp"},
                                         PlaceCase{"null_module", nullptr, "a.cpp", " TID a.cpp"},
                                         PlaceCase{"named_module", "Net", "a.cpp", ":Net TID a.cpp"},
                                         PlaceCase{"backslash_path", "", ".\\Src\\Memory\\Packet", " TID Packet"},
                                         PlaceCase{"slash_path", "", "/work/src/Core/Reactor.cpp", " TID Reactor.cpp"},
                                         PlaceCase{"null_file", "", nullptr, " TID "}),
                         [](const testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

TEST(Log, TextWithoutNewlineIsContinuedWithoutHeader)
{
    LogRecorder log;
    // With no newline at its end, this text leaves the line open. The next call goes on without a
    // header, and its newline makes the third call start afresh.
    logInfo("first part ");
    logInfo("second part\n");
    logInfo("next line\n");
    const auto texts = log.texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].front(), '[');
    EXPECT_EQ(texts[1], "second part\n") << "a continuation has no header";
    EXPECT_EQ(texts[2].front(), '[');
}

TEST(Log, LongMessageIsCutAt8191CharactersAndEndsTheLine)
{
    LogRecorder log;
    const std::string message(10000, 'm');
    const int n = logError("%s", message.c_str());
    // The result for a cut message is 8192, one more than the 8191 characters recorded. Those 8191
    // include the header, so fewer than 8191 of the message's own characters remain.
    EXPECT_EQ(n, 8192);
    logError("after\n");
    const auto texts = log.texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].size(), 8191u);
    EXPECT_EQ(texts[1].front(), '[') << "a cut text ends its line";
}

TEST(Log, CallbacksAreCalledInOrderAndAttachedOnce)
{
    using Varnak::Bedrock::LogCallback;
    // Each callback adds its tag to a shared list, so the list shows both who was called and in
    // what order.
    struct Sink {
        std::vector<std::string>* order;
        const char* tag;
        void take(const char*) { order->push_back(tag); }
    };
    std::vector<std::string> order;
    Sink a{&order, "a"};
    Sink b{&order, "b"};
    const LogCallback first(&Sink::take, &a);
    const LogCallback second(&Sink::take, &b);
    EXPECT_TRUE(Varnak::Bedrock::attachLogCallback(first));
    EXPECT_TRUE(Varnak::Bedrock::attachLogCallback(second));
    // This callback is a new object, but it has the same member and target as the first. Equality
    // decides, not identity, so it is refused.
    EXPECT_FALSE(Varnak::Bedrock::attachLogCallback(LogCallback(&Sink::take, &a))) << "an equal one is attached";
    logInfo("one\n");
    EXPECT_TRUE(Varnak::Bedrock::detachLogCallback(first));
    EXPECT_FALSE(Varnak::Bedrock::detachLogCallback(first));
    logInfo("two\n");
    EXPECT_TRUE(Varnak::Bedrock::detachLogCallback(second));
    // The first line reaches a and then b. After a is detached the second line reaches b alone. If
    // the refused callback had been attached, there would be more entries.
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "b"}));
}

// A callback may log again without blocking: it runs outside the list's lock.
struct Echo {
    int depth = 0;
    void take(const char*)
    {
        // The counter stops the recursion: the first call sees 0 and logs, and the nested call
        // caused by that line sees 1 and returns. One logged line therefore leaves depth at 2.
        if (depth++ == 0)
            logInfo("echo\n");
    }
};

TEST(Log, CallbackMayLogAndAttach)
{
    Echo echo;
    const Varnak::Bedrock::LogCallback callback(&Echo::take, &echo);
    Varnak::Bedrock::attachLogCallback(callback);
    logInfo("start\n");
    Varnak::Bedrock::detachLogCallback(callback);
    EXPECT_EQ(echo.depth, 2);
}

// Many threads log at once; the line-complete flag and the saved colour are
// shared by all of them (run under the thread sanitizer).
TEST(Log, ConcurrentLinesAllArrive)
{
    LogRecorder log;
    testing::internal::CaptureStdout();
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([t] {
            // Levels 3 and 4 alternate, so half of the lines also go to the console, which is
            // captured to keep the test output readable.
            for (int i = 0; i < 200; ++i)
                logFilter(3 + (i % 2), "Lib", "t.cpp", "f", t, "", "thread %d line %d\n", t, i);
        });
    for (auto& t : threads)
        t.join();
    testing::internal::GetCapturedStdout();
    // 6 threads with 200 lines each make 1200. The count looks for a part of the message, so it
    // does not depend on how the lines interleave.
    EXPECT_EQ(log.count(" line "), 1200);
}

// On a terminal the header takes the level's colour and the end of the line
// restores the colour from before.
TEST(LogTerminal, ColoursOnlyOnATerminal)
{
    int master = -1;
    int slave = -1;
    // A pseudo-terminal takes the place of standard output: the logger writes to the slave end,
    // and the test reads the result from the master end.
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    // Text still buffered has to go to the real output before the descriptor is switched, or it
    // would turn up on the terminal. The flush after logging does the same in the other direction.
    std::fflush(stdout);
    const int savedStdout = dup(STDOUT_FILENO);
    ASSERT_GE(dup2(slave, STDOUT_FILENO), 0);
    logFilter(3, "Lib", "a.cpp", "f", 1, "", "warned\n");
    std::fflush(stdout);
    dup2(savedStdout, STDOUT_FILENO);
    close(savedStdout);
    close(slave);

    std::string out;
    // Without this flag a read on the drained master could wait for more. Now the loop ends as
    // soon as read returns zero or an error.
    fcntl(master, F_SETFL, O_NONBLOCK);
    char buffer[512];
    ssize_t n;
    while ((n = read(master, buffer, sizeof buffer)) > 0)
        out.append(buffer, static_cast<std::size_t>(n));
    close(master);
    // With a start position of 0, rfind can match at the very beginning only, so this checks that
    // the output starts with the colour and the header's bracket.
    EXPECT_EQ(out.rfind("\033[33m[", 0), 0u) << out;
    EXPECT_NE(out.find("warned"), std::string::npos);
    // Then the colour from before the header comes back (the default one in a
    // fresh process; lines of concurrent threads may have left another).
    const std::size_t restore = out.rfind("\033[");
    EXPECT_GT(restore, out.find("warned")) << out;
    // A colour sequence ends in 'm', so nothing, not even the newline, may follow the one that
    // restores the colour.
    EXPECT_EQ(out.back(), 'm') << out;
}

TEST(Log, PlainStandardOutputGetsNoColours)
{
    // Capturing sends standard output to a file, not a terminal, so the error line must come out
    // without an escape character.
    testing::internal::CaptureStdout();
    logFilter(2, "Lib", "a.cpp", "f", 1, "", "plain\n");
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed.find('\033'), std::string::npos);
    EXPECT_NE(printed.find("plain\n"), std::string::npos);
}

TEST(LogDeath, AssertionPrintsTheConditionAndAborts)
{
    // The message goes to the error output of the child process. The condition and the place are
    // matched literally, with the line number in parentheses after the file.
    EXPECT_DEATH(Varnak::Bedrock::assertFailed("client != NULL", "void f()", "src/x.cpp", 12),
                 "\\*\\*\\*\\*\\* Internal Program Error - assertion \\(client != NULL\\) failed in void f\\(\\): "
                 "src/x.cpp\\(12\\)");
    // The variant with a message appends it after the place, separated by a colon.
    EXPECT_DEATH(Varnak::Bedrock::assertFailedMsg("len > 0", "empty mode", "void g()", "y.cpp", 3),
                 "assertion \\(len > 0\\) failed in void g\\(\\): y.cpp\\(3\\): empty mode");
}

} // namespace

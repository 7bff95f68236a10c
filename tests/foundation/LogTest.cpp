/*
 * Checks where a line ends up, in the log4cpp category, on standard output, on standard error or
 * nowhere, given its level, the category's threshold and the level of the attached console. The
 * base fixture hangs a queue appender on the category so that lines can be read back from memory;
 * the console fixture adds the capture of both streams. A child process, run through a shell,
 * shows what logging does after static destruction. The remaining tests cover level names from
 * text and the naming of a caught exception.
 */
#include <foundation/ExceptionName.h>
#include <foundation/Log.h>

#include <gtest/gtest.h>

#include <boost/any.hpp>
#include <boost/throw_exception.hpp>

#include <log4cpp/Category.hh>
#include <log4cpp/PatternLayout.hh>
#include <log4cpp/StringQueueAppender.hh>

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include <sys/wait.h>

using Foundation::Log;
using Foundation::LogLevel;

namespace {

// Collects what reaches the program's log category as "PRIORITY|message".
class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The category takes ownership of an appender passed by pointer, and the appender of its
        // layout, so neither is deleted by the fixture.
        m_pAppender = new log4cpp::StringQueueAppender("log-test");
        auto* pLayout = new log4cpp::PatternLayout();
        pLayout->setConversionPattern("%p|%m");
        m_pAppender->setLayout(pLayout);
        Category().addAppender(m_pAppender);
        // The category is shared by the whole process; its priority is saved here and put back in
        // TearDown so that other tests are not affected.
        m_previousPriority = Category().getPriority();
        Category().setPriority(log4cpp::Priority::INFO);
    }

    void TearDown() override
    {
        Category().setPriority(m_previousPriority);
        // Removing the appender also deletes it, so m_pAppender must not be used, nor Lines()
        // called, after this.
        Category().removeAppender(m_pAppender);
    }

    // The name must be that of the category Log writes to, or the queue would stay empty.
    static log4cpp::Category& Category() { return log4cpp::Category::getInstance("Velmora"); }

    std::vector<std::string> Lines()
    {
        std::vector<std::string> lines;
        // A std::queue cannot be iterated, so a copy is drained; the appender keeps its lines and
        // a second call returns them again.
        for (std::queue<std::string> copy = m_pAppender->getQueue(); !copy.empty(); copy.pop())
            lines.push_back(copy.front());
        return lines;
    }

    log4cpp::StringQueueAppender* m_pAppender = nullptr;
    log4cpp::Priority::Value m_previousPriority = log4cpp::Priority::NOTSET;
};

struct LevelCase {
    LogLevel level;
    const char* pszLogged; // what the category receives; null: nothing
    const char* pszStderr; // what standard error receives
};

// GoogleTest calls this to show the parameter. The names are indexed by the level's numeric value,
// so they must stay in the order of the enumerators.
void PrintTo(const LevelCase& c, std::ostream* os)
{
    static const char* const kNames[] = {"Fault", "Error", "Warning", "Info", "Debug"};
    *os << kNames[static_cast<int>(c.level)];
}

class LogLevelTest : public LogTest, public ::testing::WithParamInterface<LevelCase> {};

// No console is attached here, so just the Fault line is expected on standard error, with a
// newline that the format lacks.
TEST_P(LogLevelTest, LevelChoosesPriorityAndStandardError)
{
    const LevelCase& c = GetParam();
    testing::internal::CaptureStderr();
    Log(c.level, "[Debug][CDeviceMgr::Login] DevID: %ld, uniqueid: %lld, %s", 42L, 7LL, "text");
    EXPECT_EQ(c.pszStderr, testing::internal::GetCapturedStderr());
    if (c.pszLogged == nullptr)
        EXPECT_TRUE(Lines().empty());
    else
        EXPECT_EQ(std::vector<std::string>{c.pszLogged}, Lines());
}

INSTANTIATE_TEST_SUITE_P(
    Levels, LogLevelTest,
    ::testing::Values(LevelCase{LogLevel::Fault, "ERROR|[Debug][CDeviceMgr::Login] DevID: 42, uniqueid: 7, text",
                                "[Debug][CDeviceMgr::Login] DevID: 42, uniqueid: 7, text\n"},
                      LevelCase{LogLevel::Error, "ERROR|[Debug][CDeviceMgr::Login] DevID: 42, uniqueid: 7, text", ""},
                      LevelCase{LogLevel::Warning, "WARN|[Debug][CDeviceMgr::Login] DevID: 42, uniqueid: 7, text", ""},
                      LevelCase{LogLevel::Info, "INFO|[Debug][CDeviceMgr::Login] DevID: 42, uniqueid: 7, text", ""},
                      // Below the category's INFO threshold.
                      LevelCase{LogLevel::Debug, nullptr, ""}));

TEST_F(LogTest, LongLinesArriveWhole)
{
    // The message comes to 7 + 5000 + 1 = 5008 characters, which a smaller fixed formatting buffer
    // would cut short.
    const std::string strLong(5000, 'x');
    Log(LogLevel::Info, "[%s] %s.", "head", strLong.c_str());
    EXPECT_EQ(std::vector<std::string>{"INFO|[head] " + strLong + "."}, Lines());
}

TEST_F(LogTest, FaultReachesStandardErrorWithTheLogAboveItsLevel)
{
    // A Fault is logged with priority ERROR, which is less severe than FATAL, so this threshold
    // keeps it out of the category. Its way to standard error must not depend on that.
    Category().setPriority(log4cpp::Priority::FATAL);
    testing::internal::CaptureStderr();
    Log(LogLevel::Fault, "[TaskPool] a task let an exception escape: %s", "std::bad_alloc");
    Log(LogLevel::Error, "not seen");
    EXPECT_EQ("[TaskPool] a task let an exception escape: std::bad_alloc\n", testing::internal::GetCapturedStderr());
    EXPECT_TRUE(Lines().empty());
}

// The program's console, attached for one test and taken away after it.
class ConsoleTest : public LogTest {
protected:
    void TearDown() override
    {
        // The console sits on the shared category and would go on printing in later tests. It is
        // looked up by name because a test may not have attached one.
        if (log4cpp::Appender* console = Category().getAppender("console"))
            Category().removeAppender(console);
        LogTest::TearDown();
    }

    struct Printed {
        std::string out;
        std::string err;
    };
    // Both streams are captured together, so a line that goes to the wrong one is noticed too.
    template <class F>
    static Printed Capture(F&& write)
    {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        write();
        Printed printed;
        printed.err = testing::internal::GetCapturedStderr();
        printed.out = testing::internal::GetCapturedStdout();
        return printed;
    }
};

struct ConsoleCase {
    LogLevel console;      // the level the settings name
    LogLevel line;         // the level of the line written
    const char* pszStdout; // what each stream shows
    const char* pszStderr;
};

void PrintTo(const ConsoleCase& c, std::ostream* os)
{
    static const char* const kNames[] = {"Fault", "Error", "Warning", "Info", "Debug"};
    *os << kNames[static_cast<int>(c.line)] << " line, " << kNames[static_cast<int>(c.console)] << " asked";
}

class ConsoleLevelTest : public ConsoleTest, public ::testing::WithParamInterface<ConsoleCase> {};

TEST_P(ConsoleLevelTest, ShowsTheLevelsAskedForOnTheirStream)
{
    const ConsoleCase& c = GetParam();
    Foundation::AttachConsole(c.console);
    // The format ends in a newline here, while other tests leave it out; the output is expected to
    // have exactly one either way.
    const Printed printed = Capture([&] { Log(c.line, "[CDeviceMgr::Login] DevID: %ld\n", 42L); });
    EXPECT_EQ(c.pszStdout, printed.out);
    EXPECT_EQ(c.pszStderr, printed.err);
}

const char* const kLine = "[CDeviceMgr::Login] DevID: 42\n";
// Warnings and worse go to standard error, Info and Debug to standard output. With Warning asked
// for, an Info line shows nowhere; with Info asked for, it shows on standard output.
INSTANTIATE_TEST_SUITE_P(Levels, ConsoleLevelTest,
                         ::testing::Values(ConsoleCase{LogLevel::Warning, LogLevel::Fault, "", kLine},
                                           ConsoleCase{LogLevel::Warning, LogLevel::Error, "", kLine},
                                           ConsoleCase{LogLevel::Warning, LogLevel::Warning, "", kLine},
                                           ConsoleCase{LogLevel::Warning, LogLevel::Info, "", ""},
                                           ConsoleCase{LogLevel::Error, LogLevel::Warning, "", ""},
                                           ConsoleCase{LogLevel::Error, LogLevel::Error, "", kLine},
                                           ConsoleCase{LogLevel::Info, LogLevel::Info, kLine, ""},
                                           ConsoleCase{LogLevel::Info, LogLevel::Debug, "", ""},
                                           ConsoleCase{LogLevel::Debug, LogLevel::Debug, kLine, ""}));

// Three rounds of two lines give 6 log entries but 2 console lines. The format is the same for
// both, so a check for repeats by format alone would lose the line for DevID 8.
TEST_F(ConsoleTest, ARepeatedWarningIsShownOnceAndLoggedEachTime)
{
    Foundation::AttachConsole(LogLevel::Warning);
    const Printed printed = Capture([] {
        for (int i = 0; i < 3; ++i) {
            Log(LogLevel::Warning, "[CTVWallNetSDK::getSingleTVWall] failed! DevID: %d", 7);
            Log(LogLevel::Error, "[CTVWallNetSDK::getSingleTVWall] failed! DevID: %d", 8);
        }
    });
    EXPECT_EQ("[CTVWallNetSDK::getSingleTVWall] failed! DevID: 7\n"
              "[CTVWallNetSDK::getSingleTVWall] failed! DevID: 8\n",
              printed.err);
    EXPECT_EQ(6u, Lines().size());
}

TEST_F(ConsoleTest, ConsoleLinesGoToTheLogAndToStandardOutputOnlyWhenAskedFor)
{
    Foundation::AttachConsole(LogLevel::Warning);
    Printed printed = Capture([] {
        Foundation::Console("logout=%d\n", 1);
        Foundation::Console("----End %s-----", "Nodolink");
    });
    EXPECT_EQ("", printed.out + printed.err);
    // The trailing newline of the first line is not part of the logged message, and both lines
    // arrive at Info.
    EXPECT_EQ((std::vector<std::string>{"INFO|logout=1", "INFO|----End Nodolink-----"}), Lines());

    // Attaching again must change the level without leaving two consoles, which would print the
    // line twice.
    Foundation::AttachConsole(LogLevel::Info);
    printed = Capture([] { Foundation::Console("-----Run %s------\n", "Nodolink"); });
    EXPECT_EQ("-----Run Nodolink------\n", printed.out);
    EXPECT_EQ("", printed.err);
}

// A Fault has two ways to standard error, its own and that of the console, and must not take both.
TEST_F(ConsoleTest, AFaultReachesStandardErrorOnceWithTheConsoleAttached)
{
    Foundation::AttachConsole(LogLevel::Error);
    const Printed printed = Capture([] { Log(LogLevel::Fault, "[TaskPool] a task let %s escape", "an exception"); });
    EXPECT_EQ("[TaskPool] a task let an exception escape\n", printed.err);
}

// A pool task that logs and throws after the libraries' static destructors
// ran (log4cpp's freed its categories) leaves the exit code as it was; the
// fault still reaches standard error.
class LogAtExitTest : public ::testing::TestWithParam<const char*> {};

TEST_P(LogAtExitTest, APoolTaskLoggingAsTheProcessEndsKeepsTheExitCode)
{
    // An empty parameter leaves just a trailing space, so the child sees no argument. Standard
    // error is joined to standard output because the pipe carries the latter alone.
    const std::string command = std::string(FOUNDATION_LOG_AT_EXIT_CHILD) + " " + GetParam() + " 2>&1";
    FILE* pChild = popen(command.c_str(), "r");
    ASSERT_NE(nullptr, pChild);
    std::string output;
    char buffer[512];
    // Reads until end of file before pclose, so that a child with much to write is not stuck on a
    // full pipe or cut off.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pChild)) > 0;)
        output.append(buffer, n);
    const int status = pclose(pChild);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << "\n"
                                   << output;
    // 3 is what the child's main returns, so another code means the late task changed how the
    // process ended.
    EXPECT_EQ(3, WEXITSTATUS(status)) << output;
    EXPECT_NE(std::string::npos,
              output.find("[TaskPool] a task let an exception escape: std::runtime_error: thrown as the process ends"))
        << output;
}

INSTANTIATE_TEST_SUITE_P(LogShutDownOrNot, LogAtExitTest, ::testing::Values("", "shutdown"));

TEST(LogLevelFromText, NamesTheLevelsOfTheSetting)
{
    const std::pair<const char*, LogLevel> known[] = {{"error", LogLevel::Error},
                                                      {"Warning", LogLevel::Warning},
                                                      {"INFO", LogLevel::Info},
                                                      {"debug", LogLevel::Debug}};
    for (const auto& k : known) {
        // Starts from a level that none of the four names gives, so a call that returned true
        // without writing the result would be caught.
        LogLevel level = LogLevel::Fault;
        EXPECT_TRUE(Foundation::LogLevelFromText(k.first, &level)) << k.first;
        EXPECT_EQ(k.second, level) << k.first;
    }
    // On failure the output keeps its value. "fault" is refused although the level exists, and
    // "warn" shows that shortened names do not count.
    for (const char* unknown : {"", "warn", "fault", "verbose"}) {
        LogLevel level = LogLevel::Fault;
        EXPECT_FALSE(Foundation::LogLevelFromText(unknown, &level)) << unknown;
        EXPECT_EQ(LogLevel::Fault, level) << unknown;
    }
}

// Catch-all handlers name what reached them, not a fixed type.
TEST(CaughtExceptionName, NamesTheTypeBeingHandled)
{
    // The name must be asked for inside the handler, while the exception is current. The fallback
    // is an explicit std::string because both returns must deduce the same type.
    const auto nameOf = [](auto thrower) {
        try {
            thrower();
        } catch (...) {
            return Foundation::CaughtExceptionName();
        }
        return std::string("nothing thrown");
    };
    // boost::throw_exception wraps what it is given, so the name is that of the object actually
    // thrown, not of the argument.
    EXPECT_EQ("boost::wrapexcept<boost::bad_any_cast>", nameOf([] { boost::throw_exception(boost::bad_any_cast()); }));
    EXPECT_EQ("std::bad_alloc", nameOf([] { throw std::bad_alloc(); }));
    EXPECT_EQ("int", nameOf([] { throw 7; }));
    // Outside a handler there is no current exception, and the answer is a fixed word rather than
    // a failure.
    EXPECT_EQ("unknown", Foundation::CaughtExceptionName());
}

} // namespace

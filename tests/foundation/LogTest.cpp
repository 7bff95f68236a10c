#include <foundation/ExceptionName.h>
#include <foundation/Log.h>

#include <gtest/gtest.h>

#include <boost/any.hpp>
#include <boost/throw_exception.hpp>

#include <log4cpp/Category.hh>
#include <log4cpp/PatternLayout.hh>
#include <log4cpp/StringQueueAppender.hh>

#include <new>
#include <string>
#include <vector>

using Foundation::Log;
using Foundation::LogLevel;

namespace {

// Collects what reaches the program's log category as "PRIORITY|message".
class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pAppender = new log4cpp::StringQueueAppender("log-test");
        auto* pLayout = new log4cpp::PatternLayout();
        pLayout->setConversionPattern("%p|%m");
        m_pAppender->setLayout(pLayout);
        Category().addAppender(m_pAppender);
        m_previousPriority = Category().getPriority();
        Category().setPriority(log4cpp::Priority::INFO);
    }

    void TearDown() override
    {
        Category().setPriority(m_previousPriority);
        Category().removeAppender(m_pAppender);
    }

    static log4cpp::Category& Category() { return log4cpp::Category::getInstance("Velmora"); }

    std::vector<std::string> Lines()
    {
        std::vector<std::string> lines;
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

class LogLevelTest : public LogTest, public ::testing::WithParamInterface<LevelCase> {};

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
    const std::string strLong(5000, 'x');
    Log(LogLevel::Info, "[%s] %s.", "head", strLong.c_str());
    EXPECT_EQ(std::vector<std::string>{"INFO|[head] " + strLong + "."}, Lines());
}

TEST_F(LogTest, FaultReachesStandardErrorWithTheLogAboveItsLevel)
{
    Category().setPriority(log4cpp::Priority::FATAL);
    testing::internal::CaptureStderr();
    Log(LogLevel::Fault, "[TaskPool] a task let an exception escape: %s", "std::bad_alloc");
    Log(LogLevel::Error, "not seen");
    EXPECT_EQ("[TaskPool] a task let an exception escape: std::bad_alloc\n", testing::internal::GetCapturedStderr());
    EXPECT_TRUE(Lines().empty());
}

TEST(Console, WritesTheLineAsItStands)
{
    testing::internal::CaptureStdout();
    Foundation::Console("logout=%d\n", 1);
    Foundation::Console("----End %s-----", "Nodolink");
    EXPECT_EQ("logout=1\n----End Nodolink-----", testing::internal::GetCapturedStdout());
}

// Catch-all handlers name what reached them, not a fixed type.
TEST(CaughtExceptionName, NamesTheTypeBeingHandled)
{
    const auto nameOf = [](auto thrower) {
        try {
            thrower();
        } catch (...) {
            return Foundation::CaughtExceptionName();
        }
        return std::string("nothing thrown");
    };
    EXPECT_EQ("boost::wrapexcept<boost::bad_any_cast>", nameOf([] { boost::throw_exception(boost::bad_any_cast()); }));
    EXPECT_EQ("std::bad_alloc", nameOf([] { throw std::bad_alloc(); }));
    EXPECT_EQ("int", nameOf([] { throw 7; }));
    EXPECT_EQ("unknown", Foundation::CaughtExceptionName());
}

} // namespace

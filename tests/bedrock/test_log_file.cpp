/*
 * Tests the file side of the log: a text goes to the path given to setLogFile, and a full file is
 * either emptied in place or renamed to a dated archive, with the oldest archives removed beyond a
 * count. A typical test puts files into a temporary folder, sets the log through use(), writes a
 * few short lines and compares the folder's names and contents. setLogFile acts on state that the
 * tests share, so TearDown resets it before the folder goes away.
 */
#include "ForwardingFileSystem.h"
#include "TempDir.h"
#include "TestSupport.h"

#include <bedrock/File.h>
#include <bedrock/Log.h>
#include <bedrock/Time.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <sys/time.h>
#include <vector>

using BedrockTest::readFile;
using BedrockTest::TempDir;
using BedrockTest::writeFile;
using Varnak::Bedrock::CTime;
using Varnak::Bedrock::logError;
using Varnak::Bedrock::LogFileSettings;
using Varnak::Bedrock::logInfo;
using Varnak::Bedrock::setLogFile;

namespace {

// Sets a file's modification time to `secondsAgo` seconds in the past.
void age(const std::string& path, int secondsAgo)
{
    // utimes takes the access time first and the modification time second; both get the same value
    // here. With secondsAgo 300 the file looks five minutes old, so a test can order archives by
    // age without sleeping.
    timeval now;
    gettimeofday(&now, nullptr);
    const timeval times[2] = {{now.tv_sec - secondsAgo, 0}, {now.tv_sec - secondsAgo, 0}};
    utimes(path.c_str(), times);
}

std::vector<std::string> names(const TempDir& dir)
{
    std::vector<std::string> found;
    Varnak::Bedrock::CFileFind find;
    // findFile already stands on the first match, hence the do loop, which reads a name before it
    // asks for the next. The names are sorted afterwards because a folder lists its entries in no
    // fixed order.
    if (find.findFile((dir.path() + "/*").c_str())) {
        do {
            if (find.getFileName() != "." && find.getFileName() != "..")
                found.push_back(find.getFileName());
        } while (find.findNextFile());
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Takes its argument by value, so a test can pass a braced list in whatever order reads best and
// still compare it with names(), which sorts the same way.
std::vector<std::string> sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

// Gives the archive suffix for the current date: index 1 on 2 January 2001 gives "_2001-01-02_1".
// Month and day are padded to two digits, the index is not.
std::string todaySuffix(int index)
{
    const CTime now = CTime::getCurrentTime();
    char text[48];
    std::snprintf(text, sizeof text, "_%04d-%02d-%02d_%d", now.year, now.month, now.day, index);
    return text;
}

// Every test leaves the log without a file.
class LogFile : public testing::Test {
protected:
    // gtest calls this before it destroys the fixture's members, so the log lets go of the file
    // while dir and m_path still exist.
    void TearDown() override { setLogFile(LogFileSettings()); }

    void use(bool singleFile, std::uint64_t maxSize, unsigned maxCount)
    {
        // settings.path is a bare pointer into m_path; as a member the string outlives this call
        // and lasts until after TearDown.
        m_path = dir.file("app.log");
        LogFileSettings settings;
        settings.path = m_path.c_str();
        settings.singleFile = singleFile;
        settings.maxSize = maxSize;
        settings.maxCount = maxCount;
        setLogFile(settings);
    }
    // One line of about 60 characters with its header.
    static void line(int n) { logInfo("line %02d %s\n", n, std::string(20, 'x').c_str()); }

    TempDir dir;
    std::string m_path;
};

TEST_F(LogFile, NoPathWritesNoFile)
{
    logInfo("nowhere\n");
    EXPECT_TRUE(names(dir).empty());
}

TEST_F(LogFile, TextsAreAppendedAsPrinted)
{
    // The first text has no newline, so the second continues the same line and gets no header of
    // its own.
    use(true, 0, 0);
    logInfo("first ");
    logInfo("second\n");
    const std::string content = readFile(m_path);
    EXPECT_EQ(content.front(), '[');
    EXPECT_NE(content.find("]first second\n"), std::string::npos) << content;
}

TEST_F(LogFile, SingleFileIsEmptiedWhenFull)
{
    // At about 60 characters a line, three lines make about 180 and pass the limit of 150, so the
    // first is gone by the time the fourth is in the file. No archive may appear in this mode.
    use(true, 150, 0);
    for (int i = 0; i < 4; ++i)
        line(i);
    EXPECT_EQ(names(dir), (std::vector<std::string>{"app.log"}));
    const std::string content = readFile(m_path);
    EXPECT_EQ(content.find("line 00"), std::string::npos) << "the file was emptied";
    EXPECT_NE(content.find("line 03"), std::string::npos);
    EXPECT_LT(content.size(), 300u);
}

TEST_F(LogFile, SingleFileCountsWhatIsAlreadyThere)
{
    // These 201 bytes pass the limit of 150 before the log has written anything. The two new lines
    // alone, about 120 characters, would not reach it, so the test fails if the log counts only
    // its own writes.
    writeFile(dir.file("app.log"), std::string(200, 'o') + "\n");
    use(true, 150, 0);
    line(1);
    line(2);
    const std::string content = readFile(m_path);
    EXPECT_EQ(content.find("ooo"), std::string::npos) << "the old content already filled the file";
    EXPECT_NE(content.find("line 02"), std::string::npos);
}

TEST_F(LogFile, FullFileIsRenamedToTheNextArchiveOfItsDate)
{
    // An archive of today and one of another day are there already.
    writeFile(dir.file("app.log" + todaySuffix(0)), "old\n");
    writeFile(dir.file("app.log_2001-01-01_7"), "older\n");
    // Index 0 of today is taken, so the next archive gets 1; the 7 belongs to another date and
    // must not push it to 8.
    use(false, 100, 0);
    line(1);
    line(2); // reaches the size
    line(3); // rotates first
    const auto found = names(dir);
    EXPECT_EQ(found,
              sorted({"app.log", "app.log" + todaySuffix(0), "app.log" + todaySuffix(1), "app.log_2001-01-01_7"}));
    EXPECT_NE(readFile(dir.file("app.log" + todaySuffix(1))).find("line 02"), std::string::npos);
    const std::string live = readFile(m_path);
    EXPECT_NE(live.find("line 03"), std::string::npos);
    EXPECT_EQ(live.find("line 01"), std::string::npos);
}

TEST_F(LogFile, FirstWriteArchivesAFileLeftFromBefore)
{
    writeFile(dir.file("app.log"), "from the last run\n");
    // A maxSize of 0 sets no limit, so the rename comes from the first write alone, which moves
    // the old content away instead of adding to it.
    use(false, 0, 0);
    line(1);
    EXPECT_EQ(readFile(dir.file("app.log" + todaySuffix(0))), "from the last run\n");
    EXPECT_NE(readFile(m_path).find("line 01"), std::string::npos);
}

TEST_F(LogFile, RotationRemovesExactlyTheOldestBeyondTheCount)
{
    const std::vector<std::string> archives = {"app.log_2001-01-01_0", "app.log_2001-01-02_0", "app.log_2001-01-03_0"};
    for (std::size_t i = 0; i < archives.size(); ++i) {
        writeFile(dir.file(archives[i]), "a\n");
        // The ages are 300, 200 and 100 seconds, so the archive of 2001-01-01 is the oldest by
        // file time as well as by name.
        age(dir.file(archives[i]), 300 - static_cast<int>(i) * 100);
    }
    writeFile(dir.file("unrelated.txt"), "u\n");
    // Older than the archives but without the log's name in front, so it must neither be removed
    // nor count towards the three.
    age(dir.file("unrelated.txt"), 1000);
    use(false, 100, 3);
    line(1);
    line(2);
    EXPECT_EQ(names(dir).size(), 5u) << "no rotation yet";
    line(3); // four archives and the new file: the oldest goes
    const auto found = names(dir);
    EXPECT_EQ(found, sorted({"app.log", "app.log" + todaySuffix(0), "app.log_2001-01-02_0", "app.log_2001-01-03_0",
                             "unrelated.txt"}));
}

// A file system whose rename always fails, bound to the test's folder.
struct NoRename : BedrockTest::ForwardingFileSystem {
    // The comma expression sets errno before it yields -1. EACCES is 13 on Linux, the number the
    // test looks for in the message.
    int rename(const char*, const char*) override { return errno = EACCES, -1; }
};

TEST_F(LogFile, FailedRenameKeepsAppendingToTheFile)
{
    NoRename fs;
    const std::string prefix = dir.path() + "/";
    ASSERT_TRUE(Varnak::Bedrock::CFile::bindFileSystem(prefix.c_str(), &fs));
    use(false, 100, 0);
    testing::internal::CaptureStdout();
    line(1);
    line(2);
    line(3);
    const std::string printed = testing::internal::GetCapturedStdout();
    // fs is a local of this test, so its binding has to go before it is destroyed; TearDown still
    // calls setLogFile after that.
    Varnak::Bedrock::CFile::bindFileSystem(prefix.c_str(), nullptr);
    EXPECT_NE(printed.find("[LogFile.cpp:"), std::string::npos);
    EXPECT_NE(printed.find("]rename faild,errno:13, errmesg:Permission denied\n"), std::string::npos) << printed;
    EXPECT_EQ(names(dir), (std::vector<std::string>{"app.log"}));
    const std::string live = readFile(m_path);
    EXPECT_NE(live.find("line 01"), std::string::npos);
    EXPECT_NE(live.find("line 03"), std::string::npos);
}

TEST_F(LogFile, UnopenableFileIsReportedAndTheConsoleLineStillPrinted)
{
    // The folder "missing" is not created here, so opening the file gives ENOENT, which is 2. The
    // failure may cost only the file, not the console output.
    const std::string path = dir.file("missing/app.log");
    LogFileSettings settings;
    settings.path = path.c_str();
    setLogFile(settings);
    testing::internal::CaptureStdout();
    logError("still printed\n");
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("still printed\n"), std::string::npos);
    EXPECT_NE(printed.find("]fopen faild,errno:2, errmesg:No such file or directory\n"), std::string::npos) << printed;
}

} // namespace

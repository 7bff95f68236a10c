/*
 * Checks through a table of cases that ReadRegularFile takes in regular files up to a byte limit
 * and refuses anything else without blocking. Each row pairs a function that builds one kind of
 * entry in a fresh temporary directory with the expected status and content size. The
 * parameterised test builds the entry, reads it and compares status, size, reason and elapsed
 * time. A separate test reads from /proc, where the size known beforehand says nothing about the
 * content.
 */
#include <toolgrain/RegularFile.h>

#include <FileOverride.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using UTIL::FileRead;
using UTIL::ReadRegularFile;

namespace {

// The limit is inclusive: a file of 4096 bytes is expected to be Ok, one of 4097 TooLarge.
constexpr std::size_t kLimit = 4096;

struct ReadCase {
    const char* what;
    // Makes what lies at the path; returns the path.
    std::string (*make)(const std::string& dir);
    FileRead status;
    std::size_t size; // of the content read
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.what;
}

// The mode is set by chmod after writing, so the umask cannot alter it and mode 0 does not get in
// the way of filling the file. A failed ASSERT returns from this helper only; the caller still
// goes on to return its path.
void Write(const std::string& path, std::size_t bytes, mode_t mode = 0600)
{
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    const std::string data(bytes, 'x');
    std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
}

std::string Regular(const std::string& dir)
{
    Write(dir + "/f", 100);
    return dir + "/f";
}
std::string AtTheLimit(const std::string& dir)
{
    Write(dir + "/f", kLimit);
    return dir + "/f";
}
std::string OverTheLimit(const std::string& dir)
{
    Write(dir + "/f", kLimit + 1);
    return dir + "/f";
}
std::string Empty(const std::string& dir)
{
    Write(dir + "/f", 0);
    return dir + "/f";
}
std::string Missing(const std::string& dir)
{
    return dir + "/absent";
}
std::string LinkToRegular(const std::string& dir)
{
    Write(dir + "/target", 10);
    fs::create_symlink(dir + "/target", dir + "/f");
    return dir + "/f";
}
// Expected as Failed and not Missing: the link itself exists, only its target does not.
std::string DanglingLink(const std::string& dir)
{
    fs::create_symlink(dir + "/nowhere", dir + "/f");
    return dir + "/f";
}
std::string Directory(const std::string& dir)
{
    fs::create_directory(dir + "/f");
    return dir + "/f";
}
// Nothing opens the writing end, so a plain blocking open for reading would wait forever.
std::string Fifo(const std::string& dir)
{
    EXPECT_EQ(mkfifo((dir + "/f").c_str(), 0600), 0);
    return dir + "/f";
}
// Links as such are accepted, as LinkToRegular shows; here the refusal comes from the target, a
// character device that never reaches an end.
std::string LinkToDevice(const std::string& dir)
{
    fs::create_symlink("/dev/zero", dir + "/f");
    return dir + "/f";
}
std::string Unreadable(const std::string& dir)
{
    Write(dir + "/f", 10, 0);
    return dir + "/f";
}

class RegularFileTest : public ::testing::TestWithParam<ReadCase> {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/toolgrain-read-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    std::string m_dir;
};

TEST_P(RegularFileTest, OnlyARegularFileWithinTheLimitIsRead)
{
    const ReadCase& c = GetParam();
    const std::string path = c.make(m_dir);
    // Starts non-empty so that the refused cases, which expect size 0, also prove that old content
    // is cleared.
    std::string content = "left over";
    const auto start = std::chrono::steady_clock::now();
    UTIL::RegularFileResult result;
    {
        // The scope covers the read alone; building the entry and removing it afterwards happen
        // outside it. Without it, a root user could read the mode 0 file and the unreadable case
        // would not fail as expected.
        testsupport::WithoutFileOverride obeyModes;
        result = ReadRegularFile(path, kLimit, &content);
    }
    // A FIFO without a writer or an endless device never holds the caller.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(result.status, c.status) << result.reason;
    EXPECT_EQ(content.size(), c.size);
    EXPECT_EQ(result.reason.empty(), c.status == FileRead::Ok) << result.reason;
}

INSTANTIATE_TEST_SUITE_P(Cases, RegularFileTest,
                         ::testing::Values(ReadCase{"regular", Regular, FileRead::Ok, 100},
                                           ReadCase{"atTheLimit", AtTheLimit, FileRead::Ok, kLimit},
                                           ReadCase{"empty", Empty, FileRead::Ok, 0},
                                           ReadCase{"linkToRegular", LinkToRegular, FileRead::Ok, 10},
                                           ReadCase{"overTheLimit", OverTheLimit, FileRead::TooLarge, 0},
                                           ReadCase{"missing", Missing, FileRead::Missing, 0},
                                           ReadCase{"danglingLink", DanglingLink, FileRead::Failed, 0},
                                           ReadCase{"directory", Directory, FileRead::NotRegular, 0},
                                           ReadCase{"fifo", Fifo, FileRead::NotRegular, 0},
                                           ReadCase{"linkToDevice", LinkToDevice, FileRead::NotRegular, 0},
                                           ReadCase{"unreadable", Unreadable, FileRead::Failed, 0}),
                         [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.what); });

TEST(RegularFile, AFileThatGrowsPastTheLimitWhileReadIsRefused)
{
    // /proc files report size 0 and hold more: the limit must hold while reading.
    std::string content;
    const UTIL::RegularFileResult result = ReadRegularFile("/proc/self/maps", 16, &content);
    EXPECT_EQ(result.status, FileRead::TooLarge) << result.reason;
    EXPECT_TRUE(content.empty());
    EXPECT_EQ(ReadRegularFile("/proc/self/maps", 1 << 20, &content).status, FileRead::Ok);
    EXPECT_GT(content.size(), 16u);
}

} // namespace

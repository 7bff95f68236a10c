#include <toolgrain/RegularFile.h>
#include <toolgrain/WholeFile.h>

#include <FileOverride.h>
#include <FullDisk.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

class WholeFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/velmora-whole-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override
    {
        chmod(m_dir.c_str(), 0700);
        fs::remove_all(m_dir);
    }
    std::string Read(const std::string& path)
    {
        std::string text;
        EXPECT_EQ(UTIL::ReadRegularFile(path, 1 << 20, &text).status, UTIL::FileRead::Ok) << path;
        return text;
    }
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string m_dir;
};

TEST_F(WholeFileTest, TheNewContentTakesThePlaceOfTheOldAndNothingIsLeftBeside)
{
    const std::string path = m_dir + "/state.json";
    std::string reason;
    ASSERT_TRUE(UTIL::WriteWholeFile(path, "first", &reason)) << reason;
    ASSERT_TRUE(UTIL::WriteWholeFile(path, "second, longer", &reason)) << reason;
    EXPECT_EQ(Read(path), "second, longer");
    EXPECT_EQ(Names(), std::vector<std::string>{"state.json"});
    struct stat entry {};
    ASSERT_EQ(stat(path.c_str(), &entry), 0);
    EXPECT_EQ(entry.st_mode & 0777, 0600u);
}

TEST_F(WholeFileTest, AFolderThatTakesNoFileLeavesTheOldFileAndSaysWhy)
{
    const std::string path = m_dir + "/state.json";
    ASSERT_TRUE(UTIL::WriteWholeFile(path, "kept", nullptr));
    ASSERT_EQ(chmod(m_dir.c_str(), 0500), 0);
    testsupport::WithoutFileOverride obeyModes;
    std::string reason;
    EXPECT_FALSE(UTIL::WriteWholeFile(path, "lost", &reason));
    EXPECT_EQ(reason, "Permission denied");
    EXPECT_EQ(Read(path), "kept");
    EXPECT_EQ(Names(), std::vector<std::string>{"state.json"});
}

TEST_F(WholeFileTest, ADiskThatTakesNoMoreLeavesTheOldFileAndGivesTheErrorNumber)
{
    const std::string path = m_dir + "/state.json";
    const std::string old(3000, 'o');
    ASSERT_TRUE(UTIL::WriteWholeFile(path, old, nullptr));
    std::string reason;
    int error = 0;
    bool written;
    {
        testsupport::FullDisk disk(4096);
        ASSERT_TRUE(disk.active());
        written = UTIL::WriteWholeFile(path, std::string(20000, 'n'), &reason, &error);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(error, EFBIG);
    EXPECT_EQ(reason, "File too large");
    EXPECT_EQ(Read(path), old);
    EXPECT_EQ(Names(), std::vector<std::string>{"state.json"});
}

TEST_F(WholeFileTest, AFileMovedAsideGetsANameOfItsOwnEachTime)
{
    const std::string path = m_dir + "/state.json";
    std::vector<std::string> moved;
    for (const char* content : {"one", "two"}) {
        ASSERT_TRUE(UTIL::WriteWholeFile(path, content, nullptr));
        std::string to, reason;
        ASSERT_TRUE(UTIL::MoveAside(path, &to, &reason)) << reason;
        EXPECT_FALSE(fs::exists(path));
        EXPECT_EQ(Read(to), content);
        moved.push_back(fs::path(to).filename().string());
    }
    // Within one second the second name carries a count.
    // "state.json.bad-yyyyMMdd-hhmmss", maybe with "-2" (no std::regex: GCC 12
    // warns inside it in the sanitizer builds).
    auto stamped = [](std::string name) {
        const std::string head = "state.json.bad-";
        if (name.compare(0, head.size(), head) != 0)
            return false;
        name.erase(0, head.size());
        if (name.size() == 17 && name.compare(15, 2, "-2") == 0)
            name.resize(15);
        if (name.size() != 15 || name[8] != '-')
            return false;
        name.erase(8, 1);
        return std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    for (const std::string& name : moved)
        EXPECT_TRUE(stamped(name)) << name;
    EXPECT_NE(moved[0], moved[1]);

    std::string to, reason;
    EXPECT_FALSE(UTIL::MoveAside(path, &to, &reason));
    EXPECT_EQ(reason, "No such file or directory");
}

} // namespace

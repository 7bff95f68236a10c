#include <toolgrain/Util.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using UTIL::CUtil;

namespace {

// Saves and restores the environment variables the data directory depends on.
class UserPathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"VELMORA_USER_DIR", "XDG_DATA_HOME", "HOME"}) {
            const char* v = std::getenv(name);
            saved_.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
        }
        char pattern[] = "/tmp/toolgrain-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
    }
    void TearDown() override
    {
        for (auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    std::string root_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(UserPathTest, OverrideIsUsedAndCreatedWithParents)
{
    const std::string dir = root_ + "/a/b/c";
    setenv("VELMORA_USER_DIR", dir.c_str(), 1);
    EXPECT_EQ(CUtil::GetInstance()->getUserPath(), dir);
    EXPECT_TRUE(fs::is_directory(dir));
}

TEST_F(UserPathTest, TrailingSlashesAreDropped)
{
    setenv("VELMORA_USER_DIR", (root_ + "/data//").c_str(), 1);
    EXPECT_EQ(CUtil::getUserPath(), root_ + "/data");
    EXPECT_TRUE(fs::is_directory(root_ + "/data"));
}

TEST_F(UserPathTest, EmptyOverrideFallsBackToXdgDataHome)
{
    setenv("VELMORA_USER_DIR", "", 1);
    setenv("XDG_DATA_HOME", (root_ + "/xdg").c_str(), 1);
    EXPECT_EQ(CUtil::getUserPath(), root_ + "/xdg/Velmora");
    EXPECT_TRUE(fs::is_directory(root_ + "/xdg/Velmora"));
}

TEST_F(UserPathTest, WithoutXdgUsesHomeLocalShare)
{
    unsetenv("VELMORA_USER_DIR");
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", root_.c_str(), 1);
    EXPECT_EQ(CUtil::getUserPath(), root_ + "/.local/share/Velmora");

    // A relative XDG path is not valid and is ignored.
    setenv("XDG_DATA_HOME", "relative/dir", 1);
    EXPECT_EQ(CUtil::getUserPath(), root_ + "/.local/share/Velmora");
}

TEST_F(UserPathTest, UncreatablePathIsStillReturned)
{
    // A regular file where a parent directory should be.
    const std::string file = root_ + "/file";
    FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    setenv("VELMORA_USER_DIR", (file + "/sub").c_str(), 1);
    EXPECT_EQ(CUtil::getUserPath(), file + "/sub");
    EXPECT_FALSE(fs::exists(file + "/sub"));
}

} // namespace

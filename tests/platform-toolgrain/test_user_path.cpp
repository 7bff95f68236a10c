#include <toolgrain/Util.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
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
        for (const char* name : {"VELMORA_USER_DIR", "XDG_DATA_HOME", "HOME", "XDG_RUNTIME_DIR"}) {
            const char* v = std::getenv(name);
            // The value is copied because a later setenv may invalidate getenv's pointer. An unset
            // variable is kept apart from an empty one, so TearDown can restore either exactly.
            saved_.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
        }
        char pattern[] = "/tmp/toolgrain-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
    }
    // GoogleTest runs this after a failed assertion or a skip in the test body too, so changed
    // variables do not reach the next test.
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
    // None of a, b and c exists yet, so the call has to create the whole chain.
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
    // An empty value counts as unset. The XDG path gets the Velmora folder appended, whereas the
    // override is used as it stands.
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
    // A path below a regular file cannot be created even by root, which a directory without write
    // permission would not ensure.
    FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    setenv("VELMORA_USER_DIR", (file + "/sub").c_str(), 1);
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(CUtil::getUserPath(), file + "/sub");
    EXPECT_FALSE(fs::exists(file + "/sub"));
    const CUtil::UserPath choice = CUtil::resolveUserPath();
    EXPECT_FALSE(choice.usable);
    EXPECT_FALSE(choice.fallback);
}

// When the data directory cannot be created, only a private directory of this
// user may stand in for it.
struct FallbackCase {
    const char* what;
    const char* runtimeDir; // $XDG_RUNTIME_DIR below the test's root; nullptr: unset
    mode_t runtimeMode;
    bool runtimeOfOtherUser;
    const char* entry; // what already lies at <runtime>/Velmora: "", "dir", "link", "file"
    mode_t entryMode;
    bool entryOfOtherUser;
    bool used;
};

void PrintTo(const FallbackCase& c, std::ostream* os)
{
    *os << c.what;
}

// UserPathTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class UserPathFallbackTest : public UserPathTest, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(UserPathFallbackTest, OnlyAPrivateDirectoryOfThisUserStandsIn)
{
    const FallbackCase& c = GetParam();
    const std::string file = root_ + "/file";
    FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    setenv("VELMORA_USER_DIR", (file + "/data").c_str(), 1);

    // An absolute entry is moved below the test's root, so "/run" becomes root_ + "/run". A null
    // or relative one leaves runtime empty, and fallback is then not looked at.
    const std::string runtime = c.runtimeDir && c.runtimeDir[0] == '/' ? root_ + c.runtimeDir : std::string();
    const std::string fallback = runtime + "/Velmora";
    if (!c.runtimeDir) {
        unsetenv("XDG_RUNTIME_DIR");
    } else if (runtime.empty()) {
        setenv("XDG_RUNTIME_DIR", c.runtimeDir, 1); // relative: not valid
    } else {
        ASSERT_EQ(mkdir(runtime.c_str(), c.runtimeMode), 0);
        // mkdir's mode is cut by the umask: under 077 a requested 0755 would become 0700 and the
        // case would test a private folder. chmod sets the exact bits.
        ASSERT_EQ(chmod(runtime.c_str(), c.runtimeMode), 0);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        const std::string entry = c.entry;
        if (entry == "dir") {
            ASSERT_EQ(mkdir(fallback.c_str(), c.entryMode), 0);
            ASSERT_EQ(chmod(fallback.c_str(), c.entryMode), 0);
        } else if (entry == "link") {
            // The target is itself a private directory of this user, so the link is the only
            // ground for refusal.
            const std::string target = root_ + "/elsewhere";
            ASSERT_EQ(mkdir(target.c_str(), 0700), 0);
            ASSERT_EQ(symlink(target.c_str(), fallback.c_str()), 0);
        } else if (entry == "file") {
            FILE* planted = std::fopen(fallback.c_str(), "w");
            ASSERT_NE(planted, nullptr);
            std::fclose(planted);
        }
        // Giving a folder away needs root, so these cases are skipped for other users. lchown
        // changes the entry itself and would not follow a link.
        if (c.runtimeOfOtherUser || c.entryOfOtherUser) {
            if (geteuid() != 0)
                GTEST_SKIP() << "only root can give a folder to another user";
            const std::string& path = c.runtimeOfOtherUser ? runtime : fallback;
            ASSERT_EQ(lchown(path.c_str(), 65534, 65534), 0);
        }
    }

    const CUtil::UserPath choice = CUtil::resolveUserPath();
    EXPECT_EQ(choice.preferred, file + "/data");
    EXPECT_EQ(choice.fallback, c.used);
    EXPECT_EQ(choice.usable, c.used);
    if (c.used) {
        EXPECT_EQ(choice.path, fallback);
        EXPECT_EQ(CUtil::getUserPath(), fallback);
        // lstat does not follow links, so this proves a real directory stands there, private and
        // owned by this user, whether it was just created or existed before.
        struct stat st {};
        ASSERT_EQ(lstat(fallback.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_EQ(st.st_uid, geteuid());
    } else {
        EXPECT_EQ(choice.path, file + "/data");
        // Applies where the runtime directory itself is refused and nothing was placed in it
        // beforehand. symlink_status makes even a dangling link count as existing.
        if (!runtime.empty() && std::string(c.entry).empty()) {
            EXPECT_FALSE(fs::exists(fs::symlink_status(fallback))) << "nothing is made in a folder others share";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UserPathFallbackTest,
    ::testing::Values(FallbackCase{"privateRuntimeDir", "/run", 0700, false, "", 0, false, true},
                      FallbackCase{"existingPrivateFolder", "/run", 0700, false, "dir", 0700, false, true},
                      FallbackCase{"noRuntimeDir", nullptr, 0, false, "", 0, false, false},
                      FallbackCase{"relativeRuntimeDir", "run/user", 0, false, "", 0, false, false},
                      FallbackCase{"runtimeDirOthersMayEnter", "/run", 0755, false, "", 0, false, false},
                      FallbackCase{"runtimeDirOfAnotherUser", "/run", 0700, true, "", 0, false, false},
                      FallbackCase{"folderOthersMayEnter", "/run", 0700, false, "dir", 0755, false, false},
                      FallbackCase{"folderOfAnotherUser", "/run", 0700, false, "dir", 0700, true, false},
                      FallbackCase{"folderIsALink", "/run", 0700, false, "link", 0, false, false},
                      FallbackCase{"folderIsAFile", "/run", 0700, false, "file", 0, false, false}),
    [](const ::testing::TestParamInfo<FallbackCase>& info) { return std::string(info.param.what); });

} // namespace

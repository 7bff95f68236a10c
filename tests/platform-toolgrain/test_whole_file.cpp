#include <toolgrain/RegularFile.h>
#include <toolgrain/WholeFile.h>

#include <FileOverride.h>
#include <FullDisk.h>
#include <IoFaults.h>
#include <KilledSave.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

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
    std::vector<std::string> Names() { return Names(m_dir); }
    static std::vector<std::string> Names(const std::string& folder)
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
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

// The rename is on the disk once the write says so: the folder that holds the
// new name is synced after it.
TEST_F(WholeFileTest, TheFolderIsSyncedAfterTheRename)
{
    const std::string path = m_dir + "/state.json";
    ASSERT_TRUE(UTIL::WriteWholeFile(path, "old", nullptr));
    std::vector<testsupport::IoSeen> calls;
    {
        testsupport::IoRecorder recorder(m_dir);
        ASSERT_TRUE(UTIL::WriteWholeFile(path, "new", nullptr));
        calls = recorder.calls();
    }
    const auto renamed = std::find_if(calls.begin(), calls.end(), [&](const testsupport::IoSeen& c) {
        return c.call == testsupport::IoCall::Rename && c.path == path;
    });
    ASSERT_NE(renamed, calls.end());
    EXPECT_TRUE(std::any_of(renamed, calls.end(), [&](const testsupport::IoSeen& c) {
        return c.call == testsupport::IoCall::Fsync && c.path == m_dir;
    }));
}

// A folder that cannot be synced is said, though the new file is in place.
TEST_F(WholeFileTest, AFolderThatCannotBeSyncedFailsTheWrite)
{
    const std::string path = m_dir + "/state.json";
    std::string reason;
    int error = 0;
    testsupport::IoFault fault(testsupport::IoCall::Fsync, m_dir, EIO, 1);
    EXPECT_FALSE(UTIL::WriteWholeFile(path, "new", &reason, &error));
    EXPECT_TRUE(fault.hit());
    EXPECT_EQ(error, EIO);
    EXPECT_EQ(Names(), std::vector<std::string>{"state.json"});
}

// Each call of the write failed in turn: the old file keeps its bytes, the
// system's error comes back, nothing is left beside it.
class WholeFileFaultTest : public WholeFileTest, public ::testing::WithParamInterface<testsupport::IoCall> {};

TEST_P(WholeFileFaultTest, TheOldFileStaysByteForByte)
{
    const std::string path = m_dir + "/state.json";
    const std::string old = "{\"kept\": true}\n";
    ASSERT_TRUE(UTIL::WriteWholeFile(path, old, nullptr));
    std::string reason;
    int error = 0;
    bool written;
    {
        testsupport::IoFault fault(GetParam(), m_dir, ENOSPC);
        written = UTIL::WriteWholeFile(path, std::string(5000, 'n'), &reason, &error);
        EXPECT_TRUE(fault.hit());
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(error, ENOSPC);
    EXPECT_EQ(reason, "No space left on device");
    EXPECT_EQ(Read(path), old);
    EXPECT_EQ(Names(), std::vector<std::string>{"state.json"});
}

INSTANTIATE_TEST_SUITE_P(EachCall, WholeFileFaultTest, ::testing::ValuesIn(testsupport::kSaveCalls),
                         testsupport::IoCallCaseName());

mode_t ModeOf(const std::string& path)
{
    struct stat entry {};
    return ::stat(path.c_str(), &entry) == 0 ? entry.st_mode & 07777 : 0;
}

// A file the operator opened to others stays so; one that carries passwords
// is the owner's only, whatever it was.
TEST_F(WholeFileTest, AReplacedFileKeepsItsModeUnlessItIsTheOwnersOnly)
{
    const std::string path = m_dir + "/layout.xml";
    ASSERT_TRUE(UTIL::WriteWholeFile(path, "one", nullptr));
    EXPECT_EQ(ModeOf(path), 0600u);
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    ASSERT_TRUE(UTIL::WriteWholeFile(path, "two", nullptr));
    EXPECT_EQ(ModeOf(path), 0644u);
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(UTIL::WriteWholeFile(path, "three", nullptr));
    EXPECT_EQ(ModeOf(path), 0640u);
    ASSERT_TRUE(UTIL::WriteWholeFile(path, "secret", nullptr, nullptr, UTIL::FileAccess::OwnerOnly));
    EXPECT_EQ(ModeOf(path), 0600u);
    EXPECT_EQ(Read(path), "secret");
}

// A symbolic link is written through: its target gets the bytes, the link
// stays a link (a chain of them too, and a target not made yet).
TEST_F(WholeFileTest, ALinkIsWrittenThroughToItsTarget)
{
    ASSERT_EQ(mkdir((m_dir + "/real").c_str(), 0700), 0);
    const std::string target = m_dir + "/real/devices.json";
    ASSERT_TRUE(UTIL::WriteWholeFile(target, "old", nullptr));
    ASSERT_EQ(symlink("real/devices.json", (m_dir + "/devices.json").c_str()), 0);
    ASSERT_EQ(symlink((m_dir + "/devices.json").c_str(), (m_dir + "/chain.json").c_str()), 0);
    ASSERT_EQ(symlink("real/later.json", (m_dir + "/later.json").c_str()), 0);

    std::string reason;
    ASSERT_TRUE(UTIL::WriteWholeFile(m_dir + "/devices.json", "through one", &reason)) << reason;
    EXPECT_EQ(Read(target), "through one");
    ASSERT_TRUE(UTIL::WriteWholeFile(m_dir + "/chain.json", "through two", &reason)) << reason;
    EXPECT_EQ(Read(target), "through two");
    ASSERT_TRUE(UTIL::WriteWholeFile(m_dir + "/later.json", "made", &reason)) << reason;
    EXPECT_EQ(Read(m_dir + "/real/later.json"), "made");
    for (const char* link : {"/devices.json", "/chain.json", "/later.json"}) {
        struct stat entry {};
        ASSERT_EQ(lstat((m_dir + link).c_str(), &entry), 0);
        EXPECT_TRUE(S_ISLNK(entry.st_mode)) << link;
    }
    EXPECT_EQ(Names(), std::vector<std::string>({"chain.json", "devices.json", "later.json", "real"}));

    // A loop of links is refused with its reason, and nothing is written.
    ASSERT_EQ(symlink("loop.b", (m_dir + "/loop.a").c_str()), 0);
    ASSERT_EQ(symlink("loop.a", (m_dir + "/loop.b").c_str()), 0);
    int error = 0;
    EXPECT_FALSE(UTIL::WriteWholeFile(m_dir + "/loop.a", "never", &reason, &error));
    EXPECT_EQ(error, ELOOP);
    EXPECT_NE(reason.find("loop.a"), std::string::npos) << reason;
}

// Names up to the system's limit of 255 bytes are written like any other.
class LongNameTest : public WholeFileTest, public ::testing::WithParamInterface<int> {};

TEST_P(LongNameTest, IsWritten)
{
    const std::string path = m_dir + "/" + std::string(static_cast<std::size_t>(GetParam()) - 5, 'n') + ".json";
    std::string reason;
    ASSERT_TRUE(UTIL::WriteWholeFile(path, "first", &reason)) << reason;
    ASSERT_TRUE(UTIL::WriteWholeFile(path, "second", &reason)) << reason;
    EXPECT_EQ(Read(path), "second");
    EXPECT_EQ(Names().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Bytes249To255, LongNameTest, ::testing::Range(249, 256));

// The cleanup at start takes only what a killed write of that file left,
// never an operator's file beside it, however it is named.
TEST_F(WholeFileTest, TheLeftoverCleanupTakesOnlyAKilledWritesFile)
{
    const std::string path = m_dir + "/devices.json";
    ASSERT_TRUE(UTIL::WriteWholeFile(path, "devices", nullptr));
    // What a killed write of this file left (a tool writing beside a
    // temporary, as Qt does, adds ".XXXXXX"), and one of another file's.
    const std::string leftover = UTIL::TemporaryPathFor(path);
    const std::string toolsLeftover = UTIL::TemporaryPathFor(path) + ".Ab3dE9";
    const std::string otherFiles = UTIL::TemporaryPathFor(m_dir + "/plans.json");
    const std::vector<std::string> operators = {"devices.json.backup", "devices.json.a1B2c3", "devices.json.ZZZZZZ",
                                                "devices.json.old", ".devices.json.swp", "devices.json~"};
    for (const std::string& name : operators)
        ASSERT_TRUE(UTIL::WriteWholeFile(m_dir + "/" + name, "mine", nullptr));
    for (const std::string& left : {leftover, toolsLeftover, otherFiles})
        ASSERT_TRUE(UTIL::WriteWholeFile(left, "{\"half", nullptr));

    EXPECT_EQ(UTIL::RemoveLeftoverTemporaries(path), 2);
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_FALSE(fs::exists(toolsLeftover));
    EXPECT_TRUE(fs::exists(otherFiles)) << "another file's leftover is its own start's to take";
    for (const std::string& name : operators)
        EXPECT_EQ(Read(m_dir + "/" + name), "mine") << name;
    EXPECT_EQ(Read(path), "devices");
}

// A write through a link killed before its rename leaves its temporary beside
// the link's target, in another folder: the cleanup of the link's path takes
// it, and the next write through the link is the file's whole content.
TEST_F(WholeFileTest, TheLeftoverCleanupFollowsALinkToItsTarget)
{
    ASSERT_TRUE(fs::create_directory(m_dir + "/real"));
    ASSERT_TRUE(fs::create_directory(m_dir + "/data"));
    const std::string link = m_dir + "/data/SystemConfig.ini";
    ASSERT_EQ(symlink("../real/settings.ini", link.c_str()), 0);
    ASSERT_TRUE(UTIL::WriteWholeFile(link, "first", nullptr));
    ASSERT_TRUE(testsupport::SaveKilledBeforeItsRename([&] { UTIL::WriteWholeFile(link, "second", nullptr); }));
    ASSERT_EQ(Names(m_dir + "/real").size(), 2u) << "the killed write left nothing";

    EXPECT_EQ(UTIL::RemoveLeftoverTemporaries(link), 1);
    EXPECT_EQ(Names(m_dir + "/real"), std::vector<std::string>{"settings.ini"});
    EXPECT_EQ(Names(m_dir + "/data"), std::vector<std::string>{"SystemConfig.ini"});
    EXPECT_EQ(Read(link), "first");
    ASSERT_TRUE(UTIL::WriteWholeFile(link, "third", nullptr));
    EXPECT_EQ(Read(m_dir + "/real/settings.ini"), "third");
    EXPECT_TRUE(fs::is_symlink(link));
}

} // namespace

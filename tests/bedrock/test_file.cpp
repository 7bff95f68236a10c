/*
 * Tests the file layer against real files in temporary directories: opening by mode letters,
 * stream and directory operations, access checks, pattern searches, and the table that binds path
 * prefixes to file systems. Results are checked with direct system calls or plain streams where
 * possible, so that the layer does not vouch for itself. Bindings and the working directory belong
 * to the whole process, so the tests that change them put them back.
 */
#include "ForwardingFileSystem.h"
#include "TempDir.h"
#include "TestSupport.h"

#include <bedrock/File.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using BedrockTest::readFile;
using BedrockTest::TempDir;
using BedrockTest::writeFile;
using Varnak::Bedrock::CFile;
using Varnak::Bedrock::CFileFind;
using Varnak::Bedrock::FileInfo;
using Varnak::Bedrock::IFileSystem;

namespace {

// The empty path matches no binding, so this gives the default file system whatever else is bound.
IFileSystem* defaultFs()
{
    return CFile::fileSystemFor("");
}

// Asks the system directly and not through CFile, which is under test.
bool exists(const std::string& path)
{
    return ::access(path.c_str(), F_OK) == 0;
}

// A mode string, the state before the open, and what the open and a following write should lead
// to.
struct OpenCase {
    const char* name;
    const char* mode;
    bool fileExists; // "hello" is there before the open
    bool opens;
    const char* after; // content after seeking to 0 and writing "XY"
    bool closeOnExec;
};

void PrintTo(const OpenCase& c, std::ostream* os)
{
    *os << c.name;
}

class FileOpen : public testing::TestWithParam<OpenCase> {};

TEST_P(FileOpen, ModeLettersChooseAccessCreationAndInheritance)
{
    const OpenCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.file("f.txt");
    if (c.fileExists)
        writeFile(path, "hello");
    FILE* stream = defaultFs()->open(path.c_str(), c.mode);
    if (!c.opens) {
        EXPECT_EQ(stream, nullptr);
        // A refused open must leave the folder as it was: the missing file stays missing.
        EXPECT_EQ(exists(path), c.fileExists) << "a failed open creates nothing";
        return;
    }
    ASSERT_NE(stream, nullptr);
    // The close-on-exec flag decides whether a child program inherits the descriptor; the letter e
    // in the mode sets it.
    EXPECT_EQ((fcntl(fileno(stream), F_GETFD) & FD_CLOEXEC) != 0, c.closeOnExec);
    // Results are ignored on purpose, since with "r" the write has to fail and leave "hello". In
    // append mode the seek has no effect on where the write lands, which gives "helloXY".
    defaultFs()->seek(stream, 0, SEEK_SET);
    defaultFs()->write("XY", 1, 2, stream);
    // The two bytes may still sit in the stream's buffer; closing writes them out before the file
    // is read back.
    defaultFs()->close(stream);
    EXPECT_EQ(readFile(path), c.after);
    if (!c.fileExists) {
        struct stat st;
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        // The usual umask of 022 would leave 0644 for a file made by plain fopen, so 0600 shows
        // that the layer asks for the narrower rights itself.
        EXPECT_EQ(st.st_mode & 0777, 0600u) << "created for its owner only";
    }
}

// "ade" combines three letters: a appends, d changes nothing and e keeps the descriptor from child
// programs.
INSTANTIATE_TEST_SUITE_P(Modes, FileOpen,
                         testing::Values(OpenCase{"rb_missing", "rb", false, false, "", false},
                                         OpenCase{"r_is_read_only", "r", true, true, "hello", false},
                                         OpenCase{"re_is_r_not_inherited", "re", true, true, "hello", true},
                                         OpenCase{"r_plus_writes_in_place", "r+", true, true, "XYllo", false},
                                         OpenCase{"w_truncates", "w", true, true, "XY", false},
                                         OpenCase{"w_creates", "wb", false, true, "XY", false},
                                         OpenCase{"a_plus_creates", "a+", false, true, "XY", false},
                                         OpenCase{"a_plus_appends_after_seek", "a+", true, true, "helloXY", false},
                                         OpenCase{"d_is_ignored", "ade", true, true, "helloXY", true}),
                         [](const testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.name); });

TEST(FileOpenDeath, MissingOrEmptyModeFailsItsAssertion)
{
    // The pattern is a regular expression, so the parentheses of the message are escaped. The open
    // runs in the death test's child process, which ends at the assertion.
    EXPECT_DEATH(defaultFs()->open("/tmp/x", nullptr), "assertion \\(mode != NULL\\) failed");
    EXPECT_DEATH(defaultFs()->open("/tmp/x", ""), "assertion \\(len > 0\\) failed");
}

TEST(File, StreamOperationsAnd64BitPositions)
{
    TempDir dir;
    const std::string path = dir.file("big.bin");
    IFileSystem* fs = defaultFs();
    FILE* stream = fs->open(path.c_str(), "w+be");
    ASSERT_NE(stream, nullptr);
    EXPECT_GE(fs->puts("line one\nline two\n", stream), 0);
    // Two lines of nine characters each, newline included, make 18.
    EXPECT_EQ(fs->tell(stream), 18);
    EXPECT_EQ(fs->seek(stream, 0, SEEK_SET), 0);
    char buffer[32];
    ASSERT_NE(fs->gets(buffer, sizeof buffer, stream), nullptr);
    // gets stops after the first newline and keeps it, so the read that follows starts at "line
    // two".
    EXPECT_STREQ(buffer, "line one\n");
    EXPECT_EQ(fs->read(buffer, 1, 4, stream), 4u);
    // Beyond 4 GiB: a sparse file costs nothing.
    const std::int64_t far = 5LL * 1024 * 1024 * 1024;
    // The offset, 5368709120, does not fit in 32 bits. The seek is also what C requires between
    // reading and writing on the same update stream.
    ASSERT_EQ(fs->seek64(stream, far, SEEK_SET), 0);
    EXPECT_EQ(fs->write("z", 1, 1, stream), 1u);
    EXPECT_EQ(fs->tell64(stream), far + 1);
    EXPECT_EQ(fs->flush(stream), 0);
    EXPECT_EQ(fs->close(stream), 0);

    FileInfo info{};
    ASSERT_EQ(fs->status(path.c_str(), &info), 0);
    // The name is the path as it was passed in, not just its last part.
    EXPECT_STREQ(info.name, path.c_str());
    EXPECT_EQ(info.size, static_cast<std::uint64_t>(far + 1));
    // attrib carries the mode bits of stat, so the system's own macros can test it.
    EXPECT_TRUE(S_ISREG(info.attrib));
    EXPECT_NE(fs->status(dir.file("none").c_str(), &info), 0);
}

TEST(File, DirectoriesRenameRemoveAndFreeSpace)
{
    TempDir dir;
    IFileSystem* fs = defaultFs();
    const std::string sub = dir.file("sub");
    EXPECT_EQ(fs->makeDirectory(sub.c_str()), 0);
    writeFile(sub + "/a", "1");
    EXPECT_EQ(fs->rename((sub + "/a").c_str(), (sub + "/b").c_str()), 0);
    EXPECT_TRUE(exists(sub + "/b"));
    EXPECT_NE(fs->removeDirectory(sub.c_str()), 0) << "not empty";
    EXPECT_EQ(fs->remove((sub + "/b").c_str()), 0);
    EXPECT_EQ(fs->removeDirectory(sub.c_str()), 0);

    std::uint64_t freeToCaller = 0, total = 0, totalFree = 0;
    ASSERT_EQ(fs->freeSpace(dir.path().c_str(), &freeToCaller, &total, &totalFree), 0);
    EXPECT_GT(total, 0u);
    // Some file systems reserve blocks for the superuser, so the caller may get less than the
    // total that is free.
    EXPECT_LE(freeToCaller, totalFree);
    EXPECT_LE(totalFree, total);
    EXPECT_EQ(fs->freeSpace(dir.file("none").c_str(), &freeToCaller, &total, &totalFree), -1);
    EXPECT_EQ(fs->control(nullptr, nullptr, nullptr), -1);
}

// Mode 0 asks for existence, 2 for write access, 4 for read access, and 6 for both.
struct AccessCase {
    const char* name;
    const char* file;
    int mode;
    bool accessible;
};

void PrintTo(const AccessCase& c, std::ostream* os)
{
    *os << c.name;
}

class FileAccess : public testing::TestWithParam<AccessCase> {};

TEST_P(FileAccess, ReportsExistenceAndRights)
{
    TempDir dir;
    writeFile(dir.file("present"), "x");
    // CFile::access answers true for success, unlike the system call, which returns 0.
    EXPECT_EQ(CFile::access(dir.file(GetParam().file).c_str(), GetParam().mode), GetParam().accessible);
}

INSTANTIATE_TEST_SUITE_P(Cases, FileAccess,
                         testing::Values(AccessCase{"missing_exists", "missing", 0, false},
                                         AccessCase{"present_exists", "present", 0, true},
                                         AccessCase{"present_writable", "present", 2, true},
                                         AccessCase{"present_readable", "present", 4, true},
                                         AccessCase{"present_both", "present", 6, true},
                                         AccessCase{"missing_readable", "missing", 4, false}),
                         [](const testing::TestParamInfo<AccessCase>& info) { return std::string(info.param.name); });

// A copy of what the finder says about one match, needed because the finder describes only its
// current match.
struct Found {
    std::string name;
    std::string path;
    bool directory;
    bool readOnly;
    bool hidden;
    bool normal;
    unsigned length;
};

std::vector<Found> findAll(const std::string& pattern)
{
    std::vector<Found> found;
    CFileFind find;
    if (!find.findFile(pattern.c_str()))
        return found;
    // findFile already stands on the first match, so it is recorded before the first findNextFile.
    do {
        found.push_back({find.getFileName(), find.getFilePath(), find.isDirectory(), find.isReadOnly(), find.isHidden(),
                         find.isNormal(), find.getLength()});
    } while (find.findNextFile());
    // A directory is listed in no fixed order; sorting by name lets the tests use fixed indexes.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.name < b.name; });
    return found;
}

class FileFind : public testing::Test {
protected:
    // Lays out one entry of each kind: a file with five bytes, an empty one, a name outside the
    // pattern, a dot file, a directory and a read-only file.
    void SetUp() override
    {
        writeFile(dir.file("app1.log"), "12345");
        writeFile(dir.file("app2.log"), "");
        writeFile(dir.file("other.txt"), "x");
        writeFile(dir.file(".app-hidden"), "x");
        mkdir(dir.file("apps").c_str(), 0755);
        writeFile(dir.file("app-readonly"), "x");
        chmod(dir.file("app-readonly").c_str(), 0444);
    }
    TempDir dir;
};

TEST_F(FileFind, PatternWithFolderGivesPathsInThatFolder)
{
    const auto found = findAll(dir.path() + "/app*");
    std::vector<std::string> names;
    for (const Found& f : found) {
        names.push_back(f.name);
        EXPECT_EQ(f.path, dir.path() + "/" + f.name);
    }
    // Sorting puts '-' before the digits and these before letters, so index 0 is the read-only
    // file and 3 the directory. The dot file is absent, since "app*" does not match its leading
    // dot.
    EXPECT_EQ(names, (std::vector<std::string>{"app-readonly", "app1.log", "app2.log", "apps"}));
    EXPECT_EQ(found[1].length, 5u);
    EXPECT_TRUE(found[1].normal);
    EXPECT_TRUE(found[0].readOnly);
    EXPECT_FALSE(found[0].normal);
    EXPECT_TRUE(found[3].directory);
}

TEST_F(FileFind, PatternWithoutFolderGivesBareNames)
{
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    const auto found = findAll("app?.log");
    const auto hidden = findAll(".app*");
    // Restored before the results are asserted: a fatal assertion returns at once and would leave
    // the process in a directory about to be deleted.
    ASSERT_EQ(chdir(previous), 0);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].path, "app1.log");
    EXPECT_EQ(found[1].path, "app2.log");
    // The dot file is found when the pattern itself starts with a dot.
    ASSERT_EQ(hidden.size(), 1u);
    EXPECT_TRUE(hidden[0].hidden);
}

TEST_F(FileFind, NoMatchOrNoFolderFindsNothing)
{
    EXPECT_TRUE(findAll(dir.path() + "/zzz*").empty());
    EXPECT_TRUE(findAll(dir.path() + "/missing/*").empty());
    CFileFind find;
    EXPECT_FALSE(find.findFile((dir.path() + "/zzz*").c_str()));
    // Asking for the next match after a failed search is allowed and finds nothing.
    EXPECT_FALSE(find.findNextFile());
    EXPECT_FALSE(find.findFile(nullptr));
}

TEST_F(FileFind, NewSearchClosesThePreviousOne)
{
    CFileFind find;
    ASSERT_TRUE(find.findFile((dir.path() + "/app*").c_str()));
    ASSERT_TRUE(find.findFile((dir.path() + "/other*").c_str()));
    EXPECT_EQ(find.getFileName(), "other.txt");
    // "other*" has a single match, so a further result could only come from the earlier "app*"
    // search, which had four.
    EXPECT_FALSE(find.findNextFile());
    find.close();
    EXPECT_FALSE(find.findNextFile());
}

TEST(FileBinding, PrefixChoosesItsFileSystem)
{
    TempDir dir;
    writeFile(dir.file("bound"), "x");
    BedrockTest::ForwardingFileSystem bound;
    const std::string prefix = dir.path() + "/";
    ASSERT_TRUE(CFile::bindFileSystem(prefix.c_str(), &bound));
    EXPECT_EQ(CFile::fileSystemFor(dir.file("bound").c_str()), &bound);
    EXPECT_TRUE(CFile::access(dir.file("bound").c_str(), 0));
    // The access check reached the bound file system, and did so with one call.
    EXPECT_EQ(bound.calls, 1);
    EXPECT_NE(CFile::fileSystemFor("/elsewhere"), &bound);
    // Binding null removes the entry. It is needed before the test ends, because the table would
    // otherwise keep a pointer to a local object.
    ASSERT_TRUE(CFile::bindFileSystem(prefix.c_str(), nullptr));
    EXPECT_NE(CFile::fileSystemFor(dir.file("bound").c_str()), &bound);
    EXPECT_FALSE(CFile::bindFileSystem("", &bound));
}

// Needs an empty table at the start, since a binding left by another test would use one of the 31
// places.
TEST(FileBinding, TableHoldsThirtyOneBindings)
{
    BedrockTest::ForwardingFileSystem bound;
    std::vector<std::string> prefixes;
    // The closing slash keeps the prefixes apart: "/bound-1" without it would also be the start of
    // "/bound-10/".
    for (int i = 0; i < 32; ++i)
        prefixes.push_back("/bound-" + std::to_string(i) + "/");
    for (int i = 0; i < 31; ++i)
        EXPECT_TRUE(CFile::bindFileSystem(prefixes[i].c_str(), &bound)) << i;
    EXPECT_FALSE(CFile::bindFileSystem(prefixes[31].c_str(), &bound));
    for (int i = 0; i < 31; ++i)
        CFile::bindFileSystem(prefixes[i].c_str(), nullptr);
    // The prefix refused a moment ago is accepted now, so it was the full table that stopped it
    // and removed bindings free their places.
    EXPECT_TRUE(CFile::bindFileSystem(prefixes[31].c_str(), &bound));
    CFile::bindFileSystem(prefixes[31].c_str(), nullptr);
}

} // namespace

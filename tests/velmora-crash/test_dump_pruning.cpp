// At each start only the newest dumps of the program's prefix stay: a crash
// loop must not fill the disk, and nothing else in the folder is touched.
#include <crash/DumpPruning.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A file name and whether it counts as a dump of the prefix "Velmora".
struct NameCase {
    const char* name;
    bool dump;
};

// GoogleTest finds this by the argument's type, so it has to stay in the namespace of NameCase.
// Without it a failure would print the raw bytes of the struct.
void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << c.name;
}

class DumpNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(DumpNames, OnlyThePrefixsOwnPattern)
{
    EXPECT_EQ(crash::IsDumpName(GetParam().name, "Velmora"), GetParam().dump) << GetParam().name;
}

// The pattern is the prefix, a dash, eight digits, a dash, six digits, a dash, at least one digit
// and ".dmp" at the very end. "VelmoraX-..." fails because the dash must follow the prefix
// directly, and "2026011" because it has only seven digits.
INSTANTIATE_TEST_SUITE_P(Table, DumpNames,
                         ::testing::Values(NameCase{"Velmora-20260101-120000-4242.dmp", true},
                                           NameCase{"Velmora-20260101-120000-1.dmp", true},
                                           NameCase{"Velmora-20260101-120000-.dmp", false},
                                           NameCase{"Velmora-2026011-120000-4242.dmp", false},
                                           NameCase{"Velmora-20260101-12000x-4242.dmp", false},
                                           NameCase{"Velmora-20260101-120000-4242.dmp.bak", false},
                                           NameCase{"Other-20260101-120000-4242.dmp", false},
                                           NameCase{"VelmoraX-20260101-120000-4242.dmp", false},
                                           NameCase{"Velmora.dmp", false}));

// Gives each test its own empty folder, with helpers that create files of a chosen age and list
// what is left.
class DumpPruning : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/dump-pruning-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override
    {
        // Names() returns a finished list, so deleting does not disturb a directory scan that is
        // still running.
        for (const std::string& name : Names())
            std::remove((m_dir + "/" + name).c_str());
        rmdir((m_dir + "/Velmora-20260101-000000-9.dmp").c_str());
        // rmdir takes only an empty folder, so this comes last.
        rmdir(m_dir.c_str());
    }
    // A file whose modification time is `age` seconds in the past.
    void Make(const std::string& name, int age)
    {
        const std::string path = m_dir + "/" + name;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0600);
        // A failed ASSERT returns from Make only, not from the calling test, and it compiles only
        // because Make returns void.
        ASSERT_GE(fd, 0);
        ::close(fd);
        // utimensat takes the access time first and the modification time second; both get the
        // same value.
        struct timespec times[2];
        clock_gettime(CLOCK_REALTIME, &times[0]);
        times[0].tv_sec -= age;
        times[1] = times[0];
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        if (DIR* d = opendir(m_dir.c_str())) {
            while (const dirent* e = readdir(d))
                if (e->d_name[0] != '.')
                    names.push_back(e->d_name);
            closedir(d);
        }
        // readdir gives no fixed order, so the names are sorted to compare with a literal list.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string m_dir;
};

// The eight dumps have ages from 100 down to 93 seconds, so a higher process id means a newer
// file. With a limit of 5, ids 103 to 107 stay and 100 to 102 go.
TEST_F(DumpPruning, KeepsTheFiveNewestOfThePrefixAndNothingElseIsTouched)
{
    // Names in a crash loop differ by time and process id; their times order them.
    for (int i = 0; i < 8; ++i)
        Make("Velmora-20260101-1200" + std::to_string(10 + i) + "-" + std::to_string(100 + i) + ".dmp", 100 - i);
    Make("Other-20260101-120000-1.dmp", 1000);
    Make("Velmora.log", 1000);
    // A dangling link and a folder, both with valid dump names. They must survive and must not use
    // up places among the five: counted as the newest entries, they would push out two more real
    // dumps.
    ASSERT_EQ(symlink("/nonexistent", (m_dir + "/Velmora-20260101-000000-8.dmp").c_str()), 0);
    ASSERT_EQ(mkdir((m_dir + "/Velmora-20260101-000000-9.dmp").c_str(), 0700), 0);

    const std::vector<std::string> removed = crash::PruneDumps(m_dir, "Velmora", 5);
    // The removed names come back newest first, so the order is part of what is checked.
    EXPECT_EQ(removed, (std::vector<std::string>{"Velmora-20260101-120012-102.dmp", "Velmora-20260101-120011-101.dmp",
                                                 "Velmora-20260101-120010-100.dmp"}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Other-20260101-120000-1.dmp", "Velmora-20260101-000000-8.dmp",
                                                 "Velmora-20260101-000000-9.dmp", "Velmora-20260101-120013-103.dmp",
                                                 "Velmora-20260101-120014-104.dmp", "Velmora-20260101-120015-105.dmp",
                                                 "Velmora-20260101-120016-106.dmp", "Velmora-20260101-120017-107.dmp",
                                                 "Velmora.log"}));
    // Nothing more to do the next time.
    EXPECT_TRUE(crash::PruneDumps(m_dir, "Velmora", 5).empty());
    std::remove((m_dir + "/Velmora-20260101-000000-8.dmp").c_str());
}

TEST_F(DumpPruning, FewerThanTheLimitAndAMissingFolderRemoveNothing)
{
    Make("Velmora-20260101-120000-1.dmp", 10);
    EXPECT_TRUE(crash::PruneDumps(m_dir, "Velmora", 5).empty());
    EXPECT_EQ(Names().size(), 1u);
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(crash::PruneDumps(m_dir + "/none", "Velmora", 5).empty());
}

TEST(ProgramDirectory, IsTheFolderOfThisTest)
{
    // readlink adds no terminating zero. The zeroed array and the byte held back from the size
    // provide it.
    char path[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", path, sizeof path - 1), 0);
    const std::string program = path;
    // The expected folder has no slash at its end.
    EXPECT_EQ(crash::ProgramDirectory(), program.substr(0, program.rfind('/')));
}

} // namespace

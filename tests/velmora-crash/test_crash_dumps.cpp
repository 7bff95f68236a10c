// Runs a child that crashes on purpose and checks the dump it leaves: its name,
// its mode, and that gdb opens it and shows the function that failed.

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One finished child run. The status is the raw word from waitpid, so it is read through
// WIFSIGNALED, WTERMSIG and their like; the two stamps bracket the run so that a dump's name can
// be checked against them.
struct ChildResult {
    pid_t pid = -1;
    int status = 0;
    std::string output;
    std::string startedAt; // local yyyyMMdd-hhmmss before the start
    std::string endedAt;   // and after the end
};

// Gives the local time in the layout the dump names use. Each field is zero-padded to a fixed
// width, so comparing two stamps as strings also orders them in time.
std::string LocalStamp()
{
    time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    char text[32];
    strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// A file that cannot be opened yields an empty string rather than an error, so callers notice it
// through their own searches in the text.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The shell returns a non-zero status when it cannot find gdb, so a missing program and a failing
// one both count as not installed.
bool HaveGdb()
{
    return std::system("gdb --version > /dev/null 2>&1") == 0;
}

class CrashDumpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and is read back afterwards.
        char pattern[] = "/tmp/velmora-crash-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        // The dumps get a subdirectory of their own. The output files and the link target live in
        // the parent, where they do not disturb the counts of files in the dump directory.
        dumpDir_ = root_ / "app";
        fs::create_directory(dumpDir_);
    }
    void TearDown() override
    {
        // With an error code remove_all reports a failed clean-up without throwing out of the
        // teardown.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    // Runs the child with the dump directory as its current directory; bounded in time.
    ChildResult Run(const std::vector<std::string>& args)
    {
        ChildResult result;
        const fs::path outPath = root_ / "child-output.txt";
        std::vector<std::string> argv{CRASH_CHILD_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> raw;
        // The pointers are taken only after the vector is complete: a later insertion could move
        // the strings and leave them dangling. The vector must also outlive the execv call.
        for (std::string& a : argv)
            raw.push_back(a.data());
        raw.push_back(nullptr);

        result.startedAt = LocalStamp();
        pid_t pid = fork();
        if (pid == 0) {
            // Output goes to a file rather than a pipe, so the child cannot block on a full pipe
            // while the parent merely polls for its end.
            int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(out, STDOUT_FILENO);
            dup2(out, STDERR_FILENO);
            execv(raw[0], raw.data());
            // Reached only when execv fails. _exit skips the exit handlers and stdio buffers
            // copied from the test process, and 127 appears as a normal exit, which the checks for
            // death by signal reject.
            _exit(127);
        }
        result.pid = pid;
        // Up to 30 s, polled every 10 ms.
        for (int i = 0; i < 3000; ++i) {
            // With WNOHANG the call returns 0 while the child still runs, so only the child's own
            // pid means that the status has been filled in.
            pid_t done = waitpid(pid, &result.status, WNOHANG);
            if (done == pid)
                break;
            // On the last round the child is killed and then waited for without WNOHANG, so no
            // zombie remains and the status reports SIGKILL.
            if (i == 2999) {
                kill(pid, SIGKILL);
                waitpid(pid, &result.status, 0);
                ADD_FAILURE() << "child did not end in time";
            }
            usleep(10000);
        }
        result.endedAt = LocalStamp();
        result.output = ReadFile(outPath);
        return result;
    }

    // Lists whatever is in the directory, symbolic links included, in no particular order.
    std::vector<fs::path> FilesInDumpDir() const
    {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(dumpDir_))
            files.push_back(entry.path());
        return files;
    }

    // The single dump the child left, checked for name and mode.
    fs::path FindDump(const ChildResult& child)
    {
        // The checks here are EXPECT ones because a fatal ASSERT cannot be used in a function that
        // returns a value. An empty path tells the caller that there is nothing to go on with.
        const std::vector<fs::path> files = FilesInDumpDir();
        EXPECT_EQ(files.size(), 1u) << "only the dump stays in the directory";
        if (files.empty())
            return {};
        // Velmora-<yyyyMMdd>-<hhmmss>-<pid>.dmp
        const std::string name = files[0].filename().string();
        const std::string head = "Velmora-";
        const std::string tail = "-" + std::to_string(child.pid) + ".dmp";
        // Eight date digits, a hyphen and six time digits: 8 + 1 + 6 = 15.
        const size_t stampSize = 15;
        EXPECT_EQ(name.size(), head.size() + stampSize + tail.size()) << name;
        // The length guards the substr calls below, which throw when they start past the end. For
        // pid 4321 the name must have 8 + 15 + 9 = 32 characters.
        if (name.size() == head.size() + stampSize + tail.size()) {
            EXPECT_EQ(name.substr(0, head.size()), head) << name;
            EXPECT_EQ(name.substr(head.size() + stampSize), tail) << name;
            const std::string stamp = name.substr(head.size(), stampSize);
            for (size_t i = 0; i < stamp.size(); ++i) {
                EXPECT_TRUE(i == 8 ? stamp[i] == '-' : std::isdigit(static_cast<unsigned char>(stamp[i]))) << name;
            }
            EXPECT_GE(stamp, child.startedAt);
            EXPECT_LE(stamp, child.endedAt);
        }
        struct stat st {};
        EXPECT_EQ(stat(files[0].c_str(), &st), 0);
        // The mask drops the file type but keeps the set-id and sticky bits, so the dump must be
        // readable and writable by its owner and carry nothing else.
        EXPECT_EQ(st.st_mode & 07777, 0600u) << name;
        return files[0];
    }

    // Runs gdb on the dump, bounded in time, and returns what it printed.
    std::string Gdb(const fs::path& dump, const std::string& commands)
    {
        const fs::path outPath = root_ / "gdb-output.txt";
        // -nx ignores the user's gdb start-up files and -batch quits after the commands. -iex
        // turns debuginfod off before the program and dump are loaded, so gdb does not go to the
        // network for symbols. When the time runs out, timeout returns a non-zero status, which
        // fails the check below.
        const std::string command = "timeout 120 gdb -nx -batch -iex 'set debuginfod enabled off' " + commands + " '" +
                                    std::string(CRASH_CHILD_PATH) + "' '" + dump.string() + "' > '" + outPath.string() +
                                    "' 2>&1";
        const int rc = std::system(command.c_str());
        EXPECT_EQ(rc, 0) << command;
        return ReadFile(outPath);
    }

    fs::path root_;
    fs::path dumpDir_;
};

// One way to crash and its traces: the name is the child's first argument, the signal is what must
// end it, and the remaining strings are sought in gdb's backtrace or the child's output.
struct CrashCase {
    const char* name;
    int signal;
    const char* function;
    const char* gdbSignal;
    const char* handlerLine;
};

void PrintTo(const CrashCase& c, std::ostream* os)
{
    *os << c.name;
}

const char kSignalLine[] = "enter my_exception_handle handle";

class CrashCaseTest : public CrashDumpTest, public ::testing::WithParamInterface<CrashCase> {};

} // namespace

// Follows one crash from end to end: the child's handler reports and dumps, the process still dies
// from the expected signal, and gdb then finds the failing function in the dump.
TEST_P(CrashCaseTest, DumpNamesTheCrashingFunction)
{
    if (!HaveGdb())
        GTEST_SKIP() << "gdb is not installed (scripts/install-deps.sh installs it)";
    const CrashCase& c = GetParam();
    const ChildResult child = Run({c.name, dumpDir_.string()});

    ASSERT_TRUE(WIFSIGNALED(child.status)) << "the process still dies from the signal\n" << child.output;
    EXPECT_EQ(WTERMSIG(child.status), c.signal) << child.output;
    const size_t handler = child.output.find(c.handlerLine);
    ASSERT_NE(handler, std::string::npos) << child.output;
    // Searching from the handler's position demands that the success message comes after the
    // handler was entered.
    EXPECT_NE(child.output.find("DoMiniDump OK...", handler), std::string::npos) << child.output;
    // Exactly one dump, entered through one handler.
    EXPECT_EQ(child.output.find("DoMiniDump OK...", child.output.find("DoMiniDump OK...") + 1), std::string::npos)
        << child.output;

    const fs::path dump = FindDump(child);
    ASSERT_FALSE(dump.empty());
    // A stack overflow has thousands of frames: the innermost ones are enough.
    const std::string bt = Gdb(dump, "-ex 'bt 20'");
    EXPECT_NE(bt.find(std::string("Program terminated with signal ") + c.gdbSignal), std::string::npos) << bt;
    EXPECT_NE(bt.find(c.function), std::string::npos) << bt;
}

INSTANTIATE_TEST_SUITE_P(
    Signals, CrashCaseTest,
    ::testing::Values(CrashCase{"null-write", SIGSEGV, "CrashByNullWrite", "SIGSEGV", kSignalLine},
                      CrashCase{"abort", SIGABRT, "CrashByAbort", "SIGABRT", kSignalLine},
                      CrashCase{"uncaught-exception", SIGABRT, "CrashByUncaughtException", "SIGABRT", kSignalLine},
                      CrashCase{"illegal-instruction", SIGILL, "CrashByIllegalInstruction", "SIGILL", kSignalLine},
                      CrashCase{"divide-by-zero", SIGFPE, "CrashByDivideByZero", "SIGFPE", kSignalLine},
                      CrashCase{"stack-overflow", SIGSEGV, "CrashByStackOverflow", "SIGSEGV", kSignalLine},
                      CrashCase{"pure-virtual-call", SIGABRT, "CrashByPureVirtualCall", "SIGABRT",
                                "enter purecall_handler handle"}),
    [](const ::testing::TestParamInfo<CrashCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in parameter names, so
        // "null-write" becomes "null_write".
        std::string name = info.param.name;
        for (char& ch : name)
            ch = ch == '-' ? '_' : ch;
        return name;
    });

TEST_F(CrashDumpTest, UncaughtExceptionGoesThroughTerminate)
{
    const ChildResult child = Run({"uncaught-exception", dumpDir_.string()});
    ASSERT_TRUE(WIFSIGNALED(child.status));
    EXPECT_EQ(WTERMSIG(child.status), SIGABRT);
    const size_t terminate = child.output.find("enter terminate_handler handle");
    ASSERT_NE(terminate, std::string::npos) << child.output;
    EXPECT_NE(child.output.find("nobody catches this"), std::string::npos) << child.output;
    EXPECT_GT(child.output.find("DoMiniDump OK..."), terminate) << child.output;
}

TEST_F(CrashDumpTest, CrashOnWorkerThreadShowsEveryThread)
{
    if (!HaveGdb())
        GTEST_SKIP() << "gdb is not installed (scripts/install-deps.sh installs it)";
    const ChildResult child = Run({"worker-thread", dumpDir_.string()});
    ASSERT_TRUE(WIFSIGNALED(child.status)) << child.output;
    EXPECT_EQ(WTERMSIG(child.status), SIGSEGV);

    const fs::path dump = FindDump(child);
    ASSERT_FALSE(dump.empty());
    // The echoed marker divides gdb's output into the backtrace of the thread selected at start
    // and those of all threads. The doubled backslash leaves \n for gdb's own echo to turn into a
    // line break.
    const std::string out = Gdb(dump, "-ex 'bt 12' -ex 'echo ---all---\\n' -ex 'thread apply all bt 12'");
    const size_t split = out.find("---all---");
    ASSERT_NE(split, std::string::npos) << out;
    const std::string current = out.substr(0, split);
    const std::string all = out.substr(split);
    // The failing thread is the one gdb starts in; the waiting main thread is there too.
    EXPECT_NE(current.find("CrashOnWorker"), std::string::npos) << out;
    // WaitForWorker is on the main thread's stack, blocked in join; finding it here would mean
    // that gdb had started in the wrong thread.
    EXPECT_EQ(current.find("WaitForWorker"), std::string::npos) << out;
    EXPECT_NE(all.find("WaitForWorker"), std::string::npos) << out;
}

// Here the child calls DoMiniDump directly, with no signal, and must return from it, print its
// line and exit with 0.
TEST_F(CrashDumpTest, DumpOfARunningProcessLetsItGoOn)
{
    if (!HaveGdb())
        GTEST_SKIP() << "gdb is not installed (scripts/install-deps.sh installs it)";
    const ChildResult child = Run({"dump-and-continue", dumpDir_.string()});
    ASSERT_TRUE(WIFEXITED(child.status)) << child.output;
    EXPECT_EQ(WEXITSTATUS(child.status), 0);
    EXPECT_NE(child.output.find("still running"), std::string::npos) << child.output;

    const fs::path dump = FindDump(child);
    ASSERT_FALSE(dump.empty());
    const std::string bt = Gdb(dump, "-ex 'bt 12'");
    EXPECT_NE(bt.find("WriteDumpAndContinue"), std::string::npos) << bt;
}

// The child enters the directory and then removes it, so its current directory can no longer take
// a new file. The failed dump must not keep the signal from ending the process.
TEST_F(CrashDumpTest, MissingDirectoryStillEndsTheProcess)
{
    const ChildResult child = Run({"null-write", dumpDir_.string(), "--remove-dir"});
    ASSERT_TRUE(WIFSIGNALED(child.status)) << child.output;
    EXPECT_EQ(WTERMSIG(child.status), SIGSEGV);
    EXPECT_NE(child.output.find("DoMiniDump failed..."), std::string::npos) << child.output;
    EXPECT_EQ(child.output.find("DoMiniDump OK..."), std::string::npos) << child.output;
}

TEST_F(CrashDumpTest, FailedWriteLeavesNoPartialDump)
{
    // The file size limit stops the dump half-way, as a full disk would.
    const ChildResult child = Run({"null-write", dumpDir_.string(), "--file-limit=65536"});
    ASSERT_TRUE(WIFSIGNALED(child.status)) << child.output;
    EXPECT_EQ(WTERMSIG(child.status), SIGSEGV);
    EXPECT_NE(child.output.find("DoMiniDump failed..."), std::string::npos) << child.output;
    EXPECT_TRUE(FilesInDumpDir().empty());
}

TEST_F(CrashDumpTest, DumpReplacesTheNameNotWhatItPointsTo)
{
    // A file already under the dump's name is replaced; when that name is a
    // link, the file it points to stays as it was.
    const fs::path victim = root_ / "victim.txt";
    std::ofstream(victim) << "keep me";
    fs::permissions(victim, fs::perms(0644));
    const ChildResult child = Run({"null-write", dumpDir_.string(), "--links-to=" + victim.string()});
    ASSERT_TRUE(WIFSIGNALED(child.status)) << child.output;
    EXPECT_NE(child.output.find("DoMiniDump OK..."), std::string::npos) << child.output;

    EXPECT_EQ(ReadFile(victim), "keep me");
    int dumps = 0;
    for (const fs::path& file : FilesInDumpDir()) {
        // symlink_status looks at the link itself; following it would show the regular file behind
        // it.
        if (fs::is_symlink(fs::symlink_status(file)))
            continue; // the names of the seconds the crash did not fall in
        ++dumps;
        // The literal is split because E is a hexadecimal digit and would otherwise be read as
        // part of the \x7f escape.
        EXPECT_EQ(ReadFile(file).substr(0, 4), "\x7f"
                                               "ELF")
            << file;
        struct stat st {};
        ASSERT_EQ(lstat(file.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, 0600u);
    }
    EXPECT_EQ(dumps, 1);
    // The child made three links, for its current second and the next two. The dump took the place
    // of one, so one dump and two links remain; a left-over temporary file would make four.
    EXPECT_EQ(FilesInDumpDir().size(), 3u);
}

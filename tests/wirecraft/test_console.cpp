/*
 * Tests the wrc debug command, the socket trace it controls and the remote debug registration. A
 * factory registered with the component system supplies a console that stores commands; the thread
 * pool's daemon finds it and registers wrc, after which a test runs the command with chosen words
 * and reads the answer from the log. The factory must therefore be registered before the pool
 * starts, and a test must wait for the command to appear. Trace settings belong to the process and
 * are reset after each fixture test. The last tests run without a console, or with the remote
 * server off.
 */
#include "Support.h"

#include <wirecraft/Console.h>
#include <wirecraft/R3.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

using namespace WirecraftTest;

namespace {

// The console component of these tests: keeps the commands registered with
// it and runs them with typed words.
struct ConsoleCommands {
    // Guards both maps: the daemon registers commands from its own thread while the test polls
    // has().
    std::mutex mutex;
    std::map<std::string, IConsole::Command> commands;
    std::map<std::string, std::string> helps;

    bool has(const std::string& name)
    {
        std::lock_guard<std::mutex> guard(mutex);
        return commands.count(name) != 0;
    }
    // Runs a stored command with the words as its arguments, the first word being argv[0]. The
    // words are taken by value, so the command gets pointers to writable copies that last until it
    // returns.
    int run(const std::string& name, std::vector<std::string> words)
    {
        // The command is copied under the lock and called after the lock is released, so a command
        // that comes back to this console cannot block on the mutex.
        IConsole::Command command;
        {
            std::lock_guard<std::mutex> guard(mutex);
            command = commands[name];
        }
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(&word[0]);
        // Ends the array with a null pointer as main's argv does; the count passed on leaves it
        // out.
        argv.push_back(nullptr);
        return command(static_cast<int>(words.size()), argv.data());
    }
};

// Keeps nothing itself: registrations go into the fixture's ConsoleCommands, so the test sees them
// whichever console object received them.
class TestConsole : public IConsole {
public:
    explicit TestConsole(ConsoleCommands& commands) : m_commands(commands) {}
    bool registerCommand(const Command& command, const char* name, const char* help) override
    {
        std::lock_guard<std::mutex> guard(m_commands.mutex);
        m_commands.commands[name] = command;
        m_commands.helps[name] = help;
        return true;
    }

private:
    ConsoleCommands& m_commands;
};

class TestConsoleFactory : public IConsole::IFactory {
public:
    explicit TestConsoleFactory(ConsoleCommands& commands) : m_commands(commands) {}
    const char* getClassName() override { return "Local"; }
    IConsole* create() override { return new TestConsole(m_commands); }

private:
    ConsoleCommands& m_commands;
};

// A framework whose daemons find a console.
class Console : public testing::Test {
protected:
    // The factory goes first, because the daemon looks for a console once the pool runs.
    // Registration of wrc happens on another thread, so the test waits for it before it runs any
    // command.
    void SetUp() override
    {
        ASSERT_TRUE(Varnak::Component::registerComponentFactory("Console", &factory));
        ASSERT_EQ(CNetThread::CreateThreadPool(2, false), 0);
        ASSERT_TRUE(eventually([this] { return commands.has("wrc"); })) << "the daemon registers wrc";
    }
    // Takes things down in the reverse order: the trace off, then a wait until no handler is live,
    // then the pool, and the factory last, since the daemon may ask for a console while the pool
    // runs. "Local" is the name that getClassName() returns.
    void TearDown() override
    {
        wrc({"-sock", "off"}); // the trace filter is process-wide
        EXPECT_TRUE(eventually([] { return liveHandlers() == 0; }));
        EXPECT_EQ(CNetThread::DestroyThreadPool(), 0);
        Varnak::Component::unregisterComponentFactory("Console", "Local");
    }
    // What "wrc" with these words logged.
    std::vector<std::string> wrc(const std::vector<std::string>& words)
    {
        // Lives for this one call, so the result holds lines logged while the command ran and
        // nothing from earlier commands.
        LogRecorder log;
        EXPECT_EQ(commands.run("wrc", words), 0);
        return log.texts();
    }
    static bool contains(const std::vector<std::string>& texts, const std::string& part)
    {
        for (const std::string& text : texts)
            if (text.find(part) != std::string::npos)
                return true;
        return false;
    }

    // Declared before the factory, which keeps a reference to it, so it is also destroyed after
    // the factory.
    ConsoleCommands commands;
    TestConsoleFactory factory{commands};
};

TEST_F(Console, TheCommandIsRegisteredWithItsHelp)
{
    // The help map is read directly here, so the lock that the member functions take is needed.
    std::lock_guard<std::mutex> guard(commands.mutex);
    EXPECT_EQ(commands.helps["wrc"], "wrc [-h]");
}

// Words typed after wrc, a text that some logged line must contain, and whether a "Wirecraft tips"
// line is expected with it.
struct ReplyCase {
    const char* name;
    std::vector<std::string> words;
    const char* reply;
    bool tips;
};

void PrintTo(const ReplyCase& c, std::ostream* os)
{
    *os << c.name;
}

// Console already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ConsoleReplies : public Console, public testing::WithParamInterface<ReplyCase> {};

TEST_P(ConsoleReplies, AnswerEveryCommand)
{
    const std::vector<std::string> texts = wrc(GetParam().words);
    EXPECT_TRUE(contains(texts, GetParam().reply)) << "no \"" << GetParam().reply << "\"";
    EXPECT_EQ(contains(texts, "Wirecraft tips"), GetParam().tips);
}

// Numbers are decoded bit by bit: mask 35 is 32 + 2 + 1 and gives three names, and revents 1284 is
// 1024 + 256 + 4, with VQ_POLLDEL as the 1024. Words that are not numbers, such as "abc" or "x12",
// count as 0. The sock_dump row expects the level "less" although rows before it choose "more" and
// "mid", so it relies on the "-sock off" in TearDown.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConsoleReplies,
    testing::Values(
        ReplyCase{"no_word", {}, "Wirecraft Debug help", false},
        ReplyCase{"help", {"-h"}, "- wrc  -man   revents [all]|<value> Display the meaning of revents", false},
        ReplyCase{"help_prefix", {"-hello"}, "Wirecraft Debug help", false},
        ReplyCase{"version", {"-v"}, "Wirecraft Build:, Version:Unknown", false},
        ReplyCase{"sock_alone", {"-sock"}, "command error: wrc -sock <on|off|more|less|dump|-fd <value>>", true},
        ReplyCase{"sock_more", {"-sock", "more"}, "Display socket event flow level 2[more]", true},
        ReplyCase{"sock_mid", {"-sock", "mid"}, "Display socket event flow level 1[middle]", true},
        ReplyCase{"sock_fd_alone", {"-sock", "-fd"}, "command error: wrc -dump -fd <all|fd-list>", true},
        ReplyCase{"sock_fd_all", {"-sock", "-fd", "all"}, "Display socket event flow. [ALL]", true},
        ReplyCase{"sock_unknown", {"-sock", "bogus"}, "command error, unknow param[bogus]", true},
        ReplyCase{"sock_dump", {"-sock", "dump"}, " sm_sock_level = less .", false},
        ReplyCase{"dump_alone", {"-dump"}, "command error: wrc -dump <-fd|-obj <value>>", true},
        ReplyCase{"dump_fd", {"-dump", "-fd"}, "Display all fd info", true},
        ReplyCase{"dump_missing_fd", {"-dump", "-fd", "99999"}, "Display Sevent info socket: 99999 ", true},
        ReplyCase{"dump_obj", {"-dump", "-obj", "all"}, "Display all obj info", true},
        ReplyCase{"dump_obj_not_a_number", {"-dump", "-obj", "abc"}, "Display obj[0] info", true},
        ReplyCase{"dump_unknown", {"-dump", "-x"}, "command error, unknow param[-x]", true},
        ReplyCase{"threads", {"-thd"}, "name[Wirecraft0], module[NULL]", true},
        ReplyCase{"thread_missing", {"-thd", "987654321"}, "---- thread[987654321] not found", true},
        ReplyCase{"man_alone", {"-man"}, "command error: wrc -man mask|revents", true},
        ReplyCase{"man_mask", {"-man", "mask", "35"}, "event mask type[35] = 35|Read|Write|Delete|", true},
        ReplyCase{"man_mask_all", {"-man", "mask"}, "mask[2048] = Protect", true},
        ReplyCase{"man_mask_not_a_number", {"-man", "mask", "x12"}, "event mask type[x12] = 0|None|", true},
        ReplyCase{"man_revents", {"-man", "revents", "0"}, "revents type[0] = 0|VQ_NOPOLL|", true},
        ReplyCase{
            "man_revents_bits", {"-man", "revents", "1284"}, "1284|VQ_POLLOUT|VQ_POLLIN_TIMEOUT|VQ_POLLDEL|", true},
        ReplyCase{"man_revents_all", {"-man", "revents", "all"}, "revents[1024] = VQ_POLLDEL", true},
        ReplyCase{"man_other", {"-man", "other"}, "Please reinput wrc -man mask|revents value for help", true},
        ReplyCase{
            "unknown", {"what"}, "command error, Please refer to the help manual to reinput it! ( wrc -h )", true}),
    [](const testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.name); });

// Holds one socket end on a chosen descriptor number.
class Holder : public OwnedHandler {
public:
    int Register(CSockStream& stream) { return RegisterSock(stream, SOCK_MASK_READ, 0); }
    int Remove(CSockStream& stream) { return RemoveSock(stream); }
};

TEST_F(Console, TheSocketTraceFollowsItsFilter)
{
    Holder holder;
    std::vector<std::unique_ptr<CSockStream>> streams;
    std::vector<int> peers;
    // Fixed descriptor numbers let the expected log lines be written out literally. dup2 leaves
    // the first descriptor open, so it is closed, and the stream is attached to the numbered one.
    for (int fd : {905, 906, 907}) {
        auto [mine, peer] = tcpPair();
        ASSERT_EQ(dup2(mine, fd), fd);
        close(mine);
        streams.push_back(std::make_unique<CSockStream>());
        streams.back()->Attach(fd);
        peers.push_back(peer);
    }
    wrc({"-sock", "on"});
    wrc({"-sock", "mid"});
    // The filter names two of the three sockets; 906 is left out so that its silence can be
    // checked.
    const std::vector<std::string> set = wrc({"-sock", "-fd", "905", "907"});
    EXPECT_TRUE(contains(set, "Display socket event flow, fd: 905 907 "));
    EXPECT_TRUE(contains(wrc({"-sock", "dump"}), " sm_sock_fd    = 905 907  ."));
    {
        // Starts after the filter commands, so the counts cover the three registrations alone. Two
        // of the sockets pass the filter, and each gives one line from RegisterSock and another
        // from register_new_event.
        LogRecorder log;
        for (auto& stream : streams)
            ASSERT_EQ(holder.Register(*stream), 0);
        EXPECT_EQ(log.count("<Wirecraft Debug>CNetSock::RegisterSock obj:"), 2);
        EXPECT_EQ(log.count("socket:905, mask:1"), 2) << "RegisterSock and register_new_event";
        EXPECT_EQ(log.count("socket:907, mask:1"), 2);
        EXPECT_EQ(log.count("socket:906"), 0);
    }
    // A dump does not depend on the trace filter: 906 is not in the filter, yet its state is
    // shown.
    const std::vector<std::string> dump = wrc({"-dump", "-fd", "906"});
    EXPECT_TRUE(contains(dump, "------------ Dump Sock fd[906][TCP] SEvent ------------"));
    EXPECT_TRUE(contains(dump, "---- obj_type: (anonymous namespace)::Holder"));
    EXPECT_TRUE(contains(dump, "---- m_event_mask: 1|Read|"));
    EXPECT_TRUE(contains(dump, "---- m_revents: 0|VQ_NOPOLL|"));
    // Asking by the handler's identifier lists its sockets, here checked for 905 and 907.
    const std::vector<std::string> byObject = wrc({"-dump", "-obj", std::to_string(holder.GetID())});
    EXPECT_TRUE(contains(byObject, "Dump Sock fd[905][TCP]"));
    EXPECT_TRUE(contains(byObject, "Dump Sock fd[907][TCP]"));
    {
        LogRecorder log;
        CNetThread::DumpSockEvent(99999);
        EXPECT_EQ(log.count("---- sock fd[99999] not found"), 1);
    }
    // Counts the registered sockets, which are the three held by this test.
    EXPECT_EQ(CNetThread::TraversalSock(), 3);

    // Switched off before the sockets are removed, so that the removals must log no trace line. It
    // also empties the descriptor filter, which the later dump shows as "none".
    wrc({"-sock", "off"});
    {
        LogRecorder log;
        for (auto& stream : streams)
            EXPECT_EQ(holder.Remove(*stream), 0);
        EXPECT_EQ(log.count("<Wirecraft Debug>"), 0) << "the trace is off again";
    }
    EXPECT_TRUE(contains(wrc({"-sock", "dump"}), " sm_sock_fd    = none ."));
    for (int peer : peers)
        close(peer);
    EXPECT_TRUE(holder.Finish());
}

// The level a line's header names ("[hh:mm:ss info Unknown ...").
std::string levelOf(const std::string& text)
{
    // Takes the word between the first and the second space: "[12:00:00 info Unknown" gives
    // "info". A text with fewer than two spaces gives an empty string.
    const std::size_t start = text.find(' ');
    const std::size_t end = start == std::string::npos ? start : text.find(' ', start + 1);
    return end == std::string::npos ? std::string() : text.substr(start + 1, end - start - 1);
}

// Every recorded line that contains `part`, by its level.
std::vector<std::string> levelsOf(const LogRecorder& log, const std::string& part)
{
    // Keeps one entry for each matching line, repeats included, so comparing the result with a
    // one-element list also checks that there was just one line.
    std::vector<std::string> levels;
    for (const std::string& text : log.texts())
        if (text.find(part) != std::string::npos)
            levels.push_back(levelOf(text));
    return levels;
}

// Uses no fixture, so no console factory is registered and the daemon's request fails. The test
// waits for the first report; the counts are read after the pool is destroyed, when its daemon can
// add no more lines.
TEST(ConsoleMissing, IsReportedOnceWhileTheDaemonKeepsAskingQuietly)
{
    LogRecorder log;
    ASSERT_EQ(CNetThread::CreateThreadPool(1, false), 0);
    EXPECT_TRUE(eventually([&] { return log.count("Get IConsole component failed. 0x10030000") > 0; }));
    EXPECT_EQ(CNetThread::DestroyThreadPool(), 0);
    EXPECT_EQ(log.count("Get IConsole component failed."), 1);
    EXPECT_EQ(log.count("InitConsoleDebug Failed! try again."), 0);
    // A host without a console set up is no fault: the line stays in the log, below warnings.
    EXPECT_EQ(levelsOf(log, "Get IConsole component failed."), std::vector<std::string>{"info"});
}

// Serves as an address to register; no test here calls it.
int ignoreCommand(int, char**)
{
    return 0;
}

// Registration succeeds once per name and returns -1 for a name already taken, a null function or
// a null name. The names "threadpool" and "wirecraftversion" are taken before the test starts, so
// these first two attempts account for the two "already exist" lines.
TEST(RemoteDebug, CommandsRegisterOnceAndTheServerStaysOff)
{
    LogRecorder log;
    void* command = reinterpret_cast<void*>(&ignoreCommand);
    EXPECT_EQ(R3Register(command, "threadpool", "again"), -1) << "registered when the library loaded";
    EXPECT_EQ(R3Register(command, "wirecraftversion", "again"), -1);
    EXPECT_EQ(log.count("TFuncBox::Register already exist!"), 2);
    EXPECT_EQ(R3Register(nullptr, "x", "y"), -1);
    EXPECT_EQ(R3Register(command, nullptr, "y"), -1);
    EXPECT_EQ(R3Register(command, "test-command", "help"), 0);
    EXPECT_EQ(R3Register(command, "test-command", "help"), -1);
    // Starting the server is refused with a log line, with no pool running at this point.
    EXPECT_EQ(R3ServerStart(42323, nullptr, true), -1);
    EXPECT_EQ(log.count("R3 has been disable."), 1);

    // The same refusal has to come through EnableR3 while a pool is running, which logs its own
    // failure line.
    ASSERT_EQ(CNetThread::CreateThreadPool(1, false), 0);
    EXPECT_EQ(CNetThread::EnableR3(), -1);
    EXPECT_EQ(log.count("R3ServerStart failed!!"), 1);
    EXPECT_EQ(CNetThread::DestroyThreadPool(), 0);
}

} // namespace

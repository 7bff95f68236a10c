/*
 * Turns the words typed after "wrc" into actions and prints the replies through the log. OnConsole
 * looks at the first word and hands the unshifted argument list to a sub-command function, which
 * checks its own arguments. Those functions either change the shared SockTraceFilter settings,
 * which tracing reads, or call CDebugControl for a dump. InitConsoleDebug is what makes OnConsole
 * reachable, by registering it with the host's console component. Mistyped commands are answered
 * with a text, not with an error code.
 */
#include "DebugControl.h"

#include "Core/SockTrace.h"
#include "Core/WirecraftLog.h"

#include <wirecraft/Console.h>

#include <bedrock/Component.h>
#include <bedrock/Thread.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace Varnak {
namespace Wirecraft {

// Defined out of line, so exactly one source file may hold these destructors; a second definition
// would clash at link time.
IConsole::~IConsole() = default;
IConsole::IFactory::~IFactory() = default;

namespace {

// No file, line or thread prefix, so that framed tables keep their columns in the log.
#define REPLY(format, ...) WC_LOG_PLAIN(::Varnak::Bedrock::LogInfo, format, ##__VA_ARGS__)

const char* const kDashes = "-------------------------------------------------------------------------------\n";

// A reply framed by the tips banner.
__attribute__((format(printf, 1, 2))) void tips(const char* format, ...)
{
    // The reply is built here first so that the banner can go out before it. vsnprintf cuts it at
    // 511 characters plus the terminator, which matters because callers pass in words of unlimited
    // length; a cut reply also loses its final newline.
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    REPLY("%s", kDashes);
    REPLY("-                             Wirecraft tips                               -\n");
    REPLY("%s", kDashes);
    // The finished text goes through "%s": it may contain typed words, and a percent sign in them
    // must not be read as a conversion.
    REPLY("%s", line);
    REPLY("%s", kDashes);
}

void help()
{
    static const char* const kLines[] = {
        "- wrc  -v                           Display version iformation.                     -\n",
        "- wrc  -h                           Display help iformation.                        -\n",
        "- wrc  -sock  on/off                Turn on/off socket event flow dump.             -\n",
        "- wrc  -sock  more/mid/less         Dump socket event flow more/mid/less[default].  -\n",
        "- wrc  -sock  -fd  <all>|<fd-list>  Dump socket event flow (all) or (fd in fd-list).-\n",
        "- wrc  -sock  dump                  Display socket event flow filer condition.      -\n",
        "- wrc  -dump  -fd  [all]            Dump SEvent all (all fd Sevent).                -\n",
        "- wrc  -dump  -fd  <fd-list>        Dump SEvent that fd in fd-list                  -\n",
        "- wrc  -dump  -obj [all]            Dump SEvent all, (obj-id, obj-type) only.       -\n",
        "- wrc  -dump  -obj <obj-id>         Dump SEvent that id = obj-id                    -\n",
        "- wrc  -thd   [all]                 Dump Wirecraft thread info all               -\n",
        "- wrc  -thd   <thread-id>           Dump Wirecraft thread(thread-id)             -\n",
        "- wrc  -man   mask [all]|<value>    Display the meaning of mask [all] or <value>    -\n",
        "- wrc  -man   revents [all]|<value> Display the meaning of revents [all] or <value> -\n",
    };
    const char* const dashes =
        "-------------------------------------------------------------------------------------\n";
    Bedrock::logInfo("%s", dashes);
    Bedrock::logInfo("-                           Wirecraft Debug help                                 -\n");
    Bedrock::logInfo("%s", dashes);
    for (const char* line : kLines)
        Bedrock::logInfo("%s", line);
    Bedrock::logInfo("%s", dashes);
}

// An option matches a word that begins with its text.
bool is(const char* word, const char* option)
{
    // The word may be longer than the option but not shorter: "-sockets" is taken as "-sock",
    // while "-so" matches nothing. In an if chain, an option that is the beginning of another
    // would have to be tested after it.
    return std::strncmp(word, option, std::strlen(option)) == 0;
}

// Decimal values; a word that is no number reads as 0.
long long number(const char* word)
{
    // Parsing stops at the first character that is no digit, so "12ab" gives 12 and "0x10" gives
    // 0. Values out of range are clamped to the limits of long long by strtoll, before callers
    // narrow them.
    return std::strtoll(word, nullptr, 10);
}

// The words from `first` on, each followed by a blank, at most 127 characters.
std::string wordList(int argc, char** argv, int first)
{
    std::string text;
    for (int i = first; i < argc; ++i)
        text += std::string(argv[i]) + " ";
    // For display only, so a cut in the middle of a word does no harm: the commands parse argv
    // again and still act on the words that were dropped here.
    if (text.size() > 127)
        text.resize(127);
    return text;
}

void sockCommand(int argc, char** argv)
{
    // argv[0] is "-sock" itself, so the first real argument is argv[1] and argc must be at least
    // 2.
    if (argc < 2) {
        tips("command error: wrc -sock <on|off|more|less|dump|-fd <value>>, reinput it! (wrc -h for help)\n");
        return;
    }
    const char* word = argv[1];
    if (is(word, "on")) {
        // Only the main switch changes; the level and the choice of descriptors stay as they were
        // set before.
        SockTraceFilter::sm_sock_on.store(true);
        tips("Turn on socket event flow dump, please run 'wrc -sock -fd <all>|<fd-list>' to set sock event dump\n");
    } else if (is(word, "off")) {
        SockTraceFilter::Reset();
        tips("Turn off socket event flow dump, reset dump rule to default\n");
    } else if (is(word, "dump")) {
        // No tips frame here, because the rule dump prints its own heading and closing line.
        CDebugControl::ShowSockDumpRule();
    } else if (is(word, "more")) {
        SockTraceFilter::sm_sock_level.store(SOCK_TRACE_MORE);
        tips("Display socket event flow level %d[more]\n", SOCK_TRACE_MORE);
    } else if (is(word, "mid")) {
        SockTraceFilter::sm_sock_level.store(SOCK_TRACE_MID);
        tips("Display socket event flow level %d[middle]\n", SOCK_TRACE_MID);
    } else if (is(word, "less")) {
        SockTraceFilter::sm_sock_level.store(SOCK_TRACE_LESS);
        tips("Display socket event flow level %d[less]\n", SOCK_TRACE_LESS);
    } else if (is(word, "-fd")) {
        if (argc < 3) {
            tips("command error: wrc -dump -fd <all|fd-list>, reinput it! (wrc -h for help)\n");
        } else if (is(argv[2], "all")) {
            SockTraceFilter::sm_all_fd.store(true);
            tips("Display socket event flow. [ALL]\n");
        } else {
            // A set, so "5 5 7" is stored as 5 and 7, although the reply echoes the words as
            // typed.
            std::set<int> fds;
            for (int i = 2; i < argc; ++i)
                fds.insert(static_cast<int>(number(argv[i])));
            // The new list goes in before sm_all_fd is cleared. The other way round, a thread
            // tracing meanwhile could see the "all" flag off while the previous list still
            // applied.
            SockTraceFilter::SetFds(fds);
            SockTraceFilter::sm_all_fd.store(false);
            tips("Display socket event flow, fd: %s\n", wordList(argc, argv, 2).c_str());
        }
    } else {
        tips("command error, unknow param[%s], reinput it! (wrc -h for help)\n", word);
    }
}

void dumpCommand(int argc, char** argv)
{
    if (argc < 2) {
        tips("command error: wrc -dump <-fd|-obj <value>>, reinput it! (wrc -h for help)\n");
        return;
    }
    const char* word = argv[1];
    // Leaving out the value means the same as "all". Past this point, !all guarantees that argv[2]
    // exists.
    const bool all = argc < 3 || is(argv[2], "all");
    if (is(word, "-fd")) {
        if (all) {
            tips("Display all fd info\n");
            // 0 asks for the whole socket table; DumpSockEvent treats values up to 0 that way.
            CDebugControl::DumpSockEvent(0);
            return;
        }
        tips("Display Sevent info socket: %s\n", wordList(argc, argv, 2).c_str());
        // Unlike the trace filter's set, this keeps order and repeats: "7 5 5" prints 7 once and
        // then 5 twice. It cannot be empty here, since argc is at least 3.
        std::vector<int> fds;
        for (int i = 2; i < argc; ++i)
            fds.push_back(static_cast<int>(number(argv[i])));
        CDebugControl::DumpSockArrayEvent(fds.data(), static_cast<int>(fds.size()));
    } else if (is(word, "-obj")) {
        if (all) {
            tips("Display all obj info\n");
            CDebugControl::DumpNethandlerEvent(0);
            return;
        }
        const long long id = number(argv[2]);
        tips("Display obj[%lld] info\n", id);
        CDebugControl::DumpNethandlerEvent(id);
    } else {
        tips("command error, unknow param[%s], reinput it! (wrc -h for help)\n", word);
    }
}

void threadCommand(int argc, char** argv)
{
    // With no id the whole thread map is listed, so this sub-command has no usage error of its
    // own.
    if (argc < 2 || is(argv[1], "all")) {
        tips("Display all thread info\n");
        CDebugControl::DumpThreadModALL();
        return;
    }
    const int id = static_cast<int>(number(argv[1]));
    tips("Display thread[%d] info\n", id);
    CDebugControl::DumpThreadModInfo(id);
}

void manCommand(int argc, char** argv)
{
    if (argc < 2) {
        tips("command error: wrc -man mask|revents, reinput it! (wrc -h for help)\n");
        return;
    }
    const bool all = argc < 3 || is(argv[2], "all");
    if (is(argv[1], "mask")) {
        if (!all) {
            // The word is echoed as typed while the text is worked out from its number: by the
            // list below, 9 is 8 + 1 and gives "9|Read|Timeout|".
            tips("event mask type[%s] = %s\n", argv[2],
                 CDebugControl::MaskText(static_cast<unsigned>(number(argv[2]))).c_str());
            return;
        }
        // These numbers are literals, apart from the SOCK_MASK_ constants that MaskText decodes
        // with. A new or changed bit has to be entered here and in kMaskNames.
        tips("Display all mask info\n");
        REPLY("mask[%d] = None\n", 0);
        REPLY("mask[%d] = Read\n", 1);
        REPLY("mask[%d] = Write\n", 2);
        REPLY("mask[%d] = Except\n", 4);
        REPLY("mask[%d] = Timeout\n", 8);
        REPLY("mask[%d] = Dealing\n", 16);
        REPLY("mask[%d] = Delete\n", 32);
        REPLY("mask[%d] = Protect\n", 2048);
    } else if (is(argv[1], "revents")) {
        if (!all) {
            tips("revents type[%s] = %s\n", argv[2],
                 CDebugControl::ReventsText(static_cast<unsigned>(number(argv[2]))).c_str());
            return;
        }
        // The same double bookkeeping applies to this list and kReventsNames.
        tips("Display all revents info\n");
        REPLY("revents[%d] = VQ_NOPOLL\n", 0);
        REPLY("revents[%d] = VQ_POLLIN\n", 1);
        REPLY("revents[%d] = VQ_POLLPRI\n", 2);
        REPLY("revents[%d] = VQ_POLLOUT\n", 4);
        REPLY("revents[%d] = VQ_POLLERR\n", 8);
        REPLY("revents[%d] = VQ_POLLHUP\n", 16);
        REPLY("revents[%d] = VQ_POLLIN_TIMEOUT\n", 256);
        REPLY("revents[%d] = VQ_POLLOUT_TIMEOUT\n", 512);
        REPLY("revents[%d] = VQ_POLLDEL\n", 1024);
    } else {
        tips("Please reinput wrc -man mask|revents value for help\n");
    }
}

} // namespace

void Version()
{
    WC_LOG_PLAIN(Bedrock::LogInfo, "-------------------------------------------------------------------------------\n");
    WC_LOG_PLAIN(Bedrock::LogInfo, "-           Wirecraft Build:%s, Version:%-7s           -\n", "", "Unknown");
    WC_LOG_PLAIN(Bedrock::LogInfo, "-------------------------------------------------------------------------------\n");
}

int OnConsole(int argc, char** argv)
{
    // The tests run from left to right, so argv is known to be non-null before argv[0] is read. A
    // bare "wrc" lands here too and gets the help text. After this line the sub-commands can rely
    // on argc being at least 1.
    if (argc < 1 || argv == nullptr || argv[0] == nullptr || is(argv[0], "-h")) {
        help();
        return 0;
    }
    const char* word = argv[0];
    if (is(word, "-v"))
        Version();
    else if (is(word, "-sock"))
        sockCommand(argc, argv);
    else if (is(word, "-dump"))
        dumpCommand(argc, argv);
    else if (is(word, "-thd"))
        threadCommand(argc, argv);
    else if (is(word, "-man"))
        manCommand(argc, argv);
    else
        tips("command error, Please refer to the help manual to reinput it! ( wrc -h )\n");
    return 0;
}

bool InitConsoleDebug(bool reportFailure)
{
    using Helper = Component::Detail::CComponentHelper;
    Component::IClient* client = nullptr;
    Component::IFactoryUnknown* found =
        Helper::getComponentFactory("Console", Component::ClassID{"Local"}, Component::ServerInfo::none, client);
    auto* factory = dynamic_cast<IConsole::IFactory*>(found);
    IConsole* console = factory != nullptr ? factory->create() : nullptr;
    // One test covers three cases: no factory was found, the factory is of another type, or it
    // could not create a console. dynamic_cast gives null for a null pointer as well as for a
    // foreign type.
    if (console == nullptr) {
        // A host without a console is an ordinary set-up, kept in the log only.
        if (reportFailure)
            WC_LOG(Bedrock::LogInfo, "Get IConsole component failed. 0x%X\n",
                   static_cast<unsigned>(Bedrock::getLastError()));
        // There is no console to release on this path, but the client filled in by the lookup
        // still has to be given back.
        Helper::release(client);
        return false;
    }
    Helper::makeComponentInstance(console);
    Helper::setAsCurrentUser(client);
    const bool registered = console->registerCommand(IConsole::Command(&OnConsole), "wrc", "wrc [-h]");
    // Both references are dropped before the result is looked at, so success and refusal share one
    // clean-up; neither pointer may be used below.
    Helper::release(console);
    Helper::release(client);
    if (!registered) {
        if (reportFailure)
            WC_LOG(Bedrock::LogWarn, "Register IConsole command failed. 0x%X\n",
                   static_cast<unsigned>(Bedrock::getLastError()));
        return false;
    }
    return true;
}

} // namespace Wirecraft
} // namespace Varnak

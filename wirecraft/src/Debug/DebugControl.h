#pragma once

// The framework's console: the command "wrc" registered with the "Console"
// component, the socket, handler and thread dumps it prints, and the version
// banner. Everything is logged at info level.

#include <cstdint>
#include <string>

namespace Varnak {
namespace Wirecraft {

// Registers "wrc" with the console component; false when there is none or it
// refuses, logged with the reason when reportFailure is set.
bool InitConsoleDebug(bool reportFailure = true);
// The command: the words typed after "wrc". Always 0.
int OnConsole(int argc, char** argv);
void Version();

class CDebugControl {
public:
    static void ShowSockDumpRule();
    static void DumpThreadModALL();
    static void DumpThreadModInfo(int threadId);

    // On the public pool; nothing when it does not exist.
    static void DumpSockEvent(int fd);
    static void DumpSockArrayEvent(const int* fds, int count);
    static void DumpNethandlerEvent(std::int64_t id);

    // "35|Read|Write|Delete|", "0|VQ_NOPOLL|" (at most 127 characters).
    static std::string MaskText(unsigned mask);
    static std::string ReventsText(unsigned revents);
};

} // namespace Wirecraft
} // namespace Varnak

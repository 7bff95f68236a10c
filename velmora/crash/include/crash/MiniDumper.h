#pragma once

#include <csignal>
#include <string>

// Writes a full-memory dump of the process when it dies from a fatal signal
// (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT), through std::terminate or from
// a call of a pure virtual function.
//
// The dump is an ELF core file that gdb opens together with the program:
//   gdb <program> <prefix>-<yyyyMMdd>-<hhmmss>-<pid>.dmp
// It is written into the current directory at the moment of the crash (the
// application directory once main() has made it current), with mode 0600,
// because it holds everything the process had in memory, passwords included.
//
// Call Install() first thing in main(), before any thread is started.
class CMiniDumper {
public:
    // Installs the handlers once per process; later calls change nothing.
    // A null prefix names the dumps " -<date>-<time>-<pid>.dmp". Returns 0.
    static int Install(const char* prefix);

    // Writes a dump of the running process now and lets it go on. Returns 1.
    static int DoMiniDump();

    // Called by the C++ run time on a call of a pure virtual function: writes
    // the dump and ends the process with SIGABRT. Before Install it only ends
    // the process as the run time would.
    [[noreturn]] static void PureCallHandler();

private:
    CMiniDumper() = default;

    static void SignalHandler(int signo, siginfo_t* info, void* context);
    static void TerminateHandler();
    static int DoMiniDump(int signo, const siginfo_t* info, const void* context, bool fatal);

    int m_hFile = -1;           // dump being written, -1 otherwise
    std::string m_strPrefix;    // dump name prefix; fixed after Install
    void* m_pReserve = nullptr; // working memory of the dump writer, made at Install

    static CMiniDumper s_instance;
};

// The driver of a fuzz target when the compiler has no libFuzzer (GCC): it
// takes the libFuzzer arguments that matter here and calls the target's
// LLVMFuzzerTestOneInput.
//   target [-runs=N] [-max_total_time=S] [-seed=N] [-timeout=S] [-rss_limit_mb=M]
//          file-or-directory...
// Every corpus file is replayed first; then, up to N runs or S seconds,
// inputs mutated from the corpus (bytes flipped, inserted, removed, inputs
// cut and spliced). -runs=0 only replays. A crash ends the process, as with
// libFuzzer, after the input that caused it is written to crash-<sha1> in the
// working directory (so a crash found anywhere can be replayed: give that file
// as the input); so does a file or directory that cannot be read, so that a
// misnamed corpus never passes as an empty one. As with libFuzzer, one input
// that runs longer than -timeout seconds, or a resident set above
// -rss_limit_mb MiB, ends the process as a crash does (0: no bound, the
// default here).

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <openssl/sha.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// Present when a sanitizer is linked in: its reports end the process without a signal.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace {

// The input being run, for the crash handlers.
const std::string* volatile g_current = nullptr;

void Say(const char* text)
{
    if (::write(STDERR_FILENO, text, std::strlen(text)) < 0)
        return;
}

// Writes the current input to crash-<sha1>, once. Runs inside a signal
// handler or a sanitizer's death callback: only system calls and a digest of
// memory that is already there.
void WriteCrashingInput()
{
    static volatile sig_atomic_t written = 0;
    const std::string* input = g_current;
    if (!input || written)
        return;
    written = 1;
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(input->data()), input->size(), digest);
    char name[6 + 2 * SHA_DIGEST_LENGTH + 1] = "crash-";
    static const char hex[] = "0123456789abcdef";
    for (int i = 0; i < SHA_DIGEST_LENGTH; ++i) {
        name[6 + 2 * i] = hex[digest[i] >> 4];
        name[7 + 2 * i] = hex[digest[i] & 15];
    }
    name[sizeof name - 1] = '\0';
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Say("==fuzz== the crashing input cannot be written\n");
        return;
    }
    std::size_t done = 0;
    while (done < input->size()) {
        const ssize_t n = ::write(fd, input->data() + done, input->size() - done);
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    Say("==fuzz== crashing input written to ");
    Say(name);
    Say("\n");
}

const int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP};
struct sigaction g_previous[sizeof kFatalSignals / sizeof kFatalSignals[0]];

// Writes the input, then gives the signal back to whoever had it before (a
// sanitizer's report, or the default end): returning re-runs the faulting
// instruction, and abort() raises again.
void OnFatalSignal(int signal)
{
    WriteCrashingInput();
    for (std::size_t i = 0; i < sizeof kFatalSignals / sizeof kFatalSignals[0]; ++i)
        if (kFatalSignals[i] == signal)
            ::sigaction(signal, &g_previous[i], nullptr);
    if (signal == SIGTRAP) // execution would go on after the trap
        ::raise(signal);
}

void InstallCrashHandlers()
{
    for (std::size_t i = 0; i < sizeof kFatalSignals / sizeof kFatalSignals[0]; ++i) {
        struct sigaction action {};
        action.sa_handler = OnFatalSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_NODEFER;
        ::sigaction(kFatalSignals[i], &action, &g_previous[i]);
    }
    if (__sanitizer_set_death_callback)
        __sanitizer_set_death_callback(WriteCrashingInput);
}

// False when the path, or a file below it, cannot be read.
bool AddInputs(const std::string& path, std::vector<std::string>& inputs)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return false;
    if (S_ISDIR(info.st_mode)) {
        DIR* dir = ::opendir(path.c_str());
        if (!dir)
            return false;
        std::vector<std::string> names;
        while (dirent* entry = ::readdir(dir))
            if (entry->d_name[0] != '.')
                names.push_back(path + "/" + entry->d_name);
        ::closedir(dir);
        std::sort(names.begin(), names.end());
        for (const std::string& name : names)
            if (!AddInputs(name, inputs))
                return false;
        return true;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    inputs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// When the input being run started, in steady-clock milliseconds; 0 between inputs.
std::atomic<long long> g_inputStart{0};

long long NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The resident set of the process in MiB, from /proc/self/statm.
long ResidentMiB()
{
    const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char text[128] = {};
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    long pages = 0;
    if (n <= 0 || std::sscanf(text, "%*s %ld", &pages) != 1)
        return 0;
    return pages * (::sysconf(_SC_PAGESIZE) / 1024) / 1024;
}

// Watches the input being run from a thread of its own, as libFuzzer does:
// over a bound, the input is written and the process ends.
void StartWatchdog(double timeoutSeconds, long rssLimitMiB)
{
    if (timeoutSeconds <= 0 && rssLimitMiB <= 0)
        return;
    std::thread([timeoutSeconds, rssLimitMiB] {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const long long start = g_inputStart.load();
            char line[160] = {};
            if (timeoutSeconds > 0 && start > 0 && NowMs() - start > timeoutSeconds * 1000)
                std::snprintf(line, sizeof line, "==fuzz== an input ran longer than %g s\n", timeoutSeconds);
            const long rss = rssLimitMiB > 0 ? ResidentMiB() : 0;
            if (!line[0] && rss > rssLimitMiB)
                std::snprintf(line, sizeof line, "==fuzz== the resident set reached %ld MiB, above %ld MiB\n", rss,
                              rssLimitMiB);
            if (line[0]) {
                Say(line);
                WriteCrashingInput();
                ::_exit(70);
            }
        }
    }).detach();
}

void Run(const std::string& input)
{
    g_current = &input;
    g_inputStart = NowMs();
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    g_inputStart = 0;
    g_current = nullptr;
}

std::string Mutate(const std::vector<std::string>& corpus, std::mt19937& random)
{
    std::string input = corpus.empty() ? std::string() : corpus[random() % corpus.size()];
    const int steps = 1 + static_cast<int>(random() % 8);
    for (int i = 0; i < steps; ++i) {
        const std::size_t at = input.empty() ? 0 : random() % input.size();
        switch (random() % 6) {
        case 0:
            if (!input.empty())
                input[at] = static_cast<char>(input[at] ^ (1 << (random() % 8)));
            break;
        case 1:
            input.insert(at, 1, static_cast<char>(random() % 256));
            break;
        case 2:
            if (!input.empty())
                input.erase(at, 1 + random() % 16);
            break;
        case 3:
            input.insert(at, 1, '\0');
            break;
        case 4:
            if (!corpus.empty()) {
                const std::string& other = corpus[random() % corpus.size()];
                input.insert(at, other.substr(0, random() % (other.size() + 1)));
            }
            break;
        default:
            input.resize(at);
            break;
        }
    }
    return input;
}

} // namespace

int main(int argc, char** argv)
{
    long runs = -1;
    double seconds = 0;
    unsigned seed = 1;
    double timeout = 0;
    long rssLimit = 0;
    std::vector<std::string> corpus;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("-runs=", 0) == 0)
            runs = std::atol(arg.c_str() + 6);
        else if (arg.rfind("-max_total_time=", 0) == 0)
            seconds = std::atof(arg.c_str() + 16);
        else if (arg.rfind("-seed=", 0) == 0)
            seed = static_cast<unsigned>(std::atol(arg.c_str() + 6));
        else if (arg.rfind("-timeout=", 0) == 0)
            timeout = std::atof(arg.c_str() + 9);
        else if (arg.rfind("-rss_limit_mb=", 0) == 0)
            rssLimit = std::atol(arg.c_str() + 14);
        else if (arg[0] != '-' && !AddInputs(arg, corpus)) {
            std::fprintf(stderr, "ERROR: cannot read the input %s\n", arg.c_str());
            return 1;
        }
    }
    InstallCrashHandlers();
    StartWatchdog(timeout, rssLimit);
    for (const std::string& input : corpus)
        Run(input);
    std::printf("replayed %zu inputs\n", corpus.size());
    if (runs == 0 || (runs < 0 && seconds <= 0))
        return 0;
    std::mt19937 random(seed);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds > 0 ? seconds : 1e9);
    long done = 0;
    while ((runs < 0 || done < runs) && std::chrono::steady_clock::now() < end) {
        Run(Mutate(corpus, random));
        ++done;
    }
    std::printf("ran %ld mutated inputs\n", done);
    return 0;
}

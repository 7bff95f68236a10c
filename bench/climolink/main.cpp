// 1,000 sequential lamp controls to the fake controller on 127.0.0.1 through
// the client library, against a plain blocking-socket client sending the
// controller the same request texts and reading each answer to its NUL.
// Twice: with a controller that answers at once (a figure: the library's
// answer crosses a reactor thread, which costs more than the answer itself),
// and with one that answers 1 ms after each request, as a controller on the
// local network does. It ends with its target line, for example:
//   target lamp controls, 1 ms controller, vs a plain blocking client: 0.97 x vs 0.9 x -> met
// ("-> met" at 0.9 x or more).

#include <BenchTarget.h>

#include <ambixsim/FakeController.h>
#include <climolink/AmbixApi.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const int kCalls = 1000;
const int kRounds = 5;
const int kDeviceAnswerUs = 1000; // a controller on the local network

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double RunLibrary(long handle)
{
    ControlOrdinaryLamp lamp = {};
    std::strcpy(lamp.DeviceID, "lamp-1");
    std::strcpy(lamp.DeviceType, "CommLight");
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCalls; ++i) {
        lamp.On = i % 2;
        if (AMBIX_API_ControlOrdinaryLamp(handle, &lamp) != 0) {
            std::fprintf(stderr, "control %d failed\n", i);
            return -1;
        }
    }
    return Seconds(start);
}

// The plain client: one blocking socket, each request written whole, its
// answer read up to the NUL.
double RunPlain(int port, const std::vector<std::string>& bodies)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<unsigned short>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    char buffer[4096];
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCalls; ++i) {
        std::string text = "POST\r\nSeq:" + std::to_string(i + 1) + "\r\nAction:Control\r\n\r\n" +
                           bodies[static_cast<std::size_t>(i) % bodies.size()];
        text.push_back('\0');
        if (::send(fd, text.data(), text.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(text.size()))
            break;
        bool done = false;
        while (!done) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) {
                ::close(fd);
                return -1;
            }
            done = std::memchr(buffer, '\0', static_cast<std::size_t>(n)) != nullptr;
        }
    }
    const double elapsed = Seconds(start);
    ::close(fd);
    return elapsed;
}

} // namespace

int main()
{
    AmbixSim::FakeController controller;
    if (!controller.Start() || !AMBIX_API_Init(nullptr, nullptr)) {
        std::fprintf(stderr, "cannot start\n");
        return 1;
    }
    int error = 0;
    const long handle = AMBIX_API_Login("127.0.0.1", controller.Port(), &error);
    if (handle == 0) {
        std::fprintf(stderr, "login failed: %d\n", error);
        return 1;
    }
    // The request texts the library sends, as the controller saw them.
    controller.ClearRequests();
    if (RunLibrary(handle) < 0)
        return 1;
    std::vector<std::string> bodies;
    for (const AmbixSim::SeenRequest& r : controller.Requests())
        if (r.action == "Control" && bodies.size() < 2)
            bodies.push_back(r.body);

    struct Ratio {
        double library, plain;
    };
    // Rounds take turns, so a busy moment of the machine hits both sides.
    auto measure = [&](int delayUs) -> Ratio {
        controller.SetAnswerDelayUs(delayUs);
        std::vector<double> library, plain;
        for (int round = 0; round < kRounds; ++round) {
            library.push_back(RunLibrary(handle));
            plain.push_back(RunPlain(controller.Port(), bodies));
            controller.ClearRequests();
        }
        std::sort(library.begin(), library.end());
        std::sort(plain.begin(), plain.end());
        if (library.front() <= 0 || plain.front() <= 0)
            return {-1, -1};
        const double libMedian = library[kRounds / 2], plainMedian = plain[kRounds / 2];
        std::printf("%d sequential lamp controls, controller answering after %d us, median of %d rounds\n", kCalls,
                    delayUs, kRounds);
        std::printf("  Climolink           %8.1f ms  (%.1f us a call, best %.1f ms)\n", libMedian * 1e3,
                    libMedian * 1e6 / kCalls, library.front() * 1e3);
        std::printf("  plain socket client %8.1f ms  (%.1f us a call, best %.1f ms)\n", plainMedian * 1e3,
                    plainMedian * 1e6 / kCalls, plain.front() * 1e3);
        std::printf("  throughput ratio (Climolink / plain): %.2fx\n", plainMedian / libMedian);
        return {libMedian, plainMedian};
    };
    const Ratio atOnce = measure(0);
    const Ratio device = measure(kDeviceAnswerUs);
    AMBIX_API_Logout(handle);
    if (atOnce.library < 0 || device.library < 0) {
        std::fprintf(stderr, "a run failed\n");
        return 1;
    }
    Bench::PrintTarget("lamp controls, 1 ms controller, vs a plain blocking client", device.plain / device.library,
                       Bench::Goal::AtLeast, 0.9, "x");
    return 0;
}

// Measures the bus facilities against their plain counterparts and prints the
// ratios: event publication vs calling the same callbacks in a loop, a bus
// method call vs a virtual call, and the worker pool vs Asio's thread pool.
//
// It ends with one line per target, for example:
//   target publish to 1 copying subscriber(s) vs direct calls: 1.40 x vs 3 x -> met
//   target publish to 8 copying subscriber(s) vs direct calls: 1.09 x vs 3 x -> met
//   target bus method call: 69.00 ns vs 1000 ns -> met
//   target TaskPool throughput vs asio::thread_pool: 4.25 x vs 0.5 x -> met
// (each "-> missed" when on the wrong side of its limit).

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>

#include <BenchTarget.h>
#include <BenchTiming.h>

#include <foundation/BusCall.h>
#include <foundation/ComInvoker.h>
#include <foundation/EventBus.h>
#include <foundation/TaskPool.h>
#include <host/SvrBus.h>

namespace BenchEvents {
struct DeviceEvent {
    long deviceId = 0;
    std::string strName;
};
struct OtherEvent {
    int n = 0;
};
} // namespace BenchEvents

namespace {

using BenchEvents::DeviceEvent;

using Bench::NsPerOp;

std::atomic<long> g_sink{0};

struct Row {
    std::string strWhat;
    double busNs;
    double plainNs;
};

void PrintRow(const Row& row)
{
    std::printf("%-44s %10.1f ns %10.1f ns %8.2fx\n", row.strWhat.c_str(), row.busNs, row.plainNs,
                row.plainNs > 0 ? row.busNs / row.plainNs : 0.0);
}

struct Target {
    std::string strName;
    double value;
    Bench::Goal goal;
    double limit;
    const char* pszUnit;
};

// Subscribers either do nothing or copy the event, as the system's
// subscribers do before handing it to their own thread.
std::function<void(const DeviceEvent&)> MakeCallback(bool bCopy)
{
    if (bCopy) {
        return [](const DeviceEvent& e) {
            DeviceEvent copy = e;
            g_sink.fetch_add(static_cast<long>(copy.strName.size()), std::memory_order_relaxed);
        };
    }
    return [](const DeviceEvent& e) { g_sink.fetch_add(e.deviceId, std::memory_order_relaxed); };
}

void BenchPublish(std::vector<Row>& rows, std::vector<Target>& targets)
{
    const DeviceEvent event{42, "decoder on the second floor, hall B"};
    for (bool bCopy : {false, true}) {
        for (int nSubscribers : {0, 1, 8}) {
            Foundation::CEventBus bus;
            // Other event types on the bus, as in the running program.
            for (int i = 0; i < 8; ++i)
                bus.Subscribe<BenchEvents::OtherEvent>([](const BenchEvents::OtherEvent&) {});
            std::vector<std::function<void(const DeviceEvent&)>> direct;
            for (int i = 0; i < nSubscribers; ++i) {
                bus.Subscribe<DeviceEvent>(MakeCallback(bCopy));
                direct.push_back(MakeCallback(bCopy));
            }
            const long nOps = 2000000;
            const double busNs = NsPerOp(nOps, [&](long n) {
                for (long i = 0; i < n; ++i)
                    bus.Publish(event);
            });
            const double plainNs = NsPerOp(nOps, [&](long n) {
                for (long i = 0; i < n; ++i)
                    for (auto& f : direct)
                        f(event);
            });
            rows.push_back({"publish, " + std::to_string(nSubscribers) + " subscriber(s), " +
                                (bCopy ? "copying" : "empty") + " callback",
                            busNs, plainNs});
            // The system's subscribers copy the event: those runs carry the goal.
            if (bCopy && nSubscribers > 0)
                targets.push_back(
                    {"publish to " + std::to_string(nSubscribers) + " copying subscriber(s) vs direct calls",
                     busNs / plainNs, Bench::Goal::AtMost, 3.0, "x"});
        }
    }
}

class IService {
public:
    virtual ~IService() = default;
    virtual long FindDevice(long lDeviceId) = 0;
};

class Service : public IService {
public:
    long FindDevice(long lDeviceId) override { return lDeviceId + 1; }
};

void BenchBusCall(std::vector<Row>& rows, std::vector<Target>& targets)
{
    nsPlatSvrMgr::CSvrBus bus(1);
    Service service;
    SvrBusContext* pContext = bus.GetContext();
    // A registry of realistic size: two components with a few methods each.
    for (const char* pszComponent : {"Nodolink", "Panolink"})
        for (const char* pszMethod : {"AddDevice", "DeleteDevice", "FindDevice", "GetAllDevices", "init", "unInit"})
            pContext->RegisterMethod(pszComponent, pszMethod, Foundation::MakeInvoker(&service, &Service::FindDevice));
    IService* pInterface = &service;
    const long nOps = 1000000;
    const double busNs = NsPerOp(nOps, [&](long n) {
        long sum = 0;
        for (long i = 0; i < n; ++i)
            sum += Foundation::CallBusMethod<long>(pContext, "Nodolink", "FindDevice", 0L, i);
        g_sink += sum;
    });
    const double plainNs = NsPerOp(nOps, [&](long n) {
        long sum = 0;
        for (long i = 0; i < n; ++i) {
            IService* volatile p = pInterface; // keep the call virtual
            sum += p->FindDevice(i);
        }
        g_sink += sum;
    });
    rows.push_back({"bus call (GetMethod + Invoke) vs virtual", busNs, plainNs});
    targets.push_back({"bus method call", busNs, Bench::Goal::AtMost, 1000.0, "ns"});
}

// Both pools are made per round, fed 100,000 empty tasks and then drained and
// stopped (TaskPool's destructor, asio's join), so both are measured alike.
void BenchPool(std::vector<Row>& rows, std::vector<Target>& targets)
{
    const long nTasks = 100000;
    const double poolNs = NsPerOp(
        nTasks,
        [&](long n) {
            Foundation::TaskPool pool(8);
            for (long i = 0; i < n; ++i)
                pool.Schedule([] {});
        },
        7);
    const double asioNs = NsPerOp(
        nTasks,
        [&](long n) {
            boost::asio::thread_pool asio(8);
            for (long i = 0; i < n; ++i)
                boost::asio::post(asio, [] {});
            asio.join();
        },
        7);
    rows.push_back({"100000 empty tasks: TaskPool vs asio (8 thr)", poolNs, asioNs});
    targets.push_back({"TaskPool throughput vs asio::thread_pool", asioNs / poolNs, Bench::Goal::AtLeast, 0.5, "x"});
    std::printf("   TaskPool %.0f tasks/s, asio::thread_pool %.0f tasks/s\n", 1e9 / poolNs, 1e9 / asioNs);
}

} // namespace

int main()
{
    std::vector<Row> rows;
    std::vector<Target> targets;
    BenchPublish(rows, targets);
    BenchBusCall(rows, targets);
    BenchPool(rows, targets);
    std::printf("%-44s %13s %13s %9s\n", "measurement (per operation)", "bus", "plain", "ratio");
    for (const Row& row : rows)
        PrintRow(row);
    for (const Target& target : targets)
        Bench::PrintTarget(target.strName.c_str(), target.value, target.goal, target.limit, target.pszUnit);
    return 0;
}

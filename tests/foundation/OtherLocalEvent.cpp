// A second event type named like the one in EventBusTest.cpp, also of
// internal linkage.
#include <foundation/EventBus.h>

using Foundation::CEventBus;

namespace {
struct LocalEvent {
    int n = 0;
};
} // namespace

void SubscribeOtherLocalEvent(CEventBus& bus, int* pSum)
{
    bus.Subscribe<LocalEvent>([pSum](const LocalEvent& e) { *pSum += e.n; });
}

void PublishOtherLocalEvent(CEventBus& bus, int n)
{
    bus.Publish(LocalEvent{n});
}

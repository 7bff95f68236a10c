// Test module B: publishes an event and calls module A through the bus.
#include <foundation/BusCall.h>
#include <foundation/ComInvoker.h>
#include <foundation/EventBus.h>
#include <foundation/ModuleExport.h>
#include <foundation/TaskPool.h>

#include "TestEvents.h"

namespace {

int g_nCreatorRuns = 0;

class CSvcB {
public:
    explicit CSvcB(SvrBusContext* pContext) : m_pContext(pContext)
    {
        pContext->RegisterMethod("SvcB", "PingAndAdd", Foundation::MakeInvoker(this, &CSvcB::PingAndAdd));
        pContext->RegisterMethod("SvcB", "CreatorRuns", Foundation::MakeInvoker(this, &CSvcB::CreatorRuns));
        pContext->RegisterMethod("SvcB", "PingLater", Foundation::MakeInvoker(this, &CSvcB::PingLater));
    }

    // Publishes to whoever listens, then asks module A to add.
    long PingAndAdd(long n)
    {
        m_pContext->pEventBus->Publish(HostModuleTest::PingEvent{n});
        return Foundation::CallBusMethod<long>(m_pContext, "SvcA", "Add", -1L, n, 1L);
    }
    int CreatorRuns() { return g_nCreatorRuns; }

    // Queues tasks on the host's pool that publish from a worker thread.
    bool PingLater(long n)
    {
        SvrBusContext* pContext = m_pContext;
        for (long i = 0; i < n; ++i)
            pContext->pTaskPool->Schedule([pContext] { pContext->pEventBus->Publish(HostModuleTest::PingEvent{1}); });
        return true;
    }

private:
    SvrBusContext* m_pContext;
};

void CreateSvcB(SvrBusContext* pContext, const char*)
{
    ++g_nCreatorRuns;
    pContext->RegisterObject("SvcB", boost::any(boost::shared_ptr<CSvcB>(new CSvcB(pContext))));
}

} // namespace

VELMORA_REGISTER_IMPL_OBJECT(CreateSvcB);

VELMORA_MODULE_ENTRY_POINTS("TestSvcB")

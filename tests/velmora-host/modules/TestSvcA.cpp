// Test module A: a service object with bus methods and an event subscription,
// made by the first of two creators.
#include <vector>

#include <foundation/ComInvoker.h>
#include <foundation/EventBus.h>
#include <foundation/ModuleExport.h>

#include "TestEvents.h"

namespace {

// One entry for each creator run, in the order they ran; the context's address is kept as a number
// so it can be sent over the bus and compared.
std::vector<unsigned long long> g_creatorContexts;

class CSvcA {
public:
    explicit CSvcA(SvrBusContext* pContext)
    {
        pContext->RegisterMethod("SvcA", "Add", Foundation::MakeInvoker(this, &CSvcA::Add));
        pContext->RegisterMethod("SvcA", "Pings", Foundation::MakeInvoker(this, &CSvcA::Pings));
        pContext->RegisterMethod("SvcA", "CreatorContexts", Foundation::MakeInvoker(this, &CSvcA::CreatorContexts));
        // The handler captures this, so the object has to live as long as events can be delivered.
        pContext->pEventBus->Subscribe<HostModuleTest::PingEvent>(
            [this](const HostModuleTest::PingEvent& e) { m_nPings += e.nValue; });
    }

    long Add(long a, long b) { return a + b; }
    long Pings() { return m_nPings; }
    std::vector<unsigned long long> CreatorContexts() { return g_creatorContexts; }

private:
    long m_nPings = 0;
};

void CreateSvcA(SvrBusContext* pContext, const char*)
{
    g_creatorContexts.push_back(reinterpret_cast<unsigned long long>(pContext));
    boost::shared_ptr<CSvcA> pService(new CSvcA(pContext));
    // The box holds a shared pointer, so the service lives on after the local pService is gone.
    pContext->RegisterObject("SvcA", boost::any(pService));
}

void CreateSecond(SvrBusContext* pContext, const char*)
{
    // Registers no object and leaves just its entry, which shows that a second creator ran and
    // with which context.
    g_creatorContexts.push_back(reinterpret_cast<unsigned long long>(pContext));
}

} // namespace

VELMORA_REGISTER_IMPL_OBJECT(CreateSvcA);
VELMORA_REGISTER_IMPL_OBJECT(CreateSecond);

VELMORA_MODULE_ENTRY_POINTS("TestSvcA")

// The service's frame on the bus: its registrations, the function modules
// getFuncMdl hands out, init and unInit.

#include "PanolinkFixture.h"

#include <ProgramLogLines.h>
#include <foundation/BusCall.h>
#include <foundation/ComInvoker.h>
#include <services/tvwall/IPTZ.h>
#include <services/tvwall/IPrePlan.h>
#include <services/tvwall/IRealPlay.h>
#include <services/tvwall/ITVWall.h>

#include <set>
#include <thread>
#include <vector>

using namespace Panolink;

namespace {

// Records what a module registers on the bus while passing it on.
struct RegistrationLog {
    // The bus's own functions, copied before the hooks go in. Forwarding through the live context
    // instead would call the hooks again without end.
    SvrBusContext original{};
    std::vector<std::string> objects;
    std::vector<std::string> methods;

    // Static, because the context holds a plain function pointer beside a host pointer; the host
    // carries the log. The call is noted first and then passed on, and the module gets the bus's
    // own answer.
    static bool Method(void* pHost, const char* component, const char* method,
                       boost::shared_ptr<Foundation::IComInvoker> invoker)
    {
        auto* self = static_cast<RegistrationLog*>(pHost);
        self->methods.push_back(std::string(component) + "." + method);
        return self->original.RegisterMethod(component, method, invoker);
    }
    static bool Object(void* pHost, const char* name, const boost::any& object)
    {
        auto* self = static_cast<RegistrationLog*>(pHost);
        self->objects.push_back(name);
        return self->original.RegisterObject(name, object);
    }
};

class EntityTest : public PanolinkFixture {
protected:
    // The cast lets tests ask for kinds the enumeration does not name, such as 4 and -1.
    ISDKFuncBase* Module(int kind) { return m_tvWall->getFuncMdl(static_cast<sdk_func_mdl_e>(kind)); }
};

TEST_F(EntityTest, RegistersOneObjectAndThreeMethodsInOrder)
{
    // A second bus with Nodolink only, whose registrations Panolink's load is watched on.
    m_tvWall.reset();
    m_devices.reset();
    m_loader.reset(new nsPlatSvrMgr::CPlatSvrMgr(QString::fromLocal8Bit(qgetenv("VELMORA_APP_DIR"))));
    // Fetched again, because the pointer held so far belongs to the loader just replaced.
    m_bus = m_loader->GetSvrBus();
    // Loaded before the hooks are in place, so its own registrations stay out of the log.
    ASSERT_TRUE(m_loader->LoadSvr(QStringLiteral("Nodolink.dll")));

    RegistrationLog log;
    SvrBusContext* pContext = m_bus->GetContext();
    // Must come before the four assignments below, which overwrite what is saved here.
    log.original = *pContext;
    pContext->RegisterMethod.pHost = &log;
    pContext->RegisterMethod.pfn = &RegistrationLog::Method;
    pContext->RegisterObject.pHost = &log;
    pContext->RegisterObject.pfn = &RegistrationLog::Object;
    TestSupport::ConsoleLines console;
    const bool loaded = m_loader->LoadSvr(QStringLiteral("Panolink.dll"));
    const std::string loadOutput = console.Text();
    *pContext = log.original;
    // Checked after the context is restored: a failing ASSERT leaves the test at once, and the bus
    // would keep pointers to a log that no longer exists.
    ASSERT_TRUE(loaded);

    EXPECT_EQ(loadOutput, "-----Run SDKEntityImpl------\n");
    EXPECT_EQ(log.objects, std::vector<std::string>({"Panolink"}));
    EXPECT_EQ(log.methods, std::vector<std::string>({"Panolink.init", "Panolink.unInit", "Panolink.getFuncMdl"}));
    // Shows that the hook passed the object on and did not merely note it.
    EXPECT_FALSE(m_bus->GetObject("Panolink").empty());

    console.Clear();
    // Destroying the loader must end the service; the console was cleared first, so the text comes
    // from this step.
    m_loader.reset();
    EXPECT_NE(console.Text().find("----End SDKEntityImpl-----\n"), std::string::npos) << console.Text();
}

TEST_F(EntityTest, GetFuncMdlHandsOutFourModules)
{
    std::set<ISDKFuncBase*> modules;
    for (int kind = 0; kind <= 3; ++kind) {
        SCOPED_TRACE(kind);
        ISDKFuncBase* pModule = Module(kind);
        ASSERT_NE(pModule, nullptr);
        EXPECT_EQ(pModule->type(), kind);
        EXPECT_EQ(Module(kind), pModule) << "asked twice";
        // The set drops duplicates, so a size of four proves that no two kinds share a module.
        modules.insert(pModule);
    }
    EXPECT_EQ(modules.size(), 4u);
    // Each is its interface, seen from this binary.
    EXPECT_NE(dynamic_cast<ITVWall*>(Module(SDK_FUNC_TVWALL)), nullptr);
    EXPECT_NE(dynamic_cast<IPTZ*>(Module(SDK_FUNC_PTZ)), nullptr);
    EXPECT_NE(dynamic_cast<IPrePlan*>(Module(SDK_FUNC_PREPLAN)), nullptr);
    EXPECT_NE(dynamic_cast<IRealPlay*>(Module(SDK_FUNC_REALPLAY)), nullptr);

    EXPECT_EQ(Module(4), nullptr);
    EXPECT_EQ(Module(-1), nullptr);
    // The kind boxed as int matches no overload.
    EXPECT_EQ(Foundation::CallBusMethod<ISDKFuncBase*>(m_bus->GetContext(), "Panolink", "getFuncMdl",
                                                       static_cast<ISDKFuncBase*>(nullptr), 3),
              nullptr);
    // The same call with the kind boxed as its enumeration finds the module, so the null above
    // comes from the argument's type and not from the names.
    EXPECT_TRUE(Foundation::CallBusMethod<ISDKFuncBase*>(m_bus->GetContext(), "Panolink", "getFuncMdl",
                                                         static_cast<ISDKFuncBase*>(nullptr),
                                                         SDK_FUNC_PTZ) == Module(SDK_FUNC_PTZ));
}

TEST_F(EntityTest, UnInitEndsOnlyRealPlay)
{
    // Kinds 0 to 2 must come through init and unInit as the same objects.
    ISDKFuncBase* before[3] = {Module(0), Module(1), Module(2)};
    EXPECT_TRUE(m_tvWall->init());
    EXPECT_TRUE(m_tvWall->unInit());
    EXPECT_TRUE(m_tvWall->unInit()) << "a second unInit deletes nothing";
    EXPECT_TRUE(m_tvWall->init());
    for (int kind = 0; kind < 3; ++kind)
        EXPECT_EQ(Module(kind), before[kind]) << kind;

    // Not compared with an earlier pointer, since a new object may land at the address of the
    // deleted one.
    ISDKFuncBase* pRealPlay = Module(SDK_FUNC_REALPLAY);
    ASSERT_NE(pRealPlay, nullptr) << "made anew";
    EXPECT_EQ(pRealPlay->type(), SDK_FUNC_REALPLAY);
    EXPECT_EQ(Module(SDK_FUNC_REALPLAY), pRealPlay);
}

TEST_F(EntityTest, GetFuncMdlRacingUnInit)
{
    // Pages on other threads ask for the real-play module while the program
    // ends it; the module pointer is never read half-changed.
    const int rounds = 300;
    // Ends the module over and over while the test's own thread asks for it, which makes
    // getFuncMdl create it again on demand.
    std::thread ender([this] {
        for (int i = 0; i < rounds; ++i)
            m_tvWall->unInit();
    });
    int handedOut = 0;
    // The pointer is compared with null but not followed, because the other thread may delete the
    // module right after it is handed out.
    for (int i = 0; i < rounds; ++i)
        handedOut += Module(SDK_FUNC_REALPLAY) != nullptr ? 1 : 0;
    // Joined before the module is used below; from here on nothing ends it behind the test's back.
    ender.join();
    EXPECT_EQ(handedOut, rounds);
    EXPECT_EQ(Module(SDK_FUNC_REALPLAY)->type(), SDK_FUNC_REALPLAY);
}

} // namespace

// What the module registers on a bus: its objects and the methods of the
// component "Nodolink" in their order, each taking exactly its argument
// types and answering with exactly its result type.

#include <foundation/ComInvoker.h>
#include <foundation/EventBus.h>
#include <foundation/ModuleExport.h>
#include <foundation/SvrBusContext.h>
#include <foundation/TaskPool.h>
#include <services/devicemgr/DeviceEvents.h>
#include <services/devicemgr/DeviceMgr.h>
#include <simworld/SimControl.h>

#include <QByteArray>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace DeviceMgr;
using velmora::sim::SimControl;

namespace {

// Loads the module library by hand and gives it a context made here, so that the test sees the raw
// registrations. The two static callbacks write what the module registers into the fixture's lists
// and maps; the tests then compare the order or call the recorded invokers directly, without a
// proxy in between.
class RegistrationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        // An empty world: no decoder and no platform can answer, so the calls in the tests meet no
        // device.
        ASSERT_TRUE(SimControl::loadWorldText("{\"decoders\": [], \"platforms\": []}", &error)) << error;
        const QByteArray appDir = qgetenv("VELMORA_APP_DIR");
        ASSERT_FALSE(appDir.isEmpty()) << "VELMORA_APP_DIR is not set";
        const std::string path = appDir.toStdString() + "/Nodolink.so";
        // RTLD_NOW resolves the library's functions at once, so an unresolved symbol fails here
        // with a message and not in the middle of a test.
        m_library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_library, nullptr) << dlerror();
        // The cast is unchecked: the exported function must really have the signature of
        // LoadImplObjectsFn.
        auto load = reinterpret_cast<Foundation::LoadImplObjectsFn>(dlsym(m_library, "LoadImplObjects"));
        ASSERT_NE(load, nullptr);

        m_bus.reset(new Foundation::CEventBus());
        m_pool.reset(new Foundation::TaskPool(2));
        // The context gets plain pointers; the bus and the pool stay owned by the fixture and must
        // outlive what the module registered.
        m_context.pEventBus = m_bus.get();
        m_context.pTaskPool = m_pool.get();
        // The callbacks are static functions, so the fixture travels along as pHost and comes back
        // as their first argument.
        m_context.RegisterMethod.pHost = this;
        m_context.RegisterMethod.pfn = &RegistrationTest::RegisterMethod;
        m_context.RegisterObject.pHost = this;
        m_context.RegisterObject.pfn = &RegistrationTest::RegisterObject;
        load(&m_context, 0);
    }

    // The order matters. Running tasks end first, then the invokers and objects go while the pool,
    // the bus and the library's code still exist, and the library is closed last. The null checks
    // are needed because googletest also runs this after SetUp stopped at a failed assertion.
    void TearDown() override
    {
        if (m_pool)
            m_pool->Wait(0);
        m_methods.clear();
        m_objects.clear(); // releases the manager and the search service
        m_pool.reset();
        m_bus.reset();
        if (m_library)
            dlclose(m_library);
    }

    // Overloads share one key, such as "Nodolink.GetDevice", and are added to its list in
    // registration order; m_order keeps a line for each of them.
    static bool RegisterMethod(void* pHost, const char* component, const char* method,
                               boost::shared_ptr<Foundation::IComInvoker> invoker)
    {
        RegistrationTest* self = static_cast<RegistrationTest*>(pHost);
        const std::string key = std::string(component) + "." + method;
        self->m_order.push_back(key);
        self->m_methods[key].push_back(invoker);
        return true;
    }

    // A second object of the same name does not replace the first and answers false, but its name
    // is still noted in m_objectOrder.
    static bool RegisterObject(void* pHost, const char* name, const boost::any& object)
    {
        RegistrationTest* self = static_cast<RegistrationTest*>(pHost);
        self->m_objectOrder.push_back(name);
        return self->m_objects.emplace(name, object).second;
    }

    // The one overload of the method that accepts these arguments; it must
    // be the only one.
    boost::shared_ptr<Foundation::IComInvoker> Accepting(const std::string& method, const std::vector<boost::any>& args)
    {
        boost::shared_ptr<Foundation::IComInvoker> found;
        int matches = 0;
        // An unknown method name gives an empty list here, and so a null result.
        for (const auto& invoker : m_methods["Nodolink." + method]) {
            if (invoker->IsMatch(args.data(), static_cast<int>(args.size()))) {
                found = invoker;
                ++matches;
            }
        }
        // No match is allowed, because callers also use this to show that arguments are refused.
        // With two matches the check fails and the later one is returned.
        EXPECT_LE(matches, 1) << method;
        return found;
    }

    void* m_library = nullptr;
    std::unique_ptr<Foundation::CEventBus> m_bus;
    std::unique_ptr<Foundation::TaskPool> m_pool;
    SvrBusContext m_context = {};
    // Keeps repeated names and their order, which the map below cannot show.
    std::vector<std::string> m_order;
    std::map<std::string, std::vector<boost::shared_ptr<Foundation::IComInvoker>>> m_methods;
    std::vector<std::string> m_objectOrder;
    std::map<std::string, boost::any> m_objects;
};

// Compares whole lists, so a missing, added, repeated or moved registration fails.
TEST_F(RegistrationTest, ObjectsAndMethodsInTheirOrder)
{
    EXPECT_EQ(m_objectOrder, (std::vector<std::string>{"CDeviceMgr", "CSearchDevice"}));
    // 19 registrations with 17 different names: GetDevice and AddDevice are registered twice, with
    // different arguments.
    const std::vector<std::string> expected = {"Nodolink.LoginDevice",
                                               "Nodolink.GetSignalSource",
                                               "Nodolink.GetDevice",
                                               "Nodolink.GetDeviceEx",
                                               "Nodolink.AddDevice",
                                               "Nodolink.DeleteDevice",
                                               "Nodolink.UpdateDevice",
                                               "Nodolink.GetDevice",
                                               "Nodolink.LoginDeviceAsync",
                                               "Nodolink.LogoutDevice",
                                               "Nodolink.GetAllDevices",
                                               "Nodolink.FindDevice",
                                               "Nodolink.InitHttpsEnable",
                                               "Nodolink.AddDevice",
                                               "Nodolink.SetDeviceListLoaded",
                                               "Nodolink.IsDeviceListLoaded",
                                               "Nodolink.HandleStartSearchDevice",
                                               "Nodolink.HandleSearchDevice",
                                               "Nodolink.StopSearchDevices"};
    EXPECT_EQ(m_order, expected);
}

// Checks first that a slightly wrong argument list is refused, then calls the method with the
// right one and reads the result in its exact type.
TEST_F(RegistrationTest, ExactArgumentAndResultTypes)
{
    // boost::any keeps the exact type of what is put in, so these variables fix the types: a bare
    // 37777 would be an int, not an unsigned short, and 99L a long, not a long long, even where
    // both have the same width.
    const char* text = "x";
    const unsigned short port = 37777;
    const long long uid = 99;
    std::vector<tagOrgDevice> records;
    tagOrgDevice record;

    struct Call {
        const char* method;
        std::vector<boost::any> args;
        std::vector<boost::any> wrongArgs; // one type off: no overload takes them
    };
    // FindDevice takes a long where the other id arguments are long long, so its right and wrong
    // values are swapped. GetAllDevices takes nothing; its wrong list has one argument too many.
    // The order of the rows fixes the indexes into results further down.
    const std::vector<Call> calls = {
        {"LoginDevice", {text, text, port, text, text, 3}, {text, text, 37777, text, text, 3}},
        {"GetSignalSource", {&records}, {records}},
        {"GetDevice", {uid, &record}, {99L, &record}},
        {"GetDeviceEx", {uid}, {99}},
        {"DeleteDevice", {uid}, {99L}},
        {"UpdateDevice", {text, text, port, text, text, 0, uid}, {text, text, port, text, text, 0, 99L}},
        {"GetDevice", {uid}, {std::string("99")}},
        {"LoginDeviceAsync", {uid}, {99}},
        {"LogoutDevice", {uid}, {99}},
        {"GetAllDevices", {}, {uid}},
        {"FindDevice", {99L}, {uid}},
        {"InitHttpsEnable", {true}, {1}},
    };
    std::vector<boost::any> results;
    for (const Call& call : calls) {
        SCOPED_TRACE(call.method);
        EXPECT_FALSE(Accepting(call.method, call.wrongArgs));
        auto invoker = Accepting(call.method, call.args);
        // Stops the test on a missing overload; going on would call through a null pointer and
        // shift the later results against their rows.
        ASSERT_TRUE(invoker);
        results.push_back(invoker->Invoke(call.args.data(), static_cast<int>(call.args.size())));
    }
    // Nothing exists, so every call answers its empty result, in its own type.
    ASSERT_EQ(results.size(), calls.size());
    // any_cast to a value throws when the stored type differs, so each of these lines checks the
    // result type as well as the value.
    EXPECT_EQ(boost::any_cast<long>(results[0]), 0); // kind 3 has no device object
    EXPECT_EQ(boost::any_cast<long>(results[1]), 0);
    EXPECT_FALSE(boost::any_cast<bool>(results[2]));
    EXPECT_TRUE(boost::any_cast<std::weak_ptr<IDevice>>(results[3]).expired());
    EXPECT_FALSE(boost::any_cast<bool>(results[4]));
    // UpdateDevice reports an unknown id with -1, not with 0 as the long results above.
    EXPECT_EQ(boost::any_cast<long>(results[5]), -1);
    EXPECT_EQ(boost::any_cast<IDevice*>(results[6]), nullptr);
    EXPECT_FALSE(boost::any_cast<bool>(results[7]));
    EXPECT_FALSE(boost::any_cast<bool>(results[8]));
    EXPECT_TRUE(boost::any_cast<std::vector<long>>(results[9]).empty());
    EXPECT_TRUE(boost::any_cast<std::weak_ptr<IDevice>>(results[10]).expired());
    // InitHttpsEnable depends on no device and answers true.
    EXPECT_TRUE(boost::any_cast<bool>(results[11]));

    // AddDevice only as a type check: a call would log in.
    EXPECT_TRUE(Accepting("AddDevice", {text, text, port, text, text, 0}));
    EXPECT_FALSE(Accepting("AddDevice", {text, text, 37777, text, text, 0}));
    // A std::string is not converted to const char*, though its text is the same.
    EXPECT_FALSE(Accepting("AddDevice", {std::string("x"), text, port, text, text, 0}));
    EXPECT_TRUE(Accepting("AddDevice", {text, text, port, text, text, 0, false}));
    // The seventh argument must be a bool; an int 0 matches neither overload.
    EXPECT_FALSE(Accepting("AddDevice", {text, text, port, text, text, 0, 0}));
}

// The device list is not whole until the device page says so; saying it
// publishes DeviceListLoadedEvent once, however often it is said.
TEST_F(RegistrationTest, TheDeviceListIsWholeOnceSaidSoAndTheEventComesOnce)
{
    int published = 0;
    // The handler counts into a local variable, so the subscription must end before this test
    // returns.
    const int subscription = m_bus->Subscribe<DeviceMgr::DeviceListLoadedEvent>(
        [&](const DeviceMgr::DeviceListLoadedEvent&) { ++published; });
    auto isLoaded = Accepting("IsDeviceListLoaded", {});
    auto setLoaded = Accepting("SetDeviceListLoaded", {});
    ASSERT_TRUE(isLoaded);
    ASSERT_TRUE(setLoaded);
    EXPECT_FALSE(boost::any_cast<bool>(isLoaded->Invoke(nullptr, 0)));
    EXPECT_EQ(published, 0);
    EXPECT_TRUE(boost::any_cast<bool>(setLoaded->Invoke(nullptr, 0)));
    EXPECT_TRUE(boost::any_cast<bool>(isLoaded->Invoke(nullptr, 0)));
    // Saying it again still answers true; just the event is left out.
    EXPECT_TRUE(boost::any_cast<bool>(setLoaded->Invoke(nullptr, 0)));
    // Read without any wait, so the event must have been delivered before the first
    // SetDeviceListLoaded call returned.
    EXPECT_EQ(published, 1);
    // The bus lives on until TearDown, when the counter is already gone.
    m_bus->Unsubscribe<DeviceMgr::DeviceListLoadedEvent>(subscription);
}

} // namespace

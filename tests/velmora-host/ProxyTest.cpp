/*
 * Checks the service proxies SDKDeviceMgrSvr and SDKTvWallSvr against a real CSvrBus. A proxy call
 * goes through the bus context to an invoker registered under a component and method name, runs a
 * method of a fake service and comes back as a typed answer. Many of the fakes' answers depend on
 * the arguments, so a right answer also shows that the arguments arrived. The main tests call a
 * proxy before its service is registered to see the defaults, then call the same proxy again
 * afterwards.
 */
#include <host/SvrBus.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <foundation/BusCall.h>
#include <foundation/ComInvoker.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>
#include <services/tvwall/SDKTvWallSvr.h>

using DeviceMgr::IDevice;
using DeviceMgr::tagOrgDevice;
using Foundation::MakeInvoker;
using nsPlatSvrMgr::CSvrBus;

namespace {

// Devices are only compared by address here, never called.
std::shared_ptr<IDevice> FakeDevice(std::shared_ptr<int>& owner, int nSlot)
{
    // Static storage gives each slot an address of its own for the whole run; nSlot must stay
    // within 0 to 7.
    static char s_storage[8];
    // The aliasing constructor shares the lifetime of owner's int but hands out the slot's
    // address. No IDevice is built or deleted, and releasing the last pointer frees just the int.
    return std::shared_ptr<IDevice>(owner, reinterpret_cast<IDevice*>(&s_storage[nSlot]));
}

// Stands in for the device-manager service: every method answers a value that
// tells which method ran with which arguments.
class FakeDeviceMgr {
public:
    // The owner must exist before FakeDevice shares it. Registration takes this, so the fake has
    // to stay in place and alive while calls can still reach it.
    explicit FakeDeviceMgr(SvrBusContext* pContext) : m_owner(std::make_shared<int>(0))
    {
        m_pDeviceA = FakeDevice(m_owner, 1);
        m_pDeviceB = FakeDevice(m_owner, 2);
        auto reg = [&](const char* pszMethod, boost::shared_ptr<Foundation::IComInvoker> p) {
            pContext->RegisterMethod("Nodolink", pszMethod, p);
        };
        reg("AddDevice", MakeInvoker(this, &FakeDeviceMgr::AddDevice));
        reg("LoginDevice", MakeInvoker(this, &FakeDeviceMgr::LoginDevice));
        reg("UpdateDevice", MakeInvoker(this, &FakeDeviceMgr::UpdateDevice));
        reg("DeleteDevice", MakeInvoker(this, &FakeDeviceMgr::DeleteDevice));
        reg("LoginDeviceAsync", MakeInvoker(this, &FakeDeviceMgr::LoginDeviceAsync));
        reg("LogoutDevice", MakeInvoker(this, &FakeDeviceMgr::LogoutDevice));
        reg("FindDevice", MakeInvoker(this, &FakeDeviceMgr::FindDevice));
        reg("GetDeviceEx", MakeInvoker(this, &FakeDeviceMgr::GetDeviceEx));
        // GetDevice is overloaded, so a cast has to name the member meant. Both overloads go under
        // one bus name, and the boxed arguments of a call decide between them: one long long here,
        // a long long and a record pointer in the next registration.
        reg("GetDevice",
            MakeInvoker(this, static_cast<IDevice* (FakeDeviceMgr::*)(long long)>(&FakeDeviceMgr::GetDevice)));
        reg("GetDevice", MakeInvoker(this, static_cast<bool (FakeDeviceMgr::*)(long long, tagOrgDevice*)>(
                                               &FakeDeviceMgr::GetDevice)));
        reg("GetAllDevices", MakeInvoker(this, &FakeDeviceMgr::GetAllDevices));
        reg("GetSignalSource", MakeInvoker(this, &FakeDeviceMgr::GetSignalSource));
        reg("InitHttpsEnable", MakeInvoker(this, &FakeDeviceMgr::InitHttpsEnable));
        reg("HandleStartSearchDevice", MakeInvoker(this, &FakeDeviceMgr::HandleStartSearchDevice));
        reg("HandleSearchDevice", MakeInvoker(this, &FakeDeviceMgr::HandleSearchDevice));
        reg("StopSearchDevices", MakeInvoker(this, &FakeDeviceMgr::StopSearchDevices));
        reg("SetDeviceListLoaded", MakeInvoker(this, &FakeDeviceMgr::SetDeviceListLoaded));
        reg("IsDeviceListLoaded", MakeInvoker(this, &FakeDeviceMgr::IsDeviceListLoaded));
    }

    bool AddDevice(const char* name, const char*, unsigned short port, const char*, const char*, int kind)
    {
        // True needs the first, third and last argument in their places; a swapped or lost one
        // gives false, which is also the default.
        return std::string(name) == "dec" && port == 37777 && kind == 2;
    }
    long LoginDevice(const char*, const char* ip, unsigned short port, const char*, const char*, int)
    {
        // Mixes the port into the answer, so port 5 gives 1005 and proves that both the address
        // and the port came through.
        return std::string(ip) == "127.0.0.1" ? 1000L + port : -1L;
    }
    long UpdateDevice(const char*, const char*, unsigned short, const char*, const char* pwd, int, long long uid)
    {
        // Returns the uid when the password arrived in its place, so the last argument can be read
        // back: 4242 in, 4242 out.
        return std::string(pwd) == "pw" ? static_cast<long>(uid) : -1L;
    }
    // This method and the next two accept different ids, so a call that landed on the wrong one
    // would answer false.
    bool DeleteDevice(long long uid) { return uid == 7; }
    bool LoginDeviceAsync(long long uid) { return uid == 8; }
    bool LogoutDevice(long long uid) { return uid == 9; }
    // The weak_ptr can be locked because m_pDeviceA keeps the owner alive. Another id gives an
    // empty pointer, which locks to null.
    std::weak_ptr<IDevice> FindDevice(long id) { return id == 11 ? m_pDeviceA : std::shared_ptr<IDevice>(); }
    std::weak_ptr<IDevice> GetDeviceEx(long long uid) { return uid == 12 ? m_pDeviceB : std::shared_ptr<IDevice>(); }
    IDevice* GetDevice(long long uid) { return uid == 13 ? m_pDeviceA.get() : nullptr; }
    // Writes through the caller's record, which shows that the pointer itself travels through the
    // boxed arguments; pOrg must not be null.
    bool GetDevice(long long uid, tagOrgDevice* pOrg)
    {
        pOrg->uniqueId = uid;
        pOrg->name = "filled";
        return true;
    }
    std::vector<long> GetAllDevices() { return {11, 22}; }
    long GetSignalSource(std::vector<tagOrgDevice>* pOut)
    {
        pOut->resize(3);
        return 3;
    }
    bool InitHttpsEnable(bool b) { return b; }
    long HandleStartSearchDevice() { return 77; }
    bool HandleSearchDevice(const char* ip, const std::vector<std::string>& ips)
    {
        // Keeps a copy of its own, so a test can look at the list after the caller's vector is
        // gone.
        m_lastIps = ips;
        return std::string(ip) == "10.1.1.1";
    }
    bool StopSearchDevices() { return true; }
    bool SetDeviceListLoaded() { return true; }
    bool IsDeviceListLoaded() { return true; }

    std::shared_ptr<int> m_owner;
    std::shared_ptr<IDevice> m_pDeviceA;
    std::shared_ptr<IDevice> m_pDeviceB;
    std::vector<std::string> m_lastIps;
};

// Turns a device pointer into short text that can stand in the table; null has a text of its own,
// so a default answer cannot pass for a device.
std::string Addr(const void* p)
{
    return p ? "dev" + std::to_string(reinterpret_cast<std::uintptr_t>(p) % 8) : "null";
}

// One proxy call with its result turned into text, so that methods with different return types fit
// one table and one comparison.
struct ProxyCase {
    const char* pszName;
    std::function<std::string(SDKDeviceMgrSvr&)> call;
    std::string strDefault;     // no service registered
    std::string strThroughFake; // the fake service answers
};

std::vector<ProxyCase> ProxyCases()
{
    // A bool is promoted to int here, so true reads "1" and false reads "0".
    auto str = [](auto v) { return std::to_string(v); };
    return {
        {"AddDevice", [=](SDKDeviceMgrSvr& p) { return str(p.AddDevice("dec", "ip", 37777, "u", "p", 2)); }, "0", "1"},
        {"LoginDevice", [=](SDKDeviceMgrSvr& p) { return str(p.LoginDevice("n", "127.0.0.1", 5, "u", "p", 1)); }, "0",
         "1005"},
        {"UpdateDevice", [=](SDKDeviceMgrSvr& p) { return str(p.UpdateDevice("n", "i", 1, "u", "pw", 1, 4242LL)); },
         "0", "4242"},
        {"DeleteDevice", [=](SDKDeviceMgrSvr& p) { return str(p.DeleteDevice(7)); }, "0", "1"},
        {"LoginDeviceAsync", [=](SDKDeviceMgrSvr& p) { return str(p.LoginDeviceAsync(8)); }, "0", "1"},
        {"LogoutDevice", [=](SDKDeviceMgrSvr& p) { return str(p.LogoutDevice(9)); }, "0", "1"},
        {"FindDevice", [](SDKDeviceMgrSvr& p) { return Addr(p.FindDevice(11).lock().get()); }, "null", "dev1"},
        {"GetDeviceEx", [](SDKDeviceMgrSvr& p) { return Addr(p.GetDeviceEx(12).lock().get()); }, "null", "dev2"},
        {"GetDevice(uniqueId)", [](SDKDeviceMgrSvr& p) { return Addr(p.GetDevice(13)); }, "null", "dev1"},
        {"GetDevice(uniqueId, out)",
         [=](SDKDeviceMgrSvr& p) {
             // Starts from a fresh record. Without a service the expected "0::0" means a false
             // answer, an empty name and id 0, so the record was left as it was; with the fake it
             // becomes "1:filled:14".
             tagOrgDevice org;
             const bool b = p.GetDevice(14, &org);
             return str(b) + ":" + org.name + ":" + str(org.uniqueId);
         },
         "0::0", "1:filled:14"},
        {"GetAllDevices",
         [=](SDKDeviceMgrSvr& p) {
             std::string s;
             // The text keeps the order and the number of ids: 11 and 22 give "11,22,", and an
             // empty list gives an empty string.
             for (long id : p.GetAllDevices())
                 s += str(id) + ",";
             return s;
         },
         "", "11,22,"},
        {"GetSignalSource",
         [=](SDKDeviceMgrSvr& p) {
             std::vector<tagOrgDevice> out;
             // The returned count and the size of the list are both shown, since one comes back as
             // the answer and the other through the pointer.
             const long n = p.GetSignalSource(&out);
             return str(n) + ":" + str(out.size());
         },
         "0:0", "3:3"},
        {"InitHttpsEnable", [=](SDKDeviceMgrSvr& p) { return str(p.InitHttpsEnable(true)); }, "0", "1"},
        {"HandleStartSearchDevice", [=](SDKDeviceMgrSvr& p) { return str(p.HandleStartSearchDevice()); }, "0", "77"},
        {"HandleSearchDevice",
         [=](SDKDeviceMgrSvr& p) {
             return str(p.HandleSearchDevice("10.1.1.1", {"a", "b"}));
         },
         "0", "1"},
        {"StopSearchDevices", [=](SDKDeviceMgrSvr& p) { return str(p.StopSearchDevices()); }, "0", "1"},
        {"SetDeviceListLoaded", [=](SDKDeviceMgrSvr& p) { return str(p.SetDeviceListLoaded()); }, "0", "1"},
        {"IsDeviceListLoaded", [=](SDKDeviceMgrSvr& p) { return str(p.IsDeviceListLoaded()); }, "0", "1"},
    };
}

} // namespace

// Runs the same table three times: before a service exists, with the fake registered, and on a
// context that belongs to no bus.
TEST(SDKDeviceMgrSvr, EveryMethodDefaultsWithoutServiceAndReachesTheService)
{
    CSvrBus bus;
    // The proxy is built before the service on purpose. The second pass succeeds only if it looks
    // methods up at the time of the call and does not hold on to an earlier failure.
    SDKDeviceMgrSvr proxy(bus.GetContext());
    for (const ProxyCase& c : ProxyCases())
        EXPECT_EQ(c.strDefault, c.call(proxy)) << c.pszName << " without service";

    FakeDeviceMgr service(bus.GetContext());
    for (const ProxyCase& c : ProxyCases())
        EXPECT_EQ(c.strThroughFake, c.call(proxy)) << c.pszName << " through the service";

    // A value-initialised context has no bus behind it. The fake is still alive on the other
    // context, so getting the defaults here also shows that the proxy uses the context it was
    // given.
    SvrBusContext emptyContext{};
    SDKDeviceMgrSvr unbound(&emptyContext);
    for (const ProxyCase& c : ProxyCases())
        EXPECT_EQ(c.strDefault, c.call(unbound)) << c.pszName << " with an empty context";
}

// Checks that the list arrives whole and in order, and that what the service kept does not follow
// later changes to the caller's vector.
TEST(SDKDeviceMgrSvr, SearchListIsCopiedIntoTheCall)
{
    CSvrBus bus;
    FakeDeviceMgr service(bus.GetContext());
    SDKDeviceMgrSvr proxy(bus.GetContext());
    {
        std::vector<std::string> ips{"10.0.0.2", "10.0.0.3"};
        EXPECT_TRUE(proxy.HandleSearchDevice("10.1.1.1", ips));
        // Changed after the call and destroyed at the end of the block; a kept reference would
        // show up in the comparison below.
        ips[0] = "changed";
    }
    EXPECT_EQ((std::vector<std::string>{"10.0.0.2", "10.0.0.3"}), service.m_lastIps);
}

namespace {

// Reports the number it was built with, so a caller can tell which module it was handed.
class FakeFuncModule : public Panolink::ISDKFuncBase {
public:
    explicit FakeFuncModule(int nType) : m_nType(nType) {}
    int type() override { return m_nType; }

private:
    int m_nType;
};

class FakeTvWall {
public:
    explicit FakeTvWall(SvrBusContext* pContext)
    {
        // Module i sits at index i and reports type i, which lets getFuncMdl use the enum value as
        // an index.
        for (int i = 0; i < 4; ++i)
            m_modules.emplace_back(new FakeFuncModule(i));
        pContext->RegisterMethod("Panolink", "getFuncMdl", MakeInvoker(this, &FakeTvWall::getFuncMdl));
        pContext->RegisterMethod("Panolink", "init", MakeInvoker(this, &FakeTvWall::init));
        pContext->RegisterMethod("Panolink", "unInit", MakeInvoker(this, &FakeTvWall::unInit));
    }
    Panolink::ISDKFuncBase* getFuncMdl(Panolink::sdk_func_mdl_e e)
    {
        // Values outside 0 to 3 give null instead of reading past the vector. The pointer stays
        // owned by m_modules, so callers must not delete it.
        return (e >= 0 && e < 4) ? m_modules[e].get() : nullptr;
    }
    bool init() { return true; }
    bool unInit() { return true; }

    std::vector<std::unique_ptr<FakeFuncModule>> m_modules;
};

} // namespace

// Covers the defaults, the four modules, a kind without a module, and an argument boxed under the
// wrong type.
TEST(SDKTvWallSvr, DefaultsWithoutServiceAndReachesTheService)
{
    CSvrBus bus;
    SDKTvWallSvr proxy(bus.GetContext());
    EXPECT_EQ(nullptr, proxy.getFuncMdl(Panolink::SDK_FUNC_TVWALL));
    EXPECT_FALSE(proxy.init());
    EXPECT_FALSE(proxy.unInit());

    FakeTvWall service(bus.GetContext());
    for (int i = 0; i < 4; ++i) {
        Panolink::ISDKFuncBase* pModule = proxy.getFuncMdl(static_cast<Panolink::sdk_func_mdl_e>(i));
        // Stops the test on null, because the next line calls through the pointer.
        ASSERT_NE(nullptr, pModule) << i;
        EXPECT_EQ(i, pModule->type());
    }
    // Kind 7 does reach the fake, whose range check answers null.
    EXPECT_EQ(nullptr, proxy.getFuncMdl(static_cast<Panolink::sdk_func_mdl_e>(7)));
    EXPECT_TRUE(proxy.init());
    EXPECT_TRUE(proxy.unInit());

    // The kind boxed as int finds no invoker.
    EXPECT_EQ(nullptr, Foundation::CallBusMethod<Panolink::ISDKFuncBase*>(bus.GetContext(), "Panolink", "getFuncMdl",
                                                                          nullptr, 0));
}

namespace {
struct WrongAnswer {
    int init() { return 1; } // registered where a bool is expected
};
} // namespace

// Name and empty argument list match, but the answer is an int where the proxy wants a bool. Were
// the 1 converted, init would be true; the expected false shows that the type has to match
// exactly.
TEST(SDKTvWallSvr, AnswerOfAnotherTypeGivesTheDefault)
{
    CSvrBus bus;
    WrongAnswer service;
    bus.GetContext()->RegisterMethod("Panolink", "init", MakeInvoker(&service, &WrongAnswer::init));
    SDKTvWallSvr proxy(bus.GetContext());
    EXPECT_FALSE(proxy.init());
}

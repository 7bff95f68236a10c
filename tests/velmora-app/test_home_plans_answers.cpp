// The engine against a controller that answers nonsense: a scene count beyond
// the 16 the record holds or below 0, and names and ids that fill their fields
// to the last byte with no end. It lists at most 16 scenes with bounded texts
// and hands a terminated id on. The device-manager service here is a stand-in
// on a bus of its own, so the answers are exactly the ones under test.
#include "MainPage/MainPrePlan/MainPrePlan.h"

#include <climolink/AmbixApi.h>
#include <foundation/ComInvoker.h>
#include <host/PlatSvrMgr.h>
#include <host/SvrBus.h>
#include <services/devicemgr/DeviceCodes.h>
#include <services/devicemgr/DeviceMgrBusNames.h>
#include <services/devicemgr/IDevice.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using DeviceMgr::IDevice;

// A logged-in room-equipment controller whose scene list is whatever the test sets.
class HostileController : public IDevice {
public:
    int count = 0;           // the Count it answers
    int filled = 0;          // scenes it writes into the record
    std::string lastSceneId; // what ControlSceneMode was handed

    int ManagerSceneMode(::tagAmbixSceneMode* mode) override
    {
        mode->Count = count;
        for (int i = 0; i < filled && i < AMBIX_MAX_SCENES; ++i) {
            std::memset(mode->Scenes[i].Name, 'N', sizeof mode->Scenes[i].Name);  // no end
            std::memset(mode->Scenes[i].ID, 'I', sizeof mode->Scenes[i].ID);      // no end
            mode->Scenes[i].Name[0] = static_cast<char>('a' + i);
        }
        return 0;
    }
    int ControlSceneMode(const char** sceneId) override
    {
        lastSceneId = sceneId && *sceneId ? std::string(*sceneId, strnlen(*sceneId, 260)) : std::string();
        return 0;
    }

    long Login(const char*, unsigned short, const char*, const char*, void*, int*) override { return 1; }
    bool Logout() override { return true; }
    int GetDeviceClass() override { return DeviceMgr::DEVICE_CLASS_AMBIX; }
    const char* GetExtraInfo() override { return ""; }
    const char* GetIP() override { return "127.0.0.9"; }
    const char* GetName() override { return "hostile"; }
    void SetName(const char*) override {}
    int GetPort() override { return 5050; }
    const char* GetUser() override { return ""; }
    const char* GetPassword() override { return ""; }
    long GetDeviceId() override { return 0x30000001; }
    bool IsOnline() override { return true; }
    void QueryChannelsAsync() override {}
    std::vector<int> GetVideoInChannelIds() override { return {}; }
    std::vector<int> GetVideoOutChannelIds() override { return {}; }
    std::vector<int> GetReservedList1() override { return {}; }
    std::vector<int> GetReservedList2() override { return {}; }
    std::shared_ptr<DeviceMgr::IChannel> GetChannel(int) override { return nullptr; }
    DeviceMgr::tagOrgGroup GetGroupTree() override { return DeviceMgr::tagOrgGroup(); }
    bool GetRemoteChannelState(const char*, int) override { return false; }
    const char* GetDeviceModel() override { return ""; }
    long long GetUniqueId() override { return 1; }
    void SetUniqueId(long long) override {}
    DeviceMgr::tagDecoderAbility GetDecoderAbility() override { return DeviceMgr::tagDecoderAbility(); }
};

// The two methods of "Nodolink" the engine lists devices with.
class DeviceList {
public:
    std::shared_ptr<HostileController> controller = std::make_shared<HostileController>();
    std::vector<long> GetAllDevices() { return {controller->GetDeviceId()}; }
    std::weak_ptr<IDevice> FindDevice(long id)
    {
        return id == controller->GetDeviceId() ? std::weak_ptr<IDevice>(controller) : std::weak_ptr<IDevice>();
    }
};

class HomePlansAnswers : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_loader.reset(new nsPlatSvrMgr::CPlatSvrMgr(m_dir.path()));
        SvrBusContext* context = m_loader->GetSvrBus()->GetContext();
        namespace Name = DeviceMgr::BusName;
        ASSERT_TRUE(context->RegisterMethod(Name::kComponent, Name::kGetAllDevices,
                                            Foundation::MakeInvoker(&m_devices, &DeviceList::GetAllDevices)));
        ASSERT_TRUE(context->RegisterMethod(Name::kComponent, Name::kFindDevice,
                                            Foundation::MakeInvoker(&m_devices, &DeviceList::FindDevice)));
        m_engine.reset(new CMainPrePlan(context));
    }
    void TearDown() override
    {
        m_engine.reset();
        m_loader.reset();
    }

    QVector<AmbixPlanInfo> Scenes(int count, int filled)
    {
        m_devices.controller->count = count;
        m_devices.controller->filled = filled;
        QString error;
        EXPECT_TRUE(m_engine->getAllOnlineDeviceObj(error)) << qPrintable(error);
        QVector<AmbixPlanInfo> scenes;
        EXPECT_TRUE(m_engine->getAllAMBIXPlanInfo(scenes, error)) << qPrintable(error);
        return scenes;
    }

    QTemporaryDir m_dir;
    DeviceList m_devices;
    std::unique_ptr<nsPlatSvrMgr::CPlatSvrMgr> m_loader;
    std::unique_ptr<CMainPrePlan> m_engine;
};

TEST_F(HomePlansAnswers, ACountBeyondTheRecordListsSixteenScenesWithBoundedTexts)
{
    const QVector<AmbixPlanInfo> scenes = Scenes(1000, 16);
    ASSERT_EQ(scenes.size(), AMBIX_MAX_SCENES);
    for (const AmbixPlanInfo& scene : scenes) {
        EXPECT_EQ(scene.devIP, "127.0.0.9");
        EXPECT_EQ(scene.planName.size(), 20); // char[20], no end
        EXPECT_EQ(scene.planId.size(), 52);   // char[52], no end
    }
    EXPECT_EQ(scenes[1].planName, "b" + QString(19, 'N'));
}

TEST_F(HomePlansAnswers, ANegativeCountListsNothing)
{
    EXPECT_TRUE(Scenes(-3, 4).isEmpty());
    EXPECT_TRUE(Scenes(INT32_MIN, 0).isEmpty());
}

TEST_F(HomePlansAnswers, AnUnendedIdGoesOnTerminated)
{
    const QVector<AmbixPlanInfo> scenes = Scenes(2, 2);
    ASSERT_EQ(scenes.size(), 2);
    QString error;
    EXPECT_TRUE(m_engine->enableAmbixPlan(scenes[1], error)) << qPrintable(error);
    EXPECT_EQ(m_devices.controller->lastSceneId, std::string(52, 'I'));
}

TEST_F(HomePlansAnswers, WithoutTheTvWallServiceTheWallListingFailsWithoutCallingIt)
{
    QString error;
    ASSERT_TRUE(m_engine->getAllOnlineDeviceObj(error));
    EXPECT_FALSE(m_engine->getAllTvWallPlanInfo(error));
    EXPECT_EQ(error, "Get tvwall sdk failed");
    TvWallPlanTree devices;
    error.clear();
    EXPECT_FALSE(m_engine->getAllTvWallDevices(devices, error));
    EXPECT_EQ(error, "Get tvwall sdk failed");
    TvWallDevInfo device;
    error.clear();
    EXPECT_FALSE(m_engine->getTvWallDevicePlans("10.4.0.1", device, error));
    EXPECT_EQ(error, "Get tvwall sdk failed");
    // A plan's wall entry then fails on its device.
    EXPECT_FALSE(m_engine->enableMainPrePlan("10.4.0.1", "Hall", "Day", -1, error));
    EXPECT_EQ(error, "TVwall Dev 10.4.0.1 can not find");
}

} // namespace

// The start-up replay of the device file: records come back with the ids the
// service gives them, and the file is written once, only when every answer
// is in.
#include "PageFixture.h"

#include <IoFaults.h>

#include <formkit/base/NxSetting.h>
#include <foundation/EventBus.h>
#include <foundation/HostEvents.h>
#include <services/devicemgr/DeviceEvents.h>
#include <services/devicemgr/OrgRecords.h>
#include <simworld/SimControl.h>

#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

const std::vector<FileRecord> kRecords = {{7, "A", "10.1.0.1", 37777, 1},
                                          {9, "B", "10.1.0.2", 37777, 1},
                                          {12, "C", "10.1.0.3", 37777, 1},
                                          {15, "A twice", "10.1.0.1", 37777, 1}, // same address and port
                                          {20, "Switch", "10.9.9.9", 5000, 3}};  // KVM: no device object

class ReplayTest : public PageFixture {
protected:
    QByteArray InitialFile() override { return FileWith(kRecords); }
};

TEST_F(ReplayTest, RecordsComeBackWithNewIdsAndTheFileIsWrittenOnce)
{
    // The service is told its list is whole once every record was given:
    // the records it took are all in it then.
    auto listedWhenWhole = std::make_shared<std::atomic<long>>(-1);
    SDKDeviceMgrSvr* proxy = m_proxy.get();
    const int subscription = m_bus->GetEventBus()->Subscribe<DeviceMgr::DeviceListLoadedEvent>(
        [listedWhenWhole, proxy](const DeviceMgr::DeviceListLoadedEvent&) {
            std::vector<DeviceMgr::tagOrgDevice> all;
            *listedWhenWhole = proxy->GetSignalSource(&all);
        });
    EXPECT_FALSE(m_proxy->IsDeviceListLoaded());
    OpenPage();
    ASSERT_TRUE(WaitFor([&] { return Rows() == 3 && Online(0) && Online(1) && Online(2); }))
        << Rows() << " rows; " << Column(6).join(",").toStdString() << " " << Events().join(",").toStdString();
    ASSERT_TRUE(WaitFor([&] { return !FileRecords().empty() && FileRecords()[0].id == 1; }));
    Settle();
    // The two records the service does not take stay where they were.
    const std::vector<FileRecord> records = FileRecords();
    ASSERT_EQ(records.size(), 5u);
    const long long ids[] = {1, 2, 3, 15, 20};
    const char* domains[] = {"10.1.0.1", "10.1.0.2", "10.1.0.3", "10.1.0.1", "10.9.9.9"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(records[i].id, ids[i]);
        EXPECT_EQ(records[i].domain, domains[i]);
        EXPECT_EQ(records[i].type, i == 4 ? 3 : 1);
    }
    EXPECT_EQ(Column(1), QStringList({"A", "B", "C"}));
    EXPECT_EQ(Column(0), QStringList({"1", "2", "3"}));
    EXPECT_EQ(m_page->findChild<QLabel*>("lblOnlineDevNum")->text(), "3");
    EXPECT_TRUE(Events().contains("add u1 on=0"));
    EXPECT_TRUE(Events().contains("update u3 on=1"));
    EXPECT_TRUE(m_proxy->IsDeviceListLoaded());
    EXPECT_EQ(listedWhenWhole->load(), 3);
    m_bus->GetEventBus()->Unsubscribe<DeviceMgr::DeviceListLoadedEvent>(subscription);
}

TEST_F(ReplayTest, ReplayCutShortLeavesTheFileAsItWas)
{
    const QByteArray before = FileBytes();
    OpenPage();
    // The service accepted the records, but the page goes before it handles
    // their answers (as when the program is killed).
    ASSERT_TRUE(WaitFor([&] {
        std::vector<DeviceMgr::tagOrgDevice> all;
        return m_proxy->GetSignalSource(&all) == 3;
    }));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ClosePage();
    EXPECT_EQ(FileBytes(), before);
}

class ReplayWithoutServiceTest : public ReplayTest {
protected:
    bool WithNodolink() override { return false; }
};

TEST_F(ReplayWithoutServiceTest, AbsentServiceChangesNothing)
{
    const QByteArray before = FileBytes();
    OpenPage();
    Settle();
    QTest::qWait(100);
    Settle();
    EXPECT_EQ(Rows(), 0);
    EXPECT_EQ(FileBytes(), before);
}

class BrokenFileTest : public PageFixture {
protected:
    QByteArray InitialFile() override { return "<OrganizationDevice><Device idUnique=\"1\" domain=\"10."; }
};

TEST_F(BrokenFileTest, BrokenFileIsMovedAsideAndReportedOnce)
{
    OpenPage();
    Settle();
    const QStringList aside =
        QDir(m_userDir.path() + "/Organization").entryList({"OrganizationDevice.xml.bad-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    QFile kept(m_userDir.path() + "/Organization/" + aside.first());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), InitialFile());
    ASSERT_EQ(m_boxes.Texts().size(), 1);
    EXPECT_TRUE(m_boxes.Texts().first().contains(aside.first()));
    ASSERT_EQ(LogTexts(1).size(), 1);
    // The stored row is cut to the log's 128 bytes; the notice has the whole name.
    EXPECT_TRUE(LogTexts(1).first().startsWith("The device file could not be read and was moved to "));
    EXPECT_TRUE(FileRecords().empty());
    // The page goes on: a device added now is written to the new file.
    ASSERT_TRUE(AddFromThread("10.1.0.1"));
    ASSERT_TRUE(WaitFor([&] { return FileRecords().size() == 1; }));
}

// The device file the disk will not give back when the page opens: at its
// first read, or only at the replay's read after a first read went well.
struct UnreadDeviceFile {
    const char* name;
    testsupport::IoCall call;
    int passing;
};

void PrintTo(const UnreadDeviceFile& c, std::ostream* os)
{
    *os << c.name;
}

class UnreadDeviceFileTest : public PageFixture, public ::testing::WithParamInterface<UnreadDeviceFile> {
protected:
    QByteArray InitialFile() override { return FileWith(kRecords); }
};

TEST_P(UnreadDeviceFileTest, TheFileKeepsEveryDeviceAndTheOperatorIsTold)
{
    const QByteArray before = FileBytes();
    {
        testsupport::IoFault fault(GetParam().call, QFile::encodeName(FilePath()).toStdString(), EIO,
                                   GetParam().passing, testsupport::IoFault::kEveryTime);
        OpenPage();
        Settle();
        QTest::qWait(100);
        Settle();
        EXPECT_GT(fault.failures(), 0);
    }
    EXPECT_EQ(Rows(), 0);
    EXPECT_EQ(FileBytes(), before);
    EXPECT_FALSE(m_proxy->IsDeviceListLoaded()) << "the file's devices are not in the service";
    EXPECT_EQ(QDir(m_userDir.path() + "/Organization").entryList(QDir::Files | QDir::Hidden),
              QStringList{"OrganizationDevice.xml"});
    ASSERT_EQ(m_boxes.Texts().size(), 1);
    EXPECT_TRUE(m_boxes.Texts().first().contains(FilePath() + " could not be read: the disk reported a fault. "
                                                  "It is left as it is and nothing was changed."))
        << m_boxes.Texts().first().toStdString();

    // It reads again: a device added now joins the devices the file kept.
    ASSERT_TRUE(AddFromThread("10.2.0.1"));
    ASSERT_TRUE(WaitFor([&] { return FileRecords().size() == kRecords.size() + 1; }))
        << FileBytes().toStdString();
    const std::vector<FileRecord> records = FileRecords();
    for (std::size_t i = 0; i < kRecords.size(); ++i) {
        EXPECT_EQ(records[i].id, kRecords[i].id);
        EXPECT_EQ(records[i].domain, kRecords[i].domain);
    }
    EXPECT_EQ(records.back().domain, "10.2.0.1");
    EXPECT_EQ(m_boxes.Texts().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Reads, UnreadDeviceFileTest,
                         ::testing::Values(UnreadDeviceFile{"openFailsFromTheFirstRead", testsupport::IoCall::Open, 0},
                                           UnreadDeviceFile{"readFailsFromTheFirstRead", testsupport::IoCall::Read, 0},
                                           UnreadDeviceFile{"openFailsAtTheReplaysRead", testsupport::IoCall::Open, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The file as a good start leaves it (ids 1 to 6) cannot be read at this
// start, so the service numbers from 1 for the devices added afterwards.
class UnreadNumberedFileTest : public PageFixture {
protected:
    static std::vector<FileRecord> Stored()
    {
        return {{1, "A", "10.1.0.1", 37777, 1}, {2, "B", "10.1.0.2", 37777, 1}, {3, "C", "10.1.0.3", 37777, 1},
                {4, "D", "10.1.0.4", 37777, 1}, {5, "E", "10.1.0.5", 37777, 1}, {6, "F", "10.1.0.6", 37777, 1}};
    }
    QByteArray InitialFile() override { return FileWith(Stored()); }
};

TEST_F(UnreadNumberedFileTest, ANewDeviceNeverTakesAStoredDevicesPlace)
{
    {
        testsupport::IoFault fault(testsupport::IoCall::Read, QFile::encodeName(FilePath()).toStdString(), EIO, 0,
                                   testsupport::IoFault::kEveryTime);
        OpenPage();
        Settle();
        QTest::qWait(100);
        Settle();
        ASSERT_GT(fault.failures(), 0);
    }
    // It reads again: the new device gets id 1 from the service, and its
    // login's answer rewrites its record.
    ASSERT_TRUE(AddFromThread("10.2.0.1"));
    ASSERT_TRUE(WaitFor([&] { return Events().contains("update u1 on=0"); })) << Events().join(",").toStdString();
    ASSERT_TRUE(WaitFor([&] { return FileRecords().size() == 7; })) << FileBytes().toStdString();
    Settle();

    // The next start lists the six and the new one, in file order.
    StartAgain();
    OpenPage();
    ASSERT_TRUE(WaitFor([&] { return Rows() == 7; })) << Rows();
    Settle();
    std::vector<FileRecord> expected = Stored();
    expected.push_back({7, "10.2.0.1", "10.2.0.1", 37777, 1});
    ASSERT_TRUE(WaitFor([&] { return FileBytes() == FileWith(expected); }))
        << FileBytes().toStdString() << "\nexpected:\n"
        << FileWith(expected).toStdString();
}

// The device file was written with a key of the settings; the settings then
// lost it (the file removed, or the key taken out).
class ForeignKeyFileTest : public PageFixture {
protected:
    static constexpr const char* kKey = "k7Q2mV9xT4bL1nW8";
    static constexpr const char* kIv = "p3R6sY0cH5jD2fG9";
    static std::vector<FileRecord> Stored(long long first)
    {
        return {{first, "A", "10.1.0.1", 37777, 1},
                {first + 1, "B", "10.1.0.2", 37777, 1},
                {first + 2, "C", "10.1.0.3", 37777, 1}};
    }
    QByteArray InitialFile() override { return FileWith(Stored(7), kKey, kIv); }
    static void SetKey(const QVariant& key, const QVariant& iv)
    {
        ASSERT_TRUE(NXGUI::NxSetting::GetInstance()->WriteValue("DeviceManage", "CipherKey", key));
        ASSERT_TRUE(NXGUI::NxSetting::GetInstance()->WriteValue("DeviceManage", "CipherIV", iv));
    }
    void TearDown() override
    {
        PageFixture::TearDown();
        SetKey(QVariant(), QVariant());
    }
};

TEST_F(ForeignKeyFileTest, PasswordsTheKeyDoesNotReadAreKeptAndNamed)
{
    OpenPage();
    ASSERT_TRUE(WaitFor([&] { return Rows() == 3; })) << Events().join(",").toStdString();
    // Written once every answer is in, each password as it was stored.
    ASSERT_TRUE(WaitFor([&] { return FileBytes() == FileWith(Stored(1), kKey, kIv); })) << FileBytes().toStdString();
    Settle();
    EXPECT_EQ(FileBytes(), FileWith(Stored(1), kKey, kIv));
    ASSERT_EQ(m_boxes.Texts().size(), 1);
    EXPECT_TRUE(m_boxes.Texts().first().startsWith("The passwords of these devices cannot be read"));
    EXPECT_TRUE(m_boxes.Texts().first().contains("A (10.1.0.1), B (10.1.0.2), C (10.1.0.3)"));
    EXPECT_FALSE(m_boxes.Texts().first().contains(kKey));

    // With the key back the next start logs every device in.
    SetKey(kKey, kIv);
    StartAgain();
    OpenPage();
    ASSERT_TRUE(WaitFor([&] { return Rows() == 3 && Online(0) && Online(1) && Online(2); }));
    Settle();
    EXPECT_EQ(FileBytes(), FileWith(Stored(1), kKey, kIv));
    EXPECT_EQ(m_boxes.Texts().size(), 1);
}

TEST_F(PageFixture, PageIsBuiltOnceAndOnlyForItsOwnRequest)
{
    OpenPage();
    QGridLayout other;
    Panoview::SubModuleEvent event{"TvWallWidget", "Open", &other};
    m_bus->GetEventBus()->Publish(event);
    event.strModuleName = "DevManager";
    m_bus->GetEventBus()->Publish(event);
    EXPECT_EQ(other.count(), 0);
}

TEST_F(PageFixture, ClosedPageHearsNoMoreAnswers)
{
    CEventBus* bus = m_bus->GetEventBus();
    const std::size_t before = bus->SubscriberCount<DeviceMgr::tagOrgDevice>();
    OpenPage();
    Settle();
    EXPECT_EQ(bus->SubscriberCount<DeviceMgr::tagOrgDevice>(), before + 1);
    ClosePage();
    EXPECT_EQ(bus->SubscriberCount<DeviceMgr::tagOrgDevice>(), before);
    // An answer after the page is gone reaches nothing.
    ASSERT_TRUE(AddFromThread("10.1.0.1"));
    m_bus->GetTaskPool()->Wait(0);
    QCoreApplication::processEvents();
}

TEST_F(PageFixture, ConnectionNoticesBecomeSystemLogRows)
{
    OpenPage();
    ASSERT_TRUE(AddFromThread("10.1.0.2"));
    ASSERT_TRUE(WaitFor([&] { return Rows() == 1 && Online(0); }));
    ASSERT_TRUE(velmora::sim::SimControl::setLinkUp("Bravo", false));
    ASSERT_TRUE(WaitFor([&] { return LogTexts(1).contains("device Ip:10.1.0.2,port:37777 disconnnect"); }));
    ASSERT_TRUE(velmora::sim::SimControl::setLinkUp("Bravo", true));
    ASSERT_TRUE(WaitFor([&] { return LogTexts(1).contains("device Ip:10.1.0.2,port:37777 resconnnect"); }));
}

} // namespace

// Answers that reach the page together, published from another thread while
// the GUI thread is busy: they become one block of rows, sorted, numbered
// and filtered like rows added one by one, and an update in the same block
// still comes after its add.
#include "PageFixture.h"

#include <foundation/EventBus.h>
#include <services/devicemgr/OrgRecords.h>

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <formkit/views/NxTableView.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace {

DeviceMgr::tagOrgDevice Answer(long long id, const char* name, const char* ip, int deviceType, bool online,
                               bool isUpdate = false)
{
    DeviceMgr::tagOrgDevice record;
    record.uniqueId = id;
    record.name = name;
    record.ip = ip;
    record.port = 37777;
    record.user = "admin";
    record.password = "admin123";
    record.deviceType = static_cast<std::int8_t>(deviceType);
    record.deviceKind = 1;
    record.online = online;
    record.isUpdate = isUpdate;
    return record;
}

class BatchTest : public PageFixture {
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        OpenPage();
        Settle(); // the start-up replay of the empty file is over
    }

    // Publishes every answer from one other thread before the GUI thread
    // looks again, so the page takes them in one go.
    void PublishTogether(const std::vector<DeviceMgr::tagOrgDevice>& answers)
    {
        CEventBus* bus = m_bus->GetEventBus();
        std::thread publisher([&] {
            for (const DeviceMgr::tagOrgDevice& record : answers)
                bus->Publish(record);
        });
        publisher.join();
        Settle();
    }

    QString Label(const char* name) const { return m_page->findChild<QLabel*>(name)->text(); }

    void ExpectNumbered() const
    {
        for (int row = 0; row < Rows(); ++row)
            EXPECT_EQ(Cell(row, 0), QString::number(row + 1)) << "row " << row;
    }

    // Clicks the column's header; the column then reads `ascending`, or its
    // reverse when the header shows the descending order.
    void ExpectSortedBy(int section, QStringList ascending)
    {
        ClickHeader(section);
        Settle();
        if (m_view->header()->sortIndicatorOrder() == Qt::DescendingOrder)
            std::reverse(ascending.begin(), ascending.end());
        EXPECT_EQ(Column(section), ascending);
        ExpectNumbered();
    }
};

TEST_F(BatchTest, MixedCategoriesAreSortedNumberedAndCounted)
{
    PublishTogether({Answer(101, "Cam 9", "10.0.0.9", 2, true), Answer(102, "Wall", "10.0.0.20", 8, true),
                     Answer(103, "Cam 10", "10.0.0.10", 2, false), Answer(104, "设备", "10.0.0.30", 24, true),
                     Answer(105, "Wall", "10.0.0.3", 9, false), Answer(106, "Box", "box.local", 21, true)});
    // By title; equal titles by address number (10.0.0.3 before 10.0.0.20);
    // CJK titles last.
    EXPECT_EQ(Column(2), QStringList({"box.local", "10.0.0.10", "10.0.0.9", "10.0.0.3", "10.0.0.20", "10.0.0.30"}));
    // Type 24 (KVM) has a category button but no type name.
    EXPECT_EQ(Column(3), QStringList({"Tessaro", "IPC", "IPC", "Matrix", "NVD", "N/A"}));
    ExpectNumbered();
    EXPECT_EQ(Label("lblAllDevNum"), "6");
    EXPECT_EQ(Label("lblOnlineDevNum"), "4");
    EXPECT_EQ(Label("lblOfflineDevNum"), "2");
    EXPECT_FALSE(Button("btnEncodeDevice")->isHidden());
    EXPECT_FALSE(Button("btnWallDevice")->isHidden());
    EXPECT_FALSE(Button("btnKvmDevice")->isHidden());
    EXPECT_FALSE(Button("btnPlatDevice")->isHidden());
    EXPECT_TRUE(Button("btnIntellDevice")->isHidden());

    // By address: addresses by number, names after them.
    ExpectSortedBy(2, {"10.0.0.3", "10.0.0.9", "10.0.0.10", "10.0.0.20", "10.0.0.30", "box.local"});
    // By state: "Online" first.
    ExpectSortedBy(6, {"Online", "Online", "Online", "Online", "Offline", "Offline"});
    EXPECT_EQ(FileRecords().size(), 6u);
}

TEST_F(BatchTest, UpdateInTheSameBatchComesAfterItsAdd)
{
    PublishTogether({Answer(200, "Earlier", "10.0.1.0", 8, false)});
    ASSERT_EQ(Rows(), 1);
    PublishTogether(
        {Answer(200, "Earlier renamed", "10.0.1.0", 8, true, true), Answer(201, "First", "10.0.1.1", 8, false),
         Answer(201, "First renamed", "10.0.1.1", 8, true, true), Answer(202, "Second", "10.0.1.2", 2, false),
         Answer(202, "Second", "10.0.1.2", 2, true, true), Answer(999, "Never added", "10.0.1.9", 2, true, true)});
    EXPECT_EQ(Column(1), QStringList({"Earlier renamed", "First renamed", "Second"}));
    EXPECT_EQ(Column(6), QStringList({"Online", "Online", "Online"}));
    ExpectNumbered();
    EXPECT_EQ(Label("lblOnlineDevNum"), "3");
    // The file took the add, then the update.
    std::vector<FileRecord> records = FileRecords();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].name, "Earlier renamed");
    EXPECT_EQ(records[1].name, "First renamed");
    EXPECT_EQ(records[2].name, "Second");
}

TEST_F(BatchTest, CategoryFilterAppliesToTheRowsOfABatch)
{
    PublishTogether({Answer(301, "Wall one", "10.0.2.1", 8, true)});
    Click(Button("btnWallDevice"));
    Settle();
    ASSERT_EQ(Rows(), 1);
    PublishTogether({Answer(302, "Camera", "10.0.2.2", 2, true), Answer(303, "Wall three", "10.0.2.3", 9, true),
                     Answer(304, "Switch", "10.0.2.4", 24, false), Answer(305, "Wall five", "10.0.2.5", 10, false),
                     Answer(306, "Another camera", "10.0.2.6", 2, true)});
    // Only the wall devices are listed, in order, numbered and counted.
    EXPECT_EQ(Column(1), QStringList({"Wall five", "Wall one", "Wall three"}));
    ExpectNumbered();
    EXPECT_EQ(Label("lblAllDevNum"), "3");
    EXPECT_EQ(Label("lblOnlineDevNum"), "2");
    EXPECT_FALSE(Button("btnEncodeDevice")->isHidden());
    EXPECT_FALSE(Button("btnKvmDevice")->isHidden());
    EXPECT_TRUE(Button("btnWallDevice")->isChecked());

    Click(Button("btnAllDevice"));
    Settle();
    EXPECT_EQ(Column(1), QStringList({"Another camera", "Camera", "Switch", "Wall five", "Wall one", "Wall three"}));
    ExpectNumbered();
    EXPECT_EQ(Label("lblAllDevNum"), "6");
}

// The file is rewritten once a burst is over; changes still waiting for
// that write when the page closes are written then.
TEST_F(BatchTest, ChangesWaitingForTheFileAreWrittenWhenThePageCloses)
{
    CEventBus* bus = m_bus->GetEventBus();
    std::thread publisher([bus] {
        bus->Publish(Answer(401, "Last one", "10.0.3.1", 8, true));
        bus->Publish(Answer(402, "Last two", "10.0.3.2", 2, false));
    });
    publisher.join();
    ASSERT_TRUE(WaitFor([&] { return Rows() == 2; }));
    ClosePage();
    const std::vector<FileRecord> records = FileRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].name, "Last one");
    EXPECT_EQ(records[1].name, "Last two");
}

} // namespace

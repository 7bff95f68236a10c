// The online search dialog opened from the page's search button: devices
// found by the simulator's searches, or published on the bus from a thread of
// the test, are filtered and listed; ticked rows with credentials become
// devices. The page lists Alpha (10.1.0.1) at start.
#include "ChineseTexts.h"
#include "DialogSteps.h"
#include "PageFixture.h"

#include <ModalDriver.h>
#include <formkit/base/NxKitTime.h>
#include <foundation/EventBus.h>
#include <services/devicemgr/DeviceEvents.h>
#include <simworld/SimControl.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>

namespace {

using S = DialogStep;
using velmora::sim::SimControl;

std::string Found(const std::string& name, const std::string& ip, const std::string& mac)
{
    return "{\"id\": \"" + name + "\", \"name\": \"" + name + "\", \"ip\": \"" + ip +
           "\", \"port\": 37777, \"vendorType\": 26, \"mac\": \"" + mac +
           "\", \"searchable\": false, \"users\": [{\"name\": \"admin\", \"password\": \"admin123\"}]}";
}

class SearchTest : public PageFixture {
protected:
    std::string WorldText() override
    {
        return "{\"decoders\": [" + Found("Alpha", "10.1.0.1", "00:00:00:00:01:01") + "," +
               Found("Bravo", "10.1.0.2", "00:00:00:00:01:02") + "," +
               Found("Charlie", "10.1.0.3", "00:00:00:00:01:03") + "," +
               Found("Delta", "10.1.0.4", "00:00:00:00:01:04") + "," +
               Found("Faraway", "10.1.9.4", "00:00:00:00:09:04") + "], \"platforms\": []}";
    }

    void SetUp() override
    {
        PageFixture::SetUp();
        // The LAN search started at open finds nobody here (the world's
        // devices answer only a search by address), so what a test publishes
        // is all the dialog sees.
        SimControl::setSearchInterval(100000000);
        NXGUI::SetKitTimeScale(0.001);
        OpenPage();
        ASSERT_TRUE(AddFromThread("10.1.0.1"));
        ASSERT_TRUE(WaitFor([&] { return Rows() == 1 && Online(0); }));
        Settle();
        m_baseSubscribers = m_bus->GetEventBus()->SubscriberCount<DeviceMgr::tagSearchDeviceMsg>();
    }

    void TearDown() override
    {
        NXGUI::SetKitTimeScale(1.0);
        PageFixture::TearDown();
    }

    // Opens the search dialog from the page's button and runs body in it;
    // the dialog is closed with its Cancel button afterwards.
    void InSearchDialog(const std::function<void(QWidget*)>& body)
    {
        bool ran = false;
        ModalDriver::WhenModal([&](QWidget* modal) {
            ran = true;
            m_dialog = modal;
            body(modal);
            if (m_dialog)
                QTest::mouseClick(modal->findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
        });
        Click(Button("btnSearch"));
        EXPECT_TRUE(ran);
        // The page destroys the dialog when its run ends: both subscriptions go with it.
        EXPECT_TRUE(m_dialog.isNull());
        EXPECT_EQ(m_bus->GetEventBus()->SubscriberCount<DeviceMgr::tagSearchDeviceMsg>(), m_baseSubscribers);
        EXPECT_EQ(m_bus->GetEventBus()->SubscriberCount<DeviceMgr::FinishSearchDeviceByIPs>(), 0u);
    }

    QAbstractItemView* View() const { return m_dialog->findChild<QAbstractItemView*>("tabViewOnlineDev"); }
    QStringList Listed(int column = 1) const
    {
        QStringList texts;
        for (int row = 0; row < View()->model()->rowCount(); ++row)
            texts.append(View()->model()->index(row, column).data().toString());
        return texts;
    }
    int RowOfFound(const QString& ip) const { return Listed().indexOf(ip); }
    void Tick(const QString& ip) { ClickCheckBox(View(), View()->model()->index(RowOfFound(ip), 0)); }

    void Segment(const QString& start, const QString& end)
    {
        RunDialogSteps(m_dialog, {{S::Address, "edtNetSectionStart", start}, {S::Address, "edtNetSectionEnd", end}});
    }

    // Publishes found devices from a thread of the test, as the service's search threads do.
    void Publish(const std::vector<DeviceMgr::tagSearchDeviceMsg>& found)
    {
        std::thread publisher([&] {
            for (const DeviceMgr::tagSearchDeviceMsg& msg : found)
                m_bus->GetEventBus()->Publish(msg);
        });
        publisher.join();
    }

    static DeviceMgr::tagSearchDeviceMsg Msg(const std::string& ip, const std::string& mac, int port = 37777)
    {
        DeviceMgr::tagSearchDeviceMsg msg;
        msg.deviceType = "NVD";
        msg.ip = ip;
        msg.port = port;
        msg.mac = mac;
        return msg;
    }

    // Adds the ticked rows with these credentials (the confirmation is answered Ok).
    void AddTicked(const QString& user, const QString& password)
    {
        ModalDriver::WhenModal([user, password](QWidget* login) {
            RunDialogSteps(login,
                           {{S::Type, "editUser", user}, {S::Type, "editPwd", password}, {S::Click, "OkButton"}});
        });
        QTest::mouseClick(m_dialog->findChild<QPushButton*>("btnConform"), Qt::LeftButton);
        // The add runs 100 ms later, inside its waiting dialog.
        QTest::qWait(150);
        WaitFor([&] {
            for (QDialog* waiting : m_dialog->findChildren<QDialog*>("WaitingWidget")) {
                if (waiting->isVisible())
                    return false;
            }
            return true;
        });
        Settle();
    }

    // Notes whether one of the dialog's waiting dialogs shows, polling until
    // the dialog goes; the flag is shared, as the poll outlives the caller's frame.
    std::shared_ptr<bool> WatchWaiting()
    {
        auto seen = std::make_shared<bool>(false);
        auto* poll = new QTimer(m_dialog);
        QObject::connect(poll, &QTimer::timeout, [this, seen] {
            for (QDialog* waiting : m_dialog->findChildren<QDialog*>("WaitingWidget"))
                *seen = *seen || waiting->isVisible();
        });
        poll->start(1);
        return seen;
    }

    QPointer<QWidget> m_dialog;
    std::size_t m_baseSubscribers = 0;
};

// The simulator answers a search of the segment from its own threads.
TEST_F(SearchTest, SegmentSearchListsNewDevicesAndAddsTheTickedOnes)
{
    InSearchDialog([&](QWidget* dialog) {
        Segment("10.1.0.1", "10.1.0.200");
        QTest::mouseClick(dialog->findChild<QPushButton*>("btnSearchDevice"), Qt::LeftButton);
        // Alpha is listed by the service already; Faraway lies outside the segment.
        ASSERT_TRUE(WaitFor([&] { return Listed().size() == 3; }));
        QTest::qWait(50);
        EXPECT_EQ(Listed(), QStringList({"10.1.0.2", "10.1.0.3", "10.1.0.4"}));
        EXPECT_EQ(Listed(0), QStringList({"1", "2", "3"}));
        EXPECT_EQ(Listed(3), QStringList({"00:00:00:00:01:02", "00:00:00:00:01:03", "00:00:00:00:01:04"}));
        EXPECT_EQ(dialog->findChild<QLabel*>("lablDeviceNum")->text(), "3");
        Tick("10.1.0.2");
        Tick("10.1.0.4");
        AddTicked("admin", "admin123");
        EXPECT_EQ(Listed(), QStringList({"10.1.0.3"}));
        EXPECT_EQ(dialog->findChild<QLabel*>("lablDeviceNum")->text(), "1") << "the added ones are counted out";
    });
    Settle();
    EXPECT_EQ(m_boxes.Texts(), QStringList({"Are you sure to add these devices?"}));
    EXPECT_EQ(LogTexts(2),
              QStringList({"add device10.1.0.2success[search add]", "add device10.1.0.4success[search add]"}));
    ASSERT_TRUE(WaitFor([&] { return Rows() == 3 && Online(RowOf("10.1.0.2")) && Online(RowOf("10.1.0.4")); }));
}

// A search that lists nobody says 0: none answered (the wait runs out), or
// only a device the page lists already.
TEST_F(SearchTest, ASearchThatListsNobodyCountsNone)
{
    const struct {
        const char* what;
        QString start, end;
    } cases[] = {{"nobody answers", "10.1.5.1", "10.1.5.200"}, {"only a listed device answers", "10.1.0.1", "10.1.0.1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InSearchDialog([&](QWidget* dialog) {
            Segment(c.start, c.end);
            QTest::mouseClick(dialog->findChild<QPushButton*>("btnSearchDevice"), Qt::LeftButton);
            EXPECT_TRUE(WaitFor([&] { return dialog->findChild<QLabel*>("lablDeviceNum")->text() == "0"; }))
                << dialog->findChild<QLabel*>("lablDeviceNum")->text().toStdString();
            EXPECT_TRUE(Listed().isEmpty());
        });
    }
}

// Devices found that the page lists already are left out of the table, and the
// dialog says how many there were: a search that found only those does not
// read as one that found nothing. In the program's Chinese.
TEST_F(SearchTest, DevicesFoundThatTheListHoldsAreToldBesideTheCount)
{
    ChineseTexts chinese;
    ASSERT_EQ(chinese.Count(), 2u) << "no Chinese translations in the application directory";
    const struct {
        const char* what;
        QString start, end;
        QString count, note;
    } cases[] = {
        {"only a listed device answers", "10.1.0.1", "10.1.0.1", "0",
         QString::fromUtf8("找到 1 台设备，均已在设备列表中")},
        {"new devices and a listed one", "10.1.0.1", "10.1.0.200", "3",
         QString::fromUtf8("另有 1 台设备已在设备列表中")},
        {"nobody answers", "10.1.5.1", "10.1.5.200", "0", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InSearchDialog([&](QWidget* dialog) {
            Segment(c.start, c.end);
            QTest::mouseClick(dialog->findChild<QPushButton*>("btnSearchDevice"), Qt::LeftButton);
            auto* count = dialog->findChild<QLabel*>("lablDeviceNum");
            auto* note = dialog->findChild<QLabel*>("lablKnownNote");
            ASSERT_TRUE(note) << "no word beside the count";
            EXPECT_TRUE(WaitFor([&] { return count->text() == c.count && note->text() == c.note; }))
                << count->text().toStdString() << " / " << note->text().toStdString();
            // Its whole text shows.
            EXPECT_LE(note->fontMetrics().horizontalAdvance(note->text()), note->width());
        });
    }
}

// Escape in the field that has the keys leaves the dialog as Cancel does, as in
// the other dialogs.
TEST_F(SearchTest, EscapeLeavesTheDialog)
{
    InSearchDialog([&](QWidget* dialog) {
        // The wait of the search it starts with ends first.
        EXPECT_TRUE(WaitFor([&] { return QApplication::activeWindow() == dialog; }));
        QWidget* field = QApplication::focusWidget();
        ASSERT_TRUE(field && dialog->isAncestorOf(field))
            << "the keys are not in the dialog: " << (field ? field->metaObject()->className() : "none") << " "
            << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "-");
        QTest::keyClick(field, Qt::Key_Escape);
        EXPECT_TRUE(WaitFor([&] { return !dialog->isVisible(); })) << "Escape left the search dialog open";
    });
}

// Before the first search the count says none, not nothing.
TEST_F(SearchTest, BeforeTheFirstSearchTheCountSaysNone)
{
    QString count;
    InSearchDialog([&](QWidget* dialog) { count = dialog->findChild<QLabel*>("lablDeviceNum")->text(); });
    EXPECT_EQ(count, "0");
}

// Devices found with bad, outside, repeated or known addresses are dropped; a zero port is sent as 37777.
TEST_F(SearchTest, FoundDevicesAreFiltered)
{
    InSearchDialog([&](QWidget*) {
        Segment("10.1.0.0", "10.1.0.100");
        Publish({Msg("10.1.0", "m1"), Msg("10.1.0.0", "m2"), Msg("10.1.0.101", "m3"), Msg("10.1.1.5", "m4"),
                 Msg("10.1.0.1", "m5"), Msg("10.1.0.7", "m6"), Msg("10.1.0.7", "m6"), Msg("10.1.0.7", "m7"),
                 Msg("10.1.0.1", "m8", 37778), Msg("10.1.0.3", "00:00:00:00:01:03", 0)});
        ASSERT_TRUE(WaitFor([&] { return Listed().size() == 4; }));
        QTest::qWait(50);
        EXPECT_EQ(Listed().size(), 4);
        EXPECT_EQ(Listed(3), QStringList({"m8", "00:00:00:00:01:03", "m6", "m7"}));
        Tick("10.1.0.3");
        AddTicked("admin", "admin123");
    });
    Settle();
    ASSERT_TRUE(WaitFor([&] { return RowOf("10.1.0.3") >= 0 && Online(RowOf("10.1.0.3")); }));
    EXPECT_EQ(Cell(RowOf("10.1.0.3"), 5), "37777");
}

struct RangeCase {
    const char* name;
    const char* start;
    const char* end;
    const char* button;
    QStringList boxes;
};

void PrintTo(const RangeCase& c, std::ostream* os)
{
    *os << c.name;
}

class SearchRangeBoxTest : public SearchTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(SearchRangeBoxTest, BadRangesStartNothing)
{
    const RangeCase& c = GetParam();
    InSearchDialog([&](QWidget* dialog) {
        Segment(c.start, c.end);
        const std::shared_ptr<bool> busy = WatchWaiting();
        QTest::mouseClick(dialog->findChild<QPushButton*>(c.button), Qt::LeftButton);
        QTest::qWait(50);
        // No busy dialog ran, and nothing is found.
        EXPECT_FALSE(*busy);
        EXPECT_TRUE(Listed().isEmpty());
    });
    EXPECT_EQ(m_boxes.Texts(), c.boxes);
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, SearchRangeBoxTest,
    ::testing::Values(
        RangeCase{"EmptyStart", "", "10.1.0.9", "btnSearchDevice", {"IP name can not be empty!"}},
        RangeCase{"ThreeParts", "10.1.0", "10.1.0.9", "btnSearchDevice", {"Invalid IP address!"}},
        RangeCase{"EndBelowStart",
                  "192.168.1.10",
                  "192.168.1.9",
                  "btnSearchDevice",
                  {"Start IP address is beyond the end IP address!"}},
        RangeCase{"PrefixDiffers", "192.168.1.1", "192.168.2.1", "btnSearchDevice", {"First 3 Bytes is different!"}},
        RangeCase{"RefreshQuietOnInvalid", "10.1.0", "10.1.0.9", "btnRefresh", {}},
        RangeCase{"RefreshTellsPrefix", "192.168.1.1", "192.168.2.1", "btnRefresh", {"First 3 Bytes is different!"}}),
    [](const ::testing::TestParamInfo<RangeCase>& info) { return std::string(info.param.name); });

// A segment where nothing answers: the busy dialog ends by its time-out.
TEST_F(SearchTest, BusyDialogEndsByItsTimeOut)
{
    InSearchDialog([&](QWidget* dialog) {
        Segment("10.7.7.1", "10.7.7.3");
        // A wait that ends by its time-out reports an abnormal end.
        std::vector<std::unique_ptr<QSignalSpy>> ends;
        for (QDialog* waiting : dialog->findChildren<QDialog*>("WaitingWidget"))
            ends.emplace_back(new QSignalSpy(waiting, SIGNAL(sgnUnNormalExit())));
        QElapsedTimer clock;
        clock.start();
        // Returns when the busy dialog's 15 s (15 ms here) are over.
        QTest::mouseClick(dialog->findChild<QPushButton*>("btnRefresh"), Qt::LeftButton);
        int abnormal = 0;
        for (const auto& spy : ends)
            abnormal += spy->count();
        EXPECT_EQ(abnormal, 1);
        EXPECT_GE(clock.elapsed(), 14);
        EXPECT_TRUE(Listed().isEmpty());
    });
    EXPECT_TRUE(m_boxes.Texts().isEmpty());
}

// 250 devices listed and 10 ticked: the first 6 are sent, every ticked row goes, the limit is shown.
TEST_F(SearchTest, AddStopsAtTheServiceLimit)
{
    std::thread filler([&] {
        for (int i = 1; i < 250; ++i) {
            const std::string ip = "10.3." + std::to_string(i / 200) + "." + std::to_string(i % 200 + 1);
            m_proxy->AddDevice(ip.c_str(), ip.c_str(), 37777, "admin", "admin123", 1);
        }
    });
    filler.join();
    ASSERT_TRUE(WaitFor([&] { return Rows() == 250; }, 30000));
    Settle();
    std::vector<DeviceMgr::tagSearchDeviceMsg> found;
    for (int i = 10; i < 20; ++i)
        found.push_back(Msg("10.1.0." + std::to_string(i), "mac" + std::to_string(i)));
    InSearchDialog([&](QWidget*) {
        Segment("10.1.0.1", "10.1.0.100");
        Publish(found);
        ASSERT_TRUE(WaitFor([&] { return Listed().size() == 10; }));
        for (int i = 10; i < 20; ++i)
            Tick("10.1.0." + QString::number(i));
        AddTicked("admin", "admin123");
        EXPECT_TRUE(Listed().isEmpty());
    });
    EXPECT_EQ(m_boxes.Texts(), QStringList({"Are you sure to add these devices?", "Device count is more than 256!"}));
    EXPECT_EQ(LogTexts(2).size(), 6);
    std::vector<DeviceMgr::tagOrgDevice> devices;
    EXPECT_EQ(m_proxy->GetSignalSource(&devices), 256);
}

// A device the service took meanwhile is refused by it: nothing is logged for it.
TEST_F(SearchTest, RefusedAddIsNotLogged)
{
    InSearchDialog([&](QWidget*) {
        Segment("10.1.0.1", "10.1.0.100");
        Publish({Msg("10.1.0.2", "00:00:00:00:01:02"), Msg("10.1.0.3", "00:00:00:00:01:03")});
        ASSERT_TRUE(WaitFor([&] { return Listed().size() == 2; }));
        ASSERT_TRUE(AddFromThread("10.1.0.2"));
        Tick("10.1.0.2");
        Tick("10.1.0.3");
        AddTicked("admin", "admin123");
    });
    EXPECT_EQ(LogTexts(2), QStringList({"add device10.1.0.3success[search add]"}));
}

// Results keep arriving from another thread while the dialog closes and is destroyed.
TEST_F(SearchTest, ResultsWhileTheDialogCloses)
{
    std::atomic<bool> stop{false};
    std::thread publisher([&] {
        for (int i = 0; !stop.load(); ++i)
            m_bus->GetEventBus()->Publish(Msg("10.1.0." + std::to_string(i % 250 + 1), "m" + std::to_string(i)));
    });
    for (int round = 0; round < 3; ++round) {
        InSearchDialog([&](QWidget*) {
            Segment("10.1.0.1", "10.1.0.255");
            WaitFor([&] { return Listed().size() > 10; });
        });
    }
    stop = true;
    publisher.join();
    QTest::qWait(20);
}

} // namespace

// The live preview strip on the real device manager (default world) with a
// real-play module that records what the strip asks of it.
#include "PageFixture.h"

#include "dragdrop/LiveObjects.h"
#include "preview/QRealPlayWidget.h"
#include "preview/QVideoWidget.h"

#include <foundation/ComInvoker.h>
#include <host/SvrBus.h>
#include <services/devicemgr/IDevice.h>
#include <services/tvwall/IRealPlay.h>
#include <services/tvwall/SDKTvWallSvr.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <mutex>
#include <set>
#include <utility>

namespace {

constexpr char kEastRecorderIp[] = "192.168.10.31";

// Records the preview requests; previews are not played.
class RecordingRealPlay : public Panolink::IRealPlay {
public:
    struct Request {
        long long deviceId;
        int channel;
        int streamType;
        int index;
        WId window;
        std::string code;
        int sequence;
    };
    int type() override { return Panolink::SDK_FUNC_REALPLAY; }
    int addPreviewRequest(long long deviceId, int channel, int streamType, int wndIndex, WId window,
                          const char* channelId, int nSeq) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        requests.push_back({deviceId, channel, streamType, wndIndex, window, channelId ? channelId : "", nSeq});
        return 1;
    }
    bool closeAllPreview(long long, int, WId, int) override
    {
        ++closesOfAll;
        return true;
    }
    bool closePreview(long long deviceId, int wndIndex, WId, int) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        closed.insert({deviceId, wndIndex});
        return true;
    }
    bool setDisplayRegion(long long, int, int, int, int, int) override { return false; }
    bool capturePicture(long long, int, char*, int, int*) override { return false; }
    bool getPictureSize(long long, int, int*, int*) override { return false; }
    bool OpenPlayVideo(long long, int, int, WId, int, int, const char*, int) override { return false; }
    bool ClosePlayVideo(long long, int, int, WId, int) override { return false; }
    bool refreshPlayVideo(long long, int, int, WId) override { return false; }

    std::vector<int> Indexes()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<int> out;
        for (const Request& r : requests)
            out.push_back(r.index);
        return out;
    }

    std::mutex m_mutex;
    // Every key asked for; the strip closes them one by one, never all
    // previews (the display-region panel has its own).
    std::set<std::pair<long long, int>> Keys()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::set<std::pair<long long, int>> out;
        for (const Request& r : requests)
            out.insert({r.deviceId, r.index});
        return out;
    }

    std::vector<Request> requests;
    std::set<std::pair<long long, int>> closed;
    int closesOfAll = 0;
};

// The TV-wall service's function modules as a bus of their own offers them.
class RealPlayBus {
public:
    RealPlayBus()
    {
        m_bus.GetContext()->RegisterMethod("Panolink", "getFuncMdl",
                                           Foundation::MakeInvoker(this, &RealPlayBus::getFuncMdl));
        m_proxy.reset(new Panolink::SDKTvWallSvr(m_bus.GetContext()));
    }
    Panolink::ISDKFuncBase* getFuncMdl(Panolink::sdk_func_mdl_e e)
    {
        return e == Panolink::SDK_FUNC_REALPLAY ? &realPlay : nullptr;
    }

    nsPlatSvrMgr::CSvrBus m_bus;
    RecordingRealPlay realPlay;
    std::unique_ptr<Panolink::SDKTvWallSvr> m_proxy;
};

class StripTest : public PageFixture {
public:
    void SetUp() override
    {
        PageFixture::SetUp();
        m_strip.reset(new QRealPlayWidget());
        m_strip->resize(990, 150);
        m_strip->Init(m_devices.get(), m_realPlay.m_proxy.get(), m_bus->GetContext(), nullptr);
        QTest::qWait(20); // the strip subscribes on a later turn
    }
    void TearDown() override
    {
        m_strip.reset();
        PageFixture::TearDown();
    }
    void AddControlRoomAndRecorder()
    {
        ASSERT_TRUE(m_devices->AddDevice("Control room wall", kControlIp, 37777, "admin", "admin123", 1));
        ASSERT_TRUE(m_devices->AddDevice("East recorder", kEastRecorderIp, 37777, "admin", "admin123", 0));
        ASSERT_TRUE(WaitFor([this] { return DeviceIdOf(kControlIp) != 0 && DeviceIdOf(kEastRecorderIp) != 0; }));
        // Both have their channels.
        ASSERT_TRUE(WaitFor([this] {
            auto room = m_devices->FindDevice(DeviceIdOf(kControlIp)).lock();
            auto east = m_devices->FindDevice(DeviceIdOf(kEastRecorderIp)).lock();
            return room && east && room->GetVideoInChannelIds().size() == 7 && east->GetVideoInChannelIds().size() == 4;
        }));
    }
    void Show(long deviceId)
    {
        m_strip->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_strip.get()));
        emit m_strip->SignalOpen(deviceId);
    }
    QStringList Titles()
    {
        QStringList out;
        for (const PreviewChannel_t& c : m_strip->StripChannels())
            out << c.deviceName + "_" + c.channelName;
        return out;
    }

    RealPlayBus m_realPlay;
    std::unique_ptr<QRealPlayWidget> m_strip;
};

TEST_F(StripTest, OpensInOrderPreviewsTheFirstSevenAndScrollsByTiles)
{
    AddControlRoomAndRecorder();
    const long room = DeviceIdOf(kControlIp);
    Show(room);
    const std::vector<PreviewChannel_t> channels = m_strip->StripChannels();
    ASSERT_EQ(channels.size(), 11u) << Titles().join(", ").toStdString();
    // The wall's own inputs first, then its remote sources, then the recorder.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(channels[i].isPreferred && !channels[i].isOtherDevice) << i;
    EXPECT_EQ(channels[4].deviceName, "Entrance camera");
    EXPECT_EQ(channels[5].deviceName, "Yard camera");
    EXPECT_EQ(channels[7].deviceName, "East recorder");
    EXPECT_TRUE(channels[10].isOtherDevice);
    EXPECT_EQ(m_realPlay.realPlay.Indexes(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    for (const RecordingRealPlay::Request& r : m_realPlay.realPlay.requests) {
        EXPECT_NE(r.window, 0u);
        EXPECT_EQ(r.streamType, 3);
        EXPECT_EQ(r.sequence, 1);
        EXPECT_EQ(r.channel, channels[r.index].channelId);
        EXPECT_EQ(r.window, m_strip->TileAt(r.index)->GetVideoWindowId());
    }

    // Scrolled so that the fourth tile is the first in view: eight requests from it.
    const auto firstKeys = m_realPlay.realPlay.Keys();
    m_realPlay.realPlay.requests.clear();
    const int step = m_strip->TileWidth() + 10;
    m_strip->ScrollArea()->horizontalScrollBar()->setValue(3 * step);
    EXPECT_EQ(m_strip->FirstVisible(), 3);
    EXPECT_EQ(m_realPlay.realPlay.Indexes(), (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(m_realPlay.realPlay.requests.front().sequence, 2) << "a tile's sequence grows per request";

    // Hiding closes each of its previews and drops the device tiles.
    auto asked = m_realPlay.realPlay.Keys();
    asked.insert(firstKeys.begin(), firstKeys.end());
    emit m_strip->SignalClose();
    EXPECT_EQ(m_realPlay.realPlay.closed, asked);
    EXPECT_EQ(m_realPlay.realPlay.closesOfAll, 0);
    EXPECT_TRUE(m_strip->StripChannels().empty());
    EXPECT_EQ(m_strip->TileCount(), 0);
}

// Tiles of one device differ only in their channel: each label keeps its
// channel whole and gives way in the device's name, within its width (a
// channel longer than the label keeps its end); the tip holds the whole title.
TEST_F(StripTest, LabelsKeepTheChannelWholeAndTipTheWholeTitle)
{
    AddControlRoomAndRecorder();
    Show(DeviceIdOf(kControlIp));
    const int tiles = m_strip->TileCount();
    ASSERT_GE(tiles, 7);
    std::set<std::pair<long long, QString>> shown; // per device
    for (int i = 0; i < tiles; ++i) {
        QVideoWidget* tile = m_strip->TileAt(i);
        const QLabel* label = tile->findChild<QLabel*>("labelTitle");
        const PreviewChannel_t channel = tile->GetChannel();
        const QString whole = channel.deviceName + "_" + channel.channelName;
        SCOPED_TRACE(whole.toStdString());
        EXPECT_EQ(tile->toolTip(), whole);
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
        EXPECT_NE(label->text(), whole) << "seven tiles to the strip's width: the label shortens it";
        const QString ellipsis(QChar(0x2026));
        const QString kept = ellipsis + "_" + channel.channelName;
        if (label->fontMetrics().horizontalAdvance(kept) <= label->width())
            EXPECT_TRUE(label->text().endsWith(kept)) << label->text().toStdString();
        else // a channel name longer than the label: its end, cut at the start
            EXPECT_TRUE(label->text().startsWith(ellipsis) && whole.endsWith(label->text().mid(1)))
                << label->text().toStdString();
        shown.insert({channel.deviceId, label->text()});
    }
    EXPECT_EQ(shown.size(), static_cast<std::size_t>(tiles)) << "no two tiles of a device read the same";
}

TEST_F(StripTest, DragStartsOnlyBeyondAHundredAndTwentyPixelsUp)
{
    AddControlRoomAndRecorder();
    Show(DeviceIdOf(kControlIp));
    struct {
        QPoint to;
        bool drags;
    } moves[] = {{QPoint(20, 160), false}, {QPoint(20, 159), true}, {QPoint(20, 299), false}, {QPoint(200, 280), false}};
    for (const auto& move : moves) {
        if (m_strip->StripChannels().empty())
            emit m_strip->SignalOpen(DeviceIdOf(kControlIp));
        QVideoWidget* tile = m_strip->TileAt(2);
        ASSERT_TRUE(tile);
        tile->setFixedHeight(300);
        QSignalSpy drags(tile, &QVideoWidget::dragEvent);
        const QString name = tile->GetChannel().channelName;
        QTest::mousePress(tile, Qt::LeftButton, Qt::NoModifier, QPoint(20, 280));
        // Escape ends a drag the move starts; meanwhile the strip is closed,
        // which must not delete the tile under its own mouse handler.
        // The strip is the timer's context: a move that starts no drag leaves
        // the timer running past the end of the test, which deletes the strip.
        QTimer::singleShot(30, m_strip.get(), [this] {
            emit m_strip->SignalClose();
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(m_strip.get(), &escape);
        });
        QMouseEvent event(QEvent::MouseMove, move.to, tile->mapToGlobal(move.to), Qt::NoButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(tile, &event);
        QTest::mouseRelease(tile, Qt::LeftButton, Qt::NoModifier, move.to);
        EXPECT_EQ(drags.count() > 0, move.drags) << move.to.y();
        if (move.drags) {
            EXPECT_EQ(m_strip->GetDragChannel().channelName, name);
        }
        QTest::qWait(50);
    }
}

TEST_F(StripTest, DoubleClickChoosesTheTileForBinding)
{
    AddControlRoomAndRecorder();
    Show(DeviceIdOf(kControlIp));
    QSignalSpy chosen(m_strip.get(), &QRealPlayWidget::sgnItemDbClicked);
    QVideoWidget* tile = m_strip->TileAt(5);
    ASSERT_TRUE(tile);
    QTest::mouseDClick(tile, Qt::LeftButton);
    EXPECT_EQ(chosen.count(), 1);
    EXPECT_EQ(m_strip->GetDragChannel().channelName, tile->GetChannel().channelName);
    EXPECT_EQ(m_strip->GetDragChannel().channelId, m_strip->StripChannels()[5].channelId);
}

TEST_F(StripTest, PlatformFillsAfterItsLoadFinishesAndKeepsTilesWhenHidden)
{
    ASSERT_TRUE(m_devices->AddDevice("City platform", kCityIp, 443, "system", "platform123", 4));
    ASSERT_TRUE(WaitFor([this] { return DeviceIdOf(kCityIp) != 0; }));
    const long city = DeviceIdOf(kCityIp);
    Show(city);
    // The page tells the strip which wall it shows; the load runs on the
    // device manager's threads and finishes with its event.
    m_strip->sltTvWallDeviceChanged(city);
    auto device = m_devices->FindDevice(city).lock();
    ASSERT_TRUE(device);
    device->GetGroupTree();
    ASSERT_TRUE(WaitFor([&] { return m_strip->StripChannels().size() > 20; }))
        << m_strip->StripChannels().size();
    const std::vector<PreviewChannel_t> channels = m_strip->StripChannels();
    for (const PreviewChannel_t& c : channels) {
        EXPECT_TRUE(c.isPlatform);
        EXPECT_FALSE(c.channelCode.isEmpty());
        EXPECT_EQ(c.deviceId, city);
    }
    EXPECT_FALSE(Titles().contains("North NVR_Square 6")) << "an offline channel has no tile";
    // Only the part in view and a margin has tile widgets.
    EXPECT_LE(m_strip->TileCount(), 7 + 2 * 2 + 1);
    ASSERT_TRUE(WaitFor([&] { return m_realPlay.realPlay.Indexes().size() >= 7; }));
    EXPECT_EQ(m_realPlay.realPlay.requests.front().code, channels.front().channelCode.toStdString());

    // A late batch of another platform joins nothing.
    DeviceMgr::tagOrgGroup late;
    DeviceMgr::tagOrgDevice camera;
    camera.name = "Elsewhere";
    camera.online = true;
    DeviceMgr::tagOrgChannel channel;
    channel.name = "Late";
    channel.online = true;
    camera.channels.push_back(channel);
    late.devices.push_back(camera);
    m_strip->sltNotifyOrg(static_cast<int>(city + 1), late);
    EXPECT_EQ(m_strip->StripChannels().size(), channels.size());

    // Hiding keeps the platform tiles; clearing them removes them.
    emit m_strip->SignalClose();
    EXPECT_EQ(m_strip->StripChannels().size(), channels.size());
    emit m_strip->sgnClearPlatWidget();
    QTest::qWait(10);
    EXPECT_TRUE(m_strip->StripChannels().empty());
}

TEST_F(StripTest, ChangingToNoWallClosesWithoutReopening)
{
    AddControlRoomAndRecorder();
    Show(DeviceIdOf(kControlIp));
    ASSERT_FALSE(m_strip->StripChannels().empty());
    const auto asked = m_realPlay.realPlay.Keys();
    ASSERT_FALSE(asked.empty());
    m_realPlay.realPlay.requests.clear();
    m_strip->sltTvWallDeviceChanged(-1);
    QTest::qWait(10);
    EXPECT_TRUE(m_strip->StripChannels().empty());
    EXPECT_EQ(m_realPlay.realPlay.closed, asked);
    EXPECT_TRUE(m_realPlay.realPlay.requests.empty());
}

} // namespace

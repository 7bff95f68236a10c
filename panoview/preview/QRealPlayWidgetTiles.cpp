// The strip's records, its layout and the tile widgets in view.

#include "PreviewOrder.h"
#include "QRealPlayWidget.h"
#include "QVideoWidget.h"

#include <foundation/Log.h>
#include <services/devicemgr/IChannel.h>
#include <services/devicemgr/IDevice.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>
#include <services/tvwall/IRealPlay.h>

#include <QScrollArea>
#include <QScrollBar>
#include <QVariant>

#include <algorithm>

namespace {

// Tiles in view, and the tiles kept beyond each side of the view.
constexpr int kTilesInView = 7;
// Two spare tiles per side let a short scroll show tiles that are already bound.
constexpr int kTileMargin = 2;
constexpr int kGap = 10;

} // namespace

std::vector<PreviewChannel_t> QRealPlayWidget::StripChannels() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    std::vector<PreviewChannel_t> out;
    for (int index : m_strip)
        out.push_back(m_records[index].channel);
    return out;
}

int QRealPlayWidget::TileCount() const
{
    // Pooled tiles carry the index -1 and are not counted.
    return static_cast<int>(std::count_if(m_tiles.begin(), m_tiles.end(),
                                          [](QVideoWidget* tile) { return tile->property("stripIndex").toInt() >= 0; }));
}

QVideoWidget* QRealPlayWidget::TileAt(int stripIndex) const
{
    // The test for a non-negative index keeps a lookup of -1 from returning an unbound tile.
    for (QVideoWidget* tile : m_tiles)
        if (tile->property("stripIndex").toInt() == stripIndex && stripIndex >= 0)
            return tile;
    return nullptr;
}

std::vector<PreviewChannel_t> QRealPlayWidget::CollectDeviceChannels()
{
    std::vector<PreviewChannel_t> list;
    if (!m_pDevMgrSvr)
        return list;
    for (long id : m_pDevMgrSvr->GetAllDevices()) {
        std::shared_ptr<DeviceMgr::IDevice> device = m_pDevMgrSvr->FindDevice(id).lock();
        if (!device)
            continue;
        const int deviceClass = device->GetDeviceClass();
        const bool shown = device->GetDeviceId() == m_lDeviceId;
        // Another device's channels are taken unless its class is 7, 8 or 9; the shown device is
        // taken whatever its class.
        const bool other = !shown && deviceClass != 7 && deviceClass != 8 && deviceClass != 9;
        if ((!shown && !other) || !device->IsOnline())
            continue;
        for (int channelId : device->GetVideoInChannelIds()) {
            auto input = std::dynamic_pointer_cast<DeviceMgr::IChannelVideoIn>(device->GetChannel(channelId));
            if (!input)
                continue;
            PreviewChannel_t record;
            record.deviceId = device->GetDeviceId();
            record.channelId = channelId;
            const QString remoteName = QString::fromLocal8Bit(input->GetDeviceName());
            // The shown device's inputs use the input's own device name when it is not empty,
            // otherwise the name of the device. InsertPreviewChannel sorts by this value, so it
            // has to be set before the insertion.
            record.deviceName = shown && !remoteName.isEmpty() ? remoteName : QString::fromLocal8Bit(device->GetName());
            record.channelName = QString::fromLocal8Bit(input->GetName());
            record.isPreferred = input->GetFlag2();
            record.isOtherDevice = other;
            InsertPreviewChannel(list, record);
        }
    }
    return list;
}

void QRealPlayWidget::AddRecord(const PreviewChannel_t& channel)
{
    Record record;
    record.channel = channel;
    record.title = QString("%1_%2").arg(channel.deviceName, channel.channelName);
    // Appending keeps the indexes held in m_strip valid. The record does not appear in the strip
    // until its index is added there.
    m_records.push_back(record);
}

// While a wall device is open, platform records in the strip are left out; with a platform open,
// every strip entry counts.
std::vector<int> QRealPlayWidget::PreviewList() const
{
    const bool platform = IsPlatformType(m_lDeviceId);
    std::vector<int> list;
    for (int index : m_strip)
        if (platform || !m_records[index].channel.isPlatform)
            list.push_back(index);
    return list;
}

// Needs the lock held and the tile already placed, since the preview is given the tile's window;
// an index without a tile is skipped.
void QRealPlayWidget::RequestPreview(Panolink::IRealPlay* pRealPlay, int stripIndex)
{
    QVideoWidget* tile = TileAt(stripIndex);
    if (!pRealPlay || !tile)
        return;
    Record& record = m_records[m_strip[stripIndex]];
    const QByteArray code = record.channel.channelCode.toLocal8Bit();
    pRealPlay->addPreviewRequest(record.channel.deviceId, record.channel.channelId, 3, stripIndex,
                                 tile->GetVideoWindowId(), code.constData(), ++record.sequence);
    // The set keeps one entry per key however often scrolling repeats the request, so closing ends
    // each preview once.
    m_previewKeys.insert({record.channel.deviceId, stripIndex});
}

// Collects or picks up records, lays them out, then requests previews for up to seven tiles.
// Device records are appended without a duplicate check, so SlotCloseVideo has to come first when
// reopening.
bool QRealPlayWidget::SlotOpenVideo(long lDeviceID)
{
    m_lDeviceId = lDeviceID;
    Panolink::IRealPlay* pRealPlay = RealPlay();
    std::vector<PreviewChannel_t> list;
    if (!IsPlatformType(lDeviceID))
        list = CollectDeviceChannels();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (const PreviewChannel_t& channel : list) {
        AddRecord(channel);
        m_strip.push_back(static_cast<int>(m_records.size()) - 1);
    }
    // sltNotifyOrg stores a platform's records without a place in the strip; they get it here. The
    // search keeps entries that survived SlotCloseVideo from entering twice. When device channels
    // were collected, no platform records are added.
    if (list.empty())
        for (int index = 0; index < static_cast<int>(m_records.size()); ++index)
            if (m_records[index].channel.isPlatform &&
                std::find(m_strip.begin(), m_strip.end(), index) == m_strip.end())
                m_strip.push_back(index);
    LayoutStrip();
    const std::vector<int> previews = PreviewList();
    Foundation::Console("存在%d个窗口【打开预监】\n", static_cast<int>(previews.size()));
    const int count = std::min(static_cast<int>(previews.size()), kTilesInView);
    for (int i = 0; i < count; ++i)
        RequestPreview(pRealPlay, i);
    return true;
}

// Drops all records of one kind and renumbers the strip. For records D, P, D, P, a strip of 1, 0,
// 3 and platform = false, the map is -1, 0, -1, 1 and the strip becomes 0, 1. The caller holds the
// lock and runs PlaceTiles afterwards, directly or through LayoutStrip.
void QRealPlayWidget::RemoveRecords(bool platform)
{
    std::vector<Record> kept;
    std::vector<int> map(m_records.size(), -1);
    for (int index = 0; index < static_cast<int>(m_records.size()); ++index) {
        if (m_records[index].channel.isPlatform == platform)
            continue;
        map[index] = static_cast<int>(kept.size());
        kept.push_back(std::move(m_records[index]));
    }
    std::vector<int> strip;
    for (int index : m_strip)
        if (map[index] >= 0)
            strip.push_back(map[index]);
    m_records.swap(kept);
    m_strip.swap(strip);
    // Tiles are only unbound here; a tile under a running mouse handler
    // (a drag) must not be deleted under it.
    for (QVideoWidget* tile : m_tiles) {
        // PlaceTiles fills in a channel only when it binds a tile, so one left bound would go on
        // showing the old record under the renumbered strip.
        tile->setProperty("stripIndex", -1);
        tile->hide();
    }
}

// Removes device records only; loaded platform records and their strip entries stay, so a later
// SlotOpenVideo can show them. m_lDeviceId also keeps its value, which sltGetOrgsAsyncFinish needs
// to be non-zero.
bool QRealPlayWidget::SlotCloseVideo()
{
    Panolink::IRealPlay* pRealPlay = RealPlay();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Only the strip's own previews: the display-region panel keeps its own.
    if (pRealPlay)
        for (const auto& key : m_previewKeys)
            pRealPlay->closePreview(key.first, key.second, 0, 0);
    m_previewKeys.clear();
    const int before = static_cast<int>(m_records.size());
    RemoveRecords(false);
    Foundation::Console("清除%d个窗口\n", before - static_cast<int>(m_records.size()));
    m_iFirstVisible = 0;
    LayoutStrip();
    return true;
}

void QRealPlayWidget::sltClearPlatWidget()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const int before = static_cast<int>(m_records.size());
    Foundation::Log(Foundation::LogLevel::Info, "QRealPlayWidget::sltClearPlatWidget【开始删除map】,大小=%d", before);
    RemoveRecords(true);
    m_iFirstVisible = 0;
    const int removed = before - static_cast<int>(m_records.size());
    Foundation::Log(Foundation::LogLevel::Info, "QRealPlayWidget::sltClearPlatWidget【开始删除map】,删除个数=%d", removed);
    Foundation::Console("清除%d个平台窗口\n", removed);
    PlaceTiles();
}

void QRealPlayWidget::sltTvWallDeviceChanged(long deviceId)
{
    // Set first, so that late batches and a pending reopening for the previous wall fail their
    // comparison with it.
    m_lShownWallId = deviceId;
    if (m_lDeviceId == 0 || !IsShown()) {
        emit sgnClearPlatWidget();
        return;
    }
    Foundation::Log(Foundation::LogLevel::Info, "关闭deviceId=%ld的视频\n", m_lDeviceId);
    SlotCloseVideo();
    // Runs sltClearPlatWidget at once on this thread, so the old platform's records are gone
    // before a new device opens.
    emit sgnClearPlatWidget();
    if (deviceId == -1 || IsPlatformType(deviceId))
        return; // a platform's tiles come from its organisation load
    Foundation::Log(Foundation::LogLevel::Info, "重新打开新电视墙设备deviceId=%ld的视频\n", deviceId);
    SlotOpenVideo(deviceId);
}

void QRealPlayWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    LayoutStrip();
}

// Sizes the tiles so that seven fill the view: an area 780 wide gives (780 - 80) / 7 = 100, and 7
// * 110 + 10 = 780. Needs the lock held.
void QRealPlayWidget::LayoutStrip()
{
    const int n = static_cast<int>(m_strip.size());
    const int areaWidth = m_pScrollArea->width();
    const int areaHeight = m_pScrollArea->height();
    // At least one pixel per tile: the scroll position divides by it.
    m_iTileWidth = std::max(1, static_cast<int>((areaWidth - 80) / 7.0));
    // Computed in 64 bits, since the product may exceed int; the width is then capped at Qt's
    // widget limit.
    const qint64 content = static_cast<qint64>(n) * (m_iTileWidth + kGap) + kGap;
    const int width = static_cast<int>(std::min<qint64>(content, QWIDGETSIZE_MAX));
    if (n > kTilesInView) {
        m_pScrollWgt->setFixedSize(width, std::max(0, areaHeight - 6));
        // Keeps the same first tile in view when the tile width changes. A changed value re-enters
        // sltValueChange on this thread, which takes the lock again; the recursive mutex permits
        // that.
        m_pScrollArea->horizontalScrollBar()->setValue(m_iFirstVisible * (m_iTileWidth + kGap));
    } else {
        m_pScrollWgt->setFixedSize(width, std::max(0, areaHeight - 2));
    }
    Foundation::Console("ui.hLayout->count():%d, SingleWidth:%d ,scrollWgt_Width:%d, scrollAreaReal_Width:%d\n", n,
                        m_iTileWidth, m_pScrollWgt->width(), areaWidth);
    PlaceTiles();
}

// With first visible tile 5, a strip of 100 binds 3 to 14; tiles already bound in that range keep
// their channel and are only repositioned. An empty strip gives last = -1, which frees all tiles.
void QRealPlayWidget::PlaceTiles()
{
    const int n = static_cast<int>(m_strip.size());
    const int first = std::max(0, m_iFirstVisible - kTileMargin);
    const int last = std::min(n - 1, m_iFirstVisible + kTilesInView + kTileMargin);
    // Unbind tiles that left the range; bind the free ones to what entered it.
    std::vector<QVideoWidget*> free;
    for (QVideoWidget* tile : m_tiles) {
        const int index = tile->property("stripIndex").toInt();
        if (index < first || index > last) {
            tile->setProperty("stripIndex", -1);
            tile->hide();
            free.push_back(tile);
        }
    }
    const int tileHeight = std::max(1, m_pScrollWgt->height() - 2 * kGap);
    for (int index = first; index <= last; ++index) {
        QVideoWidget* tile = TileAt(index);
        if (!tile) {
            if (!free.empty()) {
                tile = free.back();
                free.pop_back();
            } else {
                tile = new QVideoWidget(PreviewChannel_t(), m_pScrollWgt);
                connect(tile, &QVideoWidget::dragEvent, this, &QRealPlayWidget::sltItemDragEvent);
                connect(tile, &QVideoWidget::doubleClickedEvent, this, &QRealPlayWidget::sltItemDoubleClicked);
                m_tiles.push_back(tile);
            }
            const Record& record = m_records[m_strip[index]];
            tile->setProperty("stripIndex", index);
            tile->SetChannel(record.channel);
            tile->SetTitle(record.title);
        }
        // The position follows from the strip index alone: index 2 with tiles 100 wide lands at x
        // = 10 + 2 * 110 = 230.
        tile->setGeometry(kGap + index * (m_iTileWidth + kGap), kGap, m_iTileWidth, tileHeight);
        tile->show();
    }
    // Tiles beyond a few spare ones go, later: one may be under its own
    // mouse handler.
    while (free.size() > kTilesInView) {
        QVideoWidget* tile = free.back();
        free.pop_back();
        // Taken out of the list before the deferred deletion, so no lookup can return it
        // meanwhile.
        m_tiles.erase(std::find(m_tiles.begin(), m_tiles.end(), tile));
        tile->deleteLater();
    }
}

// A value of 250 with tiles 100 wide gives 250 / 110 = 2, so tiles 2 to 9 are requested if the
// list is that long: eight, as the view can cut one at each side.
void QRealPlayWidget::sltValueChange(int value)
{
    Panolink::IRealPlay* pRealPlay = RealPlay();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const std::vector<int> previews = PreviewList();
    if (previews.empty())
        return;
    m_iFirstVisible = value / std::max(1, m_iTileWidth + kGap);
    // Binding comes first, so that each requested index has a tile window.
    PlaceTiles();
    const int length = static_cast<int>(previews.size());
    for (int i = m_iFirstVisible; i <= m_iFirstVisible + kTilesInView && i < length; ++i) {
        Foundation::Log(Foundation::LogLevel::Info, "[QRealPlayWidget::sltValueChange]OpenPerviewVideo【正在打开通道%s】",
                            m_records[previews[i]].channel.channelCode.toLocal8Bit().constData());
        RequestPreview(pRealPlay, i);
    }
}

#pragma once

// The live preview strip under the wall: one tile per video channel that can
// go on the wall, the first seven in view playing a small live preview. For a
// wall device the channels are its own and those of every other online device
// that is not a wall controller; for a video platform they come from its
// organisation, batch by batch.
//
// The strip keeps one record per channel and creates tile widgets only for the
// part in view and a margin, reusing them as it scrolls, so a platform of
// 100,000 channels costs records, not widgets. Tiles are deleted later, never
// under their own event handlers.

#include "PreviewChannel.h"

#include <foundation/SvrBusContext.h>
#include <services/devicemgr/DeviceEvents.h>

#include <QPointer>
#include <QWidget>

#include <functional>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

class QHBoxLayout;
class QScrollArea;
class QTvWallWidget;
class QVideoWidget;
namespace DeviceMgr {
class SDKDeviceMgrSvr;
}
namespace Panolink {
class IRealPlay;
class SDKTvWallSvr;
}

typedef SvrBusContext integSlots;
typedef DeviceMgr::tagOrgGroup OrgDirectory_t;
Q_DECLARE_METATYPE(integSlots)
Q_DECLARE_METATYPE(OrgDirectory_t)
Q_DECLARE_METATYPE(DeviceMgr::GetOrgsAsyncFinishEvent)

class QRealPlayWidget : public QWidget {
    Q_OBJECT
public:
    explicit QRealPlayWidget(QWidget* parent = nullptr);
    ~QRealPlayWidget() override;

    void Init(DeviceMgr::SDKDeviceMgrSvr* pDeviceMgr, Panolink::SDKTvWallSvr* pTvWallSvr, SvrBusContext* pContext,
              QTvWallWidget* pPage);
    // The tile last dragged or double-clicked.
    PreviewChannel_t GetDragChannel() const { return m_dragChannel; }
    long GetDeviceID() const { return m_lDeviceId; }

    // What the strip holds, in strip order, and which of them have a tile widget.
    std::vector<PreviewChannel_t> StripChannels() const;
    int TileCount() const;
    QVideoWidget* TileAt(int stripIndex) const;
    int FirstVisible() const { return m_iFirstVisible; }
    int TileWidth() const { return m_iTileWidth; }
    QScrollArea* ScrollArea() const { return m_pScrollArea; }

signals:
    bool SignalOpen(long lDeviceID);
    bool SignalClose();
    void sgnGetOrgsAsync(const integSlots& context);
    void sgnNotifyOrg(int sessionId, OrgDirectory_t group);
    void sgnGetOrgsAsyncFinish(DeviceMgr::GetOrgsAsyncFinishEvent event);
    void sgnClearPlatWidget();
    void sgnItemDbClicked();

public slots:
    bool SlotOpenVideo(long lDeviceID);
    bool SlotCloseVideo();
    void sltClearPlatWidget();
    void sltValueChange(int value);
    void sltTvWallDeviceChanged(long deviceId);
    void sltNotifyOrg(int sessionId, OrgDirectory_t group);
    void sltGetOrgsAsyncFinish(DeviceMgr::GetOrgsAsyncFinishEvent event);
    void sltItemDragEvent();
    void sltItemDoubleClicked();

private slots:
    void sltGetOrgsAsync(const integSlots& context);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Record {
        PreviewChannel_t channel;
        QString title;
        int sequence = 0;
    };

    int DeviceType(long deviceId) const;
    bool IsPlatformType(long deviceId) const;
    bool IsShown() const;
    Panolink::IRealPlay* RealPlay() const;
    std::vector<PreviewChannel_t> CollectDeviceChannels();
    void AddRecord(const PreviewChannel_t& channel);
    // Indexes into m_records of the preview list (what gets previews).
    std::vector<int> PreviewList() const;
    void RequestPreview(Panolink::IRealPlay* pRealPlay, int stripIndex);
    void RemoveRecords(bool platform);
    void LayoutStrip();
    // Binds tile widgets to the strip indexes in view and a margin.
    void PlaceTiles();
    QVideoWidget* TileOfSender() const;
    void AddPlatformGroup(int sessionId, const OrgDirectory_t& group);

    QScrollArea* m_pScrollArea = nullptr;
    QWidget* m_pScrollWgt = nullptr;
    DeviceMgr::SDKDeviceMgrSvr* m_pDevMgrSvr = nullptr;
    Panolink::SDKTvWallSvr* m_pTvWallSvr = nullptr;
    std::vector<Record> m_records;  // every channel, device and platform, in creation order
    std::vector<int> m_strip;       // indexes into m_records, in strip order
    // The preview keys (device, strip index) this strip asked for since it
    // last closed: closing ends these only, not other panels' previews.
    std::set<std::pair<long long, int>> m_previewKeys;
    std::vector<QVideoWidget*> m_tiles; // tile widgets, reused
    int m_iTileWidth = 0;
    int m_iFirstVisible = 0;
    long m_lDeviceId = 0;
    long m_lShownWallId = 0; // the device of the wall the page shows
    mutable std::recursive_mutex m_mutex;
    SvrBusContext m_context{};
    bool m_bHasContext = false;
    QTvWallWidget* m_pPage = nullptr;
    PreviewChannel_t m_dragChannel;
    std::vector<std::function<void()>> m_vecSubscriptions;
};

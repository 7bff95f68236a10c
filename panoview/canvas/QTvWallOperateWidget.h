#pragma once

// The wall canvas of the TV-wall page: one wall of one device, its screen
// blocks and windows as the TV-wall service reported them, drawn through the
// kit's wall facade (show mode 1). Screens carry their composite id (QString)
// as user data, windows the service's window id (int). GUI thread only.
//
// Files: QTvWallOperateWidget.cpp the model, loading and read-back;
// QTvWallOperateWidgetWindows.cpp window operations; ...Sources.cpp sources
// and drops; ...Menu.cpp the window menu; ...Video.cpp window video.

#include "BlockOrder.h"
#include "UnnoticedMoves.h"
#include "WindowRequests.h"
#include "module/PanoviewMetaTypes.h"

#include <formkit/TVWall/NxTVWallOperateWnd.h>
#include <services/tvwall/ITVWall.h>

#include <QByteArray>
#include <QPointF>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

class QDropEvent;
class QMenu;
class QMimeData;
class QStandardItem;
class QTvWallManager;
class QTvWallWidget;
struct PreviewChannel_t;
namespace DeviceMgr {
class IDevice;
class SDKDeviceMgrSvr;
} // namespace DeviceMgr
namespace Panolink {
class SDKTvWallSvr;
}

// The free function a video host calls on its repaints (registered with the
// kit; the parameter names the canvas by its live-object token).
void RefreshWindowVideo(const char* param);

class QTvWallOperateWidget : public NXGUI::NxTVWallOperateWnd {
    Q_OBJECT
public:
    // The items of a window's context menu (the action's data).
    enum MenuNumber {
        MenuSplit4 = 1,
        MenuSplit9,
        MenuSplit16,
        MenuSplit25,
        MenuSplit36,
        MenuSplitMxN,
        MenuCloseChannel,
        MenuWindowInfo,
        MenuChannelList,
        MenuBottom
    };

    explicit QTvWallOperateWidget(QWidget* parent = nullptr);
    ~QTvWallOperateWidget() override;

    void Init(DeviceMgr::SDKDeviceMgrSvr* pDeviceMgr, QTvWallManager* pRegistry);

    // ---- model and loading ----------------------------------------------
    void loadTvWall(long devId, const Panolink::TVWallLayout_t& layout);
    void loadTvWallScene(long devId, int tvWallId, std::vector<Panolink::TVWallScene_t> scenes, bool keep);
    void OpenWindows(const QString& compositeId, const std::vector<int>& replacedIds,
                     const std::vector<Panolink::WindowInfo_t>& windows, bool interactive);
    void GetCurrentScene(std::vector<Panolink::TVWallScene_t>& out);

    long GetDeviceId() const { return m_lDevId; }
    int GetTvWallId() const { return m_iTvWallId; }
    void GetScreens(std::vector<Panolink::TVWallScreen_t>& out) const { out = m_vecScreens; }
    bool GetScreenCaptions(const QString& compositeId, std::vector<Panolink::OSDInfo_t>& out) const;
    int GetMaxWindowCount(const QString& compositeId) const;
    QString GetSelectedScreenId() const;
    unsigned int GetSelectedWindowId() const;
    int FindScreenIndex(const QString& compositeId) const;
    int FindWindowIndex(int screen, int windowId) const;
    void SetWindowText(int screen, int window, const QString& text);
    void SetGridCount(int rows, int cols);
    void GetGridCount(int* rows, int* cols) const;
    // Sizes the canvas inside its parent at 16:9 cells.
    void FitToParent();
    bool GetScreenResolution(const QString& compositeId, int* width, int* height) const;
    void GetWindowPixelSize(int screen, int window, int* width, int* height) const;
    bool SetScreenOSDInfo(int screen, std::vector<NXGUI::StructOSDInfo>& items) override;
    QString GetSourceText(const Panolink::WindowSource_t& source);
    // The text of a window showing `source` on a wall of `wallDevice` (a video
    // platform when `platform`), one rule wherever a window is named: the name
    // the decoder reports for the source, else its address, its channel's name
    // and its stream, one a line; empty without a source or a device.
    static QString SourceTextOf(DeviceMgr::IDevice* wallDevice, bool platform, const Panolink::WindowSource_t& source);
    static QString GetStreamTypeName(unsigned int streamType);
    // The name of the device's channel, or "Unknown channel".
    static QString ChannelNameOf(DeviceMgr::IDevice& device, int channelId);
    // Whether a window's source is a channel of the wall device: the device has
    // a channel of that number and the source names the device's address (or
    // none). Channel numbers repeat from device to device, so a camera or
    // another device's input shown on the wall is never the wall's own.
    static bool IsWallDeviceChannel(DeviceMgr::IDevice& device, const Panolink::WindowSource_t& source);
    bool IsPlatformDevice(long devId) const;
    // Every window on every screen (the confirmation of a wall switch).
    int GetTotalWindowCount() const;

    // ---- local window changes (the page's answers; scene preview) -----------
    void CloseWindowLocal(long devId, int windowId, const QString& compositeId);
    void MoveWindowLocal(long devId, int windowId, const QString& compositeId, int left, int top, int right,
                         int bottom);
    void SetWindowsZOrder(long devId, const QString& compositeId, const std::vector<Panolink::WindowZOrder>& zOrders);
    void SetWindowAudio(long devId, const QString& compositeId, int windowId, bool on);
    void SelectWindow(int screen, int window);
    // Clears every window and screen (a wall that went).
    void ClearWall();

    // ---- window operations ----------------------------------------------
    // dropSources: what a drop on the screen showed; the first window opened
    // for this request takes them.
    void RequestOpenWindows(int screen, const std::vector<NXGUI::StructScaleRect>& rects,
                            const std::vector<Panolink::WindowSource_t>& dropSources = {});
    void ReplaceWindows(long devId, const std::vector<NXGUI::StructScaleRect>& rects);
    void SplitWindow(int screen, int window, int rows, int cols);
    // One window on the output cell under a drop point (screen pixels).
    void OpenWindowAtPoint(int screen, QPointF pos, const std::vector<Panolink::WindowSource_t>& dropSources);
    // True (and a toast) when the screen cannot take that many more windows.
    bool IsOpenLimitReached(int screen, int toOpen, int toClose);

    // ---- sources --------------------------------------------------------
    void SetTreeItemToSelectedWindow(const QStandardItem* pItem);
    void SetPreviewToSelectedWindow(const PreviewChannel_t& channel);
    void SetWindowSources(int screen, int window, const std::vector<Panolink::WindowSource_t>& sources);
    void ClearWindowSource(int screen, int window);
    void SetWindowDisplayRegion(int left, int top, int right, int bottom);
    bool BuildSourceFromChannel(long devId, int channelId, Panolink::WindowSource_t& out);
    // Drops waiting for their windows to open.
    int PendingDrops() const { return static_cast<int>(m_vecPendingDrops.size()); }

    // ---- the order of each block's requests -----------------------------
    // Everything the page asks of a block goes through its order
    // (BlockOrder.h): one request of a block out at a time, each bounded by
    // the page's time.
    BlockOrder* Order() const { return m_pOrder; }
    // Sends the request with its number through the TV-wall module.
    using Send = std::function<void(Panolink::ITVWall& tvWall, unsigned number)>;
    // A request about the window at those indexes (as it is now: the request
    // is not sent once that window has gone). Refused, with a word for the
    // operator unless it only reads, while the window's close is asked: 0.
    unsigned OrderWindowRequest(WindowRequests::Kind kind, int screen, int window, Send send,
                                BlockOrder::Merge merge = BlockOrder::Merge::None);
    // The same for the window of that id on the shown wall (the window list,
    // the dialogs); for another device, by id alone.
    unsigned OrderWindowRequest(WindowRequests::Kind kind, long devId, const QString& compositeId, int windowId,
                                Send send, BlockOrder::Merge merge = BlockOrder::Merge::None);
    // A request about a whole block (a split, the block's windows read).
    unsigned OrderBlockRequest(WindowRequests::Kind kind, long devId, const QString& compositeId, Send send,
                               const QString& what);
    // A request about a whole wall (a plan, a scene written): it takes the
    // order of every block of the wall when the canvas shows it, and of the
    // wall itself. The caller fills kind, what, waitMs, send and givenUp.
    unsigned OrderWallRequest(long devId, int wallId, BlockOrder::Request request);
    // The device's session ended (logged out): every request of it ends and
    // its blocks take requests again (the way out of a request the device
    // never ends).
    void DeviceSessionEnded(long devId);
    // The window's close is asked and not yet answered: nothing more is sent
    // for it.
    bool IsClosing(int screen, int window) const;
    // The operator's name of a window ("Window 1").
    static QString WindowLabel(int windowId);
    // The number of the next request the canvas or its page sends outside
    // the order: its answer carries it back.
    unsigned NextRequest() { return m_pOrder->NextNumber(); }
    // True for the request of that number (and its answer) made before the
    // window of that id last left the canvas: it tells of that window, not of
    // one opened under the same id since. False for a request nobody here
    // numbered.
    bool IsLateSourceAnswer(long devId, const QString& compositeId, int windowId, unsigned requestId) const;
    // The window with that id left the wall: closed, replaced or split by the
    // page's request, or gone from a read of the wall or a notice. A request
    // made for it before and still waiting is not sent to a window opened
    // under its id since.
    void NoteWindowLeft(long devId, const QString& compositeId, int windowId);
    bool HasLeftSince(long devId, const QString& compositeId, int windowId, unsigned number) const;
    // A late answer says those windows of the block left the device (all of
    // them when ids is empty): the late answer is not applied, but the
    // windows it took away leave the canvas, so that nothing waiting for
    // them, or asked of them until the wall is read again, reaches a window
    // the device opened under their ids.
    void WindowsLeftLate(long devId, const QString& compositeId, const std::vector<int>& ids = {});
    // The same for every block of the wall, when the canvas shows it.
    void WallWindowsLeftLate(long devId, int wallId);
    // Every answer to a request in a block's order ends it here: what it is
    // to the page. A late one (to a request the page gave up on) is never
    // applied; sgnLateAnswer has the wall read again.
    BlockOrder::Answer SettleAnswer(long devId, unsigned requestId);
    // The source the replaced window showed when the replace of that number
    // was sent (taken once, with its answer); false for a request the canvas
    // did not send as a replace.
    bool TakeReplacedSource(unsigned requestId, Panolink::WindowSource_t& source);
    // The close of that window was refused or given up: it takes drags again.
    void CloseEnded(long devId, const QString& compositeId, int windowId);
    // Whether the answer of that number is for a window still on the canvas:
    // the one that asked, not one opened under its id since (the device hands
    // a closed window's id to the next one it opens). Taken once. An answer
    // nobody here numbered (another caller's request) names its window by id.
    bool TakeAnswerForShownWindow(long devId, unsigned requestId);
    // What an answer to a request about a window is to the page: its request
    // ends in the block's order (Settle), and the window that asked is looked
    // for (TakeAnswerForShownWindow).
    struct WindowAnswer {
        BlockOrder::Answer order = BlockOrder::Answer::Unknown;
        bool forWindow = false; // the window that asked is the one shown under its id
        // On time, or one nobody here numbered that names a shown window; a
        // late answer is as old as its request and is never applied.
        bool Applies() const
        {
            return order == BlockOrder::Answer::OnTime || (order == BlockOrder::Answer::Unknown && forWindow);
        }
    };
    WindowAnswer SettleWindowAnswer(long devId, unsigned requestId);
    // A move of the window of that id was asked (the window information
    // dialog's; the canvas notes its own drags and double clicks).
    void NoteMoveAsked(long devId, const QString& compositeId, int windowId, const Panolink::TVWallRect_t& place);
    // The device answered a move of that window: refused (moved false), or
    // where it put it when known.
    void NoteMoveAnswered(long devId, const QString& compositeId, int windowId, bool moved,
                          const Panolink::TVWallRect_t* placed);
    // Whether a scene notice showing the window at shown was sent before the
    // device made the move the page asked of it (see UnnoticedMoves.h), or
    // while a move of it waits or is out: the window then keeps its place.
    bool IsNoticeOlderThanAMove(long devId, const QString& compositeId, int windowId,
                                const Panolink::TVWallRect_t& shown);

    // ---- window menu ----------------------------------------------------
    // The menu of a window (rows per device class and source); the caller owns it.
    QMenu* BuildWindowMenu(bool platform, bool hasSource);
    void RunWindowMenuItem(int screen, int window, int number);

    // ---- window video ---------------------------------------------------
    void openWindowVideo(int screen, int window);
    void closeWindowVideo(int screen, int window);
    void ReopenWindowVideo(int screen, int window);
    void SwitchAllWindowVideo(bool open);
    // The real-play module, asked for at each use (null once the service ended).
    Panolink::IRealPlay* RealPlay() const;
    // The video host of a window, when one exists (never creates it).
    QWidget* VideoHost(int screen, int window) const;
    // The key of the window's latest video open; 0 before the first.
    int PlayKey(int screen, int windowId) const;

public slots:
    void OnOpenWndGeoChanged(int iScreen, int iOpenWindow, NXGUI::StructScaleRect scale);
    void OnScreenEvent(int iScreen, QEvent* pEvent);
    void OnOpenWndEvent(int iScreen, int iWindow, QEvent* pEvent);
    void OnWindowSelectedChanged(int iScreen);
    void OnDrawAreaOpenWindow(int iScreen, NXGUI::StructScaleRect scale);
    void OnCloseWindow(int iScreen, int iWindow);
    void OnWindowVolumeBtnClicked(int iScreen, int iWindow);
    void OnWindowLockBtnClicked(int iScreen, int iWindow);
    void OnWindowDockBtnClicked(int iScreen, int iWindow);
    void OnWindowMeetingBtnClicked(int iScreen, int iWindow);
    void OnWindowTourBtnClicked(int iScreen, int iWindow);
    void OnWindowPTZBtnClicked(int iScreen, int iWindow);
    void OnLockEvent(QString strLockInfo);
    void sltFirstFrameEvent(Panolink::IRealPlay::FirstFrameEvent event);
    // The platform would not start a window's stream and said why: the window
    // says so at once (only for its latest open, in the native window it has).
    void sltStreamRefusedEvent(Panolink::IRealPlay::StreamRefusedEvent event);
    // The open answer settles the pending drop it answers: its first window
    // takes that drop's sources (the page calls it once it has opened the
    // answer's windows).
    void sltOpenWindowAnswer(Panolink::ITVWall::OpenWindowEvent event);

signals:
    // The page stopped waiting for a request about that device's wall: what
    // the wall shows is read again.
    void sgnRequestGivenUp(long devId);
    // The answer of a request the page had given up on came: it tells of the
    // device as it was when it did the request, so the wall is read again.
    void sgnLateAnswer(long devId, unsigned requestId);
    // The decode-policy panel's answers, once their requests ended in the
    // order (direct connections only).
    void sgnDecodePolicyRead(Panolink::ITVWall::GetDecodePolicyEvent event, QTvWallOperateWidget::WindowAnswer answer);
    void sgnDecodePolicyWritten(Panolink::ITVWall::SetDecodePolicyEvent event,
                                QTvWallOperateWidget::WindowAnswer answer);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    QTvWallWidget* Page() const;
    bool IsScenePreview() const;
    bool IsBackDisplay() const;
    void RegisterWindow(const QString& compositeId, const Panolink::WindowInfo_t& window);
    // A read of a block brought to the canvas window by window: those gone
    // leave, new ones open, kept ones take their place, stacking and source.
    // play: the window's video is to start (new, drawn anew, a new source, or
    // not playing).
    struct SceneChange {
        int windowId;
        bool play;
    };
    std::vector<SceneChange> SyncWindows(long devId, const QString& compositeId, const Panolink::TVWallScene_t& scene);
    static bool IsSameSource(const Panolink::WindowSource_t& a, const Panolink::WindowSource_t& b);
    std::vector<Panolink::TourSource_t> PlatformTourEntries(const QString& compositeId, int windowId);
    QString ScreenIdOf(int screen) const;
    int WindowIdOf(int screen, int window) const;
    // Windows for the scene-preview road: the smallest free ids (the first
    // window may keep reusedId), stacked above the screen's windows.
    std::vector<Panolink::WindowInfo_t> LocalWindows(int screen, const std::vector<Panolink::TVWallRect_t>& rects,
                                                     const std::vector<int>& closing, int reusedId);
    // The window's stacking value above every other window's (a press, a drop).
    void StackOnTop(int screen, int window);
    // Whether the window a request was made for has left: its id left since
    // the request's number, or (asked of a drawn window, its block shown) the
    // id names no window or another window object than the one chosen.
    bool HasWindowLeft(long devId, const QString& compositeId, int windowId, bool named,
                       const QPointer<QObject>& chosen, unsigned number) const;
    // Sends the request; the window's object names the window it is about.
    unsigned OrderRequest(WindowRequests::Kind kind, long devId, const QString& compositeId, int windowId,
                          QObject* window, Send send, BlockOrder::Merge merge, const QString& what);
    // What the operator reads of a request ("raising Window 1").
    static QString Describe(WindowRequests::Kind kind, int windowId);
    // The window's close is asked: the operator is told nothing more goes
    // to it (true), unless the request only reads (then silently).
    bool RefuseWhileClosing(WindowRequests::Kind kind, long devId, const QString& compositeId, int windowId);
    bool IsLeaving(long devId, const QString& compositeId, int windowId) const;
    // The page stopped waiting: the service is told, the wall read again.
    bool GiveUpRequest(long devId, const QString& compositeId, unsigned number);
    void RaiseWindow(int screen, int window);
    // The raise of the window at those indexes through its block's order.
    void SendRaise(int screen, int window);
    void WindowDragEvent(int screen, int window, QDropEvent* pDrop);
    // A window named by what outlives its indexes: a modal menu or dialog runs
    // an event loop in which answers close windows and walls change.
    struct WindowKey {
        long devId;
        int wallId;
        QString compositeId;
        int windowId;
    };
    WindowKey KeyOf(int screen, int window) const;
    // The window's indexes now; false when it is no longer on the canvas.
    bool Locate(const WindowKey& key, int& screen, int& window) const;
    // Whether a drop's payload names a live source: a tree whose current item
    // is a channel or holds channels, or the strip with a dragged tile.
    // Anything else is ignored before a window opens or is raised.
    bool DropNamesASource(const QMimeData* mime) const;
    void ShowWindowMenu(int screen, int window);
    void ShowWindowInfo(int screen, int window);
    void ShowChannelList(int screen, int window);
    std::vector<Panolink::WindowSource_t> SourcesOfTreeItem(const QStandardItem* pItem, bool markRemote);
    bool RefuseWhileTouring(int screen, int window);
    bool WindowForBinding(int& screen, int& window);
    void BindSelectedWindow(int screen, int window, const std::vector<Panolink::WindowSource_t>& sources);
    void ShowSourceLocally(int screen, int window, const Panolink::WindowSource_t& source);
    // A window's tour list and its one source, through its block's order.
    void SendTourList(int screen, int window, const std::vector<Panolink::WindowSource_t>& sources);
    void SendSource(int screen, int window, const Panolink::WindowSource_t& source);
    static void RefreshTourEntries(DeviceMgr::IDevice& device, std::vector<Panolink::WindowSource_t>& tour,
                                   bool withLogin);
    // The sources a drop's payload names now (none for a payload that names
    // no live source or a source that cannot be shown).
    std::vector<Panolink::WindowSource_t> SourcesOfDrop(const QMimeData* mime);
    void ApplyDropSources(int screen, int window, const std::vector<Panolink::WindowSource_t>& sources);
    QWidget* HostOf(int screen, int window);
    Panolink::WindowSource_t RegisteredSource(int screen, int windowId);
    int NextPlayKey(int screen, int windowId);
    bool PlayWindow(int screen, int windowId, QWidget* pHost, const Panolink::WindowSource_t& source,
                    bool logHandle);
    // keepHost: the host is hidden with its native window, for the next open.
    void StopWindow(int screen, int window, int windowId, QWidget* pHost, bool keepHost);
    void KeepHost(int screen, int window, QWidget* pHost);
    // The window's video host asks for or shows its stream (or shows it has no source).
    bool IsWindowVideoOn(int screen, int window) const;

    Panolink::SDKTvWallSvr* m_pTvWallSvr = nullptr;
    DeviceMgr::SDKDeviceMgrSvr* m_pDeviceMgrSvr = nullptr;
    Panolink::ITVWall* m_pTvWall = nullptr;
    QTvWallManager* m_pWindowManager = nullptr;
    QTvWallWidget* m_pTvWallWidget = nullptr;
    long m_lDevId = 0;
    int m_iTvWallId = 0;
    std::vector<Panolink::TVWallScreen_t> m_vecScreens;
    std::vector<Panolink::TVWallScene_t> m_vecScenes;
    int m_iRows = 1;
    int m_iCols = 1;
    bool m_bLoading = false;
    int m_iTimerId = 0;
    std::map<std::pair<int, int>, int> m_mapPlayKey;
    // A drop on a screen waiting for its window: the sources as they were at
    // the drop, and the number of the open request it started. Opens of one
    // screen may answer in either order; each answer settles its own drop.
    struct PendingDrop {
        long devId;
        QString compositeId;
        unsigned request;
        std::vector<Panolink::WindowSource_t> sources;
    };
    std::vector<PendingDrop> m_vecPendingDrops; // oldest first
    BlockOrder* m_pOrder = nullptr;
    // Where each window stood as its close was asked: a drag of it meanwhile
    // goes back there.
    std::map<const QObject*, std::pair<QPointer<QObject>, NXGUI::StructScaleRect>> m_mapClosingPlace;
    // Per window key, the last request number handed out before the window left.
    std::map<std::tuple<long, QString, int>, unsigned> m_mapWindowLeftAt;
    // Per replace request out, the source its first new window inherits: read
    // as the request leaves, since a notice of the device may rewrite the
    // replaced window's entry before the answer comes.
    std::map<unsigned, Panolink::WindowSource_t> m_mapReplacedSource;
    WindowRequests m_windowRequests;
    UnnoticedMoves m_unnoticedMoves;
    // Video hosts asked for, by (screen index, window id).
    std::map<std::pair<int, int>, QPointer<QWidget>> m_mapHosts;
    quint64 m_uRefreshToken = 0;
};

#pragma once

// The TV-wall page: the wall selector, the tool bar, the wall canvas with its
// window registry, the source and plan panels and the preview strip. It owns
// the two service proxies every piece of the page uses, subscribes the bus
// events of the shown wall (bridged to the GUI thread by queued signals) and
// keeps the page state: which wall is requested and shown, whether a request
// is pending, and the tool modes.
//
// Files: QTvWallWidget.cpp construction, getters and small slots;
// QTvWallWidgetBus.cpp the subscriptions; QTvWallWidgetWall.cpp the wall
// life cycle; QTvWallWidgetWindows.cpp window answers and commands;
// QTvWallWidgetOSD.cpp captions; QTvWallWidgetToolBar.cpp the tool bar.

#include "QTvWallWidgetForm.h"
#include "canvas/BlockOrder.h"
#include "module/PanoviewMetaTypes.h"
#include "settings/PanelScreen.h"

#include <foundation/RequestNumbers.h>
#include <foundation/SvrBusContext.h>

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

class CTVWallPrePlanMgr;
class DecodePolicyWidget;
class DisplayRegionWidget;
class EllipsisBtnList;
class ImageManageWidget;
class QLabel;
class QPrePlanTourWidget;
class QScenePreviewWidget;
class QScreenSplitWidget;
class QScreenSwitchWidget;
class QScrollArea;
class QTvMenuButton;
class QTvWallManager;
class QVBoxLayout;
class QWndMgrWidget;
class ShadowEffect;
class SignalAdjustWidget;
class SubTitleManageWidget;
struct WindowRecord_t;
namespace DeviceMgr {
class SDKDeviceMgrSvr;
}
namespace NXGUI {
class WaitWidget;
}
namespace Panolink {
class SDKTvWallSvr;
class ITVWall;
} // namespace Panolink

class QTvWallWidget : public QWidget {
    Q_OBJECT
public:
    QTvWallWidget(SvrBusContext* pContext, QWidget* parent = nullptr);
    ~QTvWallWidget() override;

    static QTvWallWidget* GetInstance();

    Panolink::SDKTvWallSvr* GetSDKTvWallSvr() const { return m_pTvWallSvr; }
    DeviceMgr::SDKDeviceMgrSvr* GetSDKDeviceMgrSvr() const { return m_pDeviceMgrSvr; }
    bool IsScenePreview() const { return m_bScenePreview; }
    bool IsBackDisplay() const { return m_bBackDisplay; }
    bool IsPreviewShown() const { return m_bPreviewShown; }
    void GetCurTvWallInfo(long* devId, int* wallId, std::string* wallName) const;
    void GetScreens(std::vector<Panolink::TVWallScreen_t>& out) const;
    void GetCurrentScene(std::vector<Panolink::TVWallScene_t>& out) const;
    bool GetScreenNetOutputFlag(const QString& compositeId) const;
    int GetDeviceType(long deviceId) const;

    // The page's parts, for the other pieces of the page and for tests.
    Ui::QTvWallWidget& Form() { return ui; }
    QTvWallManager* WindowRegistry() const { return m_pTvWallManager; }
    const QList<QTvMenuButton*>& ToolButtons() const { return m_listToolBtns; }
    QTvMenuButton* ToolButton(const QString& key) const;
    EllipsisBtnList* OverflowList() const { return m_pEllipsisBtnList; }
    QPushButton* OverflowButton() const { return m_pEllipsisBtn; }
    QScreenSplitWidget* SplitDialog() const { return m_pScreenSplitWidget; }
    QScenePreviewWidget* PublishBar() const { return m_pScenePreviewWidget; }
    // The wall settings panels, null until their tools first open them.
    QScreenSwitchWidget* ScreenSwitchPanel() const { return m_pScreenSwitchWidget; }
    ImageManageWidget* BackgroundPanel() const { return m_pImageManageWidget; }
    SubTitleManageWidget* CaptionPanel() const { return m_pSubTitleManageWidget; }
    DisplayRegionWidget* DisplayRegionPanel() const { return m_pDisplayRegionWidget; }
    DecodePolicyWidget* DecodePolicyPanel() const { return m_pDecodePolicyWidget; }
    SignalAdjustWidget* SignalAdjustPanel() const { return m_pSignalAdjustWidget; }
    bool IsReady() const { return m_bReady; }
    long CurrentDeviceId() const { return m_lCurDevId; }
    int CurrentWallId() const { return m_iCurWallId; }
    long ShownDeviceId() const { return m_lSelDevId; }
    int ShownWallId() const { return m_iSelWallId; }
    bool IsShowNum() const { return m_bShowNum; }
    bool IsModified() const { return m_bModified; }
    // The 24 bus subscriptions are in place.
    bool IsListening() const { return !m_vecSubscriptions.empty(); }
    // Answers of the TV-wall service received and not handled yet (they wait
    // for the next slice of the GUI thread).
    int PendingAnswers() const { return static_cast<int>(m_answerQueue.size()); }
    // The line over the wall telling that a platform's windows shown are
    // only as last known, or not known at all; hidden otherwise.
    QLabel* WindowsNotice() const { return m_pWindowsNotice; }

    // The page stopped waiting for a request of that device: its wall, when
    // shown, is read again.
    void ReadWallAfterGiveUp(long deviceId);

    // Buttons back to their normal look; the tool pop-ups hidden.
    void ResetPanelButtons();
    void ResetToolButtons();
    void LayoutToolBar();
    // The scene preview's publish bar at the bottom right of the wall's view.
    void PlacePublishBar();

signals:
    void sgnGetTVWallLayoutEvent(Panolink::ITVWall::GetTVWallInfoEvent event);
    void sgnGetTVWallSceneEvent(Panolink::ITVWall::GetTVWallSceneEvent event);
    void sgnGetSingleTVWallEvent(Panolink::ITVWall::GetSingleTVWallEvent event);
    void sgnOpenWindowEvent(Panolink::ITVWall::OpenWindowEvent event);
    void sgnCloseWindowEvent(Panolink::ITVWall::CloseWindowEvent event);
    void sgnMoveWindowEvent(Panolink::ITVWall::MoveWindowEvent event);
    void sgnSetWindowTopEvent(Panolink::ITVWall::SetWindowTopEvent event);
    void sgnSetWindowBottomEvent(Panolink::ITVWall::SetWindowBottomEvent event);
    void sgnSetOSDEvent(Panolink::ITVWall::SetOSDEvent event);
    void sgnGetOSDEvent(Panolink::ITVWall::GetOSDEvent event);
    void sgnGetWindowSourceEvent(Panolink::ITVWall::GetWindowSourceEvent event);
    void sgnGetWindowTourSourceEvent(Panolink::ITVWall::GetWindowTourSourceEvent event);
    void sgnQueryWindowTourStatusEvent(Panolink::ITVWall::QueryWindowTourStatusEvent event);
    void sgnEnableWindowTourEvent(Panolink::ITVWall::EnableWindowTourEvent event);
    void sgnAudioStatusEvent(Panolink::ITVWall::AudioStatusEvent event);
    void sgnGetMeetingModeEvent(Panolink::ITVWall::GetMeetingModeEvent event);
    void sgnWindowTourNotifyEvent(Panolink::ITVWall::WindowTourNotifyEvent event);
    void sgnGetWindowInfoEvent(Panolink::ITVWall::GetWindowInfoEvent event);
    void sgnGetLockStatusEvent(Panolink::ITVWall::GetLockStatusEvent event);
    void sgnGetDockStatusEvent(Panolink::ITVWall::GetDockStatusEvent event);
    void sgnGetTvWallLockEvent(Panolink::ITVWall::GetTvWallLockEvent event);
    void sgnTvWallSplitEvent(Panolink::ITVWall::TvWallSplitEvent event);
    void sgnTVWallSceneNotifyEvent(Panolink::ITVWall::TVWallSceneNotifyEvent event);
    void sgnDisplayOutputScreenEvent(Panolink::ITVWall::DisplayOutputScreenEvent event);
    void sgnCurrentDeviceChanged(long deviceId);

public slots:
    void sltLoadEvent();
    // Wall life cycle.
    void loadTvWall(long deviceId);
    void deleteTvWall(long deviceId, int64_t uniqueId);
    void detachWindowTour(long deviceId, int64_t uniqueId);
    void CloseRealplay(long deviceId);
    void SetTvWallUpdateStatus(long deviceId, int tvwallId, bool bUpdate);
    void OnScreenShow(long devId, int wallId, QString name);
    void sltDealWithLoadTvWall(Panolink::ITVWall::GetTVWallInfoEvent event);
    void sltDealWithLoadSingleTVWall(Panolink::ITVWall::GetSingleTVWallEvent event);
    void sltDealWithLoadScene(Panolink::ITVWall::GetTVWallSceneEvent event);
    void sltDealWithTVWallSceneNotify(Panolink::ITVWall::TVWallSceneNotifyEvent event);
    void sltDealWithGetTvWallLock(Panolink::ITVWall::GetTvWallLockEvent event);
    void sltDealWithDisplayOutputScreen(Panolink::ITVWall::DisplayOutputScreenEvent event);
    void sltRecivePrePlanInfo(int nStatus, long nDevID, int tvwallID, QString strPrePlanName);
    // A tour that ended on any wall, shown or not, leaves no mark on its button.
    void sltWallTourInfo(int nStatus, long nDevID, int tvwallID, QString strPrePlanName);
    void sltStopPrePlan();
    void sltLoadPrePlan(long deviceID, int tvwallID, std::vector<Panolink::TVWallScene_t> planScenes);
    void OnRefreshBtnClicked();
    // Window answers and commands.
    void sltDealWithOpenWindow(Panolink::ITVWall::OpenWindowEvent event);
    void sltDealWithCloseWindow(Panolink::ITVWall::CloseWindowEvent event);
    void sltDealWithMoveWindow(Panolink::ITVWall::MoveWindowEvent event);
    void sltDealWithSetWindowTop(Panolink::ITVWall::SetWindowTopEvent event);
    void sltDealWithSetWindowBottom(Panolink::ITVWall::SetWindowBottomEvent event);
    void sltDealWithGetWindowSource(Panolink::ITVWall::GetWindowSourceEvent event);
    void sltDealWithGetWindowTourSource(Panolink::ITVWall::GetWindowTourSourceEvent event);
    void sltQueryWindowTourStatusEvent(Panolink::ITVWall::QueryWindowTourStatusEvent event);
    void sltDealWithEnableWindowTour(Panolink::ITVWall::EnableWindowTourEvent event);
    void sltDealWithWindowTourNotifyEvent(Panolink::ITVWall::WindowTourNotifyEvent event);
    void sltDealWithAudioStatus(Panolink::ITVWall::AudioStatusEvent event);
    void sltDealWithGetMeetingMode(Panolink::ITVWall::GetMeetingModeEvent event);
    void sltDealWithGetWindowInfo(Panolink::ITVWall::GetWindowInfoEvent event);
    void sltDealWithGetLockStatus(Panolink::ITVWall::GetLockStatusEvent event);
    void sltDealWithGetDockStatus(Panolink::ITVWall::GetDockStatusEvent event);
    void sltDealWithTvWallSplit(Panolink::ITVWall::TvWallSplitEvent event);
    void OnWindowBindSource();
    void OnWindowBindPreviewSource();
    void OnWndMgrLockBtnClicked(long lDevID, QString strComsiteID, int iWindowID, bool bLock);
    void OnWndMgrDelBtnClicked(long lDevID, QString strComsiteID, int iWindowID);
    void OnUpdateScreenState(long lDevID, QString strComsiteID, int iWindowID);
    void OnPTZEvent(int iScreen, int iWindow, int type, int step, bool stop);
    // Captions.
    void OnOSDGeoChanged(int iScreen, int osdId, QRect rect, bool moved);
    void OnOSDEvent(int iScreen, int osdId, int eventId);
    void OnOSDChanged(QString compositeId, std::vector<Panolink::OSDInfo_t> vOSD);
    void OnOSDSetVisible(QString compositeId, std::vector<int> osdIds, bool show);
    void sltDealWithAddSubTitle(QString compositeId, Panolink::OSDInfo_t osdInfo);
    void sltDealWithEditSubTitle(QString compositeId, Panolink::OSDInfo_t before, Panolink::OSDInfo_t after);
    void sltDealWithSetOSDEvent(Panolink::ITVWall::SetOSDEvent event);
    void sltDealWithGetOSDEvent(Panolink::ITVWall::GetOSDEvent event);
    // Tool bar.
    void OnSplitScreenBtnClicked();
    void OnClearScreenBtnClicked();
    void OnPreviewBtnClicked();
    void OnScreenSwitchBtnClicked();
    void OnLockBtnClicked();
    void OnRealTvBtnClicked();
    void OnVirtualLEDBtnClicked();
    void OnBGPictureBtnClicked();
    void OnAutoLayoutBtnClicked();
    void OnBackDisplayBtnClicked();
    void OnDisplayRegionBtnClicked();
    void OnWindowMgrBtnClicked();
    void OnDecodePolicyBtnClicked();
    void OnShowScreenNumBtnClicked();
    void OnSignalAdjustBtnClicked();
    void OnEllipsisBtnClicked();
    void sltEllipsisListBtnClicked(const QString& key, const QPoint& point);
    void sltDealWithScenePreview();
    // View.
    void OnSignPlanBtnClicked();
    void OnTvWallListBtnNextClicked();
    void OnTvWallListBtnPrevClicked();
    void SetTvWallListBtnStatus(bool bExist);
    void OnWheelEvent(int h, int v);
    void OnResizeEvent();
    void OnEagleEyeLocated(float fX, float fY);
    // Scroll values for the wall map, and the map placed by them.
    void ScrollMapTo(int h, int v);
    void OnScrollBarChanged(int value);
    void sltOnTreePressed();
    void OnWindowEvent();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct ToolSpec;
    Panolink::ITVWall* TvWall() const;
    void ShowWait();
    void HideWait();
    bool HasWall() const;
    bool CheckWallShown();
    // Answers about windows, captions and splits apply only to the device of
    // the wall the canvas shows: another decoder may use the same composite
    // ids, and the previously shown device may still be answering.
    bool IsShownDevice(long deviceId) const;
    // Ends the answered request in its block's order (the canvas's
    // SettleAnswer, the one way every answer takes): what it is to the page.
    // A late one (to a request the page gave up on) is never applied, and
    // the shown wall is read again (ReadAgainAfterLateAnswer).
    BlockOrder::Answer SettleInOrder(long deviceId, unsigned requestId);
    // After a late answer of the shown device, its wall is read again.
    void ReadAgainAfterLateAnswer(long deviceId, unsigned requestId);
    // An answer about a block of the shown device that is to be applied: its
    // request was answered in the block's order, or it is another caller's.
    bool IsOrderedAnswer(long deviceId, unsigned requestId);
    // An answer about one window of the shown device that is to be applied:
    // answered in the block's order, or another caller's for a window shown;
    // never a late one (late: set when it was).
    bool IsWindowAnswer(long deviceId, unsigned requestId, bool* late = nullptr);
    // The wall is the one the canvas shows, with no other wall asked for.
    bool IsShownWall(long deviceId, int wallId) const;
    // After a caption editor: the edit goes to the wall it was opened for,
    // into its block's list as it stands now; nothing when the wall is no
    // longer shown or the caption was changed meanwhile.
    void ApplyCaptionEdit(long deviceId, int wallId, const QString& compositeId, const Panolink::OSDInfo_t& before,
                          const Panolink::OSDInfo_t& after);
    void RequestFirstEnabledWall();
    // A wall request is out: the page waits for its answer, for the busy
    // indicator's time at most, whether the indicator shows (a hidden page
    // and the page's own requests show none) or not.
    void MarkWallRequested();
    // Sends a wall request under a new number (once it is marked): only the
    // answer of the latest request is taken, never a late one to a request
    // given up on.
    void AskForWall(long devId, int wallId, const std::string& name);
    // The request's time ran out: the operator is told, the request ends.
    void OnWallRequestTimedOut();
    void EndTimedOutRequest();
    // The wall request ends without its wall shown (the busy indicator's
    // time-out, or the wall went before its answer): the page aims at the
    // wall it shows again.
    void AbandonWallRequest();
    // Scene reads and writes of the page. Every one but the automatic
    // layout's own read ends a layout still waiting: its answer could no
    // longer be told from theirs.
    void RequestScene(long deviceId, int wallId);
    // The shown wall's scene read again: a window request failed and the
    // canvas may show what the device does not hold.
    void ReadShownWallAgain();
    // A raise's or lowering's answer: the order the device holds on the canvas.
    void TakeWindowsZOrder(long deviceId, const std::string& compositeId, bool success,
                           const std::vector<Panolink::WindowZOrder>& zOrders);
    // An answer or notice about the shown wall's windows was applied.
    void NoteWindowNews();
    // How the shown wall's windows are known (a platform cannot report its
    // own), told over the wall until an edit makes them known.
    void ShowWindowsKnown(Panolink::ITVWall::GetSingleTVWallEvent::WindowsKnown known);
    // The shown wall was edited, or written over as a whole.
    void NoteWallEdited(long deviceId, int wallId, bool wholeWall);
    // After a scene or wall read of the shown wall is applied: a fresh scene
    // read when news came since the read was sent (askedAt).
    void FollowStaleRead(long deviceId, int wallId, quint64 askedAt);
    // A window the page closed, until the device's notices show it gone.
    void NoteClosedUnnoticed(long deviceId, const QString& compositeId, int windowId);
    bool IsNoticeOlderThanAnOpen(long deviceId, const Panolink::TVWallScene_t& scene);
    static bool IsNoticeOlder(std::map<std::tuple<long, QString, int>, quint64>& unnoticed, long deviceId,
                              const Panolink::TVWallScene_t& scene, bool olderWhenListed);
    // Whether a notice of that block was sent before the page's own close of
    // a window it lists; a notice without such a window clears it.
    bool IsNoticeOlderThanAClose(long deviceId, const Panolink::TVWallScene_t& scene);
    // A scene read asked after them shows the closes: nothing is awaited.
    void ForgetClosesShownBy(long deviceId, quint64 askedAt);
    void WriteScene(long deviceId, int wallId, const std::vector<Panolink::TVWallScene_t>& scenes);
    void RequestAutoLayout();
    bool IsAutoLayoutAnswer(const Panolink::ITVWall::GetTVWallSceneEvent& event) const;
    // Until the operator has seen or picked a wall, the page shows the first
    // enabled wall of the selector, whatever order the devices log in.
    void FollowFirstWall();
    void KeepWallInSight();
    // The wall requested as a press on its selector button asks for it.
    void RequestWall(long devId, int wallId, const QString& name);
    void ClearPlanLayout();
    void LeaveScenePreview();
    void EnterScenePreview();
    void AdjustForDeviceClass(long deviceId);
    void ApplyDeviceClassTools(int deviceClass);
    void SetButtonLook(const QString& key, const char* suffix);
    void SetToolVisible(const QString& key, bool available);
    void SetShowNumLook(bool shown);
    bool PanelToolAllowed();
    void SelectPanelTool(const QString& key);
    bool BeginPanelTool(const QString& key);
    // The checks of a tool on the selected window, in their order: a window is
    // selected, it has a valid source, and (as asked) it does not tour or its
    // source is a channel the wall device knows. False after the refusal's toast.
    enum class WindowToolCheck {
        NotTouring,
        KnownChannel
    };
    bool WindowToolTarget(WindowToolCheck check, WindowRecord_t* record);
    void CloseBackgroundPanel();
    // Every tool panel closed: the wall they were opened for went.
    void CloseWallPanels();
    QPoint PanelPosition(QWidget* panel, const QString& key);
    // Settings panels: placed under the bar and shown; the canvas's blocks
    // with their sizes in pixels.
    void ShowPanel(QWidget* panel, const QString& key);
    // However a tool's panel goes (Escape, a click elsewhere or on its button, another
    // tool, the page hidden), the tool's button goes back to normal.
    void WatchPanel(QWidget* panel, const QString& key);
    std::vector<PanelScreen_t> CaptionScreens() const;
    void BuildToolBar();
    void CloseAllWindowVideo(const char* where);
    void OnAppExit();
    void LogDeviceWall(const char* where, long deviceId, const QString& name);
    // Layout of the screens of the canvas for the split dialog and panels.
    void ScenesForDialogs(std::vector<Panolink::TVWallScene_t>& scenes) const;
    // The service's answers, in the order they came, in bounded slices of the
    // GUI thread (QTvWallWidgetBus.cpp).
    template <typename E>
    void RelayAnswer(void (QTvWallWidget::*signal)(E), void (QTvWallWidget::*handler)(E));
    void HandleAnswer(std::function<void()> handle);
    // replaced: the source the replaced window showed as the request left,
    // when the canvas sent it; otherwise it is read from the registry.
    void ShowOpenedWindows(const Panolink::ITVWall::OpenWindowEvent& event, const Panolink::WindowSource_t* replaced);
    bool AnswerSliceSpent();
    // One drain of the waiting answers posted at a time.
    void PostAnswerDrain();
    void DrainAnswers();

    Ui::QTvWallWidget ui;
    SvrBusContext* m_pContext;
    Panolink::SDKTvWallSvr* m_pTvWallSvr = nullptr;
    QTvWallManager* m_pTvWallManager = nullptr;
    DeviceMgr::SDKDeviceMgrSvr* m_pDeviceMgrSvr = nullptr;
    DisplayRegionWidget* m_pDisplayRegionWidget = nullptr;
    DecodePolicyWidget* m_pDecodePolicyWidget = nullptr;
    SignalAdjustWidget* m_pSignalAdjustWidget = nullptr;
    SubTitleManageWidget* m_pSubTitleManageWidget = nullptr;
    // The wall the caption panel was opened for.
    long m_lCaptionDevId = -1;
    int m_iCaptionWallId = -1;
    ImageManageWidget* m_pImageManageWidget = nullptr;
    QScreenSplitWidget* m_pScreenSplitWidget = nullptr;
    QScreenSwitchWidget* m_pScreenSwitchWidget = nullptr;
    QWndMgrWidget* m_pWndMgrWidget = nullptr;
    QScenePreviewWidget* m_pScenePreviewWidget = nullptr;
    std::map<QString, QTvMenuButton*> m_mapToolBtns;
    std::map<QString, QString> m_mapBaseNames;
    QList<QTvMenuButton*> m_listToolBtns;
    QTvMenuButton* m_pSignalAdjustBtn = nullptr;
    QPushButton* m_pEllipsisBtn = nullptr;
    EllipsisBtnList* m_pEllipsisBtnList = nullptr;
    QPoint m_ptPopup;
    std::map<QString, bool> m_mapCheckable;
    std::map<QString, bool> m_mapExclusive;
    std::map<QString, bool> m_mapSelected;
    std::map<const QObject*, QString> m_mapPanelTools; // panel -> its tool's key
    CTVWallPrePlanMgr* m_pPrePlanMgr = nullptr;
    QVBoxLayout* m_pPlanLayout = nullptr;
    QPrePlanTourWidget* m_pPrePlanTourWidget = nullptr;
    QWidget* m_pCoverWidget = nullptr;
    QWidget* m_pCoverWidget2 = nullptr;
    QLabel* m_pWindowsNotice = nullptr;
    Panolink::ITVWall::GetSingleTVWallEvent::WindowsKnown m_eWindowsKnown =
        Panolink::ITVWall::GetSingleTVWallEvent::WindowsKnown::Read;
    bool m_bScenePreview = false;
    bool m_bLocked = false;
    bool m_bBackDisplay = false;
    bool m_bPreviewShown = false;
    bool m_bAutoLayout = false;
    // The wall whose scene the automatic layout asked for.
    long m_lAutoLayoutDevId = -1;
    int m_iAutoLayoutWallId = -1;
    bool m_bShowNum = false;
    bool m_bNoLockDevice = false;
    std::vector<Panolink::TVWallScene_t> m_vecPreviewScene;
    long m_lSelDevId = -1;
    int m_iSelWallId = -1;
    long m_lCurDevId = -1;
    int m_iCurWallId = -1;
    bool m_bPlanTouring = false;
    // The wall whose tour the operator stopped, until the device confirms the
    // end or a tour starts there again: steps it sent before the stop are still
    // on their way and must not bring the bar back.
    long m_lTourStopDevId = -1;
    int m_iTourStopWallId = -1;
    bool m_bModified = false;
    bool m_bReady = true;
    // News of the shown wall's windows so far, and how many there were when
    // the last scene read and the last wall read were sent.
    quint64 m_uWindowNews = 0;
    quint64 m_uSceneAskedAt = 0;
    quint64 m_uWallAskedAt = 0;
    Foundation::RequestNumbers m_wallRequests;
    static constexpr int kStaleRereads = 3;
    int m_nStaleRereads = 0;
    // Windows whose close the device answered and its notices have not shown
    // yet, with the news count then: notices come on their own way and one
    // sent before the close may arrive after its answer.
    std::map<std::tuple<long, QString, int>, quint64> m_mapClosedUnnoticed;
    // Windows the page opened that no notice has listed yet, with the news
    // count when they opened.
    std::map<std::tuple<long, QString, int>, quint64> m_mapOpenedUnnoticed;
    // The wall on show stays until the operator picks another: the operator
    // picked it or has seen it. False while the page's own choice stands.
    bool m_bWallKept = false;
    QScrollArea* m_pScrollArea = nullptr;
    NXGUI::WaitWidget* m_pWaitWidget = nullptr;
    QTimer* m_pRequestTimer = nullptr; // runs while a wall request is out
    ShadowEffect* m_pPanelShadow = nullptr;
    // One cancellation per bus subscription, run first on destruction.
    std::vector<std::function<void()>> m_vecSubscriptions;
    std::deque<std::function<void()>> m_answerQueue;
    bool m_bAnswerDrainPosted = false;
    bool m_bAnswerSliceOpen = false;
    // This page's own answer handling in the current slice: a slice ends when
    // that much work was done, not when that much time passed, so a few answers
    // are always handled as they come.
    qint64 m_answerWorkNs = 0;
};

template <typename E>
void QTvWallWidget::RelayAnswer(void (QTvWallWidget::*signal)(E), void (QTvWallWidget::*handler)(E))
{
    connect(
        this, signal, this,
        [this, handler](E event) { HandleAnswer([this, handler, event] { (this->*handler)(event); }); },
        Qt::QueuedConnection);
}

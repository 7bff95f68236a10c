// The canvas's model: a wall layout and its scenes become facade screens and
// windows; the scene is read back in 0..8192 units; geometry and captions.
#include "QTvWallOperateWidget.h"

#include "CaptionRecords.h"
#include "QTvWallManager.h"
#include "WallUnits.h"
#include "module/QPanoview.h"
#include "page/QTvWallWidget.h"

#include <foundation/Log.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>
#include <services/tvwall/SDKTvWallSvr.h>

#include <QIcon>

#include <algorithm>
#include <climits>

using Panolink::TVWallScene_t;
using Panolink::TVWallScreen_t;
using Panolink::WindowInfo_t;
using Panolink::WindowSource_t;

namespace {

// Compared with the device's whole model string in loadTvWallScene; an exact match, case included,
// sets the flag that CaptionRecords::ToItem takes with each caption.
constexpr char kQuillonModel[] = "QUILLON";

// Bounding box of screens in grid cells. Both edges are inclusive, hence the + 1: screens on
// columns 2..3 and 4..5 give Columns() = 5 - 2 + 1 = 4. The inverted start values let the first
// Add set all four limits. Rows() and Columns() need at least one Add before them, as the
// subtraction overflows on the start values.
struct CellBounds {
    int minColumn = INT_MAX;
    int maxColumn = INT_MIN;
    int minRow = INT_MAX;
    int maxRow = INT_MIN;
    int Rows() const { return maxRow - minRow + 1; }
    int Columns() const { return maxColumn - minColumn + 1; }
    void Add(const TVWallScreen_t& screen)
    {
        minColumn = std::min(minColumn, screen.rect.left);
        maxColumn = std::max(maxColumn, screen.rect.right);
        minRow = std::min(minRow, screen.rect.top);
        maxRow = std::max(maxRow, screen.rect.bottom);
    }
};

} // namespace

// Wires the canvas's signals to this class's handlers, then the module's answers to the request
// order. An operator's action thus arrives through the base class, and the device's reply through
// the module.
QTvWallOperateWidget::QTvWallOperateWidget(QWidget* parent) : NXGUI::NxTVWallOperateWnd(parent)
{
    // Queued connections carry their arguments by meta type, so the types are registered before
    // the connections below are made.
    Panoview::RegisterPanoviewMetaTypes();
    // The page's wall map zooms the canvas: one zoom answers the wheel.
    SetWheelZoom(false);
    connect(this, &NxTVWallOperateWnd::SignalScreenEvent, this, &QTvWallOperateWidget::OnScreenEvent);
    connect(this, &NxTVWallOperateWnd::SignalWindowEvent, this, &QTvWallOperateWidget::OnOpenWndEvent);
    connect(this, &NxTVWallOperateWnd::SignalWindowSelectedChanged, this,
            &QTvWallOperateWidget::OnWindowSelectedChanged);
    connect(this, &NxTVWallOperateWnd::SignalDrawAreaOpenWindow, this, &QTvWallOperateWidget::OnDrawAreaOpenWindow);
    connect(this, &NxTVWallOperateWnd::SignalWindowCloseBtnClicked, this, &QTvWallOperateWidget::OnCloseWindow);
    connect(this, &NxTVWallOperateWnd::SignalWindowGeoChanged, this, &QTvWallOperateWidget::OnOpenWndGeoChanged);
    connect(this, &NxTVWallOperateWnd::SignalWindowVolumeBtnClicked, this,
            &QTvWallOperateWidget::OnWindowVolumeBtnClicked);
    connect(this, &NxTVWallOperateWnd::SignalWindowLockBtnClicked, this,
            &QTvWallOperateWidget::OnWindowLockBtnClicked);
    connect(this, &NxTVWallOperateWnd::SignalWindowDockBtnClicked, this,
            &QTvWallOperateWidget::OnWindowDockBtnClicked);
    connect(this, &NxTVWallOperateWnd::SignalWindowMeetingBtnClicked, this,
            &QTvWallOperateWidget::OnWindowMeetingBtnClicked);
    connect(this, &NxTVWallOperateWnd::SignalWindowTourBtnClicked, this,
            &QTvWallOperateWidget::OnWindowTourBtnClicked);
    connect(this, &NxTVWallOperateWnd::SignalWindowPTZBtnClicked, this, &QTvWallOperateWidget::OnWindowPTZBtnClicked);
    connect(this, &NxTVWallOperateWnd::SignalLockEvent, this, &QTvWallOperateWidget::OnLockEvent);
    // Has to exist before the answer connections below, whose lambdas settle requests in it.
    // SyncWindows also asks it whether a move is still waiting.
    m_pOrder = new BlockOrder(this);
    // The module pointer is read once, here. Without a module the canvas still works on local
    // signals, but this constructor connects no first-frame, refusal or request answers.
    if (Panoview::g_pPanoview) {
        // Queued, so the handler runs from this widget's event loop after the emitter has
        // returned, not inside the module's emit.
        connect(Panoview::g_pPanoview, &Panoview::QPanoview::sgFirstFrameEvent, this,
                &QTvWallOperateWidget::sltFirstFrameEvent, Qt::QueuedConnection);
        connect(Panoview::g_pPanoview, &Panoview::QPanoview::sgStreamRefusedEvent, this,
                &QTvWallOperateWidget::sltStreamRefusedEvent, Qt::QueuedConnection);
        // The decode-policy panel's answers end their requests in the order
        // too; the panel hears them with what they are to the page.
        connect(Panoview::g_pPanoview, &Panoview::QPanoview::sgGetDecodePolicy, this,
                [this](Panolink::ITVWall::GetDecodePolicyEvent event) {
                    // The settling is an argument of the signal, so it has run before the panel's
                    // slot is called: the slot sees a request that is already closed.
                    emit sgnDecodePolicyRead(event, SettleWindowAnswer(event.deviceId, event.requestId));
                });
        connect(Panoview::g_pPanoview, &Panoview::QPanoview::sgSetDecodePolicy, this,
                [this](Panolink::ITVWall::SetDecodePolicyEvent event) {
                    emit sgnDecodePolicyWritten(event, SettleWindowAnswer(event.deviceId, event.requestId));
                });
        // So do the plan pages' (whichever page or tile asked, and whether it
        // is still there). A recall done late replaced the wall's windows.
        using Panolink::IPrePlan;
        Panoview::QPanoview* pModule = Panoview::g_pPanoview;
        // Passing this as the context makes Qt drop the lambda's connection when the canvas is
        // destroyed, so the captured pointer does not outlive it.
        connect(pModule, &Panoview::QPanoview::sgnSavePrePlanEvent, this,
                [this](IPrePlan::SavePrePlanEvent e) { SettleAnswer(e.deviceId, e.requestId); });
        connect(pModule, &Panoview::QPanoview::sgnReplacePrePlanEvent, this,
                [this](IPrePlan::ReplacePrePlanEvent e) { SettleAnswer(e.deviceId, e.requestId); });
        connect(pModule, &Panoview::QPanoview::sgnLoadPrePlansEvent, this, [this](IPrePlan::LoadPrePlansEvent e) {
            if (SettleAnswer(e.deviceId, e.requestId) == BlockOrder::Answer::Late && e.success)
                WallWindowsLeftLate(e.deviceId, e.tvWallId);
        });
        connect(pModule, &Panoview::QPanoview::sgnDeleteAllPrePlanEvent, this,
                [this](IPrePlan::DeleteAllPrePlanEvent e) { SettleAnswer(e.deviceId, e.requestId); });
        connect(pModule, &Panoview::QPanoview::sgnAddCombinePrePlanEvent, this,
                [this](IPrePlan::AddCombinePrePlanEvent e) { SettleAnswer(e.deviceId, e.requestId); });
    }
    m_iTimerId = startTimer(1000, Qt::CoarseTimer);
}

QTvWallOperateWidget::~QTvWallOperateWidget()
{
    // startTimer returns 0 when no timer could be started, so 0 means there is nothing to kill.
    if (m_iTimerId != 0)
        killTimer(m_iTimerId);
}

// May be called again. The page, service and wall interface are looked up while one of them is
// still null, so a call made too early is made good by a later one. The device manager and
// registry are replaced on each call, null included; the rest of the class checks both before use
// or relies on a caller that did.
void QTvWallOperateWidget::Init(DeviceMgr::SDKDeviceMgrSvr* pDeviceMgr, QTvWallManager* pRegistry)
{
    if (!m_pTvWallSvr || !m_pTvWall || !m_pTvWallWidget) {
        m_pTvWallWidget = QTvWallWidget::GetInstance();
        if (m_pTvWallWidget) {
            m_pTvWallSvr = m_pTvWallWidget->GetSDKTvWallSvr();
            // The cast gives null when the module is not an ITVWall; m_pTvWall then stays null and
            // the next Init looks it up again.
            if (m_pTvWallSvr)
                m_pTvWall = dynamic_cast<Panolink::ITVWall*>(m_pTvWallSvr->getFuncMdl(Panolink::SDK_FUNC_TVWALL));
        }
    }
    m_pDeviceMgrSvr = pDeviceMgr;
    m_pWindowManager = pRegistry;
}

// Works before Init too, by falling back to the page's single instance. The result can be null, so
// callers test it.
QTvWallWidget* QTvWallOperateWidget::Page() const
{
    return m_pTvWallWidget ? m_pTvWallWidget : QTvWallWidget::GetInstance();
}

bool QTvWallOperateWidget::IsScenePreview() const
{
    QTvWallWidget* pPage = Page();
    return pPage && pPage->IsScenePreview();
}

bool QTvWallOperateWidget::IsBackDisplay() const
{
    QTvWallWidget* pPage = Page();
    return pPage && pPage->IsBackDisplay();
}

// First half of showing a wall: lays out the screens without windows. The windows come with
// loadTvWallScene, which accepts only scenes carrying the device and wall ids set here. m_bLoading
// stays true until then and tells that call to start the video of the whole wall at once.
void QTvWallOperateWidget::loadTvWall(long devId, const Panolink::TVWallLayout_t& layout)
{
    if (IsBackDisplay()) {
        Foundation::Console("-----------关闭窗口视频(loadTvWall)-------------\n");
        // Done before the screens are deleted, while the windows and their indexes still exist.
        SwitchAllWindowVideo(false);
    }
    m_bLoading = true;
    // The same wall read again (refresh, a plan step) keeps the drops whose
    // opens are still on their way: their windows come to this wall.
    if (devId != m_lDevId || layout.tvWallId != m_iTvWallId)
        m_vecPendingDrops.clear();
    DeleteAllScreen();
    // Without a screen the bounds below would have no valid size, so an empty layout ends here
    // with a bare canvas.
    if (layout.screens.empty())
        return;
    m_lDevId = devId;
    m_iTvWallId = layout.tvWallId;
    m_vecScreens = layout.screens;

    CellBounds bounds;
    for (const TVWallScreen_t& screen : m_vecScreens)
        bounds.Add(screen);
    const int rows = bounds.Rows();
    const int cols = bounds.Columns();
    SetTVWallGridCount(rows, cols);
    m_iRows = rows;
    m_iCols = cols;
    SetAudioBtnVisible(true);
    for (const TVWallScreen_t& screen : m_vecScreens) {
        // Cells become fractions of the wall's own bounding box, so a wall need not start at cell
        // 0. With columns 1..4 (cols = 4), a screen on columns 3..4 gets left (3 - 1) / 4 = 0.5
        // and right (4 - 1 + 1) / 4 = 1.0. The + 1 takes the far edge of the inclusive last cell.
        NXGUI::StructScaleRect scale(static_cast<double>(screen.rect.left - bounds.minColumn) / cols,
                                     static_cast<double>(screen.rect.top - bounds.minRow) / rows,
                                     static_cast<double>(screen.rect.right - bounds.minColumn + 1) / cols,
                                     static_cast<double>(screen.rect.bottom - bounds.minRow + 1) / rows, true);
        // The composite id is stored as the screen's user data. FindScreenIndex goes by it, so the
        // name is for display and may repeat.
        AddScreen(scale, QIcon(), QString::fromUtf8(screen.name.c_str()),
                  QVariant(QString::fromStdString(screen.compositeId)));
    }
    // The records belonged to windows that went with the old screens. OpenWindows registers the
    // new ones when the scene arrives.
    if (m_pWindowManager)
        m_pWindowManager->Clear();
    // Needs m_iRows and m_iCols from above, as it does nothing while either is 0.
    FitToParent();
}

// Second half of showing a wall, also run for each later read of it. It syncs the windows of each
// scene, orders the follow-up reads, restores the selection and finally starts video. With keep
// the scenes become the base for GetCurrentScene, GetScreenCaptions and GetMaxWindowCount; without
// it those go on from the scenes kept earlier.
void QTvWallOperateWidget::loadTvWallScene(long devId, int tvWallId, std::vector<TVWallScene_t> scenes, bool keep)
{
    // An answer for a wall the operator has since left is dropped. This comes before m_bLoading is
    // reset, so such an answer does not use up the fresh state of the wall now shown.
    if (devId != m_lDevId || tvWallId != m_iTvWallId)
        return;
    // A wall just laid out has no window yet: its video starts all at once.
    const bool bFresh = m_bLoading;
    m_bLoading = false;
    if (keep)
        m_vecScenes = scenes;

    const bool bPlatform = IsPlatformDevice(devId);
    bool bSpecialDecoder = false;
    std::string strAddress;
    if (m_pDeviceMgrSvr) {
        // The weak pointer is locked for the whole block, which keeps the device alive while its
        // model and address strings are copied.
        if (std::shared_ptr<DeviceMgr::IDevice> pDevice = m_pDeviceMgrSvr->FindDevice(devId).lock()) {
            const char* pszModel = pDevice->GetDeviceModel();
            bSpecialDecoder = pszModel && std::string(pszModel) == kQuillonModel;
            strAddress = pDevice->GetIP() ? pDevice->GetIP() : "";
        }
    }

    // The operator's block and windows stay chosen through a read of the
    // wall: a window clicked while the read was out keeps its title buttons.
    const int chosenScreen = GetSelectedScreenIndex();
    // The choice is remembered by ids, not indexes: SyncWindows below may delete and open windows,
    // after which an old index can mean another window.
    const QString chosenBlock = chosenScreen >= 0 ? ScreenIdOf(chosenScreen) : QString();
    QList<int> chosenIds;
    for (int index : GetSelectedWindowIndexs())
        chosenIds << WindowIdOf(chosenScreen, index);

    // The windows whose video starts once the read is drawn.
    std::vector<std::pair<QString, int>> toPlay;
    for (const TVWallScene_t& scene : scenes) {
        const QString compositeId = QString::fromStdString(scene.compositeId);
        const int screen = FindScreenIndex(compositeId);
        if (screen < 0)
            continue;
        SetScreenFreeMode(screen, scene.freeLayout);
        // Only what changed is drawn anew: a window the read shows with the
        // same id, place and kind keeps its widget (a click on it is not
        // lost) and its video.
        for (const SceneChange& change : SyncWindows(devId, compositeId, scene))
            if (change.play)
                toPlay.emplace_back(compositeId, change.windowId);
        // The reads of what the windows hold take their place in the block's
        // order. A platform keeps no window records, tour states or sound of
        // its own to read: those reads go to decoders only.
        const int count = static_cast<int>(scene.windows.size());
        if (!bPlatform)
            OrderBlockRequest(
                WindowRequests::Kind::Read, devId, compositeId,
                [devId, compositeId, count](Panolink::ITVWall& tvWall, unsigned number) {
                    // The ids and the count are captured by value, so the request does not depend
                    // on this loop's variables whenever the order runs it. The number lets the
                    // answer be matched to its request.
                    tvWall.getWindowInfo(devId, compositeId.toLocal8Bit().constData(), count, number);
                },
                QString());
        for (const WindowInfo_t& window : scene.windows) {
            const int index = FindWindowIndex(screen, window.windowId);
            if (index < 0)
                continue;
            SetWindowText(screen, index, GetSourceText(window.source));
            // A scene preview gets the window's caption text and no more: no tour list is stored
            // and no tour read is ordered.
            if (IsScenePreview())
                continue;
            if (bPlatform) {
                // A platform's tour list comes with the scene itself, so it is rebuilt here. The
                // whole entry is kept in source.platform, from which PlatformTourEntries takes it
                // back unchanged.
                std::vector<WindowSource_t> tour;
                for (const Panolink::TourSource_t& entry : window.tourEntries) {
                    WindowSource_t source;
                    source.enabled = true;
                    source.device.address = strAddress;
                    source.device.deviceName = entry.channelName;
                    source.platform = entry;
                    // Values below 5 count from one, while streamType counts from zero: 1 becomes
                    // 0 (main stream), 3 becomes 2 (second assist stream). 5, the preview stream,
                    // stays 5.
                    source.streamType = entry.value5 >= 5 ? entry.value5 : entry.value5 - 1;
                    source.streamOption = entry.value7;
                    tour.push_back(source);
                }
                if (m_pWindowManager)
                    m_pWindowManager->SetWindowTourSources(devId, compositeId, window.windowId, tour);
            } else {
                const int windowId = window.windowId;
                OrderWindowRequest(WindowRequests::Kind::Read, screen, index,
                                   [devId, compositeId, windowId](Panolink::ITVWall& tvWall, unsigned number) {
                                       // The named byte array keeps the characters alive until the
                                       // call has returned.
                                       const QByteArray localId = compositeId.toLocal8Bit();
                                       tvWall.getWindowTourSource(devId, localId.constData(), windowId, number);
                                   });
                OrderWindowRequest(WindowRequests::Kind::Read, screen, index,
                                   [devId, compositeId, windowId](Panolink::ITVWall& tvWall, unsigned number) {
                                       const QByteArray localId = compositeId.toLocal8Bit();
                                       tvWall.queryWindowTourStatus(devId, localId.constData(), windowId, number);
                                   });
            }
        }
        if (!bPlatform)
            OrderBlockRequest(
                WindowRequests::Kind::Read, devId, compositeId,
                [devId, compositeId](Panolink::ITVWall& tvWall, unsigned number) {
                    tvWall.getAudioStatus(devId, compositeId.toLocal8Bit().constData(), number);
                },
                QString());
        std::vector<NXGUI::StructOSDInfo> items;
        for (const Panolink::OSDInfo_t& caption : scene.captions)
            items.push_back(CaptionRecords::ToItem(caption, bSpecialDecoder));
        // This is the class's own version, which also writes the captions into the kept scene of
        // the same block. The loop runs over the parameter, not over m_vecScenes, so that write
        // does not touch what is being iterated.
        SetScreenOSDInfo(screen, items);
    }
    // The block is looked up anew by its id. If it is gone, or none was chosen, screen is -1: the
    // first screen is selected instead and no window is chosen again.
    const int screen = chosenBlock.isEmpty() ? -1 : FindScreenIndex(chosenBlock);
    if (GetSelectedScreenIndex() != (screen >= 0 ? screen : 0))
        SetSelectedScreenIndex(screen >= 0 ? screen : 0);
    // A window the read removed is found at -1 and drops out of the choice; one still selected is
    // left alone.
    for (int id : chosenIds)
        if (const int index = screen >= 0 ? FindWindowIndex(screen, id) : -1;
            index >= 0 && !GetSelectedWindowIndexs().contains(index))
            SetSelectedWindowIndexs(screen, index, true);
    if (!IsBackDisplay())
        return;
    // Switching on the whole wall covers the windows in toPlay as well, so the list is left unused
    // here rather than starting them a second time.
    if (bFresh) {
        Foundation::Console("-----------重新打开窗口视频(loadTvWallScene)-------------\n");
        SwitchAllWindowVideo(true);
        return;
    }
    // toPlay holds ids because later steps may have shifted the indexes; both are looked up at the
    // moment of opening.
    for (const auto& [compositeId, windowId] : toPlay) {
        const int shown = FindScreenIndex(compositeId);
        openWindowVideo(shown, FindWindowIndex(shown, windowId));
    }
}

// Brings one block's windows in line with a read: closes those no longer listed, redraws those
// whose kind changed, opens new ones and moves the rest. The result has one entry per listed
// window with a non-empty place. Its play flag is set when the window was opened here, its source
// changed, or its video is off. Nothing is started here; the caller does that after all blocks are
// done.
std::vector<QTvWallOperateWidget::SceneChange> QTvWallOperateWidget::SyncWindows(long devId, const QString& compositeId,
                                                                                 const TVWallScene_t& scene)
{
    std::vector<SceneChange> changes;
    const int screen = FindScreenIndex(compositeId);
    if (screen < 0)
        return changes;
    // A window the read no longer shows has gone from the device: an answer
    // to a request made for it never reaches one opened under its id later.
    for (int id : GetAllWindowUserDatas(screen)) {
        // A window listed with an empty rectangle counts as gone, matching the loop below, which
        // skips it.
        const bool listed =
            std::any_of(scene.windows.begin(), scene.windows.end(), [id](const WindowInfo_t& window) {
                return window.windowId == id && !WallUnits::IsEmpty(window.rect);
            });
        if (!listed)
            CloseWindowLocal(devId, id, compositeId);
    }
    for (const WindowInfo_t& window : scene.windows) {
        if (WallUnits::IsEmpty(window.rect))
            continue;
        const NXGUI::StructScaleRect place = WallUnits::ToScale(window.rect, scene.freeLayout);
        // Taken before SetWindowSource at the end of the loop overwrites it; read later, it would
        // equal the new source and no change would be noticed.
        WindowSource_t previous;
        if (m_pWindowManager)
            m_pWindowManager->GetWindowSource(devId, compositeId, window.windowId, previous);
        int index = FindWindowIndex(screen, window.windowId);
        NXGUI::StructScaleRect shown;
        // A window of a free block takes drags and title buttons, one of a
        // split block neither: a window whose block changed kind is drawn anew.
        if (index >= 0 && GetWindowScale(screen, index, shown) && shown.bInteractive != place.bInteractive) {
            closeWindowVideo(screen, index);
            DeleteWindow(screen, index);
            // From here the window is treated as new and takes the opening branch below with the
            // right kind.
            index = -1;
        }
        bool play = false;
        if (index < 0) {
            // Any record still held under this id goes first, since OpenWindows registers the
            // window afresh.
            if (m_pWindowManager)
                m_pWindowManager->RemoveWindow(devId, compositeId, window.windowId);
            OpenWindows(compositeId, {}, {window}, scene.freeLayout);
            play = true;
        } else {
            // The operator's move still waiting for its answer keeps its place.
            const bool bMoving = m_pOrder->Holds(WindowRequests::Kind::Move, devId, compositeId, window.windowId);
            // The shown place is turned back into whole wall units before comparing, so tiny
            // floating-point differences do not count as a move.
            const Panolink::TVWallRect_t at = WallUnits::ToRoundedUnits(shown);
            const bool bPlaced = at.left == window.rect.left && at.top == window.rect.top &&
                                 at.right == window.rect.right && at.bottom == window.rect.bottom;
            if (!bMoving && !bPlaced) {
                // Changing the scale can raise SignalWindowGeoChanged, which is wired to the
                // handler for the operator's own moves. Blocking signals keeps a place that came
                // from the device from being taken for one. blockSignals returns the earlier
                // state, and restoring that instead of false respects an outer block.
                const bool bBlocked = blockSignals(true);
                SetWindowScale(screen, index, place);
                blockSignals(bBlocked);
            }
            // Stacked by value once the block is drawn (below).
            SetWindowZValue(screen, index, window.zOrder, false);
            // Changed source: the running video is closed first and then marked to start again.
            // Same source: a running video is left alone, and one that is off is marked to start.
            if (!IsSameSource(previous, window.source)) {
                closeWindowVideo(screen, index);
                play = true;
            } else if (!IsWindowVideoOn(screen, index)) {
                play = true;
            }
        }
        // Comes after the comparison above and after OpenWindows, so a record exists to take the
        // source. The false leaves the window's tour list as it is.
        if (m_pWindowManager)
            m_pWindowManager->SetWindowSource(devId, compositeId, window.windowId, window.source, false);
        changes.push_back(SceneChange{window.windowId, play});
    }
    // The values above were set one by one without restacking; one call on the topmost window with
    // true does it for the block. The check on top covers a block without windows.
    int top = -1;
    int topZ = -1;
    GetMaxWindowZValue(screen, top, topZ);
    if (top >= 0)
        SetWindowZValue(screen, top, topZ, true);
    return changes;
}

// Decides whether a window's video must restart. Two disabled sources are the same whatever their
// other fields hold; one enabled and one disabled differ. Otherwise address, port, channelB,
// stream type and the platform's text2 count. A change in another field, such as streamOption or a
// name, does not restart the video.
bool QTvWallOperateWidget::IsSameSource(const WindowSource_t& a, const WindowSource_t& b)
{
    if (!a.enabled || !b.enabled)
        return a.enabled == b.enabled;
    return a.device.address == b.device.address && a.device.port == b.device.port && a.channelB == b.channelB &&
           a.streamType == b.streamType && a.platform.text2 == b.platform.text2;
}

// Adds a record with ids and name; the source, tour list and touring flag keep their defaults
// until set separately. The name is decoded with the local 8-bit codec, and GetCurrentScene
// encodes it back the same way.
void QTvWallOperateWidget::RegisterWindow(const QString& compositeId, const WindowInfo_t& window)
{
    if (!m_pWindowManager)
        return;
    WindowRecord_t record;
    record.devId = m_lDevId;
    record.wallId = m_iTvWallId;
    record.compositeId = compositeId;
    record.name = QString::fromLocal8Bit(window.name.c_str());
    record.windowId = window.windowId;
    m_pWindowManager->AddWindow(record);
}

// Two passes. Windows named in replacedIds are already shown and are moved to their new place; the
// others are opened and registered, or just placed when already on the canvas. The interactive
// flag applies to the second pass, while replaced windows are placed as interactive.
void QTvWallOperateWidget::OpenWindows(const QString& compositeId, const std::vector<int>& replacedIds,
                                       const std::vector<WindowInfo_t>& windows, bool interactive)
{
    const int screen = FindScreenIndex(compositeId);
    if (screen < 0)
        return;
    for (int id : replacedIds) {
        for (const WindowInfo_t& window : windows) {
            if (window.windowId != id)
                continue;
            const int index = FindWindowIndex(screen, id);
            // A locked window is unlocked for the move and locked again afterwards; one that was
            // not locked keeps its state.
            const bool bLocked = GetWindowLockBtnStatus(screen, index);
            if (bLocked)
                SetWindowLockBtn(screen, index, false);
            if (!WallUnits::IsEmpty(window.rect)) {
                const bool bBlocked = blockSignals(true);
                SetWindowScale(screen, index, WallUnits::ToScale(window.rect, true));
                blockSignals(bBlocked);
            }
            if (bLocked)
                SetWindowLockBtn(screen, index, true);
        }
    }
    for (const WindowInfo_t& window : windows) {
        // An empty rectangle opens nothing, and the ids in replacedIds were dealt with in the
        // first pass.
        if (WallUnits::IsEmpty(window.rect) ||
            std::find(replacedIds.begin(), replacedIds.end(), window.windowId) != replacedIds.end())
            continue;
        // The decoder's scene notice can overtake the answer to an open and show
        // the window first: the answer then only places it, never opens a twin.
        const int shown = FindWindowIndex(screen, window.windowId);
        if (shown >= 0) {
            const bool bBlocked = blockSignals(true);
            SetWindowScale(screen, shown, WallUnits::ToScale(window.rect, interactive));
            blockSignals(bBlocked);
            continue;
        }
        // The window id goes in as user data, which is what FindWindowIndex searches by and
        // GetCurrentScene reads back.
        const int index = OpenWindow(screen, WallUnits::ToScale(window.rect, interactive), QVariant(window.windowId));
        SetWindowZValue(screen, index, window.zOrder, true);
        RegisterWindow(compositeId, window);
    }
}

// Rebuilds the windows of the kept scenes from what the canvas shows now, then copies them out. It
// updates m_vecScenes itself, so a second call starts from the first one's result. A scene whose
// block is not on the canvas keeps its earlier windows; captions and layout fields are passed on
// as kept.
void QTvWallOperateWidget::GetCurrentScene(std::vector<TVWallScene_t>& out)
{
    const bool bPlatform = IsPlatformDevice(m_lDevId);
    for (TVWallScene_t& scene : m_vecScenes) {
        const QString compositeId = QString::fromLocal8Bit(scene.compositeId.c_str());
        const int screen = FindScreenIndex(compositeId);
        if (screen < 0)
            continue;
        std::vector<WindowInfo_t> windows;
        for (int index : GetAllWindowIndexs(screen)) {
            WindowInfo_t window;
            window.windowId = static_cast<int>(GetWindowUserData(screen, index).toUInt());
            NXGUI::StructScaleRect scale;
            GetWindowScale(screen, index, scale);
            window.rect = WallUnits::ToRoundedUnits(scale);
            window.zOrder = GetWindowZValue(screen, index);
            window.flag1 = GetWindowLockBtnStatus(screen, index);
            if (m_pWindowManager) {
                window.name = m_pWindowManager->GetWindowName(m_lDevId, compositeId, window.windowId).toLocal8Bit().toStdString();
                m_pWindowManager->GetWindowSource(m_lDevId, compositeId, window.windowId, window.source);
                // Filled for platforms alone, whose scenes are also where loadTvWallScene reads
                // the tour from. For other devices the entries stay empty.
                if (bPlatform)
                    window.tourEntries = PlatformTourEntries(compositeId, window.windowId);
            }
            windows.push_back(window);
        }
        scene.windows = windows;
    }
    out = m_vecScenes;
}

// Uses the registry without a null check; GetCurrentScene calls it inside its own check. Any new
// caller has to do the same.
std::vector<Panolink::TourSource_t> QTvWallOperateWidget::PlatformTourEntries(const QString& compositeId, int windowId)
{
    std::vector<WindowSource_t> tour;
    m_pWindowManager->GetWindowTourSources(m_lDevId, compositeId, windowId, tour);
    std::vector<Panolink::TourSource_t> entries;
    for (const WindowSource_t& source : tour)
        entries.push_back(source.platform);
    return entries;
}

// Answers from the kept scenes, which SetScreenOSDInfo updates, so edits on the canvas are
// included. On false, out is left untouched.
bool QTvWallOperateWidget::GetScreenCaptions(const QString& compositeId, std::vector<Panolink::OSDInfo_t>& out) const
{
    for (const TVWallScene_t& scene : m_vecScenes)
        if (QString::fromLocal8Bit(scene.compositeId.c_str()) == compositeId) {
            out = scene.captions;
            return true;
        }
    return false;
}

// Takes the split mode of the kept scene as the limit; 0 means that no scene is kept for this
// block.
int QTvWallOperateWidget::GetMaxWindowCount(const QString& compositeId) const
{
    const std::string id = compositeId.toStdString();
    for (const TVWallScene_t& scene : m_vecScenes)
        if (scene.compositeId == id)
            return scene.splitMode;
    return 0;
}

QString QTvWallOperateWidget::GetSelectedScreenId() const
{
    return GetScreenUserData(GetSelectedScreenIndex()).toString();
}

// With several windows selected this is the first of them. No selection gives -1 as unsigned,
// 4294967295, so callers must compare with that value and not test for 0.
unsigned int QTvWallOperateWidget::GetSelectedWindowId() const
{
    const QList<int> selected = GetSelectedWindowIndexs();
    if (selected.isEmpty())
        return static_cast<unsigned int>(-1);
    return GetWindowUserData(GetSelectedScreenIndex(), selected.first()).toUInt();
}

int QTvWallOperateWidget::FindScreenIndex(const QString& compositeId) const
{
    for (int i = 0; i < GetScreenCount(); ++i)
        if (GetScreenUserData(i).toString() == compositeId)
            return i;
    return -1;
}

// Takes a screen of -1 and answers -1, so the result of FindScreenIndex can be passed in
// unchecked. The index holds until windows are next opened or deleted; keep the id instead of it.
int QTvWallOperateWidget::FindWindowIndex(int screen, int windowId) const
{
    if (screen < 0)
        return -1;
    for (int index : GetAllWindowIndexs(screen)) {
        const QVariant data = GetWindowUserData(screen, index);
        // Invalid user data would convert to 0 and pass for a window with id 0, hence the validity
        // test first.
        if (data.isValid() && data.toInt() == windowId)
            return index;
    }
    return -1;
}

int QTvWallOperateWidget::GetTotalWindowCount() const
{
    int count = 0;
    for (int i = 0; i < GetScreenCount(); ++i)
        count += GetWindowCount(i);
    return count;
}

void QTvWallOperateWidget::SetWindowText(int screen, int window, const QString& text)
{
    SetWindowContentText(screen, window, text);
}

// Keeps the counts beside passing them on, because FitToParent and GetGridCount work from the kept
// ones. It does not resize the canvas; FitToParent has to be called for that.
void QTvWallOperateWidget::SetGridCount(int rows, int cols)
{
    m_iRows = rows;
    m_iCols = cols;
    SetTVWallGridCount(rows, cols);
}

// Either pointer may be null. A count of 0, as before a wall is laid out, is reported as 1 so that
// callers can divide by it.
void QTvWallOperateWidget::GetGridCount(int* rows, int* cols) const
{
    if (rows)
        *rows = m_iRows == 0 ? 1 : m_iRows;
    if (cols)
        *cols = m_iCols == 0 ? 1 : m_iCols;
}

// Centres the largest grid of 16:9 cells that fits the parent less 8 pixels on each side. A parent
// of 1016 x 616 leaves 1000 x 600; with 4 columns and 2 rows the cells start as 250 x 300, the
// height is cut to 250 * 9 / 16 = 140.625, and the canvas becomes 1000 x 281 at (8, 167).
void QTvWallOperateWidget::FitToParent()
{
    QWidget* pParent = parentWidget();
    if (m_iRows == 0 || m_iCols == 0 || !pParent)
        return;
    const QRect area = pParent->rect().adjusted(8, 8, -8, -8);
    double cellWidth = static_cast<double>(area.width()) / m_iCols;
    double cellHeight = static_cast<double>(area.height()) / m_iRows;
    // Compares the cell's shape with 16:9 by cross-multiplying: too wide, and the width follows
    // the height; otherwise the height follows the width. The small tolerance absorbs
    // floating-point noise.
    if (cellWidth * 9 - cellHeight * 16 > 1e-8)
        cellWidth = cellHeight * 16 / 9;
    else
        cellHeight = cellWidth * 9 / 16;
    const int width = static_cast<int>(m_iCols * cellWidth + 0.5);
    const int height = static_cast<int>(m_iRows * cellHeight + 0.5);
    setGeometry(area.x() + (area.width() - width) / 2, area.y() + (area.height() - height) / 2, width, height);
}

// Adds up a block's pixel size from its outputs, stored row by row: widths along the first row,
// heights down the first column. For 2 rows of 3, outputs 0, 1 and 2 give the width, 0 and 3 the
// height. Both pointers must be valid; on false both values are 0.
bool QTvWallOperateWidget::GetScreenResolution(const QString& compositeId, int* width, int* height) const
{
    *width = 0;
    *height = 0;
    const std::string id = compositeId.toStdString();
    for (const TVWallScreen_t& screen : m_vecScreens) {
        if (screen.compositeId != id)
            continue;
        CellBounds bounds;
        bounds.Add(screen);
        const int rows = bounds.Rows();
        const int cols = bounds.Columns();
        // The sums below index by rows and columns, so the number of outputs must match the grid
        // exactly; a shorter list would be read past its end.
        if (rows <= 0 || cols <= 0 || static_cast<size_t>(rows) * cols != screen.outputs.size())
            return false;
        for (int c = 0; c < cols; ++c)
            *width += screen.outputs[c].stateValue1;
        for (size_t k = 0; k < screen.outputs.size(); k += cols)
            *height += screen.outputs[k].stateValue2;
        return true;
    }
    return false;
}

// Rounds each edge to a pixel and then subtracts, instead of rounding the size, so neighbours
// sharing an edge leave no gap or overlap. On 1000 pixels, three equal windows get edges 0, 333,
// 667 and 1000, so widths 333, 334 and 333.
void QTvWallOperateWidget::GetWindowPixelSize(int screen, int window, int* width, int* height) const
{
    NXGUI::StructScaleRect scale;
    GetWindowScale(screen, window, scale);
    int w = 0;
    int h = 0;
    GetScreenResolution(GetScreenUserData(GetSelectedScreenIndex()).toString(), &w, &h);
    // Without a known resolution the full wall range stands in for it, and the result is then in
    // wall units, not pixels.
    const double W = w == 0 ? WallUnits::kFull : w;
    const double H = h == 0 ? WallUnits::kFull : h;
    *width = static_cast<int>(W * scale.dRight + 0.5) - static_cast<int>(W * scale.dLeft + 0.5);
    *height = static_cast<int>(H * scale.dBottom + 0.5) - static_cast<int>(H * scale.dTop + 0.5);
}

// Stores the captions in the kept scene before handing them to the base class to draw, so
// GetScreenCaptions and GetCurrentScene agree with the canvas. When no kept scene matches, they
// are still drawn but not stored.
bool QTvWallOperateWidget::SetScreenOSDInfo(int screen, std::vector<NXGUI::StructOSDInfo>& items)
{
    Foundation::Log(Foundation::LogLevel::Info, "[Debug OSD] [QTvWallOperateWidget::SetScreenOSDInfo] Enter.");
    const QString compositeId = GetScreenUserData(screen).toString();
    for (TVWallScene_t& scene : m_vecScenes) {
        if (screen < 0 || QString::fromLocal8Bit(scene.compositeId.c_str()) != compositeId)
            continue;
        scene.captions.clear();
        for (const NXGUI::StructOSDInfo& item : items)
            scene.captions.push_back(CaptionRecords::FromItem(item));
        break;
    }
    Foundation::Log(Foundation::LogLevel::Info, "[Debug OSD] [QTvWallOperateWidget::SetScreenOSDInfo] Leave.");
    return NxTVWallOperateWnd::SetScreenOSDInfo(screen, items);
}

// Values without a name, 3 and 4 among them, give an empty string. So does a negative number that
// a caller cast to unsigned, as it becomes a very large value.
QString QTvWallOperateWidget::GetStreamTypeName(unsigned int streamType)
{
    switch (streamType) {
    case 0:
        return tr("Main Stream");
    case 1:
        return tr("Assist Stream1");
    case 2:
        return tr("Assist Stream2");
    case 5:
        return tr("Preview Stream");
    default:
        return QString();
    }
}

// The device looked up is the one the wall belongs to, not the one the source comes from. Without
// a device manager or an enabled source the text is empty, which also clears an earlier caption in
// loadTvWallScene.
QString QTvWallOperateWidget::GetSourceText(const WindowSource_t& source)
{
    if (!source.enabled || !m_pDeviceMgrSvr)
        return QString();
    std::shared_ptr<DeviceMgr::IDevice> pDevice = m_pDeviceMgrSvr->FindDevice(m_lDevId).lock();
    return SourceTextOf(pDevice.get(), IsPlatformDevice(m_lDevId), source);
}

QString QTvWallOperateWidget::SourceTextOf(DeviceMgr::IDevice* wallDevice, bool platform, const WindowSource_t& source)
{
    if (!source.enabled || !wallDevice)
        return QString();
    const QString address = QString::fromLocal8Bit(wallDevice->GetIP() ? wallDevice->GetIP() : "");
    // On a platform the text is built from the platform entry, whose value5 counts streams from
    // one: 2 gives name 1, the first assist stream. Stream type 5, the preview stream, takes the
    // path below instead.
    if (platform && source.streamType != 5)
        return QString("%1\n%2\n%3")
            .arg(address, QString::fromLocal8Bit(source.platform.channelName.c_str()),
                 GetStreamTypeName(static_cast<unsigned int>(source.platform.value5 - 1)));
    if (source.device.address.empty())
        return QString();
    // A channel name that came with the source is shown alone; address and stream type are added
    // only when the channel has to be looked up.
    if (!source.device.channelName.empty())
        return QString::fromLocal8Bit(source.device.channelName.c_str());
    return QString("%1\n%2\n%3")
        .arg(QString::fromLocal8Bit(source.device.address.c_str()), ChannelNameOf(*wallDevice, source.channelB),
             GetStreamTypeName(static_cast<unsigned int>(source.streamType)));
}

QString QTvWallOperateWidget::ChannelNameOf(DeviceMgr::IDevice& device, int channelId)
{
    if (std::shared_ptr<DeviceMgr::IChannel> pChannel = device.GetChannel(channelId))
        return QString::fromLocal8Bit(pChannel->GetName() ? pChannel->GetName() : "");
    return tr("Unknown channel");
}

// Decides which reads loadTvWallScene orders and how captions are worded. Without a page the type
// is 0, so the device counts as no platform.
bool QTvWallOperateWidget::IsPlatformDevice(long devId) const
{
    QTvWallWidget* pPage = Page();
    const int type = pPage ? pPage->GetDeviceType(devId) : 0;
    return type == 11 || type == 12;
}

// Takes a window off the canvas by id. A wrong device or an unknown window does nothing, so a
// repeated close does no harm. The video is closed while the index is still valid; after
// DeleteWindow only the ids are used, for the request order and the registry.
void QTvWallOperateWidget::CloseWindowLocal(long devId, int windowId, const QString& compositeId)
{
    if (devId != m_lDevId)
        return;
    const int screen = FindScreenIndex(compositeId);
    const int window = FindWindowIndex(screen, windowId);
    if (screen < 0 || window < 0)
        return;
    closeWindowVideo(screen, window);
    if (m_pWindowManager)
        m_pWindowManager->ClearWindowSource(devId, compositeId, windowId);
    DeleteWindow(screen, window);
    NoteWindowLeft(devId, compositeId, windowId);
    if (m_pWindowManager)
        m_pWindowManager->RemoveWindow(devId, compositeId, windowId);
}

// Places a window where the device says it is. An empty rectangle means that the window is gone
// and is handled as a close.
void QTvWallOperateWidget::MoveWindowLocal(long devId, int windowId, const QString& compositeId, int left, int top,
                                           int right, int bottom)
{
    if (devId != m_lDevId)
        return;
    Panolink::TVWallRect_t rect{left, top, right, bottom};
    if (WallUnits::IsEmpty(rect)) {
        CloseWindowLocal(devId, windowId, compositeId);
        Foundation::Log(Foundation::LogLevel::Info,
                        "[Debug] [QTvWallWidget::DealWithMoveWindow] DealWithCloseWindow  \t DevID: %ld strComsiteID "
                        ":%s iWindowID: %d.\n",
                        devId, compositeId.toLocal8Bit().constData(), windowId);
        return;
    }
    const int screen = FindScreenIndex(compositeId);
    const int window = FindWindowIndex(screen, windowId);
    if (screen < 0 || window < 0)
        return;
    NXGUI::StructScaleRect current;
    // The present scale is read for its interactive flag, so a window of a split block does not
    // become draggable by being moved.
    GetWindowScale(screen, window, current);
    // As in SyncWindows, the blocked signals keep this placing from being handled as the
    // operator's own move.
    const bool bBlocked = blockSignals(true);
    SetWindowScale(screen, window, WallUnits::ToScale(rect, current.bInteractive));
    blockSignals(bBlocked);
}

// Entries for windows not on the canvas are skipped, and so is the whole list when the block is
// unknown, because FindWindowIndex then answers -1.
void QTvWallOperateWidget::SetWindowsZOrder(long devId, const QString& compositeId,
                                            const std::vector<Panolink::WindowZOrder>& zOrders)
{
    if (devId != m_lDevId)
        return;
    const int screen = FindScreenIndex(compositeId);
    for (const Panolink::WindowZOrder& entry : zOrders) {
        const int window = FindWindowIndex(screen, entry.windowId);
        if (window >= 0)
            SetWindowZValue(screen, window, entry.zOrder, false);
    }
}

void QTvWallOperateWidget::SetWindowAudio(long devId, const QString& compositeId, int windowId, bool on)
{
    if (devId != m_lDevId)
        return;
    const int screen = FindScreenIndex(compositeId);
    SetWindowVolumeBtn(screen, FindWindowIndex(screen, windowId), on);
}

// The screen is selected first, because the window selection is read relative to the selected
// screen, as GetSelectedWindowId does. What is already selected is not set again.
void QTvWallOperateWidget::SelectWindow(int screen, int window)
{
    if (screen < 0 || window < 0)
        return;
    if (GetSelectedScreenIndex() != screen)
        SetSelectedScreenIndex(screen);
    if (!GetSelectedWindowIndexs().contains(window))
        SetSelectedWindowIndexs(screen, window, true);
}

// Drops the kept scenes and layout together with the display, so GetCurrentScene gives an empty
// list and GetScreenResolution answers false. The device id, wall id and grid counts stay as they
// were.
void QTvWallOperateWidget::ClearWall()
{
    DeleteAllWindows();
    DeleteAllScreen();
    m_vecScenes.clear();
    m_vecScreens.clear();
}

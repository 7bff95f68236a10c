// The page's tool bar: one button per tool, laid out left to right, those that
// do not fit in the overflow list; the immediate tools and the panel tools.
#include "QTvWallWidget.h"

#include "FailureNotice.h"
#include "canvas/QTvWallOperateWidget.h"
#include "popups/EllipsisBtnList.h"
#include "popups/QScenePreviewWidget.h"
#include "popups/QTvMenuButton.h"
#include "preview/QRealPlayWidget.h"
#include "selector/QTvWallNavWidget.h"
#include "settings/ImageManageWidget.h"
#include "split/QScreenSplitWidget.h"
#include "windowlist/QWndMgrWidget.h"

#include <formkit/dialogs/NxMessageBox.h>
#include <formkit/feedback/NotifyManager.h>
#include <foundation/Log.h>
#include <services/tvwall/SDKTvWallSvr.h>

#include <QCoreApplication>
#include <QScrollArea>

using Panolink::ITVWall;
using Panolink::TVWallScene_t;

// One row of the tool table in BuildToolBar. A row describes both the button on the bar and the
// entry that stands for it in the overflow list.
struct QTvWallWidget::ToolSpec {
    // Identifies the tool in the button maps and the overflow list, and is also the source text
    // given to tr(). Changing it means changing the key lists and slot table below as well.
    const char* key;
    // Object name without its look. SetButtonLook joins it with a suffix, as in pLockBtn with _S
    // for a selected button.
    const char* baseName;
    bool suffixed; // the object name changes with the look
    // False keeps the tool on the bar however narrow it gets; LayoutToolBar moves only the others
    // to the list.
    bool mayOverflow;
    bool checkable;
    // Applies to the overflow entry: sltEllipsisListBtnClicked clears the exclusive entries before
    // the chosen tool checks its own.
    bool exclusive;
    void (QTvWallWidget::*slot)();
};

namespace {

constexpr int kButtonWidth = 78;
constexpr int kButtonHeight = 64;
constexpr int kEllipsisWidth = 30;
// Upper bound even on a wide bar; LayoutToolBar takes the smaller of this and the number that
// fits.
constexpr int kMaxBarButtons = 12;

// The keys go through tr() in the page's context.
[[maybe_unused]] const char* const kToolTexts[] = {
    QT_TRANSLATE_NOOP("QTvWallWidget", "Refresh"),      QT_TRANSLATE_NOOP("QTvWallWidget", "SplitScreen"),
    QT_TRANSLATE_NOOP("QTvWallWidget", "ClearScreen"),  QT_TRANSLATE_NOOP("QTvWallWidget", "Preview"),
    QT_TRANSLATE_NOOP("QTvWallWidget", "ScreenSwitch"), QT_TRANSLATE_NOOP("QTvWallWidget", "Lock"),
    QT_TRANSLATE_NOOP("QTvWallWidget", "ScenePreview"), QT_TRANSLATE_NOOP("QTvWallWidget", "VirtualLED"),
    QT_TRANSLATE_NOOP("QTvWallWidget", "BGPicture"),    QT_TRANSLATE_NOOP("QTvWallWidget", "AutoLayout"),
    QT_TRANSLATE_NOOP("QTvWallWidget", "BackDisplay"),  QT_TRANSLATE_NOOP("QTvWallWidget", "DisplayRegion"),
    QT_TRANSLATE_NOOP("QTvWallWidget", "WindowMgr"),    QT_TRANSLATE_NOOP("QTvWallWidget", "DecodePolicy"),
    QT_TRANSLATE_NOOP("QTvWallWidget", "ShowNum"),      QT_TRANSLATE_NOOP("QTvWallWidget", "SignalAdjust")};

// The panel tools held back while a scene is previewed.
const char* const kHeldInPreview[] = {"BGPicture", "VirtualLED", "DisplayRegion", "DecodePolicy"};
// The panel buttons a reset puts back to normal, whether or not a scene is
// previewed, and those only outside a preview.
const char* const kAlwaysReset[] = {"ScreenSwitch", "SplitScreen", "WindowMgr"};
// Each tool that EnterScenePreview disables is in this list, so a reset during a preview leaves
// their looks alone.
const char* const kResetOutsidePreview[] = {"BGPicture", "VirtualLED", "DisplayRegion", "DecodePolicy",
                                            "SignalAdjust"};
// Tools a video platform does not offer.
const char* const kDeviceOnlyTools[] = {"ShowNum", "BGPicture", "VirtualLED", "DisplayRegion",
                                        "DecodePolicy", "Refresh", "ScreenSwitch"};

} // namespace

// Creates the buttons from the table, fills the maps the other methods look up by key, then adds
// the overflow button and its list. It must run before the methods that use the list without a
// null check, such as SelectPanelTool and LayoutToolBar.
void QTvWallWidget::BuildToolBar()
{
    // The row order is the order on the bar. It also decides what leaves first, since
    // LayoutToolBar moves tools to the overflow list from the end.
    static const ToolSpec kTools[] = {
        {"Refresh", "pRefreshBtn", false, false, false, false, &QTvWallWidget::OnRefreshBtnClicked},
        {"SplitScreen", "pSplitScreenBtn", true, false, false, false, &QTvWallWidget::OnSplitScreenBtnClicked},
        {"ClearScreen", "pClearScreenBtn", false, false, false, false, &QTvWallWidget::OnClearScreenBtnClicked},
        {"Preview", "pPreviewBtn", true, false, false, false, &QTvWallWidget::OnPreviewBtnClicked},
        {"ScreenSwitch", "pScreenSwitchBtn", true, false, false, false, &QTvWallWidget::OnScreenSwitchBtnClicked},
        {"Lock", "pLockBtn", true, false, false, false, &QTvWallWidget::OnLockBtnClicked},
        {"ScenePreview", "pRealTvBtn", true, false, false, false, &QTvWallWidget::OnRealTvBtnClicked},
        {"VirtualLED", "pVirtualLEDBtn", true, true, true, true, &QTvWallWidget::OnVirtualLEDBtnClicked},
        {"BGPicture", "pBGPictureBtn", true, true, true, true, &QTvWallWidget::OnBGPictureBtnClicked},
        {"AutoLayout", "pAutoLayoutBtn", false, true, false, false, &QTvWallWidget::OnAutoLayoutBtnClicked},
        {"BackDisplay", "pBackDisplayBtn", true, true, true, false, &QTvWallWidget::OnBackDisplayBtnClicked},
        {"DisplayRegion", "pDisplayRegionBtn", true, true, true, true, &QTvWallWidget::OnDisplayRegionBtnClicked},
        {"WindowMgr", "pWindowMgrBtn", true, true, true, true, &QTvWallWidget::OnWindowMgrBtnClicked},
        {"DecodePolicy", "pDecodePolicyBtn", true, true, true, true, &QTvWallWidget::OnDecodePolicyBtnClicked},
        {"ShowNum", "pShowNumBtn", true, true, true, false, &QTvWallWidget::OnShowScreenNumBtnClicked},
        {"SignalAdjust", "pSignalAdjustBtn", true, false, false, false, &QTvWallWidget::OnSignalAdjustBtnClicked},
    };
    for (const ToolSpec& spec : kTools) {
        const QString key = QString::fromLatin1(spec.key);
        auto* pButton = new QTvMenuButton(ui.wgtTvWallMenu, key, !spec.mayOverflow);
        pButton->setText(tr(spec.key));
        pButton->setObjectName(QString::fromLatin1(spec.baseName) + (spec.suffixed ? "_N" : ""));
        pButton->setFixedSize(kButtonWidth, kButtonHeight);
        pButton->installEventFilter(this);
        connect(pButton, &QPushButton::clicked, this, spec.slot);
        m_mapToolBtns[key] = pButton;
        m_mapBaseNames[key] = QString::fromLatin1(spec.baseName);
        // Only tools that may overflow get an entry in the list, so only they need these two
        // settings.
        if (spec.mayOverflow) {
            m_mapCheckable[key] = spec.checkable;
            m_mapExclusive[key] = spec.exclusive;
        }
        // Kept out of m_listToolBtns, so LayoutToolBar neither counts nor places it. It stays in
        // the maps, so ToolButton and SetButtonLook still find it.
        if (key == "SignalAdjust") {
            m_pSignalAdjustBtn = pButton;
            pButton->SetAvailable(false);
            pButton->hide();
            continue;
        }
        m_listToolBtns.append(pButton);
    }
    m_pEllipsisBtn = new QPushButton(ui.wgtTvWallMenu);
    m_pEllipsisBtn->setObjectName("pEllipsisBtn");
    m_pEllipsisBtn->setFixedSize(kEllipsisWidth, kButtonHeight);
    m_pEllipsisBtn->hide();
    connect(m_pEllipsisBtn, &QPushButton::clicked, this, &QTvWallWidget::OnEllipsisBtnClicked);
    m_pEllipsisBtnList = new EllipsisBtnList(this);
    m_pEllipsisBtnList->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    m_pEllipsisBtnList->hide();
    connect(m_pEllipsisBtnList, &EllipsisBtnList::sgBtnClicked, this, &QTvWallWidget::sltEllipsisListBtnClicked);
    // Comes last because the layout needs the overflow button's width and the list, both made just
    // above.
    LayoutToolBar();
}

// Returns null for an unknown key; callers test for it.
QTvMenuButton* QTvWallWidget::ToolButton(const QString& key) const
{
    auto it = m_mapToolBtns.find(key);
    return it == m_mapToolBtns.end() ? nullptr : it->second;
}

// Rebuilds the bar from scratch in three passes: count the available tools, mark those that must
// overflow, then place the rest and list the marked ones. It has to run again after a change of
// width, availability or the unlisted mark.
void QTvWallWidget::LayoutToolBar()
{
    m_pEllipsisBtnList->ClearButtons();
    m_pEllipsisBtnList->hide();
    if (m_listToolBtns.isEmpty())
        return;
    int available = 0;
    for (QTvMenuButton* pButton : m_listToolBtns) {
        pButton->SetOverflowed(false);
        if (pButton->IsAvailable())
            ++available;
    }
    // Room for the overflow button is set aside even if it ends up hidden. A bar 660 wide gives
    // (660 - 30) / 78 = 8 buttons; one 1200 wide gives 15, cut to 12.
    const int capacity =
        std::min(kMaxBarButtons, (ui.wgtTvWallMenu->width() - m_pEllipsisBtn->width()) / m_listToolBtns.first()->width());
    int overflow = available - capacity;
    // Walks from the right and skips fixed and unavailable tools. With all 15 listed tools
    // available and room for 8, seven must go: ShowNum back through BGPicture, leaving VirtualLED
    // on the bar. If too few tools may move, the loop ends with some overflow left and the fixed
    // tools stay.
    for (int i = m_listToolBtns.size() - 1; i >= 0 && overflow > 0; --i) {
        QTvMenuButton* pButton = m_listToolBtns[i];
        if (!pButton->IsFixed() && pButton->IsAvailable()) {
            pButton->SetOverflowed(true);
            --overflow;
        }
    }
    int x = 0;
    for (QTvMenuButton* pButton : m_listToolBtns) {
        if (!pButton->IsOverflowed()) {
            // Changing a widget's parent hides it, so setVisible has to follow.
            pButton->setParent(ui.wgtTvWallMenu);
            pButton->move(x, 0);
            pButton->setVisible(pButton->IsAvailable());
            // An unavailable tool takes no width, so the next button closes the gap.
            if (pButton->IsAvailable())
                x += pButton->width();
            continue;
        }
        pButton->hide();
        // Unlisted tools, those held back during a scene preview, get no entry and so cannot be
        // chosen from the list either.
        if (!pButton->IsAvailable() || pButton->IsUnlisted())
            continue;
        const QString key = pButton->GetToolId();
        QAbstractButton* pEntry = m_pEllipsisBtnList->AddButton(tr(key.toLatin1().constData()), key);
        pEntry->setCheckable(m_mapCheckable[key]);
        if (m_mapExclusive[key])
            m_pEllipsisBtnList->SetExclusive(key);
        // The old entries were dropped at the start, so the checks of the two on/off tools are
        // restored from the page's own flags.
        pEntry->setChecked((key == "BackDisplay" && m_bBackDisplay) || (key == "ShowNum" && m_bShowNum));
    }
    // Every overflowed tool may be unavailable or unlisted, and a button opening an empty list
    // would then be of no use. Otherwise the button goes right after the last one placed.
    if (m_pEllipsisBtnList->Buttons().isEmpty()) {
        m_pEllipsisBtn->hide();
    } else {
        m_pEllipsisBtn->move(x, 0);
        m_pEllipsisBtn->show();
    }
}

// Sets a tool's look and records whether it is the selected one. Only _S counts as selected; _N
// and _D do not, and ResetPanelButtons uses that record to decide which buttons to put back.
void QTvWallWidget::SetButtonLook(const QString& key, const char* suffix)
{
    QTvMenuButton* pButton = ToolButton(key);
    if (!pButton)
        return;
    pButton->SetLook(m_mapBaseNames[key], suffix);
    m_mapSelected[key] = qstrcmp(suffix, "_S") == 0;
}

// Stores the availability and shows or hides the button at once, but keeps an overflowed tool off
// the bar. Positions and list entries change only when LayoutToolBar runs.
void QTvWallWidget::SetToolVisible(const QString& key, bool available)
{
    QTvMenuButton* pButton = ToolButton(key);
    if (!pButton)
        return;
    pButton->SetAvailable(available);
    pButton->setVisible(available && !pButton->IsOverflowed());
}

void QTvWallWidget::ApplyDeviceClassTools(int deviceClass)
{
    // Classes 11 and 12 are treated as video platforms and lose the tools in kDeviceOnlyTools;
    // other classes get them back. SignalAdjust is then switched off for all classes.
    const bool bPlatform = deviceClass == 11 || deviceClass == 12;
    for (const char* key : kDeviceOnlyTools)
        SetToolVisible(key, !bPlatform);
    SetToolVisible("SignalAdjust", false);
}

// Keeps the flag, the bar button and the overflow entry in step. The entry exists only while the
// tool is overflowed, so it is looked up and tested; the flag lets LayoutToolBar check a new entry
// later.
void QTvWallWidget::SetShowNumLook(bool shown)
{
    m_bShowNum = shown;
    SetButtonLook("ShowNum", shown ? "_S" : "_N");
    if (QTvMenuButton* pButton = ToolButton("ShowNum"))
        pButton->setChecked(shown);
    if (QAbstractButton* pEntry = m_pEllipsisBtnList->FindButton("ShowNum"))
        pEntry->setChecked(shown);
}

// Puts the selected panel buttons back and closes the overflow list. During a scene preview it
// stops halfway, leaving the held-back tools and the background panel as they are.
void QTvWallWidget::ResetPanelButtons()
{
    for (const char* key : kAlwaysReset)
        if (m_mapSelected[key])
            SetButtonLook(key, "_N");
    if (m_pEllipsisBtnList && m_pEllipsisBtnList->isVisible())
        m_pEllipsisBtnList->hide();
    if (m_bScenePreview)
        return;
    for (const char* key : kResetOutsidePreview)
        if (m_mapSelected[key])
            SetButtonLook(key, "_N");
    if (m_pImageManageWidget && m_pImageManageWidget->isVisible())
        m_pImageManageWidget->hide();
}

// Goes further than ResetPanelButtons: the background panel is hidden during a scene preview too.
void QTvWallWidget::ResetToolButtons()
{
    ResetPanelButtons();
    if (m_pImageManageWidget && m_pImageManageWidget->isVisible())
        m_pImageManageWidget->hide();
    if (m_pEllipsisBtnList && m_pEllipsisBtnList->isVisible())
        m_pEllipsisBtnList->hide();
}

// A panel tool needs a wall and does nothing while a scene is previewed.
bool QTvWallWidget::PanelToolAllowed()
{
    return CheckWallShown() && !m_bScenePreview;
}

// The panel tool's button (and its overflow entry) selected, the others reset.
void QTvWallWidget::SelectPanelTool(const QString& key)
{
    // The reset has to come first, since it also clears this tool's own selected look.
    ResetPanelButtons();
    if (QAbstractButton* pEntry = m_pEllipsisBtnList->FindButton(key))
        pEntry->setChecked(true);
    SetButtonLook(key, "_S");
}

// The common start of a panel tool without checks of its own. False: the
// tool stops here.
bool QTvWallWidget::BeginPanelTool(const QString& key)
{
    if (!PanelToolAllowed())
        return false;
    SelectPanelTool(key);
    return true;
}

// Gives the global position of a panel's top left corner. After a choice from the overflow list,
// m_ptPopup is set and becomes the panel's top right corner: a point at x 900 and a panel 300 wide
// give 600. Otherwise the panel hangs below its button. A null point means that no list choice is
// being handled.
QPoint QTvWallWidget::PanelPosition(QWidget* panel, const QString& key)
{
    if (!m_ptPopup.isNull())
        return QPoint(m_ptPopup.x() - panel->width(), m_ptPopup.y());
    QTvMenuButton* pButton = ToolButton(key);
    QPoint pos = pButton ? pButton->mapToGlobal(QPoint(0, pButton->height())) : QPoint();
    const QPoint barRight = ui.wgtTvWallMenu->mapToGlobal(QPoint(ui.wgtTvWallMenu->width(), 0));
    // Pulls the panel back inside the bar's right edge: with that edge at 1000, a button at 700
    // and a panel 400 wide, it starts at 600.
    if (pos.x() + panel->width() > barRight.x())
        pos.setX(std::max(0, barRight.x() - panel->width()));
    return pos;
}

void QTvWallWidget::ScenesForDialogs(std::vector<TVWallScene_t>& scenes) const
{
    ui.pTvWallOperateWidget->GetCurrentScene(scenes);
}

// Open during a scene preview too, since it asks only for a shown wall. The panel gets a fresh
// picture of the canvas on each opening: its screens, scenes and selected screen.
void QTvWallWidget::OnSplitScreenBtnClicked()
{
    if (!CheckWallShown())
        return;
    ResetPanelButtons();
    if (!m_pScreenSplitWidget) {
        m_pScreenSplitWidget = new QScreenSplitWidget(m_pDeviceMgrSvr, ui.pTvWallOperateWidget, this);
        WatchPanel(m_pScreenSplitWidget, "SplitScreen");
    }
    ScreenSplitInfo_t info;
    info.devId = ui.pTvWallOperateWidget->GetDeviceId();
    info.tvWallId = ui.pTvWallOperateWidget->GetTvWallId();
    ui.pTvWallOperateWidget->GetScreens(info.screens);
    ScenesForDialogs(info.scenes);
    // During a preview no service is passed, so the split panel gets no wall service through this
    // record and has only the canvas to work on.
    info.pTVWall = m_bScenePreview ? nullptr : TvWall();
    info.selectedCompositeId = ui.pTvWallOperateWidget->GetSelectedScreenId().toLocal8Bit().toStdString();
    m_pScreenSplitWidget->InitSplitInfo(info);
    SetButtonLook("SplitScreen", "_S");
    m_pScreenSplitWidget->move(PanelPosition(m_pScreenSplitWidget, "SplitScreen"));
    m_pScreenSplitWidget->show();
}

// Empties the wall after a question. In a preview only the canvas is emptied; otherwise the empty
// scene is written through WriteScene.
void QTvWallWidget::OnClearScreenBtnClicked()
{
    if (!CheckWallShown())
        return;
    // The wall the question is about; the page may move on while it waits.
    const long devId = m_lSelDevId;
    const int wallId = m_iSelWallId;
    const bool bPreview = m_bScenePreview;
    // A box with its own button texts answers Ok for its first button ("Yes"),
    // Cancel for its second and 0 when closed: only the first one clears.
    const int answer = NXGUI::NxMessageBox::ShowInformation(
        this, NXGUI::NxMessageBox::Warning, tr("Tips"), tr("This TvWall will be empty,Are you sure you want to empty?"),
        NXGUI::NxMessageBox::Yes | NXGUI::NxMessageBox::No, tr("Yes"), tr("No"));
    if (answer != NXGUI::NxMessageBox::Ok)
        return;
    // The box runs an event loop, so the wall or the preview state may have changed since the
    // question was asked. Without this check, a yes meant for a preview could empty the real wall.
    if (!IsShownWall(devId, wallId) || m_bScenePreview != bPreview) {
        NotifyManager::addNotify(tr("The TvWall changed meanwhile, nothing was emptied."), 1);
        return;
    }
    if (m_bBackDisplay)
        ui.pTvWallOperateWidget->SwitchAllWindowVideo(false);
    std::vector<TVWallScene_t> current;
    ui.pTvWallOperateWidget->GetCurrentScene(current);
    std::vector<TVWallScene_t> empty;
    // Each screen keeps its id and split mode but gets no windows, so emptying the wall does not
    // undo how its screens are divided.
    for (const TVWallScene_t& screen : current) {
        TVWallScene_t scene;
        scene.compositeId = screen.compositeId;
        scene.splitMode = screen.splitMode;
        empty.push_back(scene);
    }
    if (m_bScenePreview) {
        ui.pTvWallOperateWidget->loadTvWallScene(devId, wallId, empty, true);
        return;
    }
    WriteScene(devId, wallId, empty);
}

// Toggles the preview strip. Closing comes before the wall check, so the strip can be closed even
// when no wall is shown.
void QTvWallWidget::OnPreviewBtnClicked()
{
    if (m_bPreviewShown) {
        Foundation::Console("[ QTvWallWidget::OnPreviewBtnClicked()]关闭预监\n");
        emit ui.wgtPreview->SignalClose();
        ui.wgtPreview->hide();
        m_bPreviewShown = false;
        SetButtonLook("Preview", "_N");
        return;
    }
    if (!CheckWallShown())
        return;
    Foundation::Console("[ QTvWallWidget::OnPreviewBtnClicked()]打开预监\n");
    m_bPreviewShown = true;
    ui.wgtPreview->show();
    emit ui.wgtPreview->SignalOpen(m_lCurDevId);
    SetButtonLook("Preview", "_S");
}

void QTvWallWidget::OnLockBtnClicked()
{
    if (!CheckWallShown())
        return;
    // The current state is read from the canvas and its opposite requested. The button's look is
    // not changed here, as the request may still fail.
    m_bLocked = ui.pTvWallOperateWidget->GetTVWallLockStatus();
    if (ITVWall* pTvWall = TvWall())
        pTvWall->setTVWallLock(m_lCurDevId, m_iCurWallId, !m_bLocked);
}

// Turns the canvas into a scratch area for a scene: back display stops, the publish bar appears
// and the held-back tools are greyed and taken off the overflow list. The flag is set first, so
// that code run from here already sees the preview state.
void QTvWallWidget::EnterScenePreview()
{
    m_bScenePreview = true;
    SetButtonLook("ScenePreview", "_S");
    if (m_bBackDisplay)
        ui.pTvWallOperateWidget->SwitchAllWindowVideo(false);
    if (!m_pScenePreviewWidget) {
        m_pScenePreviewWidget = new QScenePreviewWidget(this);
        connect(m_pScenePreviewWidget, &QScenePreviewWidget::sgnPublishBtnClicked, this,
                &QTvWallWidget::sltDealWithScenePreview);
    }
    PlacePublishBar();
    m_pScenePreviewWidget->show();
    m_pScenePreviewWidget->raise();
    for (const char* key : kHeldInPreview) {
        if (QTvMenuButton* pButton = ToolButton(key))
            pButton->SetUnlisted(true);
        SetButtonLook(key, "_D");
    }
    // Needed after the unlisted marks change, because only a new layout drops the entries of those
    // tools. LeaveScenePreview does it for the same reason.
    LayoutToolBar();
    RequestScene(m_lCurDevId, m_iCurWallId);
}

// Undoes the flag, bar and button changes of EnterScenePreview but does not touch the canvas. Its
// callers differ there: one loads the kept scene back, the other has just published what is shown.
void QTvWallWidget::LeaveScenePreview()
{
    m_bScenePreview = false;
    SetButtonLook("ScenePreview", "_N");
    if (m_pScenePreviewWidget)
        m_pScenePreviewWidget->hide();
    for (const char* key : kHeldInPreview) {
        if (QTvMenuButton* pButton = ToolButton(key))
            pButton->SetUnlisted(false);
        SetButtonLook(key, "_N");
    }
    LayoutToolBar();
}

void QTvWallWidget::OnRealTvBtnClicked()
{
    if (!CheckWallShown())
        return;
    if (!m_bScenePreview) {
        EnterScenePreview();
        return;
    }
    LeaveScenePreview();
    // Nothing was published: the canvas shows the wall as the service keeps it.
    QTvWallOperateWidget* pCanvas = ui.pTvWallOperateWidget;
    // With a kept scene, the canvas is loaded from it. With none, the canvas stays as it is, and
    // back display, stopped on entering the preview, is started again if it was on.
    if (!m_vecPreviewScene.empty())
        pCanvas->loadTvWallScene(pCanvas->GetDeviceId(), pCanvas->GetTvWallId(), m_vecPreviewScene, true);
    else if (m_bBackDisplay)
        pCanvas->SwitchAllWindowVideo(true);
}

// Publishes the preview: the scene on the canvas is written to the current wall, and only then
// does the preview end.
void QTvWallWidget::sltDealWithScenePreview()
{
    std::vector<TVWallScene_t> current;
    ui.pTvWallOperateWidget->GetCurrentScene(current);
    long devId = -1;
    int wallId = -1;
    std::string name;
    GetCurTvWallInfo(&devId, &wallId, &name);
    WriteScene(devId, wallId, current);
    LeaveScenePreview();
    // Dropped because the published scene has replaced it; ending a later preview would otherwise
    // load an outdated wall. The reset that follows is a full one, as the preview flag is already
    // off.
    m_vecPreviewScene.clear();
    ResetPanelButtons();
}

void QTvWallWidget::OnAutoLayoutBtnClicked()
{
    if (!CheckWallShown())
        return;
    if (ui.pTvWallOperateWidget->GetTotalWindowCount() == 0) {
        NotifyManager::addNotify(tr("There is no window in the current TvWall!"), 1);
        return;
    }
    RequestAutoLayout();
}

void QTvWallWidget::OnBackDisplayBtnClicked()
{
    if (!CheckWallShown())
        return;
    m_bBackDisplay = !m_bBackDisplay;
    SetButtonLook("BackDisplay", m_bBackDisplay ? "_S" : "_N");
    Foundation::Console("[QTvWallWidget::OnBackDisplayBtnClicked] back display %s\n", m_bBackDisplay ? "on" : "off");
    ui.pTvWallOperateWidget->SwitchAllWindowVideo(m_bBackDisplay);
}

void QTvWallWidget::OnShowScreenNumBtnClicked()
{
    if (!CheckWallShown())
        return;
    // The look changes before the decoder answers. If the request fails,
    // sltDealWithDisplayOutputScreen turns it back.
    SetShowNumLook(!m_bShowNum);
    if (ITVWall* pTvWall = TvWall())
        pTvWall->displayOutputScreen(m_lCurDevId, m_bShowNum);
}

void QTvWallWidget::sltDealWithDisplayOutputScreen(ITVWall::DisplayOutputScreenEvent event)
{
    if (event.success)
        return;
    FailureNotice::Show(event.show ? tr("Showing the screen numbers failed!") : tr("Hiding the screen numbers failed!"),
                        event.errorCode);
    // The tool shows what the decoder kept, unless pressed again since.
    if (event.deviceId == m_lCurDevId && m_bShowNum == event.show)
        SetShowNumLook(!event.show);
}

// The window list tool; the settings panels' tools are in QTvWallWidgetSettings.cpp.
void QTvWallWidget::OnWindowMgrBtnClicked()
{
    if (!CheckWallShown())
        return;
    ResetPanelButtons();
    if (QAbstractButton* pEntry = m_pEllipsisBtnList->FindButton("WindowMgr"))
        pEntry->setChecked(true);
    SetButtonLook("WindowMgr", "_S");
    // Made and connected on first use only, so each signal runs its slot once. The wall's screens
    // and windows are handed over on every opening, as the list would otherwise show an earlier
    // state.
    if (!m_pWndMgrWidget) {
        m_pWndMgrWidget = new QWndMgrWidget(m_pDeviceMgrSvr, this);
        connect(m_pWndMgrWidget, &QWndMgrWidget::sngLockWindow, this, &QTvWallWidget::OnWndMgrLockBtnClicked);
        connect(m_pWndMgrWidget, &QWndMgrWidget::sngDelWindow, this, &QTvWallWidget::OnWndMgrDelBtnClicked);
        connect(m_pWndMgrWidget, &QWndMgrWidget::sngWindowSelect, this, &QTvWallWidget::OnUpdateScreenState);
    }
    QTvWallOperateWidget* pCanvas = ui.pTvWallOperateWidget;
    std::vector<Panolink::TVWallScreen_t> screens;
    std::vector<Panolink::TVWallScene_t> scenes;
    pCanvas->GetScreens(screens);
    pCanvas->GetCurrentScene(scenes);
    m_pWndMgrWidget->SetTvWallInfo(pCanvas->GetDeviceId(), pCanvas->GetTvWallId(), m_bNoLockDevice, screens, scenes,
                                   TvWall());
    m_pWndMgrWidget->move(PanelPosition(m_pWndMgrWidget, "WindowMgr"));
    m_pWndMgrWidget->show();
}

void QTvWallWidget::OnEllipsisBtnClicked()
{
    // The list's width enters the position below, so it must be brought up to date first.
    m_pEllipsisBtnList->adjustSize();
    const QPoint below = m_pEllipsisBtn->mapToGlobal(QPoint(0, m_pEllipsisBtn->height()));
    // Puts the list's right edge 20 pixels past the middle of the button: with the button at x 800
    // and 30 wide, a list 120 wide starts at 715 and ends at 835.
    m_pEllipsisBtnList->move(below.x() + m_pEllipsisBtn->width() / 2 - m_pEllipsisBtnList->width() + 20, below.y());
    m_pEllipsisBtnList->show();
    m_pEllipsisBtnList->raise();
}

// Runs the tool chosen in the overflow list through the same slot as its bar button. The clicked
// point is stored beforehand, because PanelPosition reads it while the slot opens the panel.
void QTvWallWidget::sltEllipsisListBtnClicked(const QString& key, const QPoint& point)
{
    m_ptPopup = m_pEllipsisBtnList->Content()->mapToGlobal(point);
    m_pEllipsisBtnList->UncheckExclusive();
    // The choice is made: the list closes, also for a tool that opens no panel.
    m_pEllipsisBtnList->hide();
    static const std::pair<const char*, void (QTvWallWidget::*)()> kSlots[] = {
        {"ScenePreview", &QTvWallWidget::OnRealTvBtnClicked},
        {"Refresh", &QTvWallWidget::OnRefreshBtnClicked},
        {"Lock", &QTvWallWidget::OnLockBtnClicked},
        {"BackDisplay", &QTvWallWidget::OnBackDisplayBtnClicked},
        {"AutoLayout", &QTvWallWidget::OnAutoLayoutBtnClicked},
        {"ShowNum", &QTvWallWidget::OnShowScreenNumBtnClicked},
        {"ScreenSwitch", &QTvWallWidget::OnScreenSwitchBtnClicked},
        {"ClearScreen", &QTvWallWidget::OnClearScreenBtnClicked},
        {"SplitScreen", &QTvWallWidget::OnSplitScreenBtnClicked},
        {"BGPicture", &QTvWallWidget::OnBGPictureBtnClicked},
        {"VirtualLED", &QTvWallWidget::OnVirtualLEDBtnClicked},
        {"WindowMgr", &QTvWallWidget::OnWindowMgrBtnClicked},
        {"DisplayRegion", &QTvWallWidget::OnDisplayRegionBtnClicked},
        {"DecodePolicy", &QTvWallWidget::OnDecodePolicyBtnClicked},
        {"SignalAdjust", &QTvWallWidget::OnSignalAdjustBtnClicked},
    };
    // A key without a row in the table runs nothing, so a tool that is newly allowed to overflow
    // needs a row here too.
    for (const auto& entry : kSlots)
        if (key == QLatin1String(entry.first)) {
            (this->*entry.second)();
            break;
        }
    // The point belongs to this choice only: a tool that was refused or opened
    // no panel leaves nothing behind for the next panel opened from the bar.
    m_ptPopup = QPoint();
}

void QTvWallWidget::PlacePublishBar()
{
    // The bar is made when a scene is first previewed; until then there is nothing to place.
    if (!m_pScenePreviewWidget)
        return;
    // Inside the wall's view, its button's right edge in line with the eagle
    // eye's (16 pixels in) and above that eye's button (24 high), so that it
    // neither runs past the canvas's edge nor covers the button.
    const int kInset = 16;
    const int kEyeButton = 24;
    const int kGap = 8;
    const int kBarRightMargin = 5; // inside the bar, right of its button
    // Without a scroll area the wall's container serves as the view. mapTo brings its corner into
    // the page's coordinates, in which the bar is placed.
    const QWidget* view = m_pScrollArea ? m_pScrollArea->viewport() : ui.pWidget;
    const QRect area(view->mapTo(this, QPoint(0, 0)), view->size());
    const QSize bar(m_pScenePreviewWidget->width(), m_pScenePreviewWidget->sizeHint().height());
    // QRect::right() and bottom() are one less than the true edge, hence the + 1. In a view 1000
    // by 600 at the origin, a bar 200 by 40 lands at x 789, y 512: its button ends at 984, 16 from
    // the edge, and its bottom at 552 leaves 8 above the eye button, which starts at 560.
    m_pScenePreviewWidget->setGeometry(area.right() + 1 - kInset + kBarRightMargin - bar.width(),
                                       area.bottom() + 1 - kInset - kEyeButton - kGap - bar.height(), bar.width(),
                                       bar.height());
}

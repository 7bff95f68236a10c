// The tools that open the wall settings panels: screen power, background
// pictures, captions, display region, decode policy and signal adjust. Each
// panel is made on first use and aimed at the wall, block or window shown
// each time it opens.
#include "QTvWallWidget.h"

#include "canvas/QTvWallManager.h"
#include "canvas/QTvWallOperateWidget.h"
#include "popups/QTvMenuButton.h"
#include "settings/DecodePolicyWidget.h"
#include "settings/DisplayRegionWidget.h"
#include "settings/ImageManageWidget.h"
#include "settings/QScreenSwitchWidget.h"
#include "settings/SignalAdjustWidget.h"
#include "settings/SubTitleManageWidget.h"

#include <formkit/base/ShadowEffect.h>
#include <formkit/feedback/NotifyManager.h>
#include <foundation/Log.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>

using Panolink::TVWallScene_t;
using Panolink::TVWallScreen_t;

// Finds the selected window for the tools that act on one window. It returns true and fills record
// only when all checks pass; otherwise it shows a notice and leaves record untouched, so callers
// must stop on false.
bool QTvWallWidget::WindowToolTarget(WindowToolCheck check, WindowRecord_t* record)
{
    QTvWallOperateWidget* pCanvas = ui.pTvWallOperateWidget;
    const QString compositeId = pCanvas->GetSelectedScreenId();
    const unsigned int windowId = pCanvas->GetSelectedWindowId();
    // The window id is unsigned, so "none selected" is -1 converted to the largest unsigned value
    // and has to be compared in that type.
    if (compositeId.isEmpty() || windowId == static_cast<unsigned int>(-1)) {
        NotifyManager::addNotify(tr("Select a window first!"), 1);
        return false;
    }
    WindowRecord_t found;
    m_pTvWallManager->GetWindow(pCanvas->GetDeviceId(), compositeId, static_cast<int>(windowId), found);
    // The lookup is judged by the record itself: ids that differ from those asked for mean that
    // the window was not found. A window whose source is not enabled is refused with the same
    // notice.
    if (found.compositeId != compositeId || found.windowId != static_cast<int>(windowId) || !found.source.enabled) {
        NotifyManager::addNotify(tr("Invalid video source!"), 1);
        return false;
    }
    // Only the display region tool asks for this check; the decode policy and signal tools open
    // for a touring window too.
    if (check == WindowToolCheck::NotTouring &&
        m_pTvWallManager->IsWindowTouring(pCanvas->GetDeviceId(), compositeId, found.windowId)) {
        NotifyManager::addNotify(tr("Close window cycle first!"), 1);
        return false;
    }
    if (check == WindowToolCheck::KnownChannel) {
        std::shared_ptr<DeviceMgr::IDevice> pDevice = m_pDeviceMgrSvr->FindDevice(pCanvas->GetDeviceId()).lock();
        // The channel is looked up on the canvas's device, so a source whose channelB that device
        // does not have is refused, as is a device that can no longer be found.
        if (!pDevice || !pDevice->GetChannel(found.source.channelB)) {
            NotifyManager::addNotify(tr("Source type not correct!"), 1);
            return false;
        }
    }
    *record = found;
    return true;
}

// Remembers which tool a panel belongs to and installs the page's event filter on it. emplace
// reports true only for a new panel, so repeated calls from ShowPanel change nothing, and the
// first key is kept.
void QTvWallWidget::WatchPanel(QWidget* panel, const QString& key)
{
    if (m_mapPanelTools.emplace(panel, key).second)
        panel->installEventFilter(this);
}

// Hides the panels registered through WatchPanel, releases the background panel's content and puts
// the buttons back. The map holds const QObject pointers, hence the casts before hide() can be
// called.
void QTvWallWidget::CloseWallPanels()
{
    for (const auto& entry : m_mapPanelTools)
        if (auto* panel = qobject_cast<QWidget*>(const_cast<QObject*>(entry.first)))
            panel->hide();
    if (m_pImageManageWidget)
        m_pImageManageWidget->Release();
    ResetPanelButtons();
}

// Callers run the panel's init first. The panel is moved before it is shown, so that it does not
// appear at its old place and then jump. PanelPosition uses the panel's width.
void QTvWallWidget::ShowPanel(QWidget* panel, const QString& key)
{
    WatchPanel(panel, key);
    panel->move(PanelPosition(panel, key));
    panel->show();
    panel->raise();
}

// Pairs each screen on the canvas with its pixel size, in the canvas's order. Both the caption
// panel and the single-caption editor take their screens from here, and OnOSDEvent tests the size
// before it opens the editor.
std::vector<PanelScreen_t> QTvWallWidget::CaptionScreens() const
{
    QTvWallOperateWidget* pCanvas = ui.pTvWallOperateWidget;
    std::vector<TVWallScreen_t> screens;
    pCanvas->GetScreens(screens);
    std::vector<PanelScreen_t> out;
    for (const TVWallScreen_t& screen : screens) {
        PanelScreen_t entry;
        entry.screen = screen;
        pCanvas->GetScreenResolution(QString::fromLocal8Bit(screen.compositeId.c_str()), &entry.width, &entry.height);
        out.push_back(entry);
    }
    return out;
}

void QTvWallWidget::OnScreenSwitchBtnClicked()
{
    // Screen power goes to the device at once: nothing of it in a preview.
    if (!PanelToolAllowed())
        return;
    ResetPanelButtons();
    // The context may be absent; the panel is then built with a null task pool.
    if (!m_pScreenSwitchWidget)
        m_pScreenSwitchWidget =
            new QScreenSwitchWidget(m_pTvWallSvr, this, m_pContext ? m_pContext->pTaskPool : nullptr);
    QTvWallOperateWidget* pCanvas = ui.pTvWallOperateWidget;
    std::vector<TVWallScreen_t> screens;
    pCanvas->GetScreens(screens);
    m_pScreenSwitchWidget->init(pCanvas->GetDeviceId(), screens, pCanvas->GetTvWallId(),
                                GetDeviceType(pCanvas->GetDeviceId()));
    // Must come after ResetPanelButtons, which would otherwise put this button back to its normal
    // look.
    SetButtonLook("ScreenSwitch", "_S");
    ShowPanel(m_pScreenSwitchWidget, "ScreenSwitch");
}

// Works as a toggle: a second press closes the panel before any wall check is made. ShowPanel is
// not used, because the position found by PanelPosition still has to be fitted to the page.
void QTvWallWidget::OnBGPictureBtnClicked()
{
    // The tool closes the panel it opened.
    if (m_pImageManageWidget && m_pImageManageWidget->isVisible()) {
        CloseBackgroundPanel();
        return;
    }
    if (!BeginPanelTool("BGPicture"))
        return;
    if (!m_pImageManageWidget) {
        m_pImageManageWidget = new ImageManageWidget(m_pTvWallSvr, m_pDeviceMgrSvr, this);
        // Registered here, once, because this panel does not pass through ShowPanel.
        WatchPanel(m_pImageManageWidget, "BGPicture");
        auto* pShadow = new ShadowEffect(QColor(120, 120, 120, 255), 3,
                                         ShadowEffect::Left | ShadowEffect::Right | ShadowEffect::Bottom, false, 80);
        pShadow->attachWidget(m_pImageManageWidget);
    }
    QTvWallOperateWidget* pCanvas = ui.pTvWallOperateWidget;
    std::vector<TVWallScreen_t> screens;
    pCanvas->GetScreens(screens);
    m_pImageManageWidget->init(pCanvas->GetDeviceId(), screens);
    QPoint pos = PanelPosition(m_pImageManageWidget, "BGPicture");
    // Kept inside the page.
    const int pageRight = mapToGlobal(QPoint(width(), 0)).x();
    // With the page from x 100 to 1500 and a panel 400 wide at 1200, the right edge would be 1600,
    // so the panel moves to 1100. A panel wider than the page starts at the page's left edge.
    if (pos.x() + m_pImageManageWidget->width() > pageRight)
        pos.setX(std::max(mapToGlobal(QPoint(0, 0)).x(), pageRight - m_pImageManageWidget->width()));
    m_pImageManageWidget->move(pos);
    m_pImageManageWidget->show();
    m_pImageManageWidget->raise();
    // A window of its own: active, so that Escape reaches it.
    m_pImageManageWidget->activateWindow();
}

void QTvWallWidget::CloseBackgroundPanel()
{
    if (m_pImageManageWidget && m_pImageManageWidget->isVisible())
        m_pImageManageWidget->hide();
}

void QTvWallWidget::OnVirtualLEDBtnClicked()
{
    if (m_bScenePreview)
        return;
    if (!BeginPanelTool("VirtualLED"))
        return;
    if (!m_pSubTitleManageWidget) {
        // The signals are connected only when the panel is made; connecting on each opening would
        // run the slots several times per signal. Deleting sends the remaining list through
        // OnOSDChanged, while adding and editing first check the wall.
        m_pSubTitleManageWidget = new SubTitleManageWidget(this);
        connect(m_pSubTitleManageWidget, &SubTitleManageWidget::sgAddOSD, this, &QTvWallWidget::sltDealWithAddSubTitle);
        connect(m_pSubTitleManageWidget, &SubTitleManageWidget::sgShowOSD, this, &QTvWallWidget::OnOSDSetVisible);
        connect(m_pSubTitleManageWidget, &SubTitleManageWidget::sgDeleteOSD, this, &QTvWallWidget::OnOSDChanged);
        connect(m_pSubTitleManageWidget, &SubTitleManageWidget::sgEditOSD, this,
                &QTvWallWidget::sltDealWithEditSubTitle);
    }
    QTvWallOperateWidget* pCanvas = ui.pTvWallOperateWidget;
    const QPoint pos = PanelPosition(m_pSubTitleManageWidget, "VirtualLED");
    std::vector<TVWallScene_t> scenes;
    pCanvas->GetCurrentScene(scenes);
    std::shared_ptr<DeviceMgr::IDevice> pDevice = m_pDeviceMgrSvr->FindDevice(pCanvas->GetDeviceId()).lock();
    if (!pDevice) {
        Foundation::Log(Foundation::LogLevel::Warning, "Error, find device failed!\n");
        return;
    }
    // Fixes the wall this opening of the panel is for. The add and edit slots compare these ids
    // with the wall shown when their signal arrives, so they must be set again on each opening.
    m_lCaptionDevId = m_lSelDevId;
    m_iCaptionWallId = m_iSelWallId;
    m_pSubTitleManageWidget->setScreens(CaptionScreens(), pDevice->GetDecoderAbility());
    m_pSubTitleManageWidget->setOSDList(scenes);
    m_pSubTitleManageWidget->move(pos);
    m_pSubTitleManageWidget->show();
}

// The checks run before SelectPanelTool, so a refused press leaves the buttons and any open panel
// as they were. PanelToolAllowed comes first, which keeps the window notices from appearing during
// a preview.
void QTvWallWidget::OnDisplayRegionBtnClicked()
{
    WindowRecord_t record;
    if (!PanelToolAllowed() || !WindowToolTarget(WindowToolCheck::NotTouring, &record))
        return;
    SelectPanelTool("DisplayRegion");
    QTvWallOperateWidget* pCanvas = ui.pTvWallOperateWidget;
    if (!m_pDisplayRegionWidget)
        m_pDisplayRegionWidget =
            new DisplayRegionWidget(m_pTvWallSvr, pCanvas, this, m_pContext ? m_pContext->pTaskPool : nullptr);
    const int screen = pCanvas->GetSelectedScreenIndex();
    const QList<int> windows = pCanvas->GetSelectedWindowIndexs();
    int width = 0;
    int height = 0;
    // The index -1 is passed when the selection list is empty. Width and height start at 0, so the
    // panel is not given uninitialised values if the canvas sets nothing.
    pCanvas->GetWindowPixelSize(screen, windows.isEmpty() ? -1 : windows.first(), &width, &height);
    m_pDisplayRegionWidget->init(pCanvas->GetDeviceId(), record.compositeId, record.windowId, width, height,
                                 record.source);
    ShowPanel(m_pDisplayRegionWidget, "DisplayRegion");
    m_pDisplayRegionWidget->showRegion();
}

// Needs a window whose channel the device knows. The panel is made once, but init runs on each
// opening, so it is aimed at the window selected now and not at the one from last time.
void QTvWallWidget::OnDecodePolicyBtnClicked()
{
    WindowRecord_t record;
    if (!PanelToolAllowed() || !WindowToolTarget(WindowToolCheck::KnownChannel, &record))
        return;
    SelectPanelTool("DecodePolicy");
    if (!m_pDecodePolicyWidget)
    {
        m_pDecodePolicyWidget = new DecodePolicyWidget(m_pTvWallSvr, this);
        m_pDecodePolicyWidget->setCanvas(ui.pTvWallOperateWidget);
    }
    m_pDecodePolicyWidget->init(ui.pTvWallOperateWidget->GetDeviceId(), record.compositeId, record.windowId);
    ShowPanel(m_pDecodePolicyWidget, "DecodePolicy");
}

// Takes the same checks and steps as the decode policy tool. The record filled by WindowToolTarget
// supplies the screen and window ids, so what is passed to init has just been confirmed.
void QTvWallWidget::OnSignalAdjustBtnClicked()
{
    WindowRecord_t record;
    if (!PanelToolAllowed() || !WindowToolTarget(WindowToolCheck::KnownChannel, &record))
        return;
    SelectPanelTool("SignalAdjust");
    if (!m_pSignalAdjustWidget)
        m_pSignalAdjustWidget = new SignalAdjustWidget(m_pTvWallSvr, this);
    m_pSignalAdjustWidget->init(ui.pTvWallOperateWidget->GetDeviceId(), record.compositeId, record.windowId);
    ShowPanel(m_pSignalAdjustWidget, "SignalAdjust");
}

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

namespace {

// The kind of input a window's source is, as the panels need it.
enum class SourceKind {
    NoChannel,   // the wall device has no channel of that id
    NotVideoIn,  // a channel that is no video input
    LocalInput,  // a video input of the device itself (first flag set)
    RemoteSource // a video input from another device
};

SourceKind KindOf(const std::shared_ptr<DeviceMgr::IDevice>& pDevice, int channelId)
{
    std::shared_ptr<DeviceMgr::IChannel> pChannel = pDevice ? pDevice->GetChannel(channelId) : nullptr;
    if (!pChannel)
        return SourceKind::NoChannel;
    if (pChannel->GetKind() != 1)
        return SourceKind::NotVideoIn;
    return pChannel->GetFlag() ? SourceKind::LocalInput : SourceKind::RemoteSource;
}

} // namespace

bool QTvWallWidget::SelectedWindowRecord(WindowRecord_t* record)
{
    QTvWallOperateWidget* pCanvas = ui.pTvWallOperateWidget;
    const QString compositeId = pCanvas->GetSelectedScreenId();
    const unsigned int windowId = pCanvas->GetSelectedWindowId();
    if (compositeId.isEmpty() || windowId == static_cast<unsigned int>(-1)) {
        NotifyManager::addNotify(tr("Select a window first!"), 1);
        return false;
    }
    WindowRecord_t found;
    m_pTvWallManager->GetWindow(pCanvas->GetDeviceId(), compositeId, static_cast<int>(windowId), found);
    if (found.compositeId != compositeId || found.windowId != static_cast<int>(windowId)) {
        NotifyManager::addNotify(tr("Invalid video source!"), 1);
        return false;
    }
    *record = found;
    return true;
}

void QTvWallWidget::ShowPanel(QWidget* panel, const QString& key)
{
    panel->move(PanelPosition(panel, key));
    panel->show();
    panel->raise();
}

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
    if (!CheckWallShown())
        return;
    ResetPanelButtons();
    if (!m_pScreenSwitchWidget)
        m_pScreenSwitchWidget = new QScreenSwitchWidget(m_pTvWallSvr, this);
    QTvWallOperateWidget* pCanvas = ui.pTvWallOperateWidget;
    std::vector<TVWallScreen_t> screens;
    pCanvas->GetScreens(screens);
    m_pScreenSwitchWidget->init(pCanvas->GetDeviceId(), screens, pCanvas->GetTvWallId(),
                                GetDeviceType(pCanvas->GetDeviceId()));
    SetButtonLook("ScreenSwitch", "_S");
    ShowPanel(m_pScreenSwitchWidget, "ScreenSwitch");
}

void QTvWallWidget::OnBGPictureBtnClicked()
{
    if (!BeginPanelTool("BGPicture"))
        return;
    if (!m_pImageManageWidget) {
        m_pImageManageWidget = new ImageManageWidget(m_pTvWallSvr, m_pDeviceMgrSvr, this);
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
    if (pos.x() + m_pImageManageWidget->width() > pageRight)
        pos.setX(std::max(mapToGlobal(QPoint(0, 0)).x(), pageRight - m_pImageManageWidget->width()));
    m_pImageManageWidget->move(pos);
    m_pImageManageWidget->show();
    m_pImageManageWidget->raise();
}

void QTvWallWidget::OnVirtualLEDBtnClicked()
{
    if (m_bScenePreview)
        return;
    if (!BeginPanelTool("VirtualLED"))
        return;
    if (!m_pSubTitleManageWidget) {
        m_pSubTitleManageWidget = new SubTitleManageWidget(this);
        connect(m_pSubTitleManageWidget, &SubTitleManageWidget::sgAddOSD, this, &QTvWallWidget::sltDealWithAddSubTitle);
        connect(m_pSubTitleManageWidget, &SubTitleManageWidget::sgShowOSD, this, &QTvWallWidget::OnOSDSetVisible);
        connect(m_pSubTitleManageWidget, &SubTitleManageWidget::sgDeleteOSD, this, &QTvWallWidget::OnOSDChanged);
    }
    QTvWallOperateWidget* pCanvas = ui.pTvWallOperateWidget;
    const QPoint pos = PanelPosition(m_pSubTitleManageWidget, "VirtualLED");
    std::vector<TVWallScene_t> scenes;
    pCanvas->GetCurrentScene(scenes);
    std::shared_ptr<DeviceMgr::IDevice> pDevice = m_pDeviceMgrSvr->FindDevice(pCanvas->GetDeviceId()).lock();
    if (!pDevice) {
        Foundation::Console("Error, find device failed!\n");
        return;
    }
    m_pSubTitleManageWidget->setScreens(CaptionScreens(), pDevice->GetDecoderAbility());
    m_pSubTitleManageWidget->setOSDList(scenes);
    m_pSubTitleManageWidget->move(pos);
    m_pSubTitleManageWidget->show();
}

void QTvWallWidget::OnDisplayRegionBtnClicked()
{
    if (!BeginPanelTool("DisplayRegion"))
        return;
    QTvWallOperateWidget* pCanvas = ui.pTvWallOperateWidget;
    const QString compositeId = pCanvas->GetSelectedScreenId();
    const int windowId = static_cast<int>(pCanvas->GetSelectedWindowId());
    if (!compositeId.isEmpty() && m_pTvWallManager->IsWindowTouring(pCanvas->GetDeviceId(), compositeId, windowId)) {
        NotifyManager::addNotify(tr("Close window cycle first!"), 1);
        return;
    }
    if (!m_pDisplayRegionWidget)
        m_pDisplayRegionWidget = new DisplayRegionWidget(m_pTvWallSvr, pCanvas, this);
    WindowRecord_t record;
    if (!SelectedWindowRecord(&record))
        return;
    const int screen = pCanvas->GetSelectedScreenIndex();
    const QList<int> windows = pCanvas->GetSelectedWindowIndexs();
    int width = 0;
    int height = 0;
    pCanvas->GetWindowPixelSize(screen, windows.isEmpty() ? -1 : windows.first(), &width, &height);
    m_pDisplayRegionWidget->init(pCanvas->GetDeviceId(), compositeId, windowId, width, height, record.source);
    ShowPanel(m_pDisplayRegionWidget, "DisplayRegion");
    m_pDisplayRegionWidget->showRegion();
}

void QTvWallWidget::OnDecodePolicyBtnClicked()
{
    if (!BeginPanelTool("DecodePolicy"))
        return;
    if (!m_pDecodePolicyWidget)
        m_pDecodePolicyWidget = new DecodePolicyWidget(m_pTvWallSvr, this);
    const QPoint pos = PanelPosition(m_pDecodePolicyWidget, "DecodePolicy");
    WindowRecord_t record;
    if (!SelectedWindowRecord(&record))
        return;
    QTvWallOperateWidget* pCanvas = ui.pTvWallOperateWidget;
    const SourceKind kind =
        KindOf(m_pDeviceMgrSvr->FindDevice(pCanvas->GetDeviceId()).lock(), record.source.channelB);
    if (kind == SourceKind::NotVideoIn) {
        NotifyManager::addNotify(tr("Invalid video source!"), 1);
        return;
    }
    if (kind == SourceKind::LocalInput) {
        NotifyManager::addNotify(tr("Source type not correct!"), 1);
        return;
    }
    m_pDecodePolicyWidget->init(pCanvas->GetDeviceId(), record.compositeId, record.windowId);
    m_pDecodePolicyWidget->move(pos);
    m_pDecodePolicyWidget->show();
}

void QTvWallWidget::OnSignalAdjustBtnClicked()
{
    if (!BeginPanelTool("SignalAdjust"))
        return;
    WindowRecord_t record;
    if (!SelectedWindowRecord(&record))
        return;
    QTvWallOperateWidget* pCanvas = ui.pTvWallOperateWidget;
    std::shared_ptr<DeviceMgr::IDevice> pDevice = m_pDeviceMgrSvr->FindDevice(pCanvas->GetDeviceId()).lock();
    if (!pDevice)
        return;
    const SourceKind kind = KindOf(pDevice, record.source.channelB);
    if (kind == SourceKind::NoChannel || kind == SourceKind::NotVideoIn) {
        NotifyManager::addNotify(tr("Invalid video source!"), 1);
        return;
    }
    if (kind != SourceKind::LocalInput) {
        NotifyManager::addNotify(tr("Source type not correct!"), 1);
        return;
    }
    if (!m_pSignalAdjustWidget)
        m_pSignalAdjustWidget = new SignalAdjustWidget(m_pTvWallSvr, this);
    m_pSignalAdjustWidget->init(pCanvas->GetDeviceId(), record.compositeId, record.windowId);
    ShowPanel(m_pSignalAdjustWidget, "SignalAdjust");
}

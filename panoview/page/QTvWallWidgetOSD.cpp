// Captions of the shown wall's screens: every change goes to the decoder as
// the screen's whole list, within the decoder's caption limits; the answer
// makes the page read the list back.
#include "QTvWallWidget.h"

#include "FailureNotice.h"
#include "canvas/CaptionRecords.h"
#include "canvas/QTvWallOperateWidget.h"
#include "settings/SubTitleManageWidget.h"
#include "settings/SubTitleSettingWidget.h"

#include <formkit/dialogs/EscapeCancels.h>
#include <formkit/dialogs/NxCustomDialog.h>
#include <formkit/dialogs/ReturnPresses.h>
#include <formkit/feedback/NotifyManager.h>
#include <foundation/Log.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>

#include <QPushButton>
#include <QRectF>

#include <algorithm>

using Panolink::ITVWall;
using Panolink::OSDInfo_t;

namespace {

// This value marks the captions that OnOSDChanged counts against the time limit and holds inside
// one cell of the screen grid.
constexpr int kTimeCaption = 2;
// Limits of a decoder the device manager does not know.
constexpr int kUnknownDeviceLimit = 8;

// Caption rectangles are in 8192ths of the screen, so 8192 is the far edge: a right edge of 9000
// becomes 8192, while 8000 stays. Left and top pass through as they are.
void ClampToScreen(Panolink::TVWallRect_t& rect)
{
    rect.right = std::min(rect.right, 8192);
    rect.bottom = std::min(rect.bottom, 8192);
}

} // namespace

// Common gate for added, edited, moved and resized captions. It clamps the rectangles, checks the
// counts, checks where time captions lie, and only then hands the full list to setOSD. Nothing is
// drawn here: the canvas is refreshed later, when sltDealWithSetOSDEvent asks for the list and
// sltDealWithGetOSDEvent receives it. A refused list is not sent.
void QTvWallWidget::OnOSDChanged(QString compositeId, std::vector<OSDInfo_t> vOSD)
{
    Foundation::Log(Foundation::LogLevel::Info, "[Debug OSD] [QTvWallWidget::OnOSDChanged] Enter.");
    QTvWallOperateWidget* pCanvas = ui.pTvWallOperateWidget;
    const int screen = pCanvas->FindScreenIndex(compositeId);
    const long deviceId = pCanvas->GetDeviceId();
    int maxOSD = kUnknownDeviceLimit;
    int maxTimeOSD = kUnknownDeviceLimit;
    int maxScrollOSD = kUnknownDeviceLimit;
    // The three limits start at the fallback of 8 and are replaced together when the device is
    // found. The locked pointer keeps the device alive while its ability is read.
    if (std::shared_ptr<DeviceMgr::IDevice> pDevice = m_pDeviceMgrSvr->FindDevice(deviceId).lock()) {
        const DeviceMgr::tagDecoderAbility ability = pDevice->GetDecoderAbility();
        maxOSD = ability.deviceMaxOSD;
        maxTimeOSD = ability.deviceMaxTimeOSD;
        maxScrollOSD = ability.deviceMaxScrollOSD;
    }
    Foundation::Log(Foundation::LogLevel::Info,
                    "[Debug OSD] [QTvWallWidget::OnOSDChanged] deviceMaxOSD: %d, deviceMaxTimeOSD: %d, "
                    "deviceMaxScrollOSD: %d.",
                    maxOSD, maxTimeOSD, maxScrollOSD);
    for (OSDInfo_t& caption : vOSD) {
        ClampToScreen(caption.backRect);
        ClampToScreen(caption.fontRect);
    }
    if (static_cast<int>(vOSD.size()) > maxOSD) {
        NotifyManager::addNotify(tr("Exceed max led count."), 1);
        return;
    }
    // A caption counts in one group only: a rolling time caption uses up the time limit, not the
    // scroll limit. Disabled captions are counted too, although the position check further down
    // skips them.
    int timeCount = 0;
    int scrollCount = 0;
    for (const OSDInfo_t& caption : vOSD) {
        if (caption.type == kTimeCaption)
            ++timeCount;
        else if (caption.rolling)
            ++scrollCount;
    }
    if (timeCount > maxTimeOSD) {
        NotifyManager::addNotify(tr("Exceed max Time led count."), 1);
        return;
    }
    if (scrollCount > maxScrollOSD) {
        NotifyManager::addNotify(tr("Exceed max Scroll led count."), 1);
        return;
    }
    ITVWall* pTvWall = TvWall();
    // Kept in a local so that the pointer from constData() stays valid for whichever call below
    // uses it.
    const QByteArray localId = compositeId.toLocal8Bit();
    if (timeCount > 0) {
        Foundation::Log(Foundation::LogLevel::Info, "[Debug OSD] [QTvWallWidget::OnOSDChanged] Check timeOSD bounding.");
        int rows = 1;
        int cols = 1;
        pCanvas->GetScreenGrid(screen, rows, cols);
        // The grid sizes are divisors below, so they are held at 1 or more. With 1 by 1 the single
        // cell is the whole screen.
        rows = std::max(rows, 1);
        cols = std::max(cols, 1);
        for (const OSDInfo_t& caption : vOSD) {
            if (caption.type != kTimeCaption || !caption.enable)
                continue;
            // Brings the caption to fractions of the screen, the same scale as the cells: left
            // 2048 and right 4096 give x 0.25 and width 0.25.
            const QRectF area(caption.fontRect.left / 8192.0, caption.fontRect.top / 8192.0,
                              (caption.fontRect.right - caption.fontRect.left) / 8192.0,
                              (caption.fontRect.bottom - caption.fontRect.top) / 8192.0);
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < cols; ++c) {
                    const QRectF cell(static_cast<double>(c) / cols, static_cast<double>(r) / rows, 1.0 / cols,
                                      1.0 / rows);
                    const QRectF overlap = area.intersected(cell);
                    // A caption that overlaps a cell without lying wholly inside it reaches into a
                    // neighbour or past the edge. With two columns, an area from 0.4 to 0.6
                    // overlaps the first cell by 0.1 and is refused; one from 0.5 to 0.75 only
                    // touches the first cell, with no overlap width, and fits the second.
                    if (overlap.width() > 0 && overlap.height() > 0 && !cell.contains(area)) {
                        NotifyManager::addNotify(tr("Time led should in 1 screen"), 1);
                        // The canvas may already show the caption at the refused place, so the
                        // decoder's list is read again to put the drawing back.
                        if (pTvWall)
                            pTvWall->getOSD(deviceId, localId.constData(), -1);
                        return;
                    }
                }
        }
    }
    if (pTvWall)
        pTvWall->setOSD(deviceId, localId.constData(), -1, vOSD);
    Foundation::Log(Foundation::LogLevel::Info, "[Debug OSD] [QTvWallWidget::OnOSDChanged] Leave.");
}

// Takes a caption's new rectangle from the canvas, writes it into a copy of the screen's list and
// sends that list through OnOSDChanged. osdId is an index into the list, so an index that no
// longer fits is dropped silently.
void QTvWallWidget::OnOSDGeoChanged(int iScreen, int osdId, QRect rect, bool moved)
{
    QTvWallOperateWidget* pCanvas = ui.pTvWallOperateWidget;
    pCanvas->SetSelectedScreenIndex(iScreen);
    const QString compositeId = pCanvas->GetScreenUserData(iScreen).toString();
    std::vector<OSDInfo_t> captions;
    pCanvas->GetScreenCaptions(compositeId, captions);
    if (osdId < 0 || osdId >= static_cast<int>(captions.size()))
        return;
    OSDInfo_t& caption = captions[osdId];
    if (moved) {
        // The shift is measured from the old backRect corner, so these two lines must run before
        // backRect takes the new one. With backRect.left at 1000 and the new left at 1500,
        // fontRect.right goes from 3000 to 3500.
        caption.fontRect.right += rect.left() - caption.backRect.left;
        caption.fontRect.bottom += rect.top() - caption.backRect.top;
        caption.backRect.left = rect.left();
        caption.backRect.top = rect.top();
        caption.fontRect.left = rect.left();
        caption.fontRect.top = rect.top();
    } else {
        // The far edges are built as left plus width because QRect::right() is one less: left 100
        // and width 50 give 150, not 149.
        const Panolink::TVWallRect_t area{rect.left(), rect.top(), rect.left() + rect.width(),
                                          rect.top() + rect.height()};
        caption.backRect = area;
        caption.fontRect = area;
    }
    OnOSDChanged(compositeId, captions);
}

// Handles two caption events by number: 0 removes the caption, 1 opens its editor. Other numbers
// do nothing. As in OnOSDGeoChanged, osdId must be a valid index into the list just read from the
// canvas.
void QTvWallWidget::OnOSDEvent(int iScreen, int osdId, int eventId)
{
    QTvWallOperateWidget* pCanvas = ui.pTvWallOperateWidget;
    const QString compositeId = pCanvas->GetScreenUserData(iScreen).toString();
    std::vector<OSDInfo_t> captions;
    pCanvas->GetScreenCaptions(compositeId, captions);
    if (osdId < 0 || osdId >= static_cast<int>(captions.size()))
        return;
    if (eventId == 0) {
        if (captions.size() > 9)
            return;
        // The shortened list goes straight to setOSD, without the clamping and limit checks of
        // OnOSDChanged. The answer still leads to a fresh read of the captions.
        captions.erase(captions.begin() + osdId);
        if (ITVWall* pTvWall = TvWall())
            pTvWall->setOSD(pCanvas->GetDeviceId(), compositeId.toLocal8Bit().constData(), -1, captions);
        return;
    }
    if (eventId == 1) {
        // The dialog waits: the caption is named by its wall, block and what it was.
        const long devId = m_lSelDevId;
        const int wallId = m_iSelWallId;
        // A copy taken before the editor opens. ApplyCaptionEdit searches for it by content,
        // because the index may point to another caption once the dialog closes.
        const OSDInfo_t before = captions[osdId];
        std::shared_ptr<DeviceMgr::IDevice> pDevice = m_pDeviceMgrSvr->FindDevice(pCanvas->GetDeviceId()).lock();
        if (!pDevice) {
            Foundation::Log(Foundation::LogLevel::Warning, "Error, find device failed!\n");
            return;
        }
        // The editor works in the pixels of the caption's own block.
        std::vector<PanelScreen_t> screens;
        for (const PanelScreen_t& screen : CaptionScreens())
            if (QString::fromLocal8Bit(screen.screen.compositeId.c_str()) == compositeId)
                screens.push_back(screen);
        // No entry means the block is no longer on the canvas. Without a usable pixel size the
        // editor could not work in the block's pixels, so the operator gets a notice instead.
        if (screens.empty() || !SubTitleSettingWidget::HasPixelSize(screens.front())) {
            NotifyManager::addNotify(SubTitleSettingWidget::NoPixelSizeText(), 1);
            return;
        }
        auto* pEditor = new SubTitleSettingWidget();
        pEditor->setOSDInfo(captions[osdId], false, pDevice->GetDecoderAbility());
        pEditor->setScreens(screens);
        NXGUI::NxCustomDialog dialog(NXGUI::NxCustomDialog::Ok | NXGUI::NxCustomDialog::Cancel, this,
                                     NXGUI::NxDialog::CloseButtonHint);
        dialog.setObjectName("SubTitleSettingDialog");
        dialog.SetTitle(tr("SubTitle Setting"));
        dialog.AddCentralWidget(pEditor);
        dialog.setFixedSize(530, 475);
        connect(&dialog, &NXGUI::NxCustomDialog::SignalOkButtonClicked, pEditor,
                &SubTitleSettingWidget::sltOKBtnClicked);
        connect(pEditor, &SubTitleSettingWidget::sgClose, &dialog, &QDialog::accept);
        NXGUI::PressOnReturn(&dialog, dialog.Button(NXGUI::NxCustomDialog::Ok));
        NXGUI::CancelOnEscape(&dialog);
        // exec() runs its own event loop, so wall events are still handled while the editor is
        // open. After it returns, the captions list read above is out of date and is not used
        // again.
        if (dialog.exec() != QDialog::Accepted)
            return;
        ApplyCaptionEdit(devId, wallId, compositeId, before, pEditor->getOSDInfo());
    }
}

// Last step of an edit from either the dialog or the caption panel. It replaces one caption only
// if the same wall is still shown and the caption as it was before the edit is still in the list.
// Otherwise the edit is dropped with a notice.
void QTvWallWidget::ApplyCaptionEdit(long deviceId, int wallId, const QString& compositeId, const OSDInfo_t& before,
                                     const OSDInfo_t& after)
{
    if (!IsShownWall(deviceId, wallId)) {
        NotifyManager::addNotify(tr("The TvWall changed meanwhile, the caption was not saved."), 1);
        return;
    }
    std::vector<OSDInfo_t> captions;
    ui.pTvWallOperateWidget->GetScreenCaptions(compositeId, captions);
    // The list is read anew and searched by content. If two captions match, the first one is
    // replaced.
    auto it = std::find_if(captions.begin(), captions.end(),
                           [&before](const OSDInfo_t& caption) { return CaptionRecords::SameCaption(caption, before); });
    if (it == captions.end()) {
        NotifyManager::addNotify(tr("The caption was changed meanwhile, it was not saved."), 1);
        return;
    }
    *it = after;
    // The edited list passes the same limits as a new one, so an edit that turns a caption into a
    // time caption can still be refused here.
    OnOSDChanged(compositeId, captions);
}

// The panel's signal carries no wall, so the ids stored by OnVirtualLEDBtnClicked when the panel
// was opened stand in for it.
void QTvWallWidget::sltDealWithEditSubTitle(QString compositeId, OSDInfo_t before, OSDInfo_t after)
{
    ApplyCaptionEdit(m_lCaptionDevId, m_iCaptionWallId, compositeId, before, after);
}

// Changes only what the canvas draws; no list is sent to the decoder from here.
void QTvWallWidget::OnOSDSetVisible(QString compositeId, std::vector<int> osdIds, bool show)
{
    QTvWallOperateWidget* pCanvas = ui.pTvWallOperateWidget;
    pCanvas->SetScreenOSDVisible(pCanvas->FindScreenIndex(compositeId), osdIds, show);
}

void QTvWallWidget::sltDealWithAddSubTitle(QString compositeId, OSDInfo_t osdInfo)
{
    // The panel's editor waited: a new caption goes only to the wall it was added for.
    if (!IsShownWall(m_lCaptionDevId, m_iCaptionWallId)) {
        NotifyManager::addNotify(tr("The TvWall changed meanwhile, the caption was not saved."), 1);
        return;
    }
    std::vector<OSDInfo_t> captions;
    ui.pTvWallOperateWidget->GetScreenCaptions(compositeId, captions);
    // Added to a local copy, with the count checked afterwards: with a limit of 8 and eight
    // captions present, the list of nine is refused and the canvas keeps its eight.
    captions.push_back(osdInfo);
    OnOSDChanged(compositeId, captions);
}

// Second step of a caption change: the answer to setOSD leads to a getOSD for the same screen,
// whose answer redraws the canvas. Answers for a device no longer shown are ignored, so they
// cannot disturb the current wall.
void QTvWallWidget::sltDealWithSetOSDEvent(ITVWall::SetOSDEvent event)
{
    if (!IsShownDevice(event.deviceId))
        return;
    Foundation::Log(Foundation::LogLevel::Info, "[Debug OSD] [QTvWallWidget::sltDealWithSetOSDEvent] Enter.");
    if (!event.success)
        FailureNotice::Show(tr("Set OSD failed!"), event.errorCode);
    // The block shows what the decoder holds: after a refusal too, as the
    // canvas may show the caption where the operator dragged it. A device
    // that is not available has nothing to read.
    if (!event.success && event.errorCode == 0)
        return;
    if (ITVWall* pTvWall = TvWall())
        pTvWall->getOSD(ui.pTvWallOperateWidget->GetDeviceId(), event.compositeId.c_str(), -1);
    Foundation::Log(Foundation::LogLevel::Info, "[Debug OSD] [QTvWallWidget::sltDealWithSetOSDEvent] Leave.");
}

// Last step of a caption change: the list read from the decoder is converted and given to the
// canvas as the screen's captions. An empty list from a successful read is passed on as well.
void QTvWallWidget::sltDealWithGetOSDEvent(ITVWall::GetOSDEvent event)
{
    if (!IsShownDevice(event.deviceId))
        return;
    // Unread, the block keeps the captions it shows.
    if (!event.success) {
        FailureNotice::Show(tr("Reading the captions failed!"), event.errorCode);
        return;
    }
    Foundation::Log(Foundation::LogLevel::Info, "[Debug OSD] [QTvWallWidget::sltDealWithSetOSDEvent] Enter.");
    QTvWallOperateWidget* pCanvas = ui.pTvWallOperateWidget;
    bool bSpecial = false;
    if (std::shared_ptr<DeviceMgr::IDevice> pDevice = m_pDeviceMgrSvr->FindDevice(event.deviceId).lock()) {
        const char* pszModel = pDevice->GetDeviceModel();
        // The null test must come first, since building a std::string from a null pointer is
        // undefined. The result is the same for all captions of the event, so it is worked out
        // once before the loop.
        bSpecial = pszModel && std::string(pszModel) == "QUILLON";
    }
    std::vector<NXGUI::StructOSDInfo> items;
    for (const OSDInfo_t& caption : event.captions)
        items.push_back(CaptionRecords::ToItem(caption, bSpecial));
    pCanvas->SetScreenOSDInfo(pCanvas->FindScreenIndex(QString::fromLocal8Bit(event.compositeId.c_str())), items);
    Foundation::Log(Foundation::LogLevel::Info, "[Debug OSD] [QTvWallWidget::sltDealWithSetOSDEvent] Leave.");
}

/*
 * Builds and runs the dialog in which a window's tour list is edited. The wall device is looked up
 * first, because the channel names come from it; the named list then moves into a new
 * ChannelListWidget. CreateChannelListDialog hands the finished dialog to its caller, while
 * OpenChannelListDialog keeps it for a single modal run.
 */
#include "ChannelListDialog.h"

#include "ChannelListWidget.h"
#include "TourSourceFields.h"
#include "page/QTvWallWidget.h"

#include <formkit/dialogs/EscapeCancels.h>
#include <formkit/dialogs/NxCustomDialog.h>
#include <foundation/Log.h>
#include <services/devicemgr/IChannel.h>
#include <services/devicemgr/IDevice.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>

#include <QCoreApplication>

void FillTourChannelNames(DeviceMgr::IDevice& device, std::vector<Panolink::WindowSource_t>& list)
{
    const int deviceClass = device.GetDeviceClass();
    // The same two classes as in IsPlatformClass of the list widget; both tests have to agree, or
    // names and rows would follow different rules.
    const bool platform = deviceClass == 11 || deviceClass == 12;
    for (Panolink::WindowSource_t& entry : list) {
        if (platform && !TourFields::ChannelName(entry).empty())
            continue;
        std::shared_ptr<DeviceMgr::IChannel> pChannel = device.GetChannel(TourFields::ChannelId(entry));
        if (pChannel) {
            // A std::string must not be assigned a null pointer, so a null name becomes an empty
            // one.
            TourFields::ChannelName(entry) = pChannel->GetName() ? pChannel->GetName() : "";
        } else {
            TourFields::ChannelName(entry) = std::to_string(TourFields::ChannelNumber(entry));
            Foundation::Log(Foundation::LogLevel::Warning, "Error, find channel failed in window event.\n");
        }
    }
}

NXGUI::NxCustomDialog* CreateChannelListDialog(QWidget* parent, long devId, const QString& compositeId, int windowId,
                                               std::vector<Panolink::WindowSource_t> tourList, bool touring,
                                               ChannelListWidget** editor)
{
    QTvWallWidget* pPage = QTvWallWidget::GetInstance();
    // The locked pointer keeps the device alive until this function returns.
    std::shared_ptr<DeviceMgr::IDevice> pDevice =
        pPage && pPage->GetSDKDeviceMgrSvr() ? pPage->GetSDKDeviceMgrSvr()->FindDevice(devId).lock() : nullptr;
    if (!pDevice) {
        Foundation::Log(Foundation::LogLevel::Warning, "Error, find device failed in window event.\n");
        return nullptr;
    }
    FillTourChannelNames(*pDevice, tourList);
    auto* pEditor = new ChannelListWidget();
    pEditor->setWindowSources(devId, compositeId, windowId, std::move(tourList), touring);
    auto* dialog =
        new NXGUI::NxCustomDialog(NXGUI::NxCustomDialog::StandardButtons(), parent, NXGUI::NxDialog::CloseButtonHint);
    dialog->SetTitle(QCoreApplication::translate("ChannelListWidget", "Channel List"));
    dialog->AddCentralWidget(pEditor);
    // Escape leaves as the close button does.
    NXGUI::CancelOnEscape(dialog);
    dialog->setFixedSize(800, 600);
    // Written only on success: after the null return above, the caller's pointer still has its old
    // value.
    if (editor)
        *editor = pEditor;
    return dialog;
}

void OpenChannelListDialog(QWidget* parent, long devId, const QString& compositeId, int windowId,
                           std::vector<Panolink::WindowSource_t> tourList, bool touring)
{
    // Deletes the dialog once exec has returned.
    std::unique_ptr<NXGUI::NxCustomDialog> dialog(
        CreateChannelListDialog(parent, devId, compositeId, windowId, std::move(tourList), touring));
    if (dialog)
        dialog->exec();
}

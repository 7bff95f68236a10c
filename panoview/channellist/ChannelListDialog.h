#pragma once

// "Channel List" of the canvas's window menu: the window's tour list with its
// channel names filled in from the wall device, in a modal 800 x 600 dialog
// holding a ChannelListWidget.

#include <services/tvwall/TVWallRecords.h>

#include <QString>

#include <memory>
#include <vector>

class ChannelListWidget;
class QWidget;
namespace DeviceMgr {
class IDevice;
}
namespace NXGUI {
class NxCustomDialog;
}

// Each entry's channel name := the wall device's channel name of its channel
// id, or its channel number in decimal when the device lacks the channel. On
// a platform wall an entry that has a name keeps it.
void FillTourChannelNames(DeviceMgr::IDevice& device, std::vector<Panolink::WindowSource_t>& list);

// The dialog, ready to run (null, with the console line, when the wall device
// is unknown). The caller owns it; *editor receives the editor inside.
NXGUI::NxCustomDialog* CreateChannelListDialog(QWidget* parent, long devId, const QString& compositeId, int windowId,
                                               std::vector<Panolink::WindowSource_t> tourList, bool touring,
                                               ChannelListWidget** editor = nullptr);

// Creates the dialog, runs it modally and destroys it.
void OpenChannelListDialog(QWidget* parent, long devId, const QString& compositeId, int windowId,
                           std::vector<Panolink::WindowSource_t> tourList, bool touring);

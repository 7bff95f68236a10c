// The strip's platform channels: records made from the organisation batches
// of the shown wall's platform, put into the strip when its load finishes.

#include "QRealPlayWidget.h"

#include <foundation/Log.h>

#include <QTimer>

void QRealPlayWidget::sltNotifyOrg(int sessionId, OrgDirectory_t group)
{
    // Only the shown wall's platform: a late batch of the previous one must
    // not join its tiles.
    if (sessionId != m_lShownWallId)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    AddPlatformGroup(sessionId, group);
}

void QRealPlayWidget::AddPlatformGroup(int sessionId, const OrgDirectory_t& group)
{
    for (const OrgDirectory_t& sub : group.subGroups)
        AddPlatformGroup(sessionId, sub);
    for (const DeviceMgr::tagOrgDevice& device : group.devices) {
        if (!device.online)
            continue;
        for (const DeviceMgr::tagOrgChannel& channel : device.channels) {
            if (!channel.online)
                continue;
            PreviewChannel_t record;
            record.deviceId = sessionId;
            record.deviceName = QString::fromLocal8Bit(device.name.c_str());
            record.channelName = QString::fromLocal8Bit(channel.name.c_str());
            record.channelCode = QString::fromLocal8Bit(channel.code.c_str());
            record.channelId = channel.index;
            record.isPlatform = true;
            AddRecord(record);
        }
    }
}

void QRealPlayWidget::sltGetOrgsAsyncFinish(DeviceMgr::GetOrgsAsyncFinishEvent event)
{
    // Only the shown wall's platform reopens the strip.
    if (m_lDeviceId == 0 || !IsShown() || event.deviceId != m_lShownWallId)
        return;
    Foundation::Log(Foundation::LogLevel::Info, "平台信号源加载完成，关闭deviceId=%ld的视频", m_lDeviceId);
    SlotCloseVideo();
    Foundation::Log(Foundation::LogLevel::Info, "重新打开新电视墙设备deviceId=%ld的视频", event.deviceId);
    // Give the platform a moment before the previews start, without holding
    // the GUI thread; a wall change meanwhile cancels the reopening.
    const long deviceId = event.deviceId;
    QTimer::singleShot(500, this, [this, deviceId] {
        if (deviceId == m_lShownWallId && IsShown())
            SlotOpenVideo(deviceId);
    });
}

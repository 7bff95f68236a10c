#pragma once

#include <QMetaType>
#include <QString>

#include <cstdint>

// One channel of the live preview strip, as a tile shows it and hands it to
// the wall (copied by value everywhere).
struct PreviewChannel_t {
    QString deviceName;
    int64_t deviceId = 0; // login handle of the device or platform serving the channel
    int channelId = 0;    // on that device; a platform channel's index in its device
    QString channelName;
    QString channelCode; // platform channel code; empty for device channels
    bool isPlatform = false;
    bool isPreferred = false;   // the device's own input, listed first
    bool isOtherDevice = false; // not the shown wall's device
};
Q_DECLARE_METATYPE(PreviewChannel_t)

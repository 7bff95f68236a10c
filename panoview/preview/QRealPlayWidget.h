#pragma once

// The live preview strip under the wall. Least stand-in: an empty strip that
// remembers the device it was opened for.

#include "PreviewChannel.h"

#include <foundation/SvrBusContext.h>

#include <QWidget>

class QTvWallWidget;
namespace DeviceMgr {
class SDKDeviceMgrSvr;
}
namespace Panolink {
class SDKTvWallSvr;
}

class QRealPlayWidget : public QWidget {
    Q_OBJECT
public:
    explicit QRealPlayWidget(QWidget* parent = nullptr);

    void Init(DeviceMgr::SDKDeviceMgrSvr* pDeviceMgr, Panolink::SDKTvWallSvr* pTvWallSvr, SvrBusContext* pContext,
              QTvWallWidget* pPage);
    void OpenPreview(long devId);
    long ShownDeviceId() const { return m_lDevId; }
    // The tile the operator last chose.
    PreviewChannel_t CurrentChannel() const { return m_current; }

signals:
    void SignalClose();
    void sgnClearPlatWidget();
    void sgnItemDbClicked();

public slots:
    void sltTvWallDeviceChanged(long deviceId);

private slots:
    void OnClose();

private:
    long m_lDevId = -1;
    PreviewChannel_t m_current;
};

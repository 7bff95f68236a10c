#include "QRealPlayWidget.h"

QRealPlayWidget::QRealPlayWidget(QWidget* parent) : QWidget(parent)
{
    connect(this, &QRealPlayWidget::SignalClose, this, &QRealPlayWidget::OnClose);
}

void QRealPlayWidget::Init(DeviceMgr::SDKDeviceMgrSvr*, Panolink::SDKTvWallSvr*, SvrBusContext*, QTvWallWidget*) {}

void QRealPlayWidget::OpenPreview(long devId)
{
    m_lDevId = devId;
}

void QRealPlayWidget::sltTvWallDeviceChanged(long) {}

void QRealPlayWidget::OnClose()
{
    m_lDevId = -1;
}

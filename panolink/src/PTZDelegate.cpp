#include "PTZDelegate.h"

namespace Panolink {

CPTZDelegate::CPTZDelegate(SDKDeviceMgrSvr* pDevices, SvrBusContext* /*pContext*/) : m_pDevices(pDevices)
{
    // The device and platform back ends are made here once they exist.
}

CPTZDelegate::~CPTZDelegate()
{
    m_pZek.reset();
    m_pNet.reset();
}

sdk_type_e CPTZDelegate::getSdkType(long deviceId)
{
    return Panolink::getSdkType(*m_pDevices, deviceId);
}

int CPTZDelegate::ptzOperateDirect(long deviceId, int channel, int direction, int speed, bool stop)
{
    IPTZ* pBackEnd = SelectBackEnd(*m_pDevices, deviceId, m_pNet.get(), m_pZek.get());
    return pBackEnd ? pBackEnd->ptzOperateDirect(deviceId, channel, direction, speed, stop) : -1;
}

int CPTZDelegate::ptzOperateCamera(long deviceId, int channel, int operation, int speed, bool stop)
{
    IPTZ* pBackEnd = SelectBackEnd(*m_pDevices, deviceId, m_pNet.get(), m_pZek.get());
    return pBackEnd ? pBackEnd->ptzOperateCamera(deviceId, channel, operation, speed, stop) : -1;
}

} // namespace Panolink

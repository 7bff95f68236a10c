/*
 * Passes each camera command to one of two back ends it owns. SelectBackEnd chooses anew from the
 * device id on every call, so no choice is remembered here, and kPtzRefused is the answer when it
 * finds none.
 */
#include "PTZDelegate.h"

#include "PtzCodes.h"
#include "netsdk/PTZNetSDK.h"
#include "zek/PTZZEKSDK.h"

namespace Panolink {

CPTZDelegate::CPTZDelegate(SDKDeviceMgrSvr* pDevices, SvrBusContext* /*pContext*/)
    : m_pDevices(pDevices), m_pNet(new PTZNetSDK), m_pZek(new PTZZEKSDK(pDevices))
{
}

CPTZDelegate::~CPTZDelegate()
{
    m_pZek.reset();
    m_pNet.reset();
}

sdk_type_e CPTZDelegate::getSdkType(long deviceId)
{
    // The qualified name is needed: inside the class, plain getSdkType would find this member and
    // not the namespace's function.
    return Panolink::getSdkType(*m_pDevices, deviceId);
}

int CPTZDelegate::ptzOperateDirect(long deviceId, int channel, int direction, int speed, bool stop)
{
    IPTZ* pBackEnd = SelectBackEnd(*m_pDevices, deviceId, m_pNet.get(), m_pZek.get());
    return pBackEnd ? pBackEnd->ptzOperateDirect(deviceId, channel, direction, speed, stop) : kPtzRefused;
}

int CPTZDelegate::ptzOperateCamera(long deviceId, int channel, int operation, int speed, bool stop)
{
    IPTZ* pBackEnd = SelectBackEnd(*m_pDevices, deviceId, m_pNet.get(), m_pZek.get());
    return pBackEnd ? pBackEnd->ptzOperateCamera(deviceId, channel, operation, speed, stop) : kPtzRefused;
}

} // namespace Panolink

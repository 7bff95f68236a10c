#include "TVWallNetSDK.h"

namespace Panolink {

CTVWallNetSDK::CTVWallNetSDK(SDKDeviceMgrSvr* pDevices, const SvrBusContext& context)
    : m_context(context), m_pDevices(pDevices), m_tasks(context)
{
}

CTVWallNetSDK::~CTVWallNetSDK() = default;

} // namespace Panolink

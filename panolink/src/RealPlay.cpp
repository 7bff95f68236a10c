#include "RealPlay.h"

namespace Panolink {

CRealPlay::CRealPlay(SDKDeviceMgrSvr* pDevices, SvrBusContext* pContext)
    : m_pDevices(pDevices), m_context(pContext ? *pContext : SvrBusContext())
{
}

CRealPlay::~CRealPlay() = default;

int CRealPlay::addPreviewRequest(long long, int, int, int, WId, const char*, int)
{
    return 1;
}

bool CRealPlay::closeAllPreview(long long, int, WId, int)
{
    return true; // nothing is open
}

bool CRealPlay::setDisplayRegion(long long, int, int, int, int, int)
{
    return false;
}

bool CRealPlay::capturePicture(long long, int, char*, int, int*)
{
    return false;
}

bool CRealPlay::getPictureSize(long long, int, int*, int*)
{
    return false;
}

bool CRealPlay::OpenPlayVideo(long long, int, int, WId, int, int, const char*, int)
{
    return false;
}

bool CRealPlay::ClosePlayVideo(long long, int, int, WId, int)
{
    return false;
}

bool CRealPlay::refreshPlayVideo(long long, int, int, WId)
{
    return false;
}

} // namespace Panolink

/*
 * Stateless proxy: each call goes out through m_pContext under the shared bus names and its typed
 * result is returned as is, so a repeated call reaches the bus again.
 */
#include <services/tvwall/SDKTvWallSvr.h>

#include <foundation/BusCall.h>
#include <services/tvwall/TvWallBusNames.h>

namespace Panolink {

using Foundation::CallBusMethod;
using namespace BusName;

ISDKFuncBase* SDKTvWallSvr::getFuncMdl(sdk_func_mdl_e eType)
{
    return CallBusMethod<ISDKFuncBase*>(m_pContext, kComponent, kGetFuncMdl, nullptr, eType);
}

bool SDKTvWallSvr::init()
{
    return CallBusMethod<bool>(m_pContext, kComponent, kInit, false);
}

bool SDKTvWallSvr::unInit()
{
    return CallBusMethod<bool>(m_pContext, kComponent, kUnInit, false);
}

} // namespace Panolink

/*
 * Forwards three calls over the bus to the component "Panolink", each as one CallBusMethod with
 * the method's own name and null or false as neutral result.
 */
#include <foundation/SDKTvWallSvr.h>

#include <foundation/BusCall.h>

namespace Foundation {

namespace {
const char* const kComponent = "Panolink";
}

Panolink::ISDKFuncBase* SDKTvWallSvr::getFuncMdl(Panolink::sdk_func_mdl_e eType)
{
    return CallBusMethod<Panolink::ISDKFuncBase*>(m_pContext, kComponent, "getFuncMdl", nullptr, eType);
}

bool SDKTvWallSvr::init()
{
    return CallBusMethod<bool>(m_pContext, kComponent, "init", false);
}

bool SDKTvWallSvr::unInit()
{
    return CallBusMethod<bool>(m_pContext, kComponent, "unInit", false);
}

} // namespace Foundation

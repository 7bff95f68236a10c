#pragma once

// Typed proxy of the TV-wall service (bus component "Panolink"). Cheap: holds
// only the context pointer; create one per call or keep it.

#include <foundation/SvrBusContext.h>
#include <foundation/Visibility.h>
#include <services/tvwall/ISDKFuncBase.h>

namespace Panolink VELMORA_SHARED {

class SDKTvWallSvr {
public:
    explicit SDKTvWallSvr(SvrBusContext* pContext) : m_pContext(pContext) {}

    // The function module of that kind, owned by the service; null when no
    // service answers.
    ISDKFuncBase* getFuncMdl(sdk_func_mdl_e eType);
    bool init();
    bool unInit();

private:
    SvrBusContext* m_pContext;
};

} // namespace Panolink

using Panolink::SDKTvWallSvr;

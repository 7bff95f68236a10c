#pragma once

// Base of the TV-wall service's function modules, handed out by the bus
// method "Panolink"."getFuncMdl". Callers downcast to the interface they asked
// for; the service owns the modules.

#include <foundation/Visibility.h>

namespace Panolink VELMORA_SHARED {

// Which function module is asked for. Crosses the bus boxed as this
// enumeration type itself, never as int. Fixed to int so any value a caller
// passes (also one outside 0..3) is a valid value of the type.
enum sdk_func_mdl_e : int {
    SDK_FUNC_TVWALL = 0,   // ITVWall
    SDK_FUNC_PTZ = 1,      // IPTZ
    SDK_FUNC_PREPLAN = 2,  // IPrePlan
    SDK_FUNC_REALPLAY = 3, // IRealPlay
};

class ISDKFuncBase {
public:
    // The module's sdk_func_mdl_e value.
    virtual int type() = 0;
    virtual ~ISDKFuncBase() = default;
};

} // namespace Panolink

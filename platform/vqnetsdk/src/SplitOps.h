#pragma once
// The operation types of VQNET_OperateSplit, by the file that serves them;
// each runs inside the call's edit of the decoder.

#include "WallCalls.h"

namespace vqnet {

// VQ_SPLIT_OPERATE_SET_BACKGROUND, _GET_BACKGROUND, _SET_MEETING, _SET_LOCK, _SET_DOCK
SimStatus operateWindowSetting(SimEdit& e, int type, void* in, void* out);
// VQ_SPLIT_OPERATE_SET_TOUR, _GET_TOUR_STATUS
SimStatus operateWindowTour(SimEdit& e, int type, void* in, void* out);
// VQ_SPLIT_OPERATE_SET_CONTROL_ID
SimStatus operateControlId(SimEdit& e, void* in, void* out);

// An answer that brings nothing back may be left out.
inline bool optionalResult(const void* out)
{
    return !out || sized(static_cast<const VQ_OUT_RESULT*>(out));
}

} // namespace vqnet

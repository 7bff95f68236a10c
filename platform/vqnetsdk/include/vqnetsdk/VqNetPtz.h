#pragma once
// PTZ of the cameras behind a device's video channels.

#include <vqnetsdk/VqNetTypes.h>

#ifndef VQNET_API
#define VQNET_API extern "C" __attribute__((visibility("default")))
#endif

// Command codes
#define VQ_PTZ_UP         0
#define VQ_PTZ_DOWN       1
#define VQ_PTZ_LEFT       2
#define VQ_PTZ_RIGHT      3
#define VQ_PTZ_ZOOM_IN    4
#define VQ_PTZ_ZOOM_OUT   5
#define VQ_PTZ_FOCUS_NEAR 6
#define VQ_PTZ_FOCUS_FAR  7
#define VQ_PTZ_IRIS_OPEN  8
#define VQ_PTZ_IRIS_CLOSE 9
#define VQ_PTZ_LEFT_UP    32
#define VQ_PTZ_RIGHT_UP   33
#define VQ_PTZ_LEFT_DOWN  34
#define VQ_PTZ_RIGHT_DOWN 35

// Starts (bStop 0) or stops (1) a movement of the camera behind nChannel.
// Parameters: 1 the horizontal speed, 2 the vertical speed (or the speed of
// zoom, focus and iris), 3 unused. 1 = taken.
VQNET_API int VQNET_PTZControl(long lLoginId, int nChannel, int nCommand, int nParam1, int nParam2, int nParam3,
                               int bStop);

#pragma once
// Video-platform SDK: live video of the platform's channels (cameras) and
// their PTZ. Cameras are named by their channel code.
//
// A real-play stream is H.264 (Annex B elementary stream, closed groups of
// pictures, no B-frames), one access unit per data callback, starting with a
// key frame that carries its parameter sets.

#include <zeksdk/ZekSdk.h>

#include <cstddef>
#include <cstdint>

#define ZEKSDK_ERR_STREAM_TYPE 1014 // real play: no stream of that type
#define ZEKSDK_ERR_OFFLINE     1015 // the camera is offline

// Runs on a thread of the stream, one call per access unit. A slow callback
// delays only its own stream.
typedef void (*ZEKSDK_REALDATA_CALLBACK)(int nRealHandle, const char* pData, int nDataLen, void* pUser);

// Stream types (platform codes)
#define ZEKSDK_STREAM_MAIN      1
#define ZEKSDK_STREAM_ASSISTANT 2
#define ZEKSDK_STREAM_PREVIEW   5
// Transports
#define ZEKSDK_TRANSPORT_TCP 1
#define ZEKSDK_TRANSPORT_UDP 2

// Real-play request, zero-filled by the caller: 316 bytes where pointers are
// 32 bits; the field order holds everywhere and pointers are native.
struct ZEKSDK_REALPLAY_REQUEST {
    int32_t nReserved0;               // 0
    char szChannelCode[176];          // 4: camera, NUL-terminated
    int32_t nStreamType;              // 180: ZEKSDK_STREAM_*
    int32_t nTransport;               // 184: ZEKSDK_TRANSPORT_*
    char szReserved1[12];             // 188
    ZEKSDK_REALDATA_CALLBACK pfnData; // 200
    void* pUser;                      // 204 with 32-bit pointers
    char szReserved2[108];
};
static_assert(offsetof(ZEKSDK_REALPLAY_REQUEST, szChannelCode) == 4, "ZEKSDK_REALPLAY_REQUEST layout");
static_assert(offsetof(ZEKSDK_REALPLAY_REQUEST, nStreamType) == 180, "ZEKSDK_REALPLAY_REQUEST layout");
static_assert(offsetof(ZEKSDK_REALPLAY_REQUEST, nTransport) == 184, "ZEKSDK_REALPLAY_REQUEST layout");
static_assert(offsetof(ZEKSDK_REALPLAY_REQUEST, pfnData) == 200, "ZEKSDK_REALPLAY_REQUEST layout");
static_assert(offsetof(ZEKSDK_REALPLAY_REQUEST, pUser) == 200 + sizeof(void*), "ZEKSDK_REALPLAY_REQUEST layout");
static_assert(offsetof(ZEKSDK_REALPLAY_REQUEST, szReserved2) + sizeof(ZEKSDK_REALPLAY_REQUEST::szReserved2) ==
                  316 + 2 * (sizeof(void*) - 4),
              "ZEKSDK_REALPLAY_REQUEST layout");

// Starts the camera's live stream; data goes to pfnData from the first key
// frame on. 0 and *pRealHandle (platform range, never reused), else
// ZEKSDK_ERR_NOT_FOUND (no camera with that code), ZEKSDK_ERR_OFFLINE,
// ZEKSDK_ERR_STREAM_TYPE, ZEKSDK_ERR_NETWORK (link down). While the link is
// down the stream is silent; it starts again with a key frame when the
// session is back; logout ends it.
ZEKSDK_API int ZEKSDK_StartRealPlay(int nHandle, const ZEKSDK_REALPLAY_REQUEST* pRequest, int* pRealHandle);
// Stops a stream of that session. Once it returns no callback of that
// stream runs (called from inside the callback: none after it returns).
ZEKSDK_API int ZEKSDK_StopRealPlay(int nHandle, int nRealHandle);

// Pan and tilt (340 bytes, zero-filled by the caller).
#define ZEKSDK_PTZ_UP         1
#define ZEKSDK_PTZ_DOWN       2
#define ZEKSDK_PTZ_LEFT       3
#define ZEKSDK_PTZ_RIGHT      4
#define ZEKSDK_PTZ_UP_LEFT    5
#define ZEKSDK_PTZ_DOWN_LEFT  6
#define ZEKSDK_PTZ_UP_RIGHT   7
#define ZEKSDK_PTZ_DOWN_RIGHT 8
struct ZEKSDK_PTZ_DIRECT {
    char szCameraCode[64]; // 0
    int32_t nPanSpeed;     // 64: 1..8
    int32_t nTiltSpeed;    // 68: 1..8
    int32_t nDirection;    // 72: ZEKSDK_PTZ_UP .. ZEKSDK_PTZ_DOWN_RIGHT
    int32_t nMove;         // 76: 1 start moving, 0 stop
    char szReserved[260];  // 80
};
static_assert(sizeof(ZEKSDK_PTZ_DIRECT) == 340, "ZEKSDK_PTZ_DIRECT layout");
static_assert(offsetof(ZEKSDK_PTZ_DIRECT, nDirection) == 72, "ZEKSDK_PTZ_DIRECT layout");
static_assert(offsetof(ZEKSDK_PTZ_DIRECT, nMove) == 76, "ZEKSDK_PTZ_DIRECT layout");

// Lens: zoom, focus and iris (352 bytes, zero-filled by the caller).
#define ZEKSDK_LENS_INCREASE 1 // zoom in, focus in, iris open
#define ZEKSDK_LENS_DECREASE 2
#define ZEKSDK_LENS_FOCUS    1
#define ZEKSDK_LENS_ZOOM     2
#define ZEKSDK_LENS_IRIS     3
struct ZEKSDK_PTZ_CAMERA {
    char szCameraCode[64]; // 0
    int32_t nDirection;    // 64: ZEKSDK_LENS_INCREASE or _DECREASE
    int32_t nMove;         // 68: 1 start moving, 0 stop
    int32_t nSpeed;        // 72: 1..8
    int32_t nOperation;    // 76: ZEKSDK_LENS_FOCUS, _ZOOM or _IRIS
    char szReserved[272];  // 80
};
static_assert(sizeof(ZEKSDK_PTZ_CAMERA) == 352, "ZEKSDK_PTZ_CAMERA layout");
static_assert(offsetof(ZEKSDK_PTZ_CAMERA, nSpeed) == 72, "ZEKSDK_PTZ_CAMERA layout");
static_assert(offsetof(ZEKSDK_PTZ_CAMERA, nOperation) == 76, "ZEKSDK_PTZ_CAMERA layout");

// A movement goes on until the same command with nMove 0. *pResult (may be
// null) receives 0. ZEKSDK_ERR_INVALID_PARAM for a direction, operation or
// move flag out of range; ZEKSDK_ERR_NOT_FOUND, ZEKSDK_ERR_OFFLINE.
ZEKSDK_API int ZEKSDK_PtzOperateDirect(int nHandle, const ZEKSDK_PTZ_DIRECT* pCommand, int* pResult);
ZEKSDK_API int ZEKSDK_PtzOperateCamera(int nHandle, const ZEKSDK_PTZ_CAMERA* pCommand, int* pResult);

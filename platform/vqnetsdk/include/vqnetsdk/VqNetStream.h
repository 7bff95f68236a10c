#pragma once
// Device network SDK: live video of a device's channels (the PTZ of the
// cameras behind them is in <vqnetsdk/VqNetPtz.h>).
//
// A real-play stream is H.264 (Annex B elementary stream, closed groups of
// pictures, no B-frames), one access unit per data callback, starting with a
// key frame that carries its parameter sets. The SDK does not decode or draw:
// feed the data to a decoder such as vqplay.

#include <vqnetsdk/VqNetSdk.h>

#include <cstdint>

// Native window handle; this SDK draws nothing, so streams take 0.
typedef uintptr_t VQ_HWND;

// Stream types of VQNET_RealPlayEx. The simulated devices send their
// channel's one stream for each of them.
#define VQ_RTYPE_REALPLAY 0 // the channel's live stream
#define VQ_RTYPE_MAIN     1 // main stream
#define VQ_RTYPE_EXTRA1   2 // first sub-stream
#define VQ_RTYPE_EXTRA2   3 // second sub-stream

// Kinds of data a stream hands over: the flag bits of VQNET_SetRealDataCallBack
// and the data type of its callback.
#define VQ_REALDATA_FLAG_RAW 0x1
#define VQ_REALDATA_RAW      0 // the stream as the device sends it

// Runs on a thread of the stream, one call per access unit. lParam is 1 for a
// key frame (parameter sets included), 0 otherwise. A slow callback delays
// only its own stream.
typedef void (*VQ_REALDATA_CALLBACK)(long lRealHandle, int dwDataType, const uint8_t* pBuffer, int dwBufSize,
                                     long lParam, void* pUser);

// Starts the live stream of a channel (0 .. channels - 1). Returns the stream
// handle (device range, never reused), 0 on failure: VQ_ERR_BAD_CHANNEL,
// VQ_ERR_BAD_STREAM_TYPE, VQ_ERR_NETWORK (link down), VQ_ERR_INVALID_HANDLE,
// VQ_ERR_UNSUPPORTED (a window: this SDK does not draw). Data flows once a
// callback is set. While the link is down the stream is silent and it starts
// again with a key frame when the session is back; logout ends it.
VQNET_API long VQNET_RealPlayEx(long lLoginId, int nChannel, VQ_HWND hWnd, int rType);
// Sets (or, callback null, clears) where the stream's data goes; dwFlag must
// hold VQ_REALDATA_FLAG_RAW. Clearing or replacing returns once the old
// callback no longer runs (unless called from inside it). 1 = ok.
VQNET_API int VQNET_SetRealDataCallBack(long lRealHandle, VQ_REALDATA_CALLBACK pfnData, void* pUser, int dwFlag);
// Stops the stream. Once it returns no callback of that stream runs (called
// from inside the callback, none runs after that call returns). 1 = ok.
VQNET_API int VQNET_StopRealPlay(long lRealHandle);

#pragma once
// Decode SDK: decode ports that take a live H.264 elementary stream (Annex B,
// in packets split anywhere), decode it on a thread of the port and draw the
// pictures into a native X11 window. Linux stand-in on FFmpeg's libraries
// (libavcodec, libswscale) and xcb (MIT-SHM where the server offers it).
//
// Results: 1 = success, 0 = failure with the reason from VQPLAY_GetLastError.
//
// Life of a port: VQPLAY_GetFreePort, VQPLAY_SetStreamOpenMode,
// VQPLAY_OpenStream (decoding starts), VQPLAY_Play (drawing starts),
// VQPLAY_InputData..., VQPLAY_Stop, VQPLAY_CloseStream, VQPLAY_FreePort.
// Without a window (0) or without an X display the port decodes without
// drawing; picture capture works either way. Calls on a released port fail
// with VQPLAY_ERR_PORT. X errors never end the program.

#include <cstdint>

#define VQPLAY_API extern "C" __attribute__((visibility("default")))

// Native window: an X11 window id (Qt's WId); 0 = none.
typedef uintptr_t VQPLAY_HWND;

#define VQPLAY_MAX_PORTS       500 // ports 1 .. VQPLAY_MAX_PORTS
#define VQPLAY_STREAM_REALTIME 0   // stream open mode: live input

#define VQPLAY_NOERROR          0
#define VQPLAY_ERR_PARA         1 // a bad argument
#define VQPLAY_ERR_ORDER        2 // the call does not fit the port's state
#define VQPLAY_ERR_PORT         3 // no such port, or a released one
#define VQPLAY_ERR_NO_FREE_PORT 4
#define VQPLAY_ERR_POOL_FULL    5 // input refused: the stream's pool is full
#define VQPLAY_ERR_BUF_SMALL    6 // the caller's buffer is too small
#define VQPLAY_ERR_NO_PICTURE   7 // nothing decoded yet
#define VQPLAY_ERR_DECODER      8 // no H.264 decoder in this libavcodec
#define VQPLAY_ERR_UNSUPPORTED  9

struct VQPLAY_RECT {
    int32_t left, top, right, bottom;
};

struct VQPLAY_STATISTICS {
    uint32_t dwSize;         // set by the caller: sizeof(VQPLAY_STATISTICS)
    int32_t nWidth, nHeight; // of the last picture; 0 before the first
    int64_t nDecoded;        // pictures decoded
    int64_t nDropped;        // frames thrown away while skipping to a key frame
    int64_t nRefused;        // input calls refused because the pool was full
    int64_t nErrors;         // frames the decoder rejected as damaged
    int64_t nDrawn;          // pictures drawn into the window
    int32_t nFirstPictureMs; // from VQPLAY_OpenStream to the first picture; -1 before it
    int32_t nQueuedBytes;    // input waiting for the decoder
};

// A decoded picture, 4:2:0 planes, handed to a decode callback on the port's
// thread; valid during the call only.
struct VQPLAY_FRAME {
    int32_t nWidth, nHeight;
    const uint8_t* pPlanes[3]; // Y, U, V
    int32_t nStrides[3];
    int64_t nIndex; // pictures decoded on this port before this one
    int32_t bKeyFrame;
};
typedef void (*VQPLAY_DECODE_CALLBACK)(int nPort, const VQPLAY_FRAME* pFrame, void* pUser);

// A free port (1 .. VQPLAY_MAX_PORTS) in *pPort; 0 and *pPort = 0 when none
// is free. Ports are handed out round robin, so a just-released number comes
// back last.
VQPLAY_API int VQPLAY_GetFreePort(int* pPort);
// Only VQPLAY_STREAM_REALTIME; before VQPLAY_OpenStream.
VQPLAY_API int VQPLAY_SetStreamOpenMode(int nPort, int nMode);
// Starts the port's decoder and thread. The header is not needed by an
// elementary stream and may be anything (or null with length 0). The pool size
// is the most input bytes the port holds before it refuses more; it is a
// ceiling, never allocated up front.
VQPLAY_API int VQPLAY_OpenStream(int nPort, const uint8_t* pHeader, int nHeaderLen, int nPoolSize);
// Draws from now on into the window (0: decode without drawing), also after
// VQPLAY_Stop.
VQPLAY_API int VQPLAY_Play(int nPort, VQPLAY_HWND hWnd);
// Queues stream data, split anywhere. Refused (0, VQPLAY_ERR_POOL_FULL) when
// the pool is full: the port then throws frames away up to the next key
// frame, so no damaged picture is shown. Garbled data likewise shows nothing
// until the next key frame. Refused while stopped.
VQPLAY_API int VQPLAY_InputData(int nPort, const uint8_t* pData, int nLen);
// Stops decoding and drawing and drops queued input; VQPLAY_Play resumes at
// the next key frame.
VQPLAY_API int VQPLAY_Stop(int nPort);
// Ends the stream; the port's thread has ended when this returns.
VQPLAY_API int VQPLAY_CloseStream(int nPort);
// Releases the port (closing its stream first if it is open).
VQPLAY_API int VQPLAY_FreePort(int nPort);

// Region 0 is the part of the picture shown in the window (left, top, right,
// bottom in picture pixels, right and bottom exclusive); it must be non-empty
// and inside the last picture. bEnable 0 shows the whole picture again. A
// window handle other than 0 also becomes the port's window.
VQPLAY_API int VQPLAY_SetDisplayRegion(int nPort, int nRegion, const VQPLAY_RECT* pRect, VQPLAY_HWND hWnd, int bEnable);
// The last picture as a bitmap file image: a 54-byte header, then 32-bit
// pixels (blue, green, red, 255), rows bottom first. *pPicSize (may be null)
// receives the image size, also when the buffer is too small; nothing is
// written past nBufSize.
VQPLAY_API int VQPLAY_GetPicBMP(int nPort, uint8_t* pBuf, int nBufSize, int* pPicSize);
VQPLAY_API int VQPLAY_GetPictureSize(int nPort, int* pWidth, int* pHeight);
// Draws the last picture again (after the window was covered or resized).
VQPLAY_API int VQPLAY_RefreshPlay(int nPort);
// Reason of the port's last failed call (or of the calling thread's last
// failure when the port is not in use).
VQPLAY_API int VQPLAY_GetLastError(int nPort);

VQPLAY_API int VQPLAY_GetStatistics(int nPort, VQPLAY_STATISTICS* pStats);
// Every decoded picture goes to the callback as well (null: no longer; returns
// once a running callback has returned, unless called from inside it).
VQPLAY_API int VQPLAY_SetDecodeCallBack(int nPort, VQPLAY_DECODE_CALLBACK pfnDecode, void* pUser);

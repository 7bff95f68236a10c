// The decode SDK's functions over the port table, as the engine library
// exports them to libvqplay's entry points (EntryPoints.cpp).
#include "PortTable.h"

#include <vqplay/VqPlay.h>

using namespace vqplay;

namespace {

// Result of this thread's last finish(), kept for calls that have no port to store it in.
thread_local int t_lastError = VQPLAY_NOERROR;

// Turns an error code into the API's 1 for success or 0 for failure, keeping the code for
// VQPLAY_GetLastError.
int finish(int code)
{
    t_lastError = code;
    return code == VQPLAY_NOERROR ? 1 : 0;
}

int finish(Port& port, int code)
{
    port.lastError = code;
    return finish(code);
}

// Runs call on the port, or fails with VQPLAY_ERR_PORT when it is not in use.
template <typename Call>
int onPort(int number, Call call)
{
    // The shared_ptr held here keeps the Port object alive until the call ends, even if the number
    // is freed meanwhile.
    const std::shared_ptr<Port> port = findPort(number);
    if (!port)
        return finish(VQPLAY_ERR_PORT);
    return finish(*port, call(*port));
}

} // namespace

VQPLAY_API int VQPLAY_GetFreePort(int* pPort)
{
    // Checked before a port is allocated, since its number could not be handed back.
    if (!pPort)
        return finish(VQPLAY_ERR_PARA);
    *pPort = allocatePort();
    // Number 0 stands for no free port, and the caller receives that 0 too.
    return finish(*pPort ? VQPLAY_NOERROR : VQPLAY_ERR_NO_FREE_PORT);
}

VQPLAY_API int VQPLAY_SetStreamOpenMode(int nPort, int nMode)
{
    return onPort(nPort, [&](Port& p) { return p.setStreamOpenMode(nMode); });
}

VQPLAY_API int VQPLAY_OpenStream(int nPort, const uint8_t* pHeader, int nHeaderLen, int nPoolSize)
{
    (void)pHeader; // an elementary stream needs no header
    // Refused before the port is looked up, so only the thread's error changes and the port's own
    // stays as it was.
    if (nHeaderLen < 0)
        return finish(VQPLAY_ERR_PARA);
    return onPort(nPort, [&](Port& p) { return p.openStream(nPoolSize); });
}

VQPLAY_API int VQPLAY_Play(int nPort, VQPLAY_HWND hWnd)
{
    return onPort(nPort, [&](Port& p) { return p.play(hWnd); });
}

VQPLAY_API int VQPLAY_InputData(int nPort, const uint8_t* pData, int nLen)
{
    return onPort(nPort, [&](Port& p) { return p.input(pData, nLen); });
}

VQPLAY_API int VQPLAY_Stop(int nPort)
{
    return onPort(nPort, [&](Port& p) { return p.stop(); });
}

VQPLAY_API int VQPLAY_CloseStream(int nPort)
{
    return onPort(nPort, [&](Port& p) { return p.closeStream(); });
}

VQPLAY_API int VQPLAY_FreePort(int nPort)
{
    // The code goes to the thread only, as a freed number has no port left to hold it.
    return finish(freePort(nPort) ? VQPLAY_NOERROR : VQPLAY_ERR_PORT);
}

VQPLAY_API int VQPLAY_SetDisplayRegion(int nPort, int nRegion, const VQPLAY_RECT* pRect, VQPLAY_HWND hWnd, int bEnable)
{
    return onPort(nPort, [&](Port& p) { return p.setDisplayRegion(nRegion, pRect, hWnd, bEnable != 0); });
}

VQPLAY_API int VQPLAY_GetPicBMP(int nPort, uint8_t* pBuf, int nBufSize, int* pPicSize)
{
    return onPort(nPort, [&](Port& p) { return p.bitmap(pBuf, nBufSize, pPicSize); });
}

VQPLAY_API int VQPLAY_GetPictureSize(int nPort, int* pWidth, int* pHeight)
{
    return onPort(nPort, [&](Port& p) { return p.pictureSize(pWidth, pHeight); });
}

VQPLAY_API int VQPLAY_RefreshPlay(int nPort)
{
    return onPort(nPort, [&](Port& p) { return p.refresh(); });
}

VQPLAY_API int VQPLAY_GetLastError(int nPort)
{
    // Reading does not pass through finish(), so it leaves both errors unchanged. If a call on
    // unused port 7 fails, asking for port 7 on the same thread gives VQPLAY_ERR_PORT, while
    // another thread sees its own last result.
    const std::shared_ptr<Port> port = findPort(nPort);
    return port ? port->lastError.load() : t_lastError;
}

VQPLAY_API int VQPLAY_GetStatistics(int nPort, VQPLAY_STATISTICS* pStats)
{
    return onPort(nPort, [&](Port& p) { return p.statistics(pStats); });
}

VQPLAY_API int VQPLAY_SetDecodeCallBack(int nPort, VQPLAY_DECODE_CALLBACK pfnDecode, void* pUser)
{
    return onPort(nPort, [&](Port& p) { return p.setDecodeCallback(pfnDecode, pUser); });
}

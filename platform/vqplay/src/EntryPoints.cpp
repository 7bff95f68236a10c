// The decode SDK's entry points. Decoding and drawing (FFmpeg's libavcodec
// and libswscale, xcb) live in the engine library beside this one, loaded by
// the first call: a process that never shows video does not map them. Each
// entry point calls the engine's function of the same name.
#include <vqplay/VqPlay.h>

#include <toolgrain/SiblingLibrary.h>

#include <dlfcn.h>

#include <cstdio>
#include <string>

namespace {

const char* const kEngineLibrary = "libvqplayengine.so";

#define VQPLAY_ENTRY_POINTS(X) \
    X(GetFreePort)             \
    X(SetStreamOpenMode)       \
    X(OpenStream)              \
    X(Play)                    \
    X(InputData)               \
    X(Stop)                    \
    X(CloseStream)             \
    X(FreePort)                \
    X(SetDisplayRegion)        \
    X(GetPicBMP)               \
    X(GetPictureSize)          \
    X(RefreshPlay)             \
    X(GetLastError)            \
    X(GetStatistics)           \
    X(SetDecodeCallBack)

struct Engine {
#define VQPLAY_ENGINE_MEMBER(name) decltype(&VQPLAY_##name) name = nullptr;
    VQPLAY_ENTRY_POINTS(VQPLAY_ENGINE_MEMBER)
#undef VQPLAY_ENGINE_MEMBER
};

// The engine's functions, looked up in it alone (it is loaded local, so
// these entry points never find themselves); null when it cannot be loaded.
const Engine* LoadEngine()
{
    std::string error;
    void* library = UTIL::OpenSiblingLibrary(reinterpret_cast<const void*>(&LoadEngine), kEngineLibrary, &error);
    if (!library) {
        std::fprintf(stderr, "decode SDK: %s\n", error.c_str());
        return nullptr;
    }
    static Engine engine;
    bool complete = true;
#define VQPLAY_ENGINE_RESOLVE(name)                                                         \
    engine.name = reinterpret_cast<decltype(engine.name)>(dlsym(library, "VQPLAY_" #name)); \
    complete = complete && engine.name;
    VQPLAY_ENTRY_POINTS(VQPLAY_ENGINE_RESOLVE)
#undef VQPLAY_ENGINE_RESOLVE
    if (!complete) {
        std::fprintf(stderr, "decode SDK: %s lacks an entry point\n", kEngineLibrary);
        return nullptr;
    }
    return &engine;
}

const Engine* GetEngine()
{
    static const Engine* const engine = LoadEngine();
    return engine;
}

} // namespace

// Without the engine every call fails; its reason is "no decoder".
#define VQPLAY_FORWARD(name, ...)       \
    const Engine* engine = GetEngine(); \
    return engine ? engine->name(__VA_ARGS__) : 0

VQPLAY_API int VQPLAY_GetFreePort(int* pPort)
{
    if (pPort && !GetEngine())
        *pPort = 0;
    VQPLAY_FORWARD(GetFreePort, pPort);
}

VQPLAY_API int VQPLAY_SetStreamOpenMode(int nPort, int nMode)
{
    VQPLAY_FORWARD(SetStreamOpenMode, nPort, nMode);
}

VQPLAY_API int VQPLAY_OpenStream(int nPort, const uint8_t* pHeader, int nHeaderLen, int nPoolSize)
{
    VQPLAY_FORWARD(OpenStream, nPort, pHeader, nHeaderLen, nPoolSize);
}

VQPLAY_API int VQPLAY_Play(int nPort, VQPLAY_HWND hWnd)
{
    VQPLAY_FORWARD(Play, nPort, hWnd);
}

VQPLAY_API int VQPLAY_InputData(int nPort, const uint8_t* pData, int nLen)
{
    VQPLAY_FORWARD(InputData, nPort, pData, nLen);
}

VQPLAY_API int VQPLAY_Stop(int nPort)
{
    VQPLAY_FORWARD(Stop, nPort);
}

VQPLAY_API int VQPLAY_CloseStream(int nPort)
{
    VQPLAY_FORWARD(CloseStream, nPort);
}

VQPLAY_API int VQPLAY_FreePort(int nPort)
{
    VQPLAY_FORWARD(FreePort, nPort);
}

VQPLAY_API int VQPLAY_SetDisplayRegion(int nPort, int nRegion, const VQPLAY_RECT* pRect, VQPLAY_HWND hWnd, int bEnable)
{
    VQPLAY_FORWARD(SetDisplayRegion, nPort, nRegion, pRect, hWnd, bEnable);
}

VQPLAY_API int VQPLAY_GetPicBMP(int nPort, uint8_t* pBuf, int nBufSize, int* pPicSize)
{
    VQPLAY_FORWARD(GetPicBMP, nPort, pBuf, nBufSize, pPicSize);
}

VQPLAY_API int VQPLAY_GetPictureSize(int nPort, int* pWidth, int* pHeight)
{
    VQPLAY_FORWARD(GetPictureSize, nPort, pWidth, pHeight);
}

VQPLAY_API int VQPLAY_RefreshPlay(int nPort)
{
    VQPLAY_FORWARD(RefreshPlay, nPort);
}

VQPLAY_API int VQPLAY_GetLastError(int nPort)
{
    const Engine* engine = GetEngine();
    return engine ? engine->GetLastError(nPort) : VQPLAY_ERR_DECODER;
}

VQPLAY_API int VQPLAY_GetStatistics(int nPort, VQPLAY_STATISTICS* pStats)
{
    VQPLAY_FORWARD(GetStatistics, nPort, pStats);
}

VQPLAY_API int VQPLAY_SetDecodeCallBack(int nPort, VQPLAY_DECODE_CALLBACK pfnDecode, void* pUser)
{
    VQPLAY_FORWARD(SetDecodeCallBack, nPort, pfnDecode, pUser);
}

// Named configuration texts, read from and written to the decoder's state.
#include "NetState.h"

#include <cstring>

using namespace vqnet;

namespace {
// Reports a failure in both places a caller may look, the optional pError and the thread's last
// error, and returns 0.
int configFailed(int code, int* pError)
{
    if (pError)
        *pError = code;
    return fail(code);
}
} // namespace

VQNET_API int VQNET_GetDevConfig(long lLoginId, const char* pszName, int nChannel, char* pBuf, int nBufLen, int* pError,
                                 int nWaitTime)
{
    // beginCall has already set the last error, so it is read back to give pError the same code.
    if (!beginCall("VQNET_GetDevConfig", lLoginId, nWaitTime, nullptr))
        return configFailed(VQNET_GetLastError(), pError);
    if (!pszName || !pBuf || nBufLen <= 0)
        return configFailed(VQ_ERR_INVALID_PARAM, pError);
    // Runs after the null check because the name becomes part of the call's text, such as
    // "VQNET_GetDevConfig:" followed by pszName.
    if (!beginConfigCall("VQNET_GetDevConfig", pszName, lLoginId, nWaitTime))
        return configFailed(VQNET_GetLastError(), pError);
    std::string text;
    const SimStatus st = World::instance().readConfig(lLoginId, pszName, nChannel, &text);
    if (st != SimStatus::Ok)
        return configFailed(errorOf(st, 0), pError);
    // The terminating NUL needs room too: a text of 100 characters fits a buffer of 101 but not
    // one of 100. Nothing is copied when it does not fit.
    if (text.size() + 1 > static_cast<std::size_t>(nBufLen))
        return configFailed(VQ_ERR_BUFFER_SMALL, pError);
    std::memcpy(pBuf, text.c_str(), text.size() + 1);
    if (pError)
        *pError = VQ_NOERROR;
    return 1;
}

VQNET_API int VQNET_SetDevConfig(long lLoginId, const char* pszName, int nChannel, const char* pszText, int nTextLen,
                                 int* pError, int* pRestart, int nWaitTime)
{
    // Set before the first check, so the caller finds 0 on every failing path as well.
    if (pRestart)
        *pRestart = 0;
    if (!beginCall("VQNET_SetDevConfig", lLoginId, nWaitTime, nullptr))
        return configFailed(VQNET_GetLastError(), pError);
    if (!pszName || !pszText || nTextLen <= 0)
        return configFailed(VQ_ERR_INVALID_PARAM, pError);
    if (!beginConfigCall("VQNET_SetDevConfig", pszName, lLoginId, nWaitTime))
        return configFailed(VQNET_GetLastError(), pError);
    // The length is the caller's buffer; the text ends at its NUL.
    const std::string text(pszText, strnlen(pszText, static_cast<std::size_t>(nTextLen)));
    const SimStatus st = World::instance().writeConfig(lLoginId, pszName, nChannel, text);
    if (st != SimStatus::Ok)
        return configFailed(errorOf(st, 0), pError);
    if (pError)
        *pError = VQ_NOERROR;
    return 1;
}

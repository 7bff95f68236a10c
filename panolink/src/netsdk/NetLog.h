#pragma once

// Small pieces of the device back end's log lines: results print as "TRUE"
// or "FALSE", failures with the device SDK's last error code.

#include <vqnetsdk/VqNetSdk.h>

namespace Panolink {

inline const char* TrueFalse(bool result)
{
    return result ? "TRUE" : "FALSE";
}

// The error code of the calling thread's last failed device call.
inline unsigned LastErrorCode()
{
    return static_cast<unsigned>(VQNET_GetLastError());
}

} // namespace Panolink

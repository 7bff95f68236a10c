#pragma once

// The functions a window's video host may call on its repaints. The host's
// "refresh-callback" property holds a token from here, never an address: the
// host calls only what was registered, and ignores a token it does not know.
// GUI thread only.
#include <formkit/FormkitExport.h>

#include <QtGlobal>

namespace NXGUI {

using NxVideoRefreshCallback = void (*)(const char* param);

// The token of the function (the same token when registered again); 0 for null.
FORMKIT_EXPORT quint64 RegisterVideoRefreshCallback(NxVideoRefreshCallback callback);
FORMKIT_EXPORT void UnregisterVideoRefreshCallback(quint64 token);
// Null for 0 and for unknown or unregistered tokens.
FORMKIT_EXPORT NxVideoRefreshCallback FindVideoRefreshCallback(quint64 token);

} // namespace NXGUI

#pragma once

// The pages name Windows fonts ("Microsoft YaHei", "SimSun", ...). This maps
// them to the installed Chinese font so text never falls back to boxes.
#include <formkit/FormkitExport.h>

namespace NXGUI {

// Call once at start-up, after the application object exists.
FORMKIT_EXPORT void InstallFontSubstitutes();

} // namespace NXGUI

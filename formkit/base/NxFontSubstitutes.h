#pragma once

// The pages name Windows fonts ("Microsoft YaHei", "SimSun", ...). This maps
// them to the installed Chinese font so text never falls back to boxes.
#include <formkit/FormkitExport.h>

namespace NXGUI {

// Runs by itself when the application object is created; calling it again
// (after the application object exists) changes nothing.
FORMKIT_EXPORT void InstallFontSubstitutes();

} // namespace NXGUI

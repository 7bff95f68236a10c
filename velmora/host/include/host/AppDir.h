#pragma once

#include <QString>

namespace nsPlatSvrMgr {

// The application directory a command-line tool loads modules from:
// $VELMORA_APP_DIR when set, otherwise the folder of the running executable.
QString ToolAppDir();

} // namespace nsPlatSvrMgr

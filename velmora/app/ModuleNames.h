#pragma once
// The module libraries the program loads, in load order.
#include <host/PlatSvrMgr.h>

constexpr const char* kProgramModules[] = {"Nodolink", "Nodora", "Panolink", "Panoview", "Climora"};

using nsPlatSvrMgr::ModuleFileName;

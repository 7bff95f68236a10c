#pragma once

// Program log lines of the wall display widgets: log4cpp category "Velmora",
// level INFO; every call is format-checked.
namespace NXGUI {

void WallLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace NXGUI

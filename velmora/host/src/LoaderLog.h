#pragma once

// Log lines of the loader, into the program's log category.

namespace nsPlatSvrMgr {

void LoaderLog(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));
void LoaderError(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));

} // namespace nsPlatSvrMgr

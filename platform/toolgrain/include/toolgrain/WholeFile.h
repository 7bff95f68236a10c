#pragma once
// Writing a file whole or not at all, and keeping a file that cannot be used
// aside under a name of its own, without Qt: callers may run while the
// process ends (static destruction), after Qt's own statics are gone.

#include <toolgrain/Export.h>

#include <string>

namespace UTIL {

// Writes content to a new file beside path (same folder, mode 0600), flushes
// it to the disk and renames it over path: a reader sees the old file or the
// new one, never a part. False, with the system's reason (and its errno
// value when error is given), when it was not written; path is then
// unchanged and no file is left beside it.
TOOLGRAIN_API bool WriteWholeFile(const std::string& path, const std::string& content, std::string* reason,
                                  int* error = nullptr);

// Removes the temporary files that writes of path left beside it when their
// process was killed before the rename (regular files only); gives how many.
TOOLGRAIN_API int RemoveLeftoverTemporaries(const std::string& path);

// Renames path to "<path>.bad-<yyyyMMdd-hhmmss>" (local time; "-2", "-3" ...
// added when that name exists) and gives the new name. False, with the
// reason, when it could not be renamed; path is then left as it is.
TOOLGRAIN_API bool MoveAside(const std::string& path, std::string* movedTo, std::string* reason);

} // namespace UTIL

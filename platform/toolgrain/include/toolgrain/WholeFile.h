#pragma once
// Writing a file whole or not at all, and keeping a file that cannot be used
// aside under a name of its own, without Qt: callers may run while the
// process ends (static destruction), after Qt's own statics are gone.

#include <toolgrain/Export.h>

#include <string>

namespace UTIL {

// Who may read a file that is written.
enum class FileAccess {
    KeepExisting, // the mode of the file it replaces; 0600 for a new file
    OwnerOnly,    // 0600 always (passwords, exports that carry them)
};

// Writes content to a new file beside path (same folder, a hidden name of its
// own), flushes it to the disk, renames it over path and syncs the folder, so
// a power cut after a true result cannot bring the old file back. A reader
// sees the old file or the new one, never a part. A symbolic link at path is
// written through: its target gets the content and the link stays.
// False, with the system's reason (and its errno value when error is given),
// when it was not written; path is then unchanged and no file is left beside
// it. Only when the folder alone could not be synced is the new file already
// in place: the result is false all the same, since it is not known to last.
TOOLGRAIN_API bool WriteWholeFile(const std::string& path, const std::string& content, std::string* reason,
                                  int* error = nullptr, FileAccess access = FileAccess::KeepExisting);

// Syncs a folder's entries (a rename, a new or removed file) to the disk.
// False with the system's reason.
TOOLGRAIN_API bool SyncFolder(const std::string& folder, std::string* reason, int* error = nullptr);

// A fresh name, beside path, of the form a write of path gives its temporary
// file (and the cleanup below takes): every scratch file a store keeps beside
// its file takes its name from here.
TOOLGRAIN_API std::string TemporaryPathFor(const std::string& path);

// Removes the temporary files that writes of path left beside it (and,
// where path is a symbolic link, beside the file it leads to) when their
// process was killed before the rename (regular files only); gives how many.
// Only names of the writes' own form (and names made from one by appending
// ".<anything>") are touched, never an operator's file.
TOOLGRAIN_API int RemoveLeftoverTemporaries(const std::string& path);

// Renames path to "<path>.bad-<yyyyMMdd-hhmmss>" (local time; "-2", "-3" ...
// added when that name exists) and gives the new name. False, with the
// reason, when it could not be renamed; path is then left as it is.
TOOLGRAIN_API bool MoveAside(const std::string& path, std::string* movedTo, std::string* reason);

} // namespace UTIL

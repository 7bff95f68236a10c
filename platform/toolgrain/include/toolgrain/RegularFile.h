#pragma once
// Reading a whole file that comes from outside the program (a credential file,
// a world file) without trusting what lies at its path: anything but a regular
// file is refused before a byte is read, so a FIFO cannot block the caller and
// a device file cannot feed it gigabytes, and the size limit holds while
// reading, so a file that grows meanwhile is refused too.

#include <toolgrain/Export.h>

#include <cstddef>
#include <string>

namespace UTIL {

enum class FileRead {
    Ok,
    Missing,    // no directory entry at the path (a dangling link is not missing)
    NotRegular, // a directory, FIFO, socket or device file
    TooLarge,   // more than the limit
    Failed,     // open or read failed; the system error code says why
};

struct TOOLGRAIN_API RegularFileResult {
    FileRead status = FileRead::Failed;
    int error = 0; // errno of a failure
    // "no such file", "not a regular file", "larger than 262144 bytes",
    // "Permission denied", ... empty for Ok.
    std::string reason;
};

// Reads the file at path into content (replaced; left empty on failure).
TOOLGRAIN_API RegularFileResult ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string* content);

} // namespace UTIL

/*
 * Carries out the IFileSystem operations on the operating system's own files, for paths that no
 * bound file system claims. Code reaches it through one shared instance and hands back the streams
 * and search handles it was given. parseOpenMode prepares an open by splitting one mode string
 * into the part for open(2) and the part for fdopen.
 */
#pragma once

// The default file system: the C library's streams over open(2), directory
// searches over opendir with glob matching.

#include <bedrock/File.h>

namespace Varnak {
namespace Bedrock {
namespace Detail {

class FileDefaultOpt final : public IFileSystem {
public:
    // Callers share the object and must not delete it.
    static FileDefaultOpt* instance();

    FILE* open(const char* path, const char* mode) override;
    int close(FILE* stream) override;
    std::size_t read(void* buffer, std::size_t size, std::size_t count, FILE* stream) override;
    std::size_t write(const void* buffer, std::size_t size, std::size_t count, FILE* stream) override;
    int flush(FILE* stream) override;
    int seek(FILE* stream, long offset, int origin) override;
    long tell(FILE* stream) override;
    char* gets(char* buffer, int length, FILE* stream) override;
    int puts(const char* text, FILE* stream) override;
    int rename(const char* oldPath, const char* newPath) override;
    int remove(const char* path) override;
    // A handle of 0 or more must go back to findClose; after -1 there is nothing to close.
    long findFirst(const char* pattern, FileInfo* info) override;
    int findNext(long handle, FileInfo* info) override;
    int findClose(long handle) override;
    int makeDirectory(const char* path) override;
    int removeDirectory(const char* path) override;
    int freeSpace(const char* directory, std::uint64_t* freeToCaller, std::uint64_t* total,
                  std::uint64_t* totalFree) override;
    int access(const char* path, int mode) override;
    int status(const char* path, FileInfo* info) override;
    int control(void* argument1, void* argument2, void* argument3) override;
    int seek64(FILE* stream, std::int64_t offset, int origin) override;
    std::int64_t tell64(FILE* stream) override;
};

// open(2) flags for an fopen-style mode, and the mode fdopen gets.
struct OpenMode {
    int flags;
    // Zero-terminated, so it holds up to 15 characters.
    char streamMode[16];
};
// mode must not be null: it is searched without a check.
OpenMode parseOpenMode(const char* mode);

} // namespace Detail
} // namespace Bedrock
} // namespace Varnak

/*
 * Serves files from the operating system: streams are opened with open(2) and wrapped by fdopen,
 * and the other stream calls go straight to the C library. A directory search keeps its state in a
 * heap-allocated Search whose address is the handle; findFirst creates it, findNext advances it
 * and findClose frees it, so a successful findFirst needs exactly one findClose. The fallbacks
 * that IFileSystem offers for optional operations are defined here too.
 */
#include "FileDefaultOpt.h"

#include <bedrock/Log.h>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace Varnak {
namespace Bedrock {

IFileSystem::~IFileSystem() = default;

int IFileSystem::control(void*, void*, void*)
{
    return 0;
}

// Fallback for file systems without 64-bit positions: -1 reports failure, as in tell64 below.
int IFileSystem::seek64(FILE*, std::int64_t, int)
{
    return -1;
}

std::int64_t IFileSystem::tell64(FILE*)
{
    return -1;
}

namespace Detail {

namespace {

constexpr int kStreamBufferSize = 16384;

// One running directory search.
struct Search {
    // Owned by the search; nextMatch reads on from its position, so it must stay open between
    // calls.
    DIR* dir = nullptr;
    std::string directory; // "" for the current directory
    std::string namePattern;
};

void copyName(FileInfo* info, const char* name)
{
    std::strncpy(info->name, name, sizeof(info->name) - 1);
    info->name[sizeof(info->name) - 1] = '\0';
}

// Fills the entry record of a search from the entry's status.
void fillEntry(Search& search, const char* name, FileInfo* info)
{
    std::memset(info, 0, sizeof(*info));
    copyName(info, name);
    struct stat st;
    // Looked up relative to the open directory, so the bare entry name is enough. Links are
    // followed; if that fails, as for a dangling link, the entry is still reported, with its name
    // and zeros elsewhere.
    if (fstatat(dirfd(search.dir), name, &st, 0) != 0)
        return;
    std::uint16_t attrib = 0;
    if (S_ISDIR(st.st_mode))
        attrib |= FileAttributeDirectory;
    if ((st.st_mode & S_IWUSR) == 0)
        attrib |= FileAttributeReadOnly;
    if (name[0] == '.' && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0)
        attrib |= FileAttributeHidden;
    info->attrib = attrib;
    // st_ctime is the time of the last status change, not of creation.
    info->timeCreate = st.st_ctime;
    info->timeAccess = st.st_atime;
    info->timeWrite = st.st_mtime;
    info->size = static_cast<std::uint64_t>(st.st_size);
}

// The next entry matching the search's pattern: 0, or -1 at the end.
int nextMatch(Search& search, FileInfo* info)
{
    while (dirent* entry = readdir(search.dir)) {
        // Without flags, "*" also matches names that begin with a dot, "." and ".." included.
        if (fnmatch(search.namePattern.c_str(), entry->d_name, 0) == 0) {
            fillEntry(search, entry->d_name, info);
            return 0;
        }
    }
    return -1;
}

} // namespace

// The letters count wherever they stand in the mode. "w" gives O_WRONLY, O_CREAT and O_TRUNC, "a+"
// gives O_RDWR, O_CREAT and O_APPEND, and "r+" gives plain O_RDWR, which needs an existing file.
OpenMode parseOpenMode(const char* mode)
{
    OpenMode result{};
    const bool read = std::strchr(mode, 'r') != nullptr;
    const bool truncate = std::strchr(mode, 'w') != nullptr;
    const bool append = std::strchr(mode, 'a') != nullptr;
    const bool update = std::strchr(mode, '+') != nullptr;
    int flags = 0;
    if (update)
        flags |= O_RDWR;
    else if ((truncate || append) && !read)
        flags |= O_WRONLY;
    else
        flags |= O_RDONLY;
    if (!read)
        flags |= O_CREAT;
    if (truncate)
        flags |= O_TRUNC;
    if (append)
        flags |= O_APPEND;
    if (std::strchr(mode, 'e') != nullptr)
        flags |= O_CLOEXEC;
    result.flags = flags;
    std::size_t n = 0;
    // 'e' has already become O_CLOEXEC, and 'd' is dropped as well: "rbe" becomes "rb". At most 15
    // characters are kept, which leaves room for the terminator.
    for (const char* p = mode; *p != '\0' && n + 1 < sizeof(result.streamMode); ++p)
        if (*p != 'e' && *p != 'd')
            result.streamMode[n++] = *p;
    result.streamMode[n] = '\0';
    return result;
}

FileDefaultOpt* FileDefaultOpt::instance()
{
    // Stateless and kept to the very end, so logging at exit still reaches it.
    static FileDefaultOpt* const fileSystem = new FileDefaultOpt;
    return fileSystem;
}

FILE* FileDefaultOpt::open(const char* path, const char* mode)
{
    BEDROCK_ASSERT(mode != NULL);
    const std::size_t len = std::strlen(mode);
    BEDROCK_ASSERT(len > 0);
    const OpenMode openMode = parseOpenMode(mode);
    // The flags must do the creating and truncating here, since fdopen does neither. A new file
    // gets mode 0600 less the umask, so it is open to its owner alone.
    const int fd = ::open(path, openMode.flags, 0600);
    if (fd < 0)
        return nullptr;
    FILE* stream = fdopen(fd, openMode.streamMode);
    if (stream == nullptr) {
        // close may overwrite errno, and the caller should see why fdopen failed.
        const int error = errno;
        ::close(fd);
        errno = error;
        return nullptr;
    }
    // Has to come before the first read or write on the stream.
    setvbuf(stream, nullptr, _IOFBF, kStreamBufferSize);
    return stream;
}

int FileDefaultOpt::close(FILE* stream)
{
    return fclose(stream);
}

std::size_t FileDefaultOpt::read(void* buffer, std::size_t size, std::size_t count, FILE* stream)
{
    return fread(buffer, size, count, stream);
}

std::size_t FileDefaultOpt::write(const void* buffer, std::size_t size, std::size_t count, FILE* stream)
{
    return fwrite(buffer, size, count, stream);
}

int FileDefaultOpt::flush(FILE* stream)
{
    return fflush(stream);
}

int FileDefaultOpt::seek(FILE* stream, long offset, int origin)
{
    return fseek(stream, offset, origin);
}

long FileDefaultOpt::tell(FILE* stream)
{
    return ftell(stream);
}

char* FileDefaultOpt::gets(char* buffer, int length, FILE* stream)
{
    return fgets(buffer, length, stream);
}

int FileDefaultOpt::puts(const char* text, FILE* stream)
{
    return fputs(text, stream);
}

int FileDefaultOpt::rename(const char* oldPath, const char* newPath)
{
    return ::rename(oldPath, newPath);
}

int FileDefaultOpt::remove(const char* path)
{
    return ::remove(path);
}

long FileDefaultOpt::findFirst(const char* pattern, FileInfo* info)
{
    if (pattern == nullptr || info == nullptr)
        return -1;
    auto* search = new Search;
    const char* slash = std::strrchr(pattern, '/');
    if (slash != nullptr) {
        search->directory.assign(pattern, static_cast<std::size_t>(slash - pattern) + 1);
        search->namePattern = slash + 1;
    } else {
        search->namePattern = pattern;
    }
    search->dir = opendir(search->directory.empty() ? "." : search->directory.c_str());
    if (search->dir == nullptr || nextMatch(*search, info) != 0) {
        if (search->dir != nullptr)
            closedir(search->dir);
        delete search;
        return -1;
    }
    return reinterpret_cast<long>(search);
}

// -1 at the end leaves the search allocated; findClose is still due.
int FileDefaultOpt::findNext(long handle, FileInfo* info)
{
    if (handle < 0 || info == nullptr)
        return -1;
    return nextMatch(*reinterpret_cast<Search*>(handle), info);
}

int FileDefaultOpt::findClose(long handle)
{
    if (handle < 0)
        return -1;
    auto* search = reinterpret_cast<Search*>(handle);
    closedir(search->dir);
    delete search;
    return 0;
}

int FileDefaultOpt::makeDirectory(const char* path)
{
    return mkdir(path, 0755);
}

int FileDefaultOpt::removeDirectory(const char* path)
{
    return rmdir(path);
}

int FileDefaultOpt::freeSpace(const char* directory, std::uint64_t* freeToCaller, std::uint64_t* total,
                              std::uint64_t* totalFree)
{
    struct statvfs st;
    if (directory == nullptr || statvfs(directory, &st) != 0)
        return -1;
    // The block counts are in units of f_frsize: 1000 blocks of 4096 give 4096000 bytes. f_bavail
    // leaves out the blocks reserved for privileged users, f_bfree includes them.
    const std::uint64_t unit = st.f_frsize;
    if (freeToCaller != nullptr)
        *freeToCaller = st.f_bavail * unit;
    if (total != nullptr)
        *total = st.f_blocks * unit;
    if (totalFree != nullptr)
        *totalFree = st.f_bfree * unit;
    return 0;
}

int FileDefaultOpt::access(const char* path, int mode)
{
    // F_OK is 0, so mode 0 tests bare existence; 2 asks for write access, 4 for read access and 6
    // for both.
    int how = F_OK;
    if (mode & 2)
        how |= W_OK;
    if (mode & 4)
        how |= R_OK;
    return ::access(path, how) == 0 ? 0 : -1;
}

// Returns the errno value on failure, where the neighbouring methods return -1. The name is the
// path as given, cut to fit, and attrib takes st_mode bits, not the FileAttribute flags a search
// reports.
int FileDefaultOpt::status(const char* path, FileInfo* info)
{
    struct stat st;
    if (stat(path, &st) != 0)
        return errno;
    std::memset(info, 0, sizeof(*info));
    copyName(info, path);
    info->attrib = static_cast<std::uint16_t>(st.st_mode);
    info->timeCreate = st.st_ctime;
    info->timeAccess = st.st_atime;
    info->timeWrite = st.st_mtime;
    info->size = static_cast<std::uint64_t>(st.st_size);
    return 0;
}

int FileDefaultOpt::control(void*, void*, void*)
{
    return -1;
}

int FileDefaultOpt::seek64(FILE* stream, std::int64_t offset, int origin)
{
    return fseeko(stream, static_cast<off_t>(offset), origin);
}

std::int64_t FileDefaultOpt::tell64(FILE* stream)
{
    return static_cast<std::int64_t>(ftello(stream));
}

} // namespace Detail
} // namespace Bedrock
} // namespace Varnak

#pragma once

// File access through replaceable file systems: the default one works on the
// C library's streams; others can be bound to path prefixes.

#include <bedrock/Export.h>
#include <bedrock/FlexString.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace Varnak {
namespace Bedrock {

// Attribute bits of an entry found by a search.
enum FileAttribute : std::uint16_t {
    FileAttributeReadOnly = 0x01,
    FileAttributeHidden = 0x02,
    FileAttributeDirectory = 0x10,
};

struct FileInfo {
    // Search: the entry's name; status: the path asked for. Always terminated.
    char name[260];
    // Search: FileAttribute bits; status: the mode bits of stat.
    std::uint16_t attrib;
    std::int64_t timeCreate; // seconds since 1970 (status change time here)
    std::int64_t timeAccess;
    std::int64_t timeWrite;
    std::uint64_t size;
};

// The operations of one file system, named after the C library functions the
// default one forwards to. A search handle is negative when no search runs.
class BEDROCK_API IFileSystem {
public:
    virtual ~IFileSystem();
    // Mode letters as fopen's, plus 'e' (descriptor closed on exec) and 'd'
    // (ignored). A created file is readable and writable by its owner only.
    virtual FILE* open(const char* path, const char* mode) = 0;
    virtual int close(FILE* stream) = 0;
    virtual std::size_t read(void* buffer, std::size_t size, std::size_t count, FILE* stream) = 0;
    virtual std::size_t write(const void* buffer, std::size_t size, std::size_t count, FILE* stream) = 0;
    virtual int flush(FILE* stream) = 0;
    virtual int seek(FILE* stream, long offset, int origin) = 0;
    virtual long tell(FILE* stream) = 0;
    virtual char* gets(char* buffer, int length, FILE* stream) = 0;
    virtual int puts(const char* text, FILE* stream) = 0;
    virtual int rename(const char* oldPath, const char* newPath) = 0;
    virtual int remove(const char* path) = 0;
    // Glob pattern on the last path component ("logs/app*").
    virtual long findFirst(const char* pattern, FileInfo* info) = 0;
    virtual int findNext(long handle, FileInfo* info) = 0;
    virtual int findClose(long handle) = 0;
    virtual int makeDirectory(const char* path) = 0;
    virtual int removeDirectory(const char* path) = 0;
    // Bytes free to the caller, in total and free in total; 0 or -1.
    virtual int freeSpace(const char* directory, std::uint64_t* freeToCaller, std::uint64_t* total,
                          std::uint64_t* totalFree) = 0;
    // Mode 0 exists, 2 writable, 4 readable, 6 both: 0 or -1.
    virtual int access(const char* path, int mode) = 0;
    // 0, or the error number.
    virtual int status(const char* path, FileInfo* info) = 0;
    virtual int control(void* argument1, void* argument2, void* argument3);
    virtual int seek64(FILE* stream, std::int64_t offset, int origin);
    virtual std::int64_t tell64(FILE* stream);
};

class BEDROCK_API CFile {
public:
    // True when the file system of the path reports it accessible in that mode
    // (0: it exists).
    static bool access(const char* path, int mode);

    // Binds a file system (kept by the caller) to every path that starts with
    // `prefix`; at most 31 bindings, looked up in binding order. A null file
    // system removes the prefix's binding.
    static bool bindFileSystem(const char* prefix, IFileSystem* fileSystem);
    // The file system bound to the path, else the default one.
    static IFileSystem* fileSystemFor(const char* path);
};

// Directory search: findFile starts it, findNextFile moves on, each answering
// whether an entry was found; the accessors describe the current entry.
class BEDROCK_API CFileFind {
public:
    CFileFind();
    virtual ~CFileFind();
    CFileFind(const CFileFind&) = delete;
    CFileFind& operator=(const CFileFind&) = delete;

    virtual bool findFile(const char* pattern);
    virtual bool findNextFile();
    virtual void close();
    virtual unsigned int getLength();
    virtual std::string getFileName();
    // The pattern's directory part followed by the entry's name.
    virtual std::string getFilePath();
    virtual bool isReadOnly();
    virtual bool isDirectory();
    virtual bool isHidden();
    virtual bool isNormal();

private:
    struct Internal;
    Internal* m_internal;
};

} // namespace Bedrock
} // namespace Varnak

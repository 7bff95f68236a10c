/*
 * Picks the file system that serves a path and runs directory searches through it. Path prefixes
 * are bound to file systems in one process-wide table guarded by its mutex; a path that matches no
 * prefix goes to the default file system. A search looks up its file system once, in findFile, and
 * keeps it beside the handle, so later steps and the close reach the same one even if the bindings
 * change.
 */
#include "FileDefaultOpt.h"

#include <bedrock/File.h>
#include <bedrock/Mutex.h>

#include <cstring>

namespace Varnak {
namespace Bedrock {

namespace {

constexpr int kMaxBindings = 31;

struct Binding {
    char prefix[260];
    IFileSystem* fileSystem;
};

struct BindingTable {
    CMutex mutex;
    Binding entries[kMaxBindings] = {};
};

// Never deleted, so lookups still work while static objects are destroyed at exit.
BindingTable& bindings()
{
    static BindingTable* const table = new BindingTable;
    return *table;
}

} // namespace

bool CFile::access(const char* path, int mode)
{
    if (path == nullptr)
        return false;
    return fileSystemFor(path)->access(path, mode) == 0;
}

// Binds, rebinds or, with a null file system, unbinds a prefix. The table stores the bare pointer
// and never deletes it, so the object must outlive its binding.
bool CFile::bindFileSystem(const char* prefix, IFileSystem* fileSystem)
{
    if (prefix == nullptr || prefix[0] == '\0' || std::strlen(prefix) >= sizeof(Binding::prefix))
        return false;
    BindingTable& table = bindings();
    CGuard guard(table.mutex);
    Binding* freeEntry = nullptr;
    for (Binding& entry : table.entries) {
        if (entry.fileSystem != nullptr && std::strcmp(entry.prefix, prefix) == 0) {
            entry.fileSystem = fileSystem;
            if (fileSystem == nullptr)
                entry.prefix[0] = '\0';
            return true;
        }
        // The scan goes on past a free slot, because the prefix may still be bound further down.
        if (entry.fileSystem == nullptr && freeEntry == nullptr)
            freeEntry = &entry;
    }
    if (fileSystem == nullptr)
        return false;
    if (freeEntry == nullptr)
        return false;
    std::strcpy(freeEntry->prefix, prefix);
    freeEntry->fileSystem = fileSystem;
    return true;
}

// The first match in table order wins, not the longest prefix. The comparison is by plain
// characters: a prefix "pack" also takes "packet/a".
IFileSystem* CFile::fileSystemFor(const char* path)
{
    if (path != nullptr) {
        BindingTable& table = bindings();
        CGuard guard(table.mutex);
        for (const Binding& entry : table.entries) {
            const std::size_t n = std::strlen(entry.prefix);
            if (entry.fileSystem != nullptr && n > 0 && std::strncmp(path, entry.prefix, n) == 0)
                return entry.fileSystem;
        }
    }
    return Detail::FileDefaultOpt::instance();
}

struct CFileFind::Internal {
    long handle = -1;
    FileInfo info{};
    IFileSystem* fileSystem = nullptr;
    flex_string directory;
};

CFileFind::CFileFind() : m_internal(new Internal) {}

CFileFind::~CFileFind()
{
    close();
    delete m_internal;
}

bool CFileFind::findFile(const char* pattern)
{
    close();
    if (pattern == nullptr)
        return false;
    const char* slash = std::strrchr(pattern, '/');
    m_internal->directory.assign(pattern, slash != nullptr ? static_cast<std::size_t>(slash - pattern) + 1 : 0);
    m_internal->fileSystem = CFile::fileSystemFor(pattern);
    m_internal->handle = m_internal->fileSystem->findFirst(pattern, &m_internal->info);
    if (m_internal->handle < 0) {
        m_internal->handle = -1;
        return false;
    }
    return true;
}

// False at the end of the search too; the handle then stays open until close, the next findFile or
// the destructor.
bool CFileFind::findNextFile()
{
    if (m_internal->handle < 0)
        return false;
    return m_internal->fileSystem->findNext(m_internal->handle, &m_internal->info) == 0;
}

void CFileFind::close()
{
    if (m_internal->handle >= 0) {
        m_internal->fileSystem->findClose(m_internal->handle);
        m_internal->handle = -1;
    }
}

unsigned int CFileFind::getLength()
{
    return static_cast<unsigned int>(m_internal->info.size);
}

std::string CFileFind::getFileName()
{
    return m_internal->info.name;
}

std::string CFileFind::getFilePath()
{
    return m_internal->directory.str() + m_internal->info.name;
}

bool CFileFind::isReadOnly()
{
    return (m_internal->info.attrib & FileAttributeReadOnly) != 0;
}

bool CFileFind::isDirectory()
{
    return (m_internal->info.attrib & FileAttributeDirectory) != 0;
}

bool CFileFind::isHidden()
{
    return (m_internal->info.attrib & FileAttributeHidden) != 0;
}

bool CFileFind::isNormal()
{
    return m_internal->info.attrib == 0;
}

} // namespace Bedrock
} // namespace Varnak

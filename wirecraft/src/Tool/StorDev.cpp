/*
 * A storage device on top of a stdio stream. Open remembers the path and opens the stream, Read,
 * Write and Seek work on that stream, and Stat goes back to the remembered path. Close ends both
 * the stream and the object, so it has to be the last call.
 */
#include "WirecraftLog.h"

#include <wirecraft/NFile.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace Varnak {
namespace Wirecraft {

CNStorDev_IF::~CNStorDev_IF() = default;

bool CNStorDev_IF::NeedAIO()
{
    return true;
}

CDefaultStorDev::CDefaultStorDev() : m_file(nullptr)
{
    m_path[0] = '\0';
}

// Copies share one stream, so after one of them has closed it the others must not use it.
CDefaultStorDev::CDefaultStorDev(const CDefaultStorDev& other) : CNStorDev_IF(other), m_file(other.m_file)
{
    std::memcpy(m_path, other.m_path, sizeof m_path);
}

CDefaultStorDev& CDefaultStorDev::operator=(const CDefaultStorDev& other)
{
    CNStorDev_IF::operator=(other);
    m_file = other.m_file;
    std::memcpy(m_path, other.m_path, sizeof m_path);
    return *this;
}

// Does not close the stream; that is left to Close.
CDefaultStorDev::~CDefaultStorDev() = default;

int CDefaultStorDev::Open(const char* path, const char* mode)
{
    // A longer path cut to fit would name another file.
    if (path == nullptr || mode == nullptr || std::strlen(path) >= sizeof m_path) {
        WC_LOG(Bedrock::LogError, "%s : open file failed! path too long or missing, mode:%s\n", "CDefaultStorDev::Open",
               mode ? mode : "");
        return -1;
    }
    std::strcpy(m_path, path);
    m_file = std::fopen(path, mode);
    if (m_file == nullptr) {
        const int error = errno;
        WC_LOG(Bedrock::LogError, "%s : open file failed! path:%s, mode:%s, error:%d, %s\n", "CDefaultStorDev::Open",
               path, mode, error, std::strerror(error));
        return -1;
    }
    return 0;
}

// Deletes the object itself, so it must come from new and must not be touched afterwards. The
// result is taken before the delete.
int CDefaultStorDev::Close()
{
    // fclose flushes what the stream still holds: its failure is a lost write.
    const int result = m_file != nullptr && std::fclose(m_file) != 0 ? -1 : 0;
    m_file = nullptr;
    delete this;
    return result;
}

int CDefaultStorDev::Write(const char* data, unsigned len)
{
    if (m_file == nullptr)
        return -1;
    const std::size_t written = std::fwrite(data, 1, len, m_file);
    // A short count without a stream error is returned as it is; the error flag turns it into -1.
    if (written < len && std::ferror(m_file))
        return -1;
    return static_cast<int>(written);
}

int CDefaultStorDev::Read(char* data, unsigned len)
{
    if (m_file == nullptr)
        return -1;
    const std::size_t read = std::fread(data, 1, len, m_file);
    if (read < len && std::ferror(m_file))
        return -1;
    return static_cast<int>(read);
}

int CDefaultStorDev::Seek(std::int64_t offset, int whence)
{
    // Offsets count from the start (0) or from the current position (1); a seek from the end is
    // refused.
    if (m_file == nullptr || (whence != 0 && whence != 1))
        return -1;
    return fseeko(m_file, static_cast<off_t>(offset), whence == 0 ? SEEK_SET : SEEK_CUR) == 0 ? 0 : -1;
}

int CDefaultStorDev::Stat(NFile_Info* info)
{
    struct stat status;
    // Asks by path, not by stream, so bytes still in the stdio buffer are not yet in the size.
    if (info == nullptr || ::stat(m_path, &status) != 0) {
        const int error = errno;
        WC_LOG(Bedrock::LogError, "get fstat failed, error:%d, %s\n", error, std::strerror(error));
        return -1;
    }
    std::memset(info, 0, sizeof *info);
    info->create_time = static_cast<std::int64_t>(status.st_ctime);
    info->access_time = static_cast<std::int64_t>(status.st_atime);
    info->modify_time = static_cast<std::int64_t>(status.st_mtime);
    info->size = static_cast<std::int64_t>(status.st_size);
    // At most 255 bytes of the path are taken; the clearing above leaves zeros after them.
    std::memcpy(info->name, m_path, strnlen(m_path, 255));
    return 0;
}

} // namespace Wirecraft
} // namespace Varnak

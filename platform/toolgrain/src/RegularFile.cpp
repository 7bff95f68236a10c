#include <toolgrain/RegularFile.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace UTIL {
namespace {

RegularFileResult Result(FileRead status, int error, std::string reason)
{
    RegularFileResult r;
    r.status = status;
    r.error = error;
    r.reason = std::move(reason);
    return r;
}

RegularFileResult SystemFailure(int error)
{
    return Result(FileRead::Failed, error, std::strerror(error));
}

RegularFileResult TooLarge(std::size_t maxBytes)
{
    return Result(FileRead::TooLarge, 0, "larger than " + std::to_string(maxBytes) + " bytes");
}

class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

RegularFileResult ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string* content)
{
    if (content)
        content->clear();
    struct stat entry {};
    if (::lstat(path.c_str(), &entry) != 0) {
        const int error = errno;
        if (error == ENOENT)
            return Result(FileRead::Missing, error, "no such file");
        return SystemFailure(error);
    }
    // A link is followed, but what it leads to must be a regular file as well;
    // checking before the open keeps device files from being opened at all.
    struct stat target {};
    if (::stat(path.c_str(), &target) != 0)
        return SystemFailure(errno);
    if (!S_ISREG(target.st_mode))
        return Result(FileRead::NotRegular, 0, "not a regular file");

    // Non-blocking: should a FIFO take the file's place after the check, the
    // open still returns at once and the check below refuses it.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0)
        return SystemFailure(errno);
    struct stat opened {};
    if (::fstat(fd.get(), &opened) != 0)
        return SystemFailure(errno);
    if (!S_ISREG(opened.st_mode))
        return Result(FileRead::NotRegular, 0, "not a regular file");
    if (static_cast<unsigned long long>(opened.st_size) > maxBytes)
        return TooLarge(maxBytes);

    std::string data;
    data.reserve(static_cast<std::size_t>(opened.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return SystemFailure(errno);
        }
        if (n == 0)
            break;
        if (data.size() + static_cast<std::size_t>(n) > maxBytes)
            return TooLarge(maxBytes);
        data.append(buffer, static_cast<std::size_t>(n));
    }
    if (content)
        content->swap(data);
    return Result(FileRead::Ok, 0, std::string());
}

} // namespace UTIL

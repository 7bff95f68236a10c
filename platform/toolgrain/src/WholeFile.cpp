#include <toolgrain/WholeFile.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace UTIL {
namespace {

bool Fail(std::string* reason, int error, int* code = nullptr)
{
    if (reason)
        *reason = std::strerror(error);
    if (code)
        *code = error;
    return false;
}

bool WriteAll(int fd, const std::string& content)
{
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The temporary file of a write is path followed by this, its X's replaced.
const char kTemporarySuffix[] = ".XXXXXX";

bool IsTemporaryOf(const std::string& name, const std::string& base)
{
    const std::size_t suffix = sizeof kTemporarySuffix - 1;
    if (name.size() != base.size() + suffix || name.compare(0, base.size(), base) != 0 ||
        name[base.size()] != '.')
        return false;
    for (std::size_t i = base.size() + 1; i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

bool Exists(const std::string& path)
{
    struct stat entry {};
    return ::lstat(path.c_str(), &entry) == 0;
}

} // namespace

bool WriteWholeFile(const std::string& path, const std::string& content, std::string* reason, int* error)
{
    std::string temp = path + kTemporarySuffix;
    const int fd = ::mkstemp(&temp[0]);
    if (fd < 0)
        return Fail(reason, errno, error);
    const bool written = WriteAll(fd, content) && ::fsync(fd) == 0;
    const int writeError = errno;
    if (::close(fd) != 0 || !written) {
        const int failure = written ? errno : writeError;
        ::unlink(temp.c_str());
        return Fail(reason, failure, error);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int failure = errno;
        ::unlink(temp.c_str());
        return Fail(reason, failure, error);
    }
    return true;
}

int RemoveLeftoverTemporaries(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return 0;
    std::vector<std::string> found;
    while (const dirent* entry = ::readdir(dir))
        if (IsTemporaryOf(entry->d_name, base))
            found.push_back(folder + "/" + entry->d_name);
    ::closedir(dir);
    int removed = 0;
    for (const std::string& temp : found) {
        struct stat entry {};
        if (::lstat(temp.c_str(), &entry) == 0 && S_ISREG(entry.st_mode) && ::unlink(temp.c_str()) == 0)
            ++removed;
    }
    return removed;
}

bool MoveAside(const std::string& path, std::string* movedTo, std::string* reason)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path + ".bad-" + stamp;
    std::string target = base;
    for (int n = 2; Exists(target); ++n)
        target = base + "-" + std::to_string(n);
    if (::rename(path.c_str(), target.c_str()) != 0)
        return Fail(reason, errno);
    if (movedTo)
        *movedTo = target;
    return true;
}

} // namespace UTIL

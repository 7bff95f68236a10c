/*
 * Recognises dump files by the exact shape of their names and deletes the oldest beyond a given
 * number. PruneDumps gathers the matching regular files of one directory, sorts them newest first
 * and unlinks the tail of the list. ProgramDirectory stands apart and finds the folder of the
 * running executable.
 */
#include <crash/DumpPruning.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace crash {
namespace {

bool Digits(const std::string& text, std::size_t at, std::size_t count)
{
    if (at + count > text.size() || count == 0)
        return false;
    for (std::size_t i = at; i < at + count; ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

struct Dump {
    std::string name;
    struct timespec modified;
};

bool Newer(const Dump& a, const Dump& b)
{
    if (a.modified.tv_sec != b.modified.tv_sec)
        return a.modified.tv_sec > b.modified.tv_sec;
    if (a.modified.tv_nsec != b.modified.tv_nsec)
        return a.modified.tv_nsec > b.modified.tv_nsec;
    // Equal times fall back to the name, which keeps the order fixed; for one prefix the later
    // date and time sorts first.
    return a.name > b.name;
}

} // namespace

bool IsDumpName(const std::string& name, const std::string& prefix)
{
    // <prefix>-yyyyMMdd-hhmmss-<pid>.dmp
    const std::size_t fixed = prefix.size() + 1 + 8 + 1 + 6 + 1;
    // This length check keeps the fixed positions below in bounds and pidLength from wrapping. For
    // prefix "app", "app-20240131-235959-42.dmp" has 26 characters and fixed is 20, so pidLength
    // is 2.
    if (name.size() < fixed + 1 + 4 || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    std::size_t at = prefix.size();
    if (name[at] != '-' || !Digits(name, at + 1, 8) || name[at + 9] != '-' || !Digits(name, at + 10, 6) ||
        name[at + 16] != '-')
        return false;
    const std::size_t pidLength = name.size() - fixed - 4;
    return Digits(name, fixed, pidLength) && name.compare(name.size() - 4, 4, ".dmp") == 0;
}

std::vector<std::string> PruneDumps(const std::string& dir, const std::string& prefix, std::size_t keep)
{
    std::vector<Dump> dumps;
    if (DIR* folder = ::opendir(dir.c_str())) {
        while (const dirent* entry = ::readdir(folder)) {
            const std::string name = entry->d_name;
            struct stat info {};
            // Symbolic links are not followed, so a link with a matching name fails the
            // regular-file test and is left alone.
            if (!IsDumpName(name, prefix) || ::fstatat(::dirfd(folder), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
                !S_ISREG(info.st_mode))
                continue;
            dumps.push_back({name, info.st_mtim});
        }
        ::closedir(folder);
    }
    std::vector<std::string> removed;
    if (dumps.size() <= keep)
        return removed;
    std::sort(dumps.begin(), dumps.end(), Newer);
    // With keep 0 all matches go. A file that can't be unlinked is skipped and not reported.
    for (std::size_t i = keep; i < dumps.size(); ++i)
        if (::unlink((dir + "/" + dumps[i].name).c_str()) == 0)
            removed.push_back(dumps[i].name);
    return removed;
}

std::string ProgramDirectory()
{
    char path[PATH_MAX];
    // readlink adds no NUL, so the string is built from the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return std::string();
    const std::string program(path, static_cast<std::size_t>(n));
    const std::size_t slash = program.rfind('/');
    // The root keeps its slash: "/app" gives "/", while "/opt/x/app" gives "/opt/x".
    return slash == std::string::npos ? std::string() : program.substr(0, slash == 0 ? 1 : slash);
}

} // namespace crash

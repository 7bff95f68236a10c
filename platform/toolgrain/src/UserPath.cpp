/*
 * Chooses the folder for this user's data and creates it if needed. The preferred place comes from
 * the environment or the home directory; if it cannot be made a directory, a private folder under
 * the runtime directory takes over, and the result records which case applied.
 */
#include <toolgrain/Util.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace UTIL {
namespace {

std::string envOrEmpty(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string homeDir()
{
    std::string home = envOrEmpty("HOME");
    if (!home.empty())
        return home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when there is no fixed limit, so 16384 bytes are used then.
    std::vector<char> buf(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd pw{};
    passwd* found = nullptr;
    // A user without an entry yields 0 with found left null, so both are checked. The strings lie
    // in buf, hence the copy on return.
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    // Never a folder others share: without a home there is no data directory.
    return std::string();
}

std::string withoutTrailingSlash(std::string path)
{
    // "/data//" becomes "/data", while "/" alone stays as it is.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string preferredUserPath()
{
    std::string dir = envOrEmpty("VELMORA_USER_DIR");
    if (dir.empty()) {
        std::string dataHome = envOrEmpty("XDG_DATA_HOME");
        // Relative XDG paths are invalid and must be ignored.
        if (dataHome.empty() || dataHome.front() != '/') {
            const std::string home = homeDir();
            if (home.empty())
                return std::string();
            dataHome = home + "/.local/share";
        }
        // With HOME=/home/u and no other variable set, this gives /home/u/.local/share/Velmora.
        dir = withoutTrailingSlash(dataHome) + "/Velmora";
    }
    return withoutTrailingSlash(dir);
}

bool isDirectory(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

// A real directory (not a link) of this user that nobody else may enter.
bool isPrivateDirectory(const std::string& path)
{
    struct stat st {};
    // The mask covers the group and other bits: 0700 passes, 0750 leaves 050 and is refused.
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 077) == 0;
}

// "Velmora" in this user's runtime directory, made private; empty when there
// is no such place.
std::string privateFallback()
{
    const std::string runtime = withoutTrailingSlash(envOrEmpty("XDG_RUNTIME_DIR"));
    if (runtime.empty() || runtime.front() != '/' || !isPrivateDirectory(runtime))
        return std::string();
    const std::string dir = runtime + "/Velmora";
    // An existing entry is accepted here only because the check below still decides whether it is
    // a private directory.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return std::string();
    return isPrivateDirectory(dir) ? dir : std::string();
}

} // namespace

CUtil::UserPath CUtil::resolveUserPath()
{
    UserPath choice;
    choice.preferred = preferredUserPath();
    std::error_code ec;
    if (!choice.preferred.empty())
        std::filesystem::create_directories(choice.preferred, ec);
    // The error from creating is ignored; what counts is whether a directory is there now.
    if (!choice.preferred.empty() && isDirectory(choice.preferred)) {
        choice.path = choice.preferred;
        choice.usable = true;
        return choice;
    }
    const std::string fallback = privateFallback();
    if (!fallback.empty()) {
        choice.path = fallback;
        choice.fallback = true;
        choice.usable = true;
        return choice;
    }
    // Neither place works: the preferred path is still reported, without being marked usable.
    choice.path = choice.preferred;
    return choice;
}

std::string CUtil::getUserPath()
{
    return resolveUserPath().path;
}

} // namespace UTIL

#include <toolgrain/Util.h>

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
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
    std::vector<char> buf(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd pw{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return "/tmp";
}

std::string withoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

std::string CUtil::getUserPath()
{
    std::string dir = envOrEmpty("VELMORA_USER_DIR");
    if (dir.empty()) {
        std::string dataHome = envOrEmpty("XDG_DATA_HOME");
        // Relative XDG paths are invalid and must be ignored.
        if (dataHome.empty() || dataHome.front() != '/')
            dataHome = homeDir() + "/.local/share";
        dir = withoutTrailingSlash(dataHome) + "/Velmora";
    }
    dir = withoutTrailingSlash(dir);

    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir;
}

} // namespace UTIL

/*
 * Loads a shared library from the folder of the module that contains a given address.
 */
#include <toolgrain/SiblingLibrary.h>

#include <dlfcn.h>

namespace UTIL {

std::string LibraryDirOf(const void* anchor)
{
    Dl_info info{};
    if (!dladdr(anchor, &info) || !info.dli_fname)
        return std::string();
    const std::string file = info.dli_fname;
    const std::string::size_type slash = file.rfind('/');
    return slash == std::string::npos ? std::string(".") : file.substr(0, slash);
}

void* OpenSiblingLibrary(const void* anchor, const char* fileName, std::string* error)
{
    const std::string dir = LibraryDirOf(anchor);
    // A path with a slash makes dlopen skip its library search; the bare name, used when the
    // folder is unknown, goes through it.
    const std::string path = dir.empty() ? std::string(fileName) : dir + "/" + fileName;
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle && error) {
        const char* text = dlerror();
        *error = text ? text : path + ": cannot be loaded";
    }
    return handle;
}

} // namespace UTIL

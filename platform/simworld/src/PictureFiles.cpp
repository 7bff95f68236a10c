/*
 * Brings slash-separated picture paths into one normal form and uses it to list folders, choose
 * where an upload goes and find a background picture. NormalPath() does the checking for the other
 * functions, so a file whose path it refuses is neither listed nor matched. A bare name falls back
 * to kPictureFolder when no folder is given.
 */
#include <simworld/PictureFiles.h>

#include <algorithm>

namespace velmora {
namespace sim {
namespace pictures {

const char* const kPictureFolder = "background";

namespace {

std::string folderOf(const std::string& normal)
{
    const auto slash = normal.rfind('/');
    return slash == std::string::npos ? std::string() : normal.substr(0, slash);
}

} // namespace

// Outer slashes are trimmed, so "/a/b/" gives "a/b", while "a//b" and "a/../b" are refused for an
// empty or dotted part. An empty path or "/" succeeds with an empty result, so callers that need a
// file must test for it. out is written only on success.
bool NormalPath(const std::string& path, std::string* out)
{
    std::size_t begin = 0;
    std::size_t end = path.size();
    while (begin < end && path[begin] == '/')
        ++begin;
    while (end > begin && path[end - 1] == '/')
        --end;
    const std::string inner = path.substr(begin, end - begin);
    std::size_t start = 0;
    while (!inner.empty() && start <= inner.size()) {
        const auto slash = std::min(inner.find('/', start), inner.size());
        const std::string part = inner.substr(start, slash - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        start = slash + 1;
    }
    *out = inner;
    return true;
}

bool SamePath(const SimFile& file, const std::string& normalPath)
{
    std::string own;
    return NormalPath(file.path, &own) && own == normalPath;
}

bool ListFolder(const std::vector<SimFile>& files, const std::string& folder, std::size_t maxCount,
                std::vector<SimFile>* out)
{
    std::string listed;
    if (!NormalPath(folder, &listed))
        return false;
    out->clear();
    for (const SimFile& f : files) {
        if (out->size() >= maxCount)
            break;
        std::string path;
        if (!NormalPath(f.path, &path))
            continue;
        // For folder "a", "a/b.png" is listed as "b.png" and "a/c/d.png" is left out; an empty
        // folder lists files at any depth by whole path.
        if (listed.empty())
            out->push_back(SimFile{path, f.size});
        else if (folderOf(path) == listed)
            out->push_back(SimFile{path.substr(listed.size() + 1), f.size});
    }
    return true;
}

bool UploadPath(const std::string& name, const std::string& folder, std::string* out)
{
    std::string normalName;
    std::string normalFolder;
    if (!NormalPath(name, &normalName) || normalName.empty() || name.back() == '/' ||
        !NormalPath(folder, &normalFolder))
        return false;
    // A name that brings its own folder must agree with the given one: "x/a.png" with folder "y"
    // is refused.
    if (normalName.find('/') != std::string::npos) {
        if (!normalFolder.empty() && folderOf(normalName) != normalFolder)
            return false;
        *out = normalName;
        return true;
    }
    *out = (normalFolder.empty() ? std::string(kPictureFolder) : normalFolder) + "/" + normalName;
    return true;
}

const SimFile* BackgroundFile(const std::vector<SimFile>& files, const std::string& name)
{
    std::string path;
    if (!NormalPath(name, &path) || path.empty())
        return nullptr;
    // The raw name is tested, so "/a.png" is looked up at the top level, not in kPictureFolder.
    if (name.find('/') == std::string::npos)
        path = std::string(kPictureFolder) + "/" + path;
    auto it = std::find_if(files.begin(), files.end(), [&](const SimFile& f) { return SamePath(f, path); });
    return it == files.end() ? nullptr : &*it;
}

} // namespace pictures
} // namespace sim
} // namespace velmora

// Picture files of the decoder: listed by folder (names within the folder),
// uploaded from local files (an upload to the root lands in the picture
// folder), removed by path; the rules are simworld's PictureFiles.
#include "SplitOps.h"

#include <vqnetsdk/VqNetWall.h>

#include <simworld/Keepable.h>
#include <simworld/PictureFiles.h>

#include <algorithm>
#include <sys/stat.h>

using namespace vqnet;
using velmora::sim::SimFile;
namespace pictures = velmora::sim::pictures;

namespace {

// 1 GiB, 1073741824 bytes; a file of exactly this size is still accepted.
constexpr long long kMaxFileSize = 1LL << 30;
// Limits new entries only; uploading over a listed path works even when the list is full.
constexpr std::size_t kMaxFiles = 1024;

// Size of a readable regular file, -1 when it is none.
long long localFileSize(const char* path)
{
    // Directories, devices and other non-regular files are refused here, before the open.
    struct stat st {};
    if (::stat(path, &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    // stat can succeed on a file that this process may not read, so opening it is the test for
    // that. The contents are not read.
    FILE* f = std::fopen(path, "rb");
    if (!f)
        return -1;
    std::fclose(f);
    return static_cast<long long>(st.st_size);
}

} // namespace

VQNET_API int VQNET_ListRemoteFile(long lLoginId, const VQ_IN_LIST_REMOTE_FILE* pInParam,
                                   VQ_OUT_LIST_REMOTE_FILE* pOutParam, int nWaitTime)
{
    return readWalls("VQNET_ListRemoteFile", lLoginId, nWaitTime, [&](SimEdit& e) {
        if (!sized(pInParam) || !sized(pOutParam) || !validArray(pOutParam->pstuFiles, pOutParam->nMaxFileCount))
            return SimStatus::InvalidParam;
        std::vector<SimFile> listed;
        // The caller's capacity is passed as the listing limit. The loop below writes every listed
        // entry without a further bound, so the array depends on ListFolder keeping to that limit.
        if (!pictures::ListFolder(e.dec.files, textOf(pInParam->pszPath),
                                  static_cast<std::size_t>(std::max(0, pOutParam->nMaxFileCount)), &listed))
            return SimStatus::InvalidParam;
        int n = 0;
        for (const SimFile& f : listed) {
            VQ_REMOTE_FILE_INFO& info = pOutParam->pstuFiles[n++];
            std::memset(&info, 0, sizeof info);
            info.dwSize = sizeof info;
            // A size up to kMaxFileSize fits in 32 bits, so the cast keeps its value.
            info.nFileLength = static_cast<uint32_t>(f.size);
            setField(info.szPath, f.path);
        }
        pOutParam->nRetFileCount = n;
        return SimStatus::Ok;
    });
}

VQNET_API int VQNET_UploadRemoteFile(long lLoginId, const VQ_IN_UPLOAD_REMOTE_FILE* pInParam, VQ_OUT_RESULT* pOutParam,
                                     int nWaitTime)
{
    // The steps are taken one by one here, instead of through editWalls, so that the local file
    // can be examined between the checks and the edit.
    if (!beginCall("VQNET_UploadRemoteFile", lLoginId, nWaitTime, nullptr))
        return 0;
    if (!sized(pInParam) || !optionalResult(pOutParam) || !pInParam->pszFileSrc || !pInParam->pszFileDst)
        return fail(VQ_ERR_INVALID_PARAM);
    std::string path;
    // The longest path accepted has 254 characters.
    if (!pictures::UploadPath(pInParam->pszFileDst, textOf(pInParam->pszFolderDst), &path) || path.size() >= 255)
        return fail(VQ_ERR_INVALID_PARAM);
    // The local file is read before the decoder is touched, outside its lock.
    const long long size = localFileSize(pInParam->pszFileSrc);
    // The -1 of an unreadable file and a size above the limit end in the same error; an empty file
    // passes.
    if (size < 0 || size > kMaxFileSize)
        return fail(VQ_ERR_FILE);
    return applyEdit(lLoginId, [&](SimEdit& e) {
        auto& files = e.dec.files;
        auto it = std::find_if(files.begin(), files.end(), [&](const SimFile& f) { return pictures::SamePath(f, path); });
        // Uploading to a known path replaces the size in place. No entry is added, so the count
        // and storage checks are not needed.
        if (it != files.end()) {
            it->size = size;
            return SimStatus::Ok;
        }
        const SimFile added{path, size};
        // keptGrows comes last so that it is asked only about an entry that passed the other
        // tests. Removal calls it with the same amount negated.
        if (files.size() >= kMaxFiles || !velmora::sim::keepableFile(added) ||
            !e.keptGrows(velmora::sim::keptBytes(added)))
            return SimStatus::InvalidParam;
        files.push_back(added);
        return SimStatus::Ok;
    });
}

VQNET_API int VQNET_RemoveRemoteFiles(long lLoginId, const VQ_IN_REMOVE_REMOTE_FILES* pInParam,
                                      VQ_OUT_RESULT* pOutParam, int nWaitTime)
{
    return editWalls("VQNET_RemoveRemoteFiles", lLoginId, nWaitTime, [&](SimEdit& e) {
        if (!sized(pInParam) || !optionalResult(pOutParam) || pInParam->nFileCount < 1 || !pInParam->pszFiles)
            return SimStatus::InvalidParam;
        // All paths are normalised before the list is touched; one null, malformed or empty path
        // refuses the whole request.
        std::vector<std::string> paths;
        for (int i = 0; i < pInParam->nFileCount; ++i) {
            std::string path;
            if (!pInParam->pszFiles[i] || !pictures::NormalPath(pInParam->pszFiles[i], &path) || path.empty())
                return SimStatus::InvalidParam;
            paths.push_back(path);
        }
        auto& files = e.dec.files;
        auto named = [&](const SimFile& f) {
            return std::any_of(paths.begin(), paths.end(), [&](const std::string& p) { return pictures::SamePath(f, p); });
        };
        // Removal is all or nothing: if the first path exists and the second does not, the first
        // file stays as well.
        for (const auto& p : paths)
            if (std::none_of(files.begin(), files.end(), [&](const SimFile& f) { return pictures::SamePath(f, p); }))
                return SimStatus::NoSuchObject;
        // Goes over the files and not the paths, so a file named twice in the request gives its
        // bytes back once. It has to run before the erase, while the entries are still there to be
        // measured.
        for (const SimFile& f : files)
            if (named(f))
                e.keptGrows(-velmora::sim::keptBytes(f));
        files.erase(std::remove_if(files.begin(), files.end(), named), files.end());
        return SimStatus::Ok;
    });
}

#pragma once

// The picture files a simulated decoder keeps, as its file calls and its
// block backgrounds name them. Paths are relative to the decoder's root (a
// leading "/" names the root too); the decoder keeps background pictures in
// its folder "background": an upload to the root lands there, and a
// background named without a folder is a picture of that folder.

#include <simworld/SimWorldExport.h>
#include <simworld/WallModel.h>

#include <string>
#include <vector>

namespace velmora {
namespace sim {
namespace pictures {

// The folder of background pictures.
extern SIMWORLD_API const char* const kPictureFolder;

// The path without a leading or trailing "/"; empty for the root. False for
// a path with an empty, "." or ".." part inside.
SIMWORLD_API bool NormalPath(const std::string& path, std::string* out);

// The file's path equals that normal path.
SIMWORLD_API bool SamePath(const SimFile& file, const std::string& normalPath);

// The listing of a folder: for the root every file by its whole path, else
// the files directly in the folder by their names in it; at most maxCount.
// False for a folder that is not a path.
SIMWORLD_API bool ListFolder(const std::vector<SimFile>& files, const std::string& folder, std::size_t maxCount,
                             std::vector<SimFile>* out);

// Where an upload of name into folder lands: a root folder (empty or "/")
// means the picture folder; a name with "/" is a path of its own, whose
// folder must then be the destination folder (when that is not the root).
// False for a name or folder that is not a path.
SIMWORLD_API bool UploadPath(const std::string& name, const std::string& folder, std::string* out);

// The file a block background names: a name without "/" in the picture
// folder, else the path. Null when the decoder has no such file.
SIMWORLD_API const SimFile* BackgroundFile(const std::vector<SimFile>& files, const std::string& name);

} // namespace pictures
} // namespace sim
} // namespace velmora

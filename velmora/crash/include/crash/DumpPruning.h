#pragma once

// Crash dumps are large (a full-memory core each) and a crash loop writes one
// per start, so each start keeps only the newest few of its own prefix.

#include <cstddef>
#include <string>
#include <vector>

namespace crash {

// Whether `name` is a dump name of `prefix`: "<prefix>-<yyyyMMdd>-<hhmmss>-<pid>.dmp".
bool IsDumpName(const std::string& name, const std::string& prefix);

// Removes from `dir` every dump of `prefix` (regular files only, links left
// alone) but the `keep` newest (by modification time, then name). Returns
// the names removed; a name that could not be removed is left out of it.
std::vector<std::string> PruneDumps(const std::string& dir, const std::string& prefix, std::size_t keep);

// The folder of the running program (from /proc/self/exe); empty when unknown.
std::string ProgramDirectory();

} // namespace crash

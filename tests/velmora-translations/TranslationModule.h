// One translation module as the build declares it (velmora_translations).
#pragma once

#include <vector>

struct TranslationModule {
    const char* name;
    std::vector<const char*> tsFiles;
    std::vector<const char*> scanFolders;
};

#include <ostream>

// Test names and failure messages show the module's name.
inline void PrintTo(const TranslationModule& module, std::ostream* os)
{
    *os << module.name;
}

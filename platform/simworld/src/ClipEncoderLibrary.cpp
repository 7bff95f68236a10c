/*
 * Opens the clip encoder library once per process and looks up its entry points by name, giving
 * null on failure.
 */
#include "ClipEncoderApi.h"

#include <toolgrain/SiblingLibrary.h>

#include <dlfcn.h>

#include <cstdio>
#include <string>

namespace velmora {
namespace sim {

void* clipEncoderEntry(const char* name)
{
    // A failed open is kept as well, so later calls return null without trying or printing again.
    static void* const library = [] {
        std::string error;
        void* opened =
            UTIL::OpenSiblingLibrary(reinterpret_cast<const void*>(&clipEncoderEntry), kClipEncoderLibrary, &error);
        if (!opened)
            std::fprintf(stderr, "simulated camera: no clip encoder (%s)\n", error.c_str());
        return opened;
    }();
    void* entry = library ? dlsym(library, name) : nullptr;
    if (library && !entry)
        std::fprintf(stderr, "simulated camera: no clip encoder (%s)\n", name);
    return entry;
}

} // namespace sim
} // namespace velmora

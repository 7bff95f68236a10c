// Any bytes as a decoder's still picture for the display-region panel: a
// display-sized picture, a refusal or nothing, never a crash; and within the
// bounds of the panel's decoding work, checked after every input: under 1 s
// for the input (the runner's -timeout ends a longer one) and under 1 GiB for
// the whole process at its peak.
#include "settings/PreviewPicture.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QSize display(256, 144);
    const auto start = std::chrono::steady_clock::now();
    const WallSettings::PreviewPicture picture = WallSettings::PreviewFromCapture(
        reinterpret_cast<const char*>(data), static_cast<int>(size > 0x7fffffff ? 0x7fffffff : size), display);
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (picture.result == WallSettings::PreviewPicture::Shown && picture.image.size() != display)
        std::abort();
    if (picture.result != WallSettings::PreviewPicture::Shown && !picture.image.isNull())
        std::abort();
    if (seconds > 1) {
        std::fprintf(stderr, "one picture took %.1f s\n", seconds);
        std::abort();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    if (usage.ru_maxrss > 1024L * 1024) { // KiB
        std::fprintf(stderr, "the process peaked at %ld KiB\n", usage.ru_maxrss);
        std::abort();
    }
    return 0;
}

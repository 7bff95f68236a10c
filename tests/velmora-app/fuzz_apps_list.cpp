// Any bytes as the home page's application list: a list or a clear error, never a crash.
#include "MainPage/AppsFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<tagAppInfo> apps;
    QString error;
    ParseAppsText(reinterpret_cast<const char*>(data), size, &apps, &error);
    return 0;
}

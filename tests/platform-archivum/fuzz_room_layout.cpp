// Any bytes as a room layout: a layout or a clear reason, never a crash.
#include <archivum/QArchivum.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QArchivum::ConfigureInfo info;
    if (!QArchivum::ParseConfigure(QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size)),
                                   "fuzz.json", info) &&
        QArchivum::getLastError().isEmpty())
        __builtin_trap(); // a refusal always says why
    return 0;
}

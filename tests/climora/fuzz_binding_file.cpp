// Any bytes as the room-equipment page's binding file: records or a refusal,
// never a crash, never a text past its field.
#include "store/CAmbixComponentStore.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<AmbixDeviceInfo> records;
    if (!CAmbixComponentStore::ParseRecords(QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size)),
                                            records))
        return 0;
    for (const AmbixDeviceInfo& r : records)
        if (strnlen(r.ID, sizeof r.ID) == sizeof r.ID || strnlen(r.name, sizeof r.name) == sizeof r.name ||
            strnlen(r.type, sizeof r.type) == sizeof r.type || r.bBind > 1)
            __builtin_trap();
    return 0;
}

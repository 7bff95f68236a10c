#pragma once
// Byte ranges of the simulated SDKs' fixed records: their answers clear only
// what they write, as a record can be megabytes of room for a few entries.

#include <cstddef>
#include <cstring>

namespace velmora {
namespace sim {

// Zeroes the bytes of a record from one field's offset up to (not including)
// another's.
template <typename Record>
void clearBetween(Record* r, std::size_t from, std::size_t to)
{
    std::memset(reinterpret_cast<unsigned char*>(r) + from, 0, to - from);
}

} // namespace sim
} // namespace velmora

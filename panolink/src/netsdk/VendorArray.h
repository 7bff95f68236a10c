#pragma once

// Device records on the heap. The device SDK's records are large (a window
// record is over 100 KiB, a wall configuration over 2 MiB) and their counts
// come from the device, so they are allocated without throwing: a failed
// allocation is an answer the caller handles, not an exception. They are
// plain C records, taken zeroed from calloc, which gets large blocks zeroed
// from the system instead of clearing them a second time.

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <type_traits>

namespace Panolink {

template <typename T>
class VendorArray {
    static_assert(std::is_trivial<T>::value, "device records are plain C records");

public:
    VendorArray() = default;
    // count zeroed records; empty (ok() false) when they cannot be had.
    explicit VendorArray(std::size_t count)
        : m_p(static_cast<T*>(std::calloc(count ? count : 1, sizeof(T)))), m_count(m_p ? count : 0)
    {
    }

    bool ok() const { return m_p != nullptr; }
    std::size_t size() const { return m_count; }
    T* get() const { return m_p.get(); }
    T& operator[](std::size_t i) const { return m_p.get()[i]; }
    T* begin() const { return m_p.get(); }
    T* end() const { return m_p.get() + m_count; }
    // Byte size of the whole array, as the SDKs take it.
    std::size_t bytes() const { return m_count * sizeof(T); }
    void reset()
    {
        m_p.reset();
        m_count = 0;
    }

private:
    struct Free {
        void operator()(T* p) const { std::free(p); }
    };
    std::unique_ptr<T, Free> m_p;
    std::size_t m_count = 0;
};

// Sets each record's leading size field, as the device SDK expects (a
// VendorArray or the ReusedRecords kept between reads).
template <typename Records>
void SizeEach(const Records& records)
{
    for (auto& record : records)
        record.dwSize = sizeof record;
}

} // namespace Panolink

/*
 * Holds a string that keeps short texts in an array inside the object and longer ones in a heap
 * block it owns. m_data points at whichever is in use, and m_data[m_size] is zero after each
 * change, so the text can be passed as a C string. Constructors start from the empty inline state
 * and then go through assign, append or move assignment; grow swaps in a bigger block when the
 * text no longer fits. Capacities leave out the terminator.
 */
#include <bedrock/FlexString.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace Varnak {
namespace Bedrock {

flex_string::flex_string() noexcept : m_data(m_inline)
{
    m_inline[0] = '\0';
}

flex_string::flex_string(const char* text) : flex_string()
{
    assign(text);
}

flex_string::flex_string(const char* text, size_type count) : flex_string()
{
    assign(text, count);
}

flex_string::flex_string(size_type count, char ch) : flex_string()
{
    append(count, ch);
}

flex_string::flex_string(const std::string& text) : flex_string()
{
    assign(text.data(), text.size());
}

flex_string::flex_string(const flex_string& other) : flex_string()
{
    assign(other.data(), other.size());
}

flex_string::flex_string(flex_string&& other) noexcept : flex_string()
{
    *this = std::move(other);
}

flex_string::~flex_string()
{
    if (!isInline())
        delete[] m_data;
}

flex_string& flex_string::operator=(const flex_string& other)
{
    if (this != &other)
        assign(other.data(), other.size());
    return *this;
}

flex_string& flex_string::operator=(flex_string&& other) noexcept
{
    if (this == &other)
        return *this;
    if (other.isInline()) {
        // Short texts always fit the inline area, so this cannot allocate.
        std::memcpy(m_inline, other.m_inline, other.m_size + 1);
        if (!isInline())
            delete[] m_data;
        m_data = m_inline;
        m_capacity = inline_capacity;
    } else {
        if (!isInline())
            delete[] m_data;
        m_data = other.m_data;
        m_capacity = other.m_capacity;
        // The source goes back to its inline area; otherwise both destructors would free the same
        // block.
        other.m_data = other.m_inline;
        other.m_capacity = inline_capacity;
    }
    m_size = other.m_size;
    other.m_size = 0;
    other.m_inline[0] = '\0';
    return *this;
}

flex_string& flex_string::assign(const char* text)
{
    return assign(text, text != nullptr ? std::strlen(text) : 0);
}

flex_string& flex_string::assign(const char* text, size_type count)
{
    if (text == nullptr)
        count = 0;
    if (count > m_capacity) {
        // The source may lie inside this string: copy before freeing.
        flex_string copy;
        copy.grow(count);
        std::memcpy(copy.m_data, text, count);
        copy.m_size = count;
        copy.m_data[count] = '\0';
        // The copy is on the heap by now, so the move hands over its block and frees the old one,
        // after the text has been read.
        return *this = std::move(copy);
    }
    // memmove, since the source may overlap this buffer, for instance as a tail of the same
    // string.
    if (count > 0)
        std::memmove(m_data, text, count);
    m_size = count;
    m_data[count] = '\0';
    return *this;
}

flex_string& flex_string::append(const char* text)
{
    return append(text, text != nullptr ? std::strlen(text) : 0);
}

flex_string& flex_string::append(const char* text, size_type count)
{
    if (text == nullptr || count == 0)
        return *this;
    if (m_size + count > m_capacity) {
        // Keep the source alive across a reallocation of this string.
        const flex_string copy(text, count);
        // At least doubling keeps repeated appends cheap: with capacity 100 and size 90, adding 20
        // asks for max(110, 200) = 200.
        grow(std::max(m_size + count, m_capacity * 2));
        std::memcpy(m_data + m_size, copy.data(), count);
    } else {
        std::memmove(m_data + m_size, text, count);
    }
    m_size += count;
    m_data[m_size] = '\0';
    return *this;
}

flex_string& flex_string::append(size_type count, char ch)
{
    if (m_size + count > m_capacity)
        grow(std::max(m_size + count, m_capacity * 2));
    std::memset(m_data + m_size, ch, count);
    m_size += count;
    m_data[m_size] = '\0';
    return *this;
}

// The buffer is kept, so refilling up to the old capacity does not allocate.
void flex_string::clear() noexcept
{
    m_size = 0;
    m_data[0] = '\0';
}

void flex_string::reserve(size_type capacity)
{
    if (capacity > m_capacity)
        grow(capacity);
}

void flex_string::resize(size_type count, char ch)
{
    if (count > m_size) {
        append(count - m_size, ch);
    } else {
        m_size = count;
        m_data[count] = '\0';
    }
}

// capacity must be at least m_size, because the whole text is copied along with its terminator.
// Pointers into the old buffer must not be used afterwards.
void flex_string::grow(size_type capacity)
{
    char* bigger = new char[capacity + 1];
    std::memcpy(bigger, m_data, m_size + 1);
    if (!isInline())
        delete[] m_data;
    m_data = bigger;
    m_capacity = capacity;
}

// Bytes compare as unsigned. When the common part is equal the shorter text sorts first, so "ab"
// against "abc" gives -1.
int flex_string::compare(const char* text) const noexcept
{
    if (text == nullptr)
        text = "";
    const size_type n = std::strlen(text);
    const int r = std::memcmp(m_data, text, std::min(m_size, n));
    if (r != 0)
        return r;
    return m_size < n ? -1 : (m_size > n ? 1 : 0);
}

int flex_string::compare(const flex_string& other) const noexcept
{
    const int r = std::memcmp(m_data, other.m_data, std::min(m_size, other.m_size));
    if (r != 0)
        return r;
    return m_size < other.m_size ? -1 : (m_size > other.m_size ? 1 : 0);
}

flex_string::size_type flex_string::find(char ch, size_type pos) const noexcept
{
    if (pos >= m_size)
        return npos;
    const void* hit = std::memchr(m_data + pos, ch, m_size - pos);
    return hit != nullptr ? static_cast<size_type>(static_cast<const char*>(hit) - m_data) : npos;
}

flex_string::size_type flex_string::find(const char* text, size_type pos) const noexcept
{
    if (text == nullptr)
        return npos;
    const size_type n = std::strlen(text);
    // Testing pos first keeps m_size - pos from wrapping around.
    if (pos > m_size || n > m_size - pos)
        return npos;
    const char* hit = std::search(m_data + pos, m_data + m_size, text, text + n);
    // An empty text is found at pos itself, even at the very end: "" from 3 in "abc" gives 3.
    return hit != m_data + m_size || n == 0 ? static_cast<size_type>(hit - m_data) : npos;
}

flex_string::size_type flex_string::rfind(char ch, size_type pos) const noexcept
{
    if (m_size == 0)
        return npos;
    // i runs one above the index tested, so the unsigned counter can stop after index 0. For '/'
    // in "a/b/c" with a large pos, i starts at 5, index 4 fails and 3 is returned.
    for (size_type i = std::min(pos, m_size - 1) + 1; i-- > 0;)
        if (m_data[i] == ch)
            return i;
    return npos;
}

// Both arguments are clamped: "hello" from 3 with count 10 gives "lo", and a pos past the end
// gives an empty string.
flex_string flex_string::substr(size_type pos, size_type count) const
{
    if (pos > m_size)
        pos = m_size;
    return flex_string(m_data + pos, std::min(count, m_size - pos));
}

} // namespace Bedrock
} // namespace Varnak

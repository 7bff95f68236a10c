/*
 * Gives the library a text type that keeps its length and reaches its characters through one
 * pointer, whether they lie in the object or on the heap, so the accessors need no case
 * distinction. The overloads for single characters and other string types pass their text on to
 * the assign and append forms that take a count. The comparison operators rest on compare, apart
 * from those with std::string, which check the sizes first.
 */
#pragma once

// flex_string: Bedrock's string for its own interface. Texts of up to 31
// characters live inside the object, longer ones on the heap; the interface
// is the commonly used part of std::string's.

#include <bedrock/Export.h>

#include <cstddef>
#include <string>

namespace Varnak {
namespace Bedrock {

class BEDROCK_API flex_string {
public:
    using size_type = std::size_t;
    using value_type = char;
    using iterator = char*;
    using const_iterator = const char*;
    static constexpr size_type npos = static_cast<size_type>(-1);
    static constexpr size_type inline_capacity = 31;

    flex_string() noexcept;
    flex_string(const char* text);
    flex_string(const char* text, size_type count);
    flex_string(size_type count, char ch);
    flex_string(const std::string& text);
    flex_string(const flex_string& other);
    // Only a heap block can change owner by pointer; an inline text lies inside the other object
    // and has to be copied.
    flex_string(flex_string&& other) noexcept;
    ~flex_string();

    flex_string& operator=(const flex_string& other);
    flex_string& operator=(flex_string&& other) noexcept;
    flex_string& operator=(const char* text) { return assign(text); }
    flex_string& operator=(const std::string& text) { return assign(text.data(), text.size()); }
    // ch is a by-value copy, so its address holds for the call even in s = s[0], and the count of
    // 1 makes a terminator unnecessary.
    flex_string& operator=(char ch) { return assign(&ch, 1); }

    flex_string& assign(const char* text);
    flex_string& assign(const char* text, size_type count);
    flex_string& append(const char* text);
    flex_string& append(const char* text, size_type count);
    flex_string& append(size_type count, char ch);
    // In s.append(s) the source pointer is this string's own buffer, which growing may replace.
    flex_string& append(const flex_string& other) { return append(other.data(), other.size()); }
    flex_string& append(const std::string& other) { return append(other.data(), other.size()); }
    flex_string& operator+=(const char* text) { return append(text); }
    flex_string& operator+=(const flex_string& other) { return append(other); }
    flex_string& operator+=(const std::string& other) { return append(other); }
    flex_string& operator+=(char ch) { return append(1, ch); }
    void push_back(char ch) { append(1, ch); }

    void clear() noexcept;
    void reserve(size_type capacity);
    void resize(size_type count, char ch = '\0');

    const char* c_str() const noexcept { return m_data; }
    const char* data() const noexcept { return m_data; }
    // Writing through this pointer leaves m_size as it was: a zero stored at index 2 of a
    // 5-character text still gives size() 5.
    char* data() noexcept { return m_data; }
    size_type size() const noexcept { return m_size; }
    size_type length() const noexcept { return m_size; }
    size_type capacity() const noexcept { return m_capacity; }
    bool empty() const noexcept { return m_size == 0; }

    char& operator[](size_type pos) noexcept { return m_data[pos]; }
    const char& operator[](size_type pos) const noexcept { return m_data[pos]; }
    char& front() noexcept { return m_data[0]; }
    // Needs a non-empty string: at size 0 the index wraps round to npos.
    char& back() noexcept { return m_data[m_size - 1]; }
    iterator begin() noexcept { return m_data; }
    iterator end() noexcept { return m_data + m_size; }
    const_iterator begin() const noexcept { return m_data; }
    const_iterator end() const noexcept { return m_data + m_size; }

    int compare(const char* text) const noexcept;
    int compare(const flex_string& other) const noexcept;
    size_type find(char ch, size_type pos = 0) const noexcept;
    size_type find(const char* text, size_type pos = 0) const noexcept;
    size_type rfind(char ch, size_type pos = npos) const noexcept;
    flex_string substr(size_type pos = 0, size_type count = npos) const;

    std::string str() const { return std::string(m_data, m_size); }
    // Explicit because the constructor from std::string is implicit; with both directions
    // implicit, mixed expressions could become ambiguous.
    explicit operator std::string() const { return str(); }

private:
    bool isInline() const noexcept { return m_data == m_inline; }
    void grow(size_type capacity);

    // Has no default value, unlike its neighbours, so each constructor must set it. It may point
    // into this very object, so a bytewise copy would refer to the old object's buffer.
    char* m_data;
    size_type m_size = 0;
    size_type m_capacity = inline_capacity;
    // One byte more than the capacity, for the terminator: 31 characters fill 32 bytes.
    char m_inline[inline_capacity + 1];
};

inline bool operator==(const flex_string& a, const flex_string& b) noexcept
{
    return a.compare(b) == 0;
}
inline bool operator==(const flex_string& a, const char* b) noexcept
{
    return a.compare(b) == 0;
}
inline bool operator==(const char* a, const flex_string& b) noexcept
{
    return b.compare(a) == 0;
}
inline bool operator==(const flex_string& a, const std::string& b) noexcept
{
    // Both lengths are passed, so characters after an embedded zero count too.
    return a.size() == b.size() && b.compare(0, b.size(), a.data(), a.size()) == 0;
}
inline bool operator==(const std::string& a, const flex_string& b) noexcept
{
    // Picks the overload with the flex_string on the left, so it does not call itself.
    return b == a;
}
inline bool operator!=(const flex_string& a, const flex_string& b) noexcept
{
    return !(a == b);
}
inline bool operator!=(const flex_string& a, const char* b) noexcept
{
    return !(a == b);
}
inline bool operator!=(const flex_string& a, const std::string& b) noexcept
{
    return !(a == b);
}
inline bool operator<(const flex_string& a, const flex_string& b) noexcept
{
    return a.compare(b) < 0;
}

} // namespace Bedrock
} // namespace Varnak

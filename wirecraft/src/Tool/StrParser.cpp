/*
 * Parses and edits a private copy of a text through a cursor. Attach makes the copy, the Consume
 * and Locate methods read forward from the cursor, and the Replace methods rewrite what stands at
 * it. The methods share one SStrParserState, whose buffer, length, cursor and status they keep
 * consistent. Searches go by length rather than by terminator, so zero bytes in the text do not
 * end them. The numeric conversions report through the status, since their failure values can also
 * be real numbers.
 */
#include <wirecraft/SockAddr.h>
#include <wirecraft/StrParser.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <type_traits>

namespace Varnak {
namespace Wirecraft {

namespace {

// The copy always carries this many zero bytes beyond its length.
constexpr int kSpare = 10;

// Character classes take the byte, never a negative char.
inline unsigned char Byte(char c)
{
    return static_cast<unsigned char>(c);
}
inline bool IsSpace(char c)
{
    return std::isspace(Byte(c)) != 0;
}
inline bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
inline bool IsHex(char c)
{
    return std::isxdigit(Byte(c)) != 0;
}
inline bool IsPrintable(char c)
{
    return Byte(c) >= 0x21 && Byte(c) <= 0x7E;
}
inline int Upper(char c)
{
    return std::toupper(Byte(c));
}
inline bool IsAddressChar(char c)
{
    return IsHex(c) || c == ':' || c == '.' || c == '%';
}

// At most len - 1 bytes of [from, from + count), NUL-terminated; the number copied.
int CopyOut(char* buf, unsigned len, const char* from, std::int64_t count)
{
    if (!buf || len == 0)
        return 0;
    // A negative count copies nothing but still terminates the buffer.
    if (count < 0)
        count = 0;
    // Compared in 64 bits so that a large count is not cut first: len 4 and count 10 give n = 3,
    // with the terminator in buf[3].
    const std::int64_t n = count < static_cast<std::int64_t>(len) - 1 ? count : static_cast<std::int64_t>(len) - 1;
    std::memcpy(buf, from, static_cast<std::size_t>(n));
    buf[n] = '\0';
    return static_cast<int>(n);
}

// First occurrence of the pattern in the data; `fold` compares after toupper.
const char* Find(const char* data, std::int64_t len, const char* pattern, std::int64_t plen, bool fold)
{
    // An empty pattern counts as not found, unlike with strstr.
    if (!data || !pattern || len <= 0 || plen <= 0 || plen > len)
        return nullptr;
    for (std::int64_t i = 0; i + plen <= len; ++i) {
        std::int64_t k = 0;
        if (fold)
            while (k < plen && Upper(data[i + k]) == Upper(pattern[k]))
                ++k;
        else
            while (k < plen && data[i + k] == pattern[k])
                ++k;
        if (k == plen)
            return data + i;
    }
    return nullptr;
}

// Decimal digits [from, to) into a magnitude; false when it overflows 64 bits.
bool Magnitude(const char* from, const char* to, std::uint64_t& value)
{
    value = 0;
    for (const char* p = from; p < to; ++p) {
        const unsigned digit = static_cast<unsigned>(*p - '0');
        // Tests before multiplying, because the product would wrap unnoticed. After
        // 1844674407370955161 a digit 5 passes and gives exactly UINT64_MAX, while a digit 6
        // lowers the bound to 1844674407370955160 and fails.
        if (value > (UINT64_MAX - digit) / 10)
            return false;
        value = value * 10 + digit;
    }
    return true;
}

} // namespace

// The state behind a parser. It owns text, which comes from the malloc family and is null until
// something is attached or appended. length leaves out the spare zero bytes, and cursor stays
// within 0 and length, where length means the end. status is 0 or -1 and is written by Attach,
// ResetAll and the numeric conversions, so other failures show only in return values.
struct SStrParserState {
    char* text = nullptr;
    int length = 0;
    int cursor = 0;
    int status = 0;

    int Remaining() const { return length - cursor; }

    // -1 or the offset of c at or after `from`.
    int FindChar(int from, char c) const
    {
        // Also keeps a null text away from memchr, since its length is 0.
        if (from < 0 || from >= length)
            return -1;
        const void* hit = std::memchr(text + from, c, static_cast<std::size_t>(length - from));
        return hit ? static_cast<int>(static_cast<const char*>(hit) - text) : -1;
    }

    // Moves to the first character at or after the cursor that `stop` accepts;
    // the number passed, or -1 with the cursor unchanged.
    template <typename Stop>
    int PassUntil(Stop stop)
    {
        for (int i = cursor; i < length; ++i)
            if (stop(text[i])) {
                const int passed = i - cursor;
                cursor = i;
                return passed;
            }
        return -1;
    }

    int LineStart() const
    {
        // A cursor on a line feed still belongs to the line it ends: in "ab\ncd" offset 2 gives 0
        // and offset 3 gives 3.
        int p = cursor < length ? cursor : length;
        while (p > 0 && text[p - 1] != '\n')
            --p;
        return p;
    }

    int LineEnd() const
    {
        // The result is inclusive: the line feed itself, or the last character of an unterminated
        // line. An empty text gives -1.
        const int nl = FindChar(cursor, '\n');
        return nl >= 0 ? nl : length - 1;
    }

    // Offset of the last character of the number at `from`, or -1.
    int DigitalEnd(int from, int last) const
    {
        if (from < 0 || from > last || last < 0 || last >= length)
            return -1;
        int p = from;
        if (text[p] == '-')
            ++p;
        bool digit = false, dot = false;
        int end = -1;
        for (; p <= last; ++p) {
            // A point counts only after a digit, and only once: "1.2.3" ends after "1.2", and
            // "-.5" is no number.
            if (IsDigit(text[p]))
                digit = true;
            else if (text[p] == '.' && digit && !dot)
                dot = true;
            else
                break;
            end = p;
        }
        if (!digit)
            return -1;
        // A closing point is left in the text, so "12." ends at the 2 and a full stop after a
        // number is not swallowed.
        return text[end] == '.' ? end - 1 : end;
    }

    // The number at the cursor as a sign and integer magnitude (a fraction is
    // dropped); `end` receives its last offset.
    bool IntegerAtCursor(bool& negative, std::uint64_t& magnitude, int& end) const
    {
        end = DigitalEnd(cursor, length - 1);
        if (end < 0)
            return false;
        const char* p = text + cursor;
        negative = *p == '-';
        if (negative)
            ++p;
        // The magnitude stops at the point while end still covers the fraction: "12.75" yields 12,
        // and a caller that moves past end skips ".75" too.
        const char* digitsEnd = p;
        while (digitsEnd <= text + end && IsDigit(*digitsEnd))
            ++digitsEnd;
        return Magnitude(p, digitsEnd, magnitude);
    }

    // Replaces [first, last] by n bytes of s; n, or -1 (text unchanged).
    int ReplaceInPlace(int first, int last, const char* s, int n)
    {
        // last may be first - 1, which is an empty range and makes this an insertion.
        if (first < 0 || last >= length || last < first - 1 || !s || n < 0)
            return -1;
        const int old = last - first + 1;
        if (n == old) {
            std::memcpy(text + first, s, static_cast<std::size_t>(n));
        } else if (n < old) {
            std::memcpy(text + first, s, static_cast<std::size_t>(n));
            // Closes the gap, then clears the freed tail so that the bytes beyond the length stay
            // zero. Putting 7 for 100 in "a=100\n" takes the length from 6 to 4 and clears two
            // bytes.
            std::memmove(text + first + n, text + last + 1, static_cast<std::size_t>(length - last - 1));
            length -= old - n;
            std::memset(text + length, 0, static_cast<std::size_t>(old - n));
        } else {
            // Summed in 64 bits because the new length may pass INT_MAX; the test leaves room for
            // the added line end and the spare bytes.
            const std::int64_t grown = static_cast<std::int64_t>(length) + n - old;
            if (grown + 2 + kSpare > INT_MAX)
                return -1;
            char* copy = static_cast<char*>(std::calloc(static_cast<std::size_t>(grown + 2 + kSpare), 1));
            if (!copy)
                return -1;
            std::memcpy(copy, text, static_cast<std::size_t>(first));
            std::memcpy(copy + first, s, static_cast<std::size_t>(n));
            std::memcpy(copy + first + n, text + last + 1, static_cast<std::size_t>(length - last - 1));
            // The line end is added on growth alone and is not part of the returned n: 10 for 9 in
            // "x=9" gives "x=10\r\n", length 6, result 2.
            int newLength = static_cast<int>(grown);
            // A grown header keeps its line end.
            if (newLength == 0 || copy[newLength - 1] != '\n') {
                copy[newLength++] = '\r';
                copy[newLength++] = '\n';
            }
            // The old buffer goes last, after its parts and s have been copied. Pointers taken
            // from GetString earlier are stale from here on.
            std::free(text);
            text = copy;
            length = newLength;
        }
        return n;
    }

    // The printed value in place of the number at the cursor.
    int ReplaceNumber(const char* printed, int n)
    {
        // The old number includes its sign and fraction. The cursor does not move and ends up on
        // the first character of the new value.
        const int end = DigitalEnd(cursor, length - 1);
        if (end < 0 || n < 0)
            return -1;
        return ReplaceInPlace(cursor, end, printed, n);
    }
};

// A wide conversion's value narrowed to T: beyond T's range the conversion
// fails like a missing number, the cursor back at `from`.
template <typename T, typename Wide>
T Narrowed(SStrParserState& s, int from, Wide value, T failure)
{
    // The wide conversion has already failed and left the cursor where it was.
    if (s.status != 0)
        return failure;
    // Compared in the wide type, before the cast could lose anything: 40000 read as a short
    // exceeds 32767, so the cursor goes back and the status becomes -1.
    bool fits = value <= static_cast<Wide>(std::numeric_limits<T>::max());
    // An unsigned value needs no lower bound. lowest() rather than min() matters for float, where
    // min() is the smallest positive value.
    if constexpr (std::is_signed<Wide>::value)
        fits = fits && value >= static_cast<Wide>(std::numeric_limits<T>::lowest());
    if (!fits) {
        s.cursor = from;
        s.status = -1;
        return failure;
    }
    return static_cast<T>(value);
}

CStrParser::CStrParser() : m_state(new SStrParserState) {}

// A constructor cannot return the result of Attach, so a failure shows in GetStatus, with the
// parser left empty.
CStrParser::CStrParser(const char* text) : CStrParser()
{
    Attach(text);
}

CStrParser::CStrParser(const char* data, unsigned len) : CStrParser()
{
    Attach(data, len);
}

CStrParser::~CStrParser()
{
    std::free(m_state->text);
    delete m_state;
}

int CStrParser::Attach(const char* text)
{
    if (!text) {
        m_state->status = -1;
        return -1;
    }
    // A length beyond UINT_MAX is capped instead of wrapping to a small one; the overload then
    // refuses it as too long.
    return Attach(text, static_cast<unsigned>(std::min<std::size_t>(std::strlen(text), UINT_MAX)));
}

// Replaces the text and starts again at offset 0 with a clean status. On failure the former text
// and cursor stay and only the status changes.
int CStrParser::Attach(const char* data, unsigned len)
{
    SStrParserState& s = *m_state;
    if (!data || len > static_cast<unsigned>(INT_MAX - kSpare)) {
        s.status = -1;
        return -1;
    }
    char* copy = static_cast<char*>(std::calloc(static_cast<std::size_t>(len) + kSpare, 1));
    if (!copy) {
        s.status = -1;
        return -1;
    }
    std::memcpy(copy, data, len);
    // Freed after the copy, so data may point into the former text.
    std::free(s.text);
    s.text = copy;
    s.length = static_cast<int>(len);
    s.cursor = 0;
    s.status = 0;
    return 0;
}

// Extends the text without touching cursor or status, and returns the new length. The argument
// must not point into this parser's own text, because realloc may move that before it is read.
int CStrParser::Append(const char* text)
{
    SStrParserState& s = *m_state;
    if (!text)
        return -1;
    const std::size_t add = std::strlen(text);
    if (add > static_cast<std::size_t>(INT_MAX - kSpare - s.length))
        return -1;
    const std::size_t grown = static_cast<std::size_t>(s.length) + add;
    char* copy = static_cast<char*>(std::realloc(s.text, grown + kSpare));
    if (!copy)
        return -1;
    std::memcpy(copy + s.length, text, add);
    // realloc does not clear what it adds, so the spare zeros are written again.
    std::memset(copy + grown, 0, kSpare);
    s.text = copy;
    s.length = static_cast<int>(grown);
    return s.length;
}

// The pointer belongs to the parser and holds until the next Attach, Append or growing
// replacement. It is null before the first text.
const char* CStrParser::GetString() const
{
    return m_state->text;
}

int CStrParser::GetStringLen() const
{
    return m_state->length;
}

int CStrParser::GetStatus() const
{
    return m_state->status;
}

int CStrParser::GetCurOffset() const
{
    return m_state->cursor;
}

// The end of the text gives a zero, as does a zero byte in the text; GetCurOffset against
// GetStringLen tells them apart.
char CStrParser::GetCurChar() const
{
    const SStrParserState& s = *m_state;
    return s.cursor < s.length ? s.text[s.cursor] : '\0';
}

char CStrParser::CheckPrevChar() const
{
    const SStrParserState& s = *m_state;
    return s.cursor > 0 && s.cursor <= s.length ? s.text[s.cursor - 1] : '\0';
}

void CStrParser::ResetAll()
{
    m_state->cursor = 0;
    m_state->status = 0;
}

// An offset past the end lands on the last character, not behind it. The check for negatives comes
// second because an empty text turns the offset into -1 first.
int CStrParser::LocateOffset(int offset)
{
    SStrParserState& s = *m_state;
    if (offset >= s.length)
        offset = s.length - 1;
    if (offset < 0)
        offset = 0;
    s.cursor = offset;
    return offset;
}

// Counts line feeds, so an unterminated last line is not included: "a\nb" gives 1.
int CStrParser::GetLineNum() const
{
    const SStrParserState& s = *m_state;
    int count = 0;
    for (int i = 0; i < s.length; ++i)
        count += s.text[i] == '\n';
    return count;
}

unsigned CStrParser::GetCurLinelength() const
{
    const SStrParserState& s = *m_state;
    const int start = s.LineStart();
    int end = s.LineEnd(); // inclusive
    // Happens with an empty text, or with the cursor behind a final line feed.
    if (end < start)
        return 0;
    if (s.text[end] == '\n') {
        // The line end is not counted: "ab\r\n" has its inclusive end at 3, steps back over both
        // characters to 1 and gives 2.
        --end;
        if (end >= start && s.text[end] == '\r')
            --end;
    }
    return static_cast<unsigned>(end - start + 1);
}

void CStrParser::ResetToLineHead()
{
    m_state->cursor = m_state->LineStart();
}

namespace {

// strncmp over strlen(text) bytes at the cursor, optionally after toupper;
// -1 when fewer bytes remain.
int CompareAt(const SStrParserState& s, const char* text, bool fold)
{
    if (!text)
        return -1;
    const std::size_t n = std::strlen(text);
    // This -1 looks the same as a difference of -1, so only a result of 0 says anything certain:
    // the text matches.
    if (static_cast<std::size_t>(s.Remaining()) < n)
        return -1;
    for (std::size_t i = 0; i < n; ++i) {
        const char mine = s.text[s.cursor + i];
        const int a = fold ? Upper(mine) : Byte(mine), b = fold ? Upper(text[i]) : Byte(text[i]);
        if (a != b || a == 0)
            return a - b;
    }
    return 0;
}

} // namespace

// A prefix test that does not move the cursor: "GET" matches at the start of "GETX", and an empty
// text matches anywhere.
int CStrParser::Compare(const char* text) const
{
    return CompareAt(*m_state, text, false);
}

int CStrParser::CompareCase(const char* text) const
{
    return CompareAt(*m_state, text, true);
}

// On a match the result is the new offset, which is at least 1; otherwise -1 with the cursor in
// place.
int CStrParser::Expect(char c)
{
    SStrParserState& s = *m_state;
    if (s.cursor >= s.length || s.text[s.cursor] != c)
        return -1;
    return ++s.cursor;
}

// Takes a line feed or a CR LF pair. A CR by itself is no line end and stays unread.
int CStrParser::ExpectEOL()
{
    SStrParserState& s = *m_state;
    if (s.cursor < s.length && s.text[s.cursor] == '\n')
        return s.cursor += 1;
    if (s.Remaining() >= 2 && s.text[s.cursor] == '\r' && s.text[s.cursor + 1] == '\n')
        return s.cursor += 2;
    return -1;
}

// Crosses line ends, unlike ConsumeWhitespaceInLine, which halts at CR or LF so that ExpectEOL can
// still see them.
int CStrParser::ConsumeWhitespace()
{
    SStrParserState& s = *m_state;
    const int from = s.cursor;
    while (s.cursor < s.length && IsSpace(s.text[s.cursor]))
        ++s.cursor;
    return s.cursor - from;
}

int CStrParser::ConsumeWhitespaceInLine()
{
    SStrParserState& s = *m_state;
    const int from = s.cursor;
    while (s.cursor < s.length && IsSpace(s.text[s.cursor]) && s.text[s.cursor] != '\r' && s.text[s.cursor] != '\n')
        ++s.cursor;
    return s.cursor - from;
}

// The cursor passes the whole word and the result is its full length, even where buf held less; a
// result of len or more means the copy was cut.
int CStrParser::ConsumeWord(char* buf, unsigned len)
{
    SStrParserState& s = *m_state;
    const int from = s.cursor;
    while (s.cursor < s.length && IsPrintable(s.text[s.cursor]))
        ++s.cursor;
    CopyOut(buf, len, s.text + from, s.cursor - from);
    return s.cursor - from;
}

int CStrParser::ConsumeLength(unsigned n, char* buf, unsigned len)
{
    SStrParserState& s = *m_state;
    const int from = s.cursor;
    // Added in 64 bits so that a huge n cannot wrap, then clipped to the end of the text. The
    // result can therefore be less than n.
    const std::int64_t to = std::min<std::int64_t>(static_cast<std::int64_t>(from) + n, s.length);
    s.cursor = static_cast<int>(std::max<std::int64_t>(to, from));
    CopyOut(buf, len, s.text + from, s.cursor - from);
    return s.cursor - from;
}

// Stops on the character without passing it, so a repeated call returns 0. If it is missing the
// cursor does not move.
int CStrParser::ConsumeUntil(char c)
{
    SStrParserState& s = *m_state;
    const int hit = s.FindChar(s.cursor, c);
    if (hit < 0)
        return -1;
    const int passed = hit - s.cursor;
    s.cursor = hit;
    return passed;
}

// The table is indexed by byte value and must have 256 entries; a nonzero entry stops the scan.
int CStrParser::ConsumeUntil(const unsigned char* table)
{
    if (!table)
        return -1;
    return m_state->PassUntil([table](char c) { return table[Byte(c)] != 0; });
}

int CStrParser::ConsumeUntilDigit()
{
    return m_state->PassUntil([](char c) { return std::isdigit(Byte(c)) != 0; });
}

int CStrParser::ConsumeUntilHexDigit()
{
    return m_state->PassUntil(IsHex);
}

int CStrParser::ConsumeUntilinLine(char c)
{
    SStrParserState& s = *m_state;
    for (int i = s.cursor; i < s.length; ++i) {
        // Tested before the line feed check, so that searching for a line feed itself succeeds.
        if (s.text[i] == c) {
            const int passed = i - s.cursor;
            s.cursor = i;
            return passed;
        }
        if (s.text[i] == '\n')
            break;
    }
    return -1;
}

int CStrParser::ConsumeUntilinLine(const unsigned char* table)
{
    if (!table)
        return -1;
    // Here the line feed is a stop as well: with no table hit in the line, the call succeeds with
    // the cursor on the line feed, where the single character form returns -1.
    return m_state->PassUntil([table](char c) { return table[Byte(c)] != 0 || c == '\n'; });
}

int CStrParser::ConsumeUntilNextLine()
{
    return GetThru('\n');
}

int CStrParser::GetThru(char c)
{
    SStrParserState& s = *m_state;
    const int hit = s.FindChar(s.cursor, c);
    if (hit < 0)
        return -1;
    // A hit on the last character leaves the cursor on it instead of behind it. "ab\nc" moves to
    // 3, but "ab\n" stays at 2, and a further call then returns 0, so a loop over lines has to
    // treat 0 as the end.
    const int to = hit == s.length - 1 ? hit : hit + 1;
    const int passed = to - s.cursor;
    s.cursor = to;
    return passed;
}

int CStrParser::GetThruEOL()
{
    return GetThru('\n');
}

// Copies up to the next delimiter and steps over that one delimiter: "ab;cd" with ";" returns 2
// and leaves the cursor at 3. A 0 means either an empty field or the end of the text, and buf is
// then untouched.
int CStrParser::ConsumeSentence(const char* delimiters, char* buf, unsigned len)
{
    SStrParserState& s = *m_state;
    if (!delimiters || s.cursor > s.length)
        return -1;
    const int from = s.cursor;
    int i = from;
    // strchr would match a zero byte against the terminator of the delimiter string, so zero bytes
    // are passed explicitly.
    while (i < s.length && (s.text[i] == '\0' || !std::strchr(delimiters, s.text[i])))
        ++i;
    const int result = i - from;
    s.cursor = i < s.length ? i + 1 : s.length;
    if (result > 0)
        CopyOut(buf, len, s.text + from, result);
    return result;
}

std::int64_t CStrParser::ConsumeInt64()
{
    SStrParserState& s = *m_state;
    // Set first so that the early returns report failure; the cursor moves on success alone. Since
    // -1 is also a legal value, callers need GetStatus to tell.
    s.status = -1;
    bool negative;
    std::uint64_t magnitude;
    int end;
    if (!s.IntegerAtCursor(negative, magnitude, end))
        return -1;
    // The negative side reaches one further: 9223372036854775808 is accepted with a minus sign and
    // refused without.
    const std::uint64_t limit = negative ? static_cast<std::uint64_t>(INT64_MAX) + 1 : INT64_MAX;
    if (magnitude > limit)
        return -1;
    s.cursor = end + 1;
    s.status = 0;
    // The magnitude of INT64_MIN does not fit an int64_t, so it cannot be cast and negated like
    // the others.
    if (negative)
        return magnitude == limit ? INT64_MIN : -static_cast<std::int64_t>(magnitude);
    return static_cast<std::int64_t>(magnitude);
}

int CStrParser::ConsumeInt32()
{
    // Taken before the conversion moves the cursor, so that Narrowed can restore it for a value
    // out of range.
    const int from = m_state->cursor;
    return Narrowed<int>(*m_state, from, ConsumeInt64(), -1);
}

short CStrParser::ConsumeInt16()
{
    const int from = m_state->cursor;
    return Narrowed<short>(*m_state, from, ConsumeInt64(), -1);
}

std::uint64_t CStrParser::ConsumeUint64()
{
    SStrParserState& s = *m_state;
    s.status = -1;
    bool negative;
    std::uint64_t magnitude;
    int end;
    // An unsigned value has no sign: "-0" is 0, anything below it is out of range.
    if (!s.IntegerAtCursor(negative, magnitude, end) || (negative && magnitude != 0))
        return 0;
    s.cursor = end + 1;
    s.status = 0;
    return magnitude;
}

unsigned CStrParser::ConsumeUint32()
{
    const int from = m_state->cursor;
    return Narrowed<unsigned>(*m_state, from, ConsumeUint64(), 0);
}

unsigned short CStrParser::ConsumeUint16()
{
    const int from = m_state->cursor;
    return Narrowed<unsigned short>(*m_state, from, ConsumeUint64(), 0);
}

double CStrParser::ConsumeDouble()
{
    SStrParserState& s = *m_state;
    s.status = -1;
    const int end = s.DigitalEnd(s.cursor, s.length - 1);
    if (end < 0)
        return -1.0;
    // The stream gets just the characters DigitalEnd accepts, so exponents are not read: "1e5"
    // gives 1 and leaves "e5".
    std::istringstream in(std::string(s.text + s.cursor, static_cast<std::size_t>(end - s.cursor + 1)));
    // The classic locale fixes the point as the decimal separator, whatever the global locale
    // says.
    in.imbue(std::locale::classic());
    double value = 0;
    if (!(in >> value))
        return -1.0;
    s.cursor = end + 1;
    s.status = 0;
    return value;
}

float CStrParser::ConsumeFloat()
{
    const int from = m_state->cursor;
    return Narrowed<float>(*m_state, from, ConsumeDouble(), -1.0f);
}

// Reads hex digits without a sign or prefix: "1c" gives 1 * 16 + 12 = 28, and "0x1F" gives 0 with
// the cursor on the x. No digit at all is still status 0 with the value 0; only the end of the
// text fails.
unsigned CStrParser::ConsumeHexUint32()
{
    SStrParserState& s = *m_state;
    s.status = -1;
    if (s.cursor >= s.length)
        return 0;
    unsigned value = 0;
    while (s.cursor < s.length && IsHex(s.text[s.cursor])) {
        const char c = s.text[s.cursor++];
        const unsigned digit = IsDigit(c) ? static_cast<unsigned>(c - '0') : static_cast<unsigned>(Upper(c) - 'A' + 10);
        value = value * 16u + digit;
    }
    s.status = 0;
    return value;
}

// Tries a dotted address, then a bracketed one, then a bare IPv6 address or host name. Returns the
// length stored in buf, which a small buffer can cut, and leaves the cursor behind the address, in
// front of a port. The parser's status is not used.
int CStrParser::ConsumeIpAddr(char* buf, unsigned len, int* family)
{
    SStrParserState& s = *m_state;
    if (!buf || len < 7 || s.cursor >= s.length)
        return -1;
    std::memset(buf, 0, len);
    const char* at = s.text + s.cursor;
    const char* end = s.text + s.length;

    // Four decimal numbers separated by dots, printed back as numbers.
    long parts[4];
    const char* p = at;
    int count = 0;
    while (count < 4) {
        const char* digits = p;
        long value = 0;
        // Stops adding digits once the value passes INT_MAX; such a number ends the dotted
        // attempt, and the text falls through to the forms below.
        while (p < end && IsDigit(*p) && value <= INT_MAX)
            value = value * 10 + (*p++ - '0');
        if (p == digits || value > INT_MAX)
            break;
        parts[count++] = value;
        if (count < 4) {
            if (p >= end || *p != '.')
                break;
            ++p;
        }
    }
    if (count == 4) {
        char dotted[64];
        std::snprintf(dotted, sizeof dotted, "%ld.%ld.%ld.%ld", parts[0], parts[1], parts[2], parts[3]);
        CopyOut(buf, len, dotted, static_cast<std::int64_t>(std::strlen(dotted)));
        p = at;
        while (p < end && (IsDigit(*p) || *p == '.'))
            ++p;
        s.cursor = static_cast<int>(p - s.text);
    } else if (*at == '[') {
        p = at + 1;
        while (p < end && IsAddressChar(*p))
            ++p;
        if (p >= end || *p != ']')
            return -1;
        // The brackets are passed but not stored: "[::1]:80" gives "::1" with the cursor on the
        // colon before 80.
        CopyOut(buf, len, at + 1, p - at - 1);
        s.cursor = static_cast<int>(p + 1 - s.text);
    } else {
        p = at;
        bool colon = false;
        while (p < end && IsAddressChar(*p))
            colon |= *p++ == ':';
        // Without a colon this is no IPv6 address, so the scan restarts as a host name up to a
        // colon or blank: "host:5060" gives "host".
        if (!colon) {
            p = at;
            while (p < end && IsPrintable(*p) && *p != ':')
                ++p;
        }
        if (p == at)
            return -1;
        CopyOut(buf, len, at, p - at);
        s.cursor = static_cast<int>(p - s.text);
    }
    // Only "[]" arrives here with nothing stored.
    if (buf[0] == '\0')
        return -1;
    // A host name fits neither class and gets -1, which does not fail the call.
    if (family) {
        CSockAddrIPv4 v4;
        CSockAddrIPv6 v6;
        if (v4.SetIp(buf) == 0)
            *family = 4;
        else if (v6.SetIp(buf) == 0)
            *family = 6;
        else
            *family = -1;
    }
    return static_cast<int>(std::strlen(buf));
}

namespace {

// Searches from the cursor up to the exclusive rangeEnd, and the whole pattern must lie inside.
// The cursor moves to the start of the match and its offset is returned, so the caller has to step
// forward before looking for the next one.
int Locate(SStrParserState& s, const char* pattern, int rangeEnd, bool fold)
{
    if (!pattern || s.cursor >= s.length)
        return -1;
    const char* hit =
        Find(s.text + s.cursor, rangeEnd - s.cursor, pattern, static_cast<std::int64_t>(std::strlen(pattern)), fold);
    if (!hit)
        return -1;
    s.cursor = static_cast<int>(hit - s.text);
    return s.cursor;
}

} // namespace

int CStrParser::LocateString(const char* text)
{
    return Locate(*m_state, text, m_state->length, false);
}

int CStrParser::LocateStringCase(const char* text)
{
    return Locate(*m_state, text, m_state->length, true);
}

int CStrParser::LocateStringInLine(const char* text)
{
    // LineEnd is inclusive, hence the + 1; the line feed itself belongs to the searched range.
    return Locate(*m_state, text, m_state->LineEnd() + 1, false);
}

int CStrParser::LocateStringInLineCase(const char* text)
{
    return Locate(*m_state, text, m_state->LineEnd() + 1, true);
}

// Works on the caller's memory alone and leaves the parser's state as it is. The result points
// into data, or is null.
unsigned char* CStrParser::MemMem(unsigned char* data, int len, unsigned char* pattern, int plen)
{
    return reinterpret_cast<unsigned char*>(const_cast<char*>(
        Find(reinterpret_cast<const char*>(data), len, reinterpret_cast<const char*>(pattern), plen, false)));
}

unsigned char* CStrParser::MemMemCase(unsigned char* data, int len, unsigned char* pattern, int plen)
{
    return reinterpret_cast<unsigned char*>(const_cast<char*>(
        Find(reinterpret_cast<const char*>(data), len, reinterpret_cast<const char*>(pattern), plen, true)));
}

namespace {

// Walks the line starts from the cursor (the cursor's own position first at
// offset 0, otherwise from one character back) and calls `visit` with each
// line start that has room for the head; stops when `visit` returns true.
// Returns the start where it stopped, or -1.
template <typename Visit>
int WalkLineHeads(const SStrParserState& s, const char* head, Visit visit)
{
    const int n = static_cast<int>(std::min<std::size_t>(std::strlen(head), INT_MAX));
    int p = s.cursor;
    if (p == 0) {
        if (s.length < n)
            return -1;
        if (visit(p))
            return p;
    } else if (p > 1) {
        // One step back lets a cursor that stands on a line start find the line feed before it: in
        // "ab\ncd" a cursor of 3 searches from 2 and visits 3. From the middle of a line the walk
        // begins with the next one.
        --p;
    }
    for (;;) {
        const int nl = s.FindChar(p, '\n');
        if (nl < 0 || nl == s.length - 1)
            return -1;
        p = nl + 1;
        // Later starts have even less room, so the walk can end here. It also lets the visitors
        // compare the full head without running past the text.
        if (s.length - p < n)
            return -1;
        if (visit(p))
            return p;
    }
}

} // namespace

int CStrParser::GetLineNumWithHead(const char* head)
{
    const SStrParserState& s = *m_state;
    if (!head)
        return -1;
    const std::size_t n = std::strlen(head);
    int count = 0;
    WalkLineHeads(s, head, [&](int start) {
        count += std::memcmp(s.text + start, head, n) == 0;
        // Never stops the walk, so the count runs from the cursor to the end of the text; the
        // cursor stays.
        return false;
    });
    return count;
}

// Finds the next line that begins with head, copies it with the head but without its line end, and
// moves on to the following line, so repeated calls go through the matching lines. Returns the
// bytes copied, or 0 when there is no buffer.
int CStrParser::GetLineWithHead(const char* head, char* buf, unsigned len)
{
    SStrParserState& s = *m_state;
    if (!head)
        return -1;
    const std::size_t n = std::strlen(head);
    const int start = WalkLineHeads(s, head, [&](int at) { return std::memcmp(s.text + at, head, n) == 0; });
    if (start < 0)
        return -1;
    const int nl = s.FindChar(start, '\n');
    // With no following line the cursor rests on the last character, or at 0 in an empty text.
    s.cursor = nl < 0 || nl == s.length - 1 ? std::max(s.length - 1, 0) : nl + 1;
    if (!buf || len == 0)
        return 0;
    int end = nl < 0 ? s.length : nl;
    // A CR is dropped only as part of a CR LF pair; in an unterminated last line it is kept.
    if (nl >= 0 && end > start && s.text[end - 1] == '\r')
        --end;
    return CopyOut(buf, len, s.text + start, end - start);
}

// Returns the printed length, or -1 when no number stands at the cursor. A fraction of the old
// number goes with it: 7 over "12.50" leaves "7".
int CStrParser::ReplaceInt64(std::int64_t value)
{
    char printed[256];
    return m_state->ReplaceNumber(printed, std::snprintf(printed, sizeof printed, "%jd", static_cast<intmax_t>(value)));
}

int CStrParser::ReplaceInt32(int value)
{
    return ReplaceInt64(value);
}

int CStrParser::ReplaceInt16(short value)
{
    return ReplaceInt64(value);
}

int CStrParser::ReplaceUint64(std::uint64_t value)
{
    char printed[256];
    return m_state->ReplaceNumber(printed,
                                  std::snprintf(printed, sizeof printed, "%ju", static_cast<uintmax_t>(value)));
}

int CStrParser::ReplaceUint32(unsigned value)
{
    return ReplaceUint64(value);
}

int CStrParser::ReplaceUint16(unsigned short value)
{
    return ReplaceUint64(value);
}

int CStrParser::ReplaceFloat(float value)
{
    return ReplaceDouble(value);
}

int CStrParser::ReplaceDouble(double value)
{
    char printed[256];
    // Prints six decimals, so 2.5 becomes "2.500000". A double such as 1e300 needs more than 300
    // characters and is the case refused below.
    const int n = std::snprintf(printed, sizeof printed, "%f", value);
    // A value too long for the buffer is refused rather than cut.
    return n >= static_cast<int>(sizeof printed) ? -1 : m_state->ReplaceNumber(printed, n);
}

int CStrParser::ReplaceIpAddr(char* address)
{
    SStrParserState& s = *m_state;
    if (!address)
        return -1;
    const int from = s.cursor;
    char scratch[256];
    // Run only to measure the old address; the cursor is put back so that the new one starts at
    // the same place.
    const int found = ConsumeIpAddr(scratch, sizeof scratch, nullptr);
    const int to = s.cursor;
    s.cursor = from;
    if (found < 0 || to <= from)
        return -1;
    // The range covers brackets too, so an IPv6 address that replaces a bracketed one must bring
    // its own.
    return s.ReplaceInPlace(from, to - 1, address,
                            static_cast<int>(std::min<std::size_t>(std::strlen(address), INT_MAX / 2)));
}

// Overwrites n characters in place and pads with blanks: n = 5 with "ab" writes "ab" and three
// blanks. It stops at the end of the text, so the length does not change, and it returns the new
// cursor offset rather than a count.
int CStrParser::ReplaceLength(int n, char* text)
{
    SStrParserState& s = *m_state;
    const char* from = text ? text : " ";
    const std::size_t have = std::strlen(from);
    for (std::size_t i = 0; n > 0 && s.cursor < s.length; ++i, --n)
        s.text[s.cursor++] = i < have ? from[i] : ' ';
    return s.cursor;
}

} // namespace Wirecraft
} // namespace Varnak

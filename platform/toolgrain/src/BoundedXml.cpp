#include <toolgrain/BoundedXml.h>

#include <toolgrain/RegularFile.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

namespace UTIL {
namespace {

// How the bytes of a text make its characters. In every encoding read here
// the bytes of '<', '>', quotes, '?', '-', '!', '/', '=' and XML's white space
// are those characters wherever they stand; GBK and GB18030 also use bytes
// of ASCII letters, digits and ']' inside a character, so a "]]>" there may
// be half of one.
enum class Charset {
    Utf8,
    Ascii,
    SingleByte, // ISO-8859-n: one byte, one character
    Gbk,        // GB2312 and GBK: one byte below 0x80, or a lead and a trail byte
    Gb18030,    // GBK's characters, and four-byte ones
};

class Scanner {
public:
    Scanner(const char* data, std::size_t size, const std::string& name, const XmlLimits& limits,
            std::vector<XmlSpan>* rootChildren)
        : m_data(data), m_size(size), m_name(name), m_limits(limits), m_rootChildren(rootChildren)
    {
    }

    XmlCheckResult Run();

private:
    XmlCheckResult Refuse(XmlStatus status, std::size_t at, const std::string& why) const;
    bool StartsWith(std::size_t at, const char* text) const;
    // The bytes of the character at `at` (at < size), 0 when the bytes there
    // are no character of the text's encoding.
    std::size_t CharLength(std::size_t at) const;
    // Offset just past the first `end` at or after `from` (the start of a
    // character) that starts a character; npos when absent.
    std::size_t After(std::size_t from, const char* end) const;
    // Offset of the '>' that closes the tag whose '<' is at `at`, skipping
    // quoted values; npos when the text ends first, or on a '<' in the tag.
    std::size_t TagEnd(std::size_t at, bool* stray) const;
    // Why the XML declaration from `begin` to `end` (just past its "?>") is
    // refused, or empty; `charset` takes the encoding it declares.
    std::string DeclarationRefusal(std::size_t begin, std::size_t end, Charset* charset = nullptr) const;
    // The first refusal of a start tag's attributes (one given twice), or Ok;
    // `from` is the end of the tag's name, `close` its '>'.
    XmlCheckResult CheckAttributes(std::size_t from, std::size_t close);

    const char* m_data;
    std::size_t m_size;
    const std::string& m_name;
    const XmlLimits& m_limits;
    std::vector<XmlSpan>* m_rootChildren;
    Charset m_charset = Charset::Utf8;
    std::vector<std::string_view> m_names; // of the start tag being checked, kept to spare allocations
};

bool NameStart(unsigned char c)
{
    return std::isalpha(c) || c == '_' || c == ':' || c >= 0x80;
}

bool NameChar(char c)
{
    return NameStart(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '-' ||
           c == '.';
}

bool XmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// An encoding name as Qt's codecs match it: its letters and digits, in lower
// case ("ISO_8859-1", "iso8859-1" and "ISO-8859-1" are one name).
std::string Normalised(const std::string& name)
{
    std::string out;
    for (const unsigned char c : name)
        if (std::isalnum(c))
            out += static_cast<char>(std::tolower(c));
    return out;
}

// The encodings read here: every one is known to Qt's codecs, which decode
// it for QDomDocument and write it back as UTF-8, and its characters are told
// apart here. Another (EBCDIC, UTF-7, a name nobody knows) is refused: read as
// UTF-8 it would give other characters than the file holds.
bool EncodingRead(const std::string& declared, Charset* charset)
{
    static const struct {
        const char* name;
        Charset charset;
    } kRead[] = {
        {"utf8", Charset::Utf8},          {"usascii", Charset::Ascii},         {"ascii", Charset::Ascii},
        {"latin1", Charset::SingleByte},  {"iso88591", Charset::SingleByte},   {"iso88592", Charset::SingleByte},
        {"iso88593", Charset::SingleByte}, {"iso88594", Charset::SingleByte},  {"iso88595", Charset::SingleByte},
        {"iso88596", Charset::SingleByte}, {"iso88597", Charset::SingleByte},  {"iso88598", Charset::SingleByte},
        {"iso88599", Charset::SingleByte}, {"iso885910", Charset::SingleByte}, {"iso885913", Charset::SingleByte},
        {"iso885914", Charset::SingleByte}, {"iso885915", Charset::SingleByte}, {"iso885916", Charset::SingleByte},
        {"gb2312", Charset::Gbk},         {"gbk", Charset::Gbk},               {"gb18030", Charset::Gb18030},
    };
    const std::string name = Normalised(declared);
    for (const auto& known : kRead) {
        if (name == known.name) {
            if (charset)
                *charset = known.charset;
            return true;
        }
    }
    return false;
}

const char* CharsetName(Charset charset)
{
    switch (charset) {
    case Charset::Utf8:
        break;
    case Charset::Ascii:
        return "US-ASCII";
    case Charset::SingleByte:
        return "ISO-8859";
    case Charset::Gbk:
        return "GBK";
    case Charset::Gb18030:
        return "GB18030";
    }
    return "UTF-8";
}

bool InRange(unsigned char c, unsigned char low, unsigned char high)
{
    return c >= low && c <= high;
}

// A UTF-8 character as the standard has it: no overlong form, no surrogate,
// nothing above U+10FFFF.
std::size_t Utf8Length(const unsigned char* p, std::size_t left)
{
    const unsigned char c = p[0];
    if (c < 0x80)
        return 1;
    std::size_t n;
    unsigned char low = 0x80, high = 0xBF; // of the second byte
    if (InRange(c, 0xC2, 0xDF))
        n = 2;
    else if (InRange(c, 0xE0, 0xEF)) {
        n = 3;
        if (c == 0xE0)
            low = 0xA0;
        else if (c == 0xED)
            high = 0x9F;
    } else if (InRange(c, 0xF0, 0xF4)) {
        n = 4;
        if (c == 0xF0)
            low = 0x90;
        else if (c == 0xF4)
            high = 0x8F;
    } else
        return 0;
    if (left < n || !InRange(p[1], low, high))
        return 0;
    for (std::size_t i = 2; i < n; ++i)
        if (!InRange(p[i], 0x80, 0xBF))
            return 0;
    return n;
}

// GBK: a lead byte 0x81-0xFE and a trail byte 0x40-0x7E or 0x80-0xFE;
// GB18030 also a lead byte, a digit, a byte 0x81-0xFE and a digit.
std::size_t GbLength(const unsigned char* p, std::size_t left, bool fourBytes)
{
    if (p[0] < 0x80)
        return 1;
    if (!InRange(p[0], 0x81, 0xFE) || left < 2)
        return 0;
    if (InRange(p[1], 0x40, 0x7E) || InRange(p[1], 0x80, 0xFE))
        return 2;
    if (fourBytes && InRange(p[1], 0x30, 0x39) && left >= 4 && InRange(p[2], 0x81, 0xFE) &&
        InRange(p[3], 0x30, 0x39))
        return 4;
    return 0;
}

XmlCheckResult Scanner::Refuse(XmlStatus status, std::size_t at, const std::string& why) const
{
    XmlCheckResult r;
    r.status = status;
    r.line = 1 + static_cast<int>(std::count(m_data, m_data + std::min(at, m_size), '\n'));
    r.reason = m_name + ": " + why + " (line " + std::to_string(r.line) + ")";
    return r;
}

bool Scanner::StartsWith(std::size_t at, const char* text) const
{
    const std::size_t n = std::strlen(text);
    return at <= m_size && m_size - at >= n && std::memcmp(m_data + at, text, n) == 0;
}

std::size_t Scanner::CharLength(std::size_t at) const
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(m_data) + at;
    const std::size_t left = m_size - at;
    switch (m_charset) {
    case Charset::Utf8:
        return Utf8Length(p, left);
    case Charset::Ascii:
        return p[0] < 0x80 ? 1 : 0;
    case Charset::SingleByte:
        return 1;
    case Charset::Gbk:
        return GbLength(p, left, false);
    case Charset::Gb18030:
        return GbLength(p, left, true);
    }
    return 0;
}

std::size_t Scanner::After(std::size_t from, const char* end) const
{
    const std::size_t n = std::strlen(end);
    if (from > m_size)
        return std::string::npos;
    if (m_charset == Charset::Gbk || m_charset == Charset::Gb18030) {
        // A trail byte may look like ASCII: only a match at the start of a
        // character counts.
        for (std::size_t at = from; at < m_size; at += std::max<std::size_t>(1, CharLength(at)))
            if (m_data[at] == end[0] && StartsWith(at, end))
                return at + n;
        return std::string::npos;
    }
    // No byte of a character of more than one byte is below 0x80.
    const char* found = std::search(m_data + from, m_data + m_size, end, end + n);
    return found == m_data + m_size ? std::string::npos : static_cast<std::size_t>(found - m_data) + n;
}

std::size_t Scanner::TagEnd(std::size_t at, bool* stray) const
{
    *stray = false;
    for (std::size_t i = at + 1; i < m_size; ++i) {
        const char c = m_data[i];
        if (c == '>')
            return i;
        if (c == '<') {
            *stray = true;
            return i;
        }
        if (c == '"' || c == '\'') {
            const void* close = std::memchr(m_data + i + 1, c, m_size - i - 1);
            if (!close)
                return std::string::npos;
            i = static_cast<std::size_t>(static_cast<const char*>(close) - m_data);
        }
    }
    return std::string::npos;
}

std::string Scanner::DeclarationRefusal(std::size_t begin, std::size_t end, Charset* charset) const
{
    // Qt's reader of bytes picks its codec from the first "encoding" before
    // the first '>' and the text in the quotes after it; the encoding read
    // here is the one it picks, or the text is refused.
    const std::string d(m_data + begin + 5, end - begin - 7); // between "<?xml" and "?>"
    const std::string unclear = "has an XML declaration whose encoding cannot be told";
    if (d.find('>') != std::string::npos)
        return unclear;
    const std::size_t key = d.find("encoding");
    if (key == std::string::npos)
        return std::string();
    std::size_t i = key + 8;
    while (i < d.size() && XmlSpace(d[i]))
        ++i;
    if (key == 0 || !XmlSpace(d[key - 1]) || i >= d.size() || d[i] != '=')
        return unclear;
    ++i;
    while (i < d.size() && XmlSpace(d[i]))
        ++i;
    if (i >= d.size() || (d[i] != '"' && d[i] != '\''))
        return unclear;
    const std::size_t close = d.find_first_of("\"'", i + 1);
    if (close == std::string::npos || d[close] != d[i])
        return unclear;
    const std::string encoding = d.substr(i + 1, close - i - 1);
    if (!EncodingRead(encoding, charset))
        return "declares the encoding \"" + encoding + "\", which is not read";
    return std::string();
}

XmlCheckResult Scanner::CheckAttributes(std::size_t from, std::size_t close)
{
    // Attribute by attribute, as far as the tag reads as name="value" pairs;
    // what does not is the parser's to refuse.
    m_names.clear();
    std::size_t at = from;
    while (at < close) {
        while (at < close && XmlSpace(m_data[at]))
            ++at;
        const std::size_t name = at;
        while (at < close && !XmlSpace(m_data[at]) && m_data[at] != '=' && m_data[at] != '/' && m_data[at] != '"' &&
               m_data[at] != '\'')
            ++at;
        if (at == name)
            break;
        const std::size_t nameEnd = at;
        while (at < close && XmlSpace(m_data[at]))
            ++at;
        if (at >= close || m_data[at] != '=')
            break;
        ++at;
        while (at < close && XmlSpace(m_data[at]))
            ++at;
        if (at >= close || (m_data[at] != '"' && m_data[at] != '\''))
            break;
        const void* quote = std::memchr(m_data + at + 1, m_data[at], close - at - 1);
        if (!quote)
            break;
        m_names.emplace_back(m_data + name, nameEnd - name);
        at = static_cast<std::size_t>(static_cast<const char*>(quote) - m_data) + 1;
    }
    if (m_names.size() < 2)
        return XmlCheckResult();
    // By name, then place: the refusal points at a name's second place.
    std::sort(m_names.begin(), m_names.end(), [](std::string_view a, std::string_view b) {
        return a < b || (a == b && a.data() < b.data());
    });
    const auto twice = std::adjacent_find(m_names.begin(), m_names.end());
    if (twice == m_names.end())
        return XmlCheckResult();
    const std::string_view second = twice[1];
    // A name outside ASCII would be in the file's encoding: named only when plain.
    const bool plain = std::all_of(second.begin(), second.end(), [](char c) { return c > 0x20 && c < 0x7F; });
    return Refuse(XmlStatus::Malformed, static_cast<std::size_t>(second.data() - m_data),
                  plain ? "gives the attribute \"" + std::string(second) + "\" twice in one tag"
                        : std::string("gives one attribute twice in one tag"));
}

XmlCheckResult Scanner::Run()
{
    if (m_size > m_limits.maxBytes)
        return Refuse(XmlStatus::TooLarge, 0, "larger than " + std::to_string(m_limits.maxBytes) + " bytes");
    std::size_t pos = 0;
    if (StartsWith(0, "\xEF\xBB\xBF"))
        pos = 3;
    else if (StartsWith(0, "\xFE\xFF") || StartsWith(0, "\xFF\xFE"))
        return Refuse(XmlStatus::Encoding, 0, "is UTF-16 text (only UTF-8 text is read)");
    if (const void* nul = std::memchr(m_data, '\0', m_size))
        return Refuse(XmlStatus::Encoding, static_cast<std::size_t>(static_cast<const char*>(nul) - m_data),
                      "holds a NUL byte (only UTF-8 text is read)");
    // The declaration at the start names the encoding of every byte after it
    // (UTF-8 when there is none).
    if (StartsWith(pos, "<?xml") && pos + 5 < m_size && !NameChar(m_data[pos + 5])) {
        const std::size_t end = After(pos + 5, "?>");
        const std::string why = end == std::string::npos ? std::string() : DeclarationRefusal(pos, end, &m_charset);
        if (!why.empty())
            return Refuse(XmlStatus::Encoding, pos, why);
    }
    for (std::size_t at = pos; m_limits.wholeCharacters && at < m_size;) {
        const std::size_t n = CharLength(at);
        if (n == 0)
            return Refuse(XmlStatus::Encoding, at,
                          std::string("holds bytes that are not ") + CharsetName(m_charset) + " text");
        at += n;
    }

    int depth = 0;
    std::size_t childBegin = 0; // of the root's child element being read
    while (pos < m_size) {
        const void* open = std::memchr(m_data + pos, '<', m_size - pos);
        if (!open)
            break;
        pos = static_cast<std::size_t>(static_cast<const char*>(open) - m_data);
        if (StartsWith(pos, "<?")) {
            const std::size_t next = After(pos + 2, "?>");
            if (next == std::string::npos)
                return Refuse(XmlStatus::Truncated, pos, "ends inside a processing instruction");
            // The declaration belongs at the start, but a parser that finds one
            // later might still switch encodings by it.
            if (StartsWith(pos, "<?xml") && pos + 5 < m_size && !NameChar(m_data[pos + 5])) {
                const std::string why = DeclarationRefusal(pos, next);
                if (!why.empty())
                    return Refuse(XmlStatus::Encoding, pos, why);
            }
            pos = next;
        } else if (StartsWith(pos, "<!--")) {
            const std::size_t next = After(pos + 4, "-->");
            if (next == std::string::npos)
                return Refuse(XmlStatus::Truncated, pos, "ends inside a comment");
            pos = next;
        } else if (StartsWith(pos, "<![CDATA[")) {
            const std::size_t next = After(pos + 9, "]]>");
            if (next == std::string::npos)
                return Refuse(XmlStatus::Truncated, pos, "ends inside a CDATA section");
            pos = next;
        } else if (StartsWith(pos, "<!")) {
            return Refuse(XmlStatus::Declaration, pos,
                          "holds a document type or entity declaration, which no file of this kind uses");
        } else {
            const bool endTag = StartsWith(pos, "</");
            if (!NameStart(static_cast<unsigned char>(pos + (endTag ? 2 : 1) < m_size ? m_data[pos + (endTag ? 2 : 1)] : 0)))
                return Refuse(pos + (endTag ? 2 : 1) < m_size ? XmlStatus::Malformed : XmlStatus::Truncated, pos,
                              "has a '<' that starts no tag");
            bool stray = false;
            const std::size_t close = TagEnd(pos, &stray);
            if (close == std::string::npos)
                return Refuse(XmlStatus::Truncated, pos, "ends inside a tag");
            if (stray)
                return Refuse(XmlStatus::Malformed, close, "has a '<' inside a tag");
            if (endTag) {
                if (--depth < 0)
                    return Refuse(XmlStatus::Malformed, pos, "has an end tag without its start tag");
                if (depth == 1 && m_rootChildren)
                    m_rootChildren->push_back({childBegin, close + 1});
            } else {
                // An empty element is a level of the tree too, though it opens none.
                if (depth + 1 > m_limits.maxDepth)
                    return Refuse(XmlStatus::TooDeep, pos,
                                  "nests elements deeper than " + std::to_string(m_limits.maxDepth) + " levels");
                const bool empty = m_data[close - 1] == '/';
                std::size_t nameEnd = pos + 1;
                while (nameEnd < close && !XmlSpace(m_data[nameEnd]) && m_data[nameEnd] != '/')
                    ++nameEnd;
                const XmlCheckResult attributes = CheckAttributes(nameEnd, close);
                if (!attributes.ok())
                    return attributes;
                if (depth == 1) {
                    childBegin = pos;
                    if (empty && m_rootChildren)
                        m_rootChildren->push_back({pos, close + 1});
                }
                if (!empty)
                    ++depth;
            }
            pos = close + 1;
        }
    }
    if (depth > 0)
        return Refuse(XmlStatus::Truncated, m_size, "ends inside an element");
    return XmlCheckResult();
}

XmlStatus FromFileRead(FileRead status)
{
    switch (status) {
    case FileRead::Ok:
        return XmlStatus::Ok;
    case FileRead::Missing:
        return XmlStatus::Missing;
    case FileRead::NotRegular:
        return XmlStatus::NotRegular;
    case FileRead::TooLarge:
        return XmlStatus::TooLarge;
    case FileRead::Failed:
        break;
    }
    return XmlStatus::ReadFailed;
}

} // namespace

XmlCheckResult CheckXmlText(const char* data, std::size_t size, const std::string& name, const XmlLimits& limits)
{
    return CheckXmlText(data, size, name, limits, nullptr);
}

XmlCheckResult CheckXmlText(const char* data, std::size_t size, const std::string& name, const XmlLimits& limits,
                            std::vector<XmlSpan>* rootChildren)
{
    static const char kNothing[] = "";
    std::vector<XmlSpan> spans;
    const XmlCheckResult r =
        Scanner(data ? data : kNothing, data ? size : 0, name, limits, rootChildren ? &spans : nullptr).Run();
    if (rootChildren) {
        rootChildren->clear();
        if (r.ok())
            rootChildren->swap(spans);
    }
    return r;
}

XmlCheckResult ReadXmlFile(const std::string& path, std::string* content, const XmlLimits& limits)
{
    std::string text;
    const RegularFileResult read = ReadRegularFile(path, limits.maxBytes, &text);
    XmlCheckResult r;
    if (read.status != FileRead::Ok) {
        r.status = FromFileRead(read.status);
        r.reason = path + ": " + read.reason;
        r.error = read.error;
    } else {
        r = CheckXmlText(text.data(), text.size(), path, limits);
    }
    if (content) {
        content->clear();
        if (r.ok())
            content->swap(text);
    }
    return r;
}

XmlCheckResult XmlParserRefusal(const std::string& name, const std::string& message, int line)
{
    XmlCheckResult r;
    r.status = XmlStatus::Malformed;
    r.line = line;
    r.reason = name + ": " + (message.empty() ? std::string("not well-formed") : message);
    if (line > 0)
        r.reason += " (line " + std::to_string(line) + ")";
    return r;
}

} // namespace UTIL

#include <toolgrain/BoundedXml.h>

#include <toolgrain/RegularFile.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace UTIL {
namespace {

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
    // Offset just past the first `end` at or after `from`; npos when absent.
    std::size_t After(std::size_t from, const char* end) const;
    // Offset of the '>' that closes the tag whose '<' is at `at`, skipping
    // quoted values; npos when the text ends first, or on a '<' in the tag.
    std::size_t TagEnd(std::size_t at, bool* stray) const;
    bool DeclarationEncodingRead(std::size_t begin, std::size_t end, std::string* encoding) const;

    const char* m_data;
    std::size_t m_size;
    const std::string& m_name;
    const XmlLimits& m_limits;
    std::vector<XmlSpan>* m_rootChildren;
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

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Encodings in which every byte below 0x40 means its ASCII character, so
// '<', '>', quotes, '?', '-' and '!' are where this scan sees them.
bool EncodingKeepsMarkup(const std::string& declared)
{
    const std::string e = Lower(declared);
    static const char* const kRead[] = {"utf-8", "utf8", "us-ascii", "ascii", "gb2312", "gbk", "gb18030"};
    for (const char* known : kRead)
        if (e == known)
            return true;
    return e.rfind("iso-8859-", 0) == 0 || e.rfind("latin", 0) == 0;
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

std::size_t Scanner::After(std::size_t from, const char* end) const
{
    const std::size_t n = std::strlen(end);
    if (from > m_size)
        return std::string::npos;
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

bool Scanner::DeclarationEncodingRead(std::size_t begin, std::size_t end, std::string* encoding) const
{
    const std::string declaration(m_data + begin, end - begin);
    const std::size_t key = declaration.find("encoding");
    if (key == std::string::npos)
        return true;
    std::size_t i = declaration.find_first_of("\"'", key);
    if (i == std::string::npos)
        return false;
    const std::size_t close = declaration.find(declaration[i], i + 1);
    if (close == std::string::npos)
        return false;
    *encoding = declaration.substr(i + 1, close - i - 1);
    return EncodingKeepsMarkup(*encoding);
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
            std::string encoding;
            // The declaration belongs at the start, but a parser that finds one
            // later might still switch encodings by it.
            if (StartsWith(pos, "<?xml") && pos + 5 < m_size && !NameChar(m_data[pos + 5]) &&
                !DeclarationEncodingRead(pos, next, &encoding))
                return Refuse(XmlStatus::Encoding, pos, "declares the encoding \"" + encoding + "\", which is not read");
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

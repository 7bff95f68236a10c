#pragma once
// The one gate for XML that comes from outside the program (stored files,
// imports, archive entries, device answers). Neither QDomDocument nor
// tinyxml2 bounds what a document may cost: a few hundred kilobytes nested
// thirty thousand levels deep overflow the stack of a recursive parser, and
// one entity referenced thousands of times takes gigabytes. So the text is
// checked here first, in one linear pass that recurses nowhere, and only a
// text that passes is handed to the caller's parser:
//   - at most `maxBytes` bytes, and no NUL byte (UTF-16/32 are not read);
//   - elements nested at most `maxDepth` deep;
//   - no document type, entity or other "<!" declaration at all;
//   - an encoding this check and Qt's codecs both read (UTF-8, US-ASCII,
//     ISO-8859-n, GB2312/GBK/GB18030; UTF-8 when none is declared): markup
//     is found character by character, so a GBK character ending in ']'
//     never ends a CDATA section, and the parser sees the tags seen here
//     (with `wholeCharacters`, every byte a character of that encoding);
//   - no text cut off inside a tag, comment, section or element;
//   - no start tag giving one attribute twice (QDomDocument would keep the
//     last, tinyxml2 both).
// A refused text gets a reason that names the file: "<name>: <why> (line N)".
// Well-formedness beyond that is the parser's to judge.
//
// Qt callers: <toolgrain/BoundedXmlQt.h>; tinyxml2 callers:
// <toolgrain/BoundedXmlTiny.h>. Both read a file or parse bytes in one call.

#include <toolgrain/Export.h>

#include <cstddef>
#include <string>
#include <vector>

namespace UTIL {

struct XmlLimits {
    std::size_t maxBytes = 16u * 1024u * 1024u;
    int maxDepth = 64;
    // Also refuse bytes that are no character of the text's encoding. Qt's
    // parser would read them as U+FFFD, so the Qt reader always asks it;
    // tinyxml2 keeps such bytes as they stand, and its callers may take them
    // (names restored from another system).
    bool wholeCharacters = false;
};

enum class XmlStatus {
    Ok,
    Missing,     // no file at the path
    NotRegular,  // a directory, FIFO, socket or device file
    TooLarge,    // over maxBytes
    ReadFailed,  // the system refused the open or read (error in the reason)
    Encoding,    // a NUL byte, a UTF-16/32 mark, an encoding not read here, or bytes not of the encoding
    Declaration, // a document type, entity or other "<!" declaration
    TooDeep,     // elements nested deeper than maxDepth
    Truncated,   // ends inside a tag, comment, section or element
    Malformed,   // markup this check cannot follow, or the parser's own error
};

struct TOOLGRAIN_API XmlCheckResult {
    XmlStatus status = XmlStatus::Ok;
    int line = 0;       // of the refusal, from 1; 0 when no place applies
    std::string reason; // "<name>: <why>"; empty for Ok
    int error = 0;      // errno of ReadFailed
    bool ok() const { return status == XmlStatus::Ok; }
};

// Checks `size` bytes at `data` against the limits; `name` (a file path or
// what the text is) starts the reason.
TOOLGRAIN_API XmlCheckResult CheckXmlText(const char* data, std::size_t size, const std::string& name,
                                          const XmlLimits& limits = XmlLimits());

// Where one element stands in the text: the bytes from its '<' to the end of
// its end tag (or of its empty-element tag).
struct XmlSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// The same check; on Ok `rootChildren` holds where each child element of the
// root stands, in document order (a store that writes back an element it does
// not take copies these bytes, attributes in their order, text and children).
TOOLGRAIN_API XmlCheckResult CheckXmlText(const char* data, std::size_t size, const std::string& name,
                                          const XmlLimits& limits, std::vector<XmlSpan>* rootChildren);

// Reads the regular file at `path` (ReadRegularFile, maxBytes) and checks it;
// `content` holds the text when the answer is Ok and is left empty otherwise.
TOOLGRAIN_API XmlCheckResult ReadXmlFile(const std::string& path, std::string* content,
                                         const XmlLimits& limits = XmlLimits());

// The result for a text the parser itself refused: status Malformed, the
// reason "<name>: <message> (line N)".
TOOLGRAIN_API XmlCheckResult XmlParserRefusal(const std::string& name, const std::string& message, int line);

} // namespace UTIL

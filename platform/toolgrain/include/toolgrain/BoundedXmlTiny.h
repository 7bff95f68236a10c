#pragma once
// The bounded reader for code that parses with tinyxml2. Header only:
// Toolgrain itself links no tinyxml2.
//
//   tinyxml2::XMLDocument doc;
//   const UTIL::XmlCheckResult r = UTIL::ReadBoundedXml(path, &doc);
//   if (!r.ok()) { log r.reason; r.status == UTIL::XmlStatus::Missing ... }

#include <toolgrain/BoundedXml.h>

#include <tinyxml2.h>

#include <string>

namespace UTIL {

// Checks `size` bytes at `text`, then parses them into `doc` (cleared on any
// refusal). `name` starts the reason (the file path, or what the text is).
inline XmlCheckResult ParseBoundedXml(const char* text, std::size_t size, const std::string& name,
                                      tinyxml2::XMLDocument* doc, const XmlLimits& limits = XmlLimits())
{
    XmlCheckResult r = CheckXmlText(text, size, name, limits);
    if (r.ok()) {
        if (doc->Parse(text, size) != tinyxml2::XML_SUCCESS) {
            const char* message = doc->ErrorStr();
            r = XmlParserRefusal(name, message ? message : "", doc->ErrorLineNum());
        } else if (!doc->RootElement()) {
            r = XmlParserRefusal(name, "no root element", 0);
        }
    }
    if (!r.ok())
        doc->Clear();
    return r;
}

// Reads the regular file at `path` (ReadXmlFile) and parses it into `doc`.
inline XmlCheckResult ReadBoundedXml(const std::string& path, tinyxml2::XMLDocument* doc,
                                     const XmlLimits& limits = XmlLimits())
{
    std::string text;
    const XmlCheckResult r = ReadXmlFile(path, &text, limits);
    if (!r.ok()) {
        doc->Clear();
        return r;
    }
    return ParseBoundedXml(text.data(), text.size(), path, doc, limits);
}

} // namespace UTIL

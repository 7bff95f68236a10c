#pragma once
// The bounded reader for code that parses with QDomDocument (Qt5::Xml).
// Header only: Toolgrain itself links no Qt.
//
//   QDomDocument doc;
//   const UTIL::XmlCheckResult r = UTIL::ReadBoundedXml(path, &doc);
//   if (!r.ok()) { log r.reason; r.status == UTIL::XmlStatus::Missing ... }

#include <toolgrain/BoundedXml.h>

#include <QByteArray>
#include <QDomDocument>
#include <QFile>
#include <QString>

namespace UTIL {

// Checks `bytes`, then parses them into `doc` (cleared on any refusal).
// `name` starts the reason (the file path, or what the bytes are).
inline XmlCheckResult ParseBoundedXml(const QByteArray& bytes, const QString& name, QDomDocument* doc,
                                      const XmlLimits& limits = XmlLimits())
{
    const std::string label = name.toStdString();
    XmlCheckResult r = CheckXmlText(bytes.constData(), static_cast<std::size_t>(bytes.size()), label, limits);
    if (r.ok()) {
        QString message;
        int line = 0;
        if (!doc->setContent(bytes, false, &message, &line))
            r = XmlParserRefusal(label, message.toStdString(), line);
        else if (doc->documentElement().isNull())
            r = XmlParserRefusal(label, "no root element", 0);
    }
    if (!r.ok())
        doc->clear();
    return r;
}

// The index of the first character of `text` that an XML 1.0 document cannot
// hold (a control character, U+FFFE, U+FFFF, half of a surrogate pair), or
// -1. A value holding one is written as it is and refused by every reader
// after: check before storing.
inline int FirstNonXmlCharacter(const QString& text)
{
    for (int i = 0; i < text.size(); ++i) {
        const ushort c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            ++i;
            continue;
        }
        const bool allowed = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
                             (c >= 0xE000 && c <= 0xFFFD);
        if (!allowed)
            return i;
    }
    return -1;
}

// Reads the regular file at `path` (ReadXmlFile) and parses it into `doc`.
inline XmlCheckResult ReadBoundedXml(const QString& path, QDomDocument* doc, const XmlLimits& limits = XmlLimits())
{
    std::string text;
    XmlCheckResult r = ReadXmlFile(QFile::encodeName(path).toStdString(), &text, limits);
    if (!r.ok()) {
        doc->clear();
        return r;
    }
    return ParseBoundedXml(QByteArray::fromRawData(text.data(), static_cast<int>(text.size())), path, doc, limits);
}

} // namespace UTIL

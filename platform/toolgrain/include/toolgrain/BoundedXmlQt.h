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
#include <QRegularExpression>
#include <QString>
#include <QTextCodec>
#include <QVector>
#include <QXmlStreamReader>

#include <vector>

namespace UTIL {

// The codec of the encoding `doc` declares (UTF-8 when it declares none);
// null when Qt knows no such encoding.
inline QTextCodec* DeclaredCodec(const QDomDocument& doc)
{
    const QDomNode first = doc.firstChild();
    if (first.isProcessingInstruction() && first.nodeName() == "xml") {
        const QRegularExpressionMatch declared =
            QRegularExpression("encoding\\s*=\\s*[\"']([^\"']*)[\"']").match(first.toProcessingInstruction().data());
        if (declared.hasMatch())
            return QTextCodec::codecForName(declared.captured(1).toLatin1());
    }
    return QTextCodec::codecForName("UTF-8");
}

// Whether `bytes` (after a byte order mark) are text of the codec's encoding
// that it gives back byte for byte: a byte it cannot read (a gap of
// ISO-8859-3, ...) would reach the document as U+FFFD and be written back so.
inline bool CodecReadsWhole(QTextCodec* codec, const QByteArray& bytes)
{
    if (!codec)
        return false;
    if (codec->mibEnum() == 106)
        return true; // checked character by character before parsing
    const QByteArray text = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    QTextCodec::ConverterState state;
    const QString read = codec->toUnicode(text.constData(), text.size(), &state);
    return state.invalidChars == 0 && state.remainingChars == 0 && codec->fromUnicode(read) == text;
}

// Whether the bytes open with an XML declaration that the document does not
// hold as one: Qt's reader takes `<?xml version="" encoding=...?>` as an
// instruction named after its second attribute, after decoding by it, so
// what the document says of its encoding is no longer what was read.
inline bool DeclarationMisread(const QDomDocument& doc, const QByteArray& bytes)
{
    const QByteArray text = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    if (text.size() < 6 || !text.startsWith("<?xml") || !QByteArray(" \t\r\n").contains(text.at(5)))
        return false;
    const QDomNode first = doc.firstChild();
    return !first.isProcessingInstruction() || first.nodeName() != QLatin1String("xml");
}

// Checks `bytes` (every byte a character of the declared encoding, which
// Qt's codec reads and gives back byte for byte), then parses them into
// `doc` (cleared on any refusal).
// `name` starts the reason (the file path, or what the bytes are).
// With `rootChildren`, also where each child element of the root stands in
// `bytes` (RootChildTexts gives their texts).
inline XmlCheckResult ParseBoundedXml(const QByteArray& bytes, const QString& name, QDomDocument* doc,
                                      const XmlLimits& limits = XmlLimits(),
                                      std::vector<XmlSpan>* rootChildren = nullptr)
{
    const std::string label = name.toStdString();
    XmlLimits whole = limits;
    whole.wholeCharacters = true;
    XmlCheckResult r =
        CheckXmlText(bytes.constData(), static_cast<std::size_t>(bytes.size()), label, whole, rootChildren);
    if (r.ok()) {
        QString message;
        int line = 0;
        bool parsed = doc->setContent(bytes, false, &message, &line);
        if (!parsed) {
            // Qt's reader of bytes takes what files of earlier versions hold
            // (control characters in values) but no name holding a character
            // beyond U+FFFF, which XML allows; the stream reader takes those.
            QXmlStreamReader stream(bytes);
            parsed = doc->setContent(&stream, false);
        }
        if (!parsed) {
            r = XmlParserRefusal(label, message.toStdString(), line);
        } else if (doc->documentElement().isNull()) {
            r = XmlParserRefusal(label, "no root element", 0);
        } else if (DeclarationMisread(*doc, bytes)) {
            r = XmlParserRefusal(label, "its XML declaration is not well-formed", 1);
        } else if (!CodecReadsWhole(DeclaredCodec(*doc), bytes)) {
            r = XmlParserRefusal(label, "holds bytes that are not text of the encoding it declares", 0);
            r.status = XmlStatus::Encoding;
        }
    }
    if (!r.ok()) {
        doc->clear();
        if (rootChildren)
            rootChildren->clear();
    }
    return r;
}

// The text of each child element of the root, as `bytes` (parsed into `doc`
// with `spans`) hold it, in UTF-8 whatever encoding the document declares:
// an element written back as it was read, attributes in their order, text and
// children. Empty when the spans and the document's elements do not agree.
inline QVector<QByteArray> RootChildTexts(const QByteArray& bytes, const std::vector<XmlSpan>& spans,
                                          const QDomDocument& doc)
{
    QVector<QByteArray> texts;
    int elements = 0;
    for (QDomElement e = doc.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        ++elements;
    if (static_cast<std::size_t>(elements) != spans.size())
        return texts;
    QTextCodec* codec = DeclaredCodec(doc);
    if (!codec)
        return texts;
    const bool utf8 = codec->mibEnum() == 106;
    QDomElement e = doc.documentElement().firstChildElement();
    for (const XmlSpan& span : spans) {
        const QByteArray text = bytes.mid(static_cast<int>(span.begin), static_cast<int>(span.end - span.begin));
        // Its own element, or the two do not agree.
        if (!text.startsWith('<' + (utf8 ? e.tagName().toUtf8() : codec->fromUnicode(e.tagName())))) {
            texts.clear();
            return texts;
        }
        texts.append(utf8 ? text : codec->toUnicode(text).toUtf8());
        e = e.nextSiblingElement();
    }
    return texts;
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

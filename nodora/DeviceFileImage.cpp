/*
 * Keeps a device XML file as a chain of text pieces, so that changing one record leaves the text
 * of the others alone. FromFile cuts the file at the given record positions into prolog, root tag,
 * records with the gap before each, inner text and epilog, and Write joins them in that order.
 * When the pieces cannot be told apart, FromDocument builds the same structure from the parsed
 * document, without the comments and layout around the records. Append, Remove and SetRecordId
 * edit the pieces, which are held as UTF-8 whatever the file's encoding was.
 */
#include "DeviceFileImage.h"

#include <foundation/Log.h>
#include <toolgrain/BoundedXmlQt.h>

#include <QTextCodec>

#include <cstring>

namespace {

const char kRoot[] = "OrganizationDevice";
const char kDeclarationLine[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
// RecordText searches for these same bytes, so the four spaces must match the indent it passes to
// toByteArray.
const char kRecordGap[] = "\n    ";

// XML's own white space: a byte of a UTF-8 character (0x85, 0xA0) never is.
bool IsXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool AllSpace(const QByteArray& text)
{
    for (const char c : text)
        if (!IsXmlSpace(c))
            return false;
    return true;
}

bool StartsAt(const QByteArray& text, int at, const char* what)
{
    const int n = static_cast<int>(std::strlen(what));
    return at + n <= text.size() && std::memcmp(text.constData() + at, what, static_cast<std::size_t>(n)) == 0;
}

// Past a comment, processing instruction or CDATA section starting at `at`:
// the index after it; -1 when none starts there, -2 when it is not closed.
int PastMarkup(const QByteArray& text, int at)
{
    static const char* const kinds[][2] = {{"<!--", "-->"}, {"<?", "?>"}, {"<![CDATA[", "]]>"}};
    for (const auto& kind : kinds) {
        if (!StartsAt(text, at, kind[0]))
            continue;
        // The search starts behind the opening mark, so its own characters cannot serve as the
        // end. For a ten-character comment at 0 whose closing mark starts at 7, the result is 7 +
        // 3 = 10.
        const int end = text.indexOf(kind[1], at + static_cast<int>(std::strlen(kind[0])));
        return end < 0 ? -2 : end + static_cast<int>(std::strlen(kind[1]));
    }
    return -1;
}

// The first tag at or after `from` (a '<' that starts no comment, instruction
// or CDATA section), or -1.
int NextTag(const QByteArray& text, int from)
{
    for (int at = text.indexOf('<', from); at >= 0; at = text.indexOf('<', at)) {
        // A DOCTYPE is not among the skipped kinds and comes back as a tag; FromFile then misses
        // the root name behind the '<' and falls back to FromDocument.
        const int past = PastMarkup(text, at);
        if (past == -1)
            return at;
        if (past < 0)
            return -1;
        at = past;
    }
    return -1;
}

// The '>' that ends the tag starting at `at`, quotes skipped, or -1.
int TagEnd(const QByteArray& text, int at)
{
    // Holds the quote character that is open, or 0. A '>' is legal inside an attribute value and
    // must not end the tag, and a value in double quotes may contain single ones.
    char quote = 0;
    for (int i = at + 1; i < text.size(); ++i) {
        const char c = text.at(i);
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i;
        }
    }
    return -1;
}

// What stood before the root, with our declaration in place of the file's.
QByteArray WithOurDeclaration(QByteArray prolog)
{
    // The white space test keeps an xml-stylesheet instruction from being taken for the
    // declaration. The declaration is replaced because the pieces are UTF-8 by now, whatever the
    // file named.
    if (StartsAt(prolog, 0, "<?xml") && prolog.size() > 5 && IsXmlSpace(prolog.at(5))) {
        const int end = prolog.indexOf("?>");
        if (end >= 0)
            return kDeclarationLine + prolog.mid(end + 2);
    }
    return kDeclarationLine + ("\n" + prolog);
}

// Every record written from the document: where the file's own texts cannot
// be told (an encoding Qt does not know, places that do not agree).
DeviceFileImage FromDocument(const QDomDocument& doc)
{
    DeviceFileImage image = DeviceFileImage::Empty();
    const QDomElement root = doc.documentElement();
    // The root is copied with its attributes but without children, so that it serialises as one
    // self-closed tag.
    QDomDocument own;
    QDomElement copy = own.createElement(root.tagName());
    const QDomNamedNodeMap attributes = root.attributes();
    for (int i = 0; i < attributes.count(); ++i)
        copy.setAttribute(attributes.item(i).nodeName(), attributes.item(i).nodeValue());
    own.appendChild(copy);
    const QByteArray tag = own.toByteArray(4).trimmed(); // "<OrganizationDevice .../>"
    // Cuts off the closing '/' and '>': rootTag stays open so that Write can end it either way.
    image.rootTag = tag.left(tag.size() - 2);
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        image.Append(RecordText(e), e.attribute("idUnique"), -1);
    if (!image.records.empty())
        Foundation::Log(Foundation::LogLevel::Warning,
                        "[COrganizationDeviceStore] the places of the device file's records are not known; a record "
                        "written back is written from what was read");
    return image;
}

} // namespace

DeviceFileImage DeviceFileImage::Empty()
{
    DeviceFileImage image;
    image.prolog = QByteArray(kDeclarationLine) + "\n";
    image.rootTag = QByteArray("<") + kRoot;
    image.epilog = "\n";
    return image;
}

DeviceFileImage DeviceFileImage::FromFile(const QByteArray& bytes, const std::vector<UTIL::XmlSpan>& spans,
                                          const QDomDocument& doc)
{
    QTextCodec* codec = UTIL::DeclaredCodec(doc);
    const QVector<QByteArray> texts = UTIL::RootChildTexts(bytes, spans, doc);
    // One text per span is needed, since the loop below pairs them by index.
    if (!codec || static_cast<std::size_t>(texts.size()) != spans.size())
        return FromDocument(doc);
    const bool utf8 = codec->mibEnum() == 106;
    // Spans count bytes of the original file, so a piece is cut first and converted afterwards.
    // Converting the whole file first would shift the positions wherever a character has another
    // length in UTF-8.
    const auto piece = [&](std::size_t from, std::size_t to) {
        const QByteArray raw = bytes.mid(static_cast<int>(from), static_cast<int>(to - from));
        return utf8 ? raw : codec->toUnicode(raw).toUtf8();
    };
    QByteArray before = piece(0, spans.empty() ? static_cast<std::size_t>(bytes.size()) : spans.front().begin);
    // A byte order mark is valid only at the very start; kept, it would hide the old declaration
    // from WithOurDeclaration and end up behind the new one.
    if (before.startsWith("\xEF\xBB\xBF"))
        before.remove(0, 3);
    const QByteArray rootName = doc.documentElement().tagName().toUtf8();
    const int rootAt = NextTag(before, 0);
    if (rootAt < 0 || !StartsAt(before, rootAt + 1, rootName.constData()))
        return FromDocument(doc);
    const int rootEnd = TagEnd(before, rootAt);
    if (rootEnd < 0)
        return FromDocument(doc);
    const bool selfClosing = before.at(rootEnd - 1) == '/';

    DeviceFileImage image;
    image.prolog = WithOurDeclaration(before.left(rootAt));
    image.rootTag = before.mid(rootAt, (selfClosing ? rootEnd - 1 : rootEnd) - rootAt);
    // A self-closed root has no records or end tag, so only the epilog remains to be taken.
    if (selfClosing) {
        image.epilog = before.mid(rootEnd + 1);
        return image;
    }
    QByteArray rest = before.mid(rootEnd + 1); // after the last record, or after the root's start tag
    if (!spans.empty()) {
        image.records.reserve(spans.size());
        QDomElement e = doc.documentElement().firstChildElement();
        // The element walk runs in step with the spans: span i belongs to the i-th child element
        // of the root.
        for (std::size_t i = 0; i < spans.size(); ++i, e = e.nextSiblingElement()) {
            Record record;
            // The first gap starts after the root's start tag, each later one at the end of the
            // record before it. Comments between records therefore travel in the gap of the record
            // that follows.
            record.gap = i == 0 ? rest : piece(spans[i - 1].end, spans[i].begin);
            record.text = texts[static_cast<int>(i)];
            record.idText = e.attribute("idUnique");
            image.records.push_back(std::move(record));
        }
        rest = piece(spans.back().end, static_cast<std::size_t>(bytes.size()));
    }
    // The next tag after the last record has to be the root's end tag; anything else means the
    // spans do not fit the file.
    const int endAt = NextTag(rest, 0);
    const int endEnd = endAt < 0 ? -1 : TagEnd(rest, endAt);
    if (endEnd < 0 || !StartsAt(rest, endAt, "</"))
        return FromDocument(doc);
    image.inner = rest.left(endAt);
    image.epilog = rest.mid(endEnd + 1);
    return image;
}

QByteArray DeviceFileImage::Write() const
{
    // A generous estimate: the end tag repeats no more than the text of rootTag, and 8 covers the
    // brackets. It only saves reallocations and does not limit the output.
    int size = prolog.size() + rootTag.size() + inner.size() + epilog.size() + 2 * rootTag.size() + 8;
    for (const Record& r : records)
        size += r.gap.size() + r.text.size();
    QByteArray out;
    out.reserve(size);
    out += prolog;
    out += rootTag;
    // A root with no records and only white space inside is written self-closed. A comment in
    // inner keeps the start and end tags, as it would be lost otherwise.
    if (records.empty() && AllSpace(inner))
        return out + "/>" + epilog;
    out += '>';
    for (const Record& r : records) {
        out += r.gap;
        out += r.text;
    }
    out += inner;
    // Starts at 1 to skip the '<' and stops at the first white space, so the attributes stay out
    // of the end tag.
    int nameEnd = 1;
    while (nameEnd < rootTag.size() && !IsXmlSpace(rootTag.at(nameEnd)))
        ++nameEnd;
    out += "</" + rootTag.mid(1, nameEnd - 1) + ">";
    out += epilog;
    return out;
}

void DeviceFileImage::Append(const QByteArray& text, const QString& idText, qint64 device)
{
    // The first record of an empty root: its end tag on a line of its own.
    if (records.empty() && inner.isEmpty())
        inner = "\n";
    // The new record goes behind the last one but before inner, so text that stood ahead of the
    // end tag stays there.
    records.push_back({kRecordGap, text, idText, device});
}

// Needs at to be a valid index. A gap of white space goes with its record, but one that holds a
// comment is handed on so that the comment survives.
void DeviceFileImage::Remove(std::size_t at)
{
    // Copied first, because erase destroys the record and moves the next one to the same index.
    QByteArray gap = records[at].gap;
    records.erase(records.begin() + static_cast<std::ptrdiff_t>(at));
    if (AllSpace(gap))
        return;
    // The following gap or inner text brings its own line break, so the white space behind the
    // comment would leave a blank line.
    while (!gap.isEmpty() && IsXmlSpace(gap.back()))
        gap.chop(1);
    if (at < records.size())
        records[at].gap.prepend(gap);
    else
        inner.prepend(gap);
}

// Gives the first match. Removing an earlier record shifts the index, so look it up again after a
// Remove.
int DeviceFileImage::BoundTo(qint64 device) const
{
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i].device == device)
            return static_cast<int>(i);
    return -1;
}

// The element is wrapped in a root of its own, so the serialiser indents it as in the file. The
// text between the first record gap and the last closing line is the record, with its children
// already at the right depth.
QByteArray RecordText(const QDomElement& element)
{
    QDomDocument doc;
    QDomElement root = doc.createElement(kRoot);
    doc.appendChild(root);
    root.appendChild(doc.importNode(element, true));
    const QByteArray all = doc.toByteArray(4); // "<root>\n    <Device .../>\n</root>\n"
    const int from = all.indexOf(kRecordGap) + static_cast<int>(std::strlen(kRecordGap));
    const int to = all.lastIndexOf("\n</");
    return all.mid(from, to - from);
}

bool ParseRecord(const QByteArray& text, QDomDocument* doc)
{
    return doc->setContent(text) && !doc->documentElement().isNull();
}

// Edits only the first tag, which must start at index 0, and keeps the other attributes, their
// order and the quote style. The text is unchanged when the result is false. The id goes in
// unescaped, so it must hold no quotes or markup characters.
bool SetIdInText(QByteArray& text, const QByteArray& id)
{
    const auto space = [&text](int at) { return at < text.size() && IsXmlSpace(text.at(at)); };
    int at = 1;
    while (at < text.size() && !space(at) && text.at(at) != '/' && text.at(at) != '>')
        ++at; // the tag name
    const int nameEnd = at;
    while (at < text.size()) {
        while (space(at))
            ++at;
        if (at >= text.size())
            return false;
        // The tag ended without the attribute, so it is inserted right behind the tag name, ahead
        // of the others.
        if (text.at(at) == '/' || text.at(at) == '>') {
            text.insert(nameEnd, " idUnique=\"" + id + "\"");
            return true;
        }
        const int nameStart = at;
        while (at < text.size() && text.at(at) != '=' && !space(at))
            ++at;
        const QByteArray name = text.mid(nameStart, at - nameStart);
        while (space(at))
            ++at;
        if (at >= text.size() || text.at(at) != '=')
            return false;
        ++at;
        while (space(at))
            ++at;
        if (at >= text.size() || (text.at(at) != '"' && text.at(at) != '\''))
            return false;
        // Jumping to the matching quote keeps text inside a value from being read as an attribute
        // name.
        const int close = text.indexOf(text.at(at), at + 1);
        if (close < 0)
            return false;
        if (name == "idUnique") {
            text.replace(at + 1, close - at - 1, id);
            return true;
        }
        at = close + 1;
    }
    return false;
}

// Tries the in-place edit first, as it keeps the record's layout. Only when the scan gives up is
// the record parsed and written anew.
bool SetRecordId(DeviceFileImage::Record& record, qint64 id)
{
    const QByteArray text = QByteArray::number(id);
    if (!SetIdInText(record.text, text)) {
        QDomDocument doc;
        if (!ParseRecord(record.text, &doc))
            return false;
        QDomElement element = doc.documentElement();
        element.setAttribute("idUnique", QString::fromLatin1(text));
        record.text = RecordText(element);
    }
    // Reached only after the text was changed, so idText and the id in the text stay in step; on
    // false both keep their old values.
    record.idText = QString::fromLatin1(text);
    return true;
}

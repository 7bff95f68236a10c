#pragma once

// The organisation device file in the pieces a save writes back: what stands
// before the root, the root's start tag, each record's own text with what
// stands before it (white space, comments), and what follows the last
// record. A save joins the pieces in one pass, so whatever no change reaches
// keeps its bytes: the root's attributes, the comments between records, a
// record's attribute order and spacing, its children and the attributes this
// version does not know. Every piece is UTF-8; the declaration is ours.

#include <toolgrain/BoundedXml.h>

#include <QByteArray>
#include <QDomDocument>
#include <QString>

#include <vector>

struct DeviceFileImage {
    struct Record {
        QByteArray gap;     // what stands before it: white space, comments
        QByteArray text;    // its element, from '<' to the end of its end tag
        QString idText;     // its "idUnique" as the file holds it; empty when none
        qint64 device = -1; // the listed device this record is; -1 when none
    };

    QByteArray prolog;  // the declaration and what stands before the root
    QByteArray rootTag; // the root's start tag without its closing ">" or "/>"
    std::vector<Record> records;
    QByteArray inner;  // after the last record, before the root's end tag
    QByteArray epilog; // after the root's end tag

    // A file without records.
    static DeviceFileImage Empty();
    // A file's bytes as the bounded reader took them into `doc`, with the
    // places of the root's children it found. Where those places cannot be
    // told, each record is written from the document as it was read.
    static DeviceFileImage FromFile(const QByteArray& bytes, const std::vector<UTIL::XmlSpan>& spans,
                                    const QDomDocument& doc);

    // The whole file, in one pass.
    QByteArray Write() const;
    // A new record after the last one, indented as the store writes them.
    void Append(const QByteArray& text, const QString& idText, qint64 device);
    // Removes a record; a comment before it stays where it was.
    void Remove(std::size_t at);
    // The record bound to the listed device `device`, or -1.
    int BoundTo(qint64 device) const;
};

// The text of a record written from an element, indented as a child of the root.
QByteArray RecordText(const QDomElement& element);
// A record's own text parsed into `doc` (its element the document's); false
// when it does not parse alone.
bool ParseRecord(const QByteArray& text, QDomDocument* doc);
// Sets the value of the attribute "idUnique" in a record's text, every other
// byte as it stands (the attribute follows the tag name when the record has
// none). False when the start tag cannot be followed.
bool SetIdInText(QByteArray& text, const QByteArray& id);
// SetIdInText, or the record written again from its element with the id set
// when its text cannot be followed: false only when it does not parse either.
bool SetRecordId(DeviceFileImage::Record& record, qint64 id);

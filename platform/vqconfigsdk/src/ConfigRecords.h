#pragma once
// How each named configuration maps between its JSON text form and its record.

#include <QJsonArray>
#include <QJsonObject>

#include <cstddef>

namespace vqcfg {

struct RecordKind {
    const char* name;
    std::size_t size;
    // Fills a cleared record from one element of the text (index = its position).
    void (*read)(const QJsonObject& element, int index, void* record);
    QJsonObject (*write)(const void* record);
    // The caller sets each record's size in its first field; a record
    // without it is refused.
    bool sizeFirst = false;
    // Kinds whose one record holds every element of the text.
    void (*readAll)(const QJsonArray& elements, void* record) = nullptr;
    QJsonArray (*writeAll)(const void* record) = nullptr;
    // For records of megabytes: clears what read does not write itself, so
    // that a parse costs what the text holds. Null: the record is zeroed whole.
    void (*clear)(void* record) = nullptr;
};

// Null for a name this SDK does not know.
const RecordKind* recordKind(const char* name);

// The video-wall configurations (WallConfigRecords.cpp).
extern const RecordKind kMonitorWallKind;
extern const RecordKind kCollectionMapKind;
extern const RecordKind kCollectionTourKind;

} // namespace vqcfg

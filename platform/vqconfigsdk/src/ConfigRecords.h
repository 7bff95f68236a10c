#pragma once
// How each named configuration maps between its JSON text form and its record.

#include <QJsonObject>

#include <cstddef>

namespace vqcfg {

struct RecordKind {
    const char* name;
    std::size_t size;
    // Fills a zeroed record from one element of the text (index = its position).
    void (*read)(const QJsonObject& element, int index, void* record);
    QJsonObject (*write)(const void* record);
};

// Null for a name this SDK does not know.
const RecordKind* recordKind(const char* name);

} // namespace vqcfg

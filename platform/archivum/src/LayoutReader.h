#pragma once

#include <archivum/QArchivum.h>

#include <QByteArray>
#include <QString>

namespace QArchivum {

// Reads a layout document into `info`; false with a translated reason naming
// `fileName` and the place when the text is not a layout this library takes
// (`info` is then unchanged).
bool ReadLayout(const QByteArray& json, const QString& fileName, ConfigureInfo* info, QString* reason);

} // namespace QArchivum

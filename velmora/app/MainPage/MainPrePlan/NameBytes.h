#pragma once
// Names of the plan file as their bytes. A name is UTF-8 text, but a file
// restored from another system may hold bytes that are not: each such byte
// is kept as the unpaired code unit U+DC80..U+DCFF (which no UTF-8 text gives)
// and written back as that byte, so that every name comes back byte for byte
// and two names of different bytes stay two names.
#include <QByteArray>
#include <QString>

#include <cstddef>

QString NameFromBytes(const char* bytes, std::size_t size);
QByteArray BytesOfName(const QString& name);

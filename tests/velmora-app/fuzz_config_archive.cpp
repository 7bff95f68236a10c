// Any bytes as a configuration archive to import: refused with a reason or staged,
// and nothing written outside the data directory it is given.
#include "MainPage/ConfigBackup.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QTemporaryDir root;
    if (!root.isValid())
        return 0;
    QFile archive(root.filePath("chosen.velmoradata"));
    if (!archive.open(QIODevice::WriteOnly))
        return 0;
    archive.write(reinterpret_cast<const char*>(data), qint64(size));
    archive.close();
    QString error;
    ConfigBackup::StageImport(root.filePath("data"), archive.fileName(), &error);
    return 0;
}

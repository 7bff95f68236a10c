/*
 * Gives callers the import functions and the outcome of the last import. ImportConfigure fetches
 * the bytes of a file within the size limit and hands them to ParseConfigure, which has ReadLayout
 * check them. Both leave their outcome in two thread-local variables, so it must be asked for on
 * the importing thread and before its next import.
 */
#include <archivum/QArchivum.h>

#include "LayoutReader.h"

#include <toolgrain/RegularFile.h>

#include <QCoreApplication>
#include <QFileInfo>

#include <string>

namespace QArchivum {
namespace {

// Each thread's own last failure, as the import call left it.
thread_local QString t_lastError;
thread_local bool t_readNothing = false;

QString FileReadReason(const UTIL::RegularFileResult& result, const QString& fileName)
{
    switch (result.status) {
    case UTIL::FileRead::Missing:
        return QCoreApplication::translate("QArchivum", "%1: no such file").arg(fileName);
    case UTIL::FileRead::NotRegular:
        return QCoreApplication::translate("QArchivum", "%1: not a regular file").arg(fileName);
    case UTIL::FileRead::TooLarge:
        return QCoreApplication::translate("QArchivum", "%1: larger than %2 bytes").arg(fileName).arg(kMaxFileBytes);
    default:
        return QCoreApplication::translate("QArchivum", "%1: cannot be read").arg(fileName);
    }
}

} // namespace

bool ImportConfigure(const QString& path, ConfigureInfo& info, const QString&)
{
    const QString fileName = QFileInfo(path).fileName();
    std::string bytes;
    const UTIL::RegularFileResult read = UTIL::ReadRegularFile(path.toLocal8Bit().toStdString(), kMaxFileBytes, &bytes);
    // A file that is too large was found, so waiting would not help and it does not count as
    // unread.
    t_readNothing = read.status != UTIL::FileRead::Ok && read.status != UTIL::FileRead::TooLarge;
    if (read.status != UTIL::FileRead::Ok) {
        // A path ending in a slash has no file name; the whole path then stands in the reason.
        t_lastError = FileReadReason(read, fileName.isEmpty() ? path : fileName);
        return false;
    }
    return ParseConfigure(QByteArray::fromStdString(bytes), fileName, info);
}

bool ParseConfigure(const QByteArray& json, const QString& fileName, ConfigureInfo& info)
{
    // Callers may come here directly, so the flag of an earlier failed file read is cleared.
    t_readNothing = false;
    QString reason;
    if (!ReadLayout(json, fileName, &info, &reason)) {
        t_lastError = reason;
        return false;
    }
    t_lastError.clear();
    return true;
}

QString getLastError()
{
    return t_lastError;
}

bool lastImportReadNothing()
{
    return t_readNothing;
}

} // namespace QArchivum

/*
 * Wraps the UTIL whole-file write and turns system error numbers into translated sentences for the
 * operator. WriteWholeFile logs the system's own text and hands back SaveFailureReason's wording,
 * which fits into NotSavedText. On the read side ReadFailureReason fits into NotReadText, or goes
 * through UnreadFileReason when a save stops because its file could not be read first.
 */
#include "NxSavedFile.h"

#include <foundation/Log.h>
#include <toolgrain/WholeFile.h>

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <string>

namespace NXGUI {

namespace {
// The translation context of every text here: if it changes without the translation files, lookups
// miss and the English source text is shown.
const char kContext[] = "NxSavedFile";
} // namespace

int RemoveSaveLeftovers(const QString& path)
{
    if (path.isEmpty())
        return 0;
    const QByteArray name = QFile::encodeName(path);
    const int removed = UTIL::RemoveLeftoverTemporaries(name.toStdString());
    if (removed > 0)
        Foundation::Log(Foundation::LogLevel::Info, "[NxSavedFile] %d unfinished save(s) of %s removed", removed,
                        name.constData());
    return removed;
}

QString SaveFailureReason(int error)
{
    switch (error) {
    // A file size limit (EFBIG) and a used-up quota (EDQUOT) are reported as a full disk too.
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
        return QCoreApplication::translate(kContext, "the disk is full");
    case EACCES:
    case EPERM:
        return QCoreApplication::translate(kContext, "no permission to write there");
    case EROFS:
        return QCoreApplication::translate(kContext, "the disk is read-only");
    case EIO:
        return QCoreApplication::translate(kContext, "the disk reported a fault");
    case ENOENT:
    case ENOTDIR:
        return QCoreApplication::translate(kContext, "its folder cannot be found");
    case 0:
        return QCoreApplication::translate(kContext, "the file was not written whole");
    default:
        return QCoreApplication::translate(kContext, "the system refused the write (%1)")
            .arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

QString NotSavedText(const QString& what, const QString& reason)
{
    // Both values go in with one arg call, so a "%2" inside what is left as text and not filled
    // with the reason.
    return QCoreApplication::translate(kContext, "%1 could not be saved: %2").arg(what, reason);
}

QString ReadFailureReason(int error)
{
    switch (error) {
    case EIO:
        return QCoreApplication::translate(kContext, "the disk reported a fault");
    case EACCES:
    case EPERM:
        return QCoreApplication::translate(kContext, "no permission to read it");
    case 0:
        return QCoreApplication::translate(kContext, "the file cannot be read");
    default:
        return QCoreApplication::translate(kContext, "the system refused the read (%1)")
            .arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

QString NotReadText(const QString& what, const QString& reason)
{
    return QCoreApplication::translate(kContext, "%1 could not be read: %2. It is left as it is and nothing was changed.")
        .arg(what, reason);
}

QString UnreadFileReason(int error)
{
    return QCoreApplication::translate(kContext, "its file could not be read (%1); nothing was changed")
        .arg(ReadFailureReason(error));
}

bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* reason, bool ownerOnly)
{
    // Stays 0 when the failed write supplies no number, which SaveFailureReason words as a file
    // not written whole.
    int error = 0;
    std::string systemReason;
    if (UTIL::WriteWholeFile(QFile::encodeName(path).toStdString(), bytes.toStdString(), &systemReason, &error,
                             ownerOnly ? UTIL::FileAccess::OwnerOnly : UTIL::FileAccess::KeepExisting))
        return true;
    // Logged even when the caller passes no reason pointer. On success *reason is left untouched.
    Foundation::Log(Foundation::LogLevel::Error, "[NxSavedFile] %s is not saved: %s",
                    QFile::encodeName(path).constData(), systemReason.c_str());
    if (reason)
        *reason = SaveFailureReason(error);
    return false;
}

} // namespace NXGUI

#pragma once

// The one checked write of a whole file, as the pages and stores use it: every
// byte written, flushed and synced to the disk before the new file replaces
// the old one. A failure leaves the old file byte for byte, removes what was
// written beside it, logs one line with the path and the system's reason, and
// gives the operator's reason ("the disk is full").
#include <formkit/FormkitExport.h>

#include <QByteArray>
#include <QString>

namespace NXGUI {

// False on any failure, with *reason set to the operator's reason. A file
// that is replaced keeps its mode (a new one is 0600); one that carries
// passwords is ownerOnly, 0600 whatever it was.
FORMKIT_EXPORT bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* reason = nullptr,
                                   bool ownerOnly = false);

// Removes what saves of path, killed before their rename, left beside it (or
// beside the file a link at path leads to), and logs it; gives how many. A
// store calls it as it starts, before its first save.
FORMKIT_EXPORT int RemoveSaveLeftovers(const QString& path);

// The operator's reason for a system error number (errno); 0 when the system
// gave none.
FORMKIT_EXPORT QString SaveFailureReason(int error);

// "<what> could not be saved: <reason>", as a page shows it.
FORMKIT_EXPORT QString NotSavedText(const QString& what, const QString& reason);

// The operator's reason a file could not be read, for a system error number
// (errno); 0 when the system gave none.
FORMKIT_EXPORT QString ReadFailureReason(int error);

// "<what> could not be read: <reason>. It is left as it is and nothing was
// changed.", as a page shows it. A read that fails is not an empty file.
FORMKIT_EXPORT QString NotReadText(const QString& what, const QString& reason);

// The reason for NotSavedText when the file a change would rewrite could not
// be read first: "its file could not be read (<reason>); nothing was changed".
FORMKIT_EXPORT QString UnreadFileReason(int error);

} // namespace NXGUI

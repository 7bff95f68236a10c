/*
 * Resolves the folder anew on each call; an empty variable counts as unset, and a failed link read
 * gives the current directory.
 */
#include <host/AppDir.h>

#include <QByteArray>
#include <QFileInfo>

#include <unistd.h>

namespace nsPlatSvrMgr {

QString ToolAppDir()
{
    const QByteArray env = qgetenv("VELMORA_APP_DIR");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    char path[4096];
    // readlink adds no terminator, so one byte stays free.
    const ssize_t len = readlink("/proc/self/exe", path, sizeof path - 1);
    if (len <= 0)
        return QStringLiteral(".");
    path[len] = '\0';
    return QFileInfo(QString::fromLocal8Bit(path)).absolutePath();
}

} // namespace nsPlatSvrMgr

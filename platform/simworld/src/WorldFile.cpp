#include "WorldFile.h"

#include <simworld/WorldLoader.h>
#include <toolgrain/SiblingLibrary.h>

#include <QDir>
#include <QFileInfo>

namespace velmora {
namespace sim {

QString defaultWorldPath()
{
    // The library lies in the application directory; so does Config/.
    const std::string dir = UTIL::LibraryDirOf(reinterpret_cast<const void*>(&defaultWorldPath));
    if (!dir.empty()) {
        const QString path =
            QFileInfo(QString::fromLocal8Bit(dir.c_str())).absoluteFilePath() + "/Config/default-world.json";
        if (QFileInfo::exists(path))
            return path;
    }
    const QByteArray appDir = qgetenv("VELMORA_APP_DIR");
    if (!appDir.isEmpty())
        return QString::fromLocal8Bit(appDir) + "/Config/default-world.json";
    return QDir::currentPath() + "/Config/default-world.json";
}

bool loadStartupWorld(SimWorldData* out, QString* source, QString* error)
{
    const QByteArray chosen = qgetenv("VELMORA_SIM_WORLD");
    const QString path = chosen.isEmpty() ? defaultWorldPath() : QString::fromLocal8Bit(chosen);
    *source = path;
    return loadWorldFile(path, out, error);
}

} // namespace sim
} // namespace velmora

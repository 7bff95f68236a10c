#include "WorldFile.h"

#include <simworld/WorldLoader.h>

#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>

namespace velmora {
namespace sim {

QString defaultWorldPath()
{
    // The library lies in the application directory; so does Config/.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&defaultWorldPath), &info) && info.dli_fname) {
        const QString dir = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
        const QString path = dir + "/Config/default-world.json";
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

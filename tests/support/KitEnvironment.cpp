/*
 * Reads the folder as text in the local encoding and hands it to Qt first, then to the kit.
 */
#include "KitEnvironment.h"

#include <formkit/base/NxSetting.h>

#include <QDir>
#include <QString>

namespace TestSupport {

void EnterApplicationDirectory()
{
    const QByteArray appDir = qgetenv("VELMORA_APP_DIR");
    if (appDir.isEmpty())
        return;
    QDir::setCurrent(QString::fromLocal8Bit(appDir));
    NXGUI::NxDir::SetCurrentPath(QString::fromLocal8Bit(appDir));
}

} // namespace TestSupport

#include "WorldFile.h"
#include "WorldObject.h"

#include <simworld/Keepable.h>
#include <simworld/KeptState.h>
#include <simworld/WorldLoader.h>
#include <toolgrain/RegularFile.h>
#include <toolgrain/SiblingLibrary.h>
#include <toolgrain/Util.h>
#include <toolgrain/WholeFile.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>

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

QString keptStatePath(const QString& dataDir, const QString& worldFile)
{
    // Each world file keeps its own state, so tools on other worlds never
    // meet it; the digest tells two files of one name apart.
    const QByteArray place =
        QCryptographicHash::hash(QFile::encodeName(worldFile), QCryptographicHash::Sha256).toHex().left(12);
    return dataDir + "/SimulatedDevices/" + QFileInfo(worldFile).completeBaseName() + "-" + QString::fromLatin1(place) +
           ".json";
}

namespace {

// The state file put aside under a name of its own; the note says why and where.
QString setAside(const QString& path, const QString& why, const QString& worldFile)
{
    std::string movedTo, reason;
    if (!UTIL::MoveAside(QFile::encodeName(path).toStdString(), &movedTo, &reason))
        return why + "; it cannot be moved aside (" + QString::fromStdString(reason) +
               "), so the devices start from " + worldFile + " and do not keep their state";
    return why + "; moved to " + QString::fromLocal8Bit(movedTo.c_str()) + "; the devices start from " + worldFile;
}

} // namespace

StartupWorld loadStartupWorld()
{
    StartupWorld start;
    const QByteArray chosen = qgetenv("VELMORA_SIM_WORLD");
    const QString path = chosen.isEmpty() ? defaultWorldPath() : QString::fromLocal8Bit(chosen);
    start.source = path;
    std::string text;
    if (!readWorldText(path, &text, &start.error))
        return start;
    const QByteArray worldText = QByteArray::fromStdString(text);
    // Parsed once: a kept state is put in place of parts of this object.
    QJsonObject worldObject;
    if (!parseWorldDocument(worldText, QFileInfo(path).fileName(), &worldObject, &start.error) ||
        !parseWorldObject(worldObject, QFileInfo(path).fileName(), &start.data, &start.error))
        return start;

    const UTIL::CUtil::UserPath data = UTIL::CUtil::resolveUserPath();
    if (!data.usable)
        return start;
    KeptStatePlace kept;
    kept.worldFile = QFileInfo(path).absoluteFilePath();
    kept.digest = worldDigest(worldText);
    kept.path = keptStatePath(QString::fromLocal8Bit(data.path.c_str()), kept.worldFile);

    kept.worldStateBytes = keptStateText(start.data, kept.worldFile, kept.digest).size();

    // A write killed before its rename left its temporary file: nobody takes it up.
    UTIL::RemoveLeftoverTemporaries(QFile::encodeName(kept.path).toStdString());
    std::string stateText;
    const UTIL::RegularFileResult read =
        UTIL::ReadRegularFile(QFile::encodeName(kept.path).toStdString(),
                              static_cast<std::size_t>(keptStateLimit(kept.worldStateBytes)), &stateText);
    QString why = kept.path + ": ";
    switch (read.status) {
    case UTIL::FileRead::Missing:
        start.kept = kept;
        start.keptBytes = kept.worldStateBytes;
        return start;
    case UTIL::FileRead::Failed:
        // Unreadable now (rights, a disk fault) is no proof that it is bad:
        // it stays as it is, and this run keeps nothing over it.
        start.notes << why + "cannot be read (" + QString::fromStdString(read.reason) +
                           "); it is left as it is, and the devices start from " + path +
                           " and keep no change until it reads again";
        return start;
    case UTIL::FileRead::TooLarge:
        why += QString("larger than %1 MiB beyond the %2 bytes the devices of %3 keep")
                   .arg(kMaxWorldFileMiB)
                   .arg(kept.worldStateBytes)
                   .arg(path);
        break;
    case UTIL::FileRead::NotRegular:
        why += "cannot be read: not a regular file";
        break;
    case UTIL::FileRead::Ok: {
        SimWorldData withState;
        if (applyKeptState([&worldObject] { return worldObject; }, kept.digest, kept.worldFile,
                           QByteArray::fromStdString(stateText), kept.path, &withState, &why)) {
            start.data = std::move(withState);
            start.kept = kept;
            return start;
        }
        break;
    }
    }
    // A state that cannot be used is never written over: it is kept aside,
    // or, when it cannot be, the devices keep nothing this time.
    start.notes << setAside(kept.path, why, path);
    if (!QFileInfo(kept.path).isSymLink() && !QFileInfo::exists(kept.path)) {
        start.kept = kept;
        start.keptBytes = kept.worldStateBytes;
    }
    return start;
}

} // namespace sim
} // namespace velmora

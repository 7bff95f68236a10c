#pragma once
// Which world a process starts with: the world file VELMORA_SIM_WORLD names,
// else Config/default-world.json of the application directory, with the state
// its devices kept in the operator's data directory put in place.

#include <simworld/WorldModel.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <string>

namespace velmora {
namespace sim {

QString defaultWorldPath();

// Larger world files are refused before they are parsed: a parsed file
// costs several times its bytes, and its reading stays well under a
// gibibyte. The shipped world takes 26 KiB. A kept state may take as much
// besides what the world's own devices keep (keptStateLimit).
constexpr std::size_t kMaxWorldFileMiB = 16;
constexpr std::size_t kMaxWorldFileBytes = kMaxWorldFileMiB * 1024 * 1024;

// A world file's bytes (a regular file of at most 16 MiB). missing, when
// given, tells whether nothing lies at the path.
bool readWorldText(const QString& path, std::string* text, QString* error, bool* missing = nullptr);

// Where the devices of a world file keep their state.
struct KeptStatePlace {
    QString path;       // the state file; empty: the state is not kept
    QString worldFile;  // absolute path of the world file
    QByteArray digest;  // of the world file's bytes
    // The state the world file's devices make as they are, in bytes: the
    // base of the state's bounds.
    long long worldStateBytes = 0;
};

struct StartupWorld {
    SimWorldData data;
    QString source;      // the world file
    QString error;       // why the world is empty; empty when it loaded
    KeptStatePlace kept; // empty path when it did not load
    // The bytes of the state as these devices make it, when the start
    // measured it (they are the world file's own); -1: not measured.
    long long keptBytes = -1;
    QStringList notes;   // what the start did with a state it could not use
};

// The state file of a world file in the data directory dataDir:
// SimulatedDevices/<world file's base name>-<digest of its absolute path>.json.
QString keptStatePath(const QString& dataDir, const QString& worldFile);

StartupWorld loadStartupWorld();

} // namespace sim
} // namespace velmora

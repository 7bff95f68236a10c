#pragma once
// What the simulated devices keep across a restart of the process that runs
// them, as a real decoder keeps what its clients stored in it: the decoders'
// walls (windows, splits, captions, backgrounds, power schedules, stored
// plans, combined plans and tours), their picture files and output numbers,
// and the stored tasks of the platforms' walls. What only runs (a tour, the
// plan on show, a window tour) is not kept: a device starts still.
//
// The state is kept per world file, as compact JSON (an indented one, as
// earlier versions wrote, reads the same):
//   {"version": 1, "worldFile": "<absolute path>", "worldDigest": "<SHA-256 of its bytes>",
//    "decoders": [{"id", "walls", "files", "showOutputNumbers"}],
//    "platforms": [{"id", "walls": [{"id", "tasks"}]}]}
// It applies only to the very world file it grew from; each part is put in
// place of that key of the world file's device and the whole is read by the
// world file's own parser, so a state passes the checks a world file passes.

#include <simworld/WorldModel.h>

#include <QByteArray>
#include <QString>

namespace velmora {
namespace sim {

// The hex SHA-256 of a world file's bytes.
SIMWORLD_API QByteArray worldDigest(const QByteArray& worldText);

// The state of these devices, made from that world file.
SIMWORLD_API QByteArray keptStateText(const SimWorldData& world, const QString& worldFile,
                                      const QByteArray& worldDigest);

// The world of worldText with the kept state put in place. False, with a
// reason starting with stateName, when the state cannot be used: not a state,
// made from another world file or an earlier version of it, or a part the
// world file's parser refuses. Devices the world file lacks are left out.
SIMWORLD_API bool applyKeptState(const QByteArray& worldText, const QString& worldFile, const QByteArray& stateText,
                                 const QString& stateName, SimWorldData* out, QString* error);

} // namespace sim
} // namespace velmora

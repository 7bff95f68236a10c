#pragma once
// A world file read in two steps, so that a start which puts a kept state in
// place parses the file's text once: the text to its checked JSON object,
// then a world from an object (the file's own, or the file's with a state put
// in place). Problems are reported as parseWorld reports them.

#include <simworld/WorldModel.h>

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <functional>

namespace velmora {
namespace sim {

bool parseWorldDocument(const QByteArray& text, const QString& source, QJsonObject* top, QString* error);
bool parseWorldObject(const QJsonObject& top, const QString& source, SimWorldData* out, QString* error);

// applyKeptState (KeptState.h) on a world file already parsed: worldObject
// gives its object once the state is found to be made from that file, whose
// digest is worldDigest.
bool applyKeptState(const std::function<QJsonObject()>& worldObject, const QByteArray& worldDigest,
                    const QString& worldFile, const QByteArray& stateText, const QString& stateName, SimWorldData* out,
                    QString* error);

} // namespace sim
} // namespace velmora

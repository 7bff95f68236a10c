/*
 * Writes what the devices keep as a compact JSON state and lays such a state back over the world
 * it came from. Applying checks the version, world file name and digest first, then replaces the
 * kept keys of the matching decoders and the tasks of the matching platform walls in the world's
 * JSON, and finally runs the merged object through the world parser. Devices are matched by id,
 * not by position. Refusals travel as exceptions inside this code and become a single error text
 * in applyKeptState.
 */
#include <simworld/KeptState.h>

#include <simworld/WorldLoader.h>

#include "JsonTexts.h"
#include "PlatformWallJson.h"
#include "WallJson.h"
#include "WorldObject.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <map>

namespace velmora {
namespace sim {

namespace {

constexpr int kStateVersion = 1;
// What a decoder keeps: these keys of its world-file object.
const char* const kDecoderKeys[] = {"walls", "files", "showOutputNumbers"};

// The world id of a device object as the world file's parser gives it.
QString idOf(const QJsonObject& device, int defaultPort)
{
    // Both sides of the match must build the same id: a decoder with neither id nor port gets its
    // ip followed by ":37777", a platform its ip followed by ":443".
    const QJsonValue id = device.value("id");
    if (id.isString())
        return id.toString();
    return device.value("ip").toString() + ":" + QString::number(device.value("port").toInt(defaultPort));
}

// Carries the reason only; applyKeptState catches it and puts the state's name in front.
struct Refusal {
    QString what;
};

QJsonObject objectOf(const QJsonValue& v, const QString& where)
{
    if (!v.isObject())
        throw Refusal{where + ": expected an object"};
    return v.toObject();
}

QJsonArray arrayOf(const QJsonValue& v, const QString& where)
{
    if (!v.isArray())
        throw Refusal{where + ": expected an array"};
    return v.toArray();
}

// The index of each device object of a world-file array by its world id.
std::map<QString, int> indexById(const QJsonArray& devices, int defaultPort)
{
    std::map<QString, int> index;
    // emplace keeps the first entry, so if two devices share an id the state goes to the earlier
    // one.
    for (int i = 0; i < devices.size(); ++i)
        index.emplace(idOf(devices.at(i).toObject(), defaultPort), i);
    return index;
}

void putDecoders(const QJsonArray& kept, QJsonObject* world)
{
    QJsonArray decoders = world->value("decoders").toArray();
    const std::map<QString, int> index = indexById(decoders, 37777);
    for (int i = 0; i < kept.size(); ++i) {
        const QString where = QString("decoders[%1]").arg(i);
        const QJsonObject state = objectOf(kept.at(i), where);
        const auto found = index.find(state.value("id").toString());
        // State of a device that the world does not have is passed over, not refused.
        if (!state.value("id").isString() || found == index.end())
            continue;
        QJsonObject decoder = decoders.at(found->second).toObject();
        for (const char* key : kDecoderKeys) {
            // The key is removed even when the state lacks it: the kept state replaces the world
            // file's value as a whole, and a key absent from the state must not let the old value
            // come back.
            decoder.remove(key);
            if (state.contains(key))
                decoder.insert(key, state.value(key));
        }
        // QJsonObject and QJsonArray are values, so the changed decoder has to be stored in the
        // array again, and the array in the world after the loop.
        decoders[found->second] = decoder;
    }
    world->insert("decoders", decoders);
}

void putPlatformTasks(const QJsonArray& kept, QJsonObject* world)
{
    QJsonArray platforms = world->value("platforms").toArray();
    const std::map<QString, int> index = indexById(platforms, 443);
    for (int i = 0; i < kept.size(); ++i) {
        const QString where = QString("platforms[%1]").arg(i);
        const QJsonObject state = objectOf(kept.at(i), where);
        const auto found = index.find(state.value("id").toString());
        if (!state.value("id").isString() || found == index.end())
            continue;
        QJsonObject platform = platforms.at(found->second).toObject();
        QJsonArray walls = platform.value("walls").toArray();
        const QJsonArray keptWalls = arrayOf(state.value("walls"), where + ".walls");
        for (int k = 0; k < keptWalls.size(); ++k) {
            const QJsonObject keptWall = objectOf(keptWalls.at(k), QString("%1.walls[%2]").arg(where).arg(k));
            for (int w = 0; w < walls.size(); ++w) {
                QJsonObject wall = walls.at(w).toObject();
                // Wall ids are compared as JSON numbers. Without the isDouble test, a kept wall
                // without an id would match each wall that has none either.
                if (!keptWall.value("id").isDouble() || wall.value("id") != keptWall.value("id"))
                    continue;
                // Only the tasks come from the state; the rest of the wall stays as the world file
                // gives it. If the kept wall has no tasks, the value is undefined and insert
                // removes the key.
                wall.insert("tasks", keptWall.value("tasks"));
                walls[w] = wall;
            }
        }
        platform.insert("walls", walls);
        platforms[found->second] = platform;
    }
    world->insert("platforms", platforms);
}

QJsonObject documentObject(const QByteArray& text, const QString& what)
{
    // The length check has to come before fromJson, which would otherwise already have spent the
    // memory that the check limits.
    const QString overlong = overlongJsonText(text);
    if (!overlong.isEmpty())
        throw Refusal{what + " holds " + overlong};
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &err);
    if (err.error != QJsonParseError::NoError)
        throw Refusal{QString("%1 is not valid JSON at byte %2: %3").arg(what).arg(err.offset).arg(err.errorString())};
    if (!doc.isObject())
        throw Refusal{what + " is not a JSON object"};
    return doc.object();
}

} // namespace

QByteArray worldDigest(const QByteArray& worldText)
{
    // The digest covers the raw bytes, so even a change of spacing in the world file makes an
    // existing state unusable.
    return QCryptographicHash::hash(worldText, QCryptographicHash::Sha256).toHex();
}

QByteArray keptStateText(const SimWorldData& world, const QString& worldFile, const QByteArray& digest)
{
    QJsonArray decoders, platforms;
    for (const SimDecoder& d : world.decoders) {
        const QJsonObject all = decoderWallsJson(d, 0);
        QJsonObject kept{{"id", QString::fromStdString(d.id)}};
        // A key the writer did not produce gives an undefined value, which insert leaves out, so
        // putDecoders later sees it as absent.
        for (const char* key : kDecoderKeys)
            kept.insert(key, all.value(key));
        decoders.append(kept);
    }
    for (const SimPlatform& p : world.platforms) {
        QJsonArray walls;
        // Each platform wall is cut down to its id, needed to find it again, and its tasks.
        for (const QJsonValue& wall : platformWallsJson(p).value("walls").toArray())
            walls.append(QJsonObject{{"id", wall.toObject().value("id")}, {"tasks", wall.toObject().value("tasks")}});
        platforms.append(QJsonObject{{"id", QString::fromStdString(p.id)}, {"walls", walls}});
    }
    const QJsonObject state{{"version", kStateVersion},
                            {"worldFile", worldFile},
                            {"worldDigest", QString::fromLatin1(digest)},
                            {"decoders", decoders},
                            {"platforms", platforms}};
    // Compact: indented, every level of a large wall costs more than its content.
    return QJsonDocument(state).toJson(QJsonDocument::Compact);
}

bool applyKeptState(const QByteArray& worldText, const QString& worldFile, const QByteArray& stateText,
                    const QString& stateName, SimWorldData* out, QString* error)
{
    // The world text is parsed only when the other overload calls this function, but its digest is
    // computed at once.
    return applyKeptState([&worldText] { return documentObject(worldText, "the world file"); }, worldDigest(worldText),
                          worldFile, stateText, stateName, out, error);
}

bool applyKeptState(const std::function<QJsonObject()>& worldObject, const QByteArray& digest, const QString& worldFile,
                    const QByteArray& stateText, const QString& stateName, SimWorldData* out, QString* error)
{
    QJsonObject world;
    try {
        const QJsonObject state = documentObject(stateText, "the state");
        // These three checks come before the world object is asked for, so a state that does not
        // fit is refused without the cost of parsing the world. A missing value is undefined and
        // fails the comparison too.
        if (state.value("version") != QJsonValue(kStateVersion))
            throw Refusal{QString("not a state of version %1").arg(kStateVersion)};
        if (state.value("worldFile") != QJsonValue(worldFile))
            throw Refusal{"made from another world file (" + state.value("worldFile").toString() + ")"};
        if (state.value("worldDigest") != QJsonValue(QString::fromLatin1(digest)))
            throw Refusal{"made from an earlier version of " + worldFile};
        world = worldObject();
        if (state.contains("decoders"))
            putDecoders(arrayOf(state.value("decoders"), "decoders"), &world);
        if (state.contains("platforms"))
            putPlatformTasks(arrayOf(state.value("platforms"), "platforms"), &world);
    } catch (const Refusal& r) {
        // A refusal up to here leaves out untouched, because the merging works on the local world
        // object alone.
        if (error)
            *error = stateName + ": " + r.what;
        return false;
    }
    // Read as the world file is, from the merged object itself: its texts
    // passed the length check in the world file or the state. Places in the
    // parser's words are those of the world file's devices.
    return parseWorldObject(world, stateName, out, error);
}

} // namespace sim
} // namespace velmora

/*
 * Turns control requests into calls on the single World instance, converting between the
 * std::string and JSON text callers use and the Qt and Sim types the world uses. No state is kept
 * here, so each request acts on whatever world is loaded at that moment. Requests that bring JSON
 * parse it into a local object first and reach the world only when parsing succeeded, so malformed
 * text changes nothing. Queries that return JSON fetch the device into a local object, then print
 * it compactly, with an empty string standing for an unknown device.
 */
#include <simworld/SimControl.h>

#include <simworld/World.h>
#include <simworld/WorldLoader.h>

#include "LoaderSupport.h"
#include "PlatformWallJson.h"
#include "WallJson.h"
#include "WorldFile.h"

#include <simworld/WallOps.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace velmora {
namespace sim {

namespace {
World& world()
{
    return World::instance();
}

// Hands ok straight back, so a caller can report and return in one statement. The message is
// copied only on failure and only when error is non-null; on success *error keeps whatever it held
// before.
bool fillError(bool ok, const QString& message, std::string* error)
{
    if (!ok && error)
        *error = message.toStdString();
    return ok;
}
} // namespace

bool SimControl::loadWorldFile(const std::string& path, std::string* error)
{
    SimWorldData data;
    QString message;
    // The file name serves twice: as the path to read and as the source text handed to
    // replaceWorld. The sim:: on the next call is needed, because inside this method the plain
    // name would find the member loadWorldFile and hide the loader.
    const QString file = QString::fromStdString(path);
    if (!sim::loadWorldFile(file, &data, &message))
        return fillError(false, message, error);
    return world().replaceWorld(std::move(data), file);
}

bool SimControl::loadWorldText(const std::string& json, std::string* error)
{
    SimWorldData data;
    QString message;
    if (!parseWorld(QByteArray::fromStdString(json), "world text", &data, &message))
        return fillError(false, message, error);
    // "world text" takes the place of a path here, both as the parser's label and as the world's
    // source.
    return world().replaceWorld(std::move(data), "world text");
}

std::string SimControl::worldSource()
{
    return world().source().toStdString();
}

std::string SimControl::startupError()
{
    return world().loadError().toStdString();
}

std::string SimControl::defaultWorldPath()
{
    // Without sim:: this would name the member itself and recurse without end.
    return sim::defaultWorldPath().toStdString();
}

bool SimControl::addDecoder(const std::string& json, std::string* error)
{
    SimDecoder dec;
    QString message;
    if (!parseDecoder(QByteArray::fromStdString(json), "decoder text", &dec, &message))
        return fillError(false, message, error);
    // Two steps can fail, parsing and adding. Both write to the same message, so the caller gets
    // the reason of whichever step refused.
    const bool ok = world().addDecoder(dec, &message);
    return fillError(ok, message, error);
}

bool SimControl::addPlatform(const std::string& json, std::string* error)
{
    SimPlatform p;
    QString message;
    if (!parsePlatform(QByteArray::fromStdString(json), "platform text", &p, &message))
        return fillError(false, message, error);
    const bool ok = world().addPlatform(p, &message);
    return fillError(ok, message, error);
}

bool SimControl::removeDevice(const std::string& id)
{
    return world().removeDevice(id);
}

bool SimControl::setLinkUp(const std::string& id, bool up)
{
    return world().setLinkUp(id, up);
}

bool SimControl::setAccountLocked(const std::string& id, const std::string& user, bool locked)
{
    return world().setAccountLocked(id, user, locked);
}

bool SimControl::setRemoteDeviceOnline(const std::string& decoderId, const std::string& remoteId, bool online)
{
    return world().setRemoteOnline(decoderId, remoteId, online);
}

// A failure and a delay are the same kind of fault entry: this one sets the error code with a
// delay of 0, delayCall sets the delay with an error code of 0. Note that target comes last here
// but second in addFault.
void SimControl::failCall(const std::string& call, int errorCode, int times, const std::string& target)
{
    world().addFault(call, target, errorCode, 0, times);
}

void SimControl::delayCall(const std::string& call, int simMs, int times, const std::string& target)
{
    world().addFault(call, target, 0, simMs, times);
}

void SimControl::clearFaults()
{
    world().clearFaults();
}

void SimControl::holdCalls(const std::string& call, bool afterWork, const std::string& target, int count)
{
    world().holdCalls(call, afterWork, target, count);
}

bool SimControl::waitForHeldCalls(const std::string& call, int count, int timeoutMs)
{
    return world().waitForHeldCalls(call, count, timeoutMs);
}

void SimControl::releaseCalls(const std::string& call)
{
    world().releaseCalls(call);
}

void SimControl::releaseCalls(const std::string& call, bool afterWork)
{
    world().releaseCalls(call, afterWork);
}

bool SimControl::setConfigAnswer(const std::string& decoderId, const std::string& name, const std::string& text)
{
    return world().setConfigAnswer(decoderId, name, text);
}

void SimControl::setTimeScale(double realPerSimulated)
{
    world().setTimeScale(realPerSimulated);
}

double SimControl::timeScale()
{
    return world().timeScale();
}

void SimControl::setReconnectDelay(int simMs)
{
    world().setReconnectDelay(simMs);
}

void SimControl::setSearchInterval(int simMs)
{
    world().setSearchInterval(simMs);
}

std::vector<std::string> SimControl::deviceIds()
{
    return world().deviceIds();
}

bool SimControl::decoder(const std::string& id, SimDecoder* out)
{
    return world().decoder(id, out);
}

bool SimControl::platform(const std::string& id, SimPlatform* out)
{
    return world().platform(id, out);
}

std::string SimControl::configText(const std::string& decoderId, const std::string& name)
{
    SimDecoder dec;
    // An unknown decoder and a config name the decoder doesn't have give the same empty result, so
    // a caller can't tell them apart from the text.
    if (!world().decoder(decoderId, &dec))
        return std::string();
    auto it = dec.configs.find(name);
    if (it == dec.configs.end())
        return std::string();
    return QJsonDocument(it->second).toJson(QJsonDocument::Compact).toStdString();
}

int SimControl::sessionCount(const std::string& id)
{
    return world().sessionCount(id);
}

bool SimControl::sessionConnected(long handle)
{
    return world().sessionConnected(handle);
}

int SimControl::searchPort()
{
    return world().searchPort();
}

bool SimControl::onSimulatorThread()
{
    return world().onSimulatorThread();
}

std::string SimControl::wallsJson(const std::string& decoderId)
{
    SimDecoder dec;
    // The clock is read by a separate call and passed beside the decoder, since the walls' JSON
    // depends on both; if either read fails the result is empty.
    long long seconds = 0;
    if (!world().decoder(decoderId, &dec) || !world().decoderClock(decoderId, &seconds))
        return std::string();
    return QJsonDocument(decoderWallsJson(dec, seconds)).toJson(QJsonDocument::Compact).toStdString();
}

// Replaces the blocks of one wall from a JSON array. The text goes through three gates: valid JSON
// with an array on top, blocks that readSceneBlocks accepts, and the decoder's own verdict from
// writeScene. Only the last one runs inside a world edit.
bool SimControl::changeScene(const std::string& decoderId, int wall, const std::string& blocksJson, std::string* error)
{
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(blocksJson), &err);
    if (err.error != QJsonParseError::NoError || !doc.isArray())
        return fillError(false, "scene: expected a JSON array of blocks", error);
    // Carries the arguments through the void* context, because the callback below captures
    // nothing. It lives on this stack frame, so the pointer is good only until this method
    // returns.
    struct Change {
        int wall;
        std::vector<SimBlock> blocks;
    } change{wall, {}};
    try {
        change.blocks = readSceneBlocks(doc.array(), "scene");
    } catch (const loader::LoadError& e) {
        // LoadError is turned into a message here, so bad blocks come back as false like the other
        // failures: where, a colon, then what.
        return fillError(false, e.where + ": " + e.what, error);
    }
    const SimStatus st = world().editDecoderById(
        decoderId,
        [](SimEdit& e, void* ctx) {
            auto* c = static_cast<Change*>(ctx);
            return wallops::writeScene(e, c->wall, c->blocks);
        },
        &change);
    // Every status other than Ok, whether from the edit or from writeScene, ends in this one
    // message.
    return fillError(st == SimStatus::Ok, "scene: refused by the decoder", error);
}

std::string SimControl::platformWallsJson(const std::string& platformId)
{
    SimPlatform p;
    if (!world().platform(platformId, &p))
        return std::string();
    return QJsonDocument(sim::platformWallsJson(p)).toJson(QJsonDocument::Compact).toStdString();
}

int SimControl::subscriptionCount(const std::string& decoderId)
{
    return world().subscriptionCount(decoderId);
}

int SimControl::planTourSubscriptionCount(const std::string& decoderId)
{
    // The same count as subscriptionCount, narrowed to notices of the CollectionTour kind.
    return world().subscriptionCount(decoderId, SimNoticeKind::CollectionTour);
}

void SimControl::giveNextSubscriptionHandle(long handle)
{
    world().giveNextSubscriptionHandle(handle);
}

int SimControl::noticesBegun(const std::string& decoderId)
{
    return world().noticesBegun(decoderId);
}

bool SimControl::lastPtzCommand(const std::string& decoderId, SimPtzCommand* out)
{
    SimDecoder dec;
    if (!world().decoder(decoderId, &dec))
        return false;
    // A null out is allowed; the call then only tells whether the decoder exists.
    if (out)
        *out = dec.lastPtz;
    return true;
}

bool SimControl::setClock(const std::string& decoderId, const std::string& dateTime, bool running)
{
    long long seconds = 0;
    // The && keeps the order: text that secondsOf can't read returns false before the decoder's
    // clock is touched.
    return secondsOf(dateTime, &seconds) && world().setDecoderClock(decoderId, seconds, running);
}

std::string SimControl::clock(const std::string& decoderId)
{
    long long seconds = 0;
    if (!world().decoderClock(decoderId, &seconds))
        return std::string();
    return dateTimeText(seconds);
}

} // namespace sim
} // namespace velmora

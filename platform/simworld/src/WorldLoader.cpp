/*
 * Turns the JSON text of a world into SimWorldData, the decoders and platforms the simulator
 * plays. Reading goes in stages: bytes from disk, a checked JSON document, then one reader per
 * kind of object, each filling defaults and checking ranges as it goes. A reader that meets a bad
 * value throws a LoadError naming its place; the parse functions at the end catch it and turn it
 * into one line of text. A GeneratedItems counter travels through the decoder and platform
 * readers, so what a document generates is counted together. Results are built in locals and
 * handed out only once complete.
 */
#include <simworld/WorldLoader.h>

#include "JsonTexts.h"
#include "LoaderSupport.h"
#include "WorldFile.h"
#include "PlatformWallJson.h"
#include "WallJson.h"
#include "WorldObject.h"

#include <toolgrain/RegularFile.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>

#include <algorithm>
#include <set>

namespace velmora {
namespace sim {

using namespace loader;

namespace {

// A generated group, and everything a file generates, stays within what a
// test machine holds comfortably.
constexpr long long kMaxGeneratedItems = GeneratedItems::kMax;

// Rejects nothing: what is not in known is copied to extra. A key that gains a reader must also be
// added to its caller's list, or it ends up both in its field and in extra.
void checkKnownKeys(const QJsonObject& o, const QString& path, const std::set<QString>& known, QJsonObject* extra)
{
    // Unknown keys are kept for later features instead of being rejected.
    for (auto it = o.begin(); it != o.end(); ++it)
        if (!known.count(it.key()))
            extra->insert(it.key(), it.value());
    (void)path;
}

std::vector<SimAccount> accounts(const QJsonObject& o, const QString& path)
{
    std::vector<SimAccount> out;
    const QString where = at(path, "users");
    const QJsonArray users = arrayAt(o.value("users"), where);
    if (users.isEmpty())
        fail(where, "expected at least one user");
    // The index goes into the path of each entry, so an error names the user it concerns and not
    // just the list.
    for (int i = 0; i < users.size(); ++i) {
        const QString p = at(where, i);
        const QJsonObject u = objectAt(users.at(i), p);
        SimAccount a;
        a.user = text(u, p, "name", "", true);
        if (a.user.empty())
            fail(at(p, "name"), "must not be empty");
        a.password = text(u, p, "password", "", true);
        a.locked = flag(u, p, "locked", false);
        out.push_back(a);
    }
    return out;
}

void buildDate(const std::string& s, const QString& where, SimDecoder* d)
{
    // The pattern settles only the shape, and its digit groups make the toInt calls below succeed.
    // A text such as 2021-13-01 passes here and is refused by the month range further down.
    static const QRegularExpression re("^(\\d{4})-(\\d{2})-(\\d{2})$");
    const auto m = re.match(QString::fromStdString(s));
    if (!m.hasMatch())
        fail(where, "expected a date as YYYY-MM-DD");
    d->buildYear = m.captured(1).toInt();
    d->buildMonth = m.captured(2).toInt();
    d->buildDay = m.captured(3).toInt();
    if (d->buildMonth < 1 || d->buildMonth > 12 || d->buildDay < 1 || d->buildDay > 31)
        fail(where, "expected a date as YYYY-MM-DD");
}

// Checks a directory tree without building anything: the values read are dropped, and the caller
// keeps the JSON object as it stands. The calls to text and integer matter only for the errors
// they raise. Sub-directories are checked by recursion, with the path growing at each level.
void directory(const QJsonObject& dir, const QString& path)
{
    if (dir.contains("name") && !dir.value("name").isString())
        fail(at(path, "name"), "expected a text");
    if (dir.contains("channels")) {
        const QJsonArray chans = arrayAt(dir.value("channels"), at(path, "channels"));
        for (int i = 0; i < chans.size(); ++i) {
            const QString p = at(at(path, "channels"), i);
            const QJsonObject c = objectAt(chans.at(i), p);
            text(c, p, "name", "");
            text(c, p, "device", "Local");
            integer(c, p, "channel", 0, 0, 65535);
        }
    }
    if (dir.contains("directories")) {
        const QJsonArray subs = arrayAt(dir.value("directories"), at(path, "directories"));
        for (int i = 0; i < subs.size(); ++i) {
            const QString p = at(at(path, "directories"), i);
            directory(objectAt(subs.at(i), p), p);
        }
    }
}

// The fields every simulated device has: where it answers and who may log in.
template <class Device>
void readEndpoint(Device& d, const QJsonObject& o, const QString& path, int defaultPort)
{
    d.ip = text(o, path, "ip", "", true);
    if (d.ip.empty() || d.ip.size() > 63)
        fail(at(path, "ip"), "expected an address of 1 to 63 characters");
    d.port = integer(o, path, "port", defaultPort, 1, 65535);
    d.id = text(o, path, "id", d.ip + ":" + std::to_string(d.port));
    d.name = text(o, path, "name", d.id);
    d.accounts = accounts(o, path);
    d.lockAfterFailures = integer(o, path, "lockAfterFailures", 0, 0, 1000);
    d.answerMs = integer(o, path, "answerMs", 0, 0, 60000);
}

// What the cameras of a decoder's or platform's channels send.
SimVideo video(const QJsonObject& o, const QString& path)
{
    // A fresh SimVideo supplies the defaults, both when the whole object is absent and for single
    // keys left out of it.
    SimVideo v;
    if (!o.contains("video"))
        return v;
    const QString where = at(path, "video");
    const QJsonObject vo = objectAt(o.value("video"), where);
    v.width = integer(vo, where, "width", v.width, 160, 3840);
    v.height = integer(vo, where, "height", v.height, 120, 2160);
    // The range alone lets odd sizes through: a width of 1281 lies between 160 and 3840 and is
    // refused only here.
    if (v.width % 2 != 0 || v.height % 2 != 0)
        fail(where, "expected an even width and height");
    v.fps = integer(vo, where, "fps", v.fps, 1, 60);
    return v;
}

// Builds one decoder from its JSON object. The endpoint is read first because the serial number
// falls back on the id, and the channel count comes before the title table that is generated from
// it. A failure anywhere throws, so a half-filled decoder never reaches the caller.
SimDecoder decoder(const QJsonObject& o, const QString& path, GeneratedItems& generated)
{
    SimDecoder d;
    readEndpoint(d, o, path, 37777);
    d.model = text(o, path, "model", "DEFAULT");
    d.vendorType = integer(o, path, "vendorType", 26, 0, 255);
    d.deviceTypeText = text(o, path, "deviceType", "NVD");
    d.serialNumber = text(o, path, "serialNumber", "SIM-" + d.id);
    d.softwareVersion = text(o, path, "softwareVersion", "1.0.0");
    if (o.contains("buildDate"))
        buildDate(text(o, path, "buildDate", ""), at(path, "buildDate"), &d);
    d.mac = text(o, path, "mac", "00:00:00:00:00:00");
    d.submask = text(o, path, "submask", d.submask);
    d.gateway = text(o, path, "gateway", "");
    d.alarmIn = integer(o, path, "alarmIn", 0, 0, 255);
    d.alarmOut = integer(o, path, "alarmOut", 0, 0, 255);
    d.disks = integer(o, path, "disks", 0, 0, 255);
    d.channels = integer(o, path, "channels", 0, 0, 255);
    d.searchable = flag(o, path, "searchable", true);
    d.linkUp = flag(o, path, "linkUp", true);
    d.video = video(o, path);

    if (o.contains("configs")) {
        const QString where = at(path, "configs");
        const QJsonObject cfgs = objectAt(o.value("configs"), where);
        for (auto it = cfgs.begin(); it != cfgs.end(); ++it) {
            const QString p = at(where, it.key());
            const QJsonArray table = arrayAt(it.value(), p);
            // Each row must be an object; the result is dropped because the table is stored whole.
            // Only the outer shape is checked here, not the keys within a row.
            for (int i = 0; i < table.size(); ++i)
                objectAt(table.at(i), at(p, i));
            d.configs[it.key().toStdString()] = table;
        }
    }
    if (o.contains("channelTitles")) {
        const QString where = at(path, "channelTitles");
        const QJsonArray titles = arrayAt(o.value("channelTitles"), where);
        QJsonArray table;
        for (int i = 0; i < titles.size(); ++i) {
            if (!titles.at(i).isString())
                fail(at(where, i), "expected a text");
            table.append(QJsonObject{{"Name", titles.at(i).toString()}});
        }
        // A short way to write the title table. It runs after configs and so replaces a
        // ChannelTitle table given there.
        d.configs["ChannelTitle"] = table;
    }
    // Titles are made up only when neither configs nor channelTitles gave any; with channels at 2
    // they are "Channel 1" and "Channel 2". Only made-up titles count as generated items, and they
    // are counted before the table is built.
    if (!d.configs.count("ChannelTitle")) {
        generated.add(d.channels, at(path, "channels"));
        QJsonArray table;
        for (int i = 0; i < d.channels; ++i)
            table.append(QJsonObject{{"Name", QString("Channel %1").arg(i + 1)}});
        d.configs["ChannelTitle"] = table;
    }
    // Tables every decoder offers, empty unless the world fills them.
    for (const char* name : {"RemoteDevice", "RemoteChannel", "VideoIn", "VideoInputGroup"})
        if (!d.configs.count(name))
            d.configs[name] = QJsonArray();

    if (o.contains("remoteOnline")) {
        const QString where = at(path, "remoteOnline");
        const QJsonObject states = objectAt(o.value("remoteOnline"), where);
        // The key is free text and is stored as it stands; only the value is checked, so a 0 or 1
        // in place of a boolean is an error.
        for (auto it = states.begin(); it != states.end(); ++it) {
            if (!it.value().isBool())
                fail(at(where, it.key()), "expected true or false");
            d.remoteOnline[it.key().toStdString()] = it.value().toBool();
        }
    }
    if (o.contains("videoInDirectory")) {
        const QString where = at(path, "videoInDirectory");
        d.videoInDirectory = objectAt(o.value("videoInDirectory"), where);
        directory(d.videoInDirectory, where);
    }
    readDecoderWalls(o, path, &d, generated);
    // The list must also hold keys this function does not read itself, such as walls, files and
    // clock; without them here they would be copied to extra as unknown.
    checkKnownKeys(o, path,
                   {"id",
                    "name",
                    "ip",
                    "port",
                    "users",
                    "lockAfterFailures",
                    "answerMs",
                    "model",
                    "vendorType",
                    "deviceType",
                    "serialNumber",
                    "softwareVersion",
                    "buildDate",
                    "mac",
                    "submask",
                    "gateway",
                    "alarmIn",
                    "alarmOut",
                    "disks",
                    "channels",
                    "searchable",
                    "linkUp",
                    "configs",
                    "channelTitles",
                    "remoteOnline",
                    "videoInDirectory",
                    "walls",
                    "files",
                    "netInterfaces",
                    "clock",
                    "showOutputNumbers",
                    "video"},
                   &d.extra);
    return d;
}

// The index is only the default number; code and name follow the number finally chosen. For device
// D1, a channel at index 3 without keys becomes number 3, code D1$1$0$3 and name "Channel 4"; with
// channelNo 9 it becomes D1$1$0$9 and "Channel 10".
SimPlatformChannel platformChannel(const QJsonObject& o, const QString& path, int index, const std::string& deviceCode)
{
    SimPlatformChannel c;
    c.channelNo = integer(o, path, "channelNo", index, 0, 1000000);
    c.code = text(o, path, "code", deviceCode + "$1$0$" + std::to_string(c.channelNo));
    c.name = text(o, path, "name", "Channel " + std::to_string(c.channelNo + 1));
    c.online = flag(o, path, "online", true);
    c.cameraType = integer(o, path, "cameraType", 0, -1000000, 1000000);
    return c;
}

SimPlatformDevice platformDevice(const QJsonObject& o, const QString& path)
{
    SimPlatformDevice d;
    d.code = text(o, path, "code", "", true);
    if (d.code.empty())
        fail(at(path, "code"), "must not be empty");
    d.name = text(o, path, "name", d.code);
    d.ip = text(o, path, "ip", "");
    d.port = integer(o, path, "port", 0, 0, 65535);
    d.online = flag(o, path, "online", true);
    d.type = integer(o, path, "type", 2, 0, 1000000);
    // The order of this list counts, not the order of keys in the JSON: channels must be filled
    // before extraChannels, whose numbering starts from them.
    for (const char* key : {"channels", "extraChannels"}) {
        if (!o.contains(key))
            continue;
        const QString where = at(path, key);
        const QJsonArray list = arrayAt(o.value(key), where);
        const bool extra = QString(key) == "extraChannels";
        auto& dest = extra ? d.extraChannels : d.channels;
        // The second list numbers on after the first, so that each of its
        // channels has a code and a picture of its own.
        int first = 0;
        if (extra) {
            // Starts at the count and rises past the highest number in use. Two channels numbered
            // 0 and 7 give 2, then 8, so the extras default to 8, 9 and on. An extra with its own
            // channelNo still takes that number.
            first = static_cast<int>(d.channels.size());
            for (const SimPlatformChannel& c : d.channels)
                first = std::max(first, c.channelNo + 1);
        }
        for (int i = 0; i < list.size(); ++i)
            dest.push_back(platformChannel(objectAt(list.at(i), at(where, i)), at(where, i), first + i, d.code));
    }
    return d;
}

// Reads a group and, by recursion, the groups below it. The root comes in at depth 0, so depth 64
// is still accepted and 65 fails; this also bounds the later recursion of checkUniqueCodes.
// Generated devices are appended after those written out.
SimOrgGroup orgGroup(const QJsonObject& o, const QString& path, int depth, GeneratedItems& generated)
{
    if (depth > 64)
        fail(path, "groups nested more than 64 deep");
    SimOrgGroup g;
    g.code = text(o, path, "code", "", true);
    if (g.code.empty())
        fail(at(path, "code"), "must not be empty");
    g.name = text(o, path, "name", g.code);
    if (o.contains("groups")) {
        const QString where = at(path, "groups");
        const QJsonArray list = arrayAt(o.value("groups"), where);
        for (int i = 0; i < list.size(); ++i)
            g.groups.push_back(orgGroup(objectAt(list.at(i), at(where, i)), at(where, i), depth + 1, generated));
    }
    if (o.contains("devices")) {
        const QString where = at(path, "devices");
        const QJsonArray list = arrayAt(o.value("devices"), where);
        for (int i = 0; i < list.size(); ++i)
            g.devices.push_back(platformDevice(objectAt(list.at(i), at(where, i)), at(where, i)));
    }
    if (o.contains("generateDevices")) {
        // Large trees without writing every device out.
        const QString where = at(path, "generateDevices");
        const QJsonObject gen = objectAt(o.value("generateDevices"), where);
        const int count = integer(gen, where, "count", 0, 0, 100000, true);
        const int channels = integer(gen, where, "channels", 1, 0, 256);
        // Devices count as items too: 1000 devices of 4 channels are 5000 items for the shared
        // total, while the group's own limit below compares 4000. The max with 1 there keeps
        // devices without channels from counting as nothing.
        const long long items = static_cast<long long>(count) * (1 + channels);
        if (static_cast<long long>(count) * std::max(1, channels) > kMaxGeneratedItems)
            fail(where, QString("count x channels must not exceed %1").arg(kMaxGeneratedItems));
        // Counted before the loop, so the total for the document is updated before the devices
        // take up memory.
        generated.add(items, where);
        // Without prefixes, a group named Site with code 001 yields "Site device 1" with code
        // 001-1, and so on from 1.
        const std::string prefix = text(gen, where, "namePrefix", g.name + " device ");
        const std::string codePrefix = text(gen, where, "codePrefix", g.code + "-");
        for (int i = 0; i < count; ++i) {
            SimPlatformDevice d;
            d.code = codePrefix + std::to_string(i + 1);
            d.name = prefix + std::to_string(i + 1);
            d.ip = "10.0." + std::to_string((i / 250) % 250) + "." + std::to_string(i % 250 + 1);
            d.port = 37777;
            d.type = 2;
            for (int c = 0; c < channels; ++c) {
                SimPlatformChannel ch;
                ch.channelNo = c;
                // The same form as the default code in platformChannel; the two must stay alike,
                // so that generated and written-out channels look the same to a client.
                ch.code = d.code + "$1$0$" + std::to_string(c);
                ch.name = d.name + " channel " + std::to_string(c + 1);
                d.channels.push_back(ch);
            }
            g.devices.push_back(d);
        }
    }
    return g;
}

// Walks the finished tree, so generated codes are compared with written ones as well. Groups and
// devices have separate sets: a group and a device may share a code, two devices may not, wherever
// they stand in the tree. The path stays that of the whole organisation, so the message relies on
// the code to point at the duplicate.
void checkUniqueCodes(const SimOrgGroup& g, const QString& path, std::set<std::string>* groups,
                      std::set<std::string>* devices)
{
    if (!groups->insert(g.code).second)
        fail(path, QString("group code \"%1\" appears twice").arg(QString::fromStdString(g.code)));
    for (const auto& d : g.devices)
        if (!devices->insert(d.code).second)
            fail(path, QString("device code \"%1\" appears twice").arg(QString::fromStdString(d.code)));
    for (const auto& sub : g.groups)
        checkUniqueCodes(sub, path, groups, devices);
}

// Builds one platform from its JSON object. The sets of codes are local to the call, so two
// platforms may use the same group and device codes.
SimPlatform platform(const QJsonObject& o, const QString& path, GeneratedItems& generated)
{
    SimPlatform p;
    readEndpoint(p, o, path, 443);
    p.serverType = integer(o, path, "serverType", 1, 0, 1000);
    p.transport = text(o, path, "transport", "any");
    if (p.transport != "any" && p.transport != "https" && p.transport != "http")
        fail(at(path, "transport"), "expected \"any\", \"https\" or \"http\"");
    p.linkUp = flag(o, path, "linkUp", true);
    p.video = video(o, path);
    if (o.contains("organisation")) {
        p.root = orgGroup(objectAt(o.value("organisation"), at(path, "organisation")), at(path, "organisation"), 0,
                          generated);
    } else {
        // A platform without an organisation still gets a root group, without devices, named after
        // the platform.
        p.root.code = "001";
        p.root.name = p.name;
    }
    std::set<std::string> groups, devices;
    checkUniqueCodes(p.root, at(path, "organisation"), &groups, &devices);
    readPlatformWalls(o, path, &p);
    checkKnownKeys(o, path,
                   {"id", "name", "ip", "port", "users", "lockAfterFailures", "answerMs", "serverType", "transport",
                    "linkUp", "organisation", "video", "walls"},
                   &p.extra);
    return p;
}

QJsonDocument document(const QByteArray& text, const QString& source)
{
    // Looked at on the raw text, before the JSON parser sees it; a non-empty answer is the reason
    // for refusal. The errors here carry no place, since no key has been reached yet.
    const QString overlong = overlongJsonText(text);
    if (!overlong.isEmpty())
        fail("", overlong);
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &err);
    if (err.error != QJsonParseError::NoError)
        fail("", QString("not valid JSON at byte %1: %2").arg(err.offset).arg(err.errorString()));
    if (!doc.isObject())
        fail("", "expected a JSON object at the top");
    (void)source;
    return doc;
}

QString message(const QString& source, const LoadError& e)
{
    return e.where.isEmpty() ? source + ": " + e.what : source + ": " + e.where + ": " + e.what;
}

} // namespace

// Kept apart from parseWorldObject so that a caller can parse the text once and use the object
// again, as loadStartupWorld does for a kept state. On failure top is left unchanged; error may be
// null and is not touched on success.
bool parseWorldDocument(const QByteArray& text, const QString& source, QJsonObject* top, QString* error)
{
    try {
        *top = document(text, source).object();
        return true;
    } catch (const LoadError& e) {
        if (error)
            *error = message(source, e);
        return false;
    }
}

// Fills a local world and moves it to out as the last step, so a failed parse leaves out as it
// was. Only LoadError is caught; other exceptions pass through to the caller.
bool parseWorldObject(const QJsonObject& top, const QString& source, SimWorldData* out, QString* error)
{
    try {
        SimWorldData world;
        GeneratedItems generated;
        // Called for its check alone: a missing version counts as 1, and another number is
        // refused.
        const int version = integer(top, "", "version", 1, 1, 1);
        (void)version;
        // One pair of sets serves decoders and platforms, so a decoder and a platform cannot share
        // an id or an ip with port. Addresses are compared as text. The claim comes after an entry
        // is read because its id and port may be defaults.
        std::set<std::string> ids, addresses;
        auto claim = [&](const std::string& id, const std::string& ip, int port, const QString& where) {
            if (!ids.insert(id).second)
                fail(where, QString("id \"%1\" appears twice").arg(QString::fromStdString(id)));
            if (!addresses.insert(ip + ":" + std::to_string(port)).second)
                fail(where, QString("address %1:%2 appears twice").arg(QString::fromStdString(ip)).arg(port));
        };
        if (top.contains("decoders")) {
            const QJsonArray list = arrayAt(top.value("decoders"), "decoders");
            for (int i = 0; i < list.size(); ++i) {
                const QString p = at("decoders", i);
                world.decoders.push_back(decoder(objectAt(list.at(i), p), p, generated));
                const auto& d = world.decoders.back();
                claim(d.id, d.ip, d.port, p);
            }
        }
        if (top.contains("platforms")) {
            const QJsonArray list = arrayAt(top.value("platforms"), "platforms");
            for (int i = 0; i < list.size(); ++i) {
                const QString p = at("platforms", i);
                world.platforms.push_back(platform(objectAt(list.at(i), p), p, generated));
                const auto& pl = world.platforms.back();
                claim(pl.id, pl.ip, pl.port, p);
            }
        }
        // Needs the whole world, so it runs after both lists are read and before the result is
        // handed out.
        nameSourceChannels(&world);
        *out = std::move(world);
        return true;
    } catch (const LoadError& e) {
        if (error)
            *error = message(source, e);
        return false;
    }
}

// The second step runs only if the first succeeded, so error holds the message of the step that
// failed.
bool parseWorld(const QByteArray& text, const QString& source, SimWorldData* out, QString* error)
{
    QJsonObject top;
    return parseWorldDocument(text, source, &top, error) && parseWorldObject(top, source, out, error);
}

bool readWorldText(const QString& path, std::string* text, QString* error, bool* missing)
{
    const UTIL::RegularFileResult read =
        UTIL::ReadRegularFile(QFile::encodeName(path).toStdString(), kMaxWorldFileBytes, text);
    // Set on each outcome, to false on success too, so a caller can tell an absent file from one
    // that cannot be read; the message text below does not separate the two.
    if (missing)
        *missing = read.status == UTIL::FileRead::Missing;
    if (read.status == UTIL::FileRead::Ok)
        return true;
    if (error) {
        if (read.status == UTIL::FileRead::TooLarge)
            *error = path + QString(": larger than %1 MiB").arg(kMaxWorldFileMiB);
        else if (read.status == UTIL::FileRead::NotRegular)
            *error = path + ": cannot be read: not a regular file";
        else
            *error = path + ": cannot be read: " + QString::fromStdString(read.reason);
    }
    return false;
}

bool loadWorldFile(const QString& path, SimWorldData* out, QString* error)
{
    // The byte array handed to the parser only points into this string, so it must live until
    // parseWorld returns. The cast to int is sound because readWorldText lets at most 16 MiB
    // through.
    std::string text;
    if (!readWorldText(path, &text, error))
        return false;
    // The parser copies what it keeps; the text itself is not copied again.
    return parseWorld(QByteArray::fromRawData(text.data(), static_cast<int>(text.size())), QFileInfo(path).fileName(),
                      out, error);
}

// Reads a single decoder object, without a world around it. It is put into a world of its own
// because nameSourceChannels works on a world. Its id and address are not compared with others
// here; a caller adding it to a running world has to see to that.
bool parseDecoder(const QByteArray& text, const QString& source, SimDecoder* out, QString* error)
{
    try {
        SimWorldData alone;
        GeneratedItems generated;
        alone.decoders.push_back(decoder(document(text, source).object(), "decoder", generated));
        nameSourceChannels(&alone);
        *out = std::move(alone.decoders.front());
        return true;
    } catch (const LoadError& e) {
        if (error)
            *error = message(source, e);
        return false;
    }
}

// The counterpart for a single platform, with a generated-items count of its own. Codes within its
// tree are checked, but its id and address are not compared with those of other devices.
bool parsePlatform(const QByteArray& text, const QString& source, SimPlatform* out, QString* error)
{
    try {
        GeneratedItems generated;
        *out = platform(document(text, source).object(), "platform", generated);
        return true;
    } catch (const LoadError& e) {
        if (error)
            *error = message(source, e);
        return false;
    }
}

} // namespace sim
} // namespace velmora

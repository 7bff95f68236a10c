/*
 * Converts a decoder's wall settings to and from the JSON text of three named configs. Reading
 * prints one wall as an object, or all walls as an array when channel is -1. Writing runs the
 * other way: entriesOf brings the text to a list of objects, parseEntries pairs each with a wall
 * number, and writeWallConfig stores the results only after every entry has passed. The monitor
 * wall layout can be read but not written here.
 */
#include "WallConfigText.h"

#include <simworld/WallConfigText.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace velmora {
namespace sim {

using namespace wallkeys;

namespace {

QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

// "MonitorWall" is read with every wall list, so its text is written
// directly, as a JSON document writes it (compact, keys in order), rather
// than built as a document first, which cost many times the text.
void appendQuoted(const std::string& text, std::string* out)
{
    // The cast matters: where char is signed, bytes from 0x80 up are negative, and the range test
    // needs them as 128 to 255.
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= 0x20 && u < 0x80 && c != '"' && c != '\\';
    });
    if (plain) {
        out->push_back('"');
        out->append(text);
        out->push_back('"');
        return;
    }
    // Anything else is escaped by the document itself (it holds text as
    // UTF-16, so bytes that are no UTF-8 become U+FFFD): ["..."] less its brackets.
    const QByteArray array =
        QJsonDocument(QJsonArray{QString::fromStdString(text)}).toJson(QJsonDocument::Compact);
    // Drops the first and last byte: for ["a\"b"] the brackets go and the quotes stay, matching
    // the plain branch.
    out->append(array.constData() + 1, static_cast<std::size_t>(array.size() - 2));
}

// A member's key: the object's '{' before its first member, ',' before the others.
void appendKey(const char* key, bool first, std::string* out)
{
    out->push_back(first ? '{' : ',');
    out->push_back('"');
    out->append(key);
    out->append("\":");
}

// Writes one wall as an object. Members appear in the order of the calls, so a new key has to be
// inserted at its sorted place to keep the text equal to what a JSON document would give.
void appendWall(const SimWall& wall, std::string* out)
{
    int columns = 0, rows = 0;
    appendKey(kBlocks, true, out);
    out->push_back('[');
    for (std::size_t i = 0; i < wall.blocks.size(); ++i) {
        const SimBlock& b = wall.blocks[i];
        // Grid size isn't stored but derived from the blocks. Edges are inclusive and count from
        // 0, so blocks ending at right 1 and right 3 give 4 columns; a wall without blocks reports
        // 0 by 0.
        columns = std::max(columns, b.rect.right + 1);
        rows = std::max(rows, b.rect.bottom + 1);
        if (i)
            out->push_back(',');
        appendKey(kCompositeId, true, out);
        appendQuoted(b.id, out);
        appendKey(kName, false, out);
        appendQuoted(b.name, out);
        appendKey(kOutputColumns, false, out);
        // Both edges belong to the block: left 2, right 3 is 2 columns wide.
        out->append(std::to_string(b.rect.right - b.rect.left + 1));
        appendKey(kOutputRows, false, out);
        out->append(std::to_string(b.rect.bottom - b.rect.top + 1));
        appendKey(kOutputs, false, out);
        out->push_back('[');
        for (std::size_t k = 0; k < b.outputs.size(); ++k) {
            if (k)
                out->push_back(',');
            appendKey(kChannel, true, out);
            out->append(std::to_string(b.outputs[k].channel));
            appendKey(kName, false, out);
            appendQuoted(b.outputs[k].name, out);
            out->push_back('}');
        }
        out->push_back(']');
        appendKey(kRect, false, out);
        out->append("[" + std::to_string(b.rect.left) + "," + std::to_string(b.rect.top) + "," +
                    std::to_string(b.rect.right) + "," + std::to_string(b.rect.bottom) + "]}");
    }
    out->push_back(']');
    appendKey(kEnable, false, out);
    out->append(wall.disabled ? "false" : "true");
    appendKey(kGridColumns, false, out);
    out->append(std::to_string(columns));
    appendKey(kGridRows, false, out);
    out->append(std::to_string(rows));
    appendKey(kName, false, out);
    appendQuoted(wall.name, out);
    out->push_back('}');
}

QJsonObject mapObject(const SimWall& wall)
{
    QJsonArray plans;
    for (const auto& p : wall.combined)
        plans.append(QJsonObject{{kName, q(p.name)},
                                 {kVideoPlan, q(p.videoPlan)},
                                 {kAdditionalPlan, q(p.additionalPlan)},
                                 {kControlId, q(p.controlId)}});
    return QJsonObject{{kPlans, plans}};
}

QJsonObject tourObject(const SimWall& wall)
{
    QJsonArray names;
    for (const auto& n : wall.tourCollections)
        names.append(q(n));
    return QJsonObject{{kInterval, wall.tourInterval}, {kCollections, names}};
}

// The entries of a written text: channel -1 takes an array with one object
// per wall, a wall number one object (or an array holding one).
bool entriesOf(const std::string& text, int channel, QJsonArray* out)
{
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &err);
    if (err.error != QJsonParseError::NoError)
        return false;
    if (channel == -1) {
        if (!doc.isArray())
            return false;
        *out = doc.array();
    } else if (doc.isObject()) {
        *out = QJsonArray{doc.object()};
    } else if (doc.isArray() && doc.array().size() == 1) {
        *out = doc.array();
    } else {
        return false;
    }
    // An empty array passes too; a write with it succeeds and changes no wall.
    return std::all_of(out->begin(), out->end(), [](const QJsonValue& v) { return v.isObject(); });
}

// Reads an optional text member. A missing key gives an empty string and counts as success, while
// a value of another type, null included, is refused.
bool textField(const QJsonObject& o, const char* key, std::size_t room, std::string* out)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined()) {
        out->clear();
        return true;
    }
    if (!v.isString())
        return false;
    *out = v.toString().toStdString();
    // Measured in UTF-8 bytes, not characters, and strictly below room: with room 32, 31 bytes fit
    // and 32 don't.
    return out->size() < room;
}

SimStatus parseCombined(const QJsonObject& o, std::vector<SimCombinedPlan>* out)
{
    const QJsonValue plans = o.value(kPlans);
    // No plan list is valid and leaves out empty, so writing such an entry clears the wall's
    // plans.
    if (plans.isUndefined())
        return SimStatus::Ok;
    if (!plans.isArray())
        return SimStatus::BadText;
    const QJsonArray list = plans.toArray();
    // Too many plans is InvalidParam, unlike the BadText given for a wrong shape; the check comes
    // before any plan is parsed.
    if (list.size() > kMaxCombinedPerWall)
        return SimStatus::InvalidParam;
    for (const auto& v : list) {
        if (!v.isObject())
            return SimStatus::BadText;
        const QJsonObject p = v.toObject();
        SimCombinedPlan plan;
        if (!textField(p, kName, kCombinedTextLen, &plan.name) ||
            !textField(p, kVideoPlan, kCombinedTextLen, &plan.videoPlan) ||
            !textField(p, kAdditionalPlan, kCombinedTextLen, &plan.additionalPlan) ||
            !textField(p, kControlId, kCombinedTextLen, &plan.controlId))
            return SimStatus::BadText;
        out->push_back(plan);
    }
    return SimStatus::Ok;
}

struct TourConfig {
    // Used when the text names no interval: the write then sets 10 rather than keeping the wall's
    // old value.
    int interval = 10;
    std::vector<std::string> names;
};

SimStatus parseTour(const QJsonObject& o, TourConfig* out)
{
    const QJsonValue interval = o.value(kInterval);
    if (!interval.isUndefined()) {
        const double d = interval.toDouble(-1);
        // Takes whole numbers from 0 to 86400. The range is tested before the cast, which would be
        // undefined for a value int can't hold; 12.5 passes the range but is refused because the
        // cast gives 12.
        if (!interval.isDouble() || d < 0 || d > 86400 || d != static_cast<int>(d))
            return SimStatus::BadText;
        out->interval = static_cast<int>(d);
    }
    const QJsonValue names = o.value(kCollections);
    if (names.isUndefined())
        return SimStatus::Ok;
    if (!names.isArray())
        return SimStatus::BadText;
    const QJsonArray list = names.toArray();
    if (list.size() > kMaxTourCollections)
        return SimStatus::InvalidParam;
    for (const auto& v : list) {
        if (!v.isString() || v.toString().toUtf8().size() >= kTourNameLen)
            return SimStatus::BadText;
        out->names.push_back(v.toString().toStdString());
    }
    return SimStatus::Ok;
}

// Shared by both writable configs; parse fills one Entry from one object. The first failing entry
// ends the work with its status, and out may then hold the earlier ones, so callers must drop it
// on failure.
template <typename Entry, typename Parse>
SimStatus parseEntries(const SimDecoder& dec, const std::string& text, int channel, Parse parse,
                       std::vector<std::pair<int, Entry>>* out)
{
    const int walls = static_cast<int>(dec.walls.size());
    if (channel < -1 || channel >= walls)
        return SimStatus::InvalidParam;
    QJsonArray entries;
    if (!entriesOf(text, channel, &entries))
        return SimStatus::BadText;
    if (entries.size() > kSimMaxWalls)
        return SimStatus::InvalidParam;
    for (int i = 0; i < entries.size(); ++i) {
        Entry e;
        const SimStatus st = parse(entries.at(i).toObject(), &e);
        if (st != SimStatus::Ok)
            return st;
        // With channel -1 the position in the array is the wall number; otherwise the single entry
        // belongs to the wall asked for, so channel 2 gives the pair (2, entry).
        out->emplace_back(channel == -1 ? i : channel, std::move(e));
    }
    return SimStatus::Ok;
}

} // namespace

bool isWallConfig(const std::string& name)
{
    return name == kMonitorWall || name == kCollectionMap || name == kCollectionTour;
}

// Expects a name that isWallConfig accepts: anything other than the monitor wall and the
// collection map is answered as the tour config.
SimStatus readWallConfig(const SimDecoder& dec, const std::string& name, int channel, std::string* text)
{
    // This check is what makes indexing dec.walls below valid; -1 passes even for a decoder
    // without walls and gives an empty array.
    if (channel < -1 || channel >= static_cast<int>(dec.walls.size()))
        return SimStatus::InvalidParam;
    if (name == kMonitorWall) {
        text->clear();
        if (channel != -1) {
            appendWall(dec.walls[channel], text);
            return SimStatus::Ok;
        }
        text->push_back('[');
        for (std::size_t i = 0; i < dec.walls.size(); ++i) {
            if (i)
                text->push_back(',');
            appendWall(dec.walls[i], text);
        }
        text->push_back(']');
        return SimStatus::Ok;
    }
    QJsonObject (*entry)(const SimWall&) = name == kCollectionMap ? mapObject : tourObject;
    QByteArray out;
    if (channel == -1) {
        QJsonArray all;
        for (const auto& w : dec.walls)
            all.append(entry(w));
        out = QJsonDocument(all).toJson(QJsonDocument::Compact);
    } else {
        out = QJsonDocument(entry(dec.walls[channel])).toJson(QJsonDocument::Compact);
    }
    *text = out.toStdString();
    return SimStatus::Ok;
}

// All or nothing: parsing and the wall check finish before the first assignment, so a refused text
// leaves dec as it was.
SimStatus writeWallConfig(SimDecoder& dec, const std::string& name, int channel, const std::string& text)
{
    const int walls = static_cast<int>(dec.walls.size());
    if (name == kCollectionMap) {
        std::vector<std::pair<int, std::vector<SimCombinedPlan>>> entries;
        const SimStatus st = parseEntries(dec, text, channel, parseCombined, &entries);
        if (st != SimStatus::Ok)
            return st;
        // Entries past the decoder's walls may only be empty.
        for (const auto& [wall, plans] : entries)
            if (wall >= walls && !plans.empty())
                return SimStatus::NoSuchObject;
        // Walls that the text doesn't reach keep their plans. On a decoder with 2 walls, one entry
        // changes wall 0 only, and three entries change both, provided the third is empty.
        for (auto& [wall, plans] : entries)
            if (wall < walls)
                dec.walls[wall].combined = std::move(plans);
        return SimStatus::Ok;
    }
    if (name == kCollectionTour) {
        std::vector<std::pair<int, TourConfig>> entries;
        const SimStatus st = parseEntries(dec, text, channel, parseTour, &entries);
        if (st != SimStatus::Ok)
            return st;
        // Only the names decide here: an entry past the last wall may carry an interval, which is
        // then ignored.
        for (const auto& [wall, tour] : entries)
            if (wall >= walls && !tour.names.empty())
                return SimStatus::NoSuchObject;
        for (auto& [wall, tour] : entries)
            if (wall < walls) {
                dec.walls[wall].tourInterval = tour.interval;
                dec.walls[wall].tourCollections = std::move(tour.names);
            }
        return SimStatus::Ok;
    }
    return SimStatus::Unsupported; // "MonitorWall" is the decoder's own layout
}

} // namespace sim
} // namespace velmora

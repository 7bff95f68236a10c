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

QJsonObject wallObject(const SimWall& wall)
{
    int columns = 0, rows = 0;
    QJsonArray blocks;
    for (const auto& b : wall.blocks) {
        columns = std::max(columns, b.rect.right + 1);
        rows = std::max(rows, b.rect.bottom + 1);
        QJsonArray outputs;
        for (const auto& o : b.outputs)
            outputs.append(QJsonObject{{kChannel, o.channel}, {kName, q(o.name)}});
        blocks.append(QJsonObject{{kCompositeId, q(b.id)},
                                  {kName, q(b.name)},
                                  {kOutputColumns, b.rect.right - b.rect.left + 1},
                                  {kOutputRows, b.rect.bottom - b.rect.top + 1},
                                  {kRect, QJsonArray{b.rect.left, b.rect.top, b.rect.right, b.rect.bottom}},
                                  {kOutputs, outputs}});
    }
    return QJsonObject{{kName, q(wall.name)},
                       {kEnable, !wall.disabled},
                       {kGridColumns, columns},
                       {kGridRows, rows},
                       {kBlocks, blocks}};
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
    return std::all_of(out->begin(), out->end(), [](const QJsonValue& v) { return v.isObject(); });
}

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
    return out->size() < room;
}

SimStatus parseCombined(const QJsonObject& o, std::vector<SimCombinedPlan>* out)
{
    const QJsonValue plans = o.value(kPlans);
    if (plans.isUndefined())
        return SimStatus::Ok;
    if (!plans.isArray())
        return SimStatus::BadText;
    const QJsonArray list = plans.toArray();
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
    int interval = 10;
    std::vector<std::string> names;
};

SimStatus parseTour(const QJsonObject& o, TourConfig* out)
{
    const QJsonValue interval = o.value(kInterval);
    if (!interval.isUndefined()) {
        const double d = interval.toDouble(-1);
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
        out->emplace_back(channel == -1 ? i : channel, std::move(e));
    }
    return SimStatus::Ok;
}

} // namespace

bool isWallConfig(const std::string& name)
{
    return name == kMonitorWall || name == kCollectionMap || name == kCollectionTour;
}

SimStatus readWallConfig(const SimDecoder& dec, const std::string& name, int channel, std::string* text)
{
    QJsonObject (*entry)(const SimWall&) = name == kMonitorWall     ? wallObject
                                           : name == kCollectionMap ? mapObject
                                                                    : tourObject;
    QByteArray out;
    if (channel == -1) {
        QJsonArray all;
        for (const auto& w : dec.walls)
            all.append(entry(w));
        out = QJsonDocument(all).toJson(QJsonDocument::Compact);
    } else if (channel >= 0 && channel < static_cast<int>(dec.walls.size())) {
        out = QJsonDocument(entry(dec.walls[channel])).toJson(QJsonDocument::Compact);
    } else {
        return SimStatus::InvalidParam;
    }
    *text = out.toStdString();
    return SimStatus::Ok;
}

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

// The video-wall configurations of a decoder as records: "MonitorWall" (one
// record per wall), "MonitorWallCollectionMap" (one record for every wall)
// and "MonitorWallCollectionTour" (one record per wall).
#include "ConfigRecords.h"

#include <vqconfigsdk/VqConfigTypes.h>

#include <simworld/FixedText.h>
#include <simworld/RecordBytes.h>
#include <simworld/WallConfigText.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

using velmora::sim::copyFixed;
using velmora::sim::clearBetween;
using velmora::sim::readFixed;
using namespace velmora::sim::wallkeys;

namespace vqcfg {

namespace {

// Gives an empty string for a missing key or a value of another type.
std::string str(const QJsonObject& o, const char* key)
{
    return o.value(key).toString().toStdString();
}

// The array reference preserves the field's length for the read.
template <std::size_t N>
QString text(const char (&field)[N])
{
    return QString::fromStdString(readFixed(field));
}

// Keeps a count within its array. Reading needs the upper limit for long texts; writing needs
// both, since the caller's record may hold any number, such as -1, which becomes 0.
int count(int n, int room)
{
    return std::clamp(n, 0, room);
}

// ---- MonitorWall
// A wall record is 2.3 MiB for 128 blocks of 128 outputs: its own fields are
// cleared here, its blocks and their outputs by readWall up to the counts the
// text gives, which are all a reader takes.
void clearWall(void* rec)
{
    // Clears bytes 0 to 79 and the 260 bytes from bDisable on, 340 of 2404180. This includes
    // dwSize, so the caller's size must be checked before this runs, and readWall sets it again.
    auto* w = static_cast<AV_CFG_MonitorWall*>(rec);
    clearBetween(w, 0, offsetof(AV_CFG_MonitorWall, stuBlocks));
    clearBetween(w, offsetof(AV_CFG_MonitorWall, bDisable), sizeof *w);
}

// Expects clearWall to have run. Blocks past nBlockCount and outputs past nOutputCount keep
// whatever bytes the buffer held, so they must not be read.
void readWall(const QJsonObject& o, int, void* rec)
{
    auto* w = static_cast<AV_CFG_MonitorWall*>(rec);
    w->dwSize = sizeof(*w);
    copyFixed(w->szName, str(o, kName));
    w->nGridColumns = o.value(kGridColumns).toInt();
    w->nGridRows = o.value(kGridRows).toInt();
    // The text says enabled, the record says disabled. A missing or non-boolean value counts as
    // enabled and gives 0; only an explicit false gives 1.
    w->bDisable = o.value(kEnable).toBool(true) ? 0 : 1;
    const QJsonArray blocks = o.value(kBlocks).toArray();
    w->nBlockCount = count(blocks.size(), VQ_CFG_MAX_WALL_BLOCKS);
    for (int i = 0; i < w->nBlockCount; ++i) {
        const QJsonObject bo = blocks.at(i).toObject();
        AV_CFG_MonitorWallBlock& b = w->stuBlocks[i];
        const QJsonArray outputs = bo.value(kOutputs).toArray();
        const int outputCount = count(outputs.size(), VQ_CFG_MAX_BLOCK_OUTPUTS);
        // Clears the block around its output array, then just the outputs in use. With 4 outputs
        // that is 36 + 1336 + 544 = 1916 bytes instead of 18780. It has to come before the fields
        // are set, or it would wipe them.
        clearBetween(&b, 0, offsetof(AV_CFG_MonitorWallBlock, stuOutputs));
        clearBetween(&b, offsetof(AV_CFG_MonitorWallBlock, szReserved), sizeof b);
        std::memset(b.stuOutputs, 0, sizeof b.stuOutputs[0] * static_cast<std::size_t>(outputCount));
        b.dwSize = sizeof(b);
        b.stuRect.dwSize = sizeof(b.stuRect);
        copyFixed(b.szCompositeID, str(bo, kCompositeId));
        copyFixed(b.szName, str(bo, kName));
        b.nOutputColumns = bo.value(kOutputColumns).toInt();
        b.nOutputRows = bo.value(kOutputRows).toInt();
        const QJsonArray r = bo.value(kRect).toArray();
        // QJsonArray::at gives an undefined value past the end, which toInt turns into 0, so a
        // missing or short array leaves the remaining edges at 0.
        b.stuRect.nLeft = r.at(0).toInt();
        b.stuRect.nTop = r.at(1).toInt();
        b.stuRect.nRight = r.at(2).toInt();
        b.stuRect.nBottom = r.at(3).toInt();
        b.nOutputCount = outputCount;
        for (int k = 0; k < b.nOutputCount; ++k) {
            const QJsonObject oo = outputs.at(k).toObject();
            // szDeviceID is not taken from the text; it stays empty from the memset above.
            b.stuOutputs[k].dwSize = sizeof(b.stuOutputs[k]);
            b.stuOutputs[k].nChannel = oo.value(kChannel).toInt();
            copyFixed(b.stuOutputs[k].szName, str(oo, kName));
        }
    }
}

// Reverse of readWall, with the same keys. Sizes, reserved bytes and szDeviceID do not go into the
// text, so they do not survive a round trip.
QJsonObject writeWall(const void* rec)
{
    const auto* w = static_cast<const AV_CFG_MonitorWall*>(rec);
    QJsonArray blocks;
    // The counts of blocks and outputs are limited again here because the record comes from the
    // caller, and an oversized count would run past the arrays.
    for (int i = 0; i < count(w->nBlockCount, VQ_CFG_MAX_WALL_BLOCKS); ++i) {
        const AV_CFG_MonitorWallBlock& b = w->stuBlocks[i];
        QJsonArray outputs;
        for (int k = 0; k < count(b.nOutputCount, VQ_CFG_MAX_BLOCK_OUTPUTS); ++k)
            outputs.append(QJsonObject{{kChannel, b.stuOutputs[k].nChannel}, {kName, text(b.stuOutputs[k].szName)}});
        blocks.append(
            QJsonObject{{kCompositeId, text(b.szCompositeID)},
                        {kName, text(b.szName)},
                        {kOutputColumns, b.nOutputColumns},
                        {kOutputRows, b.nOutputRows},
                        {kRect, QJsonArray{b.stuRect.nLeft, b.stuRect.nTop, b.stuRect.nRight, b.stuRect.nBottom}},
                        {kOutputs, outputs}});
    }
    return QJsonObject{{kName, text(w->szName)},
                       {kEnable, w->bDisable == 0},
                       {kGridColumns, w->nGridColumns},
                       {kGridRows, w->nGridRows},
                       {kBlocks, blocks}};
}

// ---- MonitorWallCollectionMap
void readMap(const QJsonArray& walls, void* rec)
{
    auto* m = static_cast<VQ_CFG_MONITOR_WALL_COLLECTION_MAP_INFO*>(rec);
    // Size and request value stay as the caller set them; the wall entries
    // and their items are cleared up to the counts the text gives (the whole
    // record is 98 KiB, and a wall's entry is read before every plan list).
    m->nWallCount = count(walls.size(), VQ_CFG_MAX_MAP_WALLS);
    // A text with 20 walls fills the first 16 entries and drops the rest; entries past nWallCount
    // are left untouched.
    for (int n = 0; n < m->nWallCount; ++n) {
        const QJsonArray plans = walls.at(n).toObject().value(kPlans).toArray();
        VQ_CFG_MONITOR_WALL_COLLECTION_MAP_WALL& w = m->stuWalls[n];
        // An entry without a plan list gets 0 items but still takes its slot, so later walls keep
        // their index.
        w.nItemCount = count(plans.size(), VQ_CFG_MAX_COMBINED_ITEMS);
        std::memset(w.szReserved, 0, sizeof w.szReserved);
        // No clear step runs for kinds with readAll, so it happens here: 3 plans clear 576 of the
        // 6144 item bytes. Items past nItemCount keep their old content.
        std::memset(w.stuItems, 0, sizeof w.stuItems[0] * static_cast<std::size_t>(w.nItemCount));
        for (int i = 0; i < w.nItemCount; ++i) {
            const QJsonObject p = plans.at(i).toObject();
            copyFixed(w.stuItems[i].szName, str(p, kName));
            copyFixed(w.stuItems[i].szVideoPlan, str(p, kVideoPlan));
            copyFixed(w.stuItems[i].szAdditionalPlan, str(p, kAdditionalPlan));
            copyFixed(w.stuItems[i].szControlID, str(p, kControlId));
        }
    }
}

QJsonArray writeMap(const void* rec)
{
    const auto* m = static_cast<const VQ_CFG_MONITOR_WALL_COLLECTION_MAP_INFO*>(rec);
    QJsonArray walls;
    for (int n = 0; n < count(m->nWallCount, VQ_CFG_MAX_MAP_WALLS); ++n) {
        const VQ_CFG_MONITOR_WALL_COLLECTION_MAP_WALL& w = m->stuWalls[n];
        QJsonArray plans;
        for (int i = 0; i < count(w.nItemCount, VQ_CFG_MAX_COMBINED_ITEMS); ++i)
            plans.append(QJsonObject{{kName, text(w.stuItems[i].szName)},
                                     {kVideoPlan, text(w.stuItems[i].szVideoPlan)},
                                     {kAdditionalPlan, text(w.stuItems[i].szAdditionalPlan)},
                                     {kControlId, text(w.stuItems[i].szControlID)}});
        // Appended even when the wall has no plans, since a wall is known only by its position in
        // the array.
        walls.append(QJsonObject{{kPlans, plans}});
    }
    return walls;
}

// Unused: the map is read and written whole.
void readNothing(const QJsonObject&, int, void*) {}
// Fills the write slot of the map's kind; packing takes writeAll whenever it is set.
QJsonObject writeNothing(const void*)
{
    return QJsonObject();
}

// ---- MonitorWallCollectionTour
void readTour(const QJsonObject& o, int, void* rec)
{
    // This kind has no clear function, so the record arrives zeroed whole and name slots past the
    // count are empty.
    auto* t = static_cast<VQ_CFG_MONITORWALL_COLLECTION_TOUR_INFO*>(rec);
    t->nInterval = o.value(kInterval).toInt();
    const QJsonArray names = o.value(kCollections).toArray();
    // At most 64 names are kept, in text order. A value that is not a string still takes a slot,
    // as an empty name, so the positions of the others do not shift.
    t->nCollectionCount = count(names.size(), VQ_CFG_MAX_TOUR_COLLECTIONS);
    for (int i = 0; i < t->nCollectionCount; ++i)
        copyFixed(t->szCollections[i], sizeof t->szCollections[i], names.at(i).toString().toStdString());
}

// Packs the names in slot order, empty ones included, so parsing the text again gives the same
// count.
QJsonObject writeTour(const void* rec)
{
    const auto* t = static_cast<const VQ_CFG_MONITORWALL_COLLECTION_TOUR_INFO*>(rec);
    QJsonArray names;
    for (int i = 0; i < count(t->nCollectionCount, VQ_CFG_MAX_TOUR_COLLECTIONS); ++i)
        names.append(text(t->szCollections[i]));
    return QJsonObject{{kInterval, t->nInterval}, {kCollections, names}};
}

} // namespace

// Members are given by position, so they must follow the order in RecordKind. true demands the
// caller's dwSize in every wall record, and clearWall replaces zeroing the 2.3 MiB record.
const RecordKind kMonitorWallKind{
    VQ_CFG_MONITOR_WALL, sizeof(AV_CFG_MonitorWall), readWall, writeWall, true, nullptr, nullptr, clearWall};
// Setting readMap and writeMap is what makes the SDK treat the text as one record; the size check
// applies to that record.
const RecordKind kCollectionMapKind{VQ_CFG_MONITOR_WALL_COLLECTION_MAP,
                                    sizeof(VQ_CFG_MONITOR_WALL_COLLECTION_MAP_INFO),
                                    readNothing,
                                    writeNothing,
                                    true,
                                    readMap,
                                    writeMap};
// The size check stays off by default because this record starts with nInterval, not with a size.
const RecordKind kCollectionTourKind{VQ_CFG_MONITOR_WALL_COLLECTION_TOUR,
                                     sizeof(VQ_CFG_MONITORWALL_COLLECTION_TOUR_INFO), readTour, writeTour};

} // namespace vqcfg

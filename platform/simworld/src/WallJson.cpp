/*
 * Reads a decoder's walls from JSON into the simulator's structs and writes them back as JSON.
 * Reading starts at readDecoderWalls and goes down through wall, block, window and source, with
 * each step passing on the path of its value so that an error names the exact place. Within a wall
 * the blocks come first, because each stored collection starts as a copy of them. readSceneBlocks
 * reads block state without a layout, and nameSourceChannels fills in missing channel names once
 * the world holds its devices. Writing starts at decoderWallsJson, and q counts texts that are not
 * UTF-8 in a per-thread counter that nonUtf8Texts returns.
 */
#include "WallJson.h"

#include "LoaderSupport.h"

#include <simworld/WallOps.h>

#include <algorithm>
#include <ctime>
#include <set>

namespace velmora {
namespace sim {

using namespace loader;
using namespace walljson;

namespace {

// Upper bounds for the lists of a document. Each is checked before the first entry of its list is
// read, so an oversized list is refused without building its entries.
constexpr int kMaxBlocksPerWall = 128;
constexpr int kMaxOutputsPerBlock = 128;
constexpr int kMaxTourSources = 256;
constexpr int kMaxFiles = 1024;
constexpr int kMaxInterfaces = 128;

// Reads an array of exactly count whole numbers, each from lo to hi inclusive. A wrong length is
// reported at the array itself, a bad entry at its own index.
std::vector<int> integers(const QJsonValue& v, const QString& where, int count, int lo, int hi)
{
    const QJsonArray a = arrayAt(v, where);
    if (a.size() != count)
        fail(where, QString("expected %1 integers").arg(count));
    std::vector<int> out;
    for (int i = 0; i < count; ++i) {
        // The default of -1e300 lies below every int, so an entry that is not a number also fails
        // the range test. That test must come before the cast, since casting a double too large
        // for long long is undefined. The cast then finds fractions: 3.5 becomes 3, which differs
        // from 3.5, while 3.0 passes.
        const double d = a.at(i).toDouble(-1e300);
        if (!a.at(i).isDouble() || d < lo || d > hi || d != static_cast<double>(static_cast<long long>(d)))
            fail(at(where, i), QString("expected an integer from %1 to %2").arg(lo).arg(hi));
        out.push_back(static_cast<int>(d));
    }
    return out;
}

// Reads left, top, right, bottom, each from 0 to hi. Strict also refuses a rectangle without area:
// [10, 0, 10, 5] fails when strict and passes otherwise, as does [0, 0, 0, 0], so non-strict
// callers must cope with an empty rectangle.
SimRect rectAt(const QJsonObject& o, const QString& path, const char* key, int hi, bool strict)
{
    const QString where = at(path, key);
    const std::vector<int> v = integers(o.value(key), where, 4, 0, hi);
    const SimRect r{v[0], v[1], v[2], v[3]};
    if (strict ? (r.left >= r.right || r.top >= r.bottom) : (r.left > r.right || r.top > r.bottom))
        fail(where, "expected [left, top, right, bottom] with left before right and top before bottom");
    return r;
}

} // namespace

namespace walljson {

// Reads one video source, used both for a window's own source and for each stop of its tour. A
// missing region keeps the default of SimSource.
SimSource source(const QJsonObject& o, const QString& path)
{
    SimSource s;
    s.address = boundedText(o, path, "address", "", 63);
    s.enabled = flag(o, path, "enabled", true);
    s.remote = flag(o, path, "remote", true);
    s.port = integer(o, path, "port", 37777, 0, 65535);
    s.user = boundedText(o, path, "user", "", 31);
    s.password = boundedText(o, path, "password", "", 31);
    s.deviceName = boundedText(o, path, "deviceName", "", 63);
    s.channelName = boundedText(o, path, "channelName", "", kSimChannelNameBytes);
    // The key "channel" fills channelB, and channelA falls back to it, so channelB has to be read
    // first. With "channel": 5 and no "channelA", both become 5.
    s.channelB = integer(o, path, "channel", 0, 0, 65535);
    s.channelA = integer(o, path, "channelA", s.channelB, 0, 65535);
    s.streamType = integer(o, path, "streamType", 0, 0, 255);
    s.streamOption = integer(o, path, "streamOption", 0, 0, 86400);
    if (o.contains("region"))
        s.region = rectAt(o, path, "region", kSimRectUnits, false);
    // Since enabled defaults to true, an empty object is refused here for want of an address. A
    // source without one must say "enabled": false.
    if (s.enabled && s.address.empty())
        fail(at(path, "address"), "an enabled source needs an address");
    return s;
}

// Reads one caption of a block. Colours and rectangles that are missing keep the defaults of
// SimCaption, apart from backRect, which follows fontRect.
SimCaption caption(const QJsonObject& o, const QString& path)
{
    SimCaption c;
    c.enabled = flag(o, path, "enabled", true);
    c.text = boundedText(o, path, "text", "", 259);
    c.type = integer(o, path, "type", 0, 0, 255);
    for (const char* key : {"fontColor", "backColor"})
        if (o.contains(key)) {
            // Exactly four values are guaranteed here, so the copy below fills four entries of the
            // colour and needs no length check of its own.
            const std::vector<int> v = integers(o.value(key), at(path, key), 4, 0, 255);
            auto& dest = QString(key) == "fontColor" ? c.fontColor : c.backColor;
            std::copy(v.begin(), v.end(), dest.begin());
        }
    if (o.contains("fontRect"))
        c.fontRect = rectAt(o, path, "fontRect", kSimRectUnits, false);
    // Must come after fontRect is read, because a caption without its own backRect takes the same
    // rectangle as its text.
    c.backRect = o.contains("backRect") ? rectAt(o, path, "backRect", kSimRectUnits, false) : c.fontRect;
    c.rolling = flag(o, path, "rolling", false);
    c.rollType = integer(o, path, "rollType", 0, 0, 255);
    c.rollSpeed = integer(o, path, "rollSpeed", 0, 0, 255);
    c.fontSize = integer(o, path, "fontSize", 0, 0, 255);
    c.alignment = integer(o, path, "alignment", 0, 0, 255);
    if (o.contains("fontSpacing")) {
        if (!o.value("fontSpacing").isDouble())
            fail(at(path, "fontSpacing"), "expected a number");
        c.fontSpacing = static_cast<float>(o.value("fontSpacing").toDouble());
    }
    c.fontType = boundedText(o, path, "fontType", "", 63);
    return c;
}

// Reads one window; index is its place in the list. That the id is unique is not tested here but
// by readBlockState, which sees the whole list.
SimWindow window(const QJsonObject& o, const QString& path, int index)
{
    SimWindow w;
    w.id = integer(o, path, "id", 0, 0, 65535, true);
    w.name = boundedText(o, path, "name", "", 127);
    if (!o.contains("rect"))
        fail(at(path, "rect"), "missing");
    // Strict, unlike a source's region or a caption's rectangles: a window must cover some area,
    // so equal left and right edges are refused.
    w.rect = rectAt(o, path, "rect", kSimRectUnits, true);
    // Windows without a zOrder are numbered by their place in the list, so the third one gets 2.
    // Given and defaulted values may coincide, as nothing here asks for distinct ones.
    w.zOrder = integer(o, path, "zOrder", index, 0, 1 << 20);
    if (o.contains("source"))
        w.source = source(objectAt(o.value("source"), at(path, "source")), at(path, "source"));
    if (o.contains("tour")) {
        const QString where = at(path, "tour");
        const QJsonArray list = arrayAt(o.value("tour"), where);
        if (list.size() > kMaxTourSources)
            fail(where, QString("expected at most %1 sources").arg(kMaxTourSources));
        // Tour entries go through the same checks as the window's own source, so an enabled stop
        // needs an address too, and an error names its index in the tour.
        for (int i = 0; i < list.size(); ++i)
            w.tour.push_back(source(objectAt(list.at(i), at(where, i)), at(where, i)));
    }
    w.audio = flag(o, path, "audio", false);
    w.meeting = flag(o, path, "meeting", false);
    w.locked = flag(o, path, "locked", false);
    w.docked = flag(o, path, "docked", false);
    w.decodePolicy = integer(o, path, "decodePolicy", 0, -1000000, 1000000);
    return w;
}

} // namespace walljson

namespace {

// Reads one output of a block. The index serves only the default name, which counts from one: the
// first output becomes "Output 1". readDecoderWalls later checks that the channel is unique, since
// that rule spans the whole decoder.
SimOutput output(const QJsonObject& o, const QString& path, int index)
{
    SimOutput out;
    out.channel = integer(o, path, "channel", 0, 0, 65535, true);
    out.name = boundedText(o, path, "name", "Output " + std::to_string(index + 1), 63);
    out.state = flag(o, path, "state", true);
    out.network = flag(o, path, "network", false);
    out.width = integer(o, path, "width", 1920, 1, 16384);
    out.height = integer(o, path, "height", 1080, 1, 16384);
    out.windowLimit = integer(o, path, "windowLimit", 16, 1, 1024);
    out.powered = flag(o, path, "powered", true);
    return out;
}

} // namespace

namespace walljson {

// The state of a block that scenes and collections carry; the layout comes
// from the wall.
void readBlockState(const QJsonObject& o, const QString& path, SimBlock* b)
{
    // A given list replaces the modes the block came with. It must be read before splitMode, which
    // is checked against it.
    if (o.contains("splitModes")) {
        const QString where = at(path, "splitModes");
        const QJsonArray list = arrayAt(o.value("splitModes"), where);
        b->splitModes.clear();
        for (int i = 0; i < list.size(); ++i) {
            // toInt gives -1 for anything that is not a whole number, so 4.5 or a text fails the
            // lower bound just as 0 does.
            const int mode = list.at(i).toInt(-1);
            // Decoders also report layouts of their own (6: one large window
            // and five small ones), which cannot be chosen here.
            if (!list.at(i).isDouble() || mode < 1 || mode > kSimFreeLayout)
                fail(at(where, i), "expected a split mode from 1 to 2000");
            b->splitModes.push_back(mode);
        }
    }
    if (o.contains("splitMode")) {
        b->splitMode = integer(o, path, "splitMode", kSimFreeLayout, 1, kSimFreeLayout);
        // A mode within the range is still refused unless the block lists it: with modes 1, 4 and
        // 9, a splitMode of 5 fails. A block that leaves out splitMode keeps the value it had and
        // skips this test.
        if (std::find(b->splitModes.begin(), b->splitModes.end(), b->splitMode) == b->splitModes.end())
            fail(at(path, "splitMode"), "expected one of the block's split modes");
    }
    // Windows and captions are appended to what the block already holds, so callers pass a block
    // whose lists are empty.
    if (o.contains("windows")) {
        const QString where = at(path, "windows");
        const QJsonArray list = arrayAt(o.value("windows"), where);
        std::set<int> ids;
        for (int i = 0; i < list.size(); ++i) {
            b->windows.push_back(window(objectAt(list.at(i), at(where, i)), at(where, i), i));
            // Window ids need to differ within one block only; the set is local to this call, so
            // another block may use the same id.
            if (!ids.insert(b->windows.back().id).second)
                fail(at(at(where, i), "id"), "window id appears twice in the block");
        }
    }
    if (o.contains("captions")) {
        const QString where = at(path, "captions");
        const QJsonArray list = arrayAt(o.value("captions"), where);
        if (list.size() > kSimMaxCaptions)
            fail(where, "expected at most 8 captions");
        for (int i = 0; i < list.size(); ++i)
            b->captions.push_back(caption(objectAt(list.at(i), at(where, i)), at(where, i)));
    }
    if (o.contains("background")) {
        const QString where = at(path, "background");
        const QJsonObject bg = objectAt(o.value("background"), where);
        b->backgroundFile = boundedText(bg, where, "file", "", 255);
        // Naming a file is enough to switch the background on. An explicit "enabled" wins, so a
        // file can be stored while the background stays off.
        b->backgroundOn = flag(bg, where, "enabled", !b->backgroundFile.empty());
    }
}

} // namespace walljson

namespace {

// Reads the time ranges of each day into the block's flat schedule array. Days and ranges that are
// not given keep the values the block started with.
void readSchedule(const QJsonObject& o, const QString& path, SimBlock* b)
{
    const QString where = at(path, "schedule");
    const QJsonArray days = arrayAt(o.value("schedule"), where);
    if (days.size() > kSimScheduleDays)
        fail(where, "expected at most 8 days");
    for (int d = 0; d < days.size(); ++d) {
        const QJsonArray ranges = arrayAt(days.at(d), at(where, d));
        if (ranges.size() > kSimScheduleRanges)
            fail(at(where, d), "expected at most 6 time ranges");
        for (int r = 0; r < ranges.size(); ++r) {
            const std::vector<int> v = integers(ranges.at(r), at(at(where, d), r), 7, 0, 59);
            // Every range takes seven consecutive values, and the ranges of a day lie next to each
            // other. With six ranges a day, day 1 range 2 starts at (1 * 6 + 2) * 7 = 56.
            // blockJson uses the same formula, so the two must change together.
            std::copy(v.begin(), v.end(), b->schedule.begin() + (d * kSimScheduleRanges + r) * 7);
        }
    }
}

// Reads one block of a wall with its layout: id, rectangle and outputs, then the state it shares
// with scenes, then the schedule. The id must not be empty, because collections find their block
// by it.
SimBlock block(const QJsonObject& o, const QString& path)
{
    SimBlock b;
    b.id = boundedText(o, path, "id", "", 63, true);
    if (b.id.empty())
        fail(at(path, "id"), "must not be empty");
    // The name falls back to the id, which is why the id is read first.
    b.name = boundedText(o, path, "name", b.id, 63);
    b.rect = o.contains("rect") ? rectAt(o, path, "rect", 1023, false) : SimRect{};
    const QString where = at(path, "outputs");
    const QJsonArray outs = arrayAt(o.value("outputs"), where);
    if (outs.isEmpty() || outs.size() > kMaxOutputsPerBlock)
        fail(where, QString("expected 1 to %1 outputs").arg(kMaxOutputsPerBlock));
    for (int i = 0; i < outs.size(); ++i)
        b.outputs.push_back(output(objectAt(outs.at(i), at(where, i)), at(where, i), i));
    readBlockState(o, path, &b);
    // Can only be tested here, once both the outputs and the windows are in the block, because
    // windowLimit works on the filled block.
    if (b.windows.size() > static_cast<std::size_t>(wallops::windowLimit(b)))
        fail(at(path, "windows"), "more windows than the outputs decode");
    if (o.contains("schedule"))
        readSchedule(o, path, &b);
    return b;
}

// Blocks, outputs, windows and captions of a copy of the wall.
long long itemsOf(const std::vector<SimBlock>& blocks)
{
    long long items = 0;
    for (const SimBlock& b : blocks)
        items += 1 + static_cast<long long>(b.outputs.size() + b.windows.size() + b.captions.size());
    return items;
}

// Blocks of a collection: the wall's layout with the stored state.
std::vector<SimBlock> collectionBlocks(const SimWall& wall, const QJsonObject& o, const QString& path,
                                       GeneratedItems& generated)
{
    // Counted before the wall is copied, on both paths below. Even a collection of a few
    // characters makes a full copy of the wall's blocks, so the size of the JSON says little about
    // the memory it leads to.
    generated.add(itemsOf(wall.blocks), path);
    if (!o.contains("blocks"))
        return wall.blocks; // the wall as the world starts
    // Start from the wall's layout but without its pictures: a block that the collection does not
    // list keeps outputs, rectangle, schedule and split mode, and shows no windows, captions or
    // background.
    std::vector<SimBlock> out = wall.blocks;
    for (auto& b : out) {
        b.windows.clear();
        b.captions.clear();
        b.backgroundOn = false;
        b.backgroundFile.clear();
    }
    const std::vector<SimBlock> given =
        readSceneBlocks(arrayAt(o.value("blocks"), at(path, "blocks")), at(path, "blocks"));
    // Only the state is taken over from the stored block; its outputs, rectangle and list of split
    // modes stay those of the wall. If an id is listed twice, the later entry replaces the earlier
    // one.
    for (std::size_t i = 0; i < given.size(); ++i) {
        auto it = std::find_if(out.begin(), out.end(), [&](const SimBlock& b) { return b.id == given[i].id; });
        if (it == out.end())
            fail(at(at(at(path, "blocks"), static_cast<int>(i)), "id"), "no block of the wall has this id");
        it->splitMode = given[i].splitMode;
        it->windows = given[i].windows;
        it->captions = given[i].captions;
        it->backgroundOn = given[i].backgroundOn;
        it->backgroundFile = given[i].backgroundFile;
    }
    return out;
}

} // namespace

namespace walljson {

// Reads one stored collection of a wall whose blocks are already filled in. It checks the name and
// the control id by themselves; whether another collection uses them is for the caller to find
// out.
SimCollection collection(const QJsonObject& c, const QString& p, int index, const SimWall& wall,
                         GeneratedItems& generated)
{
    SimCollection col;
    col.name = boundedText(c, p, "name", "", 63, true);
    if (col.name.empty())
        fail(at(p, "name"), "expected a name not empty and not used before");
    // A missing control id becomes the place in the list counted from one, so the first collection
    // gets "1". It is kept as text but may hold digits only, which rules out signs and spaces.
    col.controlId = boundedText(c, p, "controlId", std::to_string(index + 1), 31);
    if (col.controlId.empty() || col.controlId.find_first_not_of("0123456789") != std::string::npos)
        fail(at(p, "controlId"), "expected a decimal number not used before");
    col.type = integer(c, p, "type", 1, 1, 2);
    col.blocks = collectionBlocks(wall, c, p, generated);
    return col;
}

// The plan names are taken as plain text and are not looked up among the wall's collections.
SimCombinedPlan combinedPlan(const QJsonObject& c, const QString& p)
{
    SimCombinedPlan plan;
    plan.name = boundedText(c, p, "name", "", 31, true);
    plan.videoPlan = boundedText(c, p, "videoPlan", "", 31, true);
    plan.additionalPlan = boundedText(c, p, "additionalPlan", "", 31, true);
    plan.controlId = boundedText(c, p, "controlId", "", 31);
    return plan;
}

SimFile file(const QJsonObject& f, const QString& p)
{
    SimFile file;
    file.path = boundedText(f, p, "path", "", 255, true);
    if (file.path.empty())
        fail(at(p, "path"), "must not be empty");
    // The upper bound is 1073741824, which still fits a 32-bit int.
    file.size = integer(f, p, "size", 0, 0, 1 << 30);
    return file;
}

} // namespace walljson

namespace {

// Reads one wall. The order matters: blocks have to be complete before the collections, which copy
// them from the half-built wall passed along.
SimWall wall(const QJsonObject& o, const QString& path, GeneratedItems& generated)
{
    SimWall w;
    w.name = boundedText(o, path, "name", "", 63, true);
    w.disabled = flag(o, path, "disabled", false);
    w.locked = flag(o, path, "locked", false);
    if (o.contains("blocks")) {
        const QString where = at(path, "blocks");
        const QJsonArray list = arrayAt(o.value("blocks"), where);
        if (list.size() > kMaxBlocksPerWall)
            fail(where, QString("expected at most %1 blocks").arg(kMaxBlocksPerWall));
        for (int i = 0; i < list.size(); ++i)
            w.blocks.push_back(block(objectAt(list.at(i), at(where, i)), at(where, i)));
    }
    if (o.contains("collections")) {
        const QString where = at(path, "collections");
        const QJsonArray list = arrayAt(o.value("collections"), where);
        if (list.size() > 128)
            fail(where, "expected at most 128 collections");
        // Default control ids take part in this test as well. If the first collection has "2" and
        // the second has none, the second defaults to "2" and is refused.
        std::set<std::string> names, ids;
        for (int i = 0; i < list.size(); ++i) {
            const QString p = at(where, i);
            SimCollection col = collection(objectAt(list.at(i), p), p, i, w, generated);
            if (!names.insert(col.name).second)
                fail(at(p, "name"), "expected a name not empty and not used before");
            if (!ids.insert(col.controlId).second)
                fail(at(p, "controlId"), "expected a decimal number not used before");
            w.collections.push_back(std::move(col));
        }
    }
    if (o.contains("combinedPlans")) {
        const QString where = at(path, "combinedPlans");
        const QJsonArray list = arrayAt(o.value("combinedPlans"), where);
        if (list.size() > 32)
            fail(where, "expected at most 32 combined plans");
        for (int i = 0; i < list.size(); ++i)
            w.combined.push_back(combinedPlan(objectAt(list.at(i), at(where, i)), at(where, i)));
    }
    if (o.contains("tour")) {
        const QString where = at(path, "tour");
        const QJsonObject t = objectAt(o.value("tour"), where);
        w.tourInterval = integer(t, where, "interval", 10, 0, 86400);
        if (t.contains("collections")) {
            const QJsonArray names = arrayAt(t.value("collections"), at(where, "collections"));
            if (names.size() > 64)
                fail(at(where, "collections"), "expected at most 64 names");
            for (int i = 0; i < names.size(); ++i) {
                // The limit counts UTF-8 bytes, not characters: 64 letters of two bytes each make
                // 128 and are refused, although the text is only 64 characters long.
                if (!names.at(i).isString() || names.at(i).toString().toUtf8().size() > 127)
                    fail(at(at(where, "collections"), i), "expected a text of at most 127 bytes");
                w.tourCollections.push_back(names.at(i).toString().toStdString());
            }
        }
    }
    return w;
}

// Local time as a count of seconds, without its offset from UTC. The local calendar fields are
// converted back as if they were UTC, so at 12:00 in a zone two hours ahead the result is 7200
// more than std::time gives and reads as 12:00 when split up as UTC.
long long localNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return static_cast<long long>(timegm(&tm));
}

// ---- writing ---------------------------------------------------------------

thread_local int t_nonUtf8Texts = 0;

// Converts a stored text for JSON and counts it if the conversion loses bytes. The counter only
// grows and belongs to the calling thread, so a caller that wants the number for one document
// compares nonUtf8Texts before and after writing it.
QString q(const std::string& s)
{
    QString text = QString::fromStdString(s);
    // Bytes that are not UTF-8 are written as replacement characters.
    const bool ascii = std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // A text that survives the way to QString and back was valid UTF-8. A lone byte 0xFF returns
    // as the three bytes of the replacement character, differs, and is counted. Pure ASCII cannot
    // change, so it skips the second conversion.
    if (!ascii && text.toStdString() != s)
        ++t_nonUtf8Texts;
    return text;
}

QJsonArray rectJson(const SimRect& r)
{
    return QJsonArray{r.left, r.top, r.right, r.bottom};
}

} // namespace

namespace walljson {

// The counterpart of source(), with the same keys; channelB goes out as "channel". A new field has
// to be added in both places to survive saving and loading.
QJsonObject sourceJson(const SimSource& s)
{
    return QJsonObject{{"enabled", s.enabled},
                       {"remote", s.remote},
                       {"address", q(s.address)},
                       {"port", s.port},
                       {"user", q(s.user)},
                       {"password", q(s.password)},
                       {"deviceName", q(s.deviceName)},
                       {"channelName", q(s.channelName)},
                       {"channel", s.channelB},
                       {"channelA", s.channelA},
                       {"streamType", s.streamType},
                       {"streamOption", s.streamOption},
                       {"region", rectJson(s.region)}};
}

QJsonObject captionJson(const SimCaption& c)
{
    return QJsonObject{{"enabled", c.enabled},
                       {"text", q(c.text)},
                       {"type", c.type},
                       {"fontColor", QJsonArray{c.fontColor[0], c.fontColor[1], c.fontColor[2], c.fontColor[3]}},
                       {"backColor", QJsonArray{c.backColor[0], c.backColor[1], c.backColor[2], c.backColor[3]}},
                       {"fontRect", rectJson(c.fontRect)},
                       {"backRect", rectJson(c.backRect)},
                       {"rolling", c.rolling},
                       {"rollType", c.rollType},
                       {"rollSpeed", c.rollSpeed},
                       {"fontSize", c.fontSize},
                       {"alignment", c.alignment},
                       {"fontSpacing", static_cast<double>(c.fontSpacing)},
                       {"fontType", q(c.fontType)}};
}

// Writes one window. "touring" and "tourIndex" report the running state and are not read back by
// window().
QJsonObject windowJson(const SimWindow& w)
{
    QJsonArray tour;
    for (const auto& s : w.tour)
        tour.append(sourceJson(s));
    QJsonObject o{{"id", w.id},
                  {"name", q(w.name)},
                  {"rect", rectJson(w.rect)},
                  {"zOrder", w.zOrder},
                  {"tour", tour},
                  {"audio", w.audio},
                  {"meeting", w.meeting},
                  {"locked", w.locked},
                  {"docked", w.docked},
                  {"decodePolicy", w.decodePolicy},
                  {"touring", w.touring},
                  {"tourIndex", w.tourIndex}};
    // A disabled source is left out along with its details, so reading the result gives the window
    // the default source of SimWindow.
    if (w.source.enabled)
        o.insert("source", sourceJson(w.source));
    return o;
}

// The part of a block that collections store. It names the split mode but not the list of allowed
// ones, which is why readSceneBlocks brings a list of its own.
QJsonObject blockStateJson(const SimBlock& b)
{
    QJsonArray windows, captions;
    for (const auto& w : b.windows)
        windows.append(windowJson(w));
    for (const auto& c : b.captions)
        captions.append(captionJson(c));
    return QJsonObject{{"id", q(b.id)},
                       {"splitMode", b.splitMode},
                       {"windows", windows},
                       {"captions", captions},
                       {"background", QJsonObject{{"enabled", b.backgroundOn}, {"file", q(b.backgroundFile)}}}};
}

// "blocks" is written even when it is empty. collectionBlocks takes a missing key to mean the wall
// as it starts, so leaving it out would change the collection on reading.
QJsonObject collectionJson(const SimCollection& c)
{
    QJsonArray states;
    for (const auto& b : c.blocks)
        states.append(blockStateJson(b));
    return QJsonObject{{"name", q(c.name)}, {"controlId", q(c.controlId)}, {"type", c.type}, {"blocks", states}};
}

QJsonObject combinedPlanJson(const SimCombinedPlan& p)
{
    return QJsonObject{{"name", q(p.name)},
                       {"videoPlan", q(p.videoPlan)},
                       {"additionalPlan", q(p.additionalPlan)},
                       {"controlId", q(p.controlId)}};
}

QJsonObject fileJson(const SimFile& f)
{
    return QJsonObject{{"path", q(f.path)}, {"size", static_cast<double>(f.size)}};
}

} // namespace walljson

namespace {

// A whole block: the state from blockStateJson plus the layout and schedule that only the wall
// itself carries.
QJsonObject blockJson(const SimBlock& b)
{
    QJsonObject o = blockStateJson(b);
    QJsonArray outputs, modes, days;
    for (const auto& out : b.outputs)
        outputs.append(QJsonObject{{"channel", out.channel},
                                   {"name", q(out.name)},
                                   {"state", out.state},
                                   {"network", out.network},
                                   {"width", out.width},
                                   {"height", out.height},
                                   {"windowLimit", out.windowLimit},
                                   {"powered", out.powered}});
    for (int m : b.splitModes)
        modes.append(m);
    // The schedule is written in full, unused ranges included: 8 days of 6 ranges of 7 values make
    // 336 numbers.
    for (int d = 0; d < kSimScheduleDays; ++d) {
        QJsonArray ranges;
        for (int r = 0; r < kSimScheduleRanges; ++r) {
            QJsonArray values;
            for (int k = 0; k < 7; ++k)
                values.append(b.schedule[(d * kSimScheduleRanges + r) * 7 + k]);
            ranges.append(values);
        }
        days.append(ranges);
    }
    o.insert("name", q(b.name));
    o.insert("rect", rectJson(b.rect));
    o.insert("outputs", outputs);
    o.insert("splitModes", modes);
    o.insert("schedule", days);
    return o;
}

// Writes a wall with the keys that wall() reads, plus "touring" and "currentCollection", which
// describe the running state and are not read back.
QJsonObject wallJson(const SimWall& w)
{
    QJsonArray blocks, collections, combined, names;
    for (const auto& b : w.blocks)
        blocks.append(blockJson(b));
    for (const auto& c : w.collections)
        collections.append(collectionJson(c));
    for (const auto& p : w.combined)
        combined.append(combinedPlanJson(p));
    for (const auto& n : w.tourCollections)
        names.append(q(n));
    return QJsonObject{{"name", q(w.name)},
                       {"disabled", w.disabled},
                       {"locked", w.locked},
                       {"blocks", blocks},
                       {"collections", collections},
                       {"combinedPlans", combined},
                       {"tour", QJsonObject{{"interval", w.tourInterval}, {"collections", names}}},
                       {"touring", w.touring},
                       {"currentCollection", q(w.currentCollection)}};
}

} // namespace

// Fills the decoder from its JSON object. Entries are added to d as they are read, so after a
// failure d may hold part of the document and should not be used.
void readDecoderWalls(const QJsonObject& o, const QString& path, SimDecoder* d, GeneratedItems& generated)
{
    if (o.contains("walls")) {
        const QString where = at(path, "walls");
        const QJsonArray list = arrayAt(o.value("walls"), where);
        if (list.size() > kSimMaxWalls)
            fail(where, "expected at most 16 walls");
        // Both sets live outside the loop because block ids and output channels must be unique
        // across all walls of the decoder, not just within one.
        std::set<std::string> blockIds;
        std::set<int> channels;
        for (int i = 0; i < list.size(); ++i) {
            const QString p = at(where, i);
            d->walls.push_back(wall(objectAt(list.at(i), p), p, generated));
            const SimWall& w = d->walls.back();
            for (std::size_t k = 0; k < w.blocks.size(); ++k) {
                const QString bp = at(at(p, "blocks"), static_cast<int>(k));
                if (!blockIds.insert(w.blocks[k].id).second)
                    fail(at(bp, "id"), "composite id appears twice on the decoder");
                for (const auto& out : w.blocks[k].outputs)
                    if (!channels.insert(out.channel).second)
                        fail(at(bp, "outputs"),
                             QString("output channel %1 appears twice on the decoder").arg(out.channel));
            }
        }
    }
    if (o.contains("files")) {
        const QString where = at(path, "files");
        const QJsonArray list = arrayAt(o.value("files"), where);
        if (list.size() > kMaxFiles)
            fail(where, QString("expected at most %1 files").arg(kMaxFiles));
        for (int i = 0; i < list.size(); ++i) {
            const QString p = at(where, i);
            d->files.push_back(file(objectAt(list.at(i), p), p));
        }
    }
    if (o.contains("netInterfaces")) {
        const QString where = at(path, "netInterfaces");
        const QJsonArray list = arrayAt(o.value("netInterfaces"), where);
        if (list.size() > kMaxInterfaces)
            fail(where, QString("expected at most %1 interfaces").arg(kMaxInterfaces));
        for (int i = 0; i < list.size(); ++i) {
            const QString p = at(where, i);
            const QJsonObject n = objectAt(list.at(i), p);
            SimNetInterface ni;
            ni.name = boundedText(n, p, "name", "eth" + std::to_string(i), 63);
            ni.type = boundedText(n, p, "type", "RJ45", 31);
            ni.ip = boundedText(n, p, "ip", "", 63);
            ni.enabled = flag(n, p, "enabled", true);
            ni.firstChannel = integer(n, p, "firstChannel", 0, 0, 65535);
            // firstChannel is both the default and the lower bound, so it has to be read first.
            // With a firstChannel of 4, a missing lastChannel becomes 4 and a given 3 is refused.
            ni.lastChannel = integer(n, p, "lastChannel", ni.firstChannel, ni.firstChannel, 65535);
            d->netInterfaces.push_back(ni);
        }
    }
    d->showOutputNumbers = flag(o, path, "showOutputNumbers", false);
    // The host's local time stands unless the document gives a clock, which then overwrites it.
    d->clock.seconds = localNow();
    if (o.contains("clock")) {
        const std::string t = text(o, path, "clock", "");
        if (!secondsOf(t, &d->clock.seconds))
            fail(at(path, "clock"), "expected a time as YYYY-MM-DD hh:mm:ss");
    }
    d->clock.running = true;
    // The seconds above hold for this moment, so the two must be set together. The steady clock
    // keeps its pace when the host's time is changed.
    d->clock.anchor = std::chrono::steady_clock::now();
}

// Reads block state for a scene or collection. The blocks returned have no outputs or name, and
// repeated ids are not refused, so the caller has to match them to the blocks of a wall by id.
std::vector<SimBlock> readSceneBlocks(const QJsonArray& list, const QString& path)
{
    std::vector<SimBlock> out;
    for (int i = 0; i < list.size(); ++i) {
        const QString p = at(path, i);
        const QJsonObject o = objectAt(list.at(i), p);
        SimBlock b;
        b.id = text(o, p, "id", "", true);
        // readBlockState accepts a splitMode only if it is in this list, so the list must be set
        // before the call. A "splitModes" key in the entry replaces it.
        b.splitModes = {1, 4, 9, 16, 25, 36, 64, 144, kSimFreeLayout}; // checked against the wall's block later
        readBlockState(o, p, &b);
        out.push_back(std::move(b));
    }
    return out;
}

// Fills only empty names of enabled sources, so names from the document stay as given. The lookup
// goes through the whole world, so call this after the devices that the sources point to are
// loaded.
void nameSourceChannels(SimWorldData* world)
{
    // A decoder names the channel of every source it holds, on its wall and in
    // its stored plans alike: a plan loaded later shows the names the wall did.
    auto nameBlocks = [world](std::vector<SimBlock>& blocks) {
        for (auto& b : blocks)
            for (auto& win : b.windows) {
                if (win.source.enabled && win.source.channelName.empty())
                    win.source.channelName = wallops::channelNameOf(*world, win.source);
                for (auto& s : win.tour)
                    if (s.enabled && s.channelName.empty())
                        s.channelName = wallops::channelNameOf(*world, s);
            }
    };
    for (auto& d : world->decoders)
        for (auto& w : d.walls) {
            nameBlocks(w.blocks);
            for (auto& c : w.collections)
                nameBlocks(c.blocks);
        }
}

// The count for the calling thread since that thread started; writing on another thread does not
// show here.
int nonUtf8Texts()
{
    return t_nonUtf8Texts;
}

// Writes the keys that readDecoderWalls reads, plus "lastPtz", which is not read back. The caller
// passes the time to write, because d.clock.seconds holds the time at the clock's anchor and not
// the present one.
QJsonObject decoderWallsJson(const SimDecoder& d, long long clockSeconds)
{
    QJsonArray walls, files, interfaces;
    for (const auto& w : d.walls)
        walls.append(wallJson(w));
    for (const auto& f : d.files)
        files.append(fileJson(f));
    for (const auto& n : d.netInterfaces)
        interfaces.append(QJsonObject{{"name", q(n.name)},
                                      {"type", q(n.type)},
                                      {"ip", q(n.ip)},
                                      {"enabled", n.enabled},
                                      {"firstChannel", n.firstChannel},
                                      {"lastChannel", n.lastChannel}});
    const SimPtzCommand& p = d.lastPtz;
    return QJsonObject{{"walls", walls},
                       {"files", files},
                       {"netInterfaces", interfaces},
                       {"showOutputNumbers", d.showOutputNumbers},
                       {"clock", q(dateTimeText(clockSeconds))},
                       {"lastPtz", QJsonObject{{"channel", p.channel},
                                               {"command", p.command},
                                               {"param1", p.param1},
                                               {"param2", p.param2},
                                               {"param3", p.param3},
                                               {"stop", p.stop},
                                               {"count", static_cast<double>(p.count)}}}};
}

} // namespace sim
} // namespace velmora

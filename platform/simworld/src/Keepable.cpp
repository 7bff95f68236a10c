/*
 * Decides whether a change to a simulated device can be kept over a restart. The checks write the
 * part as JSON and run the loader's own parser over the result, working on copies or scratch
 * objects, so nothing passed in changes. The byte counts measure the same JSON in compact form,
 * and SimEdit::keptGrows adds such a count to a running figure and refuses growth past the budget.
 */
#include <simworld/Keepable.h>

#include <simworld/WallOps.h>

#include "LoaderSupport.h"
#include "WallJson.h"
#include "WorldFile.h"

#include <QJsonDocument>

#include <cstdio>

namespace velmora {
namespace sim {

using namespace loader;
using namespace walljson;

namespace {

// Whether the part, written as the state file holds it, is read back by the
// file's parser. A text that is not UTF-8 is held as replacement characters,
// so it does not read back as it was.
template <typename Write, typename Read>
bool readsBackAsIs(Write write, Read read)
{
    // This is a running count, so it must be taken before write() runs: only a rise during this
    // write says that the part itself held a text that is not UTF-8.
    const int nonUtf8Before = nonUtf8Texts();
    const QJsonObject stored = write();
    if (nonUtf8Texts() != nonUtf8Before)
        return false;
    return readsBack([&] { read(stored); });
}

// The state file is compact JSON: a part takes its own text and the comma after it.
long long bytesOf(const QJsonObject& part)
{
    return QJsonDocument(part).toJson(QJsonDocument::Compact).size() + 1;
}

} // namespace

bool keepableSource(const SimSource& s)
{
    return readsBackAsIs([&] { return sourceJson(s); }, [](const QJsonObject& o) { source(o, "source"); });
}

bool keepableWindow(const SimWindow& w)
{
    // The copy's zOrder is fixed at 0, so the answer does not depend on where the caller's window
    // is stacked.
    SimWindow placed = w;
    placed.zOrder = 0;
    return readsBackAsIs([&] { return windowJson(placed); }, [](const QJsonObject& o) { window(o, "window", 0); });
}

bool keepableCaption(const SimCaption& c)
{
    return readsBackAsIs([&] { return captionJson(c); }, [](const QJsonObject& o) { caption(o, "caption"); });
}

bool keepableSplitMode(const SimBlock& block, int mode)
{
    return readsBackAsIs([&] { return QJsonObject{{"splitMode", mode}}; },
                         [&](const QJsonObject& o) {
                             // The scratch block carries the real block's splitModes, so the
                             // parser reads the mode with that block's list at hand while the
                             // block itself stays untouched.
                             SimBlock read;
                             read.splitModes = block.splitModes;
                             readBlockState(o, "block", &read);
                         });
}

bool keepableBackground(bool on, const std::string& file)
{
    SimBlock shown;
    shown.backgroundOn = on;
    shown.backgroundFile = file;
    // Only the background is taken from the written state, so the default values in the rest of
    // the scratch block play no part.
    return readsBackAsIs([&] { return QJsonObject{{"background", blockStateJson(shown).value("background")}}; },
                         [](const QJsonObject& o) {
                             SimBlock read;
                             readBlockState(o, "block", &read);
                         });
}

bool keepableCollection(const SimCollection& c, const SimWall& wall)
{
    return readsBackAsIs([&] { return collectionJson(c); },
                         [&](const QJsonObject& o) {
                             // A fresh counter for each check: the limit on generated items
                             // applies here to this collection alone, not to what other
                             // collections have used.
                             GeneratedItems generated;
                             collection(o, "collection", 0, wall, generated);
                         });
}

bool keepableCombinedPlan(const SimCombinedPlan& p)
{
    return readsBackAsIs([&] { return combinedPlanJson(p); },
                         [](const QJsonObject& o) { combinedPlan(o, "combinedPlan"); });
}

bool keepableFile(const SimFile& f)
{
    return readsBackAsIs([&] { return fileJson(f); }, [](const QJsonObject& o) { file(o, "file"); });
}

long long keptBytes(const SimWindow& w)
{
    return bytesOf(windowJson(w));
}

long long keptBytes(const std::vector<SimWindow>& windows)
{
    long long bytes = 0;
    for (const SimWindow& w : windows)
        bytes += keptBytes(w);
    return bytes;
}

long long keptSourceBytes(const SimSource& shown)
{
    // A source that is not enabled counts as nothing.
    return shown.enabled ? bytesOf(sourceJson(shown)) : 0;
}

long long keptBytes(const std::vector<SimSource>& tour)
{
    long long bytes = 0;
    for (const SimSource& s : tour)
        bytes += bytesOf(sourceJson(s));
    return bytes;
}

long long keptBytes(const std::vector<SimCaption>& captions)
{
    long long bytes = 0;
    for (const SimCaption& c : captions)
        bytes += bytesOf(captionJson(c));
    return bytes;
}

long long keptBytes(const SimCollection& c)
{
    return bytesOf(collectionJson(c));
}

long long keptBytes(const SimFile& f)
{
    return bytesOf(fileJson(f));
}

long long keptStateBytes(const std::vector<SimBlock>& blocks)
{
    long long bytes = 0;
    for (const SimBlock& b : blocks)
        bytes += keptBytes(b.windows) + keptBytes(b.captions) + static_cast<long long>(b.backgroundFile.size());
    return bytes;
}

long long keptStateLimit(long long worldStateBytes)
{
    return worldStateBytes + static_cast<long long>(kMaxWorldFileBytes);
}

long long keptStateBudget(long long worldStateBytes)
{
    // Growth is refused 1 MiB (1048576 bytes) before the limit itself.
    return keptStateLimit(worldStateBytes) - 1024 * 1024;
}

bool SimEdit::keptGrows(long long bytes)
{
    // Without a running figure nothing is counted and every change passes.
    if (!keptFigure)
        return true;
    // Only growth can be refused; a change of zero or fewer bytes passes even when the figure is
    // already over the budget. With a figure of 90 and a budget of 100, 10 more bytes pass and 11
    // are refused, leaving the figure at 90.
    if (bytes > 0 && *keptFigure + bytes > keptBudget) {
        std::fprintf(stderr,
                     "simulated world: decoder %s refuses the change: what the devices keep would take %lld bytes, "
                     "more than the %lld the next start reads\n",
                     dec.id.c_str(), *keptFigure + bytes, keptBudget);
        return false;
    }
    *keptFigure += bytes;
    return true;
}

} // namespace sim
} // namespace velmora

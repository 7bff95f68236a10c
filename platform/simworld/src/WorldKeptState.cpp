// What the devices of the start-up world keep across a restart of the
// process, written to the data directory a little after each change.
#include "WorldImpl.h"

#include <simworld/Keepable.h>
#include <simworld/KeptState.h>
#include <simworld/WallOps.h>
#include <toolgrain/WholeFile.h>

#include <QFile>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace velmora {
namespace sim {

namespace {
// A burst of changes (a plan loaded, a wall laid out) is one write.
constexpr std::chrono::milliseconds kWriteDelay{100};
// A large state takes a while to make and write: changes that keep coming
// wait a few times that, so that writing takes a small share of the time
// instead of starting again after every change.
constexpr int kWriteCostShare = 4;
} // namespace

SimStatus World::Impl::keptEdit(SimDecoder& dec, DecoderEdit edit, void* ctx)
{
    if (keptFigure < 0)
        keptFigure = keptStateText(data, kept.place.worldFile, kept.place.digest).size();
    if (keptBase < 0)
        keptBase = kept.place.path.isEmpty() ? keptFigure : kept.place.worldStateBytes;
    SimEdit e{dec, data, {}, &keptFigure, keptStateBudget(keptBase)};
    const SimStatus st = edit(e, ctx);
    commit(dec, e.changes);
    return st;
}

void World::Impl::stateChanged()
{
    if (kept.place.path.isEmpty() || kept.planned)
        return;
    kept.planned = true;
    const auto delay = std::max<std::chrono::steady_clock::duration>(kWriteDelay, kWriteCostShare * kept.lastWrite);
    scheduler.post(delay, kKeptStateGroup, [this] { writeKeptState(); });
}

void World::Impl::writeKeptState()
{
    std::lock_guard<std::mutex> writeLock(kept.writing);
    const auto began = std::chrono::steady_clock::now();
    QByteArray text;
    QString path;
    {
        std::lock_guard<WorldMutex> lock(mutex);
        if (!kept.planned)
            return;
        kept.planned = false;
        path = kept.place.path;
        if (path.isEmpty())
            return;
        text = keptStateText(data, kept.place.worldFile, kept.place.digest);
        keptFigure = text.size();
    }
    if (text == kept.written)
        return;
    // Plain C++ below: this also runs while the process ends.
    const std::string file = QFile::encodeName(path).toStdString();
    std::error_code folderError;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), folderError);
    std::string reason;
    if (!UTIL::WriteWholeFile(file, text.toStdString(), &reason)) {
        if (!kept.failing)
            std::fprintf(stderr, "simulated world: %s cannot be written: %s; the devices' changes are not kept\n",
                         file.c_str(), reason.c_str());
        kept.failing = true;
        return;
    }
    kept.failing = false;
    kept.written = text;
    std::lock_guard<WorldMutex> lock(mutex);
    kept.lastWrite = std::chrono::steady_clock::now() - began;
}

void World::Impl::processEnds()
{
    scheduler.stop();
    writeKeptState();
    std::lock_guard<WorldMutex> lock(mutex);
    kept.place = KeptStatePlace();
}

} // namespace sim
} // namespace velmora

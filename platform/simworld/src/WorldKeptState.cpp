// What the devices of the start-up world keep across a restart of the
// process, written to the data directory a little after each change.
#include "WorldImpl.h"

#include <simworld/KeptState.h>
#include <simworld/WallOps.h>
#include <toolgrain/WholeFile.h>

#include <QFile>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace velmora {
namespace sim {

namespace {
// A burst of changes (a plan loaded, a wall laid out) is one write.
constexpr std::chrono::milliseconds kWriteDelay{100};
// What a change may make the state: the reader's limit, less room for what
// changes without a check (the source a running tour shows).
constexpr qint64 kKeptStateBudget = static_cast<qint64>(kMaxWorldFileBytes) - 1024 * 1024;

struct KeptParts {
    std::vector<SimWall> walls;
    std::vector<SimFile> files;
    bool showOutputNumbers = false;
};
} // namespace

SimStatus World::Impl::keptEdit(SimDecoder& dec, DecoderEdit edit, void* ctx)
{
    const KeptParts before{dec.walls, dec.files, dec.showOutputNumbers};
    SimEdit e{dec, data, {}};
    SimStatus st = edit(e, ctx);
    if (st == SimStatus::Ok) {
        bool fits = keptDecoderReadsBack(dec, nullptr);
        if (fits) {
            const qint64 bytes = keptDecoderBytes(dec);
            qint64 total = keptStateText(SimWorldData{{}, data.platforms}, kept.place.worldFile, kept.place.digest).size();
            for (const SimDecoder& other : data.decoders) {
                if (&other == &dec) {
                    total += bytes;
                    continue;
                }
                auto known = keptBytes.find(other.id);
                if (known == keptBytes.end())
                    known = keptBytes.emplace(other.id, keptDecoderBytes(other)).first;
                total += known->second;
            }
            fits = total <= kKeptStateBudget;
            if (fits)
                keptBytes[dec.id] = bytes;
        }
        if (!fits) {
            dec.walls = before.walls;
            dec.files = before.files;
            dec.showOutputNumbers = before.showOutputNumbers;
            e.changes = SimChanges();
            st = SimStatus::InvalidParam;
        }
    }
    commit(dec, e.changes);
    return st;
}

void World::Impl::stateChanged()
{
    if (kept.place.path.isEmpty() || kept.planned)
        return;
    kept.planned = true;
    scheduler.post(kWriteDelay, kKeptStateGroup, [this] { writeKeptState(); });
}

void World::Impl::writeKeptState()
{
    std::lock_guard<std::mutex> writeLock(kept.writing);
    QByteArray text;
    QString path;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!kept.planned)
            return;
        kept.planned = false;
        path = kept.place.path;
        if (path.isEmpty())
            return;
        text = keptStateText(data, kept.place.worldFile, kept.place.digest);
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
}

void World::Impl::flushKeptState()
{
    scheduler.cancelGroup(kKeptStateGroup);
    writeKeptState();
}

} // namespace sim
} // namespace velmora

/*
 * Reads and writes share one loop that runs as a posted task, makes one decoder call per block and
 * tells its answer before it goes on to the next.
 */
#include "ScheduleCalls.h"

#include <services/tvwall/ITVWall.h>

#include <utility>

namespace WallSettings {

void ScheduleCalls::Read(Foundation::TaskPool* pool, Panolink::ITVWall* tvWall, long deviceId, int wallId,
                         std::vector<ScheduleBlock> blocks)
{
    Run(pool, tvWall, deviceId, wallId, std::move(blocks), false);
}

void ScheduleCalls::Write(Foundation::TaskPool* pool, Panolink::ITVWall* tvWall, long deviceId, int wallId,
                          std::vector<ScheduleBlock> blocks)
{
    Run(pool, tvWall, deviceId, wallId, std::move(blocks), true);
}

void ScheduleCalls::Run(Foundation::TaskPool* pool, Panolink::ITVWall* tvWall, long deviceId, int wallId,
                        std::vector<ScheduleBlock> blocks, bool write)
{
    // Dropped before the checks, so a round with no module or no blocks still ends the earlier
    // one; such a round tells no answer.
    dropAll();
    if (!tvWall || blocks.empty())
        return;
    setPool(pool);
    post([tvWall, deviceId, wallId, write, blocks = std::move(blocks)](Ends& ends) {
        for (std::size_t i = 0; i < blocks.size() && ends.live(); ++i) {
            ScheduleAnswer answer;
            answer.block = blocks[i];
            const char* id = answer.block.compositeId.c_str();
            answer.ok = (write ? tvWall->setScreenPowerSchedule(deviceId, id, wallId, answer.block.schedule)
                               : tvWall->getScreenPowerSchedule(deviceId, id, wallId, &answer.block.schedule)) == 0;
            // With three blocks, a refused second read is the last answer and the third is not
            // asked; a refused second write goes on to the third.
            answer.last = i + 1 == blocks.size() || (!write && !answer.ok);
            ends.tell(answer);
            if (answer.last)
                return;
        }
    });
}

} // namespace WallSettings

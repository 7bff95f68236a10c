/*
 * Asks a wall's blocks for a background picture in a posted call and tells one numbered answer,
 * even when there is no wall module or no block.
 */
#include "PlanBackgroundCheck.h"

#include <services/tvwall/ITVWall.h>

#include <utility>

unsigned PlanBackgroundCheck::Start(Foundation::TaskPool* pool, Panolink::ITVWall* tvWall, long deviceId,
                                    std::vector<std::string> compositeIds)
{
    const unsigned number = nextNumber();
    setPool(pool);
    post([tvWall, deviceId, number, compositeIds = std::move(compositeIds)](Ends& ends) {
        PlanBackgroundFound answer;
        answer.number = number;
        // Checked before each block, so a dropped check stops after the block being asked.
        for (std::size_t block = 0; tvWall && block < compositeIds.size() && !answer.found && ends.live(); ++block)
            answer.found = tvWall->syncGetTvWallBG(deviceId, compositeIds[block].c_str());
        ends.tell(answer);
    });
    return number;
}

/*
 * Starts a round by dropping the earlier one, then posts a single task that reads the blocks in
 * turn and tells each answer at once, checking before each read that the round still lives.
 */
#include "PowerReads.h"

#include <services/tvwall/ITVWall.h>

#include <utility>

namespace WallSettings {

void PowerReads::Start(Foundation::TaskPool* pool, Panolink::ITVWall* tvWall, long deviceId, int wallId,
                       std::vector<std::string> compositeIds)
{
    // Comes before the null check, so a call without a service still ends the earlier round.
    dropAll();
    if (!tvWall)
        return;
    setPool(pool);
    post([tvWall, deviceId, wallId, compositeIds = std::move(compositeIds)](Ends& ends) {
        for (std::size_t block = 0; block < compositeIds.size() && ends.live(); ++block) {
            PowerAnswer answer;
            answer.block = static_cast<int>(block);
            answer.read = tvWall->getScreenPower(deviceId, compositeIds[block].c_str(), wallId, &answer.on) == 0;
            if (!answer.read)
                answer.on = false;
            ends.tell(answer);
        }
    });
}

} // namespace WallSettings

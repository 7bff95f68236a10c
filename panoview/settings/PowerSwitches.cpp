/*
 * Queues each round of switches and reads as one task behind the earlier rounds, and tells one end
 * per call, stamped with the round's number. Dropping is noticed between calls, so a call under
 * way runs to its end.
 */
#include "PowerSwitches.h"

#include <foundation/Log.h>
#include <services/tvwall/ITVWall.h>

#include <utility>

namespace WallSettings {

namespace {

void Report(const PowerCall& call, bool ok)
{
    if (call.read)
        return;
    if (ok)
        Foundation::Console("open[%d],%s,屏块内单元序号%d成功\n", call.on ? 1 : 0, call.compositeId.c_str(), call.unit);
    else
        Foundation::Log(Foundation::LogLevel::Warning, "open[%d],%s,屏块内单元序号%d失败", call.on ? 1 : 0,
                        call.compositeId.c_str(), call.unit);
}

} // namespace

unsigned PowerSwitches::Send(Foundation::TaskPool* pool, Panolink::ITVWall* tvWall, long deviceId, int wallId,
                             std::vector<PowerCall> calls)
{
    const unsigned round = nextNumber();
    setPool(pool);
    postInOrder([tvWall, deviceId, wallId, round, calls = std::move(calls)](Ends& ends) {
        for (std::size_t i = 0; i < calls.size() && ends.live(); ++i) {
            PowerCallEnd end;
            end.round = round;
            end.call = calls[i];
            // With three calls, i = 2 gives 3 == 3. An empty list tells no end at all, so no last
            // one comes.
            end.last = i + 1 == calls.size();
            const char* id = end.call.compositeId.c_str();
            // Without a service each call still ends, as failed, so the last end arrives.
            if (tvWall) {
                end.ok =
                    (end.call.read ? tvWall->getScreenPower(deviceId, id, wallId, &end.on)
                                   : tvWall->setScreenPower(deviceId, id, wallId, end.call.unit, end.call.on)) == 0;
            }
            // A failed read's value is not passed on.
            if (!end.ok)
                end.on = false;
            Report(end.call, end.ok);
            ends.tell(end);
        }
    });
    return round;
}

} // namespace WallSettings

/*
 * Sorts the requested reads by controller and posts one job for each controller to the pool. A job
 * makes its reads in order and tells each result as it comes, and the base class passes it to the
 * caller's callback.
 */
#include "StatusReads.h"

#include "AnswerTime.h"
#include "controls/QControlComWidget.h"

#include <chrono>

#include <map>
#include <utility>
#include <vector>

StatusReads::StatusReads(ReadEnded done, QObject* parent)
    : PoolCalls([done = std::move(done)](const std::pair<Read, bool>& end) { done(end.first, end.second); }, parent)
{
}

void StatusReads::start(Foundation::TaskPool* pool, SDKDeviceMgrSvr* devices, std::vector<Read> reads)
{
    setPool(pool);

    // One line of reads per controller, each with the device found now.
    std::map<long, std::vector<Read>> lines;
    for (Read& read : reads)
        lines[read.controller].push_back(read);
    for (auto& line : lines) {
        std::weak_ptr<DeviceMgr::IDevice> device =
            devices ? devices->FindDevice(line.first) : std::weak_ptr<DeviceMgr::IDevice>();
        post([device, line = std::move(line.second)](Ends& batch) mutable {
            for (Read& read : line) {
                // Once the batch is dropped, the remaining reads would only wait for answers
                // nobody takes.
                if (!batch.live())
                    return;
                // Locked anew for each read; a controller already gone fails at once with timedOut
                // false.
                std::shared_ptr<DeviceMgr::IDevice> found = device.lock();
                const auto start = std::chrono::steady_clock::now();
                const bool answered = found && QControlComWidget::ReadStatus(*found, &read.record) == 0;
                read.timedOut = found && !answered && FailedWithoutAnswer(start);
                batch.tell({read, answered});
            }
        });
    }
}

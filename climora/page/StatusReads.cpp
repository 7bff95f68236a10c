#include "StatusReads.h"

#include "controls/QControlComWidget.h"

#include <map>
#include <utility>
#include <vector>

StatusReads::StatusReads(Done done, QObject* parent) : QObject(parent), m_done(std::move(done)) {}

StatusReads::~StatusReads()
{
    if (m_current)
        m_current->ownerGone();
    if (m_pPool)
        m_pPool->ClearPending(this);
}

void StatusReads::start(Foundation::TaskPool* pool, SDKDeviceMgrSvr* devices, std::vector<Read> reads)
{
    if (m_current)
        m_current->drop();
    m_current = std::make_shared<Batch>(this, "takeEnded");
    if (pool)
        m_pPool = pool;

    // One line of reads per controller, each with the device found now.
    std::map<long, std::vector<Read>> lines;
    for (Read& read : reads)
        lines[read.controller].push_back(read);
    for (auto& line : lines) {
        std::weak_ptr<DeviceMgr::IDevice> device =
            devices ? devices->FindDevice(line.first) : std::weak_ptr<DeviceMgr::IDevice>();
        auto run = [batch = m_current, device, line = std::move(line.second)]() mutable {
            for (Read& read : line) {
                if (!batch->live())
                    return;
                std::shared_ptr<DeviceMgr::IDevice> found = device.lock();
                const bool answered = found && QControlComWidget::ReadStatus(*found, &read.record) == 0;
                batch->tell({read, answered});
            }
        };
        if (pool)
            pool->Schedule(std::move(run), this);
        else
            run();
    }
}

void StatusReads::takeEnded()
{
    // A wake-up of a superseded batch finds the current one's ends, or none.
    if (!m_current)
        return;
    for (const auto& end : m_current->take())
        m_done(end.first, end.second);
}

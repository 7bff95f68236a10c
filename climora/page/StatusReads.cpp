#include "StatusReads.h"

#include "controls/QControlComWidget.h"

#include <map>
#include <mutex>
#include <utility>
#include <vector>

// What the workers share with the object: whether the batch still counts,
// whom to tell (null once the object is gone), and the ends of reads that
// wait for the GUI thread. The ends cross under this mutex; the owner is only
// woken to take them.
struct StatusReads::Batch {
    std::mutex mutex;
    StatusReads* owner = nullptr;
    bool superseded = false;
    std::vector<std::pair<Read, bool>> ended;

    bool live()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return owner && !superseded;
    }
    void tell(const Read& read, bool answered)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!owner || superseded)
            return;
        ended.emplace_back(read, answered);
        // One wake-up for what gathers until the owner takes it; dropped with
        // the owner if it goes first.
        if (ended.size() == 1)
            QMetaObject::invokeMethod(owner, "takeEnded", Qt::QueuedConnection);
    }
    std::vector<std::pair<Read, bool>> take()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return std::exchange(ended, {});
    }
};

StatusReads::StatusReads(Done done, QObject* parent) : QObject(parent), m_done(std::move(done)) {}

StatusReads::~StatusReads()
{
    if (m_current) {
        std::lock_guard<std::mutex> lock(m_current->mutex);
        m_current->owner = nullptr;
    }
    if (m_pPool)
        m_pPool->ClearPending(this);
}

void StatusReads::start(Foundation::TaskPool* pool, SDKDeviceMgrSvr* devices, std::vector<Read> reads)
{
    if (m_current) {
        std::lock_guard<std::mutex> lock(m_current->mutex);
        m_current->superseded = true;
    }
    m_current = std::make_shared<Batch>();
    m_current->owner = this;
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
                batch->tell(read, answered);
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

#include "StatusReads.h"

#include "controls/QControlComWidget.h"

#include <map>
#include <mutex>
#include <utility>

// What the workers share with the object: whether the batch still counts,
// and whom to tell (null once the object is gone).
struct StatusReads::Batch {
    std::mutex mutex;
    StatusReads* owner = nullptr;
    bool superseded = false;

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
        // Queued to the owner's thread; dropped with the owner if it goes first.
        StatusReads* target = owner;
        QMetaObject::invokeMethod(
            target, [target, read, answered] { target->finish(read, answered); }, Qt::QueuedConnection);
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

void StatusReads::finish(const Read& read, bool answered)
{
    m_done(read, answered);
}

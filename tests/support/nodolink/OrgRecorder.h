#pragma once

// Records the organisation events of a bus in publication order: one entry
// per GetOrgsAsyncEvent (kept whole) and one per GetOrgsAsyncFinishEvent.

#include <foundation/EventBus.h>
#include <services/devicemgr/DeviceEvents.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

struct OrgEntry {
    bool finish = false;
    long deviceId = 0;
    DeviceMgr::tagOrgGroup group;
    std::thread::id thread;
};

class OrgRecorder {
public:
    explicit OrgRecorder(Foundation::CEventBus* pBus);

    // Waits (bounded) until count finish events arrived.
    bool WaitForFinishes(size_t count, int timeoutMs);
    // Waits for the finish events themselves, however long a slow machine
    // takes to get there (a walk that never ends meets the test's own limit).
    void WaitForFinishes(size_t count);
    bool WaitForEntries(size_t count, int timeoutMs);
    std::vector<OrgEntry> Snapshot();
    size_t FinishCount();

private:
    void Add(OrgEntry entry);

    std::mutex m_mutex;
    std::condition_variable m_cond;
    std::vector<OrgEntry> m_entries;
    size_t m_finishes = 0;
};

// The loads in a recorded stream, split at the finish events. Fails the
// test when two loads overlap: a load is its root group batch first, then
// its groups and device batches, each device code at most once per batch
// sequence, then its finish.
struct LoadSummary {
    size_t groupBatches = 0;
    size_t deviceBatches = 0;
    std::vector<std::string> deviceCodes; // in order of their first batch
    std::vector<std::vector<size_t>> channelsPerDevice;
};
std::vector<LoadSummary> SplitLoads(const std::vector<OrgEntry>& entries);

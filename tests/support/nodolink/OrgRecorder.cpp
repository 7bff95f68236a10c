/*
 * Stores a copy of each organisation event in one mutex-guarded list and lets tests block until
 * enough of them have arrived. Both subscriptions end in Add, which stores the entry and wakes the
 * waiters. Snapshot copies the list out, and SplitLoads walks such a copy as a small state
 * machine, cutting it into loads and failing the test when the order is broken.
 */
#include "OrgRecorder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>

using DeviceMgr::GetOrgsAsyncEvent;
using DeviceMgr::GetOrgsAsyncFinishEvent;

OrgRecorder::OrgRecorder(Foundation::CEventBus* pBus)
{
    // The handlers hold a bare this, so the recorder must stay alive as long as the bus can still
    // call them.
    pBus->Subscribe<GetOrgsAsyncEvent>(
        std::function<void(const GetOrgsAsyncEvent&)>([this](const GetOrgsAsyncEvent& e) {
            OrgEntry entry;
            entry.deviceId = e.deviceId;
            entry.group = e.group;
            Add(entry);
        }));
    pBus->Subscribe<GetOrgsAsyncFinishEvent>(
        std::function<void(const GetOrgsAsyncFinishEvent&)>([this](const GetOrgsAsyncFinishEvent& e) {
            OrgEntry entry;
            entry.finish = true;
            entry.deviceId = e.deviceId;
            Add(entry);
        }));
}

void OrgRecorder::Add(OrgEntry entry)
{
    // Read in the handler itself, so it names the thread on which the bus delivered the event.
    entry.thread = std::this_thread::get_id();
    std::lock_guard<std::mutex> lock(m_mutex);
    if (entry.finish)
        ++m_finishes;
    // The count and the entry change under one lock, so a waiter that sees the count reached also
    // finds the entries in Snapshot.
    m_entries.push_back(std::move(entry));
    m_cond.notify_all();
}

bool OrgRecorder::WaitForFinishes(size_t count, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The count runs from construction, not from this call: to wait for a second load, pass 2.
    return m_cond.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_finishes >= count; });
}

void OrgRecorder::WaitForFinishes(size_t count)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_cond.wait(lock, [&] { return m_finishes >= count; });
}

bool OrgRecorder::WaitForEntries(size_t count, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cond.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_entries.size() >= count; });
}

std::vector<OrgEntry> OrgRecorder::Snapshot()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries;
}

size_t OrgRecorder::FinishCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_finishes;
}

std::vector<LoadSummary> SplitLoads(const std::vector<OrgEntry>& entries)
{
    std::vector<LoadSummary> loads;
    LoadSummary current;
    bool started = false;
    std::map<std::string, size_t> deviceIndex;
    std::string lastDevice;
    for (const OrgEntry& entry : entries) {
        // A finish with nothing before it still yields a summary, with zero batches.
        if (entry.finish) {
            loads.push_back(current);
            current = LoadSummary();
            started = false;
            deviceIndex.clear();
            lastDevice.clear();
            continue;
        }
        if (entry.group.devices.empty()) {
            // The root batch opens a load; a second root before the finish
            // means two loads ran at once.
            if (entry.group.isRoot) {
                EXPECT_FALSE(started) << "a load started before the previous one finished";
                EXPECT_EQ(current.groupBatches, 0u) << "root batch after other batches";
            }
            started = true;
            ++current.groupBatches;
            continue;
        }
        EXPECT_TRUE(started) << "device batch outside a load";
        EXPECT_EQ(entry.group.devices.size(), 1u);
        const DeviceMgr::tagOrgDevice& device = entry.group.devices.front();
        ++current.deviceBatches;
        auto found = deviceIndex.find(device.platformCode);
        if (found == deviceIndex.end()) {
            // The index is stored before the push, so it equals the position the code is about to
            // take. Root, device A with 2 channels, A with 1, then finish gives one group batch,
            // two device batches, codes {A} and channels {{2, 1}}.
            deviceIndex[device.platformCode] = current.deviceCodes.size();
            current.deviceCodes.push_back(device.platformCode);
            current.channelsPerDevice.push_back({device.channels.size()});
        } else {
            // The order A, A, B passes; A, B, A fails at the second A.
            EXPECT_EQ(lastDevice, device.platformCode) << "batches of one device are not consecutive";
            current.channelsPerDevice[found->second].push_back(device.channels.size());
        }
        lastDevice = device.platformCode;
    }
    // Entries after the last finish fail here and are left out of the result.
    EXPECT_FALSE(started) << "a load without its finish event";
    return loads;
}

/*
 * Keeps the list of window records of the walls, each found by device id, composite id and window
 * id together. Records enter through AddWindow and leave singly or by whole screen; the setters
 * change matching records in place and do nothing when there is none. The getters copy out under
 * m_mutex, so a caller never holds a reference into the list. SetWindowSource also asks the device
 * manager whether the source belongs to another known device and stores the result in the source.
 */
#include "QTvWallManager.h"

#include "page/QTvWallWidget.h"

#include <services/devicemgr/SDKDeviceMgrSvr.h>

#include <QMutexLocker>

#include <algorithm>

namespace {

// All three parts are needed, as the same window id can occur on several blocks. The integers are
// compared before the string, which is the dearer test.
bool Matches(const WindowRecord_t& record, long devId, const QString& compositeId, int windowId)
{
    return record.devId == devId && record.windowId == windowId && record.compositeId == compositeId;
}

// The same channel of the same device, in the same stream.
bool SameSource(const Panolink::WindowSource_t& a, const Panolink::WindowSource_t& b)
{
    return a.enabled && b.enabled && a.device.address == b.device.address && a.device.port == b.device.port &&
           a.channelB == b.channelB && a.streamType == b.streamType;
}

} // namespace

QTvWallManager::QTvWallManager(QObject* parent, DeviceMgr::SDKDeviceMgrSvr* pDeviceMgr)
    : QObject(parent), m_pDeviceMgr(pDeviceMgr)
{
}

// The manager given to the constructor wins; otherwise the page instance is asked at each call.
// The result can be null, and SetWindowSource then skips its search. It takes no lock, so it can
// be called with m_mutex held.
DeviceMgr::SDKDeviceMgrSvr* QTvWallManager::DeviceMgr() const
{
    if (m_pDeviceMgr)
        return m_pDeviceMgr;
    QTvWallWidget* pPage = QTvWallWidget::GetInstance();
    return pPage ? pPage->GetSDKDeviceMgrSvr() : nullptr;
}

void QTvWallManager::Clear()
{
    m_listWindows.clear();
}

int QTvWallManager::Count()
{
    QMutexLocker lock(&m_mutex);
    return static_cast<int>(m_listWindows.size());
}

// A record whose key is already listed is dropped and the existing one stays unchanged, so the
// list holds one record per key. New content for a known window has to go through the setters or
// follow a removal.
void QTvWallManager::AddWindow(WindowRecord_t record)
{
    QMutexLocker lock(&m_mutex);
    for (const WindowRecord_t& existing : m_listWindows)
        if (Matches(existing, record.devId, record.compositeId, record.windowId))
            return;
    m_listWindows.push_back(std::move(record));
}

void QTvWallManager::RemoveWindow(long devId, const QString& compositeId, int windowId)
{
    QMutexLocker lock(&m_mutex);
    auto it = std::find_if(m_listWindows.begin(), m_listWindows.end(),
                           [&](const WindowRecord_t& r) { return Matches(r, devId, compositeId, windowId); });
    if (it != m_listWindows.end())
        m_listWindows.erase(it);
}

// Removes every window of the block in one pass; remove_if moves the kept records forward in their
// order and erase cuts off the rest.
void QTvWallManager::RemoveScreen(long devId, const QString& compositeId)
{
    QMutexLocker lock(&m_mutex);
    m_listWindows.erase(std::remove_if(m_listWindows.begin(), m_listWindows.end(),
                                       [&](const WindowRecord_t& r) {
                                           return r.devId == devId && r.compositeId == compositeId;
                                       }),
                        m_listWindows.end());
}

// Leaves out untouched when nothing matches, so the caller has to preset it to recognise a missing
// window.
void QTvWallManager::GetWindow(long devId, const QString& compositeId, int windowId, WindowRecord_t& out)
{
    QMutexLocker lock(&m_mutex);
    for (const WindowRecord_t& record : m_listWindows)
        if (Matches(record, devId, compositeId, windowId)) {
            out = record;
            return;
        }
}

QString QTvWallManager::GetWindowName(long devId, const QString& compositeId, int windowId)
{
    QMutexLocker lock(&m_mutex);
    for (const WindowRecord_t& record : m_listWindows)
        if (Matches(record, devId, compositeId, windowId))
            return record.name;
    // An unknown window and a window with an empty name give the same result.
    return QString();
}

void QTvWallManager::SetWindowTourSources(long devId, const QString& compositeId, int windowId,
                                          std::vector<Panolink::WindowSource_t> tourSources)
{
    QMutexLocker lock(&m_mutex);
    for (WindowRecord_t& record : m_listWindows)
        if (Matches(record, devId, compositeId, windowId))
            record.tourSources = tourSources;
}

// Replaces the content of out only once a record matches; without a match, what the caller passed
// in stays. A matching window with no tour sources yields an empty list.
void QTvWallManager::GetWindowTourSources(long devId, const QString& compositeId, int windowId,
                                          std::vector<Panolink::WindowSource_t>& out)
{
    QMutexLocker lock(&m_mutex);
    bool bFirst = true;
    for (const WindowRecord_t& record : m_listWindows)
        if (Matches(record, devId, compositeId, windowId)) {
            if (bFirst)
                out.clear();
            bFirst = false;
            out.insert(out.end(), record.tourSources.begin(), record.tourSources.end());
        }
}

// Resets the source to a default one and empties the tour list, while the record itself, its name
// and its touring flag stay.
void QTvWallManager::ClearWindowSource(long devId, const QString& compositeId, int windowId)
{
    QMutexLocker lock(&m_mutex);
    for (WindowRecord_t& record : m_listWindows)
        if (Matches(record, devId, compositeId, windowId)) {
            record.tourSources.clear();
            record.source = Panolink::WindowSource_t();
        }
}

void QTvWallManager::SetWindowSource(long devId, const QString& compositeId, int windowId,
                                     Panolink::WindowSource_t source, bool setTourList)
{
    QMutexLocker lock(&m_mutex);
    bool bRemote = false;
    long lRemoteId = 0;
    if (DeviceMgr::SDKDeviceMgrSvr* pDeviceMgr = DeviceMgr()) {
        for (long lId : pDeviceMgr->GetAllDevices()) {
            std::shared_ptr<DeviceMgr::IDevice> pDevice = pDeviceMgr->FindDevice(lId).lock();
            // An expired weak pointer locks to null and is passed over. The window's own device is
            // skipped too, so a source on that device is not marked as remote.
            if (!pDevice || lId == devId)
                continue;
            const char* pszIp = pDevice->GetIP();
            // Both address and port have to agree, since several devices can share one address.
            // The first match ends the search.
            if (pszIp && source.device.address == pszIp && pDevice->GetPort() == source.device.port) {
                bRemote = true;
                lRemoteId = lId;
                break;
            }
        }
    }
    // The first value tells whether a device was found, the second its id. Both are 0 when none
    // was, and they are set before the copies below so that the tour list carries them too.
    source.spareValue1 = bRemote ? 1 : 0;
    source.spareValue2 = static_cast<int>(lRemoteId);
    for (WindowRecord_t& record : m_listWindows)
        if (Matches(record, devId, compositeId, windowId)) {
            // The wall's notifications carry no channel names: a window whose
            // source did not change keeps the name the decoder gave it.
            if (source.device.channelName.empty() && SameSource(record.source, source))
                source.device.channelName = record.source.device.channelName;
            // The name is settled before this assignment because it overwrites the old one. For
            // example, a record on channel 3 named "Gate" keeps that name when channel 3 arrives
            // unnamed in the same stream, but loses it when channel 4 does.
            record.source = source;
            // The tour list becomes just this source, or empty when the source is disabled. With
            // setTourList false the earlier list stays as it was.
            if (setTourList) {
                record.tourSources.clear();
                if (source.enabled)
                    record.tourSources.push_back(source);
            }
        }
}

// As in GetWindow, out keeps the caller's value when the window is not listed.
void QTvWallManager::GetWindowSource(long devId, const QString& compositeId, int windowId,
                                     Panolink::WindowSource_t& out)
{
    QMutexLocker lock(&m_mutex);
    for (const WindowRecord_t& record : m_listWindows)
        if (Matches(record, devId, compositeId, windowId)) {
            out = record.source;
            return;
        }
}

bool QTvWallManager::IsWindowTouring(long devId, const QString& compositeId, int windowId)
{
    QMutexLocker lock(&m_mutex);
    for (const WindowRecord_t& record : m_listWindows)
        if (Matches(record, devId, compositeId, windowId))
            return record.touring;
    // An unknown window counts as not touring.
    return false;
}

// Changes only the flag; the source and the tour list are set separately.
void QTvWallManager::SetWindowTouring(long devId, const QString& compositeId, int windowId, bool touring)
{
    QMutexLocker lock(&m_mutex);
    for (WindowRecord_t& record : m_listWindows)
        if (Matches(record, devId, compositeId, windowId))
            record.touring = touring;
}

#pragma once

// The page's registry of the windows shown on the canvas: name, current
// source, tour list and whether a tour was started from the canvas, keyed by
// (device id, composite id, window id). GUI thread; the mutex serialises the
// operations anyway and is never held across a call back into the registry.

#include <services/tvwall/TVWallRecords.h>

#include <QMutex>
#include <QObject>
#include <QString>

#include <vector>

namespace DeviceMgr {
class SDKDeviceMgrSvr;
}

struct WindowRecord_t {
    long devId = 0;
    int wallId = 0;
    QString compositeId;
    int windowId = 0;
    QString name;
    bool touring = false;
    Panolink::WindowSource_t source;
    std::vector<Panolink::WindowSource_t> tourSources;
};

class QTvWallManager : public QObject {
    Q_OBJECT
public:
    // The device manager decides whether a source comes from another device;
    // null: the page's proxy (QTvWallWidget::GetSDKDeviceMgrSvr).
    explicit QTvWallManager(QObject* parent = nullptr, DeviceMgr::SDKDeviceMgrSvr* pDeviceMgr = nullptr);

    void Clear();
    void AddWindow(WindowRecord_t record);
    void RemoveWindow(long devId, const QString& compositeId, int windowId);
    void RemoveScreen(long devId, const QString& compositeId);
    void GetWindow(long devId, const QString& compositeId, int windowId, WindowRecord_t& out);
    QString GetWindowName(long devId, const QString& compositeId, int windowId);
    void SetWindowTourSources(long devId, const QString& compositeId, int windowId,
                              std::vector<Panolink::WindowSource_t> tourSources);
    void GetWindowTourSources(long devId, const QString& compositeId, int windowId,
                              std::vector<Panolink::WindowSource_t>& out);
    void ClearWindowSource(long devId, const QString& compositeId, int windowId);
    // Marks the source remote when its address and port are those of another
    // logged-in device; setTourList makes the tour list [source] (or empty).
    void SetWindowSource(long devId, const QString& compositeId, int windowId, Panolink::WindowSource_t source,
                         bool setTourList);
    void GetWindowSource(long devId, const QString& compositeId, int windowId, Panolink::WindowSource_t& out);
    bool IsWindowTouring(long devId, const QString& compositeId, int windowId);
    void SetWindowTouring(long devId, const QString& compositeId, int windowId, bool touring);

    int Count();

private:
    DeviceMgr::SDKDeviceMgrSvr* DeviceMgr() const;

    std::vector<WindowRecord_t> m_listWindows;
    QMutex m_mutex;
    DeviceMgr::SDKDeviceMgrSvr* m_pDeviceMgr;
};

// The source's "comes from another device" mark and that device's id, kept in
// the two fields the service passes through untouched.
inline bool IsRemoteSource(const Panolink::WindowSource_t& source)
{
    return source.spareValue1 != 0;
}
inline long RemoteDeviceId(const Panolink::WindowSource_t& source)
{
    return source.spareValue2;
}

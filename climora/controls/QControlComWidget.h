#pragma once

// What every device control of the panel shares: the component it shows, the
// controller device it is bound to (AmbixDeviceInfo: device id, name, type
// text, controller address and login handle, online and bind bytes), the
// device-manager proxy and the "exists" flag that commands test first.
//
// Each control class derives first from QFrame and second from this class;
// the panel holds and calls controls only through this interface. Not a
// QObject. GUI thread only.

#include "store/AmbixRecords.h"

#include <services/devicemgr/SDKDeviceMgrSvr.h>

#include <QString>

#include <memory>

union AmbixStatusRecord;

class QControlComWidget {
public:
    QControlComWidget();
    virtual ~QControlComWidget();
    QControlComWidget(const QControlComWidget&) = delete;
    QControlComWidget& operator=(const QControlComWidget&) = delete;

    virtual void Show() = 0;
    // Places the control at the component's rectangle.
    virtual void SetGeometry() = 0;
    virtual void setTitle(const QString& title);
    virtual void setBindStatus(bool bound);
    virtual void setOnlineStatus(bool online);
    virtual void setDeviceExist(bool exist);
    virtual void setDeviceMgrSvr(SDKDeviceMgrSvr* proxy);
    // Shows a status record of the bound device: its notification, or what a
    // status read returned. The record is of the type the binding's type text names.
    virtual void initControl(tagAmbixBaseControl* record) = 0;

    // Takes a copy of the component, clears the binding and places the control.
    void setComponentInfo(const ComponentConfig& component);
    // Binds the control to a device of a controller and reads the device's
    // state: true when the state was read. Writes the online byte of *info.
    // The binding record (getDeviceInfo) then holds what the binding file
    // keeps for this control; the panel writes all controls' records at once.
    bool bindDevice(AmbixDeviceInfo* info);
    // Reads the bound device's state from its controller and shows it
    // (initControl, exists, online byte); false when the controller is not
    // found, the type text is none of the six or the controller refuses.
    bool readDeviceState();
    // The bound device's controller; false (and a console line) when the
    // device-manager service does not know it.
    bool getDevice(std::shared_ptr<DeviceMgr::IDevice>& device);
    AmbixDeviceInfo* getDeviceInfo() { return &m_stDeviceInfo; }
    void setDeviceInfo(const AmbixDeviceInfo& info);

    const ComponentConfig& componentInfo() const { return m_stComponent; }
    bool deviceExist() const { return m_bDeviceExist; }

protected:
    SDKDeviceMgrSvr* deviceMgrSvr() const { return m_pDeviceMgrSvr; }

private:
    ComponentConfig m_stComponent;
    SDKDeviceMgrSvr* m_pDeviceMgrSvr = nullptr; // not owned
    AmbixDeviceInfo m_stDeviceInfo;
    bool m_bDeviceExist = false;
};

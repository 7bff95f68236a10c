#pragma once

// Makes the device control of a component type code (7 to 12), titled with
// the type's display name, unbound, holding the device-manager proxy. GUI
// thread only.

#include <services/devicemgr/SDKDeviceMgrSvr.h>

class QControlComWidget;
class QWidget;

class QControlFactory {
public:
    static QControlFactory* GetInstance();
    static void Release();

    // The control for `nType` with `parent` as its Qt parent (which owns it);
    // null for a code without a control.
    QControlComWidget* createControl(SDKDeviceMgrSvr* proxy, int nType, QWidget* parent);

private:
    QControlFactory() = default;
};

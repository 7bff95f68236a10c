#pragma once

// Stand-ins for the device controls in the page's own tests: a frame that
// records what the panel told it (title, bound, online, exists, the status
// records it was shown), made by the factory for the codes 7 to 12.

#include "controls/QControlComWidget.h"

#include <QFrame>
#include <QString>

#include <string>
#include <vector>

class ProbeControl : public QFrame, public QControlComWidget {
public:
    ProbeControl(int nType, QWidget* parent);
    ~ProbeControl() override;

    void Show() override { show(); }
    void SetGeometry() override;
    void setTitle(const QString& title) override { m_title = title; }
    void setBindStatus(bool bound) override { m_bound = bound; }
    void setOnlineStatus(bool online) override { m_online = online; }
    void showStatusWaiting(bool waiting) override { m_waiting = waiting; }
    void initControl(tagAmbixBaseControl* record) override;
    int ownDeviceType() const override;

    int m_type;
    QString m_title;
    bool m_bound = false;
    bool m_online = false;
    bool m_waiting = false; // a read of the device's state is on its way
    // "<DeviceID> <DeviceType> online=<0|1>" of every record shown, in order.
    std::vector<std::string> m_records;
};

// Every probe control alive, in creation order.
std::vector<ProbeControl*> LiveProbes();

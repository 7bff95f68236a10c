#pragma once

// The start-up replay runs on a thread of its own, so the page shows at once
// while each recorded device is added to the service (an add waits for the
// service's device object and its first publication).

#include <QThread>

class CDevMgrWidget;

class CThread : public QThread {
    Q_OBJECT
public:
    explicit CThread(CDevMgrWidget* pOwner) : QThread(nullptr), m_pOwner(pOwner) {}

protected:
    void run() override;

private:
    CDevMgrWidget* m_pOwner;
};

#pragma once

// The start-up replay runs on a thread of its own, so the page shows at once
// while each recorded device is added to the service (an add waits for the
// service's device object and its first publication).

#include <QThread>

#include <atomic>

class CDevMgrWidget;

class CThread : public QThread {
    Q_OBJECT
public:
    // Named so that debuggers and top tell it apart; Qt then names the new thread
    // from this name instead of asking our meta-object from that thread.
    explicit CThread(CDevMgrWidget* pOwner) : QThread(nullptr), m_pOwner(pOwner)
    {
        setObjectName(QStringLiteral("DeviceReplay"));
    }

    // Waits until run() has returned; afterwards the owner may be taken apart.
    void Join();

protected:
    void run() override;

private:
    CDevMgrWidget* m_pOwner;
    // QThread::wait() can answer from a flag read under Qt's own mutex, which the
    // thread sanitizer cannot see; this release/acquire pair shows it the hand-off.
    std::atomic<bool> m_bRunEnded{false};
};

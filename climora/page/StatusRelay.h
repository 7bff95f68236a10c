#pragma once

// Hands the controllers' status records from the thread that publishes them
// to the GUI thread. A burst of notifications (another client driving the
// room, a scene running) must not hold the GUI thread: records wait in
// PendingStatusRecords, where a device's latest state takes the place of the
// states it makes needless, and the GUI thread hands them on in slices of at
// most kSliceRecords records or kSliceNs of work, giving the event loop
// (timers, painting, input) a turn between slices.

#include "PendingStatusRecords.h"

#include <QObject>

#include <functional>

class StatusRelay : public QObject {
    Q_OBJECT
public:
    static constexpr int kSliceRecords = 32;
    static constexpr qint64 kSliceNs = 4000000;

    // Called on the GUI thread with each record that goes out and the login
    // handle of the controller that sent it.
    using Deliver = std::function<void(long controller, int type, const AmbixStatusRecord& record)>;

    // Lives on the thread that makes it, which must run an event loop.
    explicit StatusRelay(Deliver deliver, QObject* parent = nullptr);

    // Any thread: copies the record of `type` (0..5; any other is dropped)
    // that `controller` sent and arranges a slice when none is on its way.
    // Records still waiting when the relay is destroyed go nowhere.
    void post(int type, const void* record, long controller = 0);
    std::size_t pending() const { return m_pending.size(); }

private slots:
    void runSlice();

private:
    void askSlice();

    Deliver m_deliver;
    PendingStatusRecords m_pending;
};

#include "StatusRelay.h"

#include <QElapsedTimer>

#include <cstring>
#include <utility>

StatusRelay::StatusRelay(Deliver deliver, QObject* parent) : QObject(parent), m_deliver(std::move(deliver)) {}

void StatusRelay::post(int type, const void* record, long controller)
{
    const int size = DeviceRecordSize(type);
    if (!record || size == 0)
        return;
    AmbixStatusRecord copy;
    std::memset(&copy, 0, sizeof copy);
    std::memcpy(&copy, record, static_cast<std::size_t>(size));
    if (m_pending.push(type, copy, controller))
        askSlice();
}

void StatusRelay::askSlice()
{
    // A posted call: the event loop runs it after what is already waiting.
    // Made by name, so the call carries nothing made on this thread.
    QMetaObject::invokeMethod(this, "runSlice", Qt::QueuedConnection);
}

void StatusRelay::runSlice()
{
    QElapsedTimer clock;
    clock.start();
    bool more = true;
    for (int n = 0; more && n < kSliceRecords && (n == 0 || clock.nsecsElapsed() < kSliceNs); ++n) {
        PendingStatusRecords::Entry entry;
        if (!m_pending.takeFirst(entry, more))
            break;
        m_deliver(entry.controller, entry.type, entry.record);
    }
    // Still busy: no post asks for the next slice, so this one does.
    if (more)
        askSlice();
}

// A signal spy for signals emitted on other threads (bus listeners, the
// simulator's scheduler, the services' pools). QSignalSpy records on the
// emitting thread, so a test reading it races with the next emission and with
// its own end; this spy takes every emission through a queued connection and
// records it on the thread it lives on, where the test reads it between
// event-loop turns (WaitFor, qWait). Same reading interface as QSignalSpy: a
// list of argument lists.
#pragma once

#include <QList>
#include <QObject>
#include <QVariant>

#include <type_traits>

namespace TestSupport {

class QueuedSignalSpy : public QObject, public QList<QList<QVariant>> {
public:
    // The signal's argument types must be registered meta-types, as for any
    // queued connection.
    template <typename Sender, typename SignalOwner, typename... Args>
    QueuedSignalSpy(const Sender* sender, void (SignalOwner::*signal)(Args...))
    {
        QObject::connect(
            sender, signal, this,
            [this](Args... args) { append(QList<QVariant>{QVariant::fromValue(std::decay_t<Args>(args))...}); },
            Qt::QueuedConnection);
    }
};

} // namespace TestSupport

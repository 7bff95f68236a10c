#pragma once

// A control's commands to its controller, made off the GUI thread. A command
// waits for the controller's answer (up to the client library's answer time,
// 5 s), so a controller that stays silent would hold the GUI thread for as
// long per click: the calls run on the bus's worker pool, and each result
// comes back to the GUI thread as `done` is called, with the number the call
// was given. The control keeps what it waits for and acts on a result only
// while that still holds.
//
// Destroying the object drops what has not come back; a call being made then
// ends on its worker with nobody to tell.

#include "page/PoolEnds.h"

#include <foundation/TaskPool.h>

#include <QObject>

#include <functional>
#include <memory>
#include <utility>

class CommandCalls : public QObject {
    Q_OBJECT
public:
    // GUI thread: a call's number and what it returned.
    using Done = std::function<void(unsigned request, int result)>;

    explicit CommandCalls(Done done, QObject* parent = nullptr);
    ~CommandCalls() override;

    // Where the calls run: the bus's worker pool. Without one they are made
    // at once, on the calling thread.
    void setPool(Foundation::TaskPool* pool);
    // Makes `call` (any thread may run it); the call's number, never 0.
    unsigned start(std::function<int()> call);

private slots:
    void takeEnded();

private:
    using Ends = PoolEnds<std::pair<unsigned, int>>;

    Done m_done;
    Foundation::TaskPool* m_pPool = nullptr;
    std::shared_ptr<Ends> m_ends;
    unsigned m_nLastRequest = 0;
};

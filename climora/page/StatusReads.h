#pragma once

// Status reads of bound devices, made off the GUI thread. A read waits for
// its controller's answer (up to the client library's answer time, 5 s), so
// a controller that stops answering would hold the GUI thread for as long
// per device: the reads run on the bus's worker pool instead, one
// controller's one after another (its answers come over one connection), and
// each result comes back to the GUI thread as `done` is called.
//
// A new set of reads supersedes the last: reads of the last not yet made are
// not made. Destroying the object drops what has not come back; a read being
// made then ends on the worker with nobody to tell.

#include "PoolEnds.h"
#include "controls/AmbixStatusRecord.h"

#include <foundation/TaskPool.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>

#include <QObject>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class StatusReads : public QObject {
    Q_OBJECT
public:
    struct Read {
        int control = -1;         // the caller's index, handed back
        unsigned request = 0;     // the caller's number of this read, handed back
        long controller = 0;      // the controller's device id
        AmbixStatusRecord record; // named (DeviceID, DeviceType); the answer fills it
    };
    // GUI thread: a read's end, answered or not.
    using Done = std::function<void(const Read& read, bool answered)>;

    explicit StatusReads(Done done, QObject* parent = nullptr);
    ~StatusReads() override;

    // Starts the reads; without a pool they are made here and now.
    void start(Foundation::TaskPool* pool, SDKDeviceMgrSvr* devices, std::vector<Read> reads);

private slots:
    // Hands the ends gathered so far to `done`, in the order they came.
    void takeEnded();

private:
    // A set of reads: a new one drops the last.
    using Batch = PoolEnds<std::pair<Read, bool>>;

    Done m_done;
    Foundation::TaskPool* m_pPool = nullptr;
    std::shared_ptr<Batch> m_current;
};

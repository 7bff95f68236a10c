#pragma once

// One order per screen block for everything the page asks of it: window
// opens, closes, moves, splits, restacks and switches, sources and tour lists,
// sound, decode policy, the reads of them, scenes and plans written over the
// wall. A request leaves once every request made before it on its blocks is
// answered or given up, so the device takes them in the operator's order and
// no request made for a window reaches one opened under its id after it; a
// request about several blocks (a plan, a scene) waits for all of them, and
// they for it. The operator waits for an answer for the page's own time at
// most, whatever the device does: then the page gives the request up, tells
// the operator (unless it only read) and reads again. The device may still
// carry it out, so a request given up on keeps its blocks until its late
// answer comes: nothing more of them is sent meanwhile, and what the
// operator asks of them waits, told so. A device that never ends it is left
// by logging its session out (DropDevice), which ends every call out on it.
// While a request is out longer than a moment with others of the operator's
// waiting behind it, the operator is told what waits for what. Answers are
// found by their request number. GUI thread only.

#include "WindowRequests.h"

#include <foundation/RequestNumbers.h>

#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>
#include <functional>
#include <map>
#include <utility>
#include <vector>

class QTimer;

class BlockOrder : public QObject {
    Q_OBJECT
public:
    // The page's time for an answer: two of a decoder's 5 s calls for a
    // window request, the plan page's wait for a plan.
    static constexpr int kWindowWaitMs = 10000;
    static constexpr int kPlanWaitMs = 20000;
    // How long a request is out before the operator hears what waits for it.
    static constexpr int kNoticeMs = 2000;
    // How long after its give-up a request the device still holds makes the
    // operator hear the way out (a new login to the device).
    static constexpr int kStillHeldMs = 30000;

    // A request that asks again what one already waiting asks.
    enum class Merge {
        None,
        // The waiting one of that kind for that window takes the newer's
        // content (a drag's moves, a policy's steps): only the last is sent.
        LatestWins,
        // Nothing new while the block's last restack, waiting or out, is
        // this one for this window (a raise clicked again).
        OncePending
    };

    struct Request {
        WindowRequests::Kind kind = WindowRequests::Kind::Read;
        long devId = 0;
        // What it takes the order of: block composite ids, and a wall's own
        // key (WallKey) for a request about a whole wall.
        std::vector<QString> lanes;
        int windowId = -1;
        QPointer<QObject> window; // the window it is about, as the canvas drew it then
        // Whether the window it is about has left since the request of that
        // number was made (closed, replaced, split, gone from a read, or its
        // id names another window now): then it is not sent, as nothing may
        // reach a window opened under the id since, and the operator hears
        // of it (unless it only read).
        std::function<bool(unsigned number)> gone;
        QString what; // for the operator: "raising Window 1"
        int waitMs = kWindowWaitMs;
        Merge merge = Merge::None;
        // Sends it under its number.
        std::function<void(unsigned number)> send;
        // The page stopped waiting for it: tells the service and does what the
        // page does then. True when it told the operator itself.
        std::function<bool(unsigned number)> givenUp;
    };

    explicit BlockOrder(QObject* parent = nullptr);
    ~BlockOrder() override;

    // The key of a whole wall among the lanes.
    static QString WallKey(int wallId);

    // A number for a request the page sends outside the order (its answers are
    // found by it all the same).
    unsigned NextNumber() { return m_numbers.next(); }
    unsigned LastNumber() const { return m_numbers.last(); }

    // Queues the request and sends it once it may leave (at once when its
    // blocks are free). Its number; 0 when it was merged into one waiting.
    unsigned Add(Request request);
    // What an answer is to the order.
    enum class Answer {
        Unknown, // no request of that number from that device is out here
        OnTime,  // the page was waiting for it
        Late     // the page had given it up: it is not to be applied
    };
    // The answer of that number came from that device: the request ends and
    // the next ones of its blocks leave.
    Answer Settle(long devId, unsigned number);
    // The service dropped a request given up on before it reached the device:
    // no answer of it will come, and its blocks are free for the next ones.
    void Unsent(unsigned number);
    // The device's session ended (logged out): nothing of what was asked of
    // it is out there any more. Every request of that device ends unsent or
    // unanswered, and its blocks are free.
    void DropDevice(long devId);
    // A request of that kind for that window of that block is waiting or out.
    bool Holds(WindowRequests::Kind kind, long devId, const QString& block, int windowId) const;
    // A request of that kind for the block, whichever window, is waiting or out.
    bool HoldsOnBlock(WindowRequests::Kind kind, long devId, const QString& block) const;
    // Requests waiting or out.
    int Pending() const { return static_cast<int>(m_entries.size()); }

private:
    struct Entry {
        unsigned number = 0;
        Request request;
        bool out = false;
        bool noticed = false; // the operator was told it waits
        bool givenUp = false; // out, and the page stopped waiting for it
        QTimer* answerTimer = nullptr;
        QTimer* noticeTimer = nullptr;
        QTimer* heldTimer = nullptr; // given up: when the way out is told
    };
    // One lane: a device's block or wall, its requests' numbers in the order made.
    using LaneKey = std::pair<long, QString>;
    using Lane = std::deque<unsigned>;

    static std::vector<LaneKey> KeysOf(const Request& request);
    // The lane of that block of that device (empty when it holds nothing).
    const Lane* LaneOf(long devId, const QString& block) const;
    Entry* Find(unsigned number);
    // First in each of its lanes: it may leave.
    bool IsFront(const Entry& entry) const;
    // Sends whatever may leave now: the requests first in all their lanes.
    void Pump();
    // Pumps from the event loop: the handler that ended a request goes on
    // first (a plan saved next takes the wall as the answer left it).
    void PostPump();
    void Send(Entry& entry);
    void GiveUp(unsigned number);
    // The operator hears that the request out waits for its answer and that
    // a request of theirs waits behind it (once for each waiting request).
    void TellWhatWaits(const Entry& out, Entry& waiting);
    // The operator's latest request waiting behind that one, if any.
    Entry* LatestWaitingBehind(const Entry& out);
    // The request given up on that holds one of the entry's lanes, if any.
    const Entry* HeldAhead(const Entry& entry) const;
    // Stops the timers of the entry (later: one may be the caller).
    static void StopTimers(Entry& entry);
    // Out of the order (answered, given up, dropped unsent).
    void End(unsigned number);

    std::map<unsigned, Entry> m_entries; // by number: in the order made
    std::map<LaneKey, Lane> m_lanes;
    Foundation::RequestNumbers m_numbers;
    bool m_bPumping = false;
    bool m_bPumpPosted = false;
};

#include "BlockOrder.h"

#include <formkit/base/NxKitTime.h>
#include <formkit/feedback/NotifyManager.h>
#include <foundation/Log.h>

#include <QTimer>

#include <algorithm>

using Kind = WindowRequests::Kind;

BlockOrder::BlockOrder(QObject* parent) : QObject(parent) {}

BlockOrder::~BlockOrder() = default;

QString BlockOrder::WallKey(int wallId)
{
    // No composite id starts with a '#'.
    return QStringLiteral("#wall/%1").arg(wallId);
}

std::vector<BlockOrder::LaneKey> BlockOrder::KeysOf(const Request& request)
{
    std::vector<LaneKey> keys;
    for (const QString& lane : request.lanes)
        keys.emplace_back(request.devId, lane);
    return keys;
}

const BlockOrder::Lane* BlockOrder::LaneOf(long devId, const QString& block) const
{
    const auto it = m_lanes.find(LaneKey(devId, block));
    return it == m_lanes.end() ? nullptr : &it->second;
}

BlockOrder::Entry* BlockOrder::Find(unsigned number)
{
    const auto it = m_entries.find(number);
    return it == m_entries.end() ? nullptr : &it->second;
}

bool BlockOrder::IsFront(const Entry& entry) const
{
    for (const LaneKey& key : KeysOf(entry.request)) {
        const auto lane = m_lanes.find(key);
        if (lane == m_lanes.end() || lane->second.empty() || lane->second.front() != entry.number)
            return false;
    }
    return true;
}

unsigned BlockOrder::Add(Request request)
{
    const std::vector<LaneKey> keys = KeysOf(request);
    if (keys.empty())
        return 0;
    // What the first lane (the request's block) holds, last made first.
    const Lane* block = LaneOf(request.devId, request.lanes.front());
    if (block && request.merge == Merge::LatestWins) {
        for (unsigned number : *block) {
            Entry& waiting = m_entries.at(number);
            if (!waiting.out && waiting.request.kind == request.kind && waiting.request.window == request.window &&
                waiting.request.windowId == request.windowId && waiting.request.lanes == request.lanes) {
                waiting.request.send = std::move(request.send);
                waiting.request.what = request.what;
                return number;
            }
        }
    } else if (block && request.merge == Merge::OncePending) {
        for (auto it = block->rbegin(); it != block->rend(); ++it) {
            const Request& earlier = m_entries.at(*it).request;
            if (earlier.kind != Kind::Raise && earlier.kind != Kind::Lower)
                continue;
            if (earlier.kind == request.kind && earlier.windowId == request.windowId &&
                earlier.window == request.window)
                return 0;
            break;
        }
    }
    if (block && request.kind == Kind::Close) {
        // A window whose close is asked needs no more moves, restacks or reads:
        // those still waiting are not sent (they would only hold the close back).
        std::vector<unsigned> moot;
        for (unsigned number : *block) {
            const Entry& waiting = m_entries.at(number);
            const Kind kind = waiting.request.kind;
            if (!waiting.out && waiting.request.windowId == request.windowId &&
                waiting.request.lanes == request.lanes &&
                (kind == Kind::Move || kind == Kind::Raise || kind == Kind::Lower || kind == Kind::Read))
                moot.push_back(number);
        }
        for (unsigned number : moot)
            End(number);
    }
    Entry entry;
    entry.number = m_numbers.next();
    entry.request = std::move(request);
    const unsigned number = entry.number;
    for (const LaneKey& key : keys)
        m_lanes[key].push_back(number);
    Entry& added = m_entries.emplace(number, std::move(entry)).first->second;
    if (IsFront(added)) {
        Pump();
        return number;
    }
    // Behind a request the page gave up on and the device still holds: the
    // operator hears that this one waits for the device. The page's own
    // reads wait unspoken.
    if (HeldAhead(added)) {
        if (added.request.kind != Kind::Read) {
            added.noticed = true;
            NotifyManager::addNotify(
                tr("The device has not yet finished what was asked of this block before: %1 waits for it.")
                    .arg(added.request.what),
                0);
        }
        return number;
    }
    // Behind a request long out: the operator hears of it now.
    for (const LaneKey& key : keys) {
        const Entry& front = m_entries.at(m_lanes.at(key).front());
        if (front.out && front.noticeTimer && !front.noticeTimer->isActive()) {
            TellWhatWaits(front, added);
            break;
        }
    }
    return number;
}

void BlockOrder::Pump()
{
    if (m_bPumping)
        return;
    m_bPumping = true;
    // Only a lane's first request may leave: each lane is looked at once a round.
    bool sentOrDropped = true;
    while (sentOrDropped) {
        sentOrDropped = false;
        std::vector<unsigned> fronts;
        for (const auto& lane : m_lanes)
            if (!lane.second.empty())
                fronts.push_back(lane.second.front());
        std::sort(fronts.begin(), fronts.end());
        fronts.erase(std::unique(fronts.begin(), fronts.end()), fronts.end());
        for (unsigned number : fronts) {
            Entry* entry = Find(number);
            if (!entry || entry->out || !IsFront(*entry))
                continue;
            // The window it was made for has gone (closed, replaced, its
            // block split, gone from a read): nothing is sent to the window
            // now under its id. The operator hears of a request of theirs.
            if (entry->request.gone && entry->request.gone(number)) {
                Foundation::Log(Foundation::LogLevel::Info,
                                "[BlockOrder] request %u (%s) not sent: its window has gone", number,
                                entry->request.what.toLocal8Bit().constData());
                if (entry->request.kind != Kind::Read)
                    NotifyManager::addNotify(
                        tr("The window has left the wall meanwhile: %1 is not sent.").arg(entry->request.what), 1);
                End(number);
                sentOrDropped = true;
                continue;
            }
            Send(*entry);
        }
    }
    m_bPumping = false;
}

void BlockOrder::Send(Entry& entry)
{
    entry.out = true;
    const unsigned number = entry.number;
    entry.answerTimer = new QTimer(this);
    entry.answerTimer->setSingleShot(true);
    connect(entry.answerTimer, &QTimer::timeout, this, [this, number] { GiveUp(number); });
    entry.answerTimer->start(NXGUI::KitScaledMs(entry.request.waitMs));
    entry.noticeTimer = new QTimer(this);
    entry.noticeTimer->setSingleShot(true);
    connect(entry.noticeTimer, &QTimer::timeout, this, [this, number] {
        Entry* out = Find(number);
        if (!out)
            return;
        if (Entry* waiting = LatestWaitingBehind(*out))
            TellWhatWaits(*out, *waiting);
    });
    entry.noticeTimer->start(NXGUI::KitScaledMs(kNoticeMs));
    // The send may answer at once (no device) and so end the entry: nothing
    // of it is used after.
    const std::function<void(unsigned)> send = entry.request.send;
    if (send)
        send(number);
}

BlockOrder::Entry* BlockOrder::LatestWaitingBehind(const Entry& out)
{
    Entry* latest = nullptr;
    for (const LaneKey& key : KeysOf(out.request)) {
        const auto lane = m_lanes.find(key);
        if (lane == m_lanes.end())
            continue;
        for (auto it = lane->second.rbegin(); it != lane->second.rend(); ++it) {
            Entry& waiting = m_entries.at(*it);
            if (waiting.out || waiting.request.kind == Kind::Read)
                continue;
            if (!latest || waiting.number > latest->number)
                latest = &waiting;
            break;
        }
    }
    return latest;
}

void BlockOrder::TellWhatWaits(const Entry& out, Entry& waiting)
{
    // The page's own reads are not the operator's: they wait unspoken, and
    // one out is not named to the operator. Each request of the operator's
    // is named once.
    if (waiting.noticed || waiting.request.kind == Kind::Read || out.givenUp)
        return;
    waiting.noticed = true;
    if (out.request.kind == Kind::Read)
        NotifyManager::addNotify(tr("The device is slow to answer; %1 waits for it.").arg(waiting.request.what), 0);
    else
        NotifyManager::addNotify(
            tr("The device has not answered %1 yet; %2 waits for it.").arg(out.request.what, waiting.request.what), 0);
}

const BlockOrder::Entry* BlockOrder::HeldAhead(const Entry& entry) const
{
    for (const LaneKey& key : KeysOf(entry.request)) {
        const auto lane = m_lanes.find(key);
        if (lane == m_lanes.end())
            continue;
        for (unsigned number : lane->second) {
            if (number == entry.number)
                break;
            const Entry& ahead = m_entries.at(number);
            if (ahead.givenUp)
                return &ahead;
        }
    }
    return nullptr;
}

void BlockOrder::StopTimers(Entry& entry)
{
    for (QTimer** timer : {&entry.answerTimer, &entry.noticeTimer, &entry.heldTimer})
        if (*timer) {
            (*timer)->stop();
            (*timer)->deleteLater();
            *timer = nullptr;
        }
}

BlockOrder::Answer BlockOrder::Settle(long devId, unsigned number)
{
    if (number == 0)
        return Answer::Unknown;
    const Entry* entry = Find(number);
    if (!entry || !entry->out || entry->request.devId != devId)
        return Answer::Unknown;
    const bool late = entry->givenUp;
    End(number);
    // The next requests leave once the answer is applied.
    PostPump();
    return late ? Answer::Late : Answer::OnTime;
}

void BlockOrder::PostPump()
{
    if (m_bPumpPosted)
        return;
    m_bPumpPosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_bPumpPosted = false;
            Pump();
        },
        Qt::QueuedConnection);
}

void BlockOrder::Unsent(unsigned number)
{
    const Entry* entry = Find(number);
    if (!entry || !entry->givenUp)
        return;
    Foundation::Log(Foundation::LogLevel::Info, "[BlockOrder] request %u (%s) was never sent: its blocks are free",
                    number, entry->request.what.toLocal8Bit().constData());
    End(number);
    PostPump();
}

void BlockOrder::GiveUp(unsigned number)
{
    Entry* entry = Find(number);
    if (!entry || entry->givenUp)
        return;
    StopTimers(*entry);
    // The operator's wait ends here; the device may still carry the request
    // out, so it keeps its blocks until its answer comes (Settle) or the
    // device's session ends (DropDevice).
    entry->givenUp = true;
    const Request request = entry->request;
    Foundation::Log(Foundation::LogLevel::Warning,
                    "[BlockOrder] request %u (%s) given up after %d ms; its blocks wait for the device", number,
                    request.what.toLocal8Bit().constData(), request.waitMs);
    entry->heldTimer = new QTimer(this);
    entry->heldTimer->setSingleShot(true);
    connect(entry->heldTimer, &QTimer::timeout, this, [this, number] {
        Entry* held = Find(number);
        // Told when the operator is concerned: a request of theirs is held,
        // or one waits behind the page's own.
        if (held && held->givenUp && (held->request.kind != Kind::Read || LatestWaitingBehind(*held)))
            NotifyManager::addNotify(tr("The device still holds a request of a block: nothing more is sent to that "
                                        "block until it ends it. Log the device out and in again to end it."),
                                     1);
    });
    entry->heldTimer->start(NXGUI::KitScaledMs(kStillHeldMs));
    const bool told = request.givenUp && request.givenUp(number);
    // The page's own reads are not the operator's to hear of.
    if (!told && request.kind != Kind::Read)
        NotifyManager::addNotify(tr("The device did not answer %1 in time.").arg(request.what), 1);
}

void BlockOrder::DropDevice(long devId)
{
    std::vector<unsigned> numbers;
    for (const auto& entry : m_entries)
        if (entry.second.request.devId == devId)
            numbers.push_back(entry.first);
    for (unsigned number : numbers)
        End(number);
    if (!numbers.empty())
        Foundation::Log(Foundation::LogLevel::Info, "[BlockOrder] %zu requests of device %ld ended with its session",
                        numbers.size(), devId);
    Pump();
}

void BlockOrder::End(unsigned number)
{
    const auto it = m_entries.find(number);
    if (it == m_entries.end())
        return;
    // Later: a timer may be the one whose time-out ends the request.
    StopTimers(it->second);
    for (const LaneKey& key : KeysOf(it->second.request)) {
        const auto lane = m_lanes.find(key);
        if (lane == m_lanes.end())
            continue;
        lane->second.erase(std::remove(lane->second.begin(), lane->second.end(), number), lane->second.end());
        if (lane->second.empty())
            m_lanes.erase(lane);
    }
    m_entries.erase(it);
}

bool BlockOrder::Holds(Kind kind, long devId, const QString& block, int windowId) const
{
    const Lane* lane = LaneOf(devId, block);
    return lane && std::any_of(lane->begin(), lane->end(), [&](unsigned number) {
               const Request& request = m_entries.at(number).request;
               return request.kind == kind && request.windowId == windowId;
           });
}

bool BlockOrder::HoldsOnBlock(Kind kind, long devId, const QString& block) const
{
    const Lane* lane = LaneOf(devId, block);
    return lane && std::any_of(lane->begin(), lane->end(),
                               [&](unsigned number) { return m_entries.at(number).request.kind == kind; });
}

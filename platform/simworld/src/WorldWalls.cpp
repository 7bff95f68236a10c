// Decoder walls in the world: edits under the lock, subscriptions, notices
// on the simulator thread, tour timers and the decoders' clocks.
#include <simworld/WallOps.h>

#include "WorldImpl.h"

#include <cstdio>
#include <ctime>

namespace velmora {
namespace sim {

// Splits seconds since 1970 into calendar fields in UTC, so the host's time zone has no part in
// it. The tm structure counts years from 1900 and months from 0: tm_year 124 with tm_mon 1 becomes
// February 2024.
SimDateTime dateTimeOf(long long seconds)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    SimDateTime out;
    out.year = tm.tm_year + 1900;
    out.month = tm.tm_mon + 1;
    out.day = tm.tm_mday;
    out.hour = tm.tm_hour;
    out.minute = tm.tm_min;
    out.second = tm.tm_sec;
    return out;
}

// Writes the form that secondsOf reads back: 86399 gives "1970-01-01 23:59:59".
std::string dateTimeText(long long seconds)
{
    const SimDateTime t = dateTimeOf(seconds);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return buf;
}

// Returns false for text that is no valid UTC time from 1970 to 2999. Text of the wrong form or
// with a field out of range leaves *seconds alone; a day its month lacks is found only after
// *seconds is written, so callers must go by the return value.
bool secondsOf(const std::string& text, long long* seconds)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char tail = 0;
    // The final %c catches text after the seconds: "2024-01-01 00:00:00Z" fills 7 fields, not 6,
    // and is refused. The widths are upper limits, so "2024-1-5 3:4:5" is accepted.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6)
        return false;
    if (y < 1970 || y > 2999 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59 || h < 0 ||
        mi < 0 || s < 0)
        return false;
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    *seconds = static_cast<long long>(timegm(&tm));
    // timegm rolls a day that doesn't exist into the next month instead of failing: 2023-02-31
    // becomes 2023-03-03, and the comparison of day and month shows it.
    const SimDateTime back = dateTimeOf(*seconds);
    return back.day == d && back.month == mo; // no 31 February
}

// ---- Impl ------------------------------------------------------------------

long long World::Impl::clockNow(const SimClock& c) const
{
    // A stopped clock shows its stored seconds; for a running one they are the reading at the
    // anchor.
    if (!c.running)
        return c.seconds;
    // The steady clock keeps a change of the host's time from moving the decoders' clocks.
    const double realSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - c.anchor).count();
    // The scale is real seconds per simulated second: at 0.5, 3 real seconds add 6. Fractions are
    // cut off, so 1.3 real seconds add 2.
    return c.seconds + static_cast<long long>(realSeconds / scale.load());
}

// Books the time passed so far at the present scale and starts counting anew. It has to run before
// a scale change, or the new scale would also apply to time already gone. The seconds are set
// before the anchor because clockNow still needs the old one.
void World::Impl::reanchorClocks()
{
    const auto now = std::chrono::steady_clock::now();
    for (auto& dec : data.decoders) {
        dec.clock.seconds = clockNow(dec.clock);
        dec.clock.anchor = now;
    }
}

// Ends the subscriptions of one login, or all of them for login 0, and returns their handles.
// Notices already queued for them are not cancelled here; postNotice's task finds no subscription
// and drops them. The caller holds the mutex.
std::vector<long> World::Impl::dropSubscriptions(long login)
{
    std::vector<long> ended;
    for (auto it = subscriptions.begin(); it != subscriptions.end();) {
        if (login == 0 || it->second.login == login) {
            ended.push_back(it->first);
            it = subscriptions.erase(it);
        } else {
            ++it;
        }
    }
    return ended;
}

// Queues the notice instead of calling the sink directly, since commit calls this with the mutex
// held. The handle serves as the group, which lets unsubscribe cancel what is still waiting.
void World::Impl::postNotice(SimNotice notice)
{
    const uint64_t group = static_cast<uint64_t>(notice.subscription);
    post(0, group, [this, notice] {
        WallNoticeSink sink = nullptr;
        {
            std::lock_guard<WorldMutex> lock(mutex);
            // Checked at delivery and not only when posting: the subscription or the device's link
            // may have ended in between.
            auto it = subscriptions.find(notice.subscription);
            if (it == subscriptions.end())
                return;
            auto s = deviceSessions.find(it->second.login);
            if (s == deviceSessions.end() || !s->second.connected)
                return; // a device without its link tells nobody
            // The sink is copied under the lock but called after the lock's scope closes, so it
            // may itself call into the world without blocking on this mutex.
            sink = noticeSink;
            if (sink)
                ++noticesBegun[it->second.deviceId];
        }
        if (sink)
            sink(notice);
    });
}

// Starts timers for the tours an edit began, then queues notices for the subscriptions its changes
// concern. Needs the mutex held by the caller.
void World::Impl::commit(SimDecoder& dec, SimChanges& changes)
{
    stateChanged();
    for (const auto& [blockId, windowId] : changes.startedWindowTours) {
        SimBlockRef b = wallops::blockById(dec, blockId);
        SimWindow* w = b ? wallops::window(*b.block, windowId) : nullptr;
        if (!w || !w->touring)
            continue;
        w->tourRun = nextTourRun++;
        scheduleWindowTourStep(dec.id, blockId, windowId, w->tourRun, wallops::tourDwellSeconds(w->source));
    }
    for (int wall : changes.startedCollectionTours) {
        SimWall& w = dec.walls[wall];
        if (!w.touring)
            continue;
        w.tourRun = nextTourRun++;
        // An interval that isn't above zero falls back to 10 seconds.
        scheduleCollectionTourStep(dec.id, wall, w.tourRun, w.tourInterval > 0 ? w.tourInterval : 10);
    }
    for (const auto& [handle, sub] : subscriptions) {
        if (sub.deviceId != dec.id)
            continue;
        SimNotice n;
        n.kind = sub.kind;
        n.subscription = handle;
        n.login = sub.login;
        n.callback = sub.callback;
        n.user = sub.user;
        n.wallId = sub.wall;
        n.channel = sub.channel;
        switch (sub.kind) {
        case SimNoticeKind::WallScene:
            // Searching the list from the subscription's side gives one notice per subscription,
            // even if the edit lists the wall several times.
            if (std::find(changes.walls.begin(), changes.walls.end(), sub.wall) != changes.walls.end()) {
                // The wall's state is copied now, so the notice shows it as of this commit even if
                // another edit comes before delivery.
                const SimWall& w = dec.walls[sub.wall];
                n.wallName = w.name;
                n.wallEnabled = !w.disabled;
                n.blocks = w.blocks;
                postNotice(n);
            }
            break;
        case SimNoticeKind::WindowTour:
            // Matched by block id, not by channel. Each matching entry gives a notice of its own;
            // n can be reused because postNotice takes a copy.
            for (const auto& t : changes.windowTours)
                if (t.blockId == sub.blockId) {
                    n.tour = t;
                    postNotice(n);
                }
            break;
        case SimNoticeKind::CollectionTour:
            for (const auto& t : changes.collectionTours)
                if (t.wallId == sub.wall) {
                    n.tour = t;
                    postNotice(n);
                }
            break;
        }
    }
}

void World::Impl::scheduleWindowTourStep(const std::string& decoderId, const std::string& blockId, int windowId,
                                         uint64_t run, int seconds)
{
    post(seconds * 1000, kTourGroup, [this, decoderId, blockId, windowId, run] {
        std::lock_guard<WorldMutex> lock(mutex);
        SimDecoder* dec = decoderById(decoderId);
        if (!dec)
            return;
        SimEdit e{*dec, data, {}};
        int dwell = 0;
        // dwell is used only when the tour goes on. The commit below runs either way, so changes
        // recorded by a step that ends the tour still reach subscribers.
        if (wallops::stepWindowTour(e, blockId, windowId, run, &dwell))
            scheduleWindowTourStep(decoderId, blockId, windowId, run, dwell);
        commit(*dec, e.changes);
    });
}

// Works like scheduleWindowTourStep, for a whole wall: the step supplies the interval to the next
// one, and a decoder that is gone ends the chain.
void World::Impl::scheduleCollectionTourStep(const std::string& decoderId, int wall, uint64_t run, int seconds)
{
    post(seconds * 1000, kTourGroup, [this, decoderId, wall, run] {
        std::lock_guard<WorldMutex> lock(mutex);
        SimDecoder* dec = decoderById(decoderId);
        if (!dec)
            return;
        SimEdit e{*dec, data, {}};
        int interval = 0;
        if (wallops::stepCollectionTour(e, wall, run, &interval))
            scheduleCollectionTourStep(decoderId, wall, run, interval);
        commit(*dec, e.changes);
    });
}

// ---- World -----------------------------------------------------------------

void World::setWallNoticeSink(WallNoticeSink sink)
{
    // Queued notices pick up the sink when they run, so a new one applies to them too, and null
    // silences them. A call begun with the old sink may still be running when this returns.
    std::lock_guard<WorldMutex> lock(d->mutex);
    d->noticeSink = sink;
}

SimStatus World::editDecoder(long handle, DecoderEdit edit, void* ctx)
{
    std::lock_guard<WorldMutex> lock(d->mutex);
    SimDecoder* dec = nullptr;
    const SimStatus found = d->sessionDecoder(handle, &dec);
    if (found != SimStatus::Ok)
        return found;
    return d->keptEdit(*dec, edit, ctx);
}

// Takes the lock exclusively because the callback gets a SimEdit through which it could write.
// Nothing is committed: changes it records start no timers and send no notices.
SimStatus World::readDecoder(long handle, DecoderEdit read, void* ctx)
{
    std::lock_guard<WorldMutex> lock(d->mutex);
    SimDecoder* dec = nullptr;
    const SimStatus found = d->sessionDecoder(handle, &dec);
    if (found != SimStatus::Ok)
        return found;
    SimEdit e{*dec, d->data, {}};
    return read(e, ctx);
}

SimStatus World::viewDecoder(long handle, DecoderView view, void* ctx) const
{
    // Shared, so views can run side by side. A view must not take this lock again: with a writer
    // waiting, the second shared lock would wait behind it while the writer waits for the first.
    std::shared_lock<WorldMutex> lock(d->mutex);
    SimDecoder* dec = nullptr;
    const SimStatus found = d->sessionDecoder(handle, &dec);
    if (found != SimStatus::Ok)
        return found;
    return view(*dec, ctx);
}

SimStatus World::editDecoderById(const std::string& id, DecoderEdit edit, void* ctx)
{
    std::lock_guard<WorldMutex> lock(d->mutex);
    SimDecoder* dec = d->decoderById(id);
    if (!dec)
        return SimStatus::NotFound;
    return d->keptEdit(*dec, edit, ctx);
}

// Returns the new handle, or 0 with the reason in *status. Checks come before a handle is taken,
// so a refused request uses none up.
long World::subscribe(long handle, const SimSubscription& sub, SimStatus* status)
{
    std::lock_guard<WorldMutex> lock(d->mutex);
    SimDecoder* dec = nullptr;
    *status = d->sessionDecoder(handle, &dec);
    if (*status != SimStatus::Ok)
        return 0;
    Subscription s;
    s.kind = sub.kind;
    s.login = handle;
    s.deviceId = dec->id;
    s.wall = sub.wall;
    s.channel = sub.channel;
    s.callback = sub.callback;
    s.user = sub.user;
    // A window tour is tied to the block that shows the channel now, and takes its wall from that
    // block. Other kinds must name an existing wall, because commit uses the number as an index
    // into dec.walls.
    if (sub.kind == SimNoticeKind::WindowTour) {
        const SimBlockRef b = wallops::blockByChannel(*dec, sub.channel);
        if (!b) {
            *status = SimStatus::NoSuchObject;
            return 0;
        }
        s.blockId = b.block->id;
        s.wall = b.wall;
    } else if (sub.wall < 0 || sub.wall >= static_cast<int>(dec->walls.size())) {
        *status = SimStatus::NoSuchObject;
        return 0;
    }
    long id = 0;
    // A handle set by giveNextSubscriptionHandle is used if it is free; 0 means none was set, and
    // a taken one gives way to a new handle.
    if (d->givenSubscriptionHandle != 0 && !d->subscriptions.count(d->givenSubscriptionHandle)) {
        id = d->givenSubscriptionHandle;
    } else if (!d->newDeviceHandle(&id)) {
        *status = SimStatus::NoHandles;
        return 0;
    }
    // Cleared by a subscription that succeeds, used or not; a refused one leaves it for the next
    // attempt.
    d->givenSubscriptionHandle = 0;
    d->subscriptions[id] = s;
    *status = SimStatus::Ok;
    return id;
}

SimStatus World::unsubscribe(long subscription)
{
    {
        std::lock_guard<WorldMutex> lock(d->mutex);
        if (!d->subscriptions.erase(subscription))
            return SimStatus::InvalidHandle;
    }
    // The order matters: once the entry is erased, commit can post no more notices for it, so this
    // cancels the last ones waiting. It is done without the mutex, which the notice tasks take
    // themselves.
    d->scheduler.cancelGroup(static_cast<uint64_t>(subscription));
    return SimStatus::Ok;
}

SimStatus World::decoderTime(long handle, SimDateTime* out) const
{
    std::lock_guard<WorldMutex> lock(d->mutex);
    SimDecoder* dec = nullptr;
    const SimStatus found = d->sessionDecoder(handle, &dec);
    if (found != SimStatus::Ok)
        return found;
    *out = dateTimeOf(d->clockNow(dec->clock));
    return SimStatus::Ok;
}

// Holds for one successful subscribe; 0 withdraws a handle given earlier.
void World::giveNextSubscriptionHandle(long handle)
{
    std::lock_guard<WorldMutex> lock(d->mutex);
    d->givenSubscriptionHandle = handle;
}

namespace {

// Live subscriptions of a device, of one kind or (kind null) of every kind.
template <typename Subscriptions>
int CountSubscriptions(const Subscriptions& subscriptions, const std::string& id, const SimNoticeKind* kind)
{
    int n = 0;
    for (const auto& [h, s] : subscriptions)
        n += s.deviceId == id && (!kind || s.kind == *kind);
    return n;
}

} // namespace

int World::subscriptionCount(const std::string& id) const
{
    std::lock_guard<WorldMutex> lock(d->mutex);
    return CountSubscriptions(d->subscriptions, id, nullptr);
}

int World::subscriptionCount(const std::string& id, SimNoticeKind kind) const
{
    std::lock_guard<WorldMutex> lock(d->mutex);
    return CountSubscriptions(d->subscriptions, id, &kind);
}

bool World::setDecoderClock(const std::string& id, long long seconds, bool running)
{
    std::lock_guard<WorldMutex> lock(d->mutex);
    SimDecoder* dec = d->decoderById(id);
    if (!dec)
        return false;
    dec->clock.seconds = seconds;
    dec->clock.running = running;
    // The anchor must move together with the seconds. With one 60 seconds old at scale 1, a clock
    // set to 1000 would at once read 1060.
    dec->clock.anchor = std::chrono::steady_clock::now();
    return true;
}

// Reads by id, without a session; *seconds stays untouched if there is no such decoder.
bool World::decoderClock(const std::string& id, long long* seconds) const
{
    std::lock_guard<WorldMutex> lock(d->mutex);
    const SimDecoder* dec = d->decoderById(id);
    if (!dec)
        return false;
    *seconds = d->clockNow(dec->clock);
    return true;
}

} // namespace sim
} // namespace velmora

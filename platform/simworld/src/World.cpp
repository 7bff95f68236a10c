/*
 * Answers the calls of two simulated SDKs, one for devices and one for platforms, from a single
 * in-memory world, and offers controls that change that world while it runs. A login finds its
 * target by address, checks the account and stores a session under a fresh handle; later calls
 * resolve that handle before they touch the data. The state sits in the Impl behind d, guarded by
 * its mutex, which some read paths take shared. Work for searches and subscriptions runs in
 * scheduler groups keyed by handle, so ending one removes its state under the lock and cancels the
 * group after releasing it.
 */
#include <simworld/World.h>

#include <simworld/SimCameras.h>

#include "WallConfigText.h"
#include "WorldFile.h"
#include "WorldImpl.h"

#include <QJsonDocument>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <thread>

namespace velmora {
namespace sim {

namespace {

// Kept per thread, so calls failing at the same moment on different threads do not overwrite each
// other's code. It has to be read on the thread that set it.
thread_local int t_lastDeviceError = 0;

// Changes the failure counter and the lock flag in place, so the caller must hold the world's lock
// exclusively.
SimStatus checkAccount(std::vector<SimAccount>* accounts, int lockAfter, const std::string& user,
                       const std::string& password)
{
    auto it = std::find_if(accounts->begin(), accounts->end(), [&](const SimAccount& a) { return a.user == user; });
    if (it == accounts->end())
        return SimStatus::UnknownUser;
    // Tested before the password: once an account is locked, even the right password is refused
    // and no further failure is counted.
    if (it->locked)
        return SimStatus::Locked;
    if (it->password != password) {
        ++it->failures;
        // With lockAfter 3, the third wrong password sets the flag but still answers
        // WrongPassword; Locked is first seen on the fourth attempt. Zero or a negative lockAfter
        // turns locking off.
        if (lockAfter > 0 && it->failures >= lockAfter)
            it->locked = true;
        return SimStatus::WrongPassword;
    }
    // A successful login starts the count afresh, so failures lead to a lock only when no success
    // lies between them.
    it->failures = 0;
    return SimStatus::Ok;
}

// Searches depth first, a group before its subgroups, and the first match wins if a code occurs
// twice. The result points into the tree, so it holds only while the caller keeps the lock.
const SimOrgGroup* findGroup(const SimOrgGroup& g, const std::string& code)
{
    if (g.code == code)
        return &g;
    for (const auto& sub : g.groups)
        if (const SimOrgGroup* found = findGroup(sub, code))
            return found;
    return nullptr;
}

} // namespace

void setLastDeviceError(int code)
{
    t_lastDeviceError = code;
}

int lastDeviceError()
{
    return t_lastDeviceError;
}

World& World::instance()
{
    // Never destroyed: the bus's pool threads end with the process and may
    // still call the SDKs while static destructors run. Its end comes when a
    // destructor's would have.
    static World* const world = new World;
    // Declared after world, so the pointer is already set when this destructor uses it at process
    // exit. Both statics are initialised once even if several threads make the first call
    // together.
    static const struct AtProcessEnd {
        ~AtProcessEnd() { world->d->processEnds(); }
    } atProcessEnd;
    return *world;
}

// A failed load does not stop construction: the data stays as Impl created it, and the message
// remains readable through loadError(). The source and the notes are taken over in both cases.
World::World() : d(new Impl)
{
    StartupWorld start = loadStartupWorld();
    d->source = start.source;
    for (const QString& note : start.notes)
        std::fprintf(stderr, "simulated world: %s\n", note.toLocal8Bit().constData());
    if (start.error.isEmpty()) {
        d->data = std::move(start.data);
        d->kept.place = start.kept;
        // Measured already: the first change does not measure it again.
        d->keptFigure = start.keptBytes;
    } else {
        d->loadError = start.error;
        std::fprintf(stderr, "simulated world: %s\n", start.error.toLocal8Bit().constData());
    }
}

World::~World() = default;

// ---- faults and time ------------------------------------------------------

SimStatus World::enterCall(const char* call, const std::string& target, int waitMs, int* injectedCode,
                           bool deviceTime)
{
    // A call held until its session was logged out ends with the session.
    if (d->passGate(call, target, false))
        return SimStatus::InvalidHandle;
    // A fault with an empty target applies to the call on any target. The list is searched from
    // the front, so of several matching faults the one added first is used.
    auto matches = [&](const Fault& f) { return f.call == call && (f.target.empty() || f.target == target); };
    Fault fault;
    bool found = false;
    int answerMs = 0;
    {
        // Most calls meet no fault: those only read, beside one another.
        std::shared_lock<WorldMutex> lock(d->mutex);
        found = std::any_of(d->faults.begin(), d->faults.end(), matches);
        answerMs = deviceTime ? d->answerMsOf(target) : 0;
    }
    // A shared lock cannot be turned into an exclusive one, so it is released and the search is
    // repeated here. The earlier result is just a hint that the slower path is worth taking.
    if (found) {
        std::lock_guard<WorldMutex> lock(d->mutex);
        const auto it = std::find_if(d->faults.begin(), d->faults.end(), matches);
        found = it != d->faults.end(); // another call may have used it up
        if (found) {
            // Copied out because the delay and the code are used after the lock is released, when
            // the list entry may already be erased.
            fault = *it;
            // With times 2, the first call leaves 1 and the second reaches 0 and removes the
            // fault. The -1 that addFault stores for 0 fails the first test, so such a fault stays
            // until it is cleared.
            if (it->times > 0 && --it->times == 0)
                d->faults.erase(it);
        }
    }
    // The device's own answer time, then what a test added to this call.
    const int delayMs = answerMs + (found ? std::max(0, fault.delayMs) : 0);
    // Sleeps with no lock held, so other calls go on meanwhile. An answer time of 40 and a fault
    // delay of 100 make 140: with waitMs 100 the call sleeps 100 and returns Timeout without
    // reporting the injected code, with waitMs 140 it goes on. A negative waitMs sets no limit.
    if (delayMs > 0) {
        if (waitMs >= 0 && delayMs > waitMs) {
            simSleep(waitMs);
            return SimStatus::Timeout;
        }
        simSleep(delayMs);
    }
    // A fault whose code is 0 merely delays the call, which then succeeds.
    if (found && fault.code != 0) {
        if (injectedCode)
            *injectedCode = fault.code;
        return SimStatus::Injected;
    }
    return SimStatus::Ok;
}

// Reads the atomic value without the world's lock, so it can also be called while that lock is
// held.
double World::timeScale() const
{
    return d->scale.load();
}

// Takes simulated milliseconds and sleeps for the real time they come to at the current scale.
// Zero and negative values return at once.
void World::simSleep(int simMs) const
{
    if (simMs > 0)
        std::this_thread::sleep_for(d->real(simMs));
}

// ---- device SDK ------------------------------------------------------------

void World::setDeviceListener(LinkListener listener, void* ctx)
{
    // Listener and context change under one lock, so code holding it cannot pair a new listener
    // with the old context.
    std::lock_guard<WorldMutex> lock(d->mutex);
    d->deviceListener = listener;
    d->deviceCtx = ctx;
}

void World::setDeviceAutoReconnect(bool on)
{
    std::lock_guard<WorldMutex> lock(d->mutex);
    d->deviceAutoReconnect = on;
}

// The checks run from address to link to account to handle. An attempt while the link is down
// therefore does not count as a wrong password, and a refused login uses up no handle. The handle
// pointer must not be null, while snapshot may be.
SimStatus World::deviceLogin(const std::string& ip, int port, const std::string& user, const std::string& password,
                             SimDecoder* snapshot, long* handle)
{
    std::lock_guard<WorldMutex> lock(d->mutex);
    SimDecoder* dec = nullptr;
    for (auto& candidate : d->data.decoders)
        if (candidate.ip == ip && candidate.port == port)
            dec = &candidate;
    if (!dec)
        return SimStatus::UnknownAddress;
    if (!dec->linkUp)
        return SimStatus::LinkDown;
    const SimStatus st = checkAccount(&dec->accounts, dec->lockAfterFailures, user, password);
    if (st != SimStatus::Ok)
        return st;
    if (!d->newDeviceHandle(handle))
        return SimStatus::NoHandles;
    d->deviceSessions[*handle] = DeviceSession{dec->id, true};
    // Copied after the account check, so the snapshot already shows the failure count reset by
    // this login.
    if (snapshot)
        *snapshot = *dec;
    return SimStatus::Ok;
}

SimStatus World::deviceLogout(long handle)
{
    std::vector<long> ended;
    {
        std::lock_guard<WorldMutex> lock(d->mutex);
        const auto session = d->deviceSessions.find(handle);
        if (session == d->deviceSessions.end())
            return SimStatus::InvalidHandle;
        // Must come before the erase, because the id passed here lives inside the session entry.
        d->sessionEnded(session->second.deviceId);
        d->deviceSessions.erase(session);
        ended = d->dropSubscriptions(handle);
    }
    // Outside the lock: a notification in progress may want it.
    for (long sub : ended)
        d->scheduler.cancelGroup(static_cast<uint64_t>(sub));
    return SimStatus::Ok;
}

// Copies the whole decoder under a shared lock, so later changes to the world do not show in the
// copy. With a null out, the call just tells whether the handle leads to a decoder.
SimStatus World::deviceSnapshot(long handle, SimDecoder* out) const
{
    std::shared_lock<WorldMutex> lock(d->mutex);
    SimDecoder* dec = nullptr;
    const SimStatus found = d->sessionDecoder(handle, &dec);
    if (found != SimStatus::Ok)
        return found;
    if (out)
        *out = *dec;
    return SimStatus::Ok;
}

// Looks at the session table alone, so the id is returned whatever the state of the link. An
// unknown handle gives an empty string.
std::string World::deviceTarget(long handle) const
{
    std::shared_lock<WorldMutex> lock(d->mutex);
    auto it = d->deviceSessions.find(handle);
    return it == d->deviceSessions.end() ? std::string() : it->second.deviceId;
}

// Decoders are searched before platforms; an address that nobody holds gives an empty string.
std::string World::idAt(const std::string& ip, int port) const
{
    std::lock_guard<WorldMutex> lock(d->mutex);
    for (const auto& dec : d->data.decoders)
        if (dec.ip == ip && dec.port == port)
            return dec.id;
    for (const auto& p : d->data.platforms)
        if (p.ip == ip && p.port == port)
            return p.id;
    return std::string();
}

SimStatus World::readConfig(long handle, const std::string& name, int channel, std::string* text) const
{
    // Read in place under the lock, as writeConfig writes: a copy of the
    // decoder (every wall with its stored collections) made each read cost
    // far more than the text it answers. Other reads go on beside it.
    std::shared_lock<WorldMutex> lock(d->mutex);
    SimDecoder* found = nullptr;
    const SimStatus st = d->sessionDecoder(handle, &found);
    if (st != SimStatus::Ok)
        return st;
    const SimDecoder& dec = *found;
    // An answer stored for this decoder and name goes ahead of the wall and table lookups, and it
    // is returned whole whatever the channel is.
    auto answer = d->configAnswers.find({dec.id, name});
    if (answer != d->configAnswers.end()) {
        *text = answer->second;
        return SimStatus::Ok;
    }
    if (isWallConfig(name))
        return readWallConfig(dec, name, channel, text);
    auto it = dec.configs.find(name);
    if (it == dec.configs.end())
        return SimStatus::NotFound;
    const QJsonArray& table = it->second;
    QByteArray out;
    // Channel -1 asks for the whole table, other values for one element. In a table of 4, channels
    // 0 to 3 are valid, while 4 or -2 gives InvalidParam and leaves text untouched.
    if (channel == -1)
        out = QJsonDocument(table).toJson(QJsonDocument::Compact);
    else if (channel >= 0 && channel < table.size())
        out = QJsonDocument(table.at(channel).toObject()).toJson(QJsonDocument::Compact);
    else
        return SimStatus::InvalidParam;
    *text = out.toStdString();
    return SimStatus::Ok;
}

SimStatus World::writeConfig(long handle, const std::string& name, int channel, const std::string& text)
{
    QJsonParseError err;
    // Parsed before the lock is taken, so a long text does not hold up other calls. It also means
    // that malformed text is answered with BadText even when the handle is invalid.
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &err);
    if (err.error != QJsonParseError::NoError)
        return SimStatus::BadText;
    std::lock_guard<WorldMutex> lock(d->mutex);
    SimDecoder* dec = nullptr;
    const SimStatus found = d->sessionDecoder(handle, &dec);
    if (found != SimStatus::Ok)
        return found;
    if (isWallConfig(name)) {
        // Wall settings go on as the original text, not as the parsed document. The state counts
        // as changed just when the write succeeded.
        const SimStatus written = writeWallConfig(*dec, name, channel, text);
        if (written == SimStatus::Ok)
            d->stateChanged();
        return written;
    }
    auto it = dec->configs.find(name);
    if (it == dec->configs.end())
        return SimStatus::NotFound;
    if (channel == -1) {
        if (!doc.isArray())
            return SimStatus::BadText;
        const QJsonArray table = doc.array();
        // The whole table is checked before it is stored, so one entry that is not an object
        // leaves the old table as it was.
        for (const auto& v : table)
            if (!v.isObject())
                return SimStatus::BadText;
        // The new table may have a different length, which also changes the channels that later
        // reads and writes accept.
        it->second = table;
        return SimStatus::Ok;
    }
    // One element may arrive bare or wrapped in an array of one: {"a":1} and [{"a":1}] store the
    // same object. An empty array or one with two entries is BadText.
    QJsonObject element;
    if (doc.isObject())
        element = doc.object();
    else if (doc.isArray() && doc.array().size() == 1 && doc.array().at(0).isObject())
        element = doc.array().at(0).toObject();
    else
        return SimStatus::BadText;
    // A single write replaces an existing element and cannot append: in a table of 4, channel 4 is
    // refused. Growing the table takes a write with channel -1.
    if (channel < 0 || channel >= it->second.size())
        return SimStatus::InvalidParam;
    it->second.replace(channel, element);
    return SimStatus::Ok;
}

// Empties the device side in one locked step and cancels the scheduled work afterwards, outside
// the lock, for the reason given in deviceLogout. The decoders themselves stay in the world, so a
// new login can follow.
void World::deviceShutdown()
{
    std::vector<std::pair<long, std::shared_ptr<SearchState>>> searches;
    std::vector<long> ended;
    {
        std::lock_guard<WorldMutex> lock(d->mutex);
        d->deviceSessions.clear();
        ended = d->dropSubscriptions(0);
        d->noticeSink = nullptr;
        d->deviceAutoReconnect = false;
        d->deviceListener = nullptr;
        d->deviceCtx = nullptr;
        // Taken over as shared pointers, so the search states outlive the clear below and can
        // still be stopped once the lock is released.
        searches.assign(d->searches.begin(), d->searches.end());
        d->searches.clear();
    }
    for (auto& [handle, st] : searches) {
        st->stopped = true;
        d->scheduler.cancelGroup(static_cast<uint64_t>(handle));
    }
    for (long sub : ended)
        d->scheduler.cancelGroup(static_cast<uint64_t>(sub));
    d->scheduler.cancelGroup(kDeviceLinkGroup);
}

// The handle comes from the same source as login handles and doubles as the scheduler group, so
// stopSearch needs nothing else to find the work. If no handle is left, the result is 0 and the
// status NoHandles. The status pointer must not be null.
long World::startSearch(SearchSink sink, void* ctx, SimStatus* status)
{
    auto st = std::make_shared<SearchState>();
    st->sink = sink;
    st->ctx = ctx;
    long handle = 0;
    {
        std::lock_guard<WorldMutex> lock(d->mutex);
        if (!d->newDeviceHandle(&handle)) {
            *status = SimStatus::NoHandles;
            return 0;
        }
        d->searches[handle] = st;
    }
    const uint64_t group = static_cast<uint64_t>(handle);
    // The search runs on the scheduler's thread, so the sink may be called before the caller has
    // received the handle. Capturing st by value keeps the state alive after stopSearch has
    // removed it from the map.
    d->post(0, group, [this, st, group] { d->searchRound(st, group); });
    *status = SimStatus::Ok;
    return handle;
}

bool World::stopSearch(long handle)
{
    std::shared_ptr<SearchState> st;
    {
        std::lock_guard<WorldMutex> lock(d->mutex);
        auto it = d->searches.find(handle);
        if (it == d->searches.end())
            return false;
        st = it->second;
        // Removing the entry under the lock lets one caller alone stop the search; a second call
        // with the same handle finds nothing and returns false.
        d->searches.erase(it);
    }
    st->stopped = true;
    d->scheduler.cancelGroup(static_cast<uint64_t>(handle));
    return true;
}

void World::setSearchPort(int port)
{
    std::lock_guard<WorldMutex> lock(d->mutex);
    d->searchPort = port;
}

// Turns the scheduler's asynchronous answer into a blocking call: a posted job feeds the sink, and
// the caller waits until the job reports that it is done or the limit runs out.
SimStatus World::searchAddresses(const std::vector<std::string>& ips, SearchSink sink, void* ctx, int waitMs)
{
    if (d->scheduler.onThread()) {
        // Asked from inside a notification: answer in place instead of waiting
        // for ourselves.
        for (const auto& h : d->addressHits(ips))
            sink(ctx, h);
        return SimStatus::Ok;
    }
    struct Done {
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
    };
    // Both states are shared with the job instead of living on this stack, because after a timeout
    // this function returns while the job may still be running and using them.
    auto done = std::make_shared<Done>();
    auto st = std::make_shared<SearchState>();
    st->sink = sink;
    st->ctx = ctx;
    uint64_t group;
    {
        std::lock_guard<WorldMutex> lock(d->mutex);
        group = d->nextAddressSearch++;
    }
    d->post(0, group, [this, ips, st, done] {
        for (const auto& h : d->addressHits(ips)) {
            // Checked before each hit, so after a timeout no new hit is begun. A sink call already
            // under way can still finish after the caller has its Timeout.
            if (st->stopped)
                break;
            st->sink(st->ctx, h);
        }
        // The flag is set under the mutex and tested by the waiter's predicate, so a job that ends
        // before the wait begins is not missed.
        std::lock_guard<std::mutex> lock(done->m);
        done->done = true;
        done->cv.notify_all();
    });
    bool finished;
    {
        // A waitMs of zero or less stands for 5000 simulated milliseconds. If these come to half a
        // real second at the current scale, the wait still lasts up to two real seconds.
        std::unique_lock<std::mutex> lock(done->m);
        // Answers take no simulated time; the floor keeps a busy machine from
        // passing for a silent device.
        const auto limit =
            std::max<std::chrono::steady_clock::duration>(d->real(waitMs > 0 ? waitMs : 5000), std::chrono::seconds(2));
        finished = done->cv.wait_for(lock, limit, [&] { return done->done; });
    }
    if (!finished) {
        st->stopped = true;
        d->scheduler.cancelGroup(group);
        return SimStatus::Timeout;
    }
    return SimStatus::Ok;
}

// ---- platform SDK ----------------------------------------------------------

void World::setPlatformListener(LinkListener listener, void* ctx)
{
    std::lock_guard<WorldMutex> lock(d->mutex);
    d->platformListener = listener;
    d->platformCtx = ctx;
}

SimStatus World::platformLogin(const std::string& ip, int port, const std::string& user, const std::string& password,
                               bool https, int* handle)
{
    std::lock_guard<WorldMutex> lock(d->mutex);
    SimPlatform* p = nullptr;
    for (auto& candidate : d->data.platforms)
        if (candidate.ip == ip && candidate.port == port)
            p = &candidate;
    if (!p)
        return SimStatus::UnknownAddress;
    if (!p->linkUp)
        return SimStatus::LinkDown;
    // A platform set to "https" or "http" accepts just that kind of login; with another transport
    // value both are accepted. The test precedes the account check, so a wrong protocol does not
    // count as a failed password.
    if ((p->transport == "https" && !https) || (p->transport == "http" && https))
        return SimStatus::Protocol;
    const SimStatus st = checkAccount(&p->accounts, p->lockAfterFailures, user, password);
    if (st != SimStatus::Ok)
        return st;
    // The counter moves upward and is shared with newHandle, so a number is not given out twice.
    // The last one is 0x2FFFFFFF, which fits the int handle.
    if (d->nextPlatformHandle >= 0x30000000L)
        return SimStatus::NoHandles;
    *handle = static_cast<int>(d->nextPlatformHandle++);
    d->platformSessions[*handle] = PlatformSession{p->id, true};
    return SimStatus::Ok;
}

SimStatus World::platformLogout(int handle)
{
    std::lock_guard<WorldMutex> lock(d->mutex);
    const auto session = d->platformSessions.find(handle);
    if (session == d->platformSessions.end())
        return SimStatus::InvalidHandle;
    d->sessionEnded(session->second.platformId);
    d->platformSessions.erase(session);
    return SimStatus::Ok;
}

std::string World::platformTarget(int handle) const
{
    std::lock_guard<WorldMutex> lock(d->mutex);
    auto it = d->platformSessions.find(handle);
    return it == d->platformSessions.end() ? std::string() : it->second.platformId;
}

namespace {
// Resolves a session to its platform for the calls below. An unknown handle is InvalidHandle,
// whereas a disconnected session, a platform no longer in the world and a link that is down all
// give LinkDown. The caller must hold the lock while it uses the pointer. The template parameters
// spare this free function from naming World's inner types.
template <typename Sessions, typename Impl>
SimStatus platformOf(const Sessions& sessions, const Impl& impl, int handle, const SimPlatform** out)
{
    auto it = sessions.find(handle);
    if (it == sessions.end())
        return SimStatus::InvalidHandle;
    const SimPlatform* p = impl.platformById(it->second.platformId);
    if (!it->second.connected || !p || !p->linkUp)
        return SimStatus::LinkDown;
    *out = p;
    return SimStatus::Ok;
}
} // namespace

SimStatus World::platformServerType(int handle, int* type) const
{
    std::lock_guard<WorldMutex> lock(d->mutex);
    const SimPlatform* p = nullptr;
    const SimStatus st = platformOf(d->platformSessions, *d, handle, &p);
    if (st == SimStatus::Ok)
        *type = p->serverType;
    return st;
}

SimStatus World::platformPage(int handle, const std::string& groupCode, int page, int pageSize,
                              std::vector<SimOrgItem>* items, int* total) const
{
    // Pages count from 1. Bad paging values are refused before the handle is looked at.
    if (page < 1 || pageSize < 1 || pageSize > 1000)
        return SimStatus::InvalidParam;
    std::lock_guard<WorldMutex> lock(d->mutex);
    const SimPlatform* p = nullptr;
    const SimStatus st = platformOf(d->platformSessions, *d, handle, &p);
    if (st != SimStatus::Ok)
        return st;
    // Cleared once the session is known to be good: an earlier error leaves the caller's list
    // alone, while an unknown group code returns NotFound with the list empty.
    items->clear();
    if (groupCode.empty()) {
        // The root query names the root itself; its children come with a
        // query of its code, like those of any other group.
        *total = 1;
        // The root is a list of one, so page 2 and later come back empty with a total of 1 and
        // still count as Ok.
        if (page == 1) {
            SimOrgItem item;
            item.type = 1;
            item.code = p->root.code;
            item.name = p->root.name;
            item.hasChildren = !p->root.groups.empty() || !p->root.devices.empty();
            items->push_back(item);
        }
        return SimStatus::Ok;
    }
    const SimOrgGroup* g = findGroup(p->root, groupCode);
    if (!g)
        return SimStatus::NotFound;
    const long long count = static_cast<long long>(g->groups.size() + g->devices.size());
    *total = static_cast<int>(count);
    // Subgroups and devices form one sequence, subgroups first. With 3 subgroups, 4 devices and a
    // page size of 5, page 1 holds the 3 subgroups and devices 0 and 1, page 2 starts at 5 and
    // holds devices 2 and 3, and page 3 is empty but Ok. The product is computed in long long,
    // since a large page number would overflow int.
    const long long first = static_cast<long long>(page - 1) * pageSize;
    for (long long k = first; k < count && k < first + pageSize; ++k) {
        SimOrgItem item;
        item.parentCode = g->code;
        if (k < static_cast<long long>(g->groups.size())) {
            const SimOrgGroup& sub = g->groups[k];
            item.type = 1;
            item.code = sub.code;
            item.name = sub.name;
            item.hasChildren = !sub.groups.empty() || !sub.devices.empty();
        } else {
            // The index into devices is what remains after the subgroups: position 5 behind 3
            // subgroups is device 2.
            const SimPlatformDevice& dev = g->devices[k - g->groups.size()];
            item.type = 2;
            item.code = dev.code;
            item.name = dev.name;
        }
        items->push_back(item);
    }
    return SimStatus::Ok;
}

// Looks among the devices directly in the group, not in its subgroups; an empty group code means
// the root.
SimStatus World::platformDevices(int handle, const std::string& groupCode, const std::vector<std::string>& codes,
                                 std::vector<SimPlatformDevice>* out) const
{
    std::lock_guard<WorldMutex> lock(d->mutex);
    const SimPlatform* p = nullptr;
    const SimStatus st = platformOf(d->platformSessions, *d, handle, &p);
    if (st != SimStatus::Ok)
        return st;
    const SimOrgGroup* g = groupCode.empty() ? &p->root : findGroup(p->root, groupCode);
    if (!g)
        return SimStatus::NotFound;
    // An index of pointers into the group, valid because the lock is held to the end. If two
    // devices share a code, emplace keeps the first.
    std::map<std::string, const SimPlatformDevice*> byCode;
    for (const auto& dev : g->devices)
        byCode.emplace(dev.code, &dev);
    out->clear();
    // The result follows the order of the codes asked for. Unknown codes are skipped without an
    // error, and a code given twice yields its device twice.
    for (const auto& code : codes) {
        auto it = byCode.find(code);
        if (it != byCode.end())
            out->push_back(*it->second);
    }
    return SimStatus::Ok;
}

// Takes a number from the same counters as the logins without opening a session, so it cannot
// collide with a session's handle. Zero means that none is left.
long World::newHandle(bool platform)
{
    std::lock_guard<WorldMutex> lock(d->mutex);
    long handle = 0;
    if (!platform)
        return d->newDeviceHandle(&handle) ? handle : 0;
    if (d->nextPlatformHandle >= 0x30000000L)
        return 0;
    return d->nextPlatformHandle++;
}

namespace {
// Goes through a group's own devices before its subgroups, and through a device's channels before
// its extra channels; the first match wins. The pointer is valid while the caller holds the lock.
const SimPlatformChannel* channelWithCode(const SimOrgGroup& g, const std::string& code)
{
    for (const auto& dev : g.devices)
        for (const auto* list : {&dev.channels, &dev.extraChannels})
            for (const auto& ch : *list)
                if (ch.code == code)
                    return &ch;
    for (const auto& sub : g.groups)
        if (const SimPlatformChannel* found = channelWithCode(sub, code))
            return found;
    return nullptr;
}
} // namespace

SimStatus World::platformChannel(int handle, const std::string& code, SimPlatformChannel* channel,
                                 std::string* platformId, SimVideo* video) const
{
    std::lock_guard<WorldMutex> lock(d->mutex);
    const SimPlatform* p = nullptr;
    const SimStatus st = platformOf(d->platformSessions, *d, handle, &p);
    if (st != SimStatus::Ok)
        return st;
    // An empty code is turned away before the search, since it would otherwise match a channel
    // that has no code.
    const SimPlatformChannel* found = code.empty() ? nullptr : channelWithCode(p->root, code);
    if (!found)
        return SimStatus::NotFound;
    *channel = *found;
    *platformId = p->id;
    *video = p->video;
    return SimStatus::Ok;
}

// Ends the sessions but leaves the platform listener registered, whereas deviceShutdown clears its
// own.
void World::platformShutdown()
{
    {
        std::lock_guard<WorldMutex> lock(d->mutex);
        d->platformSessions.clear();
    }
    d->scheduler.cancelGroup(kPlatformLinkGroup);
}

// ---- control ---------------------------------------------------------------

bool World::replaceWorld(SimWorldData data, const QString& source)
{
    std::vector<std::shared_ptr<SearchState>> searches;
    {
        // Everything that refers to the old data goes in the same locked step that brings in the
        // new, so no call can meet the new world with an old session, fault or stored answer.
        std::lock_guard<WorldMutex> lock(d->mutex);
        for (auto& [handle, st] : d->searches)
            searches.push_back(st);
        d->searches.clear();
        d->deviceSessions.clear();
        d->platformSessions.clear();
        d->subscriptions.clear();
        d->givenSubscriptionHandle = 0;
        d->faults.clear();
        d->openAllGates();
        d->configAnswers.clear();
        d->data = std::move(data);
        // The figure measured for the old data says nothing about the new; -1 marks it as not
        // measured. Adding or removing a device does the same.
        d->keptFigure = -1;
        d->keptBase = -1;
        d->source = source;
        d->loadError.clear();
        // A world given at run time (a test's) keeps nothing.
        d->kept.place = KeptStatePlace();
        d->kept.planned = false;
    }
    for (auto& st : searches)
        st->stopped = true;
    // Cancels the work of all groups at once, so unlike deviceShutdown there is no need to collect
    // handles. It runs after the lock is released.
    d->scheduler.cancelAll();
    SimCameras::instance().clear();
    return true;
}

QString World::source() const
{
    std::lock_guard<WorldMutex> lock(d->mutex);
    return d->source;
}

QString World::loadError() const
{
    std::lock_guard<WorldMutex> lock(d->mutex);
    return d->loadError;
}

namespace {
// Decoders and platforms share one space of ids and addresses, so a decoder cannot take the id or
// the address of a platform. This keeps lookups by id or address unambiguous for devices added at
// run time.
template <typename Data>
bool addressTaken(const Data& data, const std::string& id, const std::string& ip, int port)
{
    for (const auto& dec : data.decoders)
        if (dec.id == id || (dec.ip == ip && dec.port == port))
            return true;
    for (const auto& p : data.platforms)
        if (p.id == id || (p.ip == ip && p.port == port))
            return true;
    return false;
}
} // namespace

bool World::addDecoder(const SimDecoder& dec, QString* error)
{
    std::lock_guard<WorldMutex> lock(d->mutex);
    if (addressTaken(d->data, dec.id, dec.ip, dec.port)) {
        if (error)
            *error = QString("a device with id %1 or address %2:%3 exists")
                         .arg(QString::fromStdString(dec.id), QString::fromStdString(dec.ip))
                         .arg(dec.port);
        return false;
    }
    // Growing the list may move the decoders already in it, so pointers to them must not be kept
    // beyond the lock.
    d->data.decoders.push_back(dec);
    d->keptFigure = -1;
    // A decoder that arrives with its link up is handled as a link coming up, just as in
    // setLinkUp.
    if (dec.linkUp)
        d->linkUp(dec.id);
    return true;
}

bool World::addPlatform(const SimPlatform& p, QString* error)
{
    std::lock_guard<WorldMutex> lock(d->mutex);
    if (addressTaken(d->data, p.id, p.ip, p.port)) {
        if (error)
            *error = QString("a device with id %1 or address %2:%3 exists")
                         .arg(QString::fromStdString(p.id), QString::fromStdString(p.ip))
                         .arg(p.port);
        return false;
    }
    d->data.platforms.push_back(p);
    d->keptFigure = -1;
    if (p.linkUp)
        d->linkUp(p.id);
    return true;
}

bool World::removeDevice(const std::string& id)
{
    std::lock_guard<WorldMutex> lock(d->mutex);
    auto& decs = d->data.decoders;
    for (auto it = decs.begin(); it != decs.end(); ++it)
        if (it->id == id) {
            // Has to run before the erase, because the address is read from the entry. The loop is
            // left right after it, as the iterator is no longer valid.
            d->linkDown(id, it->ip, it->port);
            decs.erase(it);
            d->keptFigure = -1;
            return true;
        }
    auto& plats = d->data.platforms;
    for (auto it = plats.begin(); it != plats.end(); ++it)
        if (it->id == id) {
            d->linkDown(id, it->ip, it->port);
            plats.erase(it);
            d->keptFigure = -1;
            return true;
        }
    return false;
}

// Returns false just for an unknown id. Setting the state that already holds is a success, but it
// sets off no link event.
bool World::setLinkUp(const std::string& id, bool up)
{
    std::lock_guard<WorldMutex> lock(d->mutex);
    std::string ip;
    int port = 0;
    if (SimDecoder* dec = d->decoderById(id)) {
        if (dec->linkUp == up)
            return true;
        dec->linkUp = up;
        ip = dec->ip;
        port = dec->port;
    } else if (SimPlatform* p = d->platformById(id)) {
        if (p->linkUp == up)
            return true;
        p->linkUp = up;
        ip = p->ip;
        port = p->port;
    } else {
        return false;
    }
    if (up)
        d->linkUp(id);
    else
        d->linkDown(id, ip, port);
    return true;
}

bool World::setAccountLocked(const std::string& id, const std::string& user, bool locked)
{
    std::lock_guard<WorldMutex> lock(d->mutex);
    std::vector<SimAccount>* accounts = nullptr;
    if (SimDecoder* dec = d->decoderById(id))
        accounts = &dec->accounts;
    else if (SimPlatform* p = d->platformById(id))
        accounts = &p->accounts;
    if (!accounts)
        return false;
    for (auto& a : *accounts)
        if (a.user == user) {
            a.locked = locked;
            // Reset for locking and unlocking alike. With a limit of 3, an unlocked account again
            // allows two wrong passwords before the third locks it.
            a.failures = 0;
            return true;
        }
    return false;
}

bool World::setRemoteOnline(const std::string& decoderId, const std::string& remoteId, bool online)
{
    std::lock_guard<WorldMutex> lock(d->mutex);
    SimDecoder* dec = d->decoderById(decoderId);
    if (!dec)
        return false;
    // The remote id is not checked: one seen for the first time gets a new entry.
    dec->remoteOnline[remoteId] = online;
    return true;
}

void World::addFault(const std::string& call, const std::string& target, int code, int delayMs, int times)
{
    std::lock_guard<WorldMutex> lock(d->mutex);
    // A times of 0 is stored as -1, which enterCall does not count down, so the fault lasts until
    // the faults are cleared or the world is replaced.
    d->faults.push_back(Fault{call, target, code, delayMs, times == 0 ? -1 : times});
}

// Opens the gates as well, so that calls held there are not left waiting once the faults are gone.
void World::clearFaults()
{
    std::lock_guard<WorldMutex> lock(d->mutex);
    d->faults.clear();
    d->givenSubscriptionHandle = 0;
    d->openAllGates();
}

void World::setTimeScale(double scale)
{
    std::lock_guard<WorldMutex> lock(d->mutex);
    d->reanchorClocks(); // the time so far counts at the old scale
    // Zero or a negative scale falls back to 1.0. The order matters: the clocks are re-anchored
    // while the old scale is still in place.
    d->scale = scale > 0 ? scale : 1.0;
}

void World::setReconnectDelay(int simMs)
{
    std::lock_guard<WorldMutex> lock(d->mutex);
    // Zero is allowed here, while setSearchInterval keeps at least 1.
    d->reconnectDelay = std::max(0, simMs);
}

void World::setSearchInterval(int simMs)
{
    std::lock_guard<WorldMutex> lock(d->mutex);
    d->searchInterval = std::max(1, simMs);
}

int World::searchPort() const
{
    std::lock_guard<WorldMutex> lock(d->mutex);
    return d->searchPort;
}

// Copies the decoder out if out is given; with a null out it serves as a test of whether the id
// exists.
bool World::decoder(const std::string& id, SimDecoder* out) const
{
    std::lock_guard<WorldMutex> lock(d->mutex);
    const SimDecoder* dec = d->decoderById(id);
    if (dec && out)
        *out = *dec;
    return dec != nullptr;
}

bool World::platform(const std::string& id, SimPlatform* out) const
{
    std::lock_guard<WorldMutex> lock(d->mutex);
    const SimPlatform* p = d->platformById(id);
    if (p && out)
        *out = *p;
    return p != nullptr;
}

std::vector<std::string> World::deviceIds() const
{
    std::lock_guard<WorldMutex> lock(d->mutex);
    std::vector<std::string> ids;
    for (const auto& dec : d->data.decoders)
        ids.push_back(dec.id);
    for (const auto& p : d->data.platforms)
        ids.push_back(p.id);
    return ids;
}

// Counts disconnected sessions too, since just the id is compared; each comparison adds 0 or 1.
int World::sessionCount(const std::string& id) const
{
    std::lock_guard<WorldMutex> lock(d->mutex);
    int n = 0;
    for (const auto& [h, s] : d->deviceSessions)
        n += s.deviceId == id;
    for (const auto& [h, s] : d->platformSessions)
        n += s.platformId == id;
    return n;
}

// Tries the device sessions first and then the platform sessions. False can mean a lost connection
// or an unknown handle.
bool World::sessionConnected(long handle) const
{
    std::lock_guard<WorldMutex> lock(d->mutex);
    auto it = d->deviceSessions.find(handle);
    if (it != d->deviceSessions.end())
        return it->second.connected;
    auto pit = d->platformSessions.find(static_cast<int>(handle));
    return pit != d->platformSessions.end() && pit->second.connected;
}

// Code on the scheduler's thread must not block on work posted to it; searchAddresses makes the
// same test before it waits.
bool World::onSimulatorThread() const
{
    return d->scheduler.onThread();
}

} // namespace sim
} // namespace velmora

#pragma once
// The common shape of the wall calls: the usual start (faults, delay, a live
// session), then one edit of the decoder under the world's lock, and the
// answer 1 or 0 with the reason as the thread's last error.

#include "NetState.h"

#include <simworld/FixedText.h>
#include <simworld/WallOps.h>

#include <cstring>
#include <string>
#include <type_traits>
#include <utility>

namespace vqnet {

using velmora::sim::SimBlock;
using velmora::sim::SimBlockRef;
using velmora::sim::SimDecoder;
using velmora::sim::SimEdit;
using velmora::sim::SimWindow;
namespace wallops = velmora::sim::wallops;

// body: SimStatus (SimEdit&), run on the session's decoder under the
// world's lock.
template <typename Body>
int applyEdit(long handle, Body&& body)
{
    using B = std::remove_reference_t<Body>;
    const SimStatus st = World::instance().editDecoder(
        handle, [](SimEdit& e, void* ctx) { return (*static_cast<B*>(ctx))(e); }, &body);
    if (st != SimStatus::Ok)
        return fail(errorOf(st, 0));
    return ok();
}

template <typename Body>
int editWalls(const char* call, long handle, int waitMs, Body&& body)
{
    if (!beginCall(call, handle, waitMs, nullptr))
        return 0;
    const int answer = applyEdit(handle, std::forward<Body>(body));
    World& world = World::instance();
    world.answerGate(call, world.deviceTarget(handle));
    return answer;
}

// The same for a call that only reads the decoder. A body that takes the
// decoder read-only, SimStatus (const SimDecoder&), runs beside other reads.
template <typename Body>
int readWalls(const char* call, long handle, int waitMs, Body&& body)
{
    if (!beginCall(call, handle, waitMs, nullptr))
        return 0;
    using B = std::remove_reference_t<Body>;
    SimStatus st;
    if constexpr (std::is_invocable_v<B&, const SimDecoder&>)
        st = World::instance().viewDecoder(
            handle, [](const SimDecoder& dec, void* ctx) { return (*static_cast<B*>(ctx))(dec); }, &body);
    else
        st = World::instance().readDecoder(
            handle, [](SimEdit& e, void* ctx) { return (*static_cast<B*>(ctx))(e); }, &body);
    World& world = World::instance();
    world.answerGate(call, world.deviceTarget(handle));
    return st == SimStatus::Ok ? ok() : fail(errorOf(st, 0));
}

// A call of many types, some of which only read: a read skips the check of
// what the decoder keeps, which costs a pass over its whole state.
template <typename Body>
int operateWalls(const char* call, long handle, int waitMs, bool reads, Body&& body)
{
    if (reads)
        return readWalls(call, handle, waitMs, std::forward<Body>(body));
    return editWalls(call, handle, waitMs, std::forward<Body>(body));
}

// A caller's record whose size field says it is one.
template <typename Record>
bool sized(const Record* r)
{
    return r && r->dwSize == sizeof(Record);
}

// A caller's text, null as empty.
inline std::string textOf(const char* s)
{
    return s ? std::string(s) : std::string();
}

// A fixed field that may lack its NUL.
template <std::size_t N>
std::string fieldText(const char (&field)[N])
{
    return velmora::sim::readFixed(field);
}

template <std::size_t N>
void setField(char (&field)[N], const std::string& text)
{
    velmora::sim::copyFixed(field, text);
}

// An array the caller hands over: a count within its capacity and a pointer
// whenever the count is not 0.
template <typename T>
bool validArray(const T* p, int count)
{
    return count >= 0 && (count == 0 || p != nullptr);
}

// Wall-scene and tour subscriptions (Notices.cpp). The callbacks run on the
// simulator thread. call names the attach call for the world's gates.
long subscribeNotices(const char* call, long login, const velmora::sim::SimSubscription& sub);
int unsubscribeNotices(const char* call, long handle);

} // namespace vqnet

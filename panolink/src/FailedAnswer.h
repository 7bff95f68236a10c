#pragma once

// The answer of a request that failed, naming what the request asked about,
// so the caller finds it again as it finds a success: the device and, where
// the event has them, the block, the window and the wall. Every back end and
// the fronts (for a device no back end serves) build their failures here, so
// all read alike: success false, and the code of the reason (the SDK's, its
// time-out code for a device that did not answer in time, 0 with no back end).

#include "TaskPoster.h"

#include <string>
#include <type_traits>
#include <utility>

namespace Panolink {

// What a request asked about.
struct Asked {
    long deviceId = 0;
    std::string compositeId;
    int windowId = 0;
    int tvWallId = 0;
    unsigned requestId = 0; // the caller's number of the request (0: none)

    static Asked Device(long deviceId) { return Asked{deviceId, std::string(), 0, 0, 0}; }
    static Asked Block(long deviceId, std::string compositeId, unsigned requestId = 0)
    {
        return Asked{deviceId, std::move(compositeId), 0, 0, requestId};
    }
    static Asked Window(long deviceId, std::string compositeId, int windowId, unsigned requestId = 0)
    {
        return Asked{deviceId, std::move(compositeId), windowId, 0, requestId};
    }
    static Asked Wall(long deviceId, int tvWallId, unsigned requestId = 0)
    {
        return Asked{deviceId, std::string(), 0, tvWallId, requestId};
    }
};

namespace FailedAnswerFields {
template <typename E, typename = void>
struct HasBlock : std::false_type {
};
template <typename E>
struct HasBlock<E, std::void_t<decltype(std::declval<E&>().compositeId)>> : std::true_type {
};
template <typename E, typename = void>
struct HasWindow : std::false_type {
};
template <typename E>
struct HasWindow<E, std::void_t<decltype(std::declval<E&>().windowId)>> : std::true_type {
};
template <typename E, typename = void>
struct HasCode : std::false_type {
};
template <typename E>
struct HasCode<E, std::void_t<decltype(std::declval<E&>().errorCode)>> : std::true_type {
};
template <typename E, typename = void>
struct HasRequest : std::false_type {
};
template <typename E>
struct HasRequest<E, std::void_t<decltype(std::declval<E&>().requestId)>> : std::true_type {
};
template <typename E, typename = void>
struct HasWall : std::false_type {
};
template <typename E>
struct HasWall<E, std::void_t<decltype(std::declval<E&>().tvWallId)>> : std::true_type {
};
} // namespace FailedAnswerFields

template <typename E>
E FailedAnswer(const Asked& asked, unsigned errorCode)
{
    E event;
    event.deviceId = asked.deviceId;
    if constexpr (FailedAnswerFields::HasBlock<E>::value)
        event.compositeId = asked.compositeId;
    if constexpr (FailedAnswerFields::HasWindow<E>::value)
        event.windowId = asked.windowId;
    if constexpr (FailedAnswerFields::HasWall<E>::value)
        event.tvWallId = asked.tvWallId;
    if constexpr (FailedAnswerFields::HasRequest<E>::value)
        event.requestId = asked.requestId;
    event.success = false;
    if constexpr (FailedAnswerFields::HasCode<E>::value)
        event.errorCode = errorCode;
    return event;
}

// A request no back end took (the device went, is not served, or its back
// end does not implement the request) still gets its one answer: the
// failure, published from the pool like every other answer.
template <typename E>
void AnswerUnserved(CTaskPoster& answers, const E& failure)
{
    answers.Post(
        &answers, [](CTaskPoster*, const E& answer) { return answer; }, failure);
}

} // namespace Panolink

/*
 * Builds messages as event records and routes them by the pool index in the receiver's id: into a
 * pool's queue, its serial path, or the shared I/O queue served by file threads. Dispatch() then
 * runs one: it looks the receiver up, pins it, calls its handler or releases it, and recycles the
 * record. A record has one owner at a time, so each path either passes it on or gives it back.
 */
#include "Message.h"

#include "ClassName.h"
#include "FileService.h"
#include "Framework.h"
#include "HandlerInternal.h"
#include "ThreadModuleMap.h"
#include "ThreadPool.h"
#include "WirecraftLog.h"

#include <wirecraft/R3.h>

#include <bedrock/Time.h>

namespace Varnak {
namespace Wirecraft {

std::atomic<int> CMessage::sm_trace{0};

namespace {

SEvent* makeMessage(std::int64_t key, std::int64_t sender, long receiver, unsigned type, std::int64_t info)
{
    SEvent* message = TakeEvent(key);
    message->sender = sender;
    message->receiver = receiver;
    message->type = type;
    message->info = info;
    return message;
}

} // namespace

CEventQueue& CMessage::IoQueue()
{
    static CEventQueue* const queue = new CEventQueue;
    return *queue;
}

void CMessage::Notify(std::int64_t sender, long receiver, unsigned type, std::int64_t info, bool io)
{
    // Valid ids are negative, so 0 and above are refused before a record is taken.
    if (receiver >= 0) {
        WC_LOG(Bedrock::LogError,
               "CMessage::Notify, invalid receiver id: %ld, sender:%jd, type:%d, info:%jd, is_io:%d\n", receiver,
               static_cast<intmax_t>(sender), static_cast<int>(type), static_cast<intmax_t>(info), io ? 1 : 0);
        return;
    }
    WC_ASSERT(63 >= PoolIndexOf(receiver));
    SEvent* message = makeMessage(EVENT_MESSAGE, sender, receiver, type, info);
    if (io) {
        // Appended before the request is submitted, so the thread it wakes finds the message. If
        // the service is stopped, the submit does nothing and the message waits for the next
        // start.
        IoQueue().AppendNoSignal(message);
        CNFileService::SubmitIoMessage();
        return;
    }
    PostOrGiveBack(PoolIndexOf(receiver), message);
}

void CMessage::NotifySerial(std::int64_t sender, long receiver, unsigned type, std::int64_t info, unsigned flag)
{
    if (receiver >= 0) {
        WC_LOG(Bedrock::LogError,
               "CMessage::NotifySerial, invalid receiver id: %ld, sender:%jd, type:%d, info:%jd, flag:%u\n", receiver,
               static_cast<intmax_t>(sender), static_cast<int>(type), static_cast<intmax_t>(info), flag);
        return;
    }
    WC_ASSERT(63 >= PoolIndexOf(receiver));
    SEvent* message = makeMessage(EVENT_SERIAL_MESSAGE, sender, receiver, type, info);
    if (!WithPool(PoolIndexOf(receiver), [message](CThreadPool& pool) { pool.PostSerial(message); }))
        GiveBackEvent(message);
}

void CMessage::Dispatch(SEvent* message)
{
    // File-service threads run here too: the pool is looked at under its slot.
    CNetHandler* receiver = nullptr;
    WithPool(PoolIndexOf(message->receiver), [&](CThreadPool& pool) { receiver = pool.FindAndPin(message->receiver); });
    if (receiver == nullptr) {
        GiveBackEvent(message);
        return;
    }
    // Read once, so the begin and end lines stay paired if the switch changes during the handler.
    const bool trace = sm_trace.load(std::memory_order_relaxed) != 0;
    if (trace)
        R3Printf("thread:%d, object:%p,class:%s, handle message begin at %ju us,msg:%d,attach:%d\n",
                 Bedrock::CThread::getCurrentThreadID(), static_cast<void*>(receiver), ClassName(receiver).c_str(),
                 static_cast<uintmax_t>(Bedrock::CTime::getCurrentMicroSecond()), static_cast<int>(message->type),
                 static_cast<int>(message->info));
    // Only a handler's close to itself is taken here; MSG_CLOSE from another sender reaches
    // handle_message().
    if (message->type == MSG_CLOSE && message->sender == message->receiver) {
        // A pool outlives the handlers in it.
        PoolAt(PoolIndexOf(message->receiver))->Release(*SNetHandlerInternal::Of(receiver));
    } else {
        // The slot's mutex is no longer held, so the handler can post to its own pool.
        ThreadModuleMap::Serving serving(receiver);
        receiver->handle_message(message->sender, message->type, message->info);
    }
    if (trace)
        R3Printf("thread:%d, object:%p,class:%s, handle message end at %ju us,msg:%d,attach:%d\n",
                 Bedrock::CThread::getCurrentThreadID(), static_cast<void*>(receiver), ClassName(receiver).c_str(),
                 static_cast<uintmax_t>(Bedrock::CTime::getCurrentMicroSecond()), static_cast<int>(message->type),
                 static_cast<int>(message->info));
    // The end trace still uses the receiver and the message, so both are let go after it.
    receiver->DecRef();
    GiveBackEvent(message);
}

void CMessage::DeliverIoMessage()
{
    // Null when there were more requests than messages, as can happen around a start.
    SEvent* message = IoQueue().TryPop();
    if (message != nullptr)
        Dispatch(message);
}

} // namespace Wirecraft
} // namespace Varnak

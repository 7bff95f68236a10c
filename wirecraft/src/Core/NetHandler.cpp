/*
 * Ties a handler object to a thread pool, carries its lifetime, and passes its socket, timer,
 * message and memory calls on to the classes that do the work. The constructor enters the object
 * in its pool, Close marks it closed and posts MSG_CLOSE to itself, and the drop of the last
 * reference calls handle_close once. The callbacks here are defaults that just return -1, for
 * derived classes to override.
 */
#include "Framework.h"
#include "HandlerInternal.h"
#include "Message.h"
#include "NetSock.h"
#include "NetTimer.h"
#include "ThreadPool.h"
#include "WirecraftLog.h"

#include <wirecraft/NetHandler.h>
#include <wirecraft/Sock.h>
#include <wirecraft/TsMemory.h>

namespace Varnak {
namespace Wirecraft {

CNetHandler::CNetHandler() : CNetHandler(0) {}

CNetHandler::CNetHandler(int poolIndex) : m_internal(new SNetHandlerInternal)
{
    m_internal->handler = this;
    open_object(poolIndex);
}

CNetHandler::~CNetHandler()
{
    {
        // Close must have run before the object is destroyed. The lock is left before `delete
        // m_internal`, which destroys the mutex too.
        Bedrock::CGuard guard(m_internal->mutex);
        WC_ASSERT(m_internal->__m_magic == kHandlerClosed);
    }
    if (m_internal->socks.load() > 0)
        WC_LOG_THIS(Bedrock::LogError,
                    "some sockets registered on obj %p has not been removed, please remove it before close the obj!\n",
                    static_cast<void*>(this));
    delete m_internal;
}

void CNetHandler::open_object(int poolIndex)
{
    CThreadPool* pool = PoolAt(poolIndex); // null outside the slots too
    if (pool == nullptr) {
        WC_LOG_THIS(Bedrock::LogFatal, "Can't find the thread pool %d, create thread pool first!\n", poolIndex);
        WC_ASSERT(0);
    }
    pool->TakeIn(*m_internal);
}

// CNetSock takes the result of a socket callback as the next time-out: 0 keeps the registered one,
// 5000 sets 5 ms, and a negative value such as this -1 drops it.
int CNetHandler::handle_input(int)
{
    return -1;
}

int CNetHandler::handle_output(int)
{
    return -1;
}

int CNetHandler::handle_exception(int)
{
    return -1;
}

int CNetHandler::handle_input_timeout(int)
{
    return -1;
}

int CNetHandler::handle_output_timeout(int)
{
    return -1;
}

int CNetHandler::handle_exception_timeout(int)
{
    return -1;
}

std::int64_t CNetHandler::handle_timeout(long)
{
    return -1;
}

int CNetHandler::handle_close(CNetHandler*)
{
    return -1;
}

int CNetHandler::handle_message(long, unsigned, long)
{
    return -1;
}

void CNetHandler::Close()
{
    {
        Bedrock::CGuard guard(m_internal->mutex);
        // Of several Close calls only the first posts the message.
        if (m_internal->__m_magic != kHandlerOpen)
            return;
        m_internal->__m_magic = kHandlerClosed;
    }
    SEvent* request = TakeEvent(EVENT_MESSAGE);
    request->sender = request->receiver = m_internal->id;
    request->type = MSG_CLOSE;
    request->info = 0;
    PostFirstOrGiveBack(PoolIndexOf(m_internal->id), request);
}

void CNetHandler::AddRef()
{
    m_internal->refs.fetch_add(1);
}

void CNetHandler::DecRef()
{
    // Only the step from 1 to 0 goes on. The caller must not touch the handler after giving up its
    // reference.
    if (m_internal->refs.fetch_sub(1) != 1)
        return;
    {
        Bedrock::CGuard guard(m_internal->mutex);
        if (m_internal->closeNotified != 0)
            return;
        m_internal->closeNotified = 1;
    }
    // Called outside the mutex, because an override may delete the object, as CNTimer does, and
    // the destructor takes that mutex.
    handle_close(this);
}

void CNetHandler::AddSock()
{
    m_internal->socks.fetch_add(1);
}

void CNetHandler::DecSock()
{
    m_internal->socks.fetch_sub(1);
}

long CNetHandler::GetID()
{
    return m_internal->id;
}

void CNetHandler::SetDefaultRcer(long id)
{
    m_internal->defaultReceiver.store(id);
}

int CNetHandler::CheckSock(CSock& sock)
{
    return CNetSock::CheckSock(*this, sock);
}

// `timeout` is in microseconds and is cut to whole milliseconds: 1500 gives 1 ms, and 999 gives 0,
// which sets no time-out.
int CNetHandler::RegisterSock(CSock& sock, unsigned mask, int timeout)
{
    if (!m_internal->IsOpen())
        return -1;
    // The reference holds off handle_close until the registration is done. The result is kept in a
    // local, since DecRef may end in the object's deletion.
    AddRef();
    const int result = CNetSock::RegisterSock(*this, sock, mask, timeout);
    DecRef();
    return result;
}

// There is no open check here, so a closed handler can still give up its sockets.
int CNetHandler::UnregisterSock(CSock& sock, unsigned mask)
{
    return CNetSock::UnregisterSock(*this, sock, mask);
}

int CNetHandler::RemoveSock(CSock& sock)
{
    return CNetSock::RemoveSock(*this, sock);
}

long CNetHandler::SetTimer(std::int64_t period)
{
    if (!m_internal->IsOpen())
        return -1;
    AddRef();
    const long id = CNetTimer::set_timer(m_internal->id, period);
    DecRef();
    return id;
}

void CNetHandler::DestroyTimer(long timerId)
{
    CNetTimer::destroy_timer(timerId);
}

void CNetHandler::Notify(long receiver, unsigned type, long info)
{
    CMessage::Notify(m_internal->id, receiver, type, info, false);
}

void CNetHandler::Notify(unsigned type, long info)
{
    // The default receiver is read at the call, so a later SetDefaultRcer does not redirect this
    // message.
    Notify(m_internal->defaultReceiver.load(), type, info);
}

void CNetHandler::NotifySerial(long receiver, unsigned type, long info, unsigned flag)
{
    CMessage::NotifySerial(m_internal->id, receiver, type, info, flag);
}

void CNetHandler::NotifySerial(unsigned type, long info, unsigned flag)
{
    NotifySerial(m_internal->defaultReceiver.load(), type, info, flag);
}

void CNetHandler::NotifyIO(long receiver, unsigned type, long info)
{
    CMessage::Notify(m_internal->id, receiver, type, info, true);
}

void CNetHandler::NotifyIO(unsigned type, long info)
{
    NotifyIO(m_internal->defaultReceiver.load(), type, info);
}

void* CNetHandler::TsMalloc(unsigned size)
{
    return CTsMemory::TsMalloc(size);
}

void CNetHandler::TsFree(void* block)
{
    CTsMemory::TsFree(block);
}

void* CNetHandler::Malloc(unsigned size)
{
    return CTsMemory::Malloc(size);
}

void CNetHandler::Free(void* block)
{
    CTsMemory::Free(block);
}

} // namespace Wirecraft
} // namespace Varnak

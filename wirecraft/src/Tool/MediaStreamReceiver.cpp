/*
 * Keeps a media receiver's state and timing in SMediaStreamReceiver and moves it between created,
 * running, stopped and closed. The first successful StartReceive attaches it to CReceiverPool;
 * after a stop, a new start only changes the state. do_receive does one round of input: it calls
 * the handler that fits the mode and turns a negative result into a message to the exception
 * receiver. StartReceive, StopReceive and Close change the state under the receiver's mutex, and
 * do_receive takes the same mutex for its pacing step.
 */
#include "ClassName.h"
#include "ReceiverInternal.h"
#include "ReceiverPool.h"
#include "WirecraftLog.h"

#include <wirecraft/MediaStreamReceiver.h>
#include <wirecraft/R3.h>
#include <wirecraft/Sock.h>

#include <bedrock/Time.h>

#include <cerrno>

namespace Varnak {
namespace Wirecraft {

namespace {

// Passive input catches up at most this many calls in one tick.
constexpr int kCatchUpCalls = 8;

} // namespace

CMediaStreamReceiver::CMediaStreamReceiver() : m_receiver(new SMediaStreamReceiver) {}

CMediaStreamReceiver::~CMediaStreamReceiver()
{
    delete m_receiver;
}

void CMediaStreamReceiver::SetReceiveMode(receiver_mode mode)
{
    m_receiver->mode = mode;
}

void CMediaStreamReceiver::WaitException(long id)
{
    m_receiver->exceptionReceiver = id;
}

int CMediaStreamReceiver::StartReceive(std::int64_t startOffset, float speed)
{
    SMediaStreamReceiver& r = *m_receiver;
    // The pacing divides by the speed.
    if (!(speed > 0.0f)) {
        // The negated comparison refuses NaN as well as zero and negative speeds.
        WC_LOG_THIS(Bedrock::LogError, "%s : refused speed %f, the receiver is unchanged\n", __FUNCTION__,
                    static_cast<double>(speed));
        return -1;
    }
    Bedrock::CGuard guard(r.mutex);
    // An offset counts only at normal speed: offset 5000 is kept at speed 1.0 and becomes 0 at
    // speed 2.0.
    r.timing.startOffset = speed == 1.0f ? startOffset : 0;
    r.timing.speed = speed;
    // Drops the first timestamp of an earlier run, so a restart isn't paced from it.
    r.timing.firstTimestamp = -1;
    switch (r.state.load()) {
    case RECEIVER_STOPPED:
        r.state.store(RECEIVER_RUNNING);
        return 0;
    case RECEIVER_CREATED:
        // Set before Attach so that a thread started there already finds the receiver running. A
        // failed Attach puts the created state back, and a later StartReceive can try again.
        r.state.store(RECEIVER_RUNNING);
        if (CReceiverPool::Attach(*this, r.mode) != 0) {
            r.state.store(RECEIVER_CREATED);
            const int error = errno;
            WC_LOG_THIS(Bedrock::LogError, "%s : Thread start failed. error:%d, %s\n", __FUNCTION__, error,
                        SockErrorText(error));
            return -1;
        }
        return 0;
    default:
        WC_LOG_THIS(Bedrock::LogError, "%s : this receiver already started!\n", __FUNCTION__);
        return -1;
    }
}

void CMediaStreamReceiver::StopReceive()
{
    SMediaStreamReceiver& r = *m_receiver;
    Bedrock::CGuard guard(r.mutex);
    if (r.state.load() == RECEIVER_RUNNING)
        r.state.store(RECEIVER_STOPPED);
    else
        WC_LOG_THIS(Bedrock::LogError, "%s : Can't stop a receiver not in running state!\n", __FUNCTION__);
}

void CMediaStreamReceiver::Close()
{
    SMediaStreamReceiver& r = *m_receiver;
    int old;
    {
        Bedrock::CGuard guard(r.mutex);
        // The exchange yields the old state and closes in one step, and the guard ends before the
        // handler itself is closed below.
        old = r.state.exchange(RECEIVER_CLOSED);
    }
    // A receiver in a slot is finished by its slot thread on the next tick.
    if (old == RECEIVER_CREATED)
        __handle_timer_close();
}

void CMediaStreamReceiver::SetFrameRate(unsigned)
{
    WC_LOG_THIS(Bedrock::LogWarn, "this interface SetFrameRate is discarded!!%s\n", "");
}

// This default and the two below return -1, which do_receive reports as a stream exception.
int CMediaStreamReceiver::handle_stream_input()
{
    return -1;
}

std::int64_t CMediaStreamReceiver::handle_passive_input()
{
    return -1;
}

int CMediaStreamReceiver::handle_stream_write()
{
    return -1;
}

void CMediaStreamReceiver::__handle_timer_close()
{
    if (m_receiver->exceptionReceiver != 0)
        Notify(m_receiver->exceptionReceiver, MSG_RECEIVER_CLOSED, 0);
    CNetHandler::Close();
}

void CMediaStreamReceiver::do_receive()
{
    SMediaStreamReceiver& r = *m_receiver;
    const bool trace = CReceiverPool::Tracing();
    if (trace)
        R3Printf("%s, object:%p, class:%s handle_stream_input begin at %ju us\n",
                 "Varnak::Wirecraft::CMediaStreamReceiver::do_receive", static_cast<void*>(this),
                 ClassName(this).c_str(), static_cast<uintmax_t>(Bedrock::CTime::getCurrentMicroSecond()));
    std::int64_t result = 0;
    if (r.mode == RECEIVE_STREAM_WRITE) {
        result = handle_stream_write();
    } else if (r.mode == RECEIVE_STREAM_INPUT) {
        result = handle_stream_input();
    } else {
        for (int calls = 0;;) {
            // A countdown of 3 lets two ticks pass (2, then 1) and reads on the third, when it
            // reaches 0.
            if (--r.timing.countdown > 0)
                break;
            const std::int64_t t = handle_passive_input();
            ++calls;
            // Taken only after the handler returns, so the handler runs without the mutex. It
            // keeps StartReceive from resetting the timing during the Due step.
            Bedrock::CGuard guard(r.mutex);
            // A result of 0, or a stop during the call, ends the round quietly; only a negative
            // result is reported below.
            if (t <= 0 || r.state.load() != RECEIVER_RUNNING) {
                result = t;
                break;
            }
            const int due = r.timing.Due(t, static_cast<std::int64_t>(Bedrock::CTime::getCurrentMicroSecond()),
                                         CReceiverPool::InputPeriod());
            // A positive value ends the round. Otherwise the next input is tried at once, until
            // the call limit is reached.
            if (due > 0 || calls >= kCatchUpCalls)
                break;
        }
    }
    if (trace)
        R3Printf("%s, object:%p, class:%s handle_stream_input end at %ju us\n",
                 "Varnak::Wirecraft::CMediaStreamReceiver::do_receive", static_cast<void*>(this),
                 ClassName(this).c_str(), static_cast<uintmax_t>(Bedrock::CTime::getCurrentMicroSecond()));
    // The receiver id isn't cleared here, so each failing round sends another message.
    if (result < 0 && r.exceptionReceiver != 0) {
        const int error = errno;
        WC_LOG_THIS(Bedrock::LogWarn, "MediaStreamReceiver do_receive socket exception, error:%d, %s\n", error,
                    SockErrorText(error));
        Notify(r.exceptionReceiver, MSG_STREAM_EXCEPTION, 0);
    }
}

} // namespace Wirecraft
} // namespace Varnak

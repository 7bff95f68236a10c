#pragma once

// A handler served at a steady rhythm rather than on socket readiness: a
// derived class reads or writes its media in one of three operations, and
// the paced receiver threads (one per processor in each of two pools) call it
// once per tick. In passive-input mode the timestamps it returns pace it, so
// media is delivered in real time, or faster or slower by a speed factor.
// The exception receiver gets MSG_STREAM_EXCEPTION when a tick's call fails
// and MSG_RECEIVER_CLOSED when the receiver is closed.

#include <wirecraft/Export.h>
#include <wirecraft/NetHandler.h>

#include <cstdint>

namespace Varnak {
namespace Wirecraft {

struct SMediaStreamReceiver;
class ReceiverAccess;

class WIRECRAFT_API CMediaStreamReceiver : public CNetHandler {
public:
    enum receiver_mode {
        RECEIVE_STREAM_INPUT = 0,  // each tick calls handle_stream_input
        RECEIVE_PASSIVE_INPUT = 1, // handle_passive_input when its timestamp is due
        RECEIVE_STREAM_WRITE = 2,  // each tick calls handle_stream_write (output pool)
    };

    CMediaStreamReceiver();
    ~CMediaStreamReceiver() override;

    // Both belong before StartReceive.
    void SetReceiveMode(receiver_mode mode);
    void WaitException(long id);
    // Starts (or resumes) the run: `startOffset` microseconds of timestamps
    // are due at once (speed 1.0 only). -1 (logged, nothing changes) for a
    // speed of 0 or less, a receiver already running, or no thread.
    int StartReceive(std::int64_t startOffset, float speed);
    void StopReceive();
    void Close() override;
    // Kept for callers of old; does nothing.
    void SetFrameRate(unsigned rate);

    // A negative result is reported to the exception receiver.
    virtual int handle_stream_input();
    // The timestamp (microseconds) of what it delivered; 0 or less: nothing.
    virtual std::int64_t handle_passive_input();
    virtual int handle_stream_write();

private:
    friend class ReceiverAccess;
    // One tick on its slot thread.
    void do_receive();
    // MSG_RECEIVER_CLOSED and the base Close.
    void __handle_timer_close();

    SMediaStreamReceiver* m_receiver;
};

} // namespace Wirecraft
} // namespace Varnak

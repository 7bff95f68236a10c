/*
 * Sends the frames of a media buffer over a socket, resuming in the middle of a packet when the
 * socket takes only part. A sender remembers its frame, the packet and byte it has reached and the
 * bytes that remain; Send writes from there and CompleteFrame moves on to the next frame that the
 * channel masks allow. Small blocks from SendOtherData go out only between frames. A frame that a
 * sender is on is counted in m_sender_count, and failures or long stalls go once to the exception
 * receiver.
 */
#include "MediaTrace.h"
#include "SockSend.h"
#include "Timing.h"
#include "WirecraftLog.h"

#include <wirecraft/MediaBuffer.h>

#include <bedrock/Mutex.h>
#include <bedrock/Time.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

namespace Varnak {
namespace Wirecraft {

namespace {

constexpr int kOtherDataBytes = 4096;
std::atomic<int> g_mediaTrace{0};

} // namespace

bool MediaTraceOn()
{
    return g_mediaTrace.load() != 0;
}

void SetMediaTrace(int on)
{
    g_mediaTrace.store(on);
}

// Between frames packetIndex and byteOffset are both 0. Inside a frame they name the next byte to
// send, and remaining falls with each write until CompleteFrame is due at 0.
struct SMediaStreamSender {
    std::int64_t sent = 0; // in the buffer's byte space: sent plus skipped
    CMediaStreamSender* next = nullptr;
    CSock* m_stream = nullptr;
    long exceptionReceiver = 0;
    CFrame* frame = nullptr;
    int packetIndex = 0;
    std::uint32_t byteOffset = 0;
    std::int64_t remaining = 0;
    // Guards other and otherLen, which SendOtherData fills and CheckOtherData drains.
    Bedrock::CMutex otherMutex;
    char other[kOtherDataBytes];
    int otherLen = 0;
    int stallCount = 0;
    // Zero means that no stall is being timed.
    std::int64_t stallStart = 0;
    // A write of the current frame took nothing: a TLS stream may hold a
    // record of it already, so the same bytes go first on the next try.
    bool writeWaits = false;
    std::int64_t sendTimeout = 4294967295LL; // seconds
    unsigned char channelMask = 255;
    // Channels that passed over an incomplete frame and now wait for a frame with their bit in
    // m_key_mask.
    unsigned char waitingMask = 0;
    // Tells a full mask that means "all channels" from one built up channel by channel;
    // SetSendChannel treats the two differently.
    bool maskFromAll = true;
    CMediaStreamSender::SendProc proc; // empty: none
    std::vector<iovec> gather;

    // Only the low three bits of the channel count, so channel 9 shares bit value 2 with channel
    // 1.
    static unsigned char Bit(const CFrame& frame) { return static_cast<unsigned char>(1u << (frame.Channel() & 7)); }

    // A key frame ends its channel's wait even when the channel mask then keeps the frame from
    // being sent.
    bool NeedSend(const CFrame& frame)
    {
        const unsigned char bit = Bit(frame);
        if (waitingMask & bit) {
            if (!(frame.m_key_mask & bit))
                return false;
            waitingMask = static_cast<unsigned char>(waitingMask & ~bit);
        }
        return (channelMask & bit) != 0;
    }

    // From `frame` on: the first frame this sender may send; frames passed
    // over count as sent.
    CFrame* GetNextFrame(CFrame* frame)
    {
        for (; frame != nullptr; frame = frame->m_next) {
            // A frame whose last packet is still to come is neither taken
            // nor passed over: the auto-send tick may come between two of
            // its packets.
            if (frame->m_total < 0 || frame->m_packet_num == 0 || frame->m_mark == 0)
                return nullptr;
            const unsigned char bit = Bit(*frame);
            if (frame->m_complete) {
                if (waitingMask & bit) {
                    if ((frame->m_key_mask & bit) && (channelMask & bit)) {
                        waitingMask = static_cast<unsigned char>(waitingMask & ~bit);
                        return frame;
                    }
                } else if (channelMask & bit) {
                    return frame;
                }
            } else {
                // Later frames of this channel may depend on the one lost, so they are passed over
                // until a key frame comes. For channel 2 the mask gains 4, and only a frame with 4
                // in m_key_mask clears it.
                waitingMask = static_cast<unsigned char>(waitingMask | bit);
            }
            // Passed over: counted as sent, once however often it is passed.
            sent = std::max(sent, frame->m_start + frame->m_total);
        }
        return nullptr;
    }

    // Bytes of the current frame that have gone out: with 1200 in all and 400 remaining, 800.
    std::int64_t SentOfFrame() const { return frame != nullptr ? frame->m_total - remaining : 0; }
};

CMediaStreamSender*& MediaSenderLink(CMediaStreamSender* sender)
{
    return sender->m_sender->next;
}

CFrame* MediaSenderFrame(CMediaStreamSender* sender)
{
    return sender->m_sender->frame;
}

void MediaSenderRestart(CMediaStreamSender& sender)
{
    SMediaStreamSender& s = *sender.m_sender;
    s.sent = 0;
    // The frame's m_sender_count isn't lowered, because the frame may no longer exist. The socket,
    // the channel masks and the exception receiver stay as they were.
    s.frame = nullptr;
    s.packetIndex = 0;
    s.byteOffset = 0;
    s.remaining = 0;
    s.waitingMask = 0;
    s.writeWaits = false;
}

bool MediaSenderJoin(CMediaStreamSender& sender, CFrame& current, std::int64_t bytesPut, int lowestLevel)
{
    SMediaStreamSender& s = *sender.m_sender;
    // On a frame already (the first one starts at byte 0), or past one.
    if (s.sent != 0 || s.frame != nullptr)
        return true;
    // A newcomer starts at a whole frame of the lowest level.
    if (current.Level() > lowestLevel || current.m_mark == 0)
        return false;
    // bytesPut already includes the current frame: with 5000 put and a frame of 1200, the sender
    // starts at 3800.
    s.sent = bytesPut - current.m_total;
    s.frame = &current;
    ++current.m_sender_count;
    s.packetIndex = 0;
    s.byteOffset = 0;
    s.remaining = current.m_total;
    return true;
}

CMediaStreamSender::CMediaStreamSender() : m_sender(new SMediaStreamSender) {}

CMediaStreamSender::~CMediaStreamSender()
{
    delete m_sender;
}

CMediaStreamSender* CMediaStreamSender::Create()
{
    return new CMediaStreamSender;
}

int CMediaStreamSender::Attach(CSock* socket)
{
    if (socket == nullptr || !CanSendOn(*socket, true)) {
        WC_LOG_THIS(Bedrock::LogError, "CMediaStreamSender::Attach refused: socket:%p, kind:%u\n",
                    static_cast<void*>(socket),
                    socket != nullptr ? socket->GetType() : static_cast<unsigned>(SOCKTYPE_UNKNOWN));
        return -1;
    }
    m_sender->m_stream = socket;
    // A waiting write belonged to the previous stream, so the new one isn't held to it.
    m_sender->writeWaits = false;
    return 0;
}

// Hands the socket back without closing it. The position in the frame is kept, so a later Attach
// goes on at the same byte, and Send returns -1 until then.
CSock* CMediaStreamSender::Detach()
{
    CSock* socket = m_sender->m_stream;
    m_sender->m_stream = nullptr;
    return socket;
}

void CMediaStreamSender::WaitException(long id)
{
    m_sender->exceptionReceiver = id;
}

bool CMediaStreamSender::AttachSendProc(SendProc proc)
{
    m_sender->proc = proc;
    return true;
}

bool CMediaStreamSender::DetachSendProc()
{
    m_sender->proc = SendProc();
    return true;
}

void CMediaStreamSender::SetSendTimeout(unsigned seconds)
{
    m_sender->sendTimeout = seconds;
}

void CMediaStreamSender::SetSendChannel(int channel)
{
    SMediaStreamSender& s = *m_sender;
    if (channel > 7) {
        WC_LOG_THIS(Bedrock::LogError, "SetSendChannel refused channel %d\n", channel);
        return;
    }
    if (channel < 0) {
        s.channelMask = 255;
        s.maskFromAll = true;
        return;
    }
    // The first single channel replaces "all", and later ones add to it: channel 2 gives mask 4,
    // then channel 0 gives 5.
    if (s.channelMask == 255 && s.maskFromAll)
        s.channelMask = 0;
    // Cleared even when the mask ends up full. After disabling channel 1 (253) and setting it
    // again (255), setting channel 2 must leave 255 and not shrink it to 4.
    s.maskFromAll = false;
    s.channelMask = static_cast<unsigned char>(s.channelMask | (1u << channel));
}

void CMediaStreamSender::DisableSendChannel(int channel)
{
    if (channel < 0 || channel > 7) {
        WC_LOG_THIS(Bedrock::LogError, "DisableSendChannel refused channel %d\n", channel);
        return;
    }
    m_sender->channelMask = static_cast<unsigned char>(m_sender->channelMask & ~(1u << channel));
}

void CMediaStreamSender::SendOtherData(const char* data, int len)
{
    SMediaStreamSender& s = *m_sender;
    if (data == nullptr || len <= 0)
        return;
    Bedrock::CGuard guard(s.otherMutex);
    // A block is taken whole or dropped, never split: with 4000 bytes held, 96 more fit and 100
    // are dropped.
    if (s.otherLen + len > kOtherDataBytes)
        return;
    std::memcpy(s.other + s.otherLen, data, static_cast<std::size_t>(len));
    s.otherLen += len;
}

namespace {

// A send that took nothing: after the time-out the exception receiver is
// told once.
void Stalled(CMediaStreamSender& self, SMediaStreamSender& s, const char* what, long& receiver,
             void (*notify)(CMediaStreamSender&, long))
{
    ++s.stallCount;
    const std::int64_t now = static_cast<std::int64_t>(Bedrock::CTime::getCurrentMicroSecond());
    // Later stalls keep the first time, so the time-out covers the whole stall and not the last
    // try.
    if (s.stallStart == 0)
        s.stallStart = now;
    if (now - s.stallStart >= s.sendTimeout * Timing().sendTimeoutUnitUs && receiver != 0) {
        WC_LOG_OBJ(&self, Bedrock::LogWarn, "MediaStreamSender %s socket exception for timeout!\n", what);
        notify(self, receiver);
        // The reference is the sender's own exceptionReceiver. Clearing it makes the message a
        // single one until WaitException sets an id again.
        receiver = 0;
    }
    if (s.stallCount % 100 == 0)
        WC_LOG_OBJ(&self, Bedrock::LogWarn, "MediaStreamSender net warnning %d!\n", s.stallCount);
}

} // namespace

// Returns 0 when nothing is left, the count of bytes left when the socket took only part or
// nothing, and a negative value on failure. Send starts a frame only on 0, so these bytes never
// land inside one.
int CMediaStreamSender::CheckOtherData()
{
    SMediaStreamSender& s = *m_sender;
    Bedrock::CGuard guard(s.otherMutex);
    if (s.otherLen == 0)
        return 0;
    const int result = SendOn(*s.m_stream, s.other, static_cast<unsigned>(s.otherLen));
    if (result > 0) {
        // With 300 bytes held and 120 taken, the other 180 slide to the front and 180 is returned.
        std::memmove(s.other, s.other + result, static_cast<std::size_t>(s.otherLen - result));
        s.otherLen -= result;
        s.stallCount = 0;
        s.stallStart = 0;
        return s.otherLen;
    }
    if (result == 0) {
        Stalled(*this, s, "check_other_data", s.exceptionReceiver, &CMediaStreamSender::NotifyException);
        return s.otherLen;
    }
    if (s.exceptionReceiver != 0) {
        WC_LOG_THIS(Bedrock::LogWarn, "MediaStreamSender check_other_data socket exception!\n");
        NotifyException(*this, s.exceptionReceiver);
        s.exceptionReceiver = 0;
    }
    return result;
}

void CMediaStreamSender::NotifyException(CMediaStreamSender& self, long receiver)
{
    self.Notify(receiver, MSG_STREAM_EXCEPTION, 0);
}

void CMediaStreamSender::CompleteFrame()
{
    SMediaStreamSender& s = *m_sender;
    CFrame* frame = s.frame;
    // Withdraws this sender's share, which Send and GetTailPacket added piece by piece while the
    // frame went out.
    frame->m_in_progress -= frame->m_total;
    --frame->m_sender_count;
    s.packetIndex = 0;
    s.byteOffset = 0;
    s.stallStart = 0;
    // A write that waited belonged to this frame; its tail may have gone out
    // through GetTailPacket. Left set, it would keep the next Send from
    // taking a frame and have it work on none.
    s.writeWaits = false;
    if (!s.proc.empty())
        s.proc(frame->m_info_packet, frame->m_info_value, static_cast<int>(frame->m_total));
    // Looks ahead for the next frame. When none is ready the sender is left on no frame, and the
    // next Send starts from the frame it is given.
    s.frame = s.GetNextFrame(frame->m_next);
    if (s.frame != nullptr) {
        ++s.frame->m_sender_count;
        s.remaining = s.frame->m_total;
        // Jumps over the bytes of frames that were passed by, so sent stays a position in the
        // buffer and isn't a sum of bytes written.
        s.sent = s.frame->m_start;
    } else {
        s.remaining = 0;
    }
}

// Returns the position reached in the buffer's byte space, or -1 on failure. It keeps writing
// frames until the socket takes only part, other data is left over, or no frame is ready.
std::int64_t CMediaStreamSender::Send(CFrame* frame, std::uint64_t)
{
    SMediaStreamSender& s = *m_sender;
    if (s.m_stream == nullptr) {
        WC_LOG_THIS(Bedrock::LogError, "CMediaStreamSender::Send without a socket\n");
        return -1;
    }
    if (MediaTraceOn())
        WC_LOG_PLAIN(Bedrock::LogInfo, "%s, media strem sender %p send begin, frame:%p!\n",
                     "Varnak::Wirecraft::CMediaStreamSender::Send", static_cast<void*>(this),
                     static_cast<void*>(frame));
    // Only at a clean frame boundary may other data go out or the frame be chosen anew. In the
    // middle of a frame, or with a write waiting, the same bytes must continue first.
    if (s.packetIndex == 0 && s.byteOffset == 0 && !s.writeWaits) {
        const int other = CheckOtherData();
        if (other < 0)
            return -1;
        if (other > 0)
            return s.sent;
        if (s.frame == nullptr) {
            // A frame given again after this sender passed it is not sent twice.
            if (frame == nullptr || frame->m_total <= 0 || frame->m_mark == 0 ||
                frame->m_start + frame->m_total <= s.sent)
                return s.sent;
            // When the given frame isn't wanted, the search goes on from it through the frames
            // behind it.
            CFrame* taken = s.NeedSend(*frame) ? frame : s.GetNextFrame(frame);
            if (taken == nullptr)
                return s.sent;
            ++taken->m_sender_count;
            s.frame = taken;
        } else {
            // CompleteFrame chose this frame earlier, and the channel mask may have changed since,
            // so it is checked again before its first byte goes out.
            CFrame* taken = s.GetNextFrame(s.frame);
            if (taken == nullptr) {
                // Passed over to the end: the sender leaves that frame, which
                // may now be freed, and starts from the next frame given.
                --s.frame->m_sender_count;
                s.frame = nullptr;
                return s.sent;
            }
            if (taken != s.frame)
                ++taken->m_sender_count;
            s.frame = taken;
        }
        s.remaining = s.frame->m_total;
        s.sent = s.frame->m_start;
    }
    for (;;) {
        CFrame& current = *s.frame;
        s.gather.assign(current.m_gather.begin() + s.packetIndex, current.m_gather.end());
        if (!s.gather.empty()) {
            // Skips what was sent of the first packet: with 500 of 1460 bytes gone, the entry
            // starts 500 bytes in and is 960 long. Only the copy in gather changes, because other
            // senders use the frame's own list.
            s.gather[0].iov_base += s.byteOffset;
            s.gather[0].iov_len -= s.byteOffset;
        }
        const int result =
            s.gather.empty() ? 0 : WriteVOn(*s.m_stream, s.gather.data(), static_cast<int>(s.gather.size()));
        if (result == 0) {
            // An empty list also gives 0, but there is nothing to wait for, so the frame is
            // completed below.
            if (!s.gather.empty()) {
                s.writeWaits = true;
                Stalled(*this, s, "Send", s.exceptionReceiver, &CMediaStreamSender::NotifyException);
                return s.sent;
            }
        } else if (result < 0) {
            s.writeWaits = false;
            if (s.exceptionReceiver != 0) {
                const int error = errno;
                WC_LOG_THIS(Bedrock::LogWarn, "MediaStreamSender Send socket exception, error:%d, %s\n", error,
                            SockErrorText(error));
                NotifyException(*this, s.exceptionReceiver);
                s.exceptionReceiver = 0;
            }
            current.m_in_progress -= s.SentOfFrame();
            return -1;
        } else {
            s.writeWaits = false;
            s.stallCount = 0;
            s.sent += result;
            current.m_in_progress += result;
            s.remaining -= result;
            if (s.remaining > 0) {
                // Walks the written bytes over the packets. With 2000 written over packets of 1000
                // and 1500 bytes, the first is used up and the second is left at byteOffset 1000.
                std::uint32_t left = static_cast<std::uint32_t>(result);
                while (left > 0) {
                    const std::uint32_t rest = current.m_gather[s.packetIndex].iov_len - s.byteOffset;
                    if (left < rest) {
                        s.byteOffset += left;
                        break;
                    }
                    left -= rest;
                    ++s.packetIndex;
                    s.byteOffset = 0;
                }
                // The socket took less than the whole frame, so the next Send resumes from here.
                return s.sent;
            }
        }
        CompleteFrame();
        // Other data gets its turn before the frame that CompleteFrame has just chosen.
        const int other = CheckOtherData();
        if (other < 0)
            return -1;
        if (other != 0 || s.frame == nullptr)
            return s.sent;
    }
}

// Hands the unsent rest of a packet that was cut by a partial write to the caller and counts it as
// sent. It returns 0 when no packet is cut, and -1 with nothing changed when the buffer is too
// small.
int CMediaStreamSender::GetTailPacket(char* buf, int len)
{
    SMediaStreamSender& s = *m_sender;
    if (s.frame == nullptr || s.byteOffset == 0)
        return 0;
    CFrame& current = *s.frame;
    const iovec& packet = current.m_gather[s.packetIndex];
    // A packet of 1460 bytes with 500 sent leaves 960, so buf must hold at least 960.
    const std::uint32_t rest = packet.iov_len - s.byteOffset;
    if (buf == nullptr || len < 0 || static_cast<std::uint32_t>(len) < rest)
        return -1;
    std::memcpy(buf, packet.iov_base + s.byteOffset, rest);
    s.sent += rest;
    s.remaining -= rest;
    current.m_in_progress += rest;
    ++s.packetIndex;
    s.byteOffset = 0;
    // The tail may have been the frame's last bytes; the sender must then move on just as Send
    // would.
    if (s.remaining <= 0)
        CompleteFrame();
    return static_cast<int>(rest);
}

int CMediaStreamSender::handle_close(CNetHandler*)
{
    // The sender deletes itself here, so it must have been made with new, as Create does.
    delete this;
    return 0;
}

} // namespace Wirecraft
} // namespace Varnak

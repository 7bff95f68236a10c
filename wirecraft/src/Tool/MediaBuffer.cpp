/*
 * Collects media packets into frames and hands them to attached senders, freeing a frame once the
 * senders have passed it or it has grown too old for its level. Packets join the last frame of a
 * linked list; a mark of 1 completes it, which triggers sending, ageing and the start of a new
 * frame. Frames and senders are measured in one running byte count, so the slowest sender's
 * position decides what may go. One mutex per buffer guards all this. A shared timer handler can
 * repeat the sending, and its mutex is taken before a buffer's.
 */
#include "MediaTrace.h"
#include "WirecraftLog.h"

#include <wirecraft/MediaBuffer.h>

#include <bedrock/Mutex.h>

#include <algorithm>
#include <list>

namespace Varnak {
namespace Wirecraft {

namespace {

constexpr int BUFFER_INCREMENT = 32;
constexpr int kChannels = 8;

// Brings a level into 1 to 10, the range the ageing rule in RemarkAllFrames counts with; 0 becomes
// 1.
int ClampLevel(int level)
{
    return level < 1 ? 1 : level > 10 ? 10 : level;
}

// The auto-send handler and the buffers it drives; its mutex comes before
// any buffer's.
struct AutoSend {
    struct Entry {
        int kind;
        CMediaBuffer* buffer;
        int flag;
    };
    Bedrock::CMutex mutex;
    std::list<Entry> m_sender_list;
    CSenderHandler* handler = nullptr;
};

AutoSend& autoSend()
{
    // Never deleted, so buffers destroyed while the program exits can still reach the mutex and
    // the list.
    static AutoSend* const instance = new AutoSend;
    return *instance;
}

} // namespace

CMediaPacket::~CMediaPacket() = default;
CLevel2Buffer_IF::~CLevel2Buffer_IF() = default;

CFrame::CFrame() = default;

CFrame::~CFrame()
{
    Reset();
}

// Stores the packet without adding a reference: the frame takes over the caller's, and Reset
// releases it. Level and mark are those of the last packet put.
int CFrame::Put(CMediaPacket* packet, int len, int mark, int level)
{
    if (MediaTraceOn())
        WC_LOG_PLAIN(Bedrock::LogInfo, "%s, Frame:%p put packet:%p, len:%d, mark:%d, level:%x!\n",
                     "Varnak::Wirecraft::CFrame::Put", static_cast<void*>(this), static_cast<void*>(packet), len, mark,
                     static_cast<unsigned>(level));
    // Room is made in steps of 32 packets, at counts 0, 32, 64 and so on, for both lists together
    // since they run in parallel.
    if (m_packet_num % BUFFER_INCREMENT == 0) {
        m_gather.reserve(static_cast<std::size_t>(m_packet_num + BUFFER_INCREMENT));
        m_packet.reserve(static_cast<std::size_t>(m_packet_num + BUFFER_INCREMENT));
    }
    // The entry points into the packet's own memory, so it is valid only while the frame holds the
    // packet.
    m_gather.push_back(iovec{static_cast<std::uint32_t>(len), packet->GetBuffer()});
    m_packet.push_back(packet);
    ++m_packet_num;
    m_level = level;
    m_mark = mark;
    m_total += len;
    // The age starts at -1 because RemarkAllFrames adds one before it tests, so the first pass
    // brings it to 0.
    if (mark == 1) {
        m_in_progress = 0;
        m_complete = 1;
        m_age = -1;
    }
    return 0;
}

// Releases the packets and the info packet, then returns the frame to its empty state. The link to
// the next frame is left alone, so a frame in a list must be unlinked by whoever deletes it.
void CFrame::Reset()
{
    for (CMediaPacket* packet : m_packet)
        if (packet != nullptr)
            packet->Release();
    if (m_info_packet != nullptr)
        m_info_packet->Release();
    m_gather.clear();
    m_packet.clear();
    m_total = 0;
    m_start = 0;
    m_in_progress = -1;
    m_packet_num = 0;
    m_mark = 0;
    m_level = 1;
    m_complete = 0;
    m_age = -1;
    m_key_mask = 0;
    m_info_packet = nullptr;
    m_info_value = 0;
    m_sender_count = 0;
}

// The private state of a buffer. Its methods take no lock themselves; the public methods of
// CMediaBuffer hold the mutex around them.
struct SMediaBuffer {
    CFrame* m_frame_header = nullptr;
    // The frame being filled, last in the list; null when the list is empty.
    CFrame* current = nullptr;
    CMediaStreamSender* m_sender_header = nullptr;
    CLevel2Buffer_IF* m_buffer_header = nullptr;
    Bedrock::CMutex mutex;
    // Position just past the last byte put; a new frame starts here.
    std::int64_t bytesPut = 0;
    // Position up to which bytes have left the buffer, in the same count as bytesPut and the
    // frames' m_start.
    std::int64_t m_byte_discard = 0;
    bool autoSend = false;
    // Cleared by each packet and set again by a mark of 1 when there are senders, so a frame still
    // being filled is not sent packet by packet.
    bool sendDue = true;
    bool hasSenders = false;
    // Lowest level seen in a completed frame, per channel. It starts at the highest level, so the
    // first completed frame always matches or lowers it.
    int lowest[kChannels] = {10, 10, 10, 10, 10, 10, 10, 10};
    // Starts at 1 for the frame the constructor makes without NewFrame.
    int frameCount = 1;
    int validFrames = 0;
    CMediaBuffer* owner = nullptr;

    CFrame* NewFrame()
    {
        ++frameCount;
        return new CFrame;
    }

    void Append(CFrame* frame)
    {
        if (m_frame_header == nullptr) {
            m_frame_header = frame;
        } else {
            CFrame* last = m_frame_header;
            while (last->m_next != nullptr)
                last = last->m_next;
            last->m_next = frame;
        }
        current = frame;
    }

    // Without senders complete frames are of no use.
    void DropCompleteFrames()
    {
        // Stops at the first frame whose last packet had no mark, so a frame still being filled
        // survives.
        while (m_frame_header != nullptr && m_frame_header->m_mark != 0) {
            CFrame* frame = m_frame_header;
            m_frame_header = frame->m_next;
            --frameCount;
            delete frame;
        }
        // The byte space starts again with what is left.
        current = nullptr;
        // Counting from 0 again is possible because callers come here only with no sender
        // attached, so no one holds an old position. With a finished frame of 100 bytes and an
        // unfinished one of 40, the latter now starts at 0 and bytesPut is 40.
        bytesPut = 0;
        for (CFrame* frame = m_frame_header; frame != nullptr; frame = frame->m_next) {
            frame->m_start = bytesPut;
            bytesPut += frame->m_total;
            current = frame;
        }
        m_byte_discard = 0;
    }

    void DelSender(CMediaStreamSender* sender);
    void SendPacket();

    // A frame a sender is on is never freed under it (frames of no bytes
    // count as passed however far a sender got).
    bool Held(const CFrame* frame)
    {
        for (CMediaStreamSender* sender = m_sender_header; sender != nullptr; sender = MediaSenderLink(sender))
            if (MediaSenderFrame(sender) == frame)
                return true;
        return false;
    }

    // Ages complete frames by one and gives up those too old for their level, the higher levels
    // first. Level 10 goes at age 10 (10 > 10 - 1), level 5 at age 60 (5 > 10 - 6) and level 1 at
    // age 100. Frames with a sender count above 0 are spared.
    void RemarkAllFrames()
    {
        for (CFrame* frame = m_frame_header; frame != nullptr && frame->m_packet_num > 0; frame = frame->m_next) {
            if (!frame->m_complete)
                continue;
            ++frame->m_age;
            if (frame->Level() > 10 - frame->m_age / 10 && frame->m_sender_count == 0) {
                // Clearing the complete flag is the mark for removal; RebuildFrameList then
                // unlinks and frees the frame.
                frame->m_complete = 0;
                frame->m_age = -100;
            }
        }
    }

    // Frees the frames that are not complete, wherever they stand in the list, and counts their
    // bytes as discarded. The current frame stays although it is incomplete, as packets are still
    // to come for it.
    void RebuildFrameList()
    {
        // Walks by the address of the link, so taking out the first frame needs no special case.
        CFrame** link = &m_frame_header;
        while (*link != nullptr) {
            CFrame* frame = *link;
            if (frame->m_complete || frame == current) {
                link = &frame->m_next;
                continue;
            }
            *link = frame->m_next;
            m_byte_discard += frame->m_total;
            if (MediaTraceOn())
                WC_LOG_PLAIN(Bedrock::LogInfo,
                             "%s, %p rebuild frame list, delete frame:%p, byte:%jd, m_byte_discard:%ju !\n",
                             "Varnak::Wirecraft::CMediaBuffer::rebuild_frame_list", static_cast<void*>(owner),
                             static_cast<void*>(frame), static_cast<intmax_t>(frame->m_total),
                             static_cast<uintmax_t>(m_byte_discard));
            --frameCount;
            delete frame;
        }
        if (m_frame_header == nullptr)
            m_frame_header = current;
    }

    // Counts the frames worth keeping, up to the first empty one, and stores the number for
    // GetBufferNum, which therefore reports the state at the last sending pass.
    void CheckValidFrames()
    {
        int valid = 0;
        for (CFrame* frame = m_frame_header; frame != nullptr && frame->m_packet_num > 0; frame = frame->m_next)
            if (frame->m_complete || frame->m_in_progress > 0)
                ++valid;
        validFrames = valid;
        if (MediaTraceOn() && valid >= 2)
            WC_LOG_PLAIN(Bedrock::LogInfo, "%s, check valid frames%p buffer %d valid frames,invalid frames:%d!\n",
                         "Varnak::Wirecraft::CMediaBuffer::check_valid_frames", static_cast<void*>(owner), valid,
                         frameCount - valid);
    }

    void DeleteAllFrames(bool log)
    {
        while (m_frame_header != nullptr) {
            CFrame* frame = m_frame_header;
            if (log)
                WC_LOG_OBJ(owner, Bedrock::LogWarn, "%s:%d %s CMediaBuffer::Clear,m_frame_header:%p\n", __FILE__,
                           __LINE__, __FUNCTION__, static_cast<void*>(frame));
            m_frame_header = frame->m_next;
            --frameCount;
            delete frame;
        }
        current = nullptr;
    }
};

CMediaBuffer::CMediaBuffer() : m_buffer(new SMediaBuffer)
{
    m_buffer->owner = this;
    m_buffer->m_frame_header = m_buffer->current = new CFrame;
}

CMediaBuffer::~CMediaBuffer()
{
    // The order matters: a timer tick may still run between the first two calls and append a fresh
    // frame, so the frames are deleted once more at the end. DisableAutoSend waits for the
    // handler's mutex, held throughout a tick, so no tick uses this buffer afterwards.
    Clear();
    DisableAutoSend();
    m_buffer->DeleteAllFrames(false);
    delete m_buffer;
}

void CMediaBuffer::SetTrace(int on)
{
    SetMediaTrace(on);
}

int CMediaBuffer::Put(CMediaPacket* packet, int len, int mark, int level)
{
    return put(packet, len, mark, level, false);
}

// The common path of a packet and of a timer tick. A null packet adds nothing and only runs the
// sending steps; flush makes the frames age although no bytes came.
int CMediaBuffer::put(CMediaPacket* packet, int len, int mark, int level, bool flush)
{
    SMediaBuffer& b = *m_buffer;
    // The top byte of level is the channel and the lower 24 bits the level: 0x02000005 is channel
    // 2, level 5. Channels above 7 are refused for a packet because they index lowest; nothing is
    // stored or released then.
    const int channel = static_cast<int>(static_cast<unsigned>(level) >> 24);
    if (packet != nullptr && (channel > 7 || len < 0)) {
        WC_LOG_THIS(Bedrock::LogError, "CMediaBuffer::put refused packet:%p, len:%d, channel:%d\n",
                    static_cast<void*>(packet), len, channel);
        return -1;
    }
    Bedrock::CGuard guard(b.mutex);
    const int clamped = ClampLevel(level & 0xffffff);
    if (packet != nullptr) {
        b.sendDue = false;
        CLevel2Buffer_IF** link = &b.m_buffer_header;
        // Second-level buffers see the packet first. One that answers with a negative value is
        // unlinked, not deleted.
        while (*link != nullptr) {
            CLevel2Buffer_IF* second = *link;
            if (second->Put(packet, len, mark, level) < 0)
                *link = second->m_next;
            else
                link = &second->m_next;
        }
        if (b.m_frame_header == nullptr)
            b.Append(b.NewFrame());
        if (MediaTraceOn())
            WC_LOG_PLAIN(Bedrock::LogInfo, "%s, %p put packet to buffer, packet :%p, len:%d, mark:%d, level:%x!\n",
                         "Varnak::Wirecraft::CMediaBuffer::put", static_cast<void*>(this), static_cast<void*>(packet),
                         len, mark, static_cast<unsigned>(level));
        // The start is fixed by the first packet, since the byte count may have been restarted
        // after the empty frame was made.
        if (b.current->m_packet_num == 0)
            b.current->m_start = b.bytesPut;
        b.current->Put(packet, len, mark, MediaLevelWord(channel, clamped));
        b.bytesPut += len;
    }
    if (mark == 1) {
        if (packet != nullptr) {
            // The frame gets its channel's bit when its level is the lowest so far. On channel 2,
            // a first frame of level 5 lowers the entry from 10 to 5 and gets mask 4; a later one
            // of level 7 gets none.
            if (clamped < b.lowest[channel])
                b.lowest[channel] = clamped;
            if (clamped == b.lowest[channel])
                b.current->m_key_mask = static_cast<unsigned char>(1u << channel);
        }
        if (b.m_sender_header != nullptr)
            b.sendDue = true;
        else
            b.DropCompleteFrames();
    }
    if (b.sendDue) {
        // SendPacket reads the current frame, so there must be one even after the list was
        // emptied.
        if (b.current == nullptr)
            b.Append(b.NewFrame());
        b.SendPacket();
        // Ageing comes after sending, so the senders have had their turn with a frame before it
        // can be given up.
        if (len != 0 || flush)
            b.RemarkAllFrames();
        // SendPacket may have freed the whole list. Otherwise a packet that got here has completed
        // its frame, so a new one follows; a null packet leaves the current frame open for the
        // packets still to come.
        if (b.current == nullptr || b.m_frame_header == nullptr) {
            b.m_frame_header = nullptr;
            b.Append(b.NewFrame());
        } else if (packet != nullptr) {
            b.Append(b.NewFrame());
        }
        b.CheckValidFrames();
        b.RebuildFrameList();
    }
    return 0;
}

int CMediaBuffer::PutFrameInfo(CMediaPacket* packet, int value)
{
    SMediaBuffer& b = *m_buffer;
    Bedrock::CGuard guard(b.mutex);
    if (b.m_frame_header == nullptr)
        b.Append(b.NewFrame());
    // The frame keeps the caller's reference and releases it in Reset, or here when another info
    // packet replaces it.
    if (packet != nullptr) {
        if (b.current->m_info_packet != nullptr)
            b.current->m_info_packet->Release();
        b.current->m_info_packet = packet;
        b.current->m_info_value = value;
    }
    return 0;
}

void CMediaBuffer::do_send()
{
    if (MediaTraceOn())
        WC_LOG_PLAIN(Bedrock::LogInfo, "%s, %p do send!\n", "Varnak::Wirecraft::CMediaBuffer::do_send",
                     static_cast<void*>(this));
    // A mark of 1 without a packet makes sending due if there are senders, so data they could not
    // take earlier is offered again.
    put(nullptr, 0, 1, 0, true);
}

void CMediaBuffer::AddSender(CMediaStreamSender* sender)
{
    SMediaBuffer& b = *m_buffer;
    if (sender == nullptr)
        return;
    Bedrock::CGuard guard(b.mutex);
    // The sender starts afresh here, so it carries no frame or position from an earlier
    // attachment.
    MediaSenderRestart(*sender);
    MediaSenderLink(sender) = b.m_sender_header;
    b.m_sender_header = sender;
    b.hasSenders = true;
}

// Unlinks a sender without deleting it; the caller holds the mutex, which is why SendPacket uses
// this and not the public method. When the last one leaves, finished frames are dropped and
// current may become null.
void SMediaBuffer::DelSender(CMediaStreamSender* sender)
{
    for (CMediaStreamSender** link = &m_sender_header; *link != nullptr; link = &MediaSenderLink(*link))
        if (*link == sender) {
            *link = MediaSenderLink(sender);
            MediaSenderLink(sender) = nullptr;
            // Its frames may go now: it keeps no hold on them.
            MediaSenderRestart(*sender);
            break;
        }
    if (m_sender_header == nullptr && hasSenders) {
        hasSenders = false;
        DropCompleteFrames();
    }
}

void CMediaBuffer::DelSender(CMediaStreamSender* sender)
{
    Bedrock::CGuard guard(m_buffer->mutex);
    m_buffer->DelSender(sender);
}

void CMediaBuffer::AddLevel2Buffer(CLevel2Buffer_IF* buffer)
{
    // A null would end up as the list's head and detach the buffers already in it.
    if (buffer == nullptr)
        return;
    Bedrock::CGuard guard(m_buffer->mutex);
    buffer->m_next = m_buffer->m_buffer_header;
    m_buffer->m_buffer_header = buffer;
}

void CMediaBuffer::DelLevel2Buffer(CLevel2Buffer_IF* buffer)
{
    Bedrock::CGuard guard(m_buffer->mutex);
    for (CLevel2Buffer_IF** link = &m_buffer->m_buffer_header; *link != nullptr; link = &(*link)->m_next)
        if (*link == buffer) {
            *link = buffer->m_next;
            break;
        }
}

// Offers the current frame to each sender and frees the leading frames all answering senders are
// past. Say 1000 bytes are discarded and the senders answer 1500 and 1300: target is 1300, so 300
// may go. A first frame of 200 is freed, and a second of 250 stays because only 100 are left.
void SMediaBuffer::SendPacket()
{
    std::int64_t target = m_byte_discard;
    // The highest position a sender can have reached; target keeps the old discard position, so
    // nothing is freed if no sender answers.
    std::int64_t minimum = bytesPut;
    if (MediaTraceOn())
        WC_LOG_PLAIN(Bedrock::LogInfo, "%s, %p mediabuffer send packet, should_discard:%ju, min_discard:%ju \n",
                     "Varnak::Wirecraft::CMediaBuffer::send_packet", static_cast<void*>(owner),
                     static_cast<uintmax_t>(target), static_cast<uintmax_t>(minimum));
    for (CMediaStreamSender* sender = m_sender_header; sender != nullptr;) {
        // Read before sending, because DelSender clears the link of a sender it removes.
        CMediaStreamSender* next = MediaSenderLink(sender);
        if (!MediaSenderJoin(*sender, *current, bytesPut, lowest[current->Channel() & 7])) {
            sender = next;
            continue;
        }
        const std::int64_t result = sender->Send(current, 0);
        if (result < 0) {
            if (MediaTraceOn())
                WC_LOG_PLAIN(Bedrock::LogInfo, "%s, %p delete sender %p because socket exception\n",
                             "Varnak::Wirecraft::CMediaBuffer::send_packet", static_cast<void*>(owner),
                             static_cast<void*>(sender));
            DelSender(sender);
            // Removing the last sender has already dropped the finished frames and restarted the
            // byte count, so the positions held here no longer apply.
            if (m_sender_header == nullptr)
                return;
        } else if (result <= minimum) {
            // Equality counts as well: a lone sender that has taken everything answers bytesPut,
            // and target must still move up to it.
            minimum = result;
            target = result;
        }
        sender = next;
    }
    // A sender may be behind the discard position; the amount is then 0, not negative.
    std::int64_t discard = target - m_byte_discard > 0 ? target - m_byte_discard : 0;
    while (m_frame_header != nullptr && m_frame_header->m_packet_num > 0 && m_frame_header->m_total <= discard &&
           !Held(m_frame_header)) {
        CFrame* frame = m_frame_header;
        m_frame_header = frame->m_next;
        m_byte_discard += frame->m_total;
        --frameCount;
        if (MediaTraceOn())
            WC_LOG_PLAIN(Bedrock::LogInfo, "%s, %p mediabuffer send packet, delete frame:%p, byte:%jd \n",
                         "Varnak::Wirecraft::CMediaBuffer::send_packet", static_cast<void*>(owner),
                         static_cast<void*>(frame), static_cast<intmax_t>(frame->m_total));
        discard -= frame->m_total;
        // Must not point to a freed frame; put sees the null and appends a new one.
        if (frame == current)
            current = nullptr;
        delete frame;
    }
    if (m_frame_header == nullptr) {
        current = nullptr;
        if (discard != 0)
            WC_LOG_OBJ(owner, Bedrock::LogWarn, "CMediaBuffer::send_packet, unexcepted result, discard_byte =%ju \n",
                       static_cast<uintmax_t>(discard));
    }
}

void CMediaBuffer::Clear()
{
    SMediaBuffer& b = *m_buffer;
    Bedrock::CGuard guard(b.mutex);
    if (b.m_sender_header != nullptr)
        WC_LOG_THIS(Bedrock::LogWarn, "%s:%d %s m_sender_header:%p not null\n", __FILE__, __LINE__, __FUNCTION__,
                    static_cast<void*>(b.m_sender_header));
    if (b.m_buffer_header != nullptr)
        WC_LOG_THIS(Bedrock::LogWarn, "%s:%d %s m_buffer_header:%p not null\n", __FILE__, __LINE__, __FUNCTION__,
                    static_cast<void*>(b.m_buffer_header));
    // Senders are detached and reset before the frames go, so none keeps a pointer to a deleted
    // frame. The senders themselves are not deleted.
    for (CMediaStreamSender* sender = b.m_sender_header; sender != nullptr;) {
        CMediaStreamSender* next = MediaSenderLink(sender);
        MediaSenderLink(sender) = nullptr;
        MediaSenderRestart(*sender);
        sender = next;
    }
    b.m_sender_header = nullptr;
    b.m_buffer_header = nullptr;
    b.hasSenders = false;
    b.DeleteAllFrames(true);
    b.bytesPut = 0;
    b.m_byte_discard = 0;
}

int CMediaBuffer::GetBufferNum()
{
    Bedrock::CGuard guard(m_buffer->mutex);
    return m_buffer->validFrames;
}

std::uint64_t CMediaBuffer::GetBufferSize()
{
    Bedrock::CGuard guard(m_buffer->mutex);
    std::uint64_t size = 0;
    // Includes the frame still being filled and ends at the first empty one.
    for (CFrame* frame = m_buffer->m_frame_header; frame != nullptr && frame->m_packet_num > 0; frame = frame->m_next)
        size += static_cast<std::uint64_t>(frame->m_total);
    return size;
}

void CMediaBuffer::EnableAutoSend()
{
    EnableAutoSend(100);
}

void CMediaBuffer::EnableAutoSend(std::uint64_t milliseconds)
{
    {
        Bedrock::CGuard guard(m_buffer->mutex);
        // A second call changes nothing, not even the period.
        if (m_buffer->autoSend)
            return;
        m_buffer->autoSend = true;
    }
    // The buffer's mutex was released at the end of the block above. Holding it here would reverse
    // the order used by a tick, which locks the handler's mutex and then the buffer's, and could
    // deadlock.
    AutoSend& a = autoSend();
    Bedrock::CGuard guard(a.mutex);
    // One handler serves every buffer, so the period comes from the call that creates it; later
    // buffers share that pace.
    if (a.handler == nullptr) {
        WC_ASSERT(a.m_sender_list.empty());
        a.handler = new CSenderHandler(static_cast<std::int64_t>(milliseconds));
        a.handler->Arm();
    }
    a.m_sender_list.push_back({0, this, 1});
}

// Takes the buffer off the list but leaves the timer running. The handler ends itself at the next
// tick that finds the list empty, and goes on if a buffer joins before then.
void CMediaBuffer::DisableAutoSend()
{
    {
        Bedrock::CGuard guard(m_buffer->mutex);
        m_buffer->autoSend = false;
    }
    AutoSend& a = autoSend();
    Bedrock::CGuard guard(a.mutex);
    for (auto it = a.m_sender_list.begin(); it != a.m_sender_list.end(); ++it)
        if (it->buffer == this) {
            a.m_sender_list.erase(it);
            break;
        }
}

CSenderHandler::CSenderHandler(std::int64_t periodMs) : m_period(periodMs) {}

long CSenderHandler::Arm()
{
    // The period is held in milliseconds and passed on times 1000: 100 becomes 100000.
    m_timer = SetTimer(m_period * 1000);
    return m_timer;
}

std::int64_t CSenderHandler::handle_timeout(long timerId)
{
    // Arm stores the timer's id under this lock: a first tick that comes
    // sooner waits for it rather than taking its timer for a stranger.
    AutoSend& a = autoSend();
    Bedrock::CGuard guard(a.mutex);
    if (timerId != m_timer)
        return -1;
    // The handler's mutex stays locked during the whole round, so a buffer cannot leave the list
    // and be destroyed while it is being sent.
    for (const AutoSend::Entry& entry : a.m_sender_list)
        if (entry.kind == 0)
            entry.buffer->do_send();
    if (!a.m_sender_list.empty())
        return 0;
    // Cleared under the lock before closing, so the next EnableAutoSend creates a new handler.
    // After Close no member is touched, since handle_close deletes the object; the guard's mutex
    // belongs to the shared state and outlives it.
    a.handler = nullptr;
    Close();
    return -1;
}

int CSenderHandler::handle_close(CNetHandler*)
{
    // The handler must therefore be created with new, as EnableAutoSend does, and not be used
    // after this call.
    delete this;
    return 0;
}

} // namespace Wirecraft
} // namespace Varnak

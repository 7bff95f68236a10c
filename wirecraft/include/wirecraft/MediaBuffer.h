#pragma once

// Media frames fed to many sockets at their own pace. One producer puts
// packets into a CMediaBuffer; the buffer groups them into frames and feeds
// any number of CMediaStreamSenders, each sending with non-blocking gather
// writes. Frames carry a channel (0 to 7) and a level (1 most important to 10
// least): a sender that joins or falls behind resumes at a key frame of its
// channel, old frames of unimportant levels expire, and frames are freed once
// every sender has passed them. Packets are never copied.

#include <wirecraft/Export.h>
#include <wirecraft/NetHandler.h>

#include <wirecraft/Sock.h>

#include <bedrock/Function.h>

#include <cstdint>
#include <vector>

namespace Varnak {
namespace Wirecraft {

class CSock;
struct SMediaBuffer;
struct SMediaStreamSender;

// A packet the producer hands over with one hold; the buffer calls Release
// once when it drops the packet.
class WIRECRAFT_API CMediaPacket {
public:
    CMediaPacket() = default;
    CMediaPacket(const CMediaPacket&) = default;
    CMediaPacket& operator=(const CMediaPacket&) = default;
    virtual ~CMediaPacket();
    virtual void Release() = 0;
    virtual char* GetBuffer() = 0;
};

// A second-level buffer offered every packet; a negative Put result detaches it.
class WIRECRAFT_API CLevel2Buffer_IF {
public:
    CLevel2Buffer_IF() = default;
    CLevel2Buffer_IF(const CLevel2Buffer_IF&) = default;
    CLevel2Buffer_IF& operator=(const CLevel2Buffer_IF&) = default;
    virtual ~CLevel2Buffer_IF();
    virtual int Put(CMediaPacket* packet, int len, int mark, int level) = 0;

    CLevel2Buffer_IF* m_next = nullptr;
};

// The level word of a packet: channel in the top 8 bits, level in the low 24.
constexpr int MediaLevelWord(int channel, int level)
{
    return static_cast<int>((static_cast<unsigned>(channel) << 24) | (static_cast<unsigned>(level) & 0xffffffu));
}

class WIRECRAFT_API CFrame {
public:
    CFrame();
    virtual ~CFrame();
    CFrame(const CFrame&) = delete;
    CFrame& operator=(const CFrame&) = delete;

    int Put(CMediaPacket* packet, int len, int mark, int level);
    // Releases every packet and returns to the initial values.
    void Reset();
    int Channel() const { return static_cast<int>(static_cast<unsigned>(m_level) >> 24); }
    int Level() const { return m_level & 0xffffff; }

    std::vector<iovec> m_gather;
    std::vector<CMediaPacket*> m_packet;
    std::int64_t m_total = 0;
    std::int64_t m_start = 0;       // where its bytes begin in the buffer's byte space
    std::int64_t m_in_progress = 0; // what the senders on it have sent of it
    int m_packet_num = 0;
    int m_mark = 0;
    int m_level = 1;
    int m_complete = 0;
    int m_age = -1; // -100 once expired
    unsigned char m_key_mask = 0;
    CFrame* m_next = nullptr;
    CMediaPacket* m_info_packet = nullptr;
    int m_info_value = 0;
    int m_sender_count = 0;
};

class CMediaStreamSender;

class WIRECRAFT_API CMediaBuffer {
public:
    CMediaBuffer();
    virtual ~CMediaBuffer();
    CMediaBuffer(const CMediaBuffer&) = delete;
    CMediaBuffer& operator=(const CMediaBuffer&) = delete;

    // 0; -1 (logged, the packet stays the caller's) for a channel outside 0 to 7.
    int Put(CMediaPacket* packet, int len, int mark, int level);
    int put(CMediaPacket* packet, int len, int mark, int level, bool flush);
    int PutFrameInfo(CMediaPacket* packet, int value);
    void AddSender(CMediaStreamSender* sender);
    void DelSender(CMediaStreamSender* sender);
    void AddLevel2Buffer(CLevel2Buffer_IF* buffer);
    void DelLevel2Buffer(CLevel2Buffer_IF* buffer);
    // Sending driven by the process's timer handler every 100 ms (or the
    // given period, taken by the first buffer enrolled).
    void EnableAutoSend();
    void EnableAutoSend(std::uint64_t milliseconds);
    void DisableAutoSend();
    void do_send();
    void Clear();
    int GetBufferNum();
    std::uint64_t GetBufferSize();

    // The "MediaBufferPrt" trace.
    static void SetTrace(int on);

private:
    SMediaBuffer* m_buffer;
};

class WIRECRAFT_API CMediaStreamSender : public CNetHandler {
public:
    using SendProc = Bedrock::TFunction3<void, CMediaPacket*, int, int>;

    static CMediaStreamSender* Create();

    // The socket stays the caller's. -1 (logged) for a kind the sender
    // cannot serve: stream, TLS stream, simulated stream and connected
    // datagram sockets only (no DTLS).
    int Attach(CSock* socket);
    CSock* Detach();
    void WaitException(long id);
    // Called with (frame info packet, info value, frame bytes) after each frame.
    bool AttachSendProc(SendProc proc);
    bool DetachSendProc();
    void SetSendTimeout(unsigned seconds);
    // 0 to 7; a negative channel enables all. Others are refused (logged).
    void SetSendChannel(int channel);
    void DisableSendChannel(int channel);
    // Bytes sent (in the buffer's byte space), -1 on a socket failure or
    // without a socket.
    std::int64_t Send(CFrame* frame, std::uint64_t unused);
    // Queued before the next frame; beyond 4096 bytes in all, dropped.
    void SendOtherData(const char* data, int len);
    // The unsent rest of the packet it stopped in: the bytes copied, 0 when
    // not inside a packet, -1 when `len` is too small.
    int GetTailPacket(char* buf, int len);

    int handle_close(CNetHandler* handler) override;

private:
    CMediaStreamSender();
    ~CMediaStreamSender() override;
    int CheckOtherData();
    void CompleteFrame();
    static void NotifyException(CMediaStreamSender& self, long receiver);

    friend CMediaStreamSender*& MediaSenderLink(CMediaStreamSender* sender);
    friend void MediaSenderRestart(CMediaStreamSender& sender);
    friend CFrame* MediaSenderFrame(CMediaStreamSender* sender);
    friend bool MediaSenderJoin(CMediaStreamSender& sender, CFrame& current, std::int64_t bytesPut, int lowestLevel);
    SMediaStreamSender* m_sender;
};

// The process's auto-send timer handler.
class WIRECRAFT_API CSenderHandler : public CNetHandler {
public:
    explicit CSenderHandler(std::int64_t periodMs);
    std::int64_t handle_timeout(long timerId) override;
    int handle_close(CNetHandler* handler) override;
    long Arm();

private:
    long m_timer = -1;
    std::int64_t m_period;
};

} // namespace Wirecraft
} // namespace Varnak

#include "TcpClient.h"

#include "AmbixLog.h"
#include "AmbixSession.h"
#include "AmbixTiming.h"
#include "WireMessage.h"

#include <bedrock/Time.h>
#include <wirecraft/SockAddr.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace Varnak::Wirecraft;

namespace Climolink {
namespace {

const unsigned kRecvBufferSize = 0x100000;
const int kConnectMs = 5000;
const int kAnswerMs = 5000;
const int kSpinMicroseconds = 200;
const int kLockTryMicroseconds = 5;
// The largest answer a caller reads itself (TakeOwnAnswer).
const int kOwnAnswerBytes = 4096;
// Times the socket turning readable may start a short look for the answer
// during one request (other traffic, such as notifications, also does).
const int kSocketWakes = 4;

// An eventfd of the calling thread, made at its first request: the reactor
// signals it when the request is answered. -1 when none could be made (the
// caller then waits on the connection's condition alone).
class ThreadWakeFd {
public:
    ThreadWakeFd() : m_fd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
    ~ThreadWakeFd()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    ThreadWakeFd(const ThreadWakeFd&) = delete;
    ThreadWakeFd& operator=(const ThreadWakeFd&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

int CallerWakeFd()
{
    thread_local ThreadWakeFd wake;
    return wake.fd();
}

// Called after bAnswered or the connection's end was set; only a caller that
// went to sleep needs the write (both flags are sequentially consistent, so
// either the caller sees the answer or this sees the caller asleep).
void Signal(const AmbixRequest* request)
{
    if (request->nWakeFd < 0 || !request->bSleeping.load())
        return;
    const std::uint64_t one = 1;
    ssize_t written;
    do
        written = write(request->nWakeFd, &one, sizeof one);
    while (written < 0 && errno == EINTR);
}

// Takes back a signal left on the caller's wake-up, so its next request starts clear.
void Drain(int wakeFd)
{
    std::uint64_t value;
    if (wakeFd >= 0)
        while (read(wakeFd, &value, sizeof value) < 0 && errno == EINTR) {
        }
}

// One step of a short busy wait.
inline void CpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

void SpinFor(const AmbixRequest* request, int microseconds)
{
    const auto spinUntil = std::chrono::steady_clock::now() + std::chrono::microseconds(microseconds);
    while (!request->bAnswered.load() && std::chrono::steady_clock::now() < spinUntil)
        std::this_thread::yield();
}

} // namespace

CTcpClient::CTcpClient() : m_lastRecvTick(Varnak::Bedrock::CTime::getCurrentMilliSecond()) {}

CTcpClient::~CTcpClient() = default;

void CTcpClient::SetConnectState(ConnectState state)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_connectState == ConnectState::Pending)
        m_connectState = state;
    m_changed.notify_all();
}

int CTcpClient::Connect(const char* ip, int port)
{
    CSockAddrIPv4 address(ip, static_cast<unsigned short>(port));
    if (!address.IsValid() || m_sock.Connect(address) != 0) {
        AMBIX_INFO("连接失败\n");
        SetConnectState(ConnectState::Failed);
        return -1;
    }
    RegisterSock(m_sock, SOCK_MASK_READ | SOCK_MASK_WRITE, kConnectMs * 1000);
    std::unique_lock<std::mutex> lock(m_lock);
    m_changed.wait_for(lock, Scaled(kConnectMs), [this] { return m_connectState != ConnectState::Pending; });
    const bool up = m_connectState == ConnectState::Up;
    if (m_connectState == ConnectState::Pending)
        m_connectState = ConnectState::Failed;
    lock.unlock();
    return up ? 0 : -1;
}

int CTcpClient::handle_output(int)
{
    const int status = m_sock.GetConnectStatus();
    AMBIX_TRACE("写数据,status=%d\n", status);
    if (status != 0) {
        AMBIX_INFO("连接失败！ \n");
        RemoveSock(m_sock);
        SetConnectState(ConnectState::Failed);
        return -1;
    }
    AMBIX_TRACE("连接成功!\n");
    UnregisterSock(m_sock, SOCK_MASK_WRITE);
    SetConnectState(ConnectState::Up);
    return -1;
}

int CTcpClient::handle_output_timeout(int)
{
    AMBIX_INFO("写超时\n");
    SetConnectState(ConnectState::Failed);
    return -1;
}

int CTcpClient::handle_input_timeout(int)
{
    AMBIX_TRACE("读超时\n");
    return -1;
}

int CTcpClient::handle_exception(int)
{
    AMBIX_INFO("异常\n");
    RemoveSock(m_sock);
    MarkClosed();
    return -1;
}

int CTcpClient::handle_input(int)
{
    std::lock_guard<std::mutex> input(m_inputLock);
    if (m_disconnected)
        return -1;
    if (!m_pRecvBuf)
        m_pRecvBuf.reset(new char[kRecvBufferSize]);
    for (;;) {
        const int n = m_sock.Recv(m_pRecvBuf.get(), kRecvBufferSize);
        AMBIX_TRACE("recv:%.*s,nRet:%d\n", n > 0 ? n : 0, m_pRecvBuf.get(), n);
        if (n < 0) {
            // The peer closed or the connection failed: an ever-readable
            // socket must leave the reactor, and nobody waits for answers.
            RemoveSock(m_sock);
            MarkClosed();
            break;
        }
        if (n == 0)
            break;
        m_lastRecvTick.store(Varnak::Bedrock::CTime::getCurrentMilliSecond());
        for (const std::string& message : m_assembler.Feed(m_pRecvBuf.get(), static_cast<std::size_t>(n)))
            OnMessage(message);
        if (static_cast<unsigned>(n) < kRecvBufferSize)
            break;
    }
    return -1;
}

void CTcpClient::OnMessage(const std::string& text)
{
    const WireMessage message = ParseWireMessage(text);
    if (message.kind == WireMessage::Kind::Notify) {
        if (CAmbixSession* session = m_pSession.load())
            session->OnNotify(message.body.c_str());
        return;
    }
    if (message.kind == WireMessage::Kind::Answer)
        OnAnswer(message);
}

bool CTcpClient::TakeOwnAnswer(const AmbixRequest* request)
{
    std::unique_lock<std::mutex> input(m_inputLock, std::try_to_lock);
    if (!input.owns_lock() || m_disconnected || m_assembler.Pending() != 0 || m_assembler.Skipping())
        return false;
    char bytes[kOwnAnswerBytes];
    const int fd = m_sock.GetHandle();
    const ssize_t peeked = recv(fd, bytes, sizeof bytes, MSG_PEEK | MSG_DONTWAIT);
    // Exactly one whole message, nothing before or after its NUL.
    if (peeked <= 1 || bytes[peeked - 1] != '\0' ||
        std::memchr(bytes, '\0', static_cast<std::size_t>(peeked - 1)) != nullptr)
        return false;
    const WireMessage message = ParseWireMessage(std::string(bytes, static_cast<std::size_t>(peeked - 1)));
    if (message.kind != WireMessage::Kind::Answer)
        return false;
    const ssize_t taken = recv(fd, bytes, static_cast<std::size_t>(peeked), MSG_DONTWAIT);
    if (taken <= 0)
        return false; // still there for the reactor
    m_lastRecvTick.store(Varnak::Bedrock::CTime::getCurrentMilliSecond());
    if (taken == peeked) {
        OnAnswer(message);
    } else {
        // Part of the message (cannot happen while the input lock is held):
        // kept for the reactor to complete.
        m_assembler.Feed(bytes, static_cast<std::size_t>(taken));
    }
    return request->bAnswered.load();
}

void CTcpClient::OnAnswer(const WireMessage& message)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Nobody waits for Register's answer (number 99): it finds no request.
    auto it = std::find_if(m_pending.begin(), m_pending.end(), [&](const AmbixRequest* request) {
        return request->nSeq == message.seq && !request->bAnswered;
    });
    if (it == m_pending.end())
        return;
    (*it)->nCode = message.code;
    (*it)->strBody = message.body;
    (*it)->bAnswered = true;
    Signal(*it);
    m_changed.notify_all();
}

bool CTcpClient::IsConnected()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return !m_closed && m_connectState == ConnectState::Up;
}

void CTcpClient::MarkClosed()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_closed = true;
    if (m_connectState == ConnectState::Pending)
        m_connectState = ConnectState::Failed; // a refused attempt can show as readable first
    for (const AmbixRequest* request : m_pending)
        Signal(request);
    m_changed.notify_all();
}

int CTcpClient::SendAndWait(const std::string& text, AmbixRequest* request)
{
    request->nWakeFd = CallerWakeFd();
    int sockFd = -1;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_closed || m_connectState != ConnectState::Up)
            return -1;
        m_pending.push_back(request);
        sockFd = m_sock.GetHandle();
    }
    const bool sent = SendBytes(text);
    const auto deadline = std::chrono::steady_clock::now() + Scaled(kAnswerMs);
    if (sent) {
        // A loopback or LAN answer often comes within microseconds: look for
        // it briefly before sleeping, which saves the wake-up of the caller.
        SpinFor(request, kSpinMicroseconds);
        if (!request->bAnswered.load())
            WaitForAnswer(request, sockFd, deadline);
    }
    std::unique_lock<std::mutex> lock = LockAfterAnswer();
    if (sent)
        m_changed.wait_until(lock, deadline, [&] { return request->bAnswered.load() || m_closed; });
    m_pending.remove(request);
    // Nothing signals the request any more.
    if (request->bSleeping.load())
        Drain(request->nWakeFd);
    return request->bAnswered ? 0 : -1;
}

bool CTcpClient::SendBytes(const std::string& text)
{
    std::lock_guard<std::mutex> send(m_sendLock);
    return m_sock.Send_n(text.data(), static_cast<unsigned>(text.size()),
                         static_cast<int>(Scaled(kAnswerMs).count() * 1000)) == static_cast<int>(text.size());
}

int CTcpClient::SendOnly(const std::string& text)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_closed || m_connectState != ConnectState::Up)
            return -1;
    }
    return SendBytes(text) ? 0 : -1;
}

std::unique_lock<std::mutex> CTcpClient::LockAfterAnswer()
{
    // The reactor marks the answer under this lock and keeps it a moment
    // longer to signal the wake-up (a system call); a caller that saw the
    // answer while looking for it found the lock taken about one time in
    // five. Sleeping on it costs one more wake-up before the answer is
    // returned, so the caller tries for a few microseconds first (without
    // yielding: a yield on a busy machine can give the processor away for
    // far longer than the reactor keeps the lock).
    std::unique_lock<std::mutex> lock(m_lock, std::try_to_lock);
    const auto tryUntil = std::chrono::steady_clock::now() + std::chrono::microseconds(kLockTryMicroseconds);
    while (!lock.owns_lock() && std::chrono::steady_clock::now() < tryUntil) {
        CpuRelax();
        lock.try_lock();
    }
    if (!lock.owns_lock())
        lock.lock();
    return lock;
}

void CTcpClient::WaitForAnswer(AmbixRequest* request, int sockFd, std::chrono::steady_clock::time_point deadline)
{
    if (request->nWakeFd < 0)
        return; // the condition alone
    // The answer's bytes wake this thread and a reactor thread at once; this
    // one then looks for the answer briefly, so the reactor's hand-over costs
    // no second wake-up in a row. The wake-up fd ends the wait in any case.
    int socketWakes = sockFd >= 0 ? kSocketWakes : 0;
    request->bSleeping.store(true);
    {
        std::lock_guard<std::mutex> lock(m_lock); // a MarkClosed before this did not signal
        if (m_closed)
            return;
    }
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || request->bAnswered.load())
            return;
        pollfd fds[2] = {{request->nWakeFd, POLLIN, 0}, {sockFd, POLLIN, 0}};
        const int ready = poll(fds, socketWakes > 0 ? 2 : 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0 || (fds[0].revents & POLLIN) != 0)
            return;
        if (fds[1].revents != 0) {
            --socketWakes;
            if (TakeOwnAnswer(request))
                return;
            SpinFor(request, kSpinMicroseconds);
        }
    }
}

int CTcpClient::Disconnect()
{
    std::lock_guard<std::mutex> input(m_inputLock);
    if (m_disconnected)
        return 0;
    m_disconnected = true;
    m_pSession.store(nullptr);
    RemoveSock(m_sock);
    MarkClosed();
    AMBIX_TRACE("******Close()\n");
    Close();
    return 0;
}

int CTcpClient::handle_close(CNetHandler*)
{
    AMBIX_TRACE("******销毁this\n");
    delete this;
    return 0;
}

} // namespace Climolink

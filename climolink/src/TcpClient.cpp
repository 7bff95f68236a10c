#include "TcpClient.h"

#include "AmbixLog.h"
#include "AmbixSession.h"
#include "AmbixTiming.h"
#include "WireMessage.h"

#include <bedrock/Time.h>
#include <wirecraft/SockAddr.h>

#include <algorithm>
#include <chrono>
#include <thread>

using namespace Varnak::Wirecraft;

namespace Climolink {
namespace {

const unsigned kRecvBufferSize = 0x100000;
const int kConnectMs = 5000;
const int kAnswerMs = 5000;
const int kSpinMicroseconds = 200;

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
    if (message.kind != WireMessage::Kind::Answer)
        return;
    std::lock_guard<std::mutex> lock(m_lock);
    // Register always uses one number: the oldest waiting request takes the answer.
    auto it = std::find_if(m_pending.begin(), m_pending.end(), [&](const AmbixRequest* request) {
        return request->nSeq == message.seq && !request->bAnswered;
    });
    if (it == m_pending.end())
        return;
    (*it)->nCode = message.code;
    (*it)->strBody = message.body;
    (*it)->bAnswered = true;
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
    m_changed.notify_all();
}

int CTcpClient::SendAndWait(const std::string& text, AmbixRequest* request)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_closed || m_connectState != ConnectState::Up)
            return -1;
        m_pending.push_back(request);
    }
    int sent = -1;
    {
        std::lock_guard<std::mutex> send(m_sendLock);
        sent = m_sock.Send_n(text.data(), static_cast<unsigned>(text.size()),
                             static_cast<int>(Scaled(kAnswerMs).count() * 1000));
    }
    if (sent == static_cast<int>(text.size())) {
        // A loopback or LAN answer often comes within microseconds: look for
        // it briefly before sleeping, which saves the wake-up of the caller.
        const auto spinUntil = std::chrono::steady_clock::now() + std::chrono::microseconds(kSpinMicroseconds);
        while (!request->bAnswered.load() && std::chrono::steady_clock::now() < spinUntil)
            std::this_thread::yield();
    }
    std::unique_lock<std::mutex> lock(m_lock);
    if (sent == static_cast<int>(text.size()))
        m_changed.wait_for(lock, Scaled(kAnswerMs), [&] { return request->bAnswered.load() || m_closed; });
    m_pending.remove(request);
    return request->bAnswered ? 0 : -1;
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

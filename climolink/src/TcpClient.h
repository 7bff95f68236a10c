#pragma once

#include "MessageAssembler.h"
#include "WireMessage.h"

#include <wirecraft/NetHandler.h>
#include <wirecraft/SockStream.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>

namespace Climolink {

class CAmbixSession;

// One request waiting for its answer; lives on the requesting thread's stack.
struct AmbixRequest {
    int nSeq = 0;
    int nCode = 0;                      // 404 when the answer carries no code
    std::string strBody;                // the answer's body line
    std::atomic<bool> bAnswered{false}; // written under the connection's lock
    int nWakeFd = -1;                   // the caller's wake-up, signalled once answered or closed
    std::atomic<bool> bSleeping{false}; // the caller waits on nWakeFd (a signal is needed)
};

// The TCP connection to one controller: a reactor handler of the network
// framework's public pool. Callers send a request and wait for the answer
// with its sequence number; a reactor thread reads, cuts the stream into
// messages and completes waiting requests or hands notifications to the
// session. It is reference counted: its session holds one reference, and it
// deletes itself when the last one goes after Disconnect.
class CTcpClient : public Varnak::Wirecraft::CNetHandler {
public:
    CTcpClient();

    // 0 once connected within the (scaled) 5 s, -1 when refused, failed or late.
    int Connect(const char* ip, int port);
    // Ends the connection: no input is handled once it returns, waiting and
    // later requests fail at once. Always 0.
    int Disconnect();
    // text holds the request and its NUL. 0 when the answer came within the
    // (scaled) 5000 ms, -1 on a send failure, a time-out or a lost connection.
    int SendAndWait(const std::string& text, AmbixRequest* request);
    // Sends a request whose answer nobody waits for (it is dropped when it
    // comes). 0 once sent whole, -1 on a send failure or a lost connection.
    int SendOnly(const std::string& text);
    // Bedrock's monotonic milliseconds at the last bytes received (or at construction).
    std::uint64_t GetLastRecvTick() const { return m_lastRecvTick.load(); }
    // False once the connection is gone (closed by either side or failed).
    bool IsConnected();
    void SetSession(CAmbixSession* session) { m_pSession.store(session); }

    int handle_input(int fd) override;
    int handle_output(int fd) override;
    int handle_exception(int fd) override;
    int handle_input_timeout(int fd) override;
    int handle_output_timeout(int fd) override;
    int handle_close(Varnak::Wirecraft::CNetHandler* handler) override;

private:
    enum class ConnectState {
        Pending,
        Up,
        Failed
    };

    ~CTcpClient() override;
    void OnMessage(const std::string& text);
    // Completes the waiting request the answer is for, under m_lock.
    void OnAnswer(const WireMessage& message);
    // Reads the answer on the calling thread when the socket holds exactly
    // one whole answer and nothing else: the caller, woken by its bytes, then
    // needs no reactor thread to wake as well (a sleeping core takes tens of
    // microseconds to wake on an idle machine, which the answer paid). All
    // else (a notification, part of a message, more than one message, the
    // input lock taken) stays for the reactor, which hands notifications on
    // in their order and on its own threads. True once request is answered.
    bool TakeOwnAnswer(const AmbixRequest* request);
    // The socket is gone: every waiting request fails now, later ones at once.
    void MarkClosed();
    void SetConnectState(ConnectState state);
    // Writes the request's bytes, one request at a time; true once all went.
    bool SendBytes(const std::string& text);
    // m_lock, taken without sleeping while the reactor finishes with an answer.
    std::unique_lock<std::mutex> LockAfterAnswer();
    // Waits until the request is answered or the connection is gone, at most
    // until deadline, watching the socket as well as the request's wake-up.
    void WaitForAnswer(AmbixRequest* request, int sockFd, std::chrono::steady_clock::time_point deadline);

    Varnak::Wirecraft::CSockStream m_sock;
    std::mutex m_inputLock; // held by handle_input for its whole run and by Disconnect
    bool m_disconnected = false;
    std::unique_ptr<char[]> m_pRecvBuf; // allocated at the first input, never cleared
    MessageAssembler m_assembler;

    std::mutex m_lock; // guards what follows
    std::condition_variable m_changed;
    ConnectState m_connectState = ConnectState::Pending;
    bool m_closed = false;
    std::list<AmbixRequest*> m_pending;

    std::mutex m_sendLock; // one request's bytes at a time
    std::atomic<std::uint64_t> m_lastRecvTick;
    std::atomic<CAmbixSession*> m_pSession{nullptr};
};

} // namespace Climolink

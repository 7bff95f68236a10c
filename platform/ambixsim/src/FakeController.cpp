/*
 * Runs the fake controller's TCP side: one thread polls the listener and the connections, cuts the
 * input into messages ending in a zero byte, and answers them. Serve passes each message to
 * Handle, or parks it in m_held until ReleaseHeld hands it over on the caller's thread. Handle
 * applies the set faults, gets the body from Answer, writes the response and then sends notices to
 * the subscribers. Drift and Flap change devices between polls. Shared state is guarded by
 * m_mutex, which is not recursive, so code holding it must use NotifyLocked and not Notify. Only
 * the serving thread, or Stop after joining it, frees connections.
 */
#include <ambixsim/FakeController.h>

#include "SimState.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

namespace AmbixSim {
namespace {

// The steady clock keeps drift and flapping even when the system time is changed.
long long NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

// One accepted client. input holds bytes received but not yet cut into messages. closed only marks
// the connection: the descriptor stays open until ReleaseClosed or Stop, so its number cannot be
// reused while a poll list still names it.
struct FakeController::Connection {
    int fd = -1;
    std::string input;
    bool subscribed = false;
    bool closed = false;
};

FakeController::FakeController(std::vector<SimDevice> devices) : m_devices(std::move(devices)) {}

FakeController::~FakeController()
{
    // Joins the thread first; destroying a std::thread that is still joinable would end the
    // program.
    Stop();
}

bool FakeController::OpenListener()
{
    // Non-blocking, because Accept takes clients in a loop until none is waiting, with the mutex
    // held.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<unsigned short>(m_port));
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 64) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return false;
    }
    // With port 0 this is where the chosen port becomes known. Keeping it lets Port() report it
    // and lets SetFault reopen the same port after Refuse.
    m_port = ntohs(address.sin_port);
    m_listener = fd;
    return true;
}

bool FakeController::Start(int port)
{
    // A running controller is not started twice; Stop must come first.
    if (m_thread.joinable())
        return false;
    m_port = port;
    if (::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    if (!OpenListener()) {
        ::close(m_wake[0]);
        ::close(m_wake[1]);
        return false;
    }
    m_stop = false;
    // Makes the first drift wait a full period. This is set before the thread starts, as Run reads
    // it.
    m_lastDrift = NowMs();
    m_thread = std::thread(&FakeController::Run, this);
    return true;
}

// Does nothing when not running. Devices, scenes and recorded requests are kept, so a later Start
// goes on with them.
void FakeController::Stop()
{
    if (!m_thread.joinable())
        return;
    // The flag must be set before the wake-up byte, so that the woken loop sees it. The join comes
    // before the lock because the thread needs the mutex to finish its pass.
    m_stop = true;
    const char byte = 0;
    (void)!::write(m_wake[1], &byte, 1);
    m_thread.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& c : m_connections)
        ::close(c->fd);
    m_connections.clear();
    // Held requests point into the connections just freed, so they go too.
    m_held.clear();
    if (m_listener >= 0)
        ::close(m_listener);
    m_listener = -1;
    ::close(m_wake[0]);
    ::close(m_wake[1]);
}

void FakeController::SetFault(Fault fault)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fault = fault;
    if (fault == Fault::Refuse && m_listener >= 0) {
        ::shutdown(m_listener, SHUT_RDWR); // stops listening now, even while polled
        ::close(m_listener);
        // -1 keeps Run from polling the listener and makes Accept return. Connections already open
        // stay open.
        m_listener = -1;
    } else if (fault != Fault::Refuse && m_listener < 0 && m_thread.joinable()) {
        OpenListener();
    }
    // Wakes the poll so that Run builds its list anew with the changed listener.
    const char byte = 0;
    (void)!::write(m_wake[1], &byte, 1);
}

void FakeController::SetAnswerCode(int code)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answerCode = code;
}

void FakeController::FailNextAnswers(int count, int code, const std::string& action)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failCount = count;
    m_failCode = code;
    m_failAction = action;
}

void FakeController::SetControlResult(int result)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_controlResult = result;
}

void FakeController::SetDriftPeriodMs(int periodMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_driftPeriodMs = periodMs;
}

void FakeController::SetTimeScale(double scale)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_timeScale = scale;
}

void FakeController::SetAnswerDelayUs(int delayUs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answerDelayUs = std::max(0, delayUs);
}

namespace {

// The match is a plain text search in the message, so a request is held only if it writes the
// element exactly like this, without spaces or attributes.
std::string DeviceIdElement(const std::string& id)
{
    return "<DeviceID>" + id + "</DeviceID>";
}

} // namespace

void FakeController::HoldAnswersNaming(const std::string& id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_holdNaming.push_back(DeviceIdElement(id));
}

void FakeController::HoldSceneModeAnswers()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // What marks them: the action of plan management, the device type of a plan run.
    m_holdNaming.push_back("\r\nAction:ConfigSceneMode\r\n");
    m_holdNaming.push_back("<DeviceType>SceneMode</DeviceType>");
}

void FakeController::HoldDeviceListAnswers()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The line breaks on both sides make this match a whole header line, not a longer action name
    // or text inside a value.
    m_holdNaming.push_back("\r\nAction:GetDeviceList\r\n");
}

int FakeController::Held() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_held.size());
}

// Runs Handle on the caller's thread with the mutex held, so the answers are out when this
// returns. An id matches only marks set by HoldAnswersNaming; the scene-mode and device-list marks
// are released by the empty id alone.
void FakeController::ReleaseHeld(const std::string& id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::string naming = id.empty() ? std::string() : DeviceIdElement(id);
    const auto released = [&](const std::string& element) { return naming.empty() || element == naming; };
    m_holdNaming.erase(std::remove_if(m_holdNaming.begin(), m_holdNaming.end(), released), m_holdNaming.end());
    // The released requests leave m_held before they are answered. The closed flag is tested for
    // each one in turn, because answering one may close the connection that the next came from.
    std::vector<HeldRequest> answer;
    for (auto held = m_held.begin(); held != m_held.end();) {
        if (released(held->naming)) {
            answer.push_back(std::move(*held));
            held = m_held.erase(held);
        } else {
            ++held;
        }
    }
    // A connection's held requests go with it (ReleaseClosed, Stop).
    for (const HeldRequest& held : answer)
        if (!held.connection->closed)
            Handle(*held.connection, held.message);
}

std::vector<SeenRequest> FakeController::Requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

void FakeController::ClearRequests()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requests.clear();
}

int FakeController::Connections() const
{
    return CountOpen(false);
}

int FakeController::Subscribers() const
{
    return CountOpen(true);
}

// Takes the mutex itself, so it must not be called with the mutex held. Connections marked closed
// but not yet freed are not counted.
int FakeController::CountOpen(bool subscribedOnly) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int count = 0;
    for (const auto& c : m_connections)
        count += !c->closed && (c->subscribed || !subscribedOnly) ? 1 : 0;
    return count;
}

// Copies the state under the lock, so the caller's copy does not follow later changes. *out is
// untouched when nothing is found.
bool FakeController::Find(const std::string& id, SimDevice* out) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const SimDevice& d : m_devices)
        if (d.id == id) {
            *out = d;
            return true;
        }
    return false;
}

std::vector<SimScene> FakeController::Scenes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_scenes;
}

bool FakeController::SetSceneId(const std::string& id, const std::string& newId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (SimScene& scene : m_scenes)
        if (scene.id == id) {
            scene.id = newId;
            return true;
        }
    return false;
}

std::string FakeController::AddScene(const std::string& name, const std::vector<std::string>& steps)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    SimScene scene;
    scene.id = "scene-" + std::to_string(m_nextScene++);
    scene.name = name;
    scene.steps = steps;
    m_scenes.push_back(scene);
    return scene.id;
}

// Sends one message with the zero byte that ends it; m_mutex must be held. MSG_NOSIGNAL makes a
// vanished peer an error return instead of a SIGPIPE that would end the process.
void FakeController::Write(Connection& connection, const std::string& message)
{
    if (connection.closed)
        return;
    std::string bytes = message;
    bytes.push_back('\0');
    if (m_fault == Fault::SplitFrames && bytes.size() > 1) {
        // A 9-character message is 10 bytes with its end byte and goes out as 5 and 5. The pause
        // is about 5 ms at scale 1, and the mutex stays held through it, so no other message can
        // land between the pieces.
        const std::size_t half = bytes.size() / 2;
        ::send(connection.fd, bytes.data(), half, MSG_NOSIGNAL);
        std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long long>(5000 * m_timeScale) + 1));
        ::send(connection.fd, bytes.data() + half, bytes.size() - half, MSG_NOSIGNAL);
        return;
    }
    ::send(connection.fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

void FakeController::Notify(const std::string& body)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    NotifyLocked(body);
}

void FakeController::NotifyOnSubscribe(const std::string& body)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_subscribeNotice = body;
}

void FakeController::NotifyLocked(const std::string& body)
{
    if (m_fault == Fault::Silence)
        return;
    // Closed connections are still in the list here; Write skips them.
    for (auto& c : m_connections)
        if (c->subscribed)
            Write(*c, "NOTIFY\r\nSeq:0\r\n" + body);
}

// Adds no end byte and ignores the fault setting, so the caller must include a zero byte where a
// message should end.
void FakeController::SendRaw(const std::string& bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& c : m_connections)
        if (!c->closed)
            ::send(c->fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

void FakeController::Run()
{
    while (!m_stop) {
        std::vector<pollfd> fds;
        // Runs parallel to fds: null stands for the wake pipe at index 0 and for the listener. The
        // raw pointers outlive the unlocked poll because connections are freed only later in this
        // same loop.
        std::vector<Connection*> owners;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            fds.push_back(pollfd{m_wake[0], POLLIN, 0});
            owners.push_back(nullptr);
            if (m_listener >= 0) {
                fds.push_back(pollfd{m_listener, POLLIN, 0});
                owners.push_back(nullptr);
            }
            for (auto& c : m_connections)
                if (!c->closed) {
                    fds.push_back(pollfd{c->fd, POLLIN, 0});
                    owners.push_back(c.get());
                }
        }
        ::poll(fds.data(), fds.size(), 10);
        // Poll waits at most 10 ms, which also gives Drift and Flap their regular turn. The pipe
        // is non-blocking, so this read loop ends once it is empty; a byte left in it would make
        // each later poll return at once.
        char drain[64];
        while (::read(m_wake[0], drain, sizeof drain) > 0) {
        }
        for (std::size_t i = 1; i < fds.size(); ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            if (owners[i])
                Serve(*owners[i]);
            else
                Accept();
        }
        ReleaseClosed();
        Drift();
        Flap();
    }
}

void FakeController::ReleaseClosed()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto c = m_connections.begin(); c != m_connections.end();) {
        if ((*c)->closed) {
            // Held requests keep a raw pointer to their connection, so they must be dropped before
            // it is erased.
            const Connection* gone = c->get();
            m_held.erase(std::remove_if(m_held.begin(), m_held.end(),
                                        [gone](const HeldRequest& held) { return held.connection == gone; }),
                         m_held.end());
            ::close((*c)->fd);
            c = m_connections.erase(c);
        } else {
            ++c;
        }
    }
}

void FakeController::Accept()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // SetFault may have closed the listener after the poll list was built.
    if (m_listener < 0)
        return;
    for (;;) {
        // Accepted sockets are left blocking, so sends wait for room; that is why Serve reads with
        // MSG_DONTWAIT.
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            return;
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        auto connection = std::make_unique<Connection>();
        connection->fd = fd;
        m_connections.push_back(std::move(connection));
    }
}

void FakeController::Serve(Connection& connection)
{
    char buffer[65536];
    const ssize_t n = ::recv(connection.fd, buffer, sizeof buffer, MSG_DONTWAIT);
    std::unique_lock<std::mutex> lock(m_mutex);
    // 0 means the peer closed its side. EAGAIN or EWOULDBLOCK means there is nothing to read now,
    // and the connection stays.
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
        connection.closed = true;
        return;
    }
    if (n < 0)
        return;
    connection.input.append(buffer, static_cast<std::size_t>(n));
    std::string::size_type nul;
    // One read may bring several messages or part of one; what follows the last zero byte waits in
    // input for the next read. closed is tested each time because Handle may close the connection.
    while (!connection.closed && (nul = connection.input.find('\0')) != std::string::npos) {
        const std::string message = connection.input.substr(0, nul);
        connection.input.erase(0, nul + 1);
        if (m_answerDelayUs > 0) {
            // Connections are released only by this thread (ReleaseClosed, Stop after the join).
            const std::chrono::microseconds delay(m_answerDelayUs);
            // Tests can call in during the wait. The message is already out of input, and the hold
            // marks are searched only after relocking, so a hold set meanwhile still applies.
            lock.unlock();
            std::this_thread::sleep_for(delay);
            lock.lock();
        }
        const auto naming = std::find_if(m_holdNaming.begin(), m_holdNaming.end(), [&](const std::string& element) {
            return message.find(element) != std::string::npos;
        });
        if (naming != m_holdNaming.end()) {
            // Only this request waits: later ones from the same connection go on and may be
            // answered before it. It appears in Requests() only once released, since Handle does
            // the recording.
            m_held.push_back(HeldRequest{&connection, *naming, message});
            continue;
        }
        Handle(connection, message);
    }
}

// Carries out one whole message with m_mutex held, called by Serve or ReleaseHeld. Without a blank
// line the message is all header and the body is empty; without a "Seq:" the answer carries -1.
void FakeController::Handle(Connection& connection, const std::string& message)
{
    SeenRequest seen;
    const std::string::size_type split = message.find("\r\n\r\n");
    const std::string header = message.substr(0, split);
    seen.body = split == std::string::npos ? std::string() : message.substr(split + 4);
    const std::string::size_type seq = header.find("Seq:");
    const std::string::size_type action = header.find("Action:");
    if (seq != std::string::npos)
        seen.seq = std::atoi(header.c_str() + seq + 4);
    // "Action:" has 7 characters. If it starts at 20 and its line ends at 34, the name is 34 - 20
    // - 7 = 7 characters from 27, as in "Control". On the last header line find gives npos, and
    // substr then takes the rest.
    if (action != std::string::npos)
        seen.action = header.substr(action + 7, header.find("\r\n", action) - action - 7);

    if (seen.action == "Subscribe" && m_fault != Fault::Silence) {
        XMLDocument doc;
        doc.Parse(seen.body.c_str());
        connection.subscribed = Number(doc.RootElement(), "Status", 0) == 1;
    }
    // A code from SetAnswerCode changes just the number, and the request is still carried out. A
    // failure from FailNextAnswers skips Answer, so nothing changes and the body is empty. With a
    // count of 2 for "Control", two Control requests fail and the third works, while other actions
    // do not use up the count.
    int code = m_answerCode ? m_answerCode : 200;
    const bool failed =
        m_fault != Fault::Silence && m_failCount > 0 && (m_failAction.empty() || m_failAction == seen.action);
    if (failed) {
        --m_failCount;
        code = m_failCode;
    }
    std::vector<std::string> notices;
    const std::string body = m_fault == Fault::Silence || failed
                                 ? std::string()
                                 : Answer(seen.action, seen.body, &notices, &seen.methods);
    // Recorded before the faults act, so tests also see requests that got silence, garbage or half
    // an answer.
    m_requests.push_back(seen);
    if (m_fault == Fault::Silence)
        return;
    if (m_fault == Fault::Garbage) {
        Write(connection, "\x7f\x01garbage <<< >>>");
        return;
    }
    const std::string answer = "RESPONSE\r\nCode:" + std::to_string(code) +
                               "\r\nSeq:" + std::to_string(seen.seq) + "\r\n" + body;
    if (m_fault == Fault::CloseMidMessage) {
        ::send(connection.fd, answer.data(), answer.size() / 2, MSG_NOSIGNAL);
        ::shutdown(connection.fd, SHUT_RDWR);
        connection.closed = true;
        return;
    }
    if (seen.action == "Subscribe" && connection.subscribed && !failed && !m_subscribeNotice.empty())
        Write(connection, "NOTIFY\r\nSeq:0\r\n" + m_subscribeNotice);
    // The answer goes first, then the notices, which reach all subscribers including the sender if
    // it subscribed.
    Write(connection, answer);
    for (const std::string& notice : notices)
        NotifyLocked(notice);
}

void FakeController::Drift()
{
    std::vector<std::string> notices;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const long long period = static_cast<long long>(m_driftPeriodMs * m_timeScale);
        if (m_driftPeriodMs <= 0 || NowMs() - m_lastDrift < period || m_fault == Fault::Silence)
            return;
        m_lastDrift = NowMs();
        // The sign follows the clock's period number. With a period of 1000, a drift at 5200 is in
        // period 5, which is odd, so 26 degrees becomes 27 and humidity 45 becomes 44; one in
        // period 6 moves them back. The check for 0 avoids dividing by a period that the scale
        // reduced to nothing.
        const int step = (m_lastDrift / (period > 0 ? period : 1)) % 2 ? 1 : -1;
        for (SimDevice& d : m_devices)
            if (d.type == "EnvironmentMonitor") {
                d.temperature += step;
                d.humidity -= step;
                d.pm25 += step;
                notices.push_back(DeviceNotice(d));
            }
    }
    // Sent outside the block above because Notify takes the mutex again.
    for (const std::string& notice : notices)
        Notify(notice);
}

bool FakeController::SetDeviceOnline(const std::string& id, bool online)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (SimDevice& d : m_devices) {
        if (d.id != id)
            continue;
        // Setting the state it already has sends no notice but still returns true.
        if (d.online != (online ? 1 : 0)) {
            d.online = online ? 1 : 0;
            NotifyLocked(DeviceNotice(d));
        }
        return true;
    }
    return false;
}

void FakeController::Flap()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_fault == Fault::Silence)
        return;
    const long long now = NowMs();
    for (SimDevice& d : m_devices) {
        // The phase comes from the clock alone: with a period of 2000, 5000 falls in period 2
        // (online) and 7000 in period 3 (offline). A flapping device set by SetDeviceOnline is
        // therefore put back to its phase on the next pass.
        const long long period = static_cast<long long>(d.flapMs * m_timeScale);
        if (d.flapMs <= 0 || period <= 0)
            continue;
        // Online in even periods, offline in odd ones.
        const int online = (now / period) % 2 == 0 ? 1 : 0;
        if (d.online != online) {
            d.online = online;
            NotifyLocked(DeviceNotice(d));
        }
    }
}

} // namespace AmbixSim

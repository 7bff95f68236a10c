#pragma once

// A room-equipment controller of our own, a real TCP peer on 127.0.0.1: it
// answers every request of the controller protocol from the state of its
// devices and scenes, sends a NOTIFY to subscribed connections on every
// change, and lets tests inject faults and watch what it was sent.

#include <ambixsim/SimDevice.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace AmbixSim {

enum class Fault {
    None,
    Refuse,          // nothing listens: connects are refused
    CloseMidMessage, // the next answer stops halfway and the connection closes
    Garbage,         // answers are replaced by bytes of no protocol
    SplitFrames,     // every message goes out in pieces, a moment apart
    Silence,         // nothing is answered or sent at all
};

// One request as the controller received it.
struct SeenRequest {
    int seq = -1;
    std::string action;
    std::string body; // the XML body as sent
    // "Method(Param=value,...)" for each Method of a Control request, in order.
    std::vector<std::string> methods;
};

struct SimScene {
    std::string id;
    std::string name;
    std::vector<std::string> steps; // each a "Device" element, printed
};

class FakeController {
public:
    explicit FakeController(std::vector<SimDevice> devices = DefaultDevices());
    ~FakeController();
    FakeController(const FakeController&) = delete;
    FakeController& operator=(const FakeController&) = delete;

    // Listens on 127.0.0.1:port (0: any free port). False when it cannot.
    bool Start(int port = 0);
    void Stop();
    int Port() const { return m_port; }

    void SetFault(Fault fault);
    // Every answer carries this code (0: the normal 200).
    void SetAnswerCode(int code);
    // The next `count` answers to requests of `action` (any action when empty)
    // carry `code` and change nothing; later ones are answered as before.
    void FailNextAnswers(int count, int code = 500, const std::string& action = std::string());
    // Every control answer carries this Result (-1: the real outcome); a Result
    // other than 1 changes nothing.
    void SetControlResult(int result);
    // Environment readings drift every periodMs (scaled); 0 stops them.
    void SetDriftPeriodMs(int periodMs);
    // Scales the controller's own waits (drift, pauses between split pieces).
    void SetTimeScale(double scale);
    // Each request is answered this long after it arrived whole, as a
    // controller on the local network does (0: at once). The controller
    // serves one request at a time.
    void SetAnswerDelayUs(int delayUs);
    // Requests naming the device `id` (a DeviceID element) are taken in but
    // answered only by ReleaseHeld, from the state the devices have then;
    // other requests are answered meanwhile.
    void HoldAnswersNaming(const std::string& id);
    // Scene-mode requests (reading, creating, renaming and deleting plans,
    // and running one) are held as HoldAnswersNaming holds; ReleaseHeld()
    // answers them, and a closed connection drops them.
    void HoldSceneModeAnswers();
    // Device-list requests are held as HoldAnswersNaming holds (a controller
    // slow to list its devices); ReleaseHeld() answers them.
    void HoldDeviceListAnswers();
    // Requests held so far and not yet answered.
    int Held() const;
    // Answers the held requests naming `id` (every held one when empty) in
    // the order they came, and holds no more of them. Those of closed
    // connections are dropped.
    void ReleaseHeld(const std::string& id = std::string());

    std::vector<SeenRequest> Requests() const;
    void ClearRequests();
    int Connections() const;
    int Subscribers() const;
    bool Find(const std::string& id, SimDevice* out) const;
    std::vector<SimScene> Scenes() const;
    // Gives the scene `id` another ID; an empty one is answered as an empty
    // "ID" element (a controller that lost it). False when there is no such scene.
    bool SetSceneId(const std::string& id, const std::string& newId);
    // Stores a scene as a "New" request would (steps: printed "Device"
    // elements, as SimScene keeps them) and returns its new id.
    std::string AddScene(const std::string& name, const std::vector<std::string>& steps);
    // Takes a device offline or online again; a change is notified as the
    // device's state. False when there is no such device.
    bool SetDeviceOnline(const std::string& id, bool online);
    // Sends a NOTIFY with this body to every subscribed connection.
    void Notify(const std::string& body);
    // A NOTIFY with this body goes to each connection that subscribes, before
    // the subscription is answered (a controller reporting its state at once);
    // empty: none.
    void NotifyOnSubscribe(const std::string& body);
    // Sends these bytes, as they are and in one write, to every connection.
    void SendRaw(const std::string& bytes);

private:
    struct Connection;
    void Run();
    void Accept();
    void Serve(Connection& connection);
    void Handle(Connection& connection, const std::string& message);
    std::string Answer(const std::string& action, const std::string& body, std::vector<std::string>* notices,
                       std::vector<std::string>* methods);
    void Write(Connection& connection, const std::string& message);
    // Notify's body, m_mutex held.
    void NotifyLocked(const std::string& body);
    void Drift();
    // Devices with a flapMs go offline and online in turn (scaled).
    void Flap();
    int CountOpen(bool subscribedOnly) const;
    // Closes and forgets the connections that ended (their peer closed, or a fault closed them).
    void ReleaseClosed();
    bool OpenListener();

    mutable std::mutex m_mutex; // guards every member below and the connections' writes
    std::vector<SimDevice> m_devices;
    std::vector<SimScene> m_scenes;
    int m_nextScene = 1;
    std::vector<SeenRequest> m_requests;
    std::vector<std::unique_ptr<Connection>> m_connections;
    Fault m_fault = Fault::None;
    int m_answerCode = 0;
    int m_failCount = 0;
    int m_failCode = 500;
    std::string m_failAction;
    int m_controlResult = -1;
    int m_driftPeriodMs = 0;
    double m_timeScale = 1.0;
    std::string m_subscribeNotice;
    int m_answerDelayUs = 0;
    std::vector<std::string> m_holdNaming; // texts of the requests held (DeviceID elements, scene-mode marks)
    struct HeldRequest {
        Connection* connection;
        std::string naming; // the element of m_holdNaming it names
        std::string message;
    };
    std::vector<HeldRequest> m_held;
    long long m_lastDrift = 0;

    int m_listener = -1;
    int m_port = 0;
    int m_wake[2] = {-1, -1};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace AmbixSim

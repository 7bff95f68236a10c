#pragma once

#include <climolink/AmbixApi.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

namespace tinyxml2 {
class XMLDocument;
}

namespace Climolink {

class CTcpClient;

// One logged-in controller: its connection, its counters and its
// notification callback. Shared by the session list and every export
// running on it, so it ends only after the last of them.
class CAmbixSession {
public:
    explicit CAmbixSession(long handle);
    ~CAmbixSession();
    CAmbixSession(const CAmbixSession&) = delete;
    CAmbixSession& operator=(const CAmbixSession&) = delete;

    long Handle() const { return m_handle; }
    const std::string& Ip() const { return m_strIp; }
    int Port() const { return m_nPort; }

    // 0 when connected (Register is then sent, its outcome ignored), -1 otherwise.
    int Connect(const char* ip, int port);
    // Ends the connection; requests running on it fail at once. Idempotent.
    void Close();
    int SetEventCallBack(fAmbixEventCallBack callback, void* user);
    std::uint64_t GetLastRecvTick() const;
    bool IsConnected() const;

    // Sends Register without waiting for its answer; 0 once sent.
    int Register();
    // Bedrock's monotonic milliseconds at the last Register sent (0: none).
    std::uint64_t LastRegisterTick() const;
    int Subscribe(int status);
    int RequestControl(int code, const tagAmbixBaseControl* record);
    int ControlContextualMode(const char* sceneId);
    int GetDeviceStatusByID(const tagAMBIX_DEVICE_ID* id, tagAmbixBaseControl* out);
    int GetDeviceStatus(const tagAmbixDeviceTypeList* types, tagAmbixDeviceStateArray* out);
    int GetDeviceList(const char* deviceType, tagAmbixDeviceArray* out);
    int ManagerContextualMode(tagAmbixSceneMode* mode);

    // A notification body, on the reactor thread.
    int OnNotify(const char* body);

private:
    int NextSeq();
    // Sends the request and checks its answer: 0 with the answer's body parsed
    // into `answer` (when given), -1 on failure.
    int Transact(int seq, const char* action, tinyxml2::XMLDocument& request, bool printSend,
                 tinyxml2::XMLDocument* answer);
    int ControlResult(const tinyxml2::XMLDocument& answer, bool sceneControl);

    const long m_handle;
    CTcpClient* m_pClient; // holds one reference on it
    std::atomic<bool> m_closed{false};
    std::atomic<int> m_nSeq{0};
    std::atomic<int> m_nActionId{0};
    std::atomic<std::uint64_t> m_lastRegisterTick{0};
    std::string m_strIp;
    int m_nPort = 0;

    std::recursive_mutex m_callbackMutex; // held while the callback runs
    fAmbixEventCallBack m_pfnEvent = nullptr;
    void* m_pEventUser = nullptr;

    std::mutex m_stateTextMutex;
    std::deque<std::string> m_stateTexts; // the texts of the last state query
};

} // namespace Climolink

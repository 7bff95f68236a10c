/*
 * Runs the conversation with one controller. A request takes a sequence number, builds an XML body
 * and passes through Transact, which sends it, blocks for the answer and checks code and XML
 * before the caller reads results out of it. Register is the exception, sent without waiting,
 * first of all by Connect. In the other direction OnNotify turns a notification into one record
 * per device and hands each to the callback. One mutex guards the callback and its user pointer,
 * another the texts of the last state query, and the counters are atomic.
 */
#include "AmbixSession.h"

#include "AmbixLog.h"
#include "AmbixXml.h"
#include "TcpClient.h"
#include "WireMessage.h"

#include <bedrock/Time.h>
#include <tinyxml2.h>
#include <toolgrain/BoundedXmlTiny.h>
#include <toolgrain/Util.h>

#include <algorithm>
#include <cstring>

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

namespace Climolink {
namespace {

// Reserved for Register: NextSeq skips this number, so a request waiting for its answer cannot be
// confused with an unawaited Register.
const int kRegisterSeq = 99;
// The request buffer of the protocol: longer requests are refused, not cut.
const std::size_t kMaxRequestText = 0x5000 - 2;

} // namespace

CAmbixSession::CAmbixSession(long handle) : m_handle(handle), m_pClient(new CTcpClient())
{
    m_pClient->AddRef();
}

CAmbixSession::~CAmbixSession()
{
    // DecRef gives up this session's reference only, so the connection is ended explicitly before
    // it.
    Close();
    m_pClient->DecRef();
}

int CAmbixSession::Connect(const char* ip, int port)
{
    if (m_pClient->Connect(ip, port) != 0)
        return -1;
    m_pClient->SetSession(this);
    m_strIp = ip;
    m_nPort = port;
    Register();
    return 0;
}

void CAmbixSession::Close()
{
    // The exchange lets just the first of several callers, even on different threads, reach
    // Disconnect.
    if (!m_closed.exchange(true))
        m_pClient->Disconnect();
}

int CAmbixSession::SetEventCallBack(fAmbixEventCallBack callback, void* user)
{
    // OnNotify holds this mutex while the callback runs, so a call from another thread returns
    // only after a running callback has ended. The mutex is recursive so that the callback may
    // itself call here.
    std::lock_guard<std::recursive_mutex> lock(m_callbackMutex);
    m_pfnEvent = callback;
    m_pEventUser = user;
    return 0;
}

std::uint64_t CAmbixSession::GetLastRecvTick() const
{
    return m_pClient->GetLastRecvTick();
}

bool CAmbixSession::IsConnected() const
{
    return m_pClient->IsConnected();
}

// Numbers start at 1 and go from 98 straight to 100. The atomic step gives concurrent requests
// different numbers.
int CAmbixSession::NextSeq()
{
    int seq = 0;
    do
        seq = m_nSeq.fetch_add(1) + 1;
    while (seq == kRegisterSeq);
    return seq;
}

int CAmbixSession::Transact(int seq, const char* action, XMLDocument& request, bool printSend, XMLDocument* answer)
{
    std::string text = FormatRequest(seq, action, PrintBody(request));
    if (text.size() > kMaxRequestText) {
        AMBIX_INFO("[%s:%d] send failed: a request of %zu bytes is too long\n", m_strIp.c_str(), m_nPort, text.size());
        return -1;
    }
    if (printSend)
        AMBIX_INFO("send:%s\n", text.c_str());
    // The null is sent as part of the text, so it is appended after the length check and the log
    // line.
    text.push_back('\0');
    AmbixRequest pending;
    pending.nSeq = seq;
    if (m_pClient->SendAndWait(text, &pending) != 0) {
        // Which controller: several may be logged in.
        AMBIX_INFO("[%s:%d] send failed\n", m_strIp.c_str(), m_nPort);
        return -1;
    }
    // A successful exchange is not enough: the controller's own code has to be 200 as well.
    if (pending.nCode != 200) {
        AMBIX_INFO("code[%d] error\n", pending.nCode);
        return -1;
    }
    if (!answer)
        return 0;
    // A controller's answer is outside input: through the bounded reader.
    const UTIL::XmlCheckResult read =
        UTIL::ParseBoundedXml(pending.strBody.data(), pending.strBody.size(), "controller answer", answer);
    if (!read.ok()) {
        AMBIX_INFO("error:%s\n", read.reason.c_str());
        return -1;
    }
    return 0;
}

int CAmbixSession::Register()
{
    XMLDocument doc;
    AddText(NewRequestRoot(doc), "Expire", "6000000");
    // Counted although this body carries no action id, so the ids that RequestControl sends can
    // have gaps.
    ++m_nActionId;
    // Stored before the send, so an attempt that fails moves the time as well.
    m_lastRegisterTick.store(Varnak::Bedrock::CTime::getCurrentMilliSecond());
    // Its outcome is ignored: sent without waiting for the answer, so that a
    // controller that does not answer holds neither the login nor the
    // keep-alive thread (which the program's exit joins).
    std::string text = FormatRequest(kRegisterSeq, "Register", PrintBody(doc));
    text.push_back('\0');
    return m_pClient->SendOnly(text);
}

std::uint64_t CAmbixSession::LastRegisterTick() const
{
    return m_lastRegisterTick.load();
}

int CAmbixSession::Subscribe(int status)
{
    const int seq = NextSeq();
    ++m_nActionId;
    XMLDocument doc;
    XMLElement* content = NewRequestRoot(doc);
    AddNumber(content, "Status", status);
    AddText(content, "ResultType", "1");
    return Transact(seq, "Subscribe", doc, true, nullptr);
}

// Turns the "Result" number into a return value: 1 becomes 0, and 0 becomes -1. Another number,
// say 5, is passed on for a device but becomes -1 for a scene.
int CAmbixSession::ControlResult(const XMLDocument& answer, bool sceneControl)
{
    int result = 0;
    if (!ReadResult(answer, &result)) {
        AMBIX_INFO("Result missing\n");
        return -1;
    }
    if (result == 1)
        return 0;
    AMBIX_INFO("Result=%d\n", result);
    // 0 is the controller's refusal: it must never read as success.
    return sceneControl || result == 0 ? -1 : result;
}

int CAmbixSession::RequestControl(int code, const tagAmbixBaseControl* record)
{
    const int seq = NextSeq();
    const int actionId = ++m_nActionId;
    XMLDocument doc;
    BuildControlBody(NewRequestRoot(doc), code, record, actionId);
    XMLDocument answer;
    if (Transact(seq, "Control", doc, code != AMBIX_COMM_LIGHT, &answer) != 0)
        return -1;
    return ControlResult(answer, false);
}

int CAmbixSession::ControlContextualMode(const char* sceneId)
{
    const int seq = NextSeq();
    ++m_nActionId;
    XMLDocument doc;
    XMLElement* action = AddText(NewRequestRoot(doc), "Action", nullptr);
    AddText(action, "DeviceID", sceneId);
    AddText(action, "DeviceType", "SceneMode");
    XMLDocument answer;
    if (Transact(seq, "Control", doc, true, &answer) != 0)
        return -1;
    return ControlResult(answer, true);
}

int CAmbixSession::GetDeviceStatusByID(const tagAMBIX_DEVICE_ID* id, tagAmbixBaseControl* out)
{
    const int seq = NextSeq();
    XMLDocument doc;
    XMLElement* device = AddText(NewRequestRoot(doc), "Device", nullptr);
    AddText(device, "DeviceID", id->DeviceID);
    AddText(device, "DeviceType", id->DeviceType);
    XMLDocument answer;
    if (Transact(seq, "GetStatus", doc, true, &answer) != 0)
        return -1;
    const XMLElement* first = answer.RootElement()->FirstChildElement();
    if (!first) {
        AMBIX_INFO("xml is error[no device element]\n");
        return -1;
    }
    // The type comes from the question, not from the answer, and out's DeviceType is not filled.
    // Fields the answer lacks keep what the caller had in them, so the caller should clear the
    // record beforehand.
    ReadDeviceState(first, TypeCode(id->DeviceType), out, false);
    return 0;
}

int CAmbixSession::GetDeviceStatus(const tagAmbixDeviceTypeList* types, tagAmbixDeviceStateArray* out)
{
    const int seq = NextSeq();
    XMLDocument doc;
    XMLElement* content = NewRequestRoot(doc);
    // A negative count is treated as 0 and a large one is cut to the filter limit. With 0 the
    // request names no type at all.
    const int count = types->Count < 0 ? 0 : std::min<int>(types->Count, AMBIX_MAX_TYPE_FILTERS);
    for (int i = 0; i < count; ++i)
        AddText(AddText(content, "Device", nullptr), "DeviceType", types->Types[i]);
    XMLDocument answer;
    if (Transact(seq, "GetDeviceState", doc, false, &answer) != 0)
        return -1;
    // The pointers in out->States refer to strings kept in m_stateTexts. They end with the next
    // successful query on this session or with the session itself, so callers must copy what they
    // need longer.
    std::lock_guard<std::mutex> lock(m_stateTextMutex);
    m_stateTexts.clear();
    // A deque does not move its existing strings when it grows at the end, so pointers handed out
    // earlier in the loop stay valid. A vector could not promise that.
    auto keep = [this](const char* text) -> const char* {
        if (!text)
            return nullptr;
        m_stateTexts.emplace_back(text);
        return m_stateTexts.back().c_str();
    };
    out->Count = 0;
    for (const XMLElement* device = answer.RootElement()->FirstChildElement(); device && out->Count < AMBIX_MAX_DEVICES;
         device = device->NextSiblingElement()) {
        tagAmbixDeviceState& state = out->States[out->Count];
        std::memset(&state, 0, sizeof state);
        state.DeviceID = keep(ChildText(device, "DeviceID"));
        state.DeviceType = keep(ChildText(device, "DeviceType"));
        state.State = keep(ChildText(device, "State"));
        ChildNumber(device, "Online", &state.Online);
        ChildNumber(device, "On", &state.On);
        ChildNumber(device, "Bright", &state.Bright);
        ChildNumber(device, "Shading", &state.Shading);
        ChildNumber(device, "Temperature", &state.Temperature);
        ChildNumber(device, "Mode", &state.Mode);
        ChildNumber(device, "WindSpeed", &state.WindSpeed);
        ChildNumber(device, "PM25", &state.PM25);
        ChildNumber(device, "Humidity", &state.Humidity);
        ChildNumber(device, "Mute", &state.Mute);
        ChildNumber(device, "Volume", &state.Volume);
        ++out->Count;
    }
    return 0;
}

int CAmbixSession::GetDeviceList(const char* deviceType, tagAmbixDeviceArray* out)
{
    const int seq = NextSeq();
    XMLDocument doc;
    AddText(NewRequestRoot(doc), "DeviceType", deviceType);
    XMLDocument answer;
    if (Transact(seq, "GetDeviceList", doc, false, &answer) != 0)
        return -1;
    out->Count = 0;
    for (const XMLElement* device = answer.RootElement()->FirstChildElement(); device && out->Count < AMBIX_MAX_DEVICES;
         device = device->NextSiblingElement()) {
        tagAmbixDeviceItem& item = out->Items[out->Count];
        std::memset(&item, 0, sizeof item);
        UTIL::CUtil::memcpy_x(item.DeviceID, ChildText(device, "DeviceID"));
        UTIL::CUtil::memcpy_x(item.DeviceName, UTIL::CUtil::utf8ToLocal(ChildText(device, "DeviceName")).c_str());
        UTIL::CUtil::memcpy_x(item.DeviceType, ChildText(device, "DeviceType"));
        item.Session = static_cast<std::int32_t>(m_handle);
        ++out->Count;
    }
    return 0;
}

int CAmbixSession::ManagerContextualMode(tagAmbixSceneMode* mode)
{
    const int seq = NextSeq();
    XMLDocument doc;
    BuildSceneBody(NewRequestRoot(doc), *mode);
    XMLDocument answer;
    if (Transact(seq, "ConfigSceneMode", doc, true, &answer) != 0)
        return -1;
    const char* text = mode->Mode ? mode->Mode : "";
    if (std::strcmp(text, "New") == 0) {
        const char* sceneId = ChildText(answer.RootElement(), "SceneID");
        if (!sceneId) {
            AMBIX_INFO("xml is error[no SceneID]\n");
            return -1;
        }
        // Handing the new identifier back in Scenes[0] lets the same structure serve for a later
        // "Modify" or "Delete".
        UTIL::CUtil::memcpy_x(mode->Scenes[0].ID, sceneId);
    } else if (std::strcmp(text, "Get") == 0) {
        ReadScenes(answer.RootElement(), mode);
    }
    return 0;
}

int CAmbixSession::OnNotify(const char* body)
{
    XMLDocument doc;
    const UTIL::XmlCheckResult read =
        UTIL::ParseBoundedXml(body, body ? std::strlen(body) : 0, "controller notification", &doc);
    if (!read.ok()) {
        AMBIX_INFO("[notify]parse error:%s\n", read.reason.c_str());
        return -1;
    }
    const XMLElement* device = doc.RootElement()->FirstChildElement();
    if (!device) {
        AMBIX_INFO("[notify]no exist device field\n");
        return -1;
    }
    // Devices are delivered one by one as they are read, so a bad entry stops the rest but does
    // not undo callbacks already made. A missing type ends with 0, an unknown one with -1.
    for (; device; device = device->NextSiblingElement()) {
        const char* typeText = ChildText(device, "DeviceType");
        if (!typeText)
            return 0;
        const int code = TypeCode(typeText);
        if (code < 0) {
            AMBIX_INFO("[notify]no exist DeviceType[%s]\n", typeText);
            return -1;
        }
        // A fresh zeroed record per device keeps values from spilling over from the previous one.
        // It lives on the stack, so the callback must copy what it wants to keep.
        AmbixAnyRecord record;
        std::memset(&record, 0, sizeof record);
        auto* head = reinterpret_cast<tagAmbixBaseControl*>(&record);
        ReadDeviceState(device, code, head, true);
        std::lock_guard<std::recursive_mutex> lock(m_callbackMutex);
        if (m_pfnEvent)
            m_pfnEvent(m_handle, code, &record, m_pEventUser);
    }
    return 0;
}

} // namespace Climolink

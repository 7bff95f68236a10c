// Device, state, channel-name and directory queries, answered from the
// decoder's state.
#include "NetState.h"

#include <simworld/FixedText.h>
#include <simworld/WallOps.h>

#include <vqnetsdk/VqWallTypes.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>
#include <cstring>

using namespace vqnet;
using velmora::sim::copyFixed;
using velmora::sim::setLastDeviceError;

namespace {

// A missing key and a value of another type both give the default; a number is not turned into
// text. def must not be null.
std::string str(const QJsonObject& o, const char* key, const char* def = "")
{
    const QJsonValue v = o.value(key);
    return v.isString() ? v.toString().toStdString() : std::string(def);
}

// Only a JSON number counts, so the text "80" gives the default. A number that is not whole, such
// as 2.5, gives 0 rather than def, because toInt() has its own default.
int num(const QJsonObject& o, const char* key, int def = 0)
{
    return o.value(key).isDouble() ? o.value(key).toInt() : def;
}

// Only a real JSON boolean counts; 1 or "true" falls back to def.
bool yes(const QJsonObject& o, const char* key, bool def)
{
    return o.value(key).isBool() ? o.value(key).toBool() : def;
}

// Returns a reference into dec, or to the shared empty array when the decoder has no such table,
// so callers can loop without a check. dec must outlive the result.
const QJsonArray& table(const SimDecoder& dec, const char* name)
{
    static const QJsonArray empty;
    auto it = dec.configs.find(name);
    return it == dec.configs.end() ? empty : it->second;
}

// A device without an entry counts as online; only an entry holding false makes it offline.
// Callers that care whether the device exists must check that separately.
bool remoteOnline(const SimDecoder& dec, const std::string& id)
{
    auto it = dec.remoteOnline.find(id);
    return it == dec.remoteOnline.end() || it->second;
}

// The first entry with this id wins. No match gives an empty object, which callers can tell by
// isEmpty() or simply read defaults from.
QJsonObject remoteById(const SimDecoder& dec, const std::string& id)
{
    for (const auto& v : table(dec, "RemoteDevice")) {
        const QJsonObject o = v.toObject();
        if (str(o, "Id") == id)
            return o;
    }
    return QJsonObject();
}

// The match is exact, including case; an unknown or missing protocol name gives 0.
int protocolCode(const std::string& name)
{
    if (name == "Onvif")
        return VQ_PROTOCOL_ONVIF;
    if (name == "General")
        return VQ_PROTOCOL_GENERAL;
    return 0;
}

// Finds the directory node of a path "", "." or ".SubDirectorys[i].SubDirectorys[j]".
bool directoryAt(const QJsonObject& top, const std::string& path, QJsonObject* out)
{
    QJsonObject node = top;
    // Empty parts are dropped, so "" and "." both leave no steps and yield the top node, and the
    // leading dot of a longer path does no harm.
    const QStringList parts = QString::fromStdString(path).split('.', Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        if (!part.startsWith("SubDirectorys[") || !part.endsWith("]"))
            return false;
        bool isNumber = false;
        // The prefix with its bracket is 14 characters, and 15 with the closing one.
        // "SubDirectorys[12]" has 17, so mid(14, 2) gives "12"; empty brackets give "", which is
        // not a number and fails.
        const int index = part.mid(14, part.size() - 15).toInt(&isNumber);
        // A node without "directories" yields an empty array, so any further step fails the range
        // check. The output is written only after the last step, so a failed path leaves it
        // untouched.
        const QJsonArray subs = node.value("directories").toArray();
        if (!isNumber || index < 0 || index >= subs.size())
            return false;
        node = subs.at(index).toObject();
    }
    *out = node;
    return true;
}

// State of one decoder output: its flag and picture size.
int outputChannelState(SimDecoder& dec, int channel, void* pBuf, int nBufLen, int* pRetLen)
{
    auto* state = static_cast<VQ_OUTPUT_CHANNEL_STATE*>(pBuf);
    // The null and length tests must come before dwSize is read from the caller's buffer.
    if (!pBuf || nBufLen < static_cast<int>(sizeof(*state)) || state->dwSize != sizeof(*state))
        return fail(VQ_ERR_INVALID_PARAM);
    const velmora::sim::SimBlockRef b = velmora::sim::wallops::blockByChannel(dec, channel);
    if (!b)
        return fail(VQ_ERR_NOT_FOUND);
    const auto& outputs = b.block->outputs;
    auto it = std::find_if(outputs.begin(), outputs.end(),
                           [&](const velmora::sim::SimOutput& o) { return o.channel == channel; });
    // Clearing also wipes the caller's dwSize, so it is set again. Of the local and network sizes
    // only the pair matching the output is filled below; the other stays 0.
    std::memset(state, 0, sizeof(*state));
    state->dwSize = sizeof(*state);
    state->bState = it->state ? 1 : 0;
    state->bNetworkOutput = it->network ? 1 : 0;
    (it->network ? state->nNetworkWidth : state->nLocalWidth) = it->width;
    (it->network ? state->nNetworkHeight : state->nLocalHeight) = it->height;
    if (pRetLen)
        *pRetLen = sizeof(*state);
    return ok();
}

} // namespace

VQNET_API int VQNET_QueryDeviceInfo(long lLoginId, int nType, void* pBuf, int nBufLen, int* pRetLen, int nWaitTime)
{
    // beginCall fills this local decoder, and when it returns false the query ends with 0. table()
    // hands out references into it, so it has to live for the whole query; the other queries here
    // follow the same pattern.
    SimDecoder dec;
    if (!beginCall("VQNET_QueryDeviceInfo", lLoginId, nWaitTime, &dec))
        return 0;
    if (nType != VQ_DEVINFO_VERSION)
        return fail(VQ_ERR_UNSUPPORTED);
    // This record's dwSize is not consulted, so nBufLen is the only measure of the caller's room.
    if (!pBuf || nBufLen < static_cast<int>(sizeof(VQ_DEVICE_VERSION_INFO)))
        return fail(VQ_ERR_BUFFER_SMALL);
    auto* info = static_cast<VQ_DEVICE_VERSION_INFO*>(pBuf);
    std::memset(info, 0, sizeof(*info));
    copyFixed(info->szSerialNumber, dec.serialNumber);
    copyFixed(info->szModel, dec.model);
    copyFixed(info->szSoftwareVersion, dec.softwareVersion);
    // Year, month and day are packed as 16, 8 and 8 bits: 15 March 2024 becomes 0x07E8030F.
    info->dwBuildDate = static_cast<uint32_t>(dec.buildYear) << 16 | static_cast<uint32_t>(dec.buildMonth) << 8 |
                        static_cast<uint32_t>(dec.buildDay);
    if (pRetLen)
        *pRetLen = sizeof(*info);
    return ok();
}

VQNET_API int VQNET_QueryDeviceState(long lLoginId, int nType, int nChannel, void* pBuf, int nBufLen, int* pRetLen,
                                     int nWaitTime)
{
    SimDecoder dec;
    if (!beginCall("VQNET_QueryDeviceState", lLoginId, nWaitTime, &dec))
        return 0;
    if (nType == VQ_DEVSTATE_OUTPUT_CHANNEL)
        return outputChannelState(dec, nChannel, pBuf, nBufLen, pRetLen);
    if (nType != VQ_DEVSTATE_REMOTE_CHANNEL)
        return fail(VQ_ERR_UNSUPPORTED);
    auto* states = static_cast<VQ_REMOTE_CHANNEL_STATES*>(pBuf);
    if (!pBuf || nBufLen < static_cast<int>(sizeof(*states)) || states->dwSize != sizeof(*states))
        return fail(VQ_ERR_INVALID_PARAM);
    const QJsonArray& channels = table(dec, "RemoteChannel");
    // -1 asks for every channel, otherwise the channel must exist in the table. With an empty
    // table -1 succeeds with a count of 0, while 0 is refused.
    if (nChannel < -1 || (nChannel >= 0 && nChannel >= channels.size()))
        return fail(VQ_ERR_INVALID_PARAM);
    std::memset(states, 0, sizeof(*states));
    states->dwSize = sizeof(*states);
    // nCount is both the number of answers and the next free slot. Asking for channel 5 alone
    // skips the others, so its state lands in stStates[0] with byChannel 5.
    for (int i = 0; i < channels.size() && states->nCount < VQ_MAX_REMOTE_CHANNEL_STATES; ++i) {
        if (nChannel >= 0 && i != nChannel)
            continue;
        const QJsonObject binding = channels.at(i).toObject();
        const std::string id = str(binding, "Device");
        const QJsonObject remote = remoteById(dec, id);
        VQ_REMOTE_CHANNEL_STATE& s = states->stStates[states->nCount++];
        s.dwSize = sizeof(s);
        copyFixed(s.szIp, str(remote, "Address"));
        s.wPort = static_cast<uint16_t>(num(remote, "Port"));
        copyFixed(s.szDeviceId, id);
        s.byChannel = static_cast<uint8_t>(i);
        // Connected takes an enabled binding, a listed and enabled remote device, and that device
        // online. A missing Enable counts as enabled. The isEmpty() test is needed because
        // remoteOnline() says true for an id it does not know.
        s.byConnected =
            yes(binding, "Enable", true) && !remote.isEmpty() && yes(remote, "Enable", true) && remoteOnline(dec, id);
    }
    if (pRetLen)
        *pRetLen = sizeof(*states);
    return ok();
}

VQNET_API int VQNET_QueryChannelName(long lLoginId, char* pBuf, int nBufLen, int* pnCount, int nWaitTime)
{
    SimDecoder dec;
    if (!beginCall("VQNET_QueryChannelName", lLoginId, nWaitTime, &dec))
        return 0;
    const QJsonArray& titles = table(dec, "ChannelTitle");
    if (!pBuf || !pnCount || nBufLen < 0)
        return fail(VQ_ERR_INVALID_PARAM);
    // Multiplied as long long so that a large table cannot overflow int before the comparison.
    // With no titles even a length of 0 is enough.
    if (static_cast<long long>(titles.size()) * VQ_CHANNEL_NAME_LEN > nBufLen)
        return fail(VQ_ERR_BUFFER_SMALL);
    std::memset(pBuf, 0, static_cast<std::size_t>(titles.size()) * VQ_CHANNEL_NAME_LEN);
    // Names sit at a fixed stride without separators: name i starts at byte i *
    // VQ_CHANNEL_NAME_LEN, and the memset leaves the unused rest of each slot zero.
    for (int i = 0; i < titles.size(); ++i)
        copyFixed(pBuf + i * VQ_CHANNEL_NAME_LEN, VQ_CHANNEL_NAME_LEN, str(titles.at(i).toObject(), "Name"));
    *pnCount = titles.size();
    return ok();
}

VQNET_API int VQNET_InvokeMethod(long lLoginId, const char* pszMethod, const char* pszParams, char* pOutBuf,
                                 int nOutBufLen, int nWaitTime)
{
    (void)pszParams;
    SimDecoder dec;
    if (!beginCall("VQNET_InvokeMethod", lLoginId, nWaitTime, &dec))
        return 0;
    if (!pszMethod || !pOutBuf || nOutBufLen <= 0)
        return fail(VQ_ERR_INVALID_PARAM);
    // The one method answered here; it takes no parameters, which is why pszParams is ignored.
    if (std::string(pszMethod) != "netApp.getRemoteDeviceStatus")
        return fail(VQ_ERR_UNSUPPORTED);
    QJsonArray answer;
    for (const auto& v : table(dec, "RemoteDevice")) {
        const std::string id = str(v.toObject(), "Id");
        answer.append(QJsonObject{{"Id", QString::fromStdString(id)}, {"Online", remoteOnline(dec, id)}});
    }
    const QByteArray text = QJsonDocument(answer).toJson(QJsonDocument::Compact);
    // The extra byte is for the terminating zero, which QByteArray keeps behind its data and the
    // copy below takes along. Without remote devices the answer is "[]" and needs 3 bytes.
    if (text.size() + 1 > nOutBufLen)
        return fail(VQ_ERR_BUFFER_SMALL);
    std::memcpy(pOutBuf, text.constData(), static_cast<std::size_t>(text.size()) + 1);
    return ok();
}

VQNET_API int VQNET_MatrixGetCameras(long lLoginId, const VQ_IN_MATRIX_GET_CAMERAS* pIn,
                                     VQ_OUT_MATRIX_GET_CAMERAS* pOut, int nWaitTime)
{
    SimDecoder dec;
    if (!beginCall("VQNET_MatrixGetCameras", lLoginId, nWaitTime, &dec))
        return 0;
    // A null pCameras is accepted together with a maximum of 0; the call then succeeds and returns
    // no cameras.
    if (!pIn || !pOut || pIn->dwSize != sizeof(*pIn) || pOut->dwSize != sizeof(*pOut) || pOut->nMaxCameraCount < 0 ||
        (pOut->nMaxCameraCount > 0 && !pOut->pCameras))
        return fail(VQ_ERR_INVALID_PARAM);
    int count = 0;
    // Hands out the next of the caller's records, cleared and with both sizes set, or null once
    // the array is full. The count goes up at once, so a record taken must also be filled.
    auto next = [&]() -> VQ_MATRIX_CAMERA_INFO* {
        if (count >= pOut->nMaxCameraCount)
            return nullptr;
        VQ_MATRIX_CAMERA_INFO* cam = &pOut->pCameras[count++];
        std::memset(cam, 0, sizeof(*cam));
        cam->dwSize = sizeof(*cam);
        cam->stRemote.dwSize = sizeof(cam->stRemote);
        return cam;
    };
    // Inputs of the device itself, then the channels of its remote devices.
    const QJsonArray& titles = table(dec, "ChannelTitle");
    // Keeps counting from the local channels into the remote ones, which makes nUniqueChannel
    // unique over both. With 4 local channels and one remote of 2 inputs, the remote gets 4 and 5,
    // while its nChannelNo runs 0 and 1.
    int id = 0;
    for (; id < dec.channels; ++id) {
        VQ_MATRIX_CAMERA_INFO* cam = next();
        if (!cam)
            break;
        const std::string title = id < titles.size() ? str(titles.at(id).toObject(), "Name") : std::string();
        // A missing or empty title becomes a name counted from 1, so channel 0 shows as "Channel
        // 1".
        copyFixed(cam->szName, title.empty() ? "Channel " + std::to_string(id + 1) : title);
        cam->nChannelNo = id;
        cam->nUniqueChannel = id;
        cam->stRemote.bEnable = 1;
    }
    for (const auto& v : table(dec, "RemoteDevice")) {
        const QJsonObject r = v.toObject();
        // A remote device has at least one input, even where the table says 0 or less.
        const int inputs = std::max(1, num(r, "VideoInputs", 1));
        for (int k = 0; k < inputs; ++k, ++id) {
            VQ_MATRIX_CAMERA_INFO* cam = next();
            // Leaves only the inner loop; the remaining devices get null at once too, since the
            // array stays full.
            if (!cam)
                break;
            // The id stands in only when Name is absent or not text. Several inputs are told apart
            // by a number from 1: "Gate" with 2 inputs gives "Gate 1" and "Gate 2".
            const std::string name = str(r, "Name", str(r, "Id").c_str());
            copyFixed(cam->szName, inputs == 1 ? name : name + " " + std::to_string(k + 1));
            cam->nChannelNo = k;
            cam->nUniqueChannel = id;
            cam->bRemoteDevice = 1;
            cam->nUsage = num(r, "Usage");
            VQ_REMOTE_DEVICE_INFO& rem = cam->stRemote;
            rem.bEnable = yes(r, "Enable", true);
            copyFixed(rem.szIp, str(r, "Address"));
            rem.nPort = num(r, "Port");
            rem.nVideoInputs = inputs;
            rem.nProtocol = protocolCode(str(r, "Protocol"));
            copyFixed(rem.szName, name);
            copyFixed(rem.szUser, str(r, "UserName"));
            copyFixed(rem.szPassword, str(r, "Password"));
            copyFixed(rem.szDeviceId, str(r, "Id"));
        }
    }
    // The number of records written, not the number that exist, so a full array may mean there are
    // more cameras.
    pOut->nRetCameraCount = count;
    return ok();
}

VQNET_API int VQNET_QueryVideoInDirectory(long lLoginId, const VQ_IN_VIDEOIN_DIRECTORY* pIn,
                                          VQ_OUT_VIDEOIN_DIRECTORY* pOut, int nWaitTime)
{
    SimDecoder dec;
    if (!beginCall("VQNET_QueryVideoInDirectory", lLoginId, nWaitTime, &dec))
        return 0;
    if (!pIn || !pOut || pIn->dwSize != sizeof(*pIn) || pOut->dwSize != sizeof(*pOut) || pOut->nMaxCount < 0 ||
        (pOut->nMaxCount > 0 && !pOut->pEntries))
        return fail(VQ_ERR_INVALID_PARAM);
    QJsonObject node;
    // A null path means the top directory, just like an empty one.
    if (!directoryAt(dec.videoInDirectory, pIn->pszPath ? pIn->pszPath : "", &node))
        return fail(VQ_ERR_INVALID_PARAM);
    int count = 0;
    // Both nested records get their dwSize whatever the entry type, so the caller finds valid
    // sizes in the part that is not used as well.
    auto next = [&](int type) -> VQ_VIDEOIN_DIR_ENTRY* {
        if (count >= pOut->nMaxCount)
            return nullptr;
        VQ_VIDEOIN_DIR_ENTRY* e = &pOut->pEntries[count++];
        std::memset(e, 0, sizeof(*e));
        e->dwSize = sizeof(*e);
        e->nType = type;
        e->stChannel.dwSize = sizeof(e->stChannel);
        e->stSubDir.dwSize = sizeof(e->stSubDir);
        return e;
    };
    // Subdirectories come first and in their stored order, so entry i is the one that
    // ".SubDirectorys[i]" below this path opens. Channels share the same array and get only the
    // room left over.
    for (const auto& v : node.value("directories").toArray()) {
        VQ_VIDEOIN_DIR_ENTRY* e = next(VQ_VIDEOIN_ENTRY_SUBDIR);
        if (!e)
            break;
        copyFixed(e->stSubDir.szName, str(v.toObject(), "name"));
    }
    if (pIn->bWithChannels)
        for (const auto& v : node.value("channels").toArray()) {
            VQ_VIDEOIN_DIR_ENTRY* e = next(VQ_VIDEOIN_ENTRY_CHANNEL);
            if (!e)
                break;
            const QJsonObject c = v.toObject();
            copyFixed(e->stChannel.szName, str(c, "name"));
            // A channel that names no device is reported under the key "Local".
            copyFixed(e->stChannel.szDeviceKey, str(c, "device", "Local"));
            e->stChannel.nChannel = num(c, "channel");
        }
    pOut->nRetCount = count;
    return ok();
}

/*
 * Converts single JSON objects into fixed-layout records and back for six configuration names, and
 * finds the converters that belong to a name. A read and a write function per kind are joined with
 * the name and record size in kKinds; recordKind searches that table first and then the three wall
 * kinds. The read functions set just the fields they know, so they depend on the caller having
 * zeroed the record, which is what keeps the reserved bytes at zero. No state is kept between
 * calls.
 */
#include "ConfigRecords.h"

#include <vqconfigsdk/VqConfigTypes.h>

#include <simworld/FixedText.h>

#include <QJsonArray>

#include <algorithm>
#include <cstring>

using velmora::sim::copyFixed;
using velmora::sim::readFixed;

namespace vqcfg {

namespace {

// A missing key or a value that is not a string gives an empty string, so absent texts never fail
// a parse.
std::string str(const QJsonObject& o, const char* key)
{
    return o.value(key).toString().toStdString();
}

// Yields 0 for a missing key, a string or a fraction: "Port": "80" and "Port": 80.5 both read as
// 0, only 80 reads as 80.
int num(const QJsonObject& o, const char* key)
{
    return o.value(key).toInt();
}

// Accepts real JSON booleans only; anything else falls back to def. With the default of true, a
// missing "Enable" and "Enable": 0 both count as enabled.
bool yes(const QJsonObject& o, const char* key, bool def = true)
{
    return o.value(key).isBool() ? o.value(key).toBool() : def;
}

// Takes the array by reference, not as a pointer, so that the field's length N is still known when
// it is read.
template <std::size_t N>
QString text(const char (&field)[N])
{
    return QString::fromStdString(readFixed(field));
}

// ---- ChannelTitle
void readTitle(const QJsonObject& o, int index, void* rec)
{
    auto* r = static_cast<VQ_CFG_CHANNEL_TITLE_INFO*>(rec);
    r->dwSize = sizeof(*r);
    // The channel comes from the element's position, not from the text: the third element gets
    // nChannel 2. Writing leaves the number out, so the order of the records alone decides which
    // channel a title belongs to.
    r->nChannel = index;
    copyFixed(r->szName, str(o, "Name"));
}
QJsonObject writeTitle(const void* rec)
{
    const auto* r = static_cast<const VQ_CFG_CHANNEL_TITLE_INFO*>(rec);
    return QJsonObject{{"Name", text(r->szName)}};
}

// ---- RemoteDevice
void readRemoteDevice(const QJsonObject& o, int, void* rec)
{
    auto* r = static_cast<VQ_CFG_REMOTE_DEVICE_INFO*>(rec);
    r->dwSize = sizeof(*r);
    // Any non-zero value counts as enabled when packing, while parsing stores exactly 0 or 1.
    r->bEnable = yes(o, "Enable");
    copyFixed(r->szId, str(o, "Id"));
    copyFixed(r->szIp, str(o, "Address"));
    r->nPort = num(o, "Port");
    copyFixed(r->szProtocol, str(o, "Protocol"));
    copyFixed(r->szUser, str(o, "UserName"));
    copyFixed(r->szPassword, str(o, "Password"));
    r->nVideoInputs = num(o, "VideoInputs");
    copyFixed(r->szSerialNo, str(o, "SerialNo"));
    copyFixed(r->szName, str(o, "Name"));
}
QJsonObject writeRemoteDevice(const void* rec)
{
    const auto* r = static_cast<const VQ_CFG_REMOTE_DEVICE_INFO*>(rec);
    // All ten keys are written even when their fields are empty or 0. QJsonObject sorts its keys,
    // so the text does not follow the order used here.
    return QJsonObject{{"Id", text(r->szId)},
                       {"Enable", r->bEnable != 0},
                       {"Address", text(r->szIp)},
                       {"Port", r->nPort},
                       {"Protocol", text(r->szProtocol)},
                       {"UserName", text(r->szUser)},
                       {"Password", text(r->szPassword)},
                       {"VideoInputs", r->nVideoInputs},
                       {"SerialNo", text(r->szSerialNo)},
                       {"Name", text(r->szName)}};
}

// ---- RemoteChannel
void readRemoteChannel(const QJsonObject& o, int, void* rec)
{
    auto* r = static_cast<VQ_CFG_REMOTE_CHANNEL_INFO*>(rec);
    r->dwSize = sizeof(*r);
    r->bEnable = yes(o, "Enable");
    copyFixed(r->szDeviceId, str(o, "Device"));
    r->nRemoteChannel = num(o, "Channel");
}
QJsonObject writeRemoteChannel(const void* rec)
{
    const auto* r = static_cast<const VQ_CFG_REMOTE_CHANNEL_INFO*>(rec);
    return QJsonObject{{"Enable", r->bEnable != 0}, {"Device", text(r->szDeviceId)}, {"Channel", r->nRemoteChannel}};
}

// ---- VideoIn
void readVideoIn(const QJsonObject& o, int index, void* rec)
{
    auto* r = static_cast<VQ_CFG_VIDEO_IN_INFO*>(rec);
    r->dwSize = sizeof(*r);
    // Position again stands for the channel number, as in readTitle.
    r->nChannel = index;
    copyFixed(r->szName, str(o, "Name"));
    r->nSignalType = num(o, "SignalType");
    r->nWidth = num(o, "Width");
    r->nHeight = num(o, "Height");
    r->nFrameRate = num(o, "FrameRate");
}
QJsonObject writeVideoIn(const void* rec)
{
    const auto* r = static_cast<const VQ_CFG_VIDEO_IN_INFO*>(rec);
    return QJsonObject{{"Name", text(r->szName)},
                       {"SignalType", r->nSignalType},
                       {"Width", r->nWidth},
                       {"Height", r->nHeight},
                       {"FrameRate", r->nFrameRate}};
}

// ---- VideoInputGroup
void readGroup(const QJsonObject& o, int, void* rec)
{
    auto* r = static_cast<VQ_CFG_VIDEO_INPUT_GROUP_INFO*>(rec);
    copyFixed(r->szName, str(o, "Name"));
    const QJsonArray members = o.value("Members").toArray();
    // The count is limited before the loop uses it as its bound, because stMembers has 64 slots: a
    // text with 70 members stores 64 and drops the last six. This record has no size field to
    // fill.
    r->nMemberCount = std::min<int>(members.size(), VQ_MAX_VIDEO_INPUT_GROUP_MEMBERS);
    for (int i = 0; i < r->nMemberCount; ++i) {
        const QJsonObject m = members.at(i).toObject();
        copyFixed(r->stMembers[i].szDeviceKey, str(m, "Device"));
        r->stMembers[i].nChannel = num(m, "Channel");
        copyFixed(r->stMembers[i].szName, str(m, "Name"));
    }
}
QJsonObject writeGroup(const void* rec)
{
    const auto* r = static_cast<const VQ_CFG_VIDEO_INPUT_GROUP_INFO*>(rec);
    QJsonArray members;
    // The count comes from the caller's record here, so both ends are limited: -1 packs no members
    // and 500 packs 64, which keeps the loop inside stMembers.
    const int n = std::clamp<int>(r->nMemberCount, 0, VQ_MAX_VIDEO_INPUT_GROUP_MEMBERS);
    for (int i = 0; i < n; ++i)
        members.append(QJsonObject{{"Device", text(r->stMembers[i].szDeviceKey)},
                                   {"Channel", r->stMembers[i].nChannel},
                                   {"Name", text(r->stMembers[i].szName)}});
    return QJsonObject{{"Name", text(r->szName)}, {"Members", members}};
}

// ---- netApp.getRemoteDeviceStatus
void readStatus(const QJsonObject& o, int, void* rec)
{
    auto* r = static_cast<VQ_REMOTE_DEVICE_STATUS*>(rec);
    copyFixed(r->szDeviceId, str(o, "Id"));
    // Passes false as the default, unlike the "Enable" fields, so an entry without a boolean
    // "Online" is reported as offline.
    r->byOnline = yes(o, "Online", false) ? 1 : 0;
}
QJsonObject writeStatus(const void* rec)
{
    const auto* r = static_cast<const VQ_REMOTE_DEVICE_STATUS*>(rec);
    // Only the exact value 1 packs as online; other non-zero bytes pack as false.
    return QJsonObject{{"Id", text(r->szDeviceId)}, {"Online", r->byOnline == 1}};
}

// The members left out of each row take their defaults: no size check, one element per record, and
// a null clear, so the record is zeroed whole before read. The size is also the stride between
// records in a buffer, so it must be the sizeof of the type that both functions cast to.
const RecordKind kKinds[] = {
    {VQ_CFG_CHANNEL_TITLE, sizeof(VQ_CFG_CHANNEL_TITLE_INFO), readTitle, writeTitle},
    {VQ_CFG_REMOTE_DEVICE, sizeof(VQ_CFG_REMOTE_DEVICE_INFO), readRemoteDevice, writeRemoteDevice},
    {VQ_CFG_REMOTE_CHANNEL, sizeof(VQ_CFG_REMOTE_CHANNEL_INFO), readRemoteChannel, writeRemoteChannel},
    {VQ_CFG_VIDEO_IN, sizeof(VQ_CFG_VIDEO_IN_INFO), readVideoIn, writeVideoIn},
    {VQ_CFG_VIDEO_INPUT_GROUP, sizeof(VQ_CFG_VIDEO_INPUT_GROUP_INFO), readGroup, writeGroup},
    {VQ_METHOD_REMOTE_DEVICE_STATUS, sizeof(VQ_REMOTE_DEVICE_STATUS), readStatus, writeStatus},
};

} // namespace

// Matches the whole name, case included. The result points to a constant with static lifetime, so
// callers may keep it and must not free it.
const RecordKind* recordKind(const char* name)
{
    if (!name)
        return nullptr;
    for (const auto& kind : kKinds)
        if (std::strcmp(kind.name, name) == 0)
            return &kind;
    for (const RecordKind* kind : {&kMonitorWallKind, &kCollectionMapKind, &kCollectionTourKind})
        if (std::strcmp(kind->name, name) == 0)
            return kind;
    return nullptr;
}

} // namespace vqcfg

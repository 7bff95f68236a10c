/*
 * Turns the device SDK's fixed-size search records into the search event's strings, and an address
 * list into the block the SDK searches.
 */
#include "SearchRecords.h"

#include "SdkText.h"

#include <toolgrain/Util.h>

#include <algorithm>
#include <cstring>

namespace Nodolink {

namespace {
// N is deduced from the array itself, so each field is read with its own length and a plain
// pointer does not compile.
template <size_t N>
std::string Text(const char (&field)[N])
{
    return FixedText(field, N);
}
} // namespace

DeviceMgr::tagSearchDeviceMsg SearchMessageOf(const VQ_DEVICE_SEARCH_INFO& info)
{
    DeviceMgr::tagSearchDeviceMsg msg;
    msg.deviceType = Text(info.szDeviceType);
    msg.text1 = Text(info.szModel);
    msg.text2 = Text(info.szSerialNumber);
    msg.value1 = info.nIpVersion;
    msg.ip = Text(info.szIp);
    msg.port = info.nPort;
    msg.text3 = Text(info.szSubmask);
    msg.text4 = Text(info.szGateway);
    msg.mac = Text(info.szMac);
    return msg;
}

void FillAddressList(const std::vector<std::string>& ips, VQ_DEVICE_IP_SEARCH_LIST* pList)
{
    std::memset(pList, 0, sizeof(*pList));
    // Must follow the memset, which would zero it again.
    pList->dwSize = sizeof(*pList);
    const size_t count = std::min<size_t>(VQ_MAX_SEARCH_IPS, ips.size());
    pList->nIpCount = static_cast<int32_t>(count);
    for (size_t i = 0; i < count; ++i)
        UTIL::CUtil::memcpy_x(pList->szIps[i], ips[i]);
}

} // namespace Nodolink

// Organisation tree: layered pages and devices with their channels, handed
// to the caller's callback on the calling thread.
#include "ZekState.h"

#include <simworld/FixedText.h>

#include <cstring>
#include <vector>

using namespace zek;
using velmora::sim::copyFixed;
using velmora::sim::readFixed;
using velmora::sim::SimOrgItem;
using velmora::sim::SimPlatformChannel;
using velmora::sim::SimPlatformDevice;

// Copies one page of items for a group code into fixed-size records and hands them over in a
// single callback. *pTotal is written before the callback runs, so a caller can pass no callback
// just to learn the total. An empty page makes no callback. The records are local to this call, so
// a callback has to copy whatever it wants to keep.
ZEKSDK_API int ZEKSDK_GetDeviceByLayered(int nHandle, const ZEKSDK_LAYERED_QUERY* pQuery, const ZEKSDK_PAGE_INFO* pPage,
                                         int* pTotal, ZEKSDK_ORG_CALLBACK pfnCallback, void* pUser)
{
    if (const int rc = beginCall("ZEKSDK_GetDeviceByLayered", nHandle))
        return rc;
    if (!pQuery || !pPage || !pTotal)
        return ZEKSDK_ERR_INVALID_PARAM;
    std::vector<SimOrgItem> items;
    int total = 0;
    const SimStatus st = World::instance().platformPage(nHandle, readFixed(pQuery->szGroupCode), pPage->nPageNo,
                                                        pPage->nPageSize, &items, &total);
    if (st != SimStatus::Ok)
        return errorOf(st, 0);
    *pTotal = total;
    if (items.empty() || !pfnCallback)
        return ZEKSDK_OK;
    std::vector<ZEKSDK_ORG_ITEM> records(items.size()); // zero-filled
    for (std::size_t i = 0; i < items.size(); ++i) {
        ZEKSDK_ORG_ITEM& r = records[i];
        r.nType = items[i].type == 1 ? ZEKSDK_ORG_ITEM_GROUP : ZEKSDK_ORG_ITEM_DEVICE;
        copyFixed(r.szCode, items[i].code);
        copyFixed(r.szName, items[i].name);
        r.bHasChildren = items[i].hasChildren ? 1 : 0;
        copyFixed(r.szParentCode, items[i].parentCode);
    }
    ZEKSDK_ORG_PAGE_DATA page{static_cast<int32_t>(records.size()), records.data()};
    pfnCallback(ZEKSDK_ORG_PAGE, &page, sizeof(page), pUser);
    return ZEKSDK_OK;
}

namespace {
// Fills the fields that both channel record types have in common. nCameraType exists for encoder
// channels and stays zero here until ZEKSDK_GetDevice sets it.
template <typename Record>
std::vector<Record> channelRecords(const std::vector<SimPlatformChannel>& channels)
{
    std::vector<Record> out(channels.size()); // zero-filled
    for (std::size_t i = 0; i < channels.size(); ++i) {
        copyFixed(out[i].szCode, channels[i].code);
        out[i].nChannelNo = channels[i].channelNo;
        copyFixed(out[i].szName, channels[i].name);
        out[i].nOnline = channels[i].online ? 1 : 0;
    }
    return out;
}
} // namespace

ZEKSDK_API int ZEKSDK_GetDevice(int nHandle, const void* pBuffer, int nLength, ZEKSDK_ORG_CALLBACK pfnCallback,
                                void* pUser)
{
    if (const int rc = beginCall("ZEKSDK_GetDevice", nHandle))
        return rc;
    // The buffer is a fixed head followed by device codes of equal size, so its length alone tells
    // how many codes there are. If the head took 64 bytes and a code 32, a length of 128 would
    // give (128 - 64) / 32 = 2 codes.
    const int fixedPart = static_cast<int>(offsetof(ZEKSDK_DEVICE_QUERY, szDeviceCodes));
    // A length below the full struct or one that ends in the middle of a code is rejected, which
    // keeps the loop below inside the buffer.
    if (!pBuffer || nLength < static_cast<int>(sizeof(ZEKSDK_DEVICE_QUERY)) ||
        (nLength - fixedPart) % ZEKSDK_DEVICE_CODE_LEN != 0)
        return ZEKSDK_ERR_INVALID_PARAM;
    const auto* query = static_cast<const ZEKSDK_DEVICE_QUERY*>(pBuffer);
    const int n = (nLength - fixedPart) / ZEKSDK_DEVICE_CODE_LEN;
    std::vector<std::string> codes;
    const char* codeArea = static_cast<const char*>(pBuffer) + fixedPart;
    for (int i = 0; i < n; ++i) {
        const char* code = codeArea + static_cast<std::ptrdiff_t>(i) * ZEKSDK_DEVICE_CODE_LEN;
        // A code may fill its slot without a terminator, so the scan stops at the slot's end. A
        // blank slot is still added, as an empty string.
        codes.emplace_back(code, strnlen(code, ZEKSDK_DEVICE_CODE_LEN));
    }
    std::vector<SimPlatformDevice> devices;
    const SimStatus st = World::instance().platformDevices(nHandle, readFixed(query->szGroupCode), codes, &devices);
    if (st != SimStatus::Ok)
        return errorOf(st, 0);
    // The lookup has already run, so a caller without a callback still learns of its errors.
    if (!pfnCallback)
        return ZEKSDK_OK;
    std::vector<ZEKSDK_DEVICE_INFO> records(devices.size()); // zero-filled
    // The device records point into these vectors. Both outer vectors get their full size up front
    // and must outlive the callback, or the pointers would dangle.
    std::vector<std::vector<ZEKSDK_CHANNEL_INFO>> encoders(devices.size());
    std::vector<std::vector<ZEKSDK_EXTRA_CHANNEL_INFO>> extras(devices.size());
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const SimPlatformDevice& dev = devices[i];
        ZEKSDK_DEVICE_INFO& r = records[i];
        copyFixed(r.szCode, dev.code);
        copyFixed(r.szName, dev.name);
        copyFixed(r.szIp, dev.ip);
        r.nPort = dev.port;
        r.nOnline = dev.online ? 1 : 0;
        r.nDeviceType = dev.type;
        encoders[i] = channelRecords<ZEKSDK_CHANNEL_INFO>(dev.channels);
        for (std::size_t c = 0; c < dev.channels.size(); ++c)
            encoders[i][c].nCameraType = dev.channels[c].cameraType;
        extras[i] = channelRecords<ZEKSDK_EXTRA_CHANNEL_INFO>(dev.extraChannels);
        r.nEncoderChannelCount = static_cast<int32_t>(encoders[i].size());
        // A device without channels gets a null pointer with a count of 0.
        r.pEncoderChannels = encoders[i].empty() ? nullptr : encoders[i].data();
        r.nExtraChannelCount = static_cast<int32_t>(extras[i].size());
        r.pExtraChannels = extras[i].empty() ? nullptr : extras[i].data();
    }
    ZEKSDK_ORG_DEVICE_LIST list{static_cast<int32_t>(records.size()), records.data()};
    pfnCallback(ZEKSDK_ORG_DEVICES, &list, sizeof(list), pUser);
    return ZEKSDK_OK;
}

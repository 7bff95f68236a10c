// Platform device: the organisation load. A pool worker walks the platform's
// groups breadth-first, pages through each group, reads the channels of its
// devices and publishes the tree in small batches; the SDK hands its data to
// OrgQueryCallBack on the same thread while a query runs.
#include "PlatDevice.h"

#include "ChannelVideoIn.h"
#include "DecoderAbilityTable.h"
#include "PlatDeviceType.h"
#include "PlatTiming.h"
#include "SdkText.h"

#include <foundation/EventBus.h>
#include <foundation/Log.h>
#include <services/devicemgr/DeviceEvents.h>
#include <toolgrain/Util.h>
#include <zeksdk/ZekSdk.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <deque>

namespace Nodolink {

using Foundation::Log;
using Foundation::LogLevel;

using DeviceMgr::GetOrgsAsyncEvent;
using DeviceMgr::GetOrgsAsyncFinishEvent;
using DeviceMgr::tagOrgChannel;
using DeviceMgr::tagOrgDevice;
using DeviceMgr::tagOrgGroup;

namespace {

const int kPageSize = 1000;
const int kVisitLimit = 20000; // groups and devices per load
const int kBatchPauseMs = 20;  // between two published batches
const size_t kChannelsPerBatch = 4;
const int kTreeDepthLimit = 64;

// N is deduced from the array, so the field's own size bounds the read. A plain pointer does not
// compile here.
template <size_t N>
std::string Text(const char (&field)[N])
{
    return FixedText(field, N);
}

bool ByName(const std::string& a, const std::string& b)
{
    return a < b;
}

// Copies an SDK node and everything below it, one call per level. The root has depth 0; a node at
// depth 64 still gets its code and name, but its children are dropped and hasChildren is not set,
// which bounds the recursion.
void ParseTreeNode(const ZEKSDK_ORG_NODE& node, tagOrgGroup* pGroup, int depth)
{
    pGroup->code = Text(node.szCode);
    pGroup->name = Utf8ToLocal(Text(node.szName));
    if (depth >= kTreeDepthLimit || node.nChildCount <= 0 || node.pChildren == nullptr)
        return;
    pGroup->hasChildren = true;
    for (int i = 0; i < node.nChildCount; ++i) {
        tagOrgGroup child;
        ParseTreeNode(node.pChildren[i], &child, depth + 1);
        pGroup->subGroups.push_back(std::move(child));
    }
}

} // namespace

template <typename E>
void CPlatDevice::Publish(const E& event)
{
    if (m_context.pEventBus != nullptr)
        m_context.pEventBus->Publish(event);
}

void CPlatDevice::LoadOrgTree()
{
    // Read once, so the batches and the finish event of one load carry the same id whatever
    // happens to m_deviceId meanwhile.
    const long deviceId = m_deviceId;
    if (!m_stop) {
        // A reload replaces the channel objects of the previous load; callers
        // that still hold one keep it alive.
        {
            std::lock_guard<std::mutex> lock(m_channelMutex);
            // Channel numbering restarts at 0 with this, as OnDevices takes the list's size as the
            // next index.
            m_channels.clear();
        }
        WalkOrgTree(deviceId);
    }
    // Finished before the next load may start, so two loads never mix.
    Publish(GetOrgsAsyncFinishEvent{deviceId});
    m_busy = false;
}

// Handles one group per round: list its children, fetch its device records, publish the group with
// its subgroups, publish its devices, then queue the subgroups. m_stop is read between groups and
// between devices, so a running SDK query is finished first.
void CPlatDevice::WalkOrgTree(long deviceId)
{
    int visited = 0;
    QueryByLayers(&m_root, true);
    bool rootListed = false; // the platform listed the root's children with the root
    {
        std::lock_guard<std::mutex> lock(m_orgMutex);
        rootListed = !m_root.subGroups.empty() || !m_root.devices.empty();
    }

    // Pointers into the tree stay valid: a group's lists change only while
    // it is the group being walked, before its children are queued.
    std::deque<tagOrgGroup*> queue;
    queue.push_back(&m_root);
    while (!queue.empty() && !m_stop) {
        tagOrgGroup* pGroup = queue.front();
        queue.pop_front();

        bool hasChildren = false;
        {
            std::lock_guard<std::mutex> lock(m_orgMutex);
            hasChildren = pGroup->hasChildren;
        }
        // If the first query only named the root, its code is known by now and this second query
        // lists its children. If they were listed already, another query would clear and fetch the
        // same lists again.
        if (hasChildren && !(pGroup == &m_root && rootListed))
            QueryByLayers(pGroup, false);
        QueryDevices(pGroup);

        tagOrgGroup groupBatch;
        tagOrgGroup withDevices;
        {
            // Everything to publish is copied under the lock; the publishing and the pauses below
            // run without it.
            std::lock_guard<std::mutex> lock(m_orgMutex);
            visited += static_cast<int>(pGroup->subGroups.size() + pGroup->devices.size());
            groupBatch = *pGroup;
            groupBatch.devices.clear();
            // Sorts the copy only: the tree keeps the platform's order of subgroups, and the walk
            // follows that order. Devices are sorted in the tree itself and then copied.
            std::stable_sort(groupBatch.subGroups.begin(), groupBatch.subGroups.end(),
                             [](const tagOrgGroup& a, const tagOrgGroup& b) { return ByName(a.name, b.name); });
            std::stable_sort(pGroup->devices.begin(), pGroup->devices.end(),
                             [](const tagOrgDevice& a, const tagOrgDevice& b) { return ByName(a.name, b.name); });
            // Filled field by field without subGroups, so the device batches do not repeat the
            // child groups sent with groupBatch.
            withDevices.name = pGroup->name;
            withDevices.code = pGroup->code;
            withDevices.hasChildren = pGroup->hasChildren;
            withDevices.isRoot = pGroup->isRoot;
            withDevices.devices = pGroup->devices;
        }
        Publish(GetOrgsAsyncEvent{deviceId, groupBatch});
        PlatSleepMs(kBatchPauseMs);
        PublishDeviceBatches(deviceId, withDevices);

        // Tested after publishing, so the group that crosses the limit still goes out. With 19990
        // entries so far and a group of 50 the count is 20040: its batches are sent, its subgroups
        // are not queued.
        if (visited > kVisitLimit) {
            Log(LogLevel::Info,
                "[Debug][CPlatDevice::LoadOrgTree] more than %d groups and devices, walk ended. DevID: %ld",
                kVisitLimit, deviceId);
            break;
        }
        std::lock_guard<std::mutex> lock(m_orgMutex);
        // Subgroups that OnWholeTree nested come here too; those marked with children are cleared
        // and listed afresh when their turn comes.
        for (tagOrgGroup& sub : pGroup->subGroups)
            queue.push_back(&sub);
    }
}

// One batch per device and at most 4 channels; a device without channels is
// not published.
void CPlatDevice::PublishDeviceBatches(long deviceId, const tagOrgGroup& group)
{
    tagOrgGroup head = group;
    head.devices.clear();
    for (const tagOrgDevice& device : group.devices) {
        if (m_stop)
            return;
        tagOrgDevice part = device;
        part.channels.clear();
        for (size_t i = 0; i < device.channels.size(); ++i) {
            part.channels.push_back(device.channels[i]);
            // Sends when the batch is full or the device has no more channels: 10 channels go out
            // as 4, 4 and 2, and 8 as 4 and 4 with no empty batch after them.
            if (part.channels.size() == kChannelsPerBatch || i + 1 == device.channels.size()) {
                tagOrgGroup batch = head;
                batch.devices.push_back(part);
                Publish(GetOrgsAsyncEvent{deviceId, batch});
                PlatSleepMs(kBatchPauseMs);
                part.channels.clear();
            }
        }
    }
}

// Lists the children of one group, page by page, into pGroup through OnPage. Returns false if an
// SDK call fails; items of earlier pages then stay in the group. Call it without m_orgMutex or
// m_queryMutex held, as it locks both.
bool CPlatDevice::QueryByLayers(tagOrgGroup* pGroup, bool bRoot)
{
    std::string code;
    {
        // A new query replaces what an earlier one listed.
        std::lock_guard<std::mutex> lock(m_orgMutex);
        pGroup->subGroups.clear();
        pGroup->devices.clear();
        // The root is asked for without a code, since its code is known only from the answer.
        if (!bRoot)
            code = pGroup->code;
    }
    const long deviceId = m_deviceId;
    int page = 0;
    int total = 0;
    int listed = 0;
    // With a total of 2500 and no empty page, pages 1, 2 and 3 are read, as 3 * 1000 is the first
    // product to reach the total.
    for (;;) {
        ++page;
        ZEKSDK_LAYERED_QUERY query;
        std::memset(&query, 0, sizeof(query));
        UTIL::CUtil::memcpy_x(query.szGroupCode, code);
        UTIL::CUtil::memcpy_x(query.szQueryType, "1");
        query.nQueryMode = 2;
        query.pszDeviceFilter = "01;1;ALL;ALL";
        query.pszChannelFilter = "1;;";
        ZEKSDK_PAGE_INFO pageInfo = {page, kPageSize};

        int r = 0;
        int items = 0;
        {
            // m_pFilling and m_pageItems hold the state of one query, so a second query has to
            // wait for this one's result. m_queryMutex is taken before m_orgMutex here and in
            // QueryDevices; keep that order.
            std::lock_guard<std::mutex> queryLock(m_queryMutex);
            {
                // Released again before the SDK call: the callback locks m_orgMutex on this same
                // thread and would block itself otherwise.
                std::lock_guard<std::mutex> lock(m_orgMutex);
                m_pFilling = pGroup;
                m_pageItems = 0;
            }
            r = ZEKSDK_GetDeviceByLayered(static_cast<int>(deviceId), &query, &pageInfo, &total,
                                          &CPlatDevice::OrgQueryCallBack, this);
            std::lock_guard<std::mutex> lock(m_orgMutex);
            m_pFilling = nullptr;
            items = m_pageItems;
        }
        Log(LogLevel::Info,
            "[Debug][CPlatDevice::QueryByLayers] ZEKSDK_GetDeviceByLayered return %d, DevID: %ld, code: %s, "
            "page: %d, pageSize: %d, total: %d, items: %d",
            r, deviceId, code.c_str(), page, kPageSize, total, items);
        // An empty page ends the paging too, whatever the total says, and no
        // group is listed beyond what one whole load may visit.
        if (r != ZEKSDK_OK || static_cast<long long>(page) * kPageSize >= total || items == 0)
            return r == ZEKSDK_OK;
        listed += items;
        // Twenty full pages give 20000, which is not yet over the limit; the 21st is. The result
        // is still true, and the walk uses what was listed.
        if (listed > kVisitLimit) {
            Log(LogLevel::Info,
                "[Debug][CPlatDevice::QueryByLayers] group %s lists more than %d items, paging ended. DevID: %ld",
                code.c_str(), kVisitLimit, deviceId);
            return true;
        }
    }
}

// Asks for the full records of the devices QueryByLayers listed, all codes in one request;
// OnDevices puts the answer into the group. If no answer arrives, the entries keep only code and
// name, and PublishDeviceBatches leaves them out for lack of channels.
void CPlatDevice::QueryDevices(tagOrgGroup* pGroup)
{
    std::vector<std::string> codes;
    std::string groupCode;
    {
        std::lock_guard<std::mutex> lock(m_orgMutex);
        for (const tagOrgDevice& device : pGroup->devices)
            codes.push_back(device.platformCode);
        groupCode = pGroup->code;
    }
    if (codes.empty())
        return;
    // The request is one block of varying length: the fixed fields, then one slot of
    // ZEKSDK_DEVICE_CODE_LEN bytes per code.
    const size_t length = ZEKSDK_DEVICE_QUERY_SIZE(codes.size());
    std::vector<char> buffer(length, 0);
    ZEKSDK_DEVICE_QUERY* pQuery = reinterpret_cast<ZEKSDK_DEVICE_QUERY*>(buffer.data());
    UTIL::CUtil::memcpy_x(pQuery->szGroupCode, groupCode);
    char* pCodes = buffer.data() + offsetof(ZEKSDK_DEVICE_QUERY, szDeviceCodes);
    for (size_t i = 0; i < codes.size(); ++i)
        UTIL::CUtil::memcpy_x(pCodes + i * ZEKSDK_DEVICE_CODE_LEN, ZEKSDK_DEVICE_CODE_LEN, codes[i]);

    const long deviceId = m_deviceId;
    int r = 0;
    {
        std::lock_guard<std::mutex> queryLock(m_queryMutex);
        {
            std::lock_guard<std::mutex> lock(m_orgMutex);
            m_pFilling = pGroup;
        }
        r = ZEKSDK_GetDevice(static_cast<int>(deviceId), buffer.data(), static_cast<int>(length),
                             &CPlatDevice::OrgQueryCallBack, this);
        std::lock_guard<std::mutex> lock(m_orgMutex);
        m_pFilling = nullptr;
    }
    Log(LogLevel::Info,
        "[Debug][CPlatDevice::QueryDevices] ZEKSDK_GetDevice return %d, DevID: %ld, code: %s, devices: %zu, "
        "length: %zu",
        r, deviceId, groupCode.c_str(), codes.size(), length);
}

// Entry point for both SDK queries; user is the device that started the query. The type decides
// which structure data is read as, so a new type needs its own case, and unknown ones are ignored.
void CPlatDevice::OrgQueryCallBack(int type, void* data, int /*dataLen*/, void* user)
{
    CPlatDevice* pDevice = static_cast<CPlatDevice*>(user);
    if (pDevice == nullptr || data == nullptr)
        return;
    switch (type) {
    case ZEKSDK_ORG_TREE:
        pDevice->OnWholeTree(data);
        break;
    case ZEKSDK_ORG_DEVICES:
        pDevice->OnDevices(data);
        break;
    case ZEKSDK_ORG_PAGE:
        pDevice->OnPage(data);
        break;
    default:
        break;
    }
}

void CPlatDevice::OnPage(const void* pData)
{
    const ZEKSDK_ORG_PAGE_DATA* pPage = static_cast<const ZEKSDK_ORG_PAGE_DATA*>(pData);
    std::lock_guard<std::mutex> lock(m_orgMutex);
    tagOrgGroup* pGroup = m_pFilling;
    if (pGroup == nullptr || pPage->nCount <= 0 || pPage->pItems == nullptr)
        return;
    // Adds up over several callbacks of one query and counts every item, also the one naming the
    // group. QueryByLayers uses it to spot an empty page.
    m_pageItems += pPage->nCount;
    for (int i = 0; i < pPage->nCount; ++i) {
        const ZEKSDK_ORG_ITEM& item = pPage->pItems[i];
        const std::string code = Text(item.szCode);
        const std::string name = Utf8ToLocal(Text(item.szName));
        // A page that starts with an item without parent names the queried
        // group itself; its other items are the group's children.
        if (i == 0 && item.nType == ZEKSDK_ORG_ITEM_GROUP && Text(item.szParentCode).empty()) {
            pGroup->name = name;
            // Later queries depend on this code: QueryDevices sends it, and so does a second
            // listing of the root.
            pGroup->code = code;
            pGroup->hasChildren = item.bHasChildren != 0;
            pGroup->isRoot = true;
        } else if (item.nType == ZEKSDK_ORG_ITEM_GROUP) {
            tagOrgGroup sub;
            sub.name = name;
            sub.code = code;
            sub.hasChildren = item.bHasChildren != 0;
            sub.isRoot = false;
            pGroup->subGroups.push_back(std::move(sub));
        } else if (item.nType == ZEKSDK_ORG_ITEM_DEVICE) {
            tagOrgDevice device;
            device.platformCode = code;
            device.name = name;
            pGroup->devices.push_back(std::move(device));
        }
    }
}

// Replaces the group's device entries by full records and creates a channel object for each
// channel. Tree and channel list grow together, so both locks are held throughout, m_orgMutex
// first.
void CPlatDevice::OnDevices(const void* pData)
{
    const ZEKSDK_ORG_DEVICE_LIST* pList = static_cast<const ZEKSDK_ORG_DEVICE_LIST*>(pData);
    std::lock_guard<std::mutex> orgLock(m_orgMutex);
    std::lock_guard<std::mutex> channelLock(m_channelMutex);
    tagOrgGroup* pGroup = m_pFilling;
    if (pGroup == nullptr)
        return;
    pGroup->devices.clear();
    if (pList->nCount <= 0 || pList->pDevices == nullptr)
        return;
    for (int d = 0; d < pList->nCount; ++d) {
        const ZEKSDK_DEVICE_INFO& record = pList->pDevices[d];
        tagOrgDevice device;
        device.name = Utf8ToLocal(Text(record.szName));
        device.ip = Text(record.szIp);
        device.port = static_cast<unsigned short>(record.nPort);
        device.online = record.nOnline == 1;
        device.deviceType = static_cast<std::int8_t>(MapPlatDeviceType(record.nDeviceType));
        device.platformCode = Text(record.szCode);
        device.platformType = std::to_string(record.nDeviceType);

        // Adds one channel twice, as an entry of the tree and as an object in m_channels, linked
        // by the index. With 7 objects present, the entry gets index 7 and the object id 7 at
        // position 7, so the index must be read before the push_back.
        auto addChannel = [&](const char* code, size_t codeSize, int channelNo, const char* rawName, size_t nameSize,
                              int online, int extra) {
            const std::string raw = FixedText(rawName, nameSize);
            tagOrgChannel entry;
            entry.name = Utf8ToLocal(raw);
            entry.index = static_cast<int>(m_channels.size());
            entry.code = FixedText(code, codeSize);
            entry.online = online == 1;
            device.channels.push_back(entry);

            std::shared_ptr<ChannelVideoIn> channel = std::make_shared<ChannelVideoIn>();
            channel->id = entry.index;
            channel->name = entry.name;
            channel->channelNo = channelNo;
            channel->deviceName = device.name;
            channel->deviceIp = device.ip;
            channel->devicePort = record.nPort;
            channel->code = entry.code;
            channel->rawName = raw;
            channel->deviceCode = device.platformCode;
            channel->extra = extra;
            channel->flag2 = false;
            m_channels.push_back(channel);
        };
        // Encoder channels come first and pass their camera type as extra; the extra channels
        // below pass -1 there.
        if (record.pEncoderChannels != nullptr) {
            for (int c = 0; c < record.nEncoderChannelCount; ++c) {
                const ZEKSDK_CHANNEL_INFO& ch = record.pEncoderChannels[c];
                addChannel(ch.szCode, sizeof(ch.szCode), ch.nChannelNo, ch.szName, sizeof(ch.szName), ch.nOnline,
                           ch.nCameraType);
            }
        }
        if (record.pExtraChannels != nullptr) {
            for (int c = 0; c < record.nExtraChannelCount; ++c) {
                const ZEKSDK_EXTRA_CHANNEL_INFO& ch = record.pExtraChannels[c];
                addChannel(ch.szCode, sizeof(ch.szCode), ch.nChannelNo, ch.szName, sizeof(ch.szName), ch.nOnline, -1);
            }
        }
        // Has to follow both loops, because addChannel writes into device by reference until then.
        pGroup->devices.push_back(std::move(device));
    }
}

// Takes a complete tree in one answer. It does not raise m_pageItems, so without other data
// QueryByLayers sees an empty page and ends its paging.
void CPlatDevice::OnWholeTree(const void* pData)
{
    const ZEKSDK_ORG_NODE* pNode = static_cast<const ZEKSDK_ORG_NODE*>(pData);
    tagOrgGroup root;
    ParseTreeNode(*pNode, &root, 0);
    root.isRoot = true;
    // Only a query of the root may replace the root: the walk keeps
    // pointers into the tree.
    std::lock_guard<std::mutex> lock(m_orgMutex);
    // Assigning keeps the address of m_root, so m_pFilling and the walk's pointers to the root
    // stay valid.
    if (m_pFilling == &m_root)
        m_root = std::move(root);
}

} // namespace Nodolink

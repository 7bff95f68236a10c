#pragma once

#include <services/devicemgr/DeviceEvents.h>
#include <vqnetsdk/VqNetTypes.h>

#include <string>
#include <vector>

namespace Nodolink {

// One answer of the device SDK's search as the search event carries it.
DeviceMgr::tagSearchDeviceMsg SearchMessageOf(const VQ_DEVICE_SEARCH_INFO& info);

// Fills the address-list block: the first 256 addresses in list order, each
// cut to 63 bytes on a character boundary. The rest is ignored.
void FillAddressList(const std::vector<std::string>& ips, VQ_DEVICE_IP_SEARCH_LIST* pList);

} // namespace Nodolink

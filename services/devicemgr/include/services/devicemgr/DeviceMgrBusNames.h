#pragma once

// The bus names of the device-manager service, written once: the module
// registers its objects and methods under them and the proxy calls them.

namespace DeviceMgr {
namespace BusName {

constexpr const char* kComponent = "Nodolink";

constexpr const char* kAddDevice = "AddDevice";
constexpr const char* kLoginDevice = "LoginDevice";
constexpr const char* kUpdateDevice = "UpdateDevice";
constexpr const char* kDeleteDevice = "DeleteDevice";
constexpr const char* kLoginDeviceAsync = "LoginDeviceAsync";
constexpr const char* kLogoutDevice = "LogoutDevice";
constexpr const char* kFindDevice = "FindDevice";
constexpr const char* kGetDeviceEx = "GetDeviceEx";
constexpr const char* kGetDevice = "GetDevice"; // two overloads
constexpr const char* kGetAllDevices = "GetAllDevices";
constexpr const char* kGetSignalSource = "GetSignalSource";
constexpr const char* kInitHttpsEnable = "InitHttpsEnable";
constexpr const char* kHandleStartSearchDevice = "HandleStartSearchDevice";
constexpr const char* kHandleSearchDevice = "HandleSearchDevice";
constexpr const char* kStopSearchDevices = "StopSearchDevices";
constexpr const char* kSetDeviceListLoaded = "SetDeviceListLoaded";
constexpr const char* kIsDeviceListLoaded = "IsDeviceListLoaded";

// Bus objects of the module.
constexpr const char* kDeviceMgrObject = "CDeviceMgr";
constexpr const char* kSearchDeviceObject = "CSearchDevice";

} // namespace BusName
} // namespace DeviceMgr

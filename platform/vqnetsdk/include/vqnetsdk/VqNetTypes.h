#pragma once
// Records of the device network SDK. Fixed little-endian layouts with
// fixed-width integers; records with a size field carry their own sizeof in
// it (the caller zero-fills the record and sets dwSize = sizeof(record)).
// Records without pointers have fixed byte sizes, checked below.

#include <cstddef>
#include <cstdint>

#include <vqnetsdk/VqNetErrors.h>

// ---- login ---------------------------------------------------------------

#define VQ_SERIALNO_LEN 48

// Filled by VQNET_Login (53 bytes).
struct VQ_NET_DEVICEINFO {
    uint8_t szSerialNumber[VQ_SERIALNO_LEN]; // NUL-terminated when shorter
    uint8_t byAlarmInCount;                  // 48
    uint8_t byAlarmOutCount;                 // 49
    uint8_t byDiskCount;                     // 50
    uint8_t byDeviceType;                    // 51: vendor device-type code (26 = decoder ...)
    uint8_t byChannelCount;                  // 52: video channels (capped at 255)
};
static_assert(sizeof(VQ_NET_DEVICEINFO) == 53, "VQ_NET_DEVICEINFO layout");
static_assert(offsetof(VQ_NET_DEVICEINFO, byDeviceType) == 51, "VQ_NET_DEVICEINFO layout");

// Twelve 32-bit values handed to VQNET_SetNetworkParam (times in ms).
struct VQ_NET_PARAM {
    int32_t nWaitTime;       // default wait of a call
    int32_t nConnectTimeout; // login connect timeout
    int32_t nConnectTries;   // login tries
    int32_t nRetryInterval;  // pause between tries
    int32_t nInfoTimeout;    // device information after login
    int32_t nRecvBufferSize; // bytes
    int32_t nConnInfoTimeout;
    int32_t nSearchTimeout;
    int32_t nSubDisconnectTime;
    int32_t nReserved[3];
};
static_assert(sizeof(VQ_NET_PARAM) == 48, "VQ_NET_PARAM layout");

// Disconnect and reconnect notifications; they run on threads of the SDK.
// After a reconnect the login handle stays valid.
typedef void (*VQ_DISCONNECT_CALLBACK)(long lLoginId, const char* pszIp, long nPort, void* pUser);
typedef void (*VQ_RECONNECT_CALLBACK)(long lLoginId, const char* pszIp, long nPort, void* pUser);

// ---- device queries ------------------------------------------------------

// VQNET_QueryDeviceInfo types
#define VQ_DEVINFO_VERSION 15 // answer: VQ_DEVICE_VERSION_INFO

// Version record (1004 bytes, no size field).
struct VQ_DEVICE_VERSION_INFO {
    char szSerialNumber[49];     // 0
    char szModel[39];            // 49: model text ("QUILLON" ...)
    char szSoftwareVersion[128]; // 88
    uint32_t dwBuildDate;        // 216: year << 16 | month << 8 | day
    char szReserved[784];
};
static_assert(sizeof(VQ_DEVICE_VERSION_INFO) == 1004, "VQ_DEVICE_VERSION_INFO layout");
static_assert(offsetof(VQ_DEVICE_VERSION_INFO, szModel) == 49, "VQ_DEVICE_VERSION_INFO layout");
static_assert(offsetof(VQ_DEVICE_VERSION_INFO, szSoftwareVersion) == 88, "VQ_DEVICE_VERSION_INFO layout");
static_assert(offsetof(VQ_DEVICE_VERSION_INFO, dwBuildDate) == 216, "VQ_DEVICE_VERSION_INFO layout");

// VQNET_QueryDeviceState types
#define VQ_DEVSTATE_REMOTE_CHANNEL 123 // answer: VQ_REMOTE_CHANNEL_STATES

#define VQ_MAX_REMOTE_CHANNEL_STATES 128

// Connection state of one channel fed by a remote device (248 bytes).
struct VQ_REMOTE_CHANNEL_STATE {
    uint32_t dwSize;
    char szIp[16];       // 4: remote device address
    uint16_t wPort;      // 20
    uint8_t byConnected; // 22: 1 = the channel receives its remote stream
    uint8_t byChannel;   // 23: channel of this device
    char szDeviceId[64]; // 24: remote device id
    char szReserved[160];
};
static_assert(sizeof(VQ_REMOTE_CHANNEL_STATE) == 248, "VQ_REMOTE_CHANNEL_STATE layout");
static_assert(offsetof(VQ_REMOTE_CHANNEL_STATE, byConnected) == 22, "VQ_REMOTE_CHANNEL_STATE layout");
static_assert(offsetof(VQ_REMOTE_CHANNEL_STATE, byChannel) == 23, "VQ_REMOTE_CHANNEL_STATE layout");

struct VQ_REMOTE_CHANNEL_STATES {
    uint32_t dwSize;                                                // sizeof
    int32_t nCount;                                                 // 4: entries written
    VQ_REMOTE_CHANNEL_STATE stStates[VQ_MAX_REMOTE_CHANNEL_STATES]; // 8
    char szReserved[256];
};
static_assert(sizeof(VQ_REMOTE_CHANNEL_STATES) == 32008, "VQ_REMOTE_CHANNEL_STATES layout");

// VQNET_QueryChannelName writes names of this many bytes each, back to back.
#define VQ_CHANNEL_NAME_LEN 32

// ---- matrix cameras ------------------------------------------------------

#define VQ_PROTOCOL_ONVIF   2
#define VQ_PROTOCOL_GENERAL 148 // the vendor's own protocol

struct VQ_IN_MATRIX_GET_CAMERAS {
    uint32_t dwSize; // sizeof
};
static_assert(sizeof(VQ_IN_MATRIX_GET_CAMERAS) == 4, "VQ_IN_MATRIX_GET_CAMERAS layout");

// A remote device: behind a camera, or the source of a wall window (696 bytes).
struct VQ_REMOTE_DEVICE_INFO {
    uint32_t dwSize;      // 0 (400 in the camera)
    int32_t bEnable;      // 4 (404)
    char szIp[32];        // 8 (408)
    int32_t nPort;        // 40 (440)
    int32_t nVideoInputs; // 44 (444)
    int32_t nProtocol;    // 48 (448): VQ_PROTOCOL_*
    char szName[128];     // 52 (452)
    char szDeviceId[64];  // 180
    char szReserved1[268];
    char szUser[32];     // 512
    char szPassword[32]; // 544
    char szReserved2[120];
};
static_assert(sizeof(VQ_REMOTE_DEVICE_INFO) == 696, "VQ_REMOTE_DEVICE_INFO layout");
static_assert(offsetof(VQ_REMOTE_DEVICE_INFO, szUser) == 512, "VQ_REMOTE_DEVICE_INFO layout");
static_assert(offsetof(VQ_REMOTE_DEVICE_INFO, szPassword) == 544, "VQ_REMOTE_DEVICE_INFO layout");

// One camera (video input) of a matrix or video-wall controller (1104 bytes).
struct VQ_MATRIX_CAMERA_INFO {
    uint32_t dwSize;                // 0
    char szName[384];               // 4
    int32_t nChannelNo;             // 388: channel within the owning device
    int32_t nUniqueChannel;         // 392: channel id on this device
    int32_t bRemoteDevice;          // 396: 0 = an input of this device
    VQ_REMOTE_DEVICE_INFO stRemote; // 400
    int32_t nReserved;              // 1096
    int32_t nUsage;                 // 1100: world-defined usage code
};
static_assert(sizeof(VQ_MATRIX_CAMERA_INFO) == 1104, "VQ_MATRIX_CAMERA_INFO layout");
static_assert(offsetof(VQ_MATRIX_CAMERA_INFO, nChannelNo) == 388, "VQ_MATRIX_CAMERA_INFO layout");
static_assert(offsetof(VQ_MATRIX_CAMERA_INFO, stRemote) == 400, "VQ_MATRIX_CAMERA_INFO layout");
static_assert(offsetof(VQ_MATRIX_CAMERA_INFO, nUsage) == 1100, "VQ_MATRIX_CAMERA_INFO layout");

// Caller-allocated array; the SDK writes nRetCameraCount and each element's
// size fields.
struct VQ_OUT_MATRIX_GET_CAMERAS {
    uint32_t dwSize; // sizeof
    VQ_MATRIX_CAMERA_INFO* pCameras;
    int32_t nMaxCameraCount;
    int32_t nRetCameraCount;
};

// ---- video-input directory -------------------------------------------------

#define VQ_VIDEOIN_ENTRY_SUBDIR  1
#define VQ_VIDEOIN_ENTRY_CHANNEL 2

struct VQ_IN_VIDEOIN_DIRECTORY {
    uint32_t dwSize;       // sizeof
    const char* pszPath;   // "" or "." = top; ".SubDirectorys[i]" for its i-th
                           // sub-directory; segments chain with '.'
    int32_t bWithChannels; // 1: list channels as well as sub-directories
};

struct VQ_VIDEOIN_DIR_CHANNEL { // 360 bytes
    uint32_t dwSize;
    char szName[96];       // 4
    char szDeviceKey[128]; // 100: "Local..." for inputs of the device itself,
                           //      else the remote device id
    char szReserved[128];
    int32_t nChannel; // 356
};
static_assert(sizeof(VQ_VIDEOIN_DIR_CHANNEL) == 360, "VQ_VIDEOIN_DIR_CHANNEL layout");

struct VQ_VIDEOIN_DIR_SUBDIR { // 196 bytes
    uint32_t dwSize;
    char szName[128]; // 4
    char szReserved[64];
};
static_assert(sizeof(VQ_VIDEOIN_DIR_SUBDIR) == 196, "VQ_VIDEOIN_DIR_SUBDIR layout");

struct VQ_VIDEOIN_DIR_ENTRY { // 564 bytes
    uint32_t dwSize;
    int32_t nType;                    // 4: VQ_VIDEOIN_ENTRY_SUBDIR or VQ_VIDEOIN_ENTRY_CHANNEL
    VQ_VIDEOIN_DIR_CHANNEL stChannel; // 8
    VQ_VIDEOIN_DIR_SUBDIR stSubDir;   // 368
};
static_assert(sizeof(VQ_VIDEOIN_DIR_ENTRY) == 564, "VQ_VIDEOIN_DIR_ENTRY layout");
static_assert(offsetof(VQ_VIDEOIN_DIR_ENTRY, stSubDir) == 368, "VQ_VIDEOIN_DIR_ENTRY layout");

struct VQ_OUT_VIDEOIN_DIRECTORY {
    uint32_t dwSize; // sizeof
    VQ_VIDEOIN_DIR_ENTRY* pEntries;
    int32_t nMaxCount;
    int32_t nRetCount; // entries written (sub-directories first)
};

// ---- LAN search ----------------------------------------------------------

// One answering device (640 bytes, no size field).
struct VQ_DEVICE_SEARCH_INFO {
    int32_t nIpVersion;     // 0: 4 or 6
    char szIp[64];          // 4
    int32_t nPort;          // 68
    char szSubmask[64];     // 72
    char szGateway[64];     // 136
    char szMac[40];         // 200
    char szDeviceType[64];  // 240: type text shown to the operator
    char szDeviceName[128]; // 304
    char szReserved1[108];
    char szModel[32];        // 540
    char szSerialNumber[48]; // 572
    uint8_t byInitialised;   // 620
    char szReserved2[19];
};
static_assert(sizeof(VQ_DEVICE_SEARCH_INFO) == 640, "VQ_DEVICE_SEARCH_INFO layout");
static_assert(offsetof(VQ_DEVICE_SEARCH_INFO, szDeviceType) == 240, "VQ_DEVICE_SEARCH_INFO layout");
static_assert(offsetof(VQ_DEVICE_SEARCH_INFO, szModel) == 540, "VQ_DEVICE_SEARCH_INFO layout");
static_assert(offsetof(VQ_DEVICE_SEARCH_INFO, szSerialNumber) == 572, "VQ_DEVICE_SEARCH_INFO layout");

// Search result callback: runs on a thread of the SDK; the record is valid
// only during the call.
typedef void (*VQ_SEARCH_CALLBACK)(const VQ_DEVICE_SEARCH_INFO* pInfo, void* pUser);

// Search parameters (32 bytes).
struct VQ_SEARCH_PARAM {
    uint32_t dwSize; // sizeof
    uint32_t dwReserved;
    uint16_t wLocalPort; // 8: local port the search listens on
    uint8_t byReserved[22];
};
static_assert(sizeof(VQ_SEARCH_PARAM) == 32, "VQ_SEARCH_PARAM layout");
static_assert(offsetof(VQ_SEARCH_PARAM, wLocalPort) == 8, "VQ_SEARCH_PARAM layout");

#define VQ_MAX_SEARCH_IPS 256
#define VQ_SEARCH_IP_LEN  64

// Address list for VQNET_SearchDevicesByIPs (16392 bytes).
struct VQ_DEVICE_IP_SEARCH_LIST {
    uint32_t dwSize;  // sizeof
    int32_t nIpCount; // used slots, 0..256
    char szIps[VQ_MAX_SEARCH_IPS][VQ_SEARCH_IP_LEN];
};
static_assert(sizeof(VQ_DEVICE_IP_SEARCH_LIST) == 16392, "VQ_DEVICE_IP_SEARCH_LIST layout");

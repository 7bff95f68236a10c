#pragma once
// Records of the configuration SDK: the parsed form of the device's named
// configuration texts. Fixed layouts; size field first where present.

#include <cstddef>
#include <cstdint>

// Names of the configuration texts and generic calls understood here.
#define VQ_CFG_CHANNEL_TITLE      "ChannelTitle"
#define VQ_CFG_REMOTE_CHANNEL     "RemoteChannel"
#define VQ_CFG_REMOTE_DEVICE      "RemoteDevice"
#define VQ_CFG_VIDEO_IN           "VideoIn"
#define VQ_CFG_VIDEO_INPUT_GROUP  "VideoInputGroup"
#define VQ_METHOD_REMOTE_DEVICE_STATUS "netApp.getRemoteDeviceStatus"

// "ChannelTitle": one record per channel (264 bytes).
// Text: [{"Name": "..."}, ...]
struct VQ_CFG_CHANNEL_TITLE_INFO {
    uint32_t dwSize;          // sizeof
    int32_t  nChannel;        // 4
    char     szName[256];     // 8
};
static_assert(sizeof(VQ_CFG_CHANNEL_TITLE_INFO) == 264, "VQ_CFG_CHANNEL_TITLE_INFO layout");
static_assert(offsetof(VQ_CFG_CHANNEL_TITLE_INFO, szName) == 8, "VQ_CFG_CHANNEL_TITLE_INFO layout");

// "RemoteDevice": one record per remote device (1004 bytes).
// Text: [{"Id","Enable","Address","Port","Protocol","UserName","Password",
//         "VideoInputs","SerialNo","Name"}, ...]
struct VQ_CFG_REMOTE_DEVICE_INFO {
    uint32_t dwSize;          // sizeof
    int32_t  bEnable;         // 4
    char     szId[64];        // 8
    char     szIp[32];        // 72
    int32_t  nPort;           // 104
    char     szProtocol[32];  // 108: "General", "Onvif", ...
    char     szUser[64];      // 140
    char     szPassword[64];  // 204
    int32_t  nVideoInputs;    // 268
    char     szSerialNo[48];  // 272
    char     szReserved1[28];
    char     szName[128];     // 348
    char     szReserved2[528];
};
static_assert(sizeof(VQ_CFG_REMOTE_DEVICE_INFO) == 1004, "VQ_CFG_REMOTE_DEVICE_INFO layout");
static_assert(offsetof(VQ_CFG_REMOTE_DEVICE_INFO, szIp) == 72, "VQ_CFG_REMOTE_DEVICE_INFO layout");
static_assert(offsetof(VQ_CFG_REMOTE_DEVICE_INFO, nPort) == 104, "VQ_CFG_REMOTE_DEVICE_INFO layout");
static_assert(offsetof(VQ_CFG_REMOTE_DEVICE_INFO, szProtocol) == 108, "VQ_CFG_REMOTE_DEVICE_INFO layout");
static_assert(offsetof(VQ_CFG_REMOTE_DEVICE_INFO, szUser) == 140, "VQ_CFG_REMOTE_DEVICE_INFO layout");
static_assert(offsetof(VQ_CFG_REMOTE_DEVICE_INFO, szPassword) == 204, "VQ_CFG_REMOTE_DEVICE_INFO layout");
static_assert(offsetof(VQ_CFG_REMOTE_DEVICE_INFO, szName) == 348, "VQ_CFG_REMOTE_DEVICE_INFO layout");

// "RemoteChannel": which remote device feeds each channel (128 bytes).
// Text: [{"Enable": true, "Device": "<remote id>", "Channel": 0}, ...]
struct VQ_CFG_REMOTE_CHANNEL_INFO {
    uint32_t dwSize;          // sizeof
    int32_t  bEnable;         // 4
    char     szDeviceId[64];  // 8
    int32_t  nRemoteChannel;  // 72
    char     szReserved[52];
};
static_assert(sizeof(VQ_CFG_REMOTE_CHANNEL_INFO) == 128, "VQ_CFG_REMOTE_CHANNEL_INFO layout");

// "VideoIn": one record per input channel (1436 bytes).
// Text: [{"Name","SignalType","Width","Height","FrameRate"}, ...]
struct VQ_CFG_VIDEO_IN_INFO {
    uint32_t dwSize;          // sizeof
    int32_t  nChannel;        // 4
    char     szName[64];      // 8
    int32_t  nSignalType;     // 72
    int32_t  nWidth;          // 76
    int32_t  nHeight;         // 80
    int32_t  nFrameRate;      // 84
    int32_t  nReserved;       // 88
    char     szReserved[1344];
};
static_assert(sizeof(VQ_CFG_VIDEO_IN_INFO) == 1436, "VQ_CFG_VIDEO_IN_INFO layout");

#define VQ_MAX_VIDEO_INPUT_GROUPS        64
#define VQ_MAX_VIDEO_INPUT_GROUP_MEMBERS 64

// One member of a video-input group (1756 bytes).
struct VQ_CFG_VIDEO_INPUT_GROUP_MEMBER {
    char    szDeviceKey[32];  // 0: "Local" for inputs of the device itself, else remote device id
    int32_t nChannel;         // 32
    char    szName[64];       // 36
    char    szReserved[1656];
};
static_assert(sizeof(VQ_CFG_VIDEO_INPUT_GROUP_MEMBER) == 1756, "VQ_CFG_VIDEO_INPUT_GROUP_MEMBER layout");

// "VideoInputGroup": one record per group (112712 bytes).
// Text: [{"Name": "...", "Members": [{"Device": "Local", "Channel": 0, "Name": ""}]}, ...]
struct VQ_CFG_VIDEO_INPUT_GROUP_INFO {
    char    szName[64];       // 0
    int32_t nReserved;        // 64
    int32_t nMemberCount;     // 68
    VQ_CFG_VIDEO_INPUT_GROUP_MEMBER stMembers[VQ_MAX_VIDEO_INPUT_GROUP_MEMBERS]; // 72
    char    szReserved[256];
};
static_assert(sizeof(VQ_CFG_VIDEO_INPUT_GROUP_INFO) == 112712, "VQ_CFG_VIDEO_INPUT_GROUP_INFO layout");
static_assert(offsetof(VQ_CFG_VIDEO_INPUT_GROUP_INFO, nMemberCount) == 68, "VQ_CFG_VIDEO_INPUT_GROUP_INFO layout");
static_assert(offsetof(VQ_CFG_VIDEO_INPUT_GROUP_INFO, stMembers) == 72, "VQ_CFG_VIDEO_INPUT_GROUP_INFO layout");

// "netApp.getRemoteDeviceStatus" answer: one entry per remote device (96 bytes).
// Text: [{"Id": "...", "Online": true}, ...]
struct VQ_REMOTE_DEVICE_STATUS {
    char    szDeviceId[32];   // 0
    uint8_t byOnline;         // 32: 1 = online
    char    szReserved[63];
};
static_assert(sizeof(VQ_REMOTE_DEVICE_STATUS) == 96, "VQ_REMOTE_DEVICE_STATUS layout");

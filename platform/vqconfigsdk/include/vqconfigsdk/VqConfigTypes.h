#pragma once
// Records of the configuration SDK: the parsed form of the device's named
// configuration texts. Fixed layouts; size field first where present.

#include <cstddef>
#include <cstdint>

// Names of the configuration texts and generic calls understood here.
#define VQ_CFG_CHANNEL_TITLE           "ChannelTitle"
#define VQ_CFG_REMOTE_CHANNEL          "RemoteChannel"
#define VQ_CFG_REMOTE_DEVICE           "RemoteDevice"
#define VQ_CFG_VIDEO_IN                "VideoIn"
#define VQ_CFG_VIDEO_INPUT_GROUP       "VideoInputGroup"
#define VQ_METHOD_REMOTE_DEVICE_STATUS "netApp.getRemoteDeviceStatus"

// "ChannelTitle": one record per channel (264 bytes).
// Text: [{"Name": "..."}, ...]
struct VQ_CFG_CHANNEL_TITLE_INFO {
    uint32_t dwSize;  // sizeof
    int32_t nChannel; // 4
    char szName[256]; // 8
};
static_assert(sizeof(VQ_CFG_CHANNEL_TITLE_INFO) == 264, "VQ_CFG_CHANNEL_TITLE_INFO layout");
static_assert(offsetof(VQ_CFG_CHANNEL_TITLE_INFO, szName) == 8, "VQ_CFG_CHANNEL_TITLE_INFO layout");

// "RemoteDevice": one record per remote device (1004 bytes).
// Text: [{"Id","Enable","Address","Port","Protocol","UserName","Password",
//         "VideoInputs","SerialNo","Name"}, ...]
struct VQ_CFG_REMOTE_DEVICE_INFO {
    uint32_t dwSize;      // sizeof
    int32_t bEnable;      // 4
    char szId[64];        // 8
    char szIp[32];        // 72
    int32_t nPort;        // 104
    char szProtocol[32];  // 108: "General", "Onvif", ...
    char szUser[64];      // 140
    char szPassword[64];  // 204
    int32_t nVideoInputs; // 268
    char szSerialNo[48];  // 272
    char szReserved1[28];
    char szName[128]; // 348
    char szReserved2[528];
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
    uint32_t dwSize;        // sizeof
    int32_t bEnable;        // 4
    char szDeviceId[64];    // 8
    int32_t nRemoteChannel; // 72
    char szReserved[52];
};
static_assert(sizeof(VQ_CFG_REMOTE_CHANNEL_INFO) == 128, "VQ_CFG_REMOTE_CHANNEL_INFO layout");

// "VideoIn": one record per input channel (1436 bytes).
// Text: [{"Name","SignalType","Width","Height","FrameRate"}, ...]
struct VQ_CFG_VIDEO_IN_INFO {
    uint32_t dwSize;     // sizeof
    int32_t nChannel;    // 4
    char szName[64];     // 8
    int32_t nSignalType; // 72
    int32_t nWidth;      // 76
    int32_t nHeight;     // 80
    int32_t nFrameRate;  // 84
    int32_t nReserved;   // 88
    char szReserved[1344];
};
static_assert(sizeof(VQ_CFG_VIDEO_IN_INFO) == 1436, "VQ_CFG_VIDEO_IN_INFO layout");

#define VQ_MAX_VIDEO_INPUT_GROUPS        64
#define VQ_MAX_VIDEO_INPUT_GROUP_MEMBERS 64

// One member of a video-input group (1756 bytes).
struct VQ_CFG_VIDEO_INPUT_GROUP_MEMBER {
    char szDeviceKey[32]; // 0: "Local" for inputs of the device itself, else remote device id
    int32_t nChannel;     // 32
    char szName[64];      // 36
    char szReserved[1656];
};
static_assert(sizeof(VQ_CFG_VIDEO_INPUT_GROUP_MEMBER) == 1756, "VQ_CFG_VIDEO_INPUT_GROUP_MEMBER layout");

// "VideoInputGroup": one record per group (112712 bytes).
// Text: [{"Name": "...", "Members": [{"Device": "Local", "Channel": 0, "Name": ""}]}, ...]
struct VQ_CFG_VIDEO_INPUT_GROUP_INFO {
    char szName[64];                                                             // 0
    int32_t nReserved;                                                           // 64
    int32_t nMemberCount;                                                        // 68
    VQ_CFG_VIDEO_INPUT_GROUP_MEMBER stMembers[VQ_MAX_VIDEO_INPUT_GROUP_MEMBERS]; // 72
    char szReserved[256];
};
static_assert(sizeof(VQ_CFG_VIDEO_INPUT_GROUP_INFO) == 112712, "VQ_CFG_VIDEO_INPUT_GROUP_INFO layout");
static_assert(offsetof(VQ_CFG_VIDEO_INPUT_GROUP_INFO, nMemberCount) == 68, "VQ_CFG_VIDEO_INPUT_GROUP_INFO layout");
static_assert(offsetof(VQ_CFG_VIDEO_INPUT_GROUP_INFO, stMembers) == 72, "VQ_CFG_VIDEO_INPUT_GROUP_INFO layout");

// "netApp.getRemoteDeviceStatus" answer: one entry per remote device (96 bytes).
// Text: [{"Id": "...", "Online": true}, ...]
struct VQ_REMOTE_DEVICE_STATUS {
    char szDeviceId[32]; // 0
    uint8_t byOnline;    // 32: 1 = online
    char szReserved[63];
};
static_assert(sizeof(VQ_REMOTE_DEVICE_STATUS) == 96, "VQ_REMOTE_DEVICE_STATUS layout");

// ---- video walls -------------------------------------------------------------

#define VQ_CFG_MONITOR_WALL                 "MonitorWall"
#define VQ_CFG_MONITOR_WALL_COLLECTION_MAP  "MonitorWallCollectionMap"
#define VQ_CFG_MONITOR_WALL_COLLECTION_TOUR "MonitorWallCollectionTour"

#define VQ_CFG_MAX_WALL_BLOCKS   128
#define VQ_CFG_MAX_BLOCK_OUTPUTS 128

struct AV_CFG_Rect {
    uint32_t dwSize; // 20
    int32_t nLeft, nTop, nRight, nBottom;
};
static_assert(sizeof(AV_CFG_Rect) == 20, "AV_CFG_Rect layout");

// One decoder output of a block (136 bytes).
struct AV_CFG_MonitorWallOutput {
    uint32_t dwSize;     // 136
    char szDeviceID[64]; // 4
    int32_t nChannel;    // 68: output channel
    char szName[64];     // 72
};
static_assert(sizeof(AV_CFG_MonitorWallOutput) == 136, "AV_CFG_MonitorWallOutput layout");
static_assert(offsetof(AV_CFG_MonitorWallOutput, nChannel) == 68, "AV_CFG_MonitorWallOutput layout");

// One screen block of a wall (18780 bytes).
struct AV_CFG_MonitorWallBlock {
    uint32_t dwSize;                                               // 18780
    int32_t nOutputColumns;                                        // 4: block integer 1
    int32_t nOutputRows;                                           // 8: block integer 2
    AV_CFG_Rect stuRect;                                           // 12: output cells of the wall, both included
    int32_t nOutputCount;                                          // 32
    AV_CFG_MonitorWallOutput stuOutputs[VQ_CFG_MAX_BLOCK_OUTPUTS]; // 36
    char szReserved[1176];                                         // 17444
    char szName[64];                                               // 18620
    char szCompositeID[96];                                        // 18684
};
static_assert(sizeof(AV_CFG_MonitorWallBlock) == 18780, "AV_CFG_MonitorWallBlock layout");
static_assert(offsetof(AV_CFG_MonitorWallBlock, stuRect) == 12, "AV_CFG_MonitorWallBlock layout");
static_assert(offsetof(AV_CFG_MonitorWallBlock, nOutputCount) == 32, "AV_CFG_MonitorWallBlock layout");
static_assert(offsetof(AV_CFG_MonitorWallBlock, szName) == 18620, "AV_CFG_MonitorWallBlock layout");
static_assert(offsetof(AV_CFG_MonitorWallBlock, szCompositeID) == 18684, "AV_CFG_MonitorWallBlock layout");

// "MonitorWall": one record per wall, in wall order (2404180 bytes). The
// caller sets dwSize; the parse writes the sizes inside.
// Text: see <simworld/WallConfigText.h>.
struct AV_CFG_MonitorWall {
    uint32_t dwSize;                                           // 2404180
    char szName[64];                                           // 4
    int32_t nGridColumns;                                      // 68: layout integer 1
    int32_t nGridRows;                                         // 72: layout integer 2
    int32_t nBlockCount;                                       // 76
    AV_CFG_MonitorWallBlock stuBlocks[VQ_CFG_MAX_WALL_BLOCKS]; // 80
    int32_t bDisable;                                          // 2403920
    char szReserved[256];
};
static_assert(sizeof(AV_CFG_MonitorWall) == 2404180, "AV_CFG_MonitorWall layout");
static_assert(offsetof(AV_CFG_MonitorWall, stuBlocks) == 80, "AV_CFG_MonitorWall layout");
static_assert(offsetof(AV_CFG_MonitorWall, bDisable) == 2403920, "AV_CFG_MonitorWall layout");

// One combined plan: a video and an additional collection of a wall (192 bytes).
struct VQ_CFG_MONITOR_WALL_COMBINED_ITEM {
    char szName[32];           // 0
    char szVideoPlan[32];      // 32
    char szAdditionalPlan[32]; // 64
    char szControlID[32];      // 96
    char szReserved[64];
};
static_assert(sizeof(VQ_CFG_MONITOR_WALL_COMBINED_ITEM) == 192, "VQ_CFG_MONITOR_WALL_COMBINED_ITEM layout");

#define VQ_CFG_MAX_COMBINED_ITEMS 32
#define VQ_CFG_MAX_MAP_WALLS      16

struct VQ_CFG_MONITOR_WALL_COLLECTION_MAP_WALL {
    VQ_CFG_MONITOR_WALL_COMBINED_ITEM stuItems[VQ_CFG_MAX_COMBINED_ITEMS]; // 0
    int32_t nItemCount;                                                    // 6144
    char szReserved[132];
};
static_assert(sizeof(VQ_CFG_MONITOR_WALL_COLLECTION_MAP_WALL) == 6280,
              "VQ_CFG_MONITOR_WALL_COLLECTION_MAP_WALL layout");

// "MonitorWallCollectionMap": the combined plans of every wall in one record
// (100496 bytes); entry n is wall n when the text held every wall. The
// caller sets dwSize and nRequest; the parse keeps both.
struct VQ_CFG_MONITOR_WALL_COLLECTION_MAP_INFO {
    uint32_t dwSize;                                                        // 100496
    int32_t nRequest;                                                       // 4: the caller's, kept
    int32_t nReserved;                                                      // 8
    int32_t nWallCount;                                                     // 12
    VQ_CFG_MONITOR_WALL_COLLECTION_MAP_WALL stuWalls[VQ_CFG_MAX_MAP_WALLS]; // 16
};
static_assert(sizeof(VQ_CFG_MONITOR_WALL_COLLECTION_MAP_INFO) == 100496,
              "VQ_CFG_MONITOR_WALL_COLLECTION_MAP_INFO layout");
static_assert(offsetof(VQ_CFG_MONITOR_WALL_COLLECTION_MAP_INFO, stuWalls) == 16,
              "VQ_CFG_MONITOR_WALL_COLLECTION_MAP_INFO layout");

#define VQ_CFG_MAX_TOUR_COLLECTIONS 64

// "MonitorWallCollectionTour": one wall's collection tour (8200 bytes, no size field).
struct VQ_CFG_MONITORWALL_COLLECTION_TOUR_INFO {
    int32_t nInterval; // seconds per collection
    int32_t nCollectionCount;
    char szCollections[VQ_CFG_MAX_TOUR_COLLECTIONS][128];
};
static_assert(sizeof(VQ_CFG_MONITORWALL_COLLECTION_TOUR_INFO) == 8200,
              "VQ_CFG_MONITORWALL_COLLECTION_TOUR_INFO layout");

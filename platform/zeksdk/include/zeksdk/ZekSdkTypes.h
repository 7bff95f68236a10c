#pragma once
// Records of the video-platform SDK. Fixed layouts with fixed-width integers;
// records without pointers keep fixed byte sizes (checked below).

#include <cstddef>
#include <cstdint>

// Results: 0 = success, else one of these codes.
#define ZEKSDK_OK                 0
#define ZEKSDK_ERR_NOT_INIT       1001 // ZEKSDK_Init was not called
#define ZEKSDK_ERR_INVALID_PARAM  1002 // null pointer, bad size or page
#define ZEKSDK_ERR_INVALID_HANDLE 1003 // unknown or logged-out handle
#define ZEKSDK_ERR_CONNECT        1004 // login: no platform at that address and port
#define ZEKSDK_ERR_PASSWORD       1005 // login: wrong password
#define ZEKSDK_ERR_USER           1006 // login: no such user
#define ZEKSDK_ERR_LOCKED         1007 // login: account locked
#define ZEKSDK_ERR_NETWORK        1008 // the link to the platform is down
#define ZEKSDK_ERR_TIMEOUT        1009 // the platform did not answer in time
#define ZEKSDK_ERR_NOT_FOUND      1010 // no group or device with that code
#define ZEKSDK_ERR_PROTOCOL       1011 // login: the platform does not serve this transport (HTTP/HTTPS)
#define ZEKSDK_ERR_UNSUPPORTED    1012
#define ZEKSDK_ERR_HANDLES        1013 // no handle left in this process

// Server types (ZEKSDK_GetServerType)
#define ZEKSDK_SERVER_NIMBRA  1
#define ZEKSDK_SERVER_TESSARO 2

// ---- login -----------------------------------------------------------------

// Login record (692 bytes, zero-filled by the caller).
struct ZEKSDK_LOGIN_INFO {
    uint8_t byReserved0;  // 0
    char szUser[128];     // 1
    char szPassword[128]; // 129
    uint8_t byReserved1[3];
    int32_t nLoginMode; // 260: 0
    char szIp[64];      // 264
    int32_t nPort;      // 328
    char szReserved2[256];
    int32_t nClientType; // 588: 1
    char szReserved3[100];
};
static_assert(sizeof(ZEKSDK_LOGIN_INFO) == 692, "ZEKSDK_LOGIN_INFO layout");
static_assert(offsetof(ZEKSDK_LOGIN_INFO, szPassword) == 129, "ZEKSDK_LOGIN_INFO layout");
static_assert(offsetof(ZEKSDK_LOGIN_INFO, nLoginMode) == 260, "ZEKSDK_LOGIN_INFO layout");
static_assert(offsetof(ZEKSDK_LOGIN_INFO, szIp) == 264, "ZEKSDK_LOGIN_INFO layout");
static_assert(offsetof(ZEKSDK_LOGIN_INFO, nPort) == 328, "ZEKSDK_LOGIN_INFO layout");
static_assert(offsetof(ZEKSDK_LOGIN_INFO, nClientType) == 588, "ZEKSDK_LOGIN_INFO layout");

// Connection events (ZEKSDK_SetEventCallBack), on an SDK thread.
#define ZEKSDK_EVENT_DISCONNECTED 1
#define ZEKSDK_EVENT_RECONNECTED  2
typedef void (*ZEKSDK_EVENT_CALLBACK)(int nEventType, void* pEventData, int nDataLen, void* pUser);

// ---- organisation ----------------------------------------------------------

// Kinds of data handed to the organisation callback (on the calling thread,
// during ZEKSDK_GetDeviceByLayered / ZEKSDK_GetDevice).
#define ZEKSDK_ORG_TREE    1 // pData: const ZEKSDK_ORG_NODE* (whole tree)
#define ZEKSDK_ORG_DEVICES 2 // pData: const ZEKSDK_ORG_DEVICE_LIST*
#define ZEKSDK_ORG_PAGE    4 // pData: const ZEKSDK_ORG_PAGE_DATA*
typedef void (*ZEKSDK_ORG_CALLBACK)(int nType, void* pData, int nDataLen, void* pUser);

// Layered query: the children of one group. An empty code queries the root
// itself: one page with one item, the root (parent code empty); the root's
// children come with a query of its code.
struct ZEKSDK_LAYERED_QUERY {
    char szGroupCode[128]; // 0
    char szQueryType[20];  // 128: "1"
    int32_t nQueryMode;    // 148: 2
    int32_t nReserved;
    const char* pszDeviceFilter;  // "01;1;ALL;ALL" (may be null)
    const char* pszChannelFilter; // "1;;" (may be null)
    char szReserved[280];
};

struct ZEKSDK_PAGE_INFO {
    int32_t nPageNo;   // from 1
    int32_t nPageSize; // items per page, 1..1000
};
static_assert(sizeof(ZEKSDK_PAGE_INFO) == 8, "ZEKSDK_PAGE_INFO layout");

#define ZEKSDK_ORG_ITEM_GROUP  1
#define ZEKSDK_ORG_ITEM_DEVICE 2

// One item of a layered page (1360 bytes). Names are UTF-8.
struct ZEKSDK_ORG_ITEM {
    int32_t nType;          // 0: ZEKSDK_ORG_ITEM_GROUP or _DEVICE
    char szCode[128];       // 4
    char szName[256];       // 132
    uint8_t bHasChildren;   // 388
    char szParentCode[128]; // 389
    char szReserved[843];
};
static_assert(sizeof(ZEKSDK_ORG_ITEM) == 1360, "ZEKSDK_ORG_ITEM layout");
static_assert(offsetof(ZEKSDK_ORG_ITEM, bHasChildren) == 388, "ZEKSDK_ORG_ITEM layout");
static_assert(offsetof(ZEKSDK_ORG_ITEM, szParentCode) == 389, "ZEKSDK_ORG_ITEM layout");

struct ZEKSDK_ORG_PAGE_DATA {
    int32_t nCount;
    const ZEKSDK_ORG_ITEM* pItems;
};

// Whole-tree node (ZEKSDK_ORG_TREE).
struct ZEKSDK_ORG_NODE {
    char szCode[128];    // 0
    char szName[872];    // 128 (UTF-8)
    int32_t nChildCount; // 1000
    const ZEKSDK_ORG_NODE* pChildren;
};

// Encoder channel of a platform device (820 bytes).
struct ZEKSDK_CHANNEL_INFO {
    char szCode[64];    // 0
    int32_t nChannelNo; // 64
    char szName[316];   // 68 (UTF-8)
    int32_t nOnline;    // 384: 1 = online
    char szReserved1[284];
    int32_t nCameraType; // 672
    char szReserved2[144];
};
static_assert(sizeof(ZEKSDK_CHANNEL_INFO) == 820, "ZEKSDK_CHANNEL_INFO layout");
static_assert(offsetof(ZEKSDK_CHANNEL_INFO, nOnline) == 384, "ZEKSDK_CHANNEL_INFO layout");
static_assert(offsetof(ZEKSDK_CHANNEL_INFO, nCameraType) == 672, "ZEKSDK_CHANNEL_INFO layout");

// Channel of the device's second list (alarm and other inputs, 400 bytes).
struct ZEKSDK_EXTRA_CHANNEL_INFO {
    char szCode[64];    // 0
    int32_t nChannelNo; // 64
    char szName[316];   // 68 (UTF-8)
    int32_t nOnline;    // 384
    char szReserved[12];
};
static_assert(sizeof(ZEKSDK_EXTRA_CHANNEL_INFO) == 400, "ZEKSDK_EXTRA_CHANNEL_INFO layout");

// A device with its channels (ZEKSDK_ORG_DEVICES).
struct ZEKSDK_DEVICE_INFO {
    char szCode[56];                       // 0: the platform's device code
    char szName[634];                      // 56 (UTF-8)
    char szIp[64];                         // 690
    int32_t nPort __attribute__((packed)); // 754, right after the address
    uint8_t byReserved0[2];
    int32_t nOnline;     // 760: 1 = online
    int32_t nDeviceType; // 764: platform device type
    char szReserved1[1780];
    int32_t nEncoderChannelCount; // 2548
    const ZEKSDK_CHANNEL_INFO* pEncoderChannels;
    char szReserved2[20];
    int32_t nExtraChannelCount;
    const ZEKSDK_EXTRA_CHANNEL_INFO* pExtraChannels;
    char szReserved3[60];
};

static_assert(offsetof(ZEKSDK_DEVICE_INFO, szIp) == 690, "ZEKSDK_DEVICE_INFO layout");
static_assert(offsetof(ZEKSDK_DEVICE_INFO, nPort) == 754, "ZEKSDK_DEVICE_INFO layout");
static_assert(offsetof(ZEKSDK_DEVICE_INFO, nOnline) == 760, "ZEKSDK_DEVICE_INFO layout");
static_assert(offsetof(ZEKSDK_DEVICE_INFO, nDeviceType) == 764, "ZEKSDK_DEVICE_INFO layout");
static_assert(offsetof(ZEKSDK_DEVICE_INFO, nEncoderChannelCount) == 2548, "ZEKSDK_DEVICE_INFO layout");
static_assert(offsetof(ZEKSDK_DEVICE_INFO, pEncoderChannels) == 2552, "ZEKSDK_DEVICE_INFO layout");
static_assert(offsetof(ZEKSDK_DEVICE_INFO, nExtraChannelCount) == 2580, "ZEKSDK_DEVICE_INFO layout");
static_assert(offsetof(ZEKSDK_DEVICE_INFO, pExtraChannels) == 2584, "ZEKSDK_DEVICE_INFO layout");

struct ZEKSDK_ORG_DEVICE_LIST {
    int32_t nCount;
    const ZEKSDK_DEVICE_INFO* pDevices;
};

// Device query buffer for ZEKSDK_GetDevice: ZEKSDK_DEVICE_QUERY_SIZE(n) bytes
// for n devices, zero-filled; device i's code in szDeviceCodes[i].
#define ZEKSDK_DEVICE_CODE_LEN 56
struct ZEKSDK_DEVICE_QUERY {
    char szGroupCode[128]; // 0
    char szReserved[520];
    char szDeviceCodes[1][ZEKSDK_DEVICE_CODE_LEN]; // 648, then n - 1 more
};
static_assert(sizeof(ZEKSDK_DEVICE_QUERY) == 704, "ZEKSDK_DEVICE_QUERY layout");
static_assert(offsetof(ZEKSDK_DEVICE_QUERY, szDeviceCodes) == 648, "ZEKSDK_DEVICE_QUERY layout");
#define ZEKSDK_DEVICE_QUERY_SIZE(n) (704 + ZEKSDK_DEVICE_CODE_LEN * ((n)-1))

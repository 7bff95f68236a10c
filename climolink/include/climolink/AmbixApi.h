#ifndef CLIMOLINK_AMBIXAPI_H
#define CLIMOLINK_AMBIXAPI_H

/* The room-equipment client library's C interface: fixed records that cross
 * it unchanged, and the seventeen AMBIX_API_ functions, exported by plain
 * name. Records are created zero-filled: every optional unset, every text
 * empty. Texts are UTF-8, NUL-terminated, cut on a character boundary when a
 * controller sends more than a field holds. */

#include <stdbool.h>
#include <stdint.h>

#if defined(__GNUC__)
#define AMBIX_API __attribute__((visibility("default")))
#else
#define AMBIX_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Device type codes (notifications) and their texts (wire and records). */
enum AmbixDeviceType {
    AMBIX_COMM_LIGHT = 0,          /* "CommLight" */
    AMBIX_LEVEL_LIGHT = 1,         /* "LevelLight" */
    AMBIX_CURTAIN = 2,             /* "Curtain" */
    AMBIX_AIR_CONDITION = 3,       /* "AirCondition" */
    AMBIX_ENVIRONMENT_MONITOR = 4, /* "EnvironmentMonitor" */
    AMBIX_AUDIO_PROCESSOR = 5      /* "AudioProcessor" */
};

#define AMBIX_MAX_DEVICES      203
#define AMBIX_MAX_SCENES       16
#define AMBIX_SCENE_SLOTS      5
#define AMBIX_AUDIO_CHANNELS   32
#define AMBIX_MAX_TYPE_FILTERS 8

/* A value sent only when set; readers set what they read. */
struct tagAmbixOptional {
    bool Set;
    int32_t Value;
};

/* The head of every device record. */
#define AMBIX_BASE_CONTROL_FIELDS \
    int32_t DelayTime;            \
    char DeviceID[32];            \
    char DeviceType[32];

struct tagAmbixBaseControl {
    AMBIX_BASE_CONTROL_FIELDS
};

struct ControlOrdinaryLamp {
    AMBIX_BASE_CONTROL_FIELDS
    int32_t On;
    int32_t Online;
};

struct ControlDimmingLamp {
    AMBIX_BASE_CONTROL_FIELDS
    struct tagAmbixOptional On;
    struct tagAmbixOptional Bright;
    int32_t Online;
};

struct ControlCurtains {
    AMBIX_BASE_CONTROL_FIELDS
    struct tagAmbixOptional Action; /* 0 open, 1 close, 2 stop */
    struct tagAmbixOptional Shading;
    int32_t Online;
};

struct ControlAirConditioning {
    AMBIX_BASE_CONTROL_FIELDS
    struct tagAmbixOptional On;
    struct tagAmbixOptional Temperature;
    struct tagAmbixOptional ColdTemperature;
    struct tagAmbixOptional HeatTemperature;
    struct tagAmbixOptional Mode;      /* 0 Auto, 1 Cold, 2 Hot, 3 Wind, 4 Wet */
    struct tagAmbixOptional WindSpeed; /* 0 Auto, 1 Low, 2 Middle, 3 High */
    int32_t Online;
};

struct EnvironmentMonitor {
    AMBIX_BASE_CONTROL_FIELDS
    int32_t Online;
    int32_t Temperature;
    int32_t Humidity;
    int32_t PM25;
};

struct tagAmbixAudioChannel {
    int32_t Type;
    int32_t Channel;
    struct tagAmbixOptional Volume;
    struct tagAmbixOptional Mute;
};

struct ControlBGM {
    AMBIX_BASE_CONTROL_FIELDS
    struct tagAmbixOptional CurrentPreset;
    struct tagAmbixOptional Mute;
    struct tagAmbixAudioChannel Channels[AMBIX_AUDIO_CHANNELS];
    int32_t Online;
};

/* The key of a status query; both point to the caller's texts. */
struct tagAMBIX_DEVICE_ID {
    const char* DeviceID;
    const char* DeviceType;
};

struct tagAmbixDeviceItem {
    char DeviceID[32];
    char DeviceName[32];
    char DeviceType[32];
    int32_t Session; /* handle of the controller that listed it */
};

/* Room for AMBIX_MAX_DEVICES items; the library never stores more. */
struct tagAmbixDeviceArray {
    int32_t Count;
    struct tagAmbixDeviceItem Items[AMBIX_MAX_DEVICES];
};

struct tagAmbixDeviceTypeList {
    int32_t Count; /* at most AMBIX_MAX_TYPE_FILTERS are sent */
    const char* Types[AMBIX_MAX_TYPE_FILTERS];
};

/* Texts point into the session and stay valid until its next state query. */
struct tagAmbixDeviceState {
    const char* DeviceID;
    const char* DeviceType;
    int32_t Online;
    int32_t On;
    int32_t Bright;
    int32_t Shading;
    int32_t Temperature;
    int32_t Mode;
    int32_t WindSpeed;
    int32_t PM25;
    int32_t Humidity;
    int32_t Mute;
    int32_t Volume;
    const char* State;
};

struct tagAmbixDeviceStateArray {
    int32_t Count;
    struct tagAmbixDeviceState States[AMBIX_MAX_DEVICES];
};

/* One scene (plan): a slot of a type is free while its DeviceID is empty. */
struct tagAmbixSceneItem {
    char Name[20];
    char ID[52];
    struct ControlOrdinaryLamp CommLight[AMBIX_SCENE_SLOTS];
    struct ControlDimmingLamp LevelLight[AMBIX_SCENE_SLOTS];
    struct ControlCurtains Curtain[AMBIX_SCENE_SLOTS];
    struct ControlAirConditioning AirCondition[AMBIX_SCENE_SLOTS];
    struct ControlBGM AudioProcessor[AMBIX_SCENE_SLOTS];
};

struct tagAmbixSceneMode {
    const char* Mode; /* "New", "Modify", "Delete" or "Get" */
    int32_t Count;    /* scenes "Get" stored; pass 0 */
    struct tagAmbixSceneItem Scenes[AMBIX_MAX_SCENES];
};

/* A session's connection was closed or reset by the peer, or it received
 * nothing for more than 60 s, and it is being dropped. Called
 * once, on the keep-alive thread, with no lock of the library held; the
 * handle is gone when it returns. ip is valid during the call. */
typedef void (*fAmbixDisconnectCallBack)(long handle, const char* ip, int port, void* user);
/* One device of a status notification; record lives during the call only.
 * Called on a network thread; it must not call the library. */
typedef void (*fAmbixEventCallBack)(long handle, int type, void* record, void* user);

/* BOOL results: 1 success, 0 failure. int results: 0 success, -1 failure,
 * and the controller's Result for the five device controls. Handles count
 * from 0x30000000 and are never reused within a process. */
AMBIX_API int AMBIX_API_Init(fAmbixDisconnectCallBack callback, void* user);
AMBIX_API int AMBIX_API_UnInit(void);
AMBIX_API long AMBIX_API_Login(const char* ip, int port, int* error);
AMBIX_API int AMBIX_API_Logout(long handle);
AMBIX_API int AMBIX_API_GetDeviceList(long handle, const char* deviceType, struct tagAmbixDeviceArray* out);
AMBIX_API int AMBIX_API_GetDeviceStatus(long handle, struct tagAmbixDeviceTypeList* types,
                                        struct tagAmbixDeviceStateArray* out);
AMBIX_API int AMBIX_API_ControlOrdinaryLamp(long handle, struct ControlOrdinaryLamp* lamp);
AMBIX_API int AMBIX_API_ControlDimmingLamp(long handle, struct ControlDimmingLamp* lamp);
AMBIX_API int AMBIX_API_ControlCurtains(long handle, struct ControlCurtains* curtains);
AMBIX_API int AMBIX_API_GetDeviceStatusByID(long handle, struct tagAMBIX_DEVICE_ID* id,
                                            struct tagAmbixBaseControl* out);
AMBIX_API int AMBIX_API_ControlAirConditioning(long handle, struct ControlAirConditioning* air);
AMBIX_API int AMBIX_API_ControlBGM(long handle, struct ControlBGM* bgm);
AMBIX_API int AMBIX_API_ControlContextualMode(long handle, const char** sceneId);
AMBIX_API int AMBIX_API_ManagerContextualMode(long handle, struct tagAmbixSceneMode* mode);
AMBIX_API int AMBIX_API_SubscribeEvent(long handle);
AMBIX_API int AMBIX_API_UnsubscribeEvent(long handle);
AMBIX_API int AMBIX_API_SetEventCallBack(long handle, fAmbixEventCallBack callback, void* user);

#ifdef __cplusplus
} /* extern "C" */
#endif

/* The layouts are fixed: callers of any compiler share them. */
#ifdef __cplusplus
#define AMBIX_STATIC_ASSERT static_assert
#else
#define AMBIX_STATIC_ASSERT _Static_assert
#endif
AMBIX_STATIC_ASSERT(sizeof(struct tagAmbixOptional) == 8, "tagAmbixOptional");
AMBIX_STATIC_ASSERT(sizeof(struct tagAmbixBaseControl) == 68, "tagAmbixBaseControl");
AMBIX_STATIC_ASSERT(sizeof(struct ControlOrdinaryLamp) == 76, "ControlOrdinaryLamp");
AMBIX_STATIC_ASSERT(sizeof(struct ControlDimmingLamp) == 88, "ControlDimmingLamp");
AMBIX_STATIC_ASSERT(sizeof(struct ControlCurtains) == 88, "ControlCurtains");
AMBIX_STATIC_ASSERT(sizeof(struct ControlAirConditioning) == 120, "ControlAirConditioning");
AMBIX_STATIC_ASSERT(sizeof(struct EnvironmentMonitor) == 84, "EnvironmentMonitor");
AMBIX_STATIC_ASSERT(sizeof(struct tagAmbixAudioChannel) == 24, "tagAmbixAudioChannel");
AMBIX_STATIC_ASSERT(sizeof(struct ControlBGM) == 68 + 16 + 32 * 24 + 4, "ControlBGM");
AMBIX_STATIC_ASSERT(sizeof(struct tagAmbixDeviceItem) == 100, "tagAmbixDeviceItem");
AMBIX_STATIC_ASSERT(sizeof(struct tagAmbixDeviceArray) == 20304, "tagAmbixDeviceArray");
AMBIX_STATIC_ASSERT(sizeof(struct tagAMBIX_DEVICE_ID) == 2 * sizeof(void*), "tagAMBIX_DEVICE_ID");
AMBIX_STATIC_ASSERT(sizeof(struct tagAmbixSceneItem) == 72 + 5 * (76 + 88 + 88 + 120 + (68 + 16 + 32 * 24 + 4)),
                    "tagAmbixSceneItem");
#undef AMBIX_STATIC_ASSERT

#endif /* CLIMOLINK_AMBIXAPI_H */

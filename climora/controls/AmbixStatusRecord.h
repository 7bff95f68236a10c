#pragma once

// A status record of any of the controllers' six device types, and the type
// codes and texts that name them (0 "CommLight" .. 5 "AudioProcessor").

#include <climolink/AmbixApi.h>

union AmbixStatusRecord {
    tagAmbixBaseControl head;
    ControlOrdinaryLamp commLight;
    ControlDimmingLamp levelLight;
    ControlCurtains curtain;
    ControlAirConditioning airCondition;
    EnvironmentMonitor environment;
    ControlBGM audio;
};

constexpr int kDeviceTypeCount = 6;

// The DeviceType text of a code 0..5; null for any other code.
const char* DeviceTypeText(int code);
// The code of a DeviceType text (compared exactly); -1 for any other text.
int DeviceTypeCode(const char* text);
// The size of the record of a code 0..5; 0 for any other code.
int DeviceRecordSize(int code);
// The record's Online field, read as the record of `code` (0..5).
bool DeviceRecordOnline(int code, const AmbixStatusRecord& record);
// Whether the device's `state`, read as the record of `code`, shows what the
// `command` record of that code asked for (every field it sets). A curtain's
// action shows in no state: false.
bool StateShowsCommand(int code, const AmbixStatusRecord& command, const AmbixStatusRecord& state);

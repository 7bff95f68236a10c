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
// What the device's `state`, read as the record of `code`, tells of the
// `command` record of that code: each field it sets is judged by what a device
// of that kind reports after such a command. A curtain told to open reports a
// stroke of 0, told to close one of 100; a stop leaves it wherever it was,
// which tells nothing.
enum class CommandSeen {
    Shown,    // the state holds what the command asked for
    NotShown, // it does not (not done, or not yet)
    Untold,   // no state tells whether it was done
};
CommandSeen CommandInState(int code, const AmbixStatusRecord& command, const AmbixStatusRecord& state);
// CommandInState is Shown.
bool StateShowsCommand(int code, const AmbixStatusRecord& command, const AmbixStatusRecord& state);

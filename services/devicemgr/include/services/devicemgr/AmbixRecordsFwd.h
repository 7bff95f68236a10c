#pragma once

// Records of the room-equipment client library's exported C interface.
// Device objects pass them through unchanged, so only their names are
// needed here; the client library's own header defines them, as named
// structs in the global namespace (so these declarations name the same types).
struct tagAmbixSceneMode;
struct tagAmbixBaseControl;
struct tagAMBIX_DEVICE_ID;
struct ControlOrdinaryLamp;
struct ControlDimmingLamp;
struct ControlCurtains;
struct ControlAirConditioning;
struct ControlBGM;

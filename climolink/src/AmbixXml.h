#pragma once

// The XML bodies of the controller protocol: request bodies built from the
// records, and the readers that fill records from answers and notifications.
// Readers never trust an answer: a missing element leaves its field as it
// was, texts are cut to their fields, counts to their arrays.

#include <climolink/AmbixApi.h>

#include <tinyxml2.h>

#include <string>

namespace Climolink {

// Room for the device record of any type code.
union AmbixAnyRecord {
    ControlOrdinaryLamp lamp;
    ControlDimmingLamp dimming;
    ControlCurtains curtains;
    ControlAirConditioning air;
    EnvironmentMonitor environment;
    ControlBGM bgm;
};

// "CommLight" .. "AudioProcessor" for the codes 0 to 5; null for others.
const char* TypeText(int code);
// The code of an exact type text, -1 for any other.
int TypeCode(const char* text);

// A new request document (root "content") and its printed, indented form.
tinyxml2::XMLElement* NewRequestRoot(tinyxml2::XMLDocument& doc);
tinyxml2::XMLElement* AddText(tinyxml2::XMLElement* parent, const char* name, const char* text);
tinyxml2::XMLElement* AddNumber(tinyxml2::XMLElement* parent, const char* name, int value);
std::string PrintBody(tinyxml2::XMLDocument& doc);

// Text of a child element; null when the element is missing.
const char* ChildText(const tinyxml2::XMLElement* parent, const char* name);
// A child's decimal number; false (and *value untouched) when missing or not a number.
bool ChildNumber(const tinyxml2::XMLElement* parent, const char* name, int* value);
// Marks the optional as sent with the value.
void SetOptional(tagAmbixOptional& field, int value);
// A child number into an optional, set only when present.
void ReadOptional(const tinyxml2::XMLElement* parent, const char* name, tagAmbixOptional& field);

// The "Action" body of a device control of the given type code; the record
// is that type's. Only set optionals are sent.
void BuildControlBody(tinyxml2::XMLElement* content, int code, const tagAmbixBaseControl* record, int actionId);

// Fills the record of the type code from a device element (status answer or
// notification). withType also copies "DeviceType" into the record.
void ReadDeviceState(const tinyxml2::XMLElement* device, int code, tagAmbixBaseControl* record, bool withType);

// The Result of a control answer: "Result" inside the root's first child
// element. False when either is missing or not a number.
bool ReadResult(const tinyxml2::XMLDocument& answer, int* result);

// Scene requests and their answers.
void BuildSceneBody(tinyxml2::XMLElement* content, const tagAmbixSceneMode& mode);
// "Get": appends the scenes of the answer from mode->Count on.
void ReadScenes(const tinyxml2::XMLElement* root, tagAmbixSceneMode* mode);

} // namespace Climolink

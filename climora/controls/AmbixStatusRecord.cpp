#include "AmbixStatusRecord.h"

#include <cstring>

namespace {

const char* const kTexts[kDeviceTypeCount] = {"CommLight",    "LevelLight",         "Curtain",
                                              "AirCondition", "EnvironmentMonitor", "AudioProcessor"};
const int kSizes[kDeviceTypeCount] = {sizeof(ControlOrdinaryLamp),    sizeof(ControlDimmingLamp),
                                      sizeof(ControlCurtains),        sizeof(ControlAirConditioning),
                                      sizeof(EnvironmentMonitor),     sizeof(ControlBGM)};

} // namespace

const char* DeviceTypeText(int code)
{
    return code >= 0 && code < kDeviceTypeCount ? kTexts[code] : nullptr;
}

int DeviceTypeCode(const char* text)
{
    for (int code = 0; text && code < kDeviceTypeCount; ++code)
        if (std::strcmp(kTexts[code], text) == 0)
            return code;
    return -1;
}

int DeviceRecordSize(int code)
{
    return code >= 0 && code < kDeviceTypeCount ? kSizes[code] : 0;
}

bool DeviceRecordOnline(int code, const AmbixStatusRecord& record)
{
    switch (code) {
    case AMBIX_COMM_LIGHT:
        return record.commLight.Online != 0;
    case AMBIX_LEVEL_LIGHT:
        return record.levelLight.Online != 0;
    case AMBIX_CURTAIN:
        return record.curtain.Online != 0;
    case AMBIX_AIR_CONDITION:
        return record.airCondition.Online != 0;
    case AMBIX_ENVIRONMENT_MONITOR:
        return record.environment.Online != 0;
    case AMBIX_AUDIO_PROCESSOR:
        return record.audio.Online != 0;
    default:
        return false;
    }
}

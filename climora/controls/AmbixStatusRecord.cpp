#include "AmbixStatusRecord.h"

#include <algorithm>
#include <cstring>
#include <iterator>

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

namespace {

bool Shows(const tagAmbixOptional& asked, const tagAmbixOptional& state)
{
    return !asked.Set || asked.Value == state.Value;
}

bool AirShows(const ControlAirConditioning& asked, const ControlAirConditioning& state)
{
    return Shows(asked.On, state.On) && Shows(asked.Temperature, state.Temperature) &&
           Shows(asked.ColdTemperature, state.ColdTemperature) && Shows(asked.HeatTemperature, state.HeatTemperature) &&
           Shows(asked.Mode, state.Mode) && Shows(asked.WindSpeed, state.WindSpeed);
}

bool MusicShows(const ControlBGM& asked, const ControlBGM& state)
{
    if (!Shows(asked.CurrentPreset, state.CurrentPreset) || !Shows(asked.Mute, state.Mute))
        return false;
    for (const tagAmbixAudioChannel& channel : asked.Channels) {
        if (!channel.Volume.Set && !channel.Mute.Set)
            continue;
        const auto held = std::find_if(std::begin(state.Channels), std::end(state.Channels),
                                       [&](const tagAmbixAudioChannel& c) { return c.Channel == channel.Channel; });
        if (held == std::end(state.Channels) || !Shows(channel.Volume, held->Volume) || !Shows(channel.Mute, held->Mute))
            return false;
    }
    return true;
}

} // namespace

bool StateShowsCommand(int code, const AmbixStatusRecord& command, const AmbixStatusRecord& state)
{
    switch (code) {
    case AMBIX_COMM_LIGHT:
        return command.commLight.On == state.commLight.On;
    case AMBIX_LEVEL_LIGHT:
        return Shows(command.levelLight.On, state.levelLight.On) &&
               Shows(command.levelLight.Bright, state.levelLight.Bright);
    case AMBIX_CURTAIN:
        return !command.curtain.Action.Set && Shows(command.curtain.Shading, state.curtain.Shading);
    case AMBIX_AIR_CONDITION:
        return AirShows(command.airCondition, state.airCondition);
    case AMBIX_AUDIO_PROCESSOR:
        return MusicShows(command.audio, state.audio);
    default:
        return false;
    }
}

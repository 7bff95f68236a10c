/*
 * Maps the device type codes 0 to 5 to their texts and record sizes, and judges whether a state
 * record holds what a command record asked for. The code decides which union member is read, so it
 * must be the code both records were filled for. CommandInState picks the comparison for the kind
 * of device, and StateShowsCommand narrows its answer to yes or no.
 */
#include "AmbixStatusRecord.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// An entry's position is its code. A code without an entry would leave a null here, which
// DeviceTypeCode would hand to strcmp.
const char* const kTexts[kDeviceTypeCount] = {"CommLight",    "LevelLight",         "Curtain",
                                              "AirCondition", "EnvironmentMonitor", "AudioProcessor"};
// Same order as kTexts. sizeof the union covers its largest member, so the size of one kind's
// record has to come from here.
const int kSizes[kDeviceTypeCount] = {sizeof(ControlOrdinaryLamp), sizeof(ControlDimmingLamp),
                                      sizeof(ControlCurtains),     sizeof(ControlAirConditioning),
                                      sizeof(EnvironmentMonitor),  sizeof(ControlBGM)};

} // namespace

const char* DeviceTypeText(int code)
{
    return code >= 0 && code < kDeviceTypeCount ? kTexts[code] : nullptr;
}

int DeviceTypeCode(const char* text)
{
    // A null text fails the loop condition at once and gives -1.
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
    // Online is read through the kind's own member, so it need not lie at the same place in every
    // record.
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
    // Only the command's Set counts: asked {true, 24} needs a state Value of 24, while an unset
    // field matches any state.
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
    // Channels are paired by their Channel number, not by position. One with neither volume nor
    // mute set asks for nothing; one the state does not list counts as not shown.
    for (const tagAmbixAudioChannel& channel : asked.Channels) {
        if (!channel.Volume.Set && !channel.Mute.Set)
            continue;
        const auto held = std::find_if(std::begin(state.Channels), std::end(state.Channels),
                                       [&](const tagAmbixAudioChannel& c) { return c.Channel == channel.Channel; });
        if (held == std::end(state.Channels) || !Shows(channel.Volume, held->Volume) ||
            !Shows(channel.Mute, held->Mute))
            return false;
    }
    return true;
}

// The stroke a curtain reports once an action is done: 0 open, 100 closed;
// -1 for a stop, after which it reports where it stopped.
int CurtainStrokeAfter(int action)
{
    return action == 0 ? 0 : action == 1 ? 100 : -1;
}

// A stroke that was asked for is judged first. An action is then judged by its end stroke: after
// close (1), a state of 100 is Shown and 60 is NotShown, perhaps still moving. A stop, or a state
// without a stroke, leaves only the asked stroke to go by, and without one the answer is Untold.
CommandSeen CurtainSeen(const ControlCurtains& asked, const ControlCurtains& state)
{
    if (!Shows(asked.Shading, state.Shading))
        return CommandSeen::NotShown;
    if (!asked.Action.Set)
        return asked.Shading.Set ? CommandSeen::Shown : CommandSeen::Untold;
    const int stroke = CurtainStrokeAfter(asked.Action.Value);
    if (stroke < 0 || !state.Shading.Set)
        return asked.Shading.Set ? CommandSeen::Shown : CommandSeen::Untold;
    return state.Shading.Value == stroke ? CommandSeen::Shown : CommandSeen::NotShown;
}

} // namespace

CommandSeen CommandInState(int code, const AmbixStatusRecord& command, const AmbixStatusRecord& state)
{
    auto seen = [](bool shown) { return shown ? CommandSeen::Shown : CommandSeen::NotShown; };
    switch (code) {
    case AMBIX_COMM_LIGHT:
        return seen(command.commLight.On == state.commLight.On);
    case AMBIX_LEVEL_LIGHT:
        return seen(Shows(command.levelLight.On, state.levelLight.On) &&
                    Shows(command.levelLight.Bright, state.levelLight.Bright));
    case AMBIX_CURTAIN:
        return CurtainSeen(command.curtain, state.curtain);
    case AMBIX_AIR_CONDITION:
        return seen(AirShows(command.airCondition, state.airCondition));
    case AMBIX_AUDIO_PROCESSOR:
        return seen(MusicShows(command.audio, state.audio));
    // An environment monitor ends here too, as does any code outside the table.
    default:
        return CommandSeen::Untold;
    }
}

bool StateShowsCommand(int code, const AmbixStatusRecord& command, const AmbixStatusRecord& state)
{
    // False covers Untold as well as NotShown, so it does not prove that the command failed.
    return CommandInState(code, command, state) == CommandSeen::Shown;
}

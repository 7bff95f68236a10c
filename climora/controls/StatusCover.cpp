#include "StatusCover.h"

#include <cstring>

namespace {

// One thing a control shows: the later record writes it whatever came before,
// or the earlier one leaves it as it was.
bool Covered(bool laterWrites, bool earlierTouches)
{
    return laterWrites || !earlierTouches;
}

bool DimmerCovers(const ControlDimmingLamp& earlier, const ControlDimmingLamp& later)
{
    // Going offline clears the bound flag; an online record does not set it again.
    return Covered(later.Online == 0, earlier.Online == 0);
}

// The curtain shows picture 10 - stroke / 10 (truncated) when that is a picture.
bool StrokeHasPicture(int stroke)
{
    const int tenth = stroke / 10;
    return tenth >= 0 && tenth <= 10;
}

bool CurtainCovers(const ControlCurtains& earlier, const ControlCurtains& later)
{
    const bool earlierOffline = earlier.Online == 0;
    const bool laterOffline = later.Online == 0;
    // Offline shows the idle picture before the record's stroke.
    const bool picture = Covered(laterOffline || StrokeHasPicture(later.Shading.Value),
                                 earlierOffline || StrokeHasPicture(earlier.Shading.Value));
    // Offline clears the stroke's tool tip, which only a bound control sets again.
    const bool toolTip = Covered(laterOffline, earlierOffline);
    return picture && toolTip;
}

bool AirCovers(const ControlAirConditioning& earlier, const ControlAirConditioning& later)
{
    const auto validMode = [](const ControlAirConditioning& r) { return r.Mode.Value >= 0 && r.Mode.Value <= 4; };
    const auto validFan = [](const ControlAirConditioning& r) {
        return r.WindSpeed.Value >= 0 && r.WindSpeed.Value <= 3;
    };
    // Offline shows mode 0 (and its tool tip) before the record's mode.
    const bool modeToolTip =
        Covered(later.Online == 0 || validMode(later), earlier.Online == 0 || validMode(earlier));
    const bool modeMark = Covered(validMode(later), validMode(earlier));
    const bool fanMark = Covered(validFan(later), validFan(earlier));
    return modeToolTip && modeMark && fanMark;
}

} // namespace

bool LaterStatusCovers(int type, const AmbixStatusRecord& earlier, const AmbixStatusRecord& later)
{
    const char* text = DeviceTypeText(type);
    if (!text || std::strncmp(earlier.head.DeviceType, text, sizeof earlier.head.DeviceType) != 0 ||
        std::strncmp(later.head.DeviceType, text, sizeof later.head.DeviceType) != 0)
        return false;
    switch (type) {
    case AMBIX_LEVEL_LIGHT:
        return DimmerCovers(earlier.levelLight, later.levelLight);
    case AMBIX_CURTAIN:
        return CurtainCovers(earlier.curtain, later.curtain);
    case AMBIX_AIR_CONDITION:
        return AirCovers(earlier.airCondition, later.airCondition);
    default:
        // Lamp, monitor and music: every field comes from the record.
        return true;
    }
}

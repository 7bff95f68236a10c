#pragma once

#include "DeviceMgrVisibility.h"

#include <string>
#include <vector>

namespace DeviceMgr DEVICEMGR_VISIBLE {

// Display abilities of one decoder model (captions, fonts, background images).
// A default-constructed record is the all-empty record of devices without
// any decoder ability.
struct tagDecoderAbility {
    std::string model;
    bool supportTimeOSD = false;
    bool supportScrollOSD = false;
    bool supportScrollRight = false;
    bool supportScrollLeft = false;
    bool supportScrollDown = false;
    bool supportScrollUp = false;
    std::vector<std::string> fontTypes;
    int maxOSDAlpha = 0; // 1 means a two-state alpha setting
    int abilityValue2 = 0;
    int defaultOSDAlpha = 0;
    int deviceMaxOSD = 0;       // text captions per screen
    int deviceMaxTimeOSD = 0;   // time captions per screen
    int deviceMaxScrollOSD = 0; // scrolling captions per screen
    std::string imageFileFilter;
    std::string imageExtensions; // separated by blanks
    std::string bgListFolder;
    std::string bgUploadNamePrefix;
    std::string bgUploadFolder;
    std::string bgDeleteNamePrefix;
    int maxBgImageCount = 0;
    int abilityValue4 = 0; // set: local inputs may be shown as preview streams only
};

} // namespace DeviceMgr

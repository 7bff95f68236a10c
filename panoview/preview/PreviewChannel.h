#pragma once

#include <string>

// One channel of the live preview strip, as a tile hands it to the wall.
struct PreviewChannel_t {
    long devId = 0;
    int channelId = -1;
    std::string channelCode; // platform channel code, empty for device channels
    std::string name;
};

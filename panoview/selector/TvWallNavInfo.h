#pragma once

#include <string>

// One wall as the wall selector shows it.
struct TvWallNavInfo_t {
    long devId = 0;
    int layoutId = 0;
    std::string name; // local 8-bit text
    bool enabled = false;
};

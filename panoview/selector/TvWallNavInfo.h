#pragma once

#include <string>
#include <utility>

// One wall as the wall selector shows it.
struct TvWallNavInfo_t {
    long devId = 0;
    int layoutId = 0;
    std::string name; // local 8-bit text
    bool enabled = false;
    // Where the wall stands in the selector: its device's place in the device
    // list (the record's unique id), then its place in the device's wall list.
    // The order the devices log in plays no part.
    long long deviceOrder = 0;
    int wallOrder = 0;

    std::pair<long long, int> Order() const { return {deviceOrder, wallOrder}; }
};

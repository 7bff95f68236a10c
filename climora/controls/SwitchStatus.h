#pragma once

// The switch state of lamps and air conditioners as their controls carry it.
enum SwitchStatus {
    SwitchOn = 0,
    SwitchOff = 1,
};

#pragma once

namespace Nodolink {

// The paced waits of the platform devices (the pause between organisation
// batches, the settling time after a login) are scaled by one factor:
// 1 in the program, small in tests so a long tree loads in little time.
// The start value comes from the environment variable
// VELMORA_NODOLINK_TIME_SCALE (a number from 0 to 1000; 1 when unset or invalid).
double PlatTimeScale();
void SetPlatTimeScale(double scale);

// Sleeps ms milliseconds times the time scale.
void PlatSleepMs(int ms);

} // namespace Nodolink

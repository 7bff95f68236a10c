#pragma once

#include <chrono>

namespace Climolink {

// Every wait of the library (connect, answer, keep-alive periods) is scaled by
// one factor: 1 in the program, small in tests so that a 60 s silence costs
// little. Read once from VELMORA_CLIMOLINK_TIME_SCALE (a number from 0 to
// 1000; 1 when unset or invalid).
double TimeScale();

// ms milliseconds times the scale, at least 1 ms.
std::chrono::milliseconds Scaled(int ms);

} // namespace Climolink

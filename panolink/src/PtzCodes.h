#pragma once

// The PTZ panel's codes that both back ends take. Anything outside them would
// move the camera some way nobody asked for, so the back ends refuse it before
// any SDK call.

namespace Panolink {

// 0 up, 1 down, 2 left, 3 right, 4 up-left, 5 down-left, 6 up-right, 7 down-right.
inline bool IsPtzDirection(int direction)
{
    return direction >= 0 && direction <= 7;
}

// 0 zoom in, 1 focus in, 2 iris open, 3 zoom out, 4 focus out, 5 iris close.
inline bool IsPtzOperation(int operation)
{
    return operation >= 0 && operation <= 5;
}

// Operations 0 to 2 increase their axis, 3 to 5 decrease it.
inline bool IsPtzIncrease(int operation)
{
    return operation <= 2;
}

// The refusal of a code outside the panel's, and of a device no back end serves.
const int kPtzRefused = -1;

} // namespace Panolink

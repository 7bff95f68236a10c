#pragma once

// Window rectangles and caption regions cross between the page and the
// TV-wall service in 0..8192 units per axis of their screen block; the wall
// widgets hold fractions. No clamping on either road.

#include <formkit/TVWall/NxTVWallRecords.h>
#include <services/tvwall/TVWallRecords.h>

namespace WallUnits {

constexpr double kFull = 8192.0;

inline double ToFraction(int value)
{
    return value / kFull;
}
// Every rectangle the page sends (opening, splitting, moving, resizing) and
// every one it reads back from the canvas (the scene a plan saves) rounds the
// same way: the decoder then holds what the canvas reports.
inline int Rounded(double fraction)
{
    return static_cast<int>(kFull * fraction + 0.5);
}

inline bool IsEmpty(const Panolink::TVWallRect_t& rect)
{
    return rect.left == 0 && rect.top == 0 && rect.right == 0 && rect.bottom == 0;
}

inline NXGUI::StructScaleRect ToScale(const Panolink::TVWallRect_t& rect, bool interactive)
{
    return NXGUI::StructScaleRect(ToFraction(rect.left), ToFraction(rect.top), ToFraction(rect.right),
                                  ToFraction(rect.bottom), interactive);
}

inline Panolink::TVWallRect_t ToRoundedUnits(const NXGUI::StructScaleRect& scale)
{
    Panolink::TVWallRect_t rect;
    rect.left = Rounded(scale.dLeft);
    rect.top = Rounded(scale.dTop);
    rect.right = Rounded(scale.dRight);
    rect.bottom = Rounded(scale.dBottom);
    return rect;
}

} // namespace WallUnits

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
// Opening, splitting and reading a scene back.
inline int Rounded(double fraction)
{
    return static_cast<int>(kFull * fraction + 0.5);
}
// A window the operator moved or resized.
inline int Truncated(double fraction)
{
    return static_cast<int>(kFull * fraction);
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

inline Panolink::TVWallRect_t ToTruncatedUnits(const NXGUI::StructScaleRect& scale)
{
    Panolink::TVWallRect_t rect;
    rect.left = Truncated(scale.dLeft);
    rect.top = Truncated(scale.dTop);
    rect.right = Truncated(scale.dRight);
    rect.bottom = Truncated(scale.dBottom);
    return rect;
}

} // namespace WallUnits

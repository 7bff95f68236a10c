/*
 * Holds the arithmetic that keeps one axis of a zoomed map within limits, working on its arguments
 * alone.
 */
#include "MapBounds.h"

namespace MapBounds {

float Size(float size, float view)
{
    if (view <= 0)
        return size;
    if (size < view)
        return view;
    if (size / view > 10)
        return 10 * view;
    return size;
}

float Offset(float offset, float size, float view)
{
    if (offset > 0)
        return 0;
    // With size 1000, view 400 and offset -700, 400 exceeds 300, so the offset becomes -300.
    if (view > size + offset)
        return view - size;
    return offset;
}

int Round(float value)
{
    return static_cast<int>(value + 0.5f);
}

} // namespace MapBounds

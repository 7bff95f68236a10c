#pragma once

// The wall map's bounds: the map is never smaller than its view nor larger
// than ten times it, and always covers the view. A view of size 0 bounds
// nothing (there is nothing to show yet).

namespace MapBounds {

// A map size on an axis whose view size is view.
float Size(float size, float view);
// A map offset (zero or negative) on an axis: the map covers the view.
float Offset(float offset, float size, float view);
// A float size or position made an integer: + 0.5, truncated toward zero.
int Round(float value);

} // namespace MapBounds

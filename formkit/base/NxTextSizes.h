#pragma once

// Text sizes the kit holds to wherever it draws text itself.

namespace NXGUI {

// The smallest text the kit draws for reading, in pixels: the size its style
// sheets give every widget. Texts scaled down with a drawing (captions on a
// wall) are drawn no smaller.
constexpr int kSmallestReadablePixels = 12;

} // namespace NXGUI

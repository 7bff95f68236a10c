// How a balloon (the kit's TipWidget) looks on a screen no compositing manager
// composes: opaque and shaped to its outline, its text inside the shape and drawn.
#pragma once

#include <gtest/gtest.h>

class TipWidget;

namespace TestSupport {

// Judges the shown balloon: not translucent (its clear pixels would show black),
// a mask that leaves out the corners outside the outline and holds the whole
// text, every shown pixel the skin's fill or border but for the text's own, and
// the text's pixels there.
::testing::AssertionResult ShapedWithTextWhole(TipWidget& tip);

} // namespace TestSupport

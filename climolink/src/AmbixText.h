#pragma once

namespace Climolink {

// A decimal int at the start of text (leading blanks allowed, anything may
// follow it); false, with *value untouched, when there is none or it does not
// fit an int.
bool ParseInt(const char* text, int* value);

} // namespace Climolink

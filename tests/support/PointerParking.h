// Puts the test pointer where a fresh program has it, off every window.
#pragma once

namespace TestSupport {

// Qt drops a move onto the point where the pointer already is, and the pointer
// stays where the last move left it, across tests and windows. Two records hold
// that point: the platform's pointer (what QCursor::pos() reads, moved by QTest
// on a widget) and Qt's own (moved by QTest through a window). Parking moves
// both off every window, delivering no move to any (a window the pointer was
// over gets a leave), so the next move anywhere arrives.
void ParkPointerOffEveryWindow();

} // namespace TestSupport

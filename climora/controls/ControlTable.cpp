#include "ControlTable.h"

// The six control classes (7 ordinary lamp, 8 background music, 9 air
// conditioner, 10 curtain, 11 environment monitor, 12 dimmable lamp) join
// here with the controls themselves; until then no code has a control.
QControlComWidget* MakeControl(int, QWidget*)
{
    return nullptr;
}

#pragma once

// The control class of each component type code: the factory's one table.

class QControlComWidget;
class QWidget;

// A new control of the class for `nType`, child of `parent`; null for a code
// without a control class.
QControlComWidget* MakeControl(int nType, QWidget* parent);

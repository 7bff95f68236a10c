// The steps the screens probe takes on every screen, shared by its parts.
#pragma once

#include <QString>

#include <functional>

class QAbstractButton;
class QComboBox;
class QWidget;

// Counts and prints a failure of the probe itself ("FAILED: ...").
void Fail(const QString& what);

// Saves what the X server shows of the window as <screen>-<skin>.png and judges
// its texts and controls.
void Screen(const QString& name, QWidget* window);

// Prints "off centre: ..." when a frameless dialog does not open centred on the
// main window (as far as the screen lets it).
void CheckCentred(const QString& name, QWidget* modal);

// Opens a modal window with `open` and, while it runs, lets `inside` look at it
// (and open what it shows), then closes it. A box whose caller places it
// elsewhere (over a pop-up, or with no window to centre on) is not checked for
// its place.
void WhileModal(const QString& name, const std::function<void()>& open, const std::function<void(QWidget*)>& inside,
                bool centred = true);

// A drop-down's list while it is open.
void DropDown(const QString& name, QComboBox* combo);

// A click with the left button in the middle of the button, as the operator gives it.
void Press(QAbstractButton* button, const QString& what);

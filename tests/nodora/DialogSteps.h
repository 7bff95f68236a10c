#pragma once

// What the operator does inside the page's own modal dialogs, with real keys
// and clicks on the fields named by their object names.

#include <QString>
#include <vector>

class QWidget;

struct DialogStep {
    enum Kind {
        Type,    // replace the field's text by typing (Ctrl+A, then the keys)
        Paste,   // replace the field's text through the clipboard (Ctrl+A, Ctrl+V)
        Address, // type into the IPv4 editor's parts, part 0 first
        Kind,    // choose the combo item with the keyboard
        Return,  // Return in the field
        Escape,  // Escape with the keys in the field
        Click    // click the button
    } kind;
    const char* target;
    QString text = QString();
    int index = 0;
};

// Runs the steps on the dialog; false (with a test failure) when a target is missing.
bool RunDialogSteps(QWidget* dialog, const std::vector<DialogStep>& steps);
// The object name of the dialog's field in its error state, or "".
QString MarkedField(QWidget* dialog);
// The text of the kit's error bubble while it shows, else "".
QString ErrorHintText();

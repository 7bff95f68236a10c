#pragma once

#include <QString>
#include <QWidget>

#include <functional>

// Stands in for the operator of a modal dialog: polls until a modal widget is
// active (and not already closing), then runs the action on it once. The modal
// widget active when it is asked, and message boxes that a MessageBoxScript
// answers, are passed over.
class ModalDriver {
public:
    // Runs action(modal) as soon as a fresh modal widget shows up; gives up after maxWaitMs.
    static void WhenModal(std::function<void(QWidget*)> action, int maxWaitMs = 5000);
    // Clicks the child button of that object name; false when there is none.
    static bool ClickChild(QWidget* parent, const QString& objectName);
    // Spins the event loop until pred() or the time limit; returns pred().
    static bool WaitFor(std::function<bool()> pred, int maxWaitMs = 5000);
    // Number of top-level widgets that still exist.
    static int TopLevelCount();
};

#pragma once
// How long each step of a start took, for the program log: main marks the end
// of each step, and the main window's first paint writes one line with every
// step and the moment the program's own code first ran (on the monotonic
// clock, so that a tool that started the program can tell how long loading
// its libraries took).

class QWidget;

namespace StartupTimes {

enum Step {
    Entered,     // the program's first own code, before main (libraries loaded)
    Application, // the application object and its display connection
    Skin,        // skin and translations
    OperatorLog, // single-instance lock, staged restore, operator-log database
    Modules,     // the main window with its modules, the simulators and their world
    Login,       // the operator's login
    StepCount
};

void Mark(Step step);
// Writes the line once the window's first paint is done.
void LogAfterFirstPaint(QWidget* mainWindow);

} // namespace StartupTimes

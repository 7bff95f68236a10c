#pragma once
// Whether the X display the program would open can be opened, asked before
// Qt's X11 platform is set up: Qt aborts when it cannot connect, and the
// crash handler would write a dump for what is only a missing display.
#include <string>

// False with a sentence for the operator when the platform is X11 and its
// display does not answer; true for any other platform.
bool XDisplayOpens(int argc, char* argv[], std::string* problem);

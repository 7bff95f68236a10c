#pragma once

// Events the main window publishes to the page modules.

#include <string>

#include <foundation/Visibility.h>

class QGridLayout;

namespace Panoview VELMORA_SHARED {

// Asks one page module to build its page into the given layout.
struct SubModuleEvent {
    std::string strModuleName;      // "EnvironmentWidget", "DevManager" or "TvWallWidget"
    std::string strAction;          // always "Open"
    QGridLayout* pLayout = nullptr; // the page's layout, not owned
};

// The left button was pressed on the main window's caption area.
struct CaptionClickEvent {};

// Published once, with the value true, when the main window goes away at exit.
// It is the plain type bool: every subscriber of bool receives it.
typedef bool AppExitEvent;

} // namespace Panoview

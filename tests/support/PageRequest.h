#pragma once

// A page module's page as the main window gets it.

class QWidget;
namespace nsPlatSvrMgr {
class CSvrBus;
}

namespace TestSupport {

// Publishes the page request `moduleName` ("DevManager", "EnvironmentWidget",
// ...) with a grid layout on `host` (made, without margins, when the host has
// none), as the main window does; the widget the module put into the layout
// by this request, or null.
QWidget* RequestPage(nsPlatSvrMgr::CSvrBus* bus, QWidget* host, const char* moduleName);

} // namespace TestSupport

#pragma once

// The device-manager page as the main window gets it, for the page's tests,
// its screen probe and its benchmark.

#include <QString>

class QWidget;
namespace nsPlatSvrMgr {
class CSvrBus;
}

namespace NodoraTest {

// The application directory ($VELMORA_APP_DIR, else `fallback`) becomes the
// current directory and the kit's application directory (the skin lies
// there); the settings go to `settingsFile`.
void PreparePageProcess(const QString& settingsFile, const QString& fallback = QString());

// Publishes the page request "DevManager" with a layout that fills `host`, as
// the main window does; the page the module put there, or null.
QWidget* RequestPage(nsPlatSvrMgr::CSvrBus* bus, QWidget* host);

} // namespace NodoraTest

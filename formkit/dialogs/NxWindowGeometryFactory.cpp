/*
 * Gives a window its enlarged, restored and minimised states by moving and resizing it. The object
 * itself holds no state: the size state and the rectangle to return to are kept as properties on
 * the window, so any instance can restore what another enlarged. Enlarging saves the rectangle
 * first, and ShowWindowNormal uses it up.
 */
#include <formkit/dialogs/NxWindowGeometryFactory.h>

#include <QApplication>
#include <QDesktopWidget>
#include <QVariant>
#include <QWidget>

namespace NXGUI {

const char* const NxWindowGeometryFactory::kGeometryProperty = "_NX_WindowGeometry_";
const char* const NxWindowGeometryFactory::kTypeProperty = "_NX_WindowType_";

namespace {

// A window that was never given a state has no such property and counts as WindowNormal.
unsigned int windowType(QWidget* w)
{
    const QVariant type = w->property(NxWindowGeometryFactory::kTypeProperty);
    return type.isValid() ? type.toUInt() : 0u;
}

void saveNormalGeometry(QWidget* w)
{
    w->setProperty(NxWindowGeometryFactory::kGeometryProperty, QRect(w->mapToGlobal(QPoint(0, 0)), w->size()));
}

} // namespace

NxWindowGeometryFactory::~NxWindowGeometryFactory() = default;

bool NxWindowGeometryFactory::IsWindowMaximized(QWidget* w)
{
    return w && windowType(w) == WindowMaximized;
}

bool NxWindowGeometryFactory::IsWindowFullScreen(QWidget* w)
{
    return w && windowType(w) == WindowFullScreen;
}

bool NxWindowGeometryFactory::IsWindowMinimized(QWidget* w)
{
    return w && w->isMinimized();
}

QRect NxWindowGeometryFactory::WindowNormalGeometry(QWidget* w)
{
    if (!w)
        return QRect();
    return w->property(kGeometryProperty).toRect();
}

void NxWindowGeometryFactory::ShowWindowMaximized(QWidget* w)
{
    if (!w || IsWindowMaximized(w))
        return;
    // The available area leaves out the space the desktop keeps for itself, such as a taskbar;
    // full screen below takes the whole screen.
    const QRect avail = QApplication::desktop()->availableGeometry(w);
    if (!avail.isValid())
        return;
    // Must come before the new geometry is set, or the enlarged rectangle would be saved instead.
    saveNormalGeometry(w);
    SetWindowGeometry(w, avail);
    w->setProperty(kTypeProperty, unsigned(WindowMaximized));
    w->show();
}

void NxWindowGeometryFactory::ShowWindowFullScreen(QWidget* w)
{
    if (!w || IsWindowFullScreen(w))
        return;
    const QRect screen = QApplication::desktop()->screenGeometry(w);
    saveNormalGeometry(w);
    SetWindowGeometry(w, screen);
    w->setProperty(kTypeProperty, unsigned(WindowFullScreen));
    w->show();
}

// A valid size wins over the saved one, but the saved corner is kept: with 800x600 saved at (100,
// 50) and 640x480 asked, the window returns to (100, 50) at 640x480. Without a saved rectangle it
// is only resized, not moved or shown.
void NxWindowGeometryFactory::ShowWindowNormal(QWidget* w, const QSize& size)
{
    if (!w)
        return;
    const QRect rect = WindowNormalGeometry(w);
    w->setProperty(kTypeProperty, unsigned(WindowNormal));
    if (!rect.isEmpty()) {
        w->move(rect.topLeft());
        ResizeWindow(w, size.isValid() ? size : rect.size());
        w->show();
        // Cleared so that a second call does not move the window back again.
        w->setProperty(kGeometryProperty, QRect());
    } else if (size.isValid()) {
        ResizeWindow(w, size);
    }
}

void NxWindowGeometryFactory::ShowWindowMinimized(QWidget* w)
{
    if (w)
        w->showMinimized();
}

void NxWindowGeometryFactory::ResizeWindow(QWidget* w, const QSize& size)
{
    if (!w || size.isEmpty())
        return;
    // Polishing applies the style sheet, whose size limits then already hold for the resize.
    w->ensurePolished();
    w->resize(size);
}

void NxWindowGeometryFactory::SetWindowGeometry(QWidget* w, const QRect& rect)
{
    if (!w || rect.isEmpty())
        return;
    w->ensurePolished();
    w->setGeometry(rect);
}

} // namespace NXGUI

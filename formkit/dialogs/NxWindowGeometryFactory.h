#pragma once

#include <formkit/FormkitExport.h>

#include <QRect>
#include <QSize>

class QWidget;

namespace NXGUI {

// Maximises, restores, minimises and makes full-screen a window by setting its
// geometry directly (no window-manager state), keeping the pre-maximise geometry
// and the size state in two dynamic properties of the window itself.
class FORMKIT_EXPORT NxWindowGeometryFactory {
public:
    virtual ~NxWindowGeometryFactory();

    bool IsWindowMaximized(QWidget* w);
    bool IsWindowFullScreen(QWidget* w);
    bool IsWindowMinimized(QWidget* w);
    QRect WindowNormalGeometry(QWidget* w);
    void ShowWindowMaximized(QWidget* w);
    void ShowWindowNormal(QWidget* w, const QSize& size);
    void ShowWindowFullScreen(QWidget* w);
    void ShowWindowMinimized(QWidget* w);
    void ResizeWindow(QWidget* w, const QSize& size);
    void SetWindowGeometry(QWidget* w, const QRect& rect);

    static const char* const kGeometryProperty;
    static const char* const kTypeProperty;
    enum WindowType {
        WindowNormal = 0,
        WindowMaximized = 1,
        WindowFullScreen = 2
    };
};

} // namespace NXGUI

#include <formkit/base/Compositing.h>

#include <QBitmap>
#include <QByteArray>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>

namespace NXGUI {

namespace {

// The X server is asked through a connection of our own: a compositing manager
// announces itself by owning the selection "_NET_WM_CM_S<screen>".
bool XCompositingActive()
{
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screen);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    bool owned = false;
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, uint16_t(name.size()), name.constData()), nullptr);
    if (atom && atom->atom != XCB_ATOM_NONE) {
        xcb_get_selection_owner_reply_t* owner =
            xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
        owned = owner && owner->owner != XCB_WINDOW_NONE;
        std::free(owner);
    }
    std::free(atom);
    xcb_disconnect(connection);
    return owned;
}

} // namespace

bool CompositingActive()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb"))
        return XCompositingActive();
    // A Wayland display is its compositor; the headless platforms compose nothing.
    return platform.startsWith(QLatin1String("wayland"));
}

bool TakeSeeThroughLook(QWidget* window)
{
    const bool composited = CompositingActive();
    if (composited == window->testAttribute(Qt::WA_TranslucentBackground))
        return false;
    window->setAttribute(Qt::WA_TranslucentBackground, composited);
    window->setAttribute(Qt::WA_NoSystemBackground, composited);
    // The visual, with or without an alpha channel, is chosen when the native window is made.
    return window->testAttribute(Qt::WA_WState_Created);
}

void ShapeToOutline(QWidget* window, const QPainterPath& outline)
{
    if (window->testAttribute(Qt::WA_TranslucentBackground) || window->size().isEmpty()) {
        if (!window->mask().isEmpty())
            window->clearMask();
        return;
    }
    QBitmap shape(window->size());
    shape.fill(Qt::color0);
    QPainter painter(&shape);
    painter.setPen(QPen(Qt::color1));
    painter.setBrush(Qt::color1);
    painter.drawPath(outline);
    painter.end();
    window->setMask(shape);
}

void PaintOutline(QPainter& painter, QWidget* window, const QPainterPath& outline)
{
    const bool translucent = window->testAttribute(Qt::WA_TranslucentBackground);
    // An edge pixel of the shape that the fill leaves out shows the border.
    if (!translucent)
        painter.fillRect(window->rect(), painter.pen().color());
    painter.setRenderHint(QPainter::Antialiasing, translucent);
    painter.drawPath(outline);
}

} // namespace NXGUI

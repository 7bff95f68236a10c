#include <formkit/base/WithdrawnFrame.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <poll.h>

namespace NXGUI {

namespace {

// A window manager answers an unmap within milliseconds; one that keeps the
// frame longer costs the close no more than this.
constexpr int kFrameWaitMs = 250;

// The window's ancestor just below the root: the manager's frame, or the
// window itself when nobody framed it.
xcb_window_t TopAncestor(xcb_connection_t* connection, xcb_window_t window, xcb_window_t* root)
{
    xcb_window_t top = window;
    for (int depth = 0; depth < 16; ++depth) {
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(connection, xcb_query_tree(connection, top), nullptr);
        if (!tree)
            return XCB_WINDOW_NONE;
        *root = tree->root;
        const xcb_window_t parent = tree->parent;
        std::free(tree);
        if (parent == *root || parent == XCB_WINDOW_NONE)
            return top;
        top = parent;
    }
    return XCB_WINDOW_NONE;
}

bool Viewable(xcb_connection_t* connection, xcb_window_t window)
{
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
    const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    return viewable;
}

// Waits until the frame is unmapped or destroyed (or refused: gone already),
// at most until the clock reaches the limit.
void AwaitFrameGone(xcb_connection_t* connection, xcb_window_t frame, const QElapsedTimer& clock)
{
    pollfd descriptor = {xcb_get_file_descriptor(connection), POLLIN, 0};
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const uint8_t type = event->response_type & 0x7f;
            bool gone = type == 0; // an error: the frame went before we watched it
            if (type == XCB_UNMAP_NOTIFY)
                gone = reinterpret_cast<xcb_unmap_notify_event_t*>(event)->window == frame;
            else if (type == XCB_DESTROY_NOTIFY)
                gone = reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window == frame;
            std::free(event);
            if (gone)
                return;
        }
        const qint64 left = kFrameWaitMs - clock.elapsed();
        if (left <= 0 || xcb_connection_has_error(connection) || poll(&descriptor, 1, int(left)) <= 0)
            return;
    }
}

} // namespace

void WithdrawFromFrame(QWidget* window)
{
    if (!window || !window->isWindow() || !window->isVisible() || !window->testAttribute(Qt::WA_WState_Created) ||
        QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    // Only a modal window's hide walks the windows under the pointer.
    const QWindow* handle = window->windowHandle();
    if (!handle || !handle->isModal())
        return;
    const auto client = static_cast<xcb_window_t>(window->winId());
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    QElapsedTimer clock;
    clock.start();
    xcb_window_t root = XCB_WINDOW_NONE;
    const xcb_window_t frame = TopAncestor(connection, client, &root);
    if (frame != XCB_WINDOW_NONE && frame != client && Viewable(connection, frame)) {
        const uint32_t watch = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection, frame, XCB_CW_EVENT_MASK, &watch);
        // Withdrawn as a client withdraws a window: unmapped, and told to the
        // root for a manager that missed the unmap.
        xcb_unmap_window(connection, client);
        // (An event sent is 32 bytes, longer than the notice's own record.)
        union {
            xcb_unmap_notify_event_t notice;
            char bytes[32];
        } told = {};
        told.notice.response_type = XCB_UNMAP_NOTIFY;
        told.notice.event = root;
        told.notice.window = client;
        xcb_send_event(connection, 0, root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY, told.bytes);
        xcb_flush(connection);
        AwaitFrameGone(connection, frame, clock);
    }
    xcb_disconnect(connection);
}

} // namespace NXGUI

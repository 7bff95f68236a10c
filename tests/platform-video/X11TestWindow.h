#pragma once
// A native window of the test's own on its own X connection, and its pixels
// as the server holds them, for the tests that run under xvfb-run.

#include "VideoTestSupport.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace videotest {

// The window's pixels (32-bit BGRX rows).
struct Grab {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    Rgb at(int x, int y) const
    {
        const uint8_t* p = &pixels[4 * (static_cast<size_t>(y) * width + x)];
        return Rgb{p[2], p[1], p[0]};
    }
    // The pattern of a picture of that size as the window shows it, scaled.
    PatternReading pattern(int pictureWidth, int pictureHeight) const
    {
        return readPattern(pictureWidth, pictureHeight,
                           [&](int x, int y) { return at(x * width / pictureWidth, y * height / pictureHeight); });
    }
};

class X11TestWindow {
public:
    X11TestWindow() = default;
    ~X11TestWindow()
    {
        if (conn)
            xcb_disconnect(conn);
    }
    X11TestWindow(const X11TestWindow&) = delete;
    X11TestWindow& operator=(const X11TestWindow&) = delete;

    // Connects, makes a black window of that size at x on the screen's top
    // edge, maps it and waits until it is exposed. False without an X server.
    bool open(int width, int height, int x = 0)
    {
        conn = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(conn))
            return false;
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(conn)).data;
        window = xcb_generate_id(conn);
        const uint32_t values[] = {screen->black_pixel, XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
        xcb_create_window(conn, XCB_COPY_FROM_PARENT, window, screen->root, x, 0, width, height, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK,
                          values);
        xcb_map_window(conn, window);
        xcb_flush(conn);
        return waitFor(
            [&] {
                bool exposed = false;
                while (xcb_generic_event_t* e = xcb_poll_for_event(conn)) {
                    exposed |= (e->response_type & 0x7f) == XCB_EXPOSE;
                    std::free(e);
                }
                return exposed;
            },
            10000);
    }

    Grab grab() const
    {
        Grab g;
        xcb_get_geometry_reply_t* geo = xcb_get_geometry_reply(conn, xcb_get_geometry(conn, window), nullptr);
        if (!geo)
            return g;
        g.width = geo->width;
        g.height = geo->height;
        std::free(geo);
        xcb_get_image_reply_t* image = xcb_get_image_reply(
            conn, xcb_get_image(conn, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, g.width, g.height, ~0u), nullptr);
        if (!image)
            return g;
        const uint8_t* data = xcb_get_image_data(image);
        g.pixels.assign(data, data + xcb_get_image_data_length(image));
        std::free(image);
        if (g.pixels.size() != 4ull * g.width * g.height)
            g.pixels.clear();
        return g;
    }

    xcb_connection_t* conn = nullptr;
    xcb_window_t window = 0;
};

} // namespace videotest

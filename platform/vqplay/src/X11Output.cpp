/*
 * Scales decoded pictures to a window's size and sends them to the X server over one connection
 * shared by the process. A draw adopts the window if it is new, waits until the server has
 * finished with the next of two buffers, scales into that buffer and queues it with a geometry
 * request as its fence. The fence's reply does double duty: it frees the buffer for writing and
 * brings the window size for a later picture. Buffers are replaced when that size changes.
 */
#include "X11Output.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>

namespace vqplay {

namespace {

// The process's connection. Left open until the process ends: decode
// threads may still draw while static objects go away.
struct Display {
    // Stays null when the connection failed; the painter checks it before drawing.
    xcb_connection_t* conn = nullptr;
    // Atomic because painters on different threads share it through the pointer given to
    // takePictureBuffer.
    std::atomic<bool> shm{false};
    bool littleEndianImages = false;
};

Display* display()
{
    // A function-local static is initialised once even when several threads arrive together, and
    // the heap object is never deleted.
    static Display* d = [] {
        auto* made = new Display;
        xcb_connection_t* conn = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(conn)) {
            // xcb_connect returns an object even on failure, and it must still be disconnected to
            // be freed.
            xcb_disconnect(conn);
            return made;
        }
        made->conn = conn;
        made->littleEndianImages = xcb_get_setup(conn)->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
        const xcb_query_extension_reply_t* ext = xcb_get_extension_data(conn, &xcb_shm_id);
        made->shm = ext && ext->present;
        return made;
    }();
    return d;
}

// Errors of our requests arrive on the shared queue, read with the replies
// a painter waits for; nobody waits for them.
void discardEvents(xcb_connection_t* conn)
{
    // Takes only events xcb has already read from the socket, so it never blocks; the caller owns
    // each one.
    while (xcb_generic_event_t* e = xcb_poll_for_queued_event(conn))
        std::free(e);
}

// Whether pixels of this depth are 32-bit words holding 8-bit red, green and
// blue the way libswscale's BGRA lays them out in memory.
bool drawableFormat(xcb_connection_t* conn, uint32_t window, uint8_t depth)
{
    if (depth != 24 && depth != 32)
        return false;
    const xcb_setup_t* setup = xcb_get_setup(conn);
    bool bits32 = false;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
        if (it.data->depth == depth)
            bits32 = it.data->bits_per_pixel == 32;
    if (!bits32)
        return false;
    // This waits for a server round trip, so it comes after the checks that need only the setup
    // data.
    xcb_get_window_attributes_reply_t* attrs =
        xcb_get_window_attributes_reply(conn, xcb_get_window_attributes(conn, window), nullptr);
    if (!attrs)
        return false;
    const xcb_visualid_t visual = attrs->visual;
    std::free(attrs);
    // The setup lists visuals per depth and per screen, so the window's visual id is searched for
    // through all of them. Red mask 0xff0000 in a little-endian word puts the bytes in the order
    // blue, green, red, unused, which is BGRA.
    for (auto s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s))
        for (auto dp = xcb_screen_allowed_depths_iterator(s.data); dp.rem; xcb_depth_next(&dp))
            for (auto v = xcb_depth_visuals_iterator(dp.data); v.rem; xcb_visualtype_next(&v))
                if (v.data->visual_id == visual)
                    return v.data->red_mask == 0xff0000 && v.data->green_mask == 0xff00 && v.data->blue_mask == 0xff;
    return false;
}

} // namespace

WindowPainter::~WindowPainter()
{
    release();
    sws_freeContext(m_scaler);
}

void WindowPainter::release()
{
    Display* d = display();
    if (d->conn && m_gc)
        xcb_free_gc(d->conn, m_gc);
    m_gc = 0;
    m_windowWidth = m_windowHeight = 0;
    freeBuffers();
    m_window = 0;
    m_usable = false;
}

void WindowPainter::freeBuffers()
{
    xcb_connection_t* conn = display()->conn;
    for (PictureBuffer& b : m_buffers)
        givePictureBuffer(conn, &b);
    // Also sends the xcb_free_gc that release() queued just before.
    if (conn)
        xcb_flush(conn);
    // A zero size makes the next resize() take new buffers.
    m_width = m_height = 0;
}

bool WindowPainter::adopt(uint32_t window)
{
    release();
    xcb_connection_t* conn = display()->conn;
    // Remembered before the checks, so a window that fails them is not queried again for each
    // picture: draw() finds it unchanged and stops at m_usable.
    m_window = window;
    xcb_get_geometry_reply_t* geo = xcb_get_geometry_reply(conn, xcb_get_geometry(conn, window), nullptr);
    if (!geo)
        return false;
    m_depth = geo->depth;
    m_windowWidth = geo->width;
    m_windowHeight = geo->height;
    std::free(geo);
    m_usable = display()->littleEndianImages && drawableFormat(conn, window, m_depth);
    if (m_usable) {
        m_gc = xcb_generate_id(conn);
        const uint32_t noExposures = 0;
        xcb_create_gc(conn, m_gc, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    }
    return m_usable;
}

bool WindowPainter::resize(int width, int height)
{
    if (width == m_width && height == m_height)
        return true;
    freeBuffers();
    Display* d = display();
    // Widened before multiplying, so the product is not computed in int; 1920 x 1080 needs 8294400
    // bytes.
    const size_t bytes = static_cast<size_t>(width) * height * 4;
    for (PictureBuffer& b : m_buffers)
        if (!takePictureBuffer(d->conn, &d->shm, bytes, &b)) {
            // If the second buffer fails, the first is given back too, so the painter holds both
            // or none.
            freeBuffers();
            return false;
        }
    m_width = width;
    m_height = height;
    return true;
}

bool WindowPainter::settle(PictureBuffer* b)
{
    if (!b->fencePending)
        return true;
    // Cleared before waiting, because a reply can be collected only once.
    b->fencePending = false;
    // Rebuilds the cookie from the sequence number putImage() saved.
    xcb_get_geometry_reply_t* geo =
        xcb_get_geometry_reply(display()->conn, xcb_get_geometry_cookie_t{b->fence}, nullptr);
    if (!geo)
        return false; // the window is gone
    m_windowWidth = geo->width;
    m_windowHeight = geo->height;
    std::free(geo);
    return true;
}

void WindowPainter::putImage(PictureBuffer* b, int width, int height)
{
    xcb_connection_t* conn = display()->conn;
    if (b->segment) {
        xcb_shm_put_image(conn, m_window, m_gc, width, height, 0, 0, width, height, 0, 0, m_depth,
                          XCB_IMAGE_FORMAT_Z_PIXMAP, 0, b->segment, 0);
    } else {
        // The limit is counted in 4-byte units. With 65535 units and a width of 1920, (262140 -
        // 64) / 7680 gives 34 rows a request, so 1080 rows take 32 requests, the last with 26
        // rows.
        const uint32_t maxBytes = xcb_get_maximum_request_length(conn) * 4;
        const uint32_t stride = static_cast<uint32_t>(width) * 4;
        const int rowsPerRequest = std::max(1, static_cast<int>((maxBytes - 64) / stride));
        for (int y = 0; y < height; y += rowsPerRequest) {
            const int rows = std::min(rowsPerRequest, height - y);
            xcb_put_image(conn, XCB_IMAGE_FORMAT_Z_PIXMAP, m_window, m_gc, width, rows, 0, y, 0, m_depth, stride * rows,
                          b->pixels + static_cast<size_t>(y) * stride);
        }
    }
    // Answered once the server has read the buffer, with the window's size.
    b->fence = xcb_get_geometry(conn, m_window).sequence;
    b->fencePending = true;
    // Without the flush the picture could wait in xcb's output buffer until a later call.
    xcb_flush(conn);
}

bool WindowPainter::draw(const AVFrame* picture, uint32_t window, const Crop& crop)
{
    Display* d = display();
    if (!d->conn || !window || xcb_connection_has_error(d->conn))
        return false;
    discardEvents(d->conn);
    if (window != m_window && !adopt(window))
        return false;
    if (!m_usable)
        return false;
    PictureBuffer* b = &m_buffers[m_next];
    m_next ^= 1;
    // The window may have been resized (or destroyed) since the last picture.
    if (!settle(b)) {
        // Forgetting the window makes the next draw() adopt it afresh, even under the same id.
        release();
        return false;
    }
    // This size was asked for when the same buffer was last sent, two pictures ago, so a resized
    // window catches up a little later. resize() may refill the slot b points to, so b->pixels is
    // read only afterwards.
    const int width = m_windowWidth, height = m_windowHeight;
    if (width <= 0 || height <= 0 || !resize(width, height))
        return false;

    const auto format = static_cast<AVPixelFormat>(picture->format);
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
    if (!desc)
        return false;
    // The shown region, starting where a chroma sample starts.
    int left = 0, top = 0, right = picture->width, bottom = picture->height;
    // A region reaching past the picture's right or bottom edge is ignored and the whole picture
    // is shown.
    if (crop.enabled && (desc->flags & AV_PIX_FMT_FLAG_PLANAR) && crop.right <= picture->width &&
        crop.bottom <= picture->height) {
        // With chroma halved in width the mask clears the lowest bit: left 101 becomes 100, while
        // right stays, so the region grows by one pixel.
        left = crop.left & ~((1 << desc->log2_chroma_w) - 1);
        top = crop.top & ~((1 << desc->log2_chroma_h) - 1);
        right = crop.right;
        bottom = crop.bottom;
    }
    // Returns the same context while sizes and format stay the same, otherwise frees it and makes
    // another, so the old pointer must be overwritten.
    m_scaler = sws_getCachedContext(m_scaler, right - left, bottom - top, format, width, height, AV_PIX_FMT_BGRA,
                                    SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!m_scaler)
        return false;
    const uint8_t* src[4] = {nullptr, nullptr, nullptr, nullptr};
    for (int plane = 0; plane < 4 && picture->data[plane]; ++plane) {
        const bool chroma = plane == 1 || plane == 2;
        const int x = chroma ? left >> desc->log2_chroma_w : left;
        const int y = chroma ? top >> desc->log2_chroma_h : top;
        // Bytes between samples in the plane. For left 100, chroma x is 50: 50 bytes in in planar
        // YUV 4:2:0, but 100 in NV12, whose interleaved pairs have step 2.
        const int step = desc->comp[plane < desc->nb_components ? plane : 0].step;
        src[plane] = picture->data[plane] + y * picture->linesize[plane] + x * step;
    }
    uint8_t* dst[4] = {b->pixels, nullptr, nullptr, nullptr};
    const int dstStride[4] = {width * 4, 0, 0, 0};
    // The source pointers already start at the region's corner, so the slice begins at row 0.
    sws_scale(m_scaler, src, picture->linesize, 0, bottom - top, dst, dstStride);
    putImage(b, width, height);
    // Tells only that the connection still works; an error for the image request itself arrives
    // later and is discarded.
    return !xcb_connection_has_error(d->conn);
}

} // namespace vqplay

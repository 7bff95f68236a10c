#include "X11Output.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <atomic>
#include <cstdlib>

namespace vqplay {

namespace {

// The process's connection. Left open until the process ends: decode
// threads may still draw while static objects go away.
struct Display {
    xcb_connection_t* conn = nullptr;
    std::atomic<bool> shm{false};
    bool littleEndianImages = false;
};

Display* display()
{
    static Display* d = [] {
        auto* made = new Display;
        xcb_connection_t* conn = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(conn)) {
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

// Events and errors of our requests arrive on the shared queue; nobody
// waits for them.
void discardEvents(xcb_connection_t* conn)
{
    while (xcb_generic_event_t* e = xcb_poll_for_event(conn))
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
    xcb_get_window_attributes_reply_t* attrs =
        xcb_get_window_attributes_reply(conn, xcb_get_window_attributes(conn, window), nullptr);
    if (!attrs)
        return false;
    const xcb_visualid_t visual = attrs->visual;
    std::free(attrs);
    for (auto s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s))
        for (auto dp = xcb_screen_allowed_depths_iterator(s.data); dp.rem; xcb_depth_next(&dp))
            for (auto v = xcb_depth_visuals_iterator(dp.data); v.rem; xcb_visualtype_next(&v))
                if (v.data->visual_id == visual)
                    return v.data->red_mask == 0xff0000 && v.data->green_mask == 0xff00 &&
                           v.data->blue_mask == 0xff;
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
    freeBuffer();
    m_window = 0;
    m_usable = false;
}

void WindowPainter::freeBuffer()
{
    Display* d = display();
    if (m_segment) {
        xcb_shm_detach(d->conn, m_segment);
        xcb_flush(d->conn);
        m_segment = 0;
    }
    if (m_shmId >= 0) {
        shmdt(m_pixels);
        m_shmId = -1;
    } else {
        std::free(m_pixels);
    }
    m_pixels = nullptr;
    m_width = m_height = 0;
}

bool WindowPainter::prepare(uint32_t window, int width, int height)
{
    Display* d = display();
    xcb_connection_t* conn = d->conn;
    if (window != m_window) {
        release();
        m_window = window;
        xcb_get_geometry_reply_t* geo = xcb_get_geometry_reply(conn, xcb_get_geometry(conn, window), nullptr);
        if (!geo)
            return false;
        m_depth = geo->depth;
        std::free(geo);
        m_usable = d->littleEndianImages && drawableFormat(conn, window, m_depth);
        if (m_usable) {
            m_gc = xcb_generate_id(conn);
            const uint32_t noExposures = 0;
            xcb_create_gc(conn, m_gc, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
        }
    }
    if (!m_usable)
        return false;
    if (width == m_width && height == m_height)
        return true;
    freeBuffer();
    const size_t bytes = static_cast<size_t>(width) * height * 4;
    if (d->shm) {
        m_shmId = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (m_shmId >= 0) {
            void* mem = shmat(m_shmId, nullptr, 0);
            m_segment = xcb_generate_id(conn);
            xcb_generic_error_t* err =
                mem == reinterpret_cast<void*>(-1)
                    ? nullptr
                    : xcb_request_check(conn, xcb_shm_attach_checked(conn, m_segment, m_shmId, 0));
            // Marked for removal at once: it goes away with its last user.
            shmctl(m_shmId, IPC_RMID, nullptr);
            if (mem != reinterpret_cast<void*>(-1) && !err) {
                m_pixels = static_cast<uint8_t*>(mem);
            } else {
                std::free(err);
                if (mem != reinterpret_cast<void*>(-1))
                    shmdt(mem);
                m_shmId = -1;
                m_segment = 0;
                d->shm = false; // a server far away: plain requests from now on
            }
        }
    }
    if (!m_pixels)
        m_pixels = static_cast<uint8_t*>(std::malloc(bytes));
    if (!m_pixels)
        return false;
    m_width = width;
    m_height = height;
    return true;
}

bool WindowPainter::putImage(int width, int height)
{
    xcb_connection_t* conn = display()->conn;
    if (m_segment) {
        xcb_shm_put_image(conn, m_window, m_gc, width, height, 0, 0, width, height, 0, 0, m_depth,
                          XCB_IMAGE_FORMAT_Z_PIXMAP, 0, m_segment, 0);
        // The server reads the segment while it handles the request; one
        // round trip later the buffer is ours again.
        std::free(xcb_get_input_focus_reply(conn, xcb_get_input_focus(conn), nullptr));
        return !xcb_connection_has_error(conn);
    }
    const uint32_t maxBytes = xcb_get_maximum_request_length(conn) * 4;
    const uint32_t stride = static_cast<uint32_t>(width) * 4;
    const int rowsPerRequest = static_cast<int>((maxBytes - 64) / stride);
    if (rowsPerRequest < 1)
        return false;
    for (int y = 0; y < height; y += rowsPerRequest) {
        const int rows = height - y < rowsPerRequest ? height - y : rowsPerRequest;
        xcb_put_image(conn, XCB_IMAGE_FORMAT_Z_PIXMAP, m_window, m_gc, width, rows, 0, y, 0, m_depth,
                      stride * rows, m_pixels + static_cast<size_t>(y) * stride);
    }
    xcb_flush(conn);
    return !xcb_connection_has_error(conn);
}

bool WindowPainter::draw(const AVFrame* picture, uint32_t window, const Crop& crop)
{
    Display* d = display();
    if (!d->conn || !window || xcb_connection_has_error(d->conn))
        return false;
    xcb_connection_t* conn = d->conn;
    discardEvents(conn);
    // The window may have been resized (or destroyed) since the last picture.
    xcb_get_geometry_reply_t* geo = xcb_get_geometry_reply(conn, xcb_get_geometry(conn, window), nullptr);
    if (!geo) {
        release();
        return false;
    }
    const int width = geo->width, height = geo->height;
    std::free(geo);
    if (width <= 0 || height <= 0 || !prepare(window, width, height))
        return false;

    const auto format = static_cast<AVPixelFormat>(picture->format);
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
    if (!desc)
        return false;
    // The shown region, starting where a chroma sample starts.
    int left = 0, top = 0, right = picture->width, bottom = picture->height;
    if (crop.enabled && (desc->flags & AV_PIX_FMT_FLAG_PLANAR) && crop.right <= picture->width &&
        crop.bottom <= picture->height) {
        left = crop.left & ~((1 << desc->log2_chroma_w) - 1);
        top = crop.top & ~((1 << desc->log2_chroma_h) - 1);
        right = crop.right;
        bottom = crop.bottom;
    }
    m_scaler = sws_getCachedContext(m_scaler, right - left, bottom - top, format, width, height, AV_PIX_FMT_BGRA,
                                    SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!m_scaler)
        return false;
    const uint8_t* src[4] = {nullptr, nullptr, nullptr, nullptr};
    for (int plane = 0; plane < 4 && picture->data[plane]; ++plane) {
        const bool chroma = plane == 1 || plane == 2;
        const int x = chroma ? left >> desc->log2_chroma_w : left;
        const int y = chroma ? top >> desc->log2_chroma_h : top;
        const int step = desc->comp[plane < desc->nb_components ? plane : 0].step;
        src[plane] = picture->data[plane] + y * picture->linesize[plane] + x * step;
    }
    uint8_t* dst[4] = {m_pixels, nullptr, nullptr, nullptr};
    const int dstStride[4] = {width * 4, 0, 0, 0};
    sws_scale(m_scaler, src, picture->linesize, 0, bottom - top, dst, dstStride);
    return putImage(width, height);
}

} // namespace vqplay

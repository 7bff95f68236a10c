#pragma once
// Drawing decoded pictures into X11 windows through xcb. One connection per
// process, made at the first picture drawn from $DISPLAY; without a display
// nothing is drawn. Each port's presenter owns a painter for its window: the
// picture (or the shown region of it) is scaled to the window with
// libswscale and put through MIT-SHM when the server offers it, else in
// plain image requests (PictureBuffers.h). X errors are read and ignored.

#include "PictureBuffers.h"

#include <cstddef>
#include <cstdint>

struct AVFrame;
struct SwsContext;

namespace vqplay {

struct Crop {
    bool enabled = false;
    int left = 0, top = 0, right = 0, bottom = 0;
};

class WindowPainter {
public:
    WindowPainter() = default;
    ~WindowPainter();
    WindowPainter(const WindowPainter&) = delete;
    WindowPainter& operator=(const WindowPainter&) = delete;

    // True when the picture went to the window.
    bool draw(const AVFrame* picture, uint32_t window, const Crop& crop);
    // Forgets the window; its buffers stay for the next painter.
    void release();

private:
    // Pictures alternate between two buffers, so the next one is scaled
    // while the server still copies the last; a buffer is written again only
    // once the server has read it.
    //
    // The request that marks a buffer read asks for the window's size: its
    // reply, awaited before the buffer is written again, also tells the
    // size to scale to, so no picture waits on the server for the size alone.

    // Takes on a new window: its depth, pixel format, size and a context.
    bool adopt(uint32_t window);
    // Waits until the server has read the buffer; false when the window has gone.
    bool settle(PictureBuffer* b);
    bool resize(int width, int height);
    void putImage(PictureBuffer* b, int width, int height);
    void freeBuffers();

    uint32_t m_window = 0;
    bool m_usable = false; // depth and pixel format of the window are drawable
    uint8_t m_depth = 0;
    uint32_t m_gc = 0;
    int m_width = 0, m_height = 0; // of the buffers
    PictureBuffer m_buffers[2];
    int m_next = 0;
    int m_windowWidth = 0, m_windowHeight = 0; // as the server last told
    SwsContext* m_scaler = nullptr;
};

} // namespace vqplay

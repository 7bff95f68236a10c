#pragma once
// Drawing decoded pictures into X11 windows through xcb. One connection per
// process, made at the first picture drawn from $DISPLAY; without a display
// nothing is drawn. Each port's thread owns a painter for its window: the
// picture (or the shown region of it) is scaled to the window with
// libswscale and put through MIT-SHM when the server offers it, else in
// plain image requests. X errors are read and ignored.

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

    // True when the picture reached the window.
    bool draw(const AVFrame* picture, uint32_t window, const Crop& crop);
    // Forgets the window (frees what the server holds for it).
    void release();

private:
    bool prepare(uint32_t window, int width, int height);
    bool putImage(int width, int height);
    void freeBuffer();

    uint32_t m_window = 0;
    bool m_usable = false;     // depth and pixel format of the window are drawable
    uint8_t m_depth = 0;
    uint32_t m_gc = 0;
    int m_width = 0, m_height = 0;
    uint8_t* m_pixels = nullptr;
    // Shared memory segment, when the server takes it.
    uint32_t m_segment = 0;
    int m_shmId = -1;
    SwsContext* m_scaler = nullptr;
};

} // namespace vqplay

#pragma once
// Drawing decoded pictures into X11 windows through xcb. One connection per
// process, made at the first picture drawn from $DISPLAY; without a display
// nothing is drawn. Each port's thread owns a painter for its window: the
// picture (or the shown region of it) is scaled to the window with
// libswscale and put through MIT-SHM when the server offers it, else in
// plain image requests. X errors are read and ignored.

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
    // Forgets the window (frees what the server holds for it).
    void release();

private:
    // Pictures alternate between two buffers, so the next one is scaled
    // while the server still copies the last; a buffer is written again only
    // after the round trip that followed its last use came back.
    struct Buffer {
        uint8_t* pixels = nullptr;
        uint32_t segment = 0; // shared memory segment, when the server takes it
        bool shared = false;
        unsigned fence = 0; // sequence of the round trip after its last use
        bool fencePending = false;
    };

    // Takes on a new window: its depth, pixel format, size and a context.
    bool adopt(uint32_t window);
    bool windowSize(int* width, int* height);
    bool resize(int width, int height);
    bool allocate(Buffer* b, size_t bytes);
    void putImage(Buffer* b, int width, int height);
    void freeBuffers();

    uint32_t m_window = 0;
    bool m_usable = false; // depth and pixel format of the window are drawable
    uint8_t m_depth = 0;
    uint32_t m_gc = 0;
    int m_width = 0, m_height = 0;
    Buffer m_buffers[2];
    int m_next = 0;
    // The window's size: asked for again as soon as the last answer is in,
    // and read without waiting, so no picture waits for the server.
    unsigned m_geometry = 0;
    bool m_geometryPending = false;
    int m_windowWidth = 0, m_windowHeight = 0;
    SwsContext* m_scaler = nullptr;
};

} // namespace vqplay

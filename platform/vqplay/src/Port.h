#pragma once
// One decode port: its state, the bounded input queue, the decode thread, the
// last picture, and its statistics. Calls come from any thread; the decode
// thread decodes, and the port's presenter draws what it decodes. Methods
// answer a VQPLAY_* error code (VQPLAY_NOERROR on success).

#include "Presenter.h"
#include "StreamDecoder.h"

#include <vqplay/VqPlay.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct SwsContext;

namespace vqplay {

class Port : private DecoderEvents {
public:
    explicit Port(int number);
    ~Port();
    Port(const Port&) = delete;
    Port& operator=(const Port&) = delete;

    int setStreamOpenMode(int mode);
    int openStream(int poolSize);
    int play(VQPLAY_HWND window);
    int input(const uint8_t* data, int size);
    int stop();
    int closeStream();
    int setDisplayRegion(int region, const VQPLAY_RECT* rect, VQPLAY_HWND window, bool enable);
    int bitmap(uint8_t* buffer, int size, int* imageSize);
    int pictureSize(int* width, int* height);
    int refresh();
    int statistics(VQPLAY_STATISTICS* out);
    int setDecodeCallback(VQPLAY_DECODE_CALLBACK callback, void* user);

    // Released ports refuse every call; their thread has ended.
    void release();
    bool released() const;

    std::atomic<int> lastError{VQPLAY_NOERROR};

private:
    struct Chunk {
        std::vector<uint8_t> bytes; // size bytes of input, then zeros the parser may read
        int size = 0;               // 0: a gap in the input
    };

    void run();
    void picture(const AVFrame* frame, bool key) override;
    void dropped() override;
    void damaged() override;
    void redraw();

    const int m_number;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake; // input, state changes, redraws
    std::condition_variable m_callbackDone;
    bool m_released = false;
    bool m_modeSet = false;
    bool m_open = false;
    bool m_quit = false;
    bool m_stopped = false; // between Stop and Play
    bool m_redraw = false;
    bool m_lastWasGap = false; // the queue already ends in a gap
    VQPLAY_HWND m_window = 0;
    uint64_t m_era = 0; // the presenter's, for m_window: read with it
    Crop m_crop;
    std::deque<Chunk> m_queue;
    long long m_queuedBytes = 0;
    long long m_poolSize = 0;
    VQPLAY_DECODE_CALLBACK m_callback = nullptr;
    void* m_callbackUser = nullptr;
    bool m_inCallback = false;
    std::chrono::steady_clock::time_point m_openedAt;
    std::thread m_thread;
    std::unique_ptr<StreamDecoder> m_decoder; // the thread's while it runs

    // Made and ended with the decode thread.
    std::unique_ptr<Presenter> m_presenter;
    // Owned by the decode thread.
    int64_t m_pictureIndex = 0;

    // The last picture, for capture, picture size and redraws.
    mutable std::mutex m_pictureMutex;
    AVFrame* m_last = nullptr;
    SwsContext* m_bitmapScaler = nullptr;

    std::atomic<int64_t> m_decoded{0}, m_dropped{0}, m_refused{0}, m_errors{0}, m_drawn{0};
    std::atomic<int> m_firstPictureMs{-1};
};

} // namespace vqplay

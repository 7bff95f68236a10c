#pragma once

// The real-play module of the TV-wall service, loaded with the device manager
// through the program's loader on a simulated decoder and video platform, and
// reached only through IRealPlay, bus events, the program log and what the
// simulator and the decode SDK show from outside.

#include "PanolinkFixture.h"
#include "WallEventLog.h"

#include <services/tvwall/IRealPlay.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class RealPlayFixture : public PanolinkFixture {
protected:
    // A decoder with four channels and a platform with an online camera
    // "cam-a" and an offline one "cam-off", all sending 320 x 240.
    std::string WorldText() override;
    void SetUp() override;
    void TearDown() override;

    // Waits at most limitMs real ms until pred holds.
    static bool WaitFor(const std::function<bool()>& pred, int limitMs = 15000);

    // Keeps that many pool workers busy until ReleasePool (at most 20 s).
    void HoldPool(int workers);
    void ReleasePool();

    // A preview request of the decoder's channel wndIndex % 4; its window
    // handle is kPreviewWindow + wndIndex unless given.
    void RequestPreview(int wndIndex);
    void RequestPreview(int wndIndex, WId window);
    // Opens those previews in one pass and waits for their streams; the log
    // is cleared afterwards.
    void OpenPreviews(const std::vector<int>& wndIndexes);
    // Preview windows opened or closed so far, as the log tells.
    std::set<int> OpenedPreviews() const;
    std::set<int> ClosedPreviews() const;

    // First-frame events so far.
    std::vector<Panolink::IRealPlay::FirstFrameEvent> Frames() const;
    bool WaitForFrames(std::size_t count, int limitMs = 15000) const;

    // Streams the simulator still sends, decode ports in use.
    static int Streams();
    static int PortsInUse();
    // Waits until both are n with the pool idle.
    bool WaitForStreamsAndPorts(int n, int limitMs = 15000);

    int NextSeq() { return ++m_nSeq; }

    static const WId kPreviewWindow = 0x4000;

    Panolink::IRealPlay* m_pRealPlay = nullptr;
    long m_decoder = 0;
    long m_platform = 0;
    std::unique_ptr<LogCapture> m_log;

private:
    struct FrameLog {
        mutable std::mutex mutex;
        std::vector<Panolink::IRealPlay::FirstFrameEvent> events;
    };
    std::shared_ptr<FrameLog> m_frames = std::make_shared<FrameLog>();
    std::shared_ptr<std::atomic<bool>> m_release;
    int m_nSeq = 0;
};

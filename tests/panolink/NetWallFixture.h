#pragma once

// Two decoders with walls, logged in as wall devices, the TV-wall module and
// a log of its wall, scene and caption events.
//
// Decoder A (10.4.0.1, class 7, output numbers shown):
//   wall 0 "Lobby": "lobby-top" on outputs 0, 1 (off), 6, 7 with window 0
//       (a source on decoder B's channel 1, "Cam two") and the caption
//       "Welcome"; "lobby-net" on network output 5 (RJ45 interface),
//   wall 1 "Side": "side-1" on output 2, with a window showing a local input,
//   wall 2 "Empty": no blocks,
//   wall 3 "Spare": disabled, "spare-1" on output 3.
// Decoder B (10.4.0.2, class 7): wall 0 "Yard" with "yard-1" on output 0,
//   captioned "Gate".

#include "PanolinkFixture.h"
#include "WallEventLog.h"

#include <services/tvwall/ITVWall.h>
#include <simworld/WorldModel.h>

#include <memory>
#include <string>

class NetWallFixture : public PanolinkFixture {
protected:
    std::string WorldText() override;
    void SetUp() override;
    void TearDown() override;
    // Logs decoders A and B in (a fixture of another world logs in its own).
    virtual void LogInDecoders();

    Panolink::ITVWall& Wall() { return *m_pWall; }
    // Waits for the pool, then (bounded) until count events were recorded.
    bool Answered(std::size_t count);
    // The decoder's state in the simulator.
    velmora::sim::SimDecoder Decoder(const std::string& id);

    long m_deviceA = 0;
    long m_deviceB = 0;
    Panolink::ITVWall* m_pWall = nullptr;
    std::unique_ptr<WallEventLog> m_events;
    std::unique_ptr<LogCapture> m_log;
};

extern const char* const kDecoderA;
extern const char* const kDecoderB;

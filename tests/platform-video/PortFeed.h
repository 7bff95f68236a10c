#pragma once
// A real-play stream's data callback that feeds a decode port: up to three
// tries a packet (the port's buffer may be full for a moment).

#include <vqplay/VqPlay.h>

#include <atomic>
#include <cstdint>

struct Feed {
    std::atomic<int> port{0};
};

inline void feedPort(long, int, const uint8_t* data, int size, long, void* user)
{
    const int port = static_cast<Feed*>(user)->port;
    for (int tries = 0; tries < 3 && !VQPLAY_InputData(port, data, size); ++tries) {
    }
}

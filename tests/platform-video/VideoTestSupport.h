#pragma once
// Shared pieces of the live-video tests: a small world with cameras, reading
// the test pattern back out of decoded pictures, recording streams, bounded
// waits.

#include "PatternReading.h"
#include "SimTestSupport.h"

#include <simworld/SimControl.h>
#include <simworld/VideoPattern.h>
#include <vqnetsdk/VqNetSdk.h>
#include <zeksdk/ZekSdk.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace videotest {

using simtest::Recorder;

// Waits (at most limitMs real ms) until pred holds; generous, for loaded
// machines and sanitizer builds.
inline bool waitFor(const std::function<bool()>& pred, int limitMs = 15000)
{
    return simtest::waitFor(pred, limitMs);
}
using velmora::sim::SimControl;
using velmora::sim::SimVideo;

// A decoder with four channels and a remote device of two inputs (channels 4
// and 5), and a platform with an online and an offline camera, all sending
// 320 x 240 at 50 frames a second.
inline const char* videoWorld()
{
    return R"({
  "decoders": [
    { "id": "dec", "ip": "10.2.0.1", "port": 37777, "channels": 4,
      "users": [ {"name": "admin", "password": "pw"} ],
      "configs": { "RemoteDevice": [ { "Id": "uuid:remote", "Enable": true, "Address": "10.2.0.9", "Port": 37777,
                                       "VideoInputs": 2, "Name": "Remote camera" } ] },
      "video": { "width": 320, "height": 240, "fps": 50 } }
  ],
  "platforms": [
    { "id": "plat", "ip": "10.2.0.50", "port": 443,
      "users": [ {"name": "system", "password": "pw"} ],
      "video": { "width": 320, "height": 240, "fps": 50 },
      "organisation": { "code": "root", "name": "Root",
        "devices": [ { "code": "nvr", "name": "Recorder",
                       "channels": [ {"code": "cam-a", "channelNo": 2}, {"code": "cam-off", "channelNo": 3, "online": false} ],
                       "extraChannels": [ {"name": "Alarm input 1"} ] } ] } }
  ]
})";
}

inline SimVideo worldVideo()
{
    SimVideo v;
    v.width = 320;
    v.height = 240;
    v.fps = 50;
    return v;
}

inline void loadVideoWorld()
{
    std::string error;
    ASSERT_TRUE(SimControl::loadWorldText(videoWorld(), &error)) << error;
    SimControl::setTimeScale(0.01); // a simulated second costs 10 ms (PTZ); video keeps real time
}

inline uint32_t le32(const uint8_t* p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The pixels of a 32-bit bitmap image (54-byte header, bottom row first);
// false when bmp is none.
inline bool bitmapPixels(const std::vector<uint8_t>& bmp, int* w, int* h, std::function<Rgb(int, int)>* at)
{
    if (bmp.size() < 54 || bmp[0] != 'B' || bmp[1] != 'M')
        return false;
    *w = static_cast<int>(le32(&bmp[18]));
    *h = static_cast<int>(le32(&bmp[22]));
    if (le32(&bmp[10]) != 54 || (bmp[28] | bmp[29] << 8) != 32 || bmp.size() != 54 + 4ull * *w * *h)
        return false;
    const int width = *w, height = *h;
    *at = [&bmp, width, height](int x, int y) {
        const uint8_t* p = &bmp[54 + 4 * (static_cast<size_t>(height - 1 - y) * width + x)];
        return Rgb{p[2], p[1], p[0]};
    };
    return true;
}

inline PatternReading readBitmap(const std::vector<uint8_t>& bmp)
{
    int w = 0, h = 0;
    std::function<Rgb(int, int)> at;
    return bitmapPixels(bmp, &w, &h, &at) ? readPattern(w, h, at) : PatternReading();
}

// A 4:2:0 picture (BT.601, limited range).
inline PatternReading readYuv(int w, int h, const uint8_t* const planes[3], const int strides[3])
{
    return readPattern(w, h, [&](int x, int y) {
        const double Y = planes[0][y * strides[0] + x] - 16.0;
        const double U = planes[1][(y / 2) * strides[1] + x / 2] - 128.0;
        const double V = planes[2][(y / 2) * strides[2] + x / 2] - 128.0;
        auto clamp = [](double v) { return static_cast<int>(v < 0 ? 0 : v > 255 ? 255 : v + 0.5); };
        return Rgb{clamp(1.164 * Y + 1.596 * V), clamp(1.164 * Y - 0.392 * U - 0.813 * V),
                   clamp(1.164 * Y + 2.017 * U)};
    });
}

// One packet a stream delivered.
struct Packet {
    std::vector<uint8_t> data;
    bool key = false;
    std::thread::id thread;
    std::chrono::steady_clock::time_point at;
};

// The type of every NAL unit of an access unit, in order.
inline std::vector<int> nalTypes(const std::vector<uint8_t>& au)
{
    std::vector<int> types;
    for (size_t i = 0; i + 3 < au.size(); ++i)
        if (au[i] == 0 && au[i + 1] == 0 && au[i + 2] == 1) {
            types.push_back(au[i + 3] & 0x1f);
            i += 2;
        }
    return types;
}

// Logged in to the world's decoder (m_login) and platform (m_platform).
class LoggedIn : public ::testing::Test {
protected:
    void SetUp() override
    {
        loadVideoWorld();
        ASSERT_EQ(VQNET_Init(nullptr, nullptr), 1);
        ASSERT_EQ(ZEKSDK_Init(), ZEKSDK_OK);
        m_login = VQNET_Login("10.2.0.1", 37777, "admin", "pw", nullptr, nullptr);
        ASSERT_NE(m_login, 0);
        ZEKSDK_LOGIN_INFO info{};
        std::strcpy(info.szUser, "system");
        std::strcpy(info.szPassword, "pw");
        std::strcpy(info.szIp, "10.2.0.50");
        info.nPort = 443;
        ASSERT_EQ(ZEKSDK_Login(&info, &m_platform), ZEKSDK_OK);
    }
    void TearDown() override
    {
        SimControl::clearFaults();
        VQNET_Cleanup();
        ZEKSDK_Cleanup();
        EXPECT_EQ(SimControl::streamCount(), 0);
    }

    long m_login = 0;
    int m_platform = 0;
};

} // namespace videotest

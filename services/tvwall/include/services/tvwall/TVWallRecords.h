#pragma once

// The records that cross the TV-wall and pre-plan interfaces and their events:
// walls, screen blocks, scenes, windows, sources, captions and power
// schedules. Plain value types in the local 8-bit code page; nothing in them
// points into the service. Rectangles are in 0..8192 units of their screen
// block on each axis (value = int(8192 x fraction + 0.5)).

#include <foundation/Visibility.h>

#include <string>
#include <vector>

namespace Panolink VELMORA_SHARED {

struct TVWallRect_t {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct TVWallRectF_t {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};

// One wall of a device.
struct TvWallBaseInfo_t {
    int tvWallId = 0; // device: wall index 0..15; platform: the platform's wall id
    bool enabled = false;
    std::string name;
};

// One decoder output of a screen block.
struct TVWallOutput_t {
    bool state = false; // the output's state flag as the channel-state query reports it
    std::string name;
    int channel = 0;     // output channel (platform: the platform output id)
    int stateValue1 = 0; // passed through from the channel-state query
    int stateValue2 = 0;
};

// One screen block of a wall layout.
struct TVWallScreen_t {
    std::string compositeId; // the block's key for every block operation
    std::string name;
    int blockValue1 = 0; // passed through from the device's block record
    int blockValue2 = 0;
    TVWallRect_t rect;          // device: place in the wall; platform: first and last grid cell
    TVWallRectF_t rectF;        // platform: position and size as the platform gives them
    bool networkOutput = false; // the first output is a network output
    std::vector<TVWallOutput_t> outputs;
};

// One wall's layout.
struct TVWallLayout_t {
    int tvWallId = 0;
    bool enabled = false;
    std::string name;
    int layoutValue1 = 0; // passed through (the platform writes 1 and 1)
    int layoutValue2 = 0;
    std::vector<TVWallScreen_t> screens;
    bool wallFlag = false; // device: the wall query answered 1
};

// The source as a video platform takes it; also one entry of a window's
// platform tour list.
struct TourSource_t {
    int lead = 0; // not sent
    std::string text1;
    std::string text2;
    std::string channelName; // sent converted to UTF-8
    int value1 = 0;
    int value2 = 0;
    int value3 = 0;
    int value4 = 0;
    int value5 = 0;
    int value6 = 0;
    int value7 = 0;
};

// The source as a device-SDK decoder pulls it.
struct SourceDevice_t {
    std::string address;     // the device that delivers the stream
    std::string deviceName;  // sent by the source write, at most 63 characters
    std::string channelName; // as the decoder reports it (read only)
    int port = 0;
    std::string user;
    std::string password;
    bool remoteDevice = false; // the stream comes from another device over the network
};

// The video source of a window, or one entry of a window tour.
struct WindowSource_t {
    bool enabled = false; // false in a request clears the window's source
    SourceDevice_t device;
    std::string spareText; // read and written by no part of the service
    int channelB = 0;      // written into both channel fields of the decoder's record
    int channelA = 0;      // the second channel number the decoder reports
    int streamType = 0;
    int streamOption = 0;
    TVWallRect_t region;   // the part of the source picture shown in the window
    TourSource_t platform; // the only part a video platform takes
    int spareValue1 = 0;   // read and written by no part of the service
    int spareValue2 = 0;
};

// One caption of a screen block.
struct OSDInfo_t {
    bool enable = false;
    int fontColor[4] = {0, 0, 0, 0}; // red, green, blue, alpha
    int backColor[4] = {0, 0, 0, 0};
    TVWallRect_t fontRect;      // where the text is drawn
    TVWallRect_t backRect;      // the background area
    bool rolling = false;       // the text scrolls
    unsigned char rollType = 0; // 0 right, 1 left, 2 down, 3 up
    unsigned char rollSpeed = 0;
    unsigned char fontSize = 0;
    unsigned char alignment = 0;
    unsigned char type = 0; // 0 text, 2 the device's time
    std::string text;
    float fontSpacing = 0;
    std::string fontType; // font family name
};

// One window of a block.
struct WindowInfo_t {
    int windowId = 0;
    std::string name;
    int zOrder = 0;
    bool flag1 = false; // the three flags of the device's window record, passed through
    bool flag2 = false;
    bool flag3 = false;
    TVWallRect_t rect;
    WindowSource_t source;
    std::vector<TourSource_t> tourEntries; // platform tour list (pre-plan tasks only)
};

// The scene of one screen block.
struct TVWallScene_t {
    std::string compositeId;
    int splitMode = 0; // window count (1, 4, 9, 16, 25, 36, 64, 144) or 2000 free layout
    bool freeLayout = false;
    std::vector<WindowInfo_t> windows;
    std::vector<OSDInfo_t> captions;
};

// The weekly power schedule of a block: 7 days, 6 time ranges a day, each
// range enable (nonzero = on), start hour, minute, second, end hour, minute,
// second.
struct ScreenPowerSchedule_t {
    int days[7][6][7] = {};
};

struct WindowZOrder {
    int windowId = 0;
    int zOrder = 0;
};

struct WindowAudio {
    int windowId = 0;
    bool on = false;
};

// Signal adjustment of a window's input: picture values and margins.
struct SignalAdjust_t {
    unsigned char brightness = 0;
    unsigned char contrast = 0;
    unsigned char saturation = 0;
    unsigned char hue = 0;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

} // namespace Panolink

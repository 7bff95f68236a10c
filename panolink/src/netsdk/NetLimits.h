#pragma once

// How long the device back end waits for a decoder, and how much of what a
// decoder reports its records and lists have room for.

#include <algorithm>

namespace Panolink {

// A count the device reported, within 0..room (also when room is below 0).
inline int Bounded(int count, int room)
{
    return std::max(0, std::min(count, room));
}

namespace NetWait {               // ms
const int kCall = 5000;           // most wall, window and caption calls
const int kShortQuery = 1000;     // network interfaces, wall query 5492, device time, decode policy,
                                  // file list and removal, background read
const int kWallConfig = 20000;    // "MonitorWall" for the wall list
const int kChannelList = 60000;   // the composite-channel list
const int kCaptionWrite = 50000;  // writing a block's captions
const int kUpload = 30000;        // uploading a file to the decoder
const int kBackgroundSet = 10000; // setting a block's background picture
} // namespace NetWait

namespace NetRoom {
const int kWalls = 16;             // walls of a decoder's configuration
const int kSceneBlocks = 300;      // window capacities a scene capacity answer holds
const int kBlocks = 80;            // blocks of a scene or a layout
const int kOutputs = 80;           // outputs of a block
const int kWindows = 1280;         // windows of a block
const int kCaptions = 8;           // captions of a block
const int kCompositeChannels = 80; // entries of the composite-channel list
const int kGridWindows = 144;      // windows of a grid-open answer
const int kTourSources = 16;       // sources of a window's tour list
const int kFiles = 64;             // entries of a file list
} // namespace NetRoom

} // namespace Panolink

#pragma once
// Video walls of a simulated decoder: walls of screen blocks, each block fed by
// decoder outputs and holding windows with their sources, captions and a
// background; stored wall layouts (collections), combined plans, tours, the
// decoder's picture files and clock. Plain values; the world guards them with
// its lock and the SDK stand-ins change them through World::editDecoder.

#include <simworld/SimWorldExport.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora {
namespace sim {

// Window rectangles are in 0..8192 units of their block; block rectangles
// name the first and last output cell of the wall, both included.
struct SIMWORLD_API SimRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const SimRect& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

constexpr int kSimRectUnits = 8192;
constexpr int kSimFreeLayout = 2000; // split mode of windows placed freely
constexpr int kSimMaxWalls = 16;
constexpr int kSimMaxCaptions = 8;
constexpr int kSimScheduleDays = 8;
constexpr int kSimScheduleRanges = 6;
constexpr int kSimScheduleValues = kSimScheduleDays * kSimScheduleRanges * 7;
constexpr int kSimChannelNameBytes = 127; // the longest channel name a decoder reports

// The video a window shows: a stream the decoder pulls from another device.
struct SIMWORLD_API SimSource {
    bool enabled = false;
    bool remote = true; // pulled over the network, not a local input
    std::string address;
    int port = 0;
    std::string user, password;
    std::string deviceName;  // as the writer named it
    std::string channelName; // as the decoder reports it
    int channelA = 0;        // the channel the decoder reports
    int channelB = 0;        // the channel written
    int streamType = 0;
    int streamOption = 0; // in a tour: seconds on show (10 when 0)
    SimRect region;       // part of the picture shown
    bool operator==(const SimSource& o) const;
};

struct SIMWORLD_API SimWindow {
    int id = 0;
    std::string name;
    SimRect rect;
    int zOrder = 0; // higher is in front
    SimSource source;
    std::vector<SimSource> tour;
    bool touring = false;
    int tourIndex = 0;
    uint64_t tourRun = 0; // which run of the tour the pending step belongs to
    bool audio = false, meeting = false, locked = false, docked = false;
    int decodePolicy = 0;
};

struct SIMWORLD_API SimCaption {
    bool enabled = false;
    std::array<int, 4> fontColor{}; // red, green, blue, alpha
    std::array<int, 4> backColor{};
    SimRect fontRect, backRect;
    bool rolling = false;
    int rollType = 0, rollSpeed = 0, fontSize = 0, alignment = 0;
    int type = 0; // 2: the device's time
    std::string text;
    float fontSpacing = 0;
    std::string fontType;
    bool operator==(const SimCaption& o) const;
};

// One decoder output feeding a block.
struct SIMWORLD_API SimOutput {
    int channel = 0; // unique on the decoder
    std::string name;
    bool state = true;    // the channel-state flag
    bool network = false; // a network (RJ45) output rather than a local port
    int width = 1920, height = 1080;
    int windowLimit = 16; // windows this output decodes at once
    bool powered = true;
};

struct SIMWORLD_API SimBlock {
    std::string id; // composite id, unique on the decoder
    std::string name;
    SimRect rect;
    std::vector<SimOutput> outputs;
    std::vector<int> splitModes{1, 4, 9, 16, kSimFreeLayout};
    int splitMode = kSimFreeLayout;
    std::vector<SimWindow> windows;
    std::vector<SimCaption> captions; // at most 8 slots
    bool backgroundOn = false;
    std::string backgroundFile;
    std::array<int, kSimScheduleValues> schedule{}; // 8 days x 6 ranges x 7 values
};

// A stored wall layout: the blocks as they were when it was saved.
struct SIMWORLD_API SimCollection {
    std::string name;
    std::string controlId;
    int type = 1; // 1 video plan (windows), 2 additional plan (captions, backgrounds)
    std::vector<SimBlock> blocks;
};

struct SIMWORLD_API SimCombinedPlan {
    std::string name, videoPlan, additionalPlan, controlId;
};

struct SIMWORLD_API SimWall {
    std::string name;
    bool disabled = false;
    bool locked = false;
    std::vector<SimBlock> blocks;
    std::vector<SimCollection> collections;
    std::vector<SimCombinedPlan> combined;
    int tourInterval = 10; // seconds per collection of the tour
    std::vector<std::string> tourCollections;
    bool touring = false;
    int tourIndex = 0;
    uint64_t tourRun = 0;
    std::string currentCollection; // the last one loaded
};

struct SIMWORLD_API SimFile {
    std::string path;
    long long size = 0;
};

struct SIMWORLD_API SimNetInterface {
    std::string name;
    std::string type = "RJ45";
    std::string ip;
    bool enabled = true;
    int firstChannel = 0, lastChannel = 0; // outputs served, both included
};

// The decoder's clock: civil seconds (as if UTC) at the anchor, running at
// the world's time scale unless stopped.
struct SIMWORLD_API SimClock {
    long long seconds = 0;
    bool running = true;
    std::chrono::steady_clock::time_point anchor{};
};

struct SIMWORLD_API SimPtzCommand {
    int channel = 0, command = 0, param1 = 0, param2 = 0, param3 = 0;
    bool stop = false;
    long long count = 0; // commands received so far
};

// What one change did beyond the state itself: scenes to announce, tour
// notices, tours that need their timer.
struct SIMWORLD_API SimTourNotice {
    std::string blockId; // window tours
    int windowId = 0;
    int wallId = 0; // collection tours
    int state = 1;  // 1 showing, 2 stopped
    int index = 0;
    SimSource source;
    std::string current, next;
};

struct SIMWORLD_API SimChanges {
    std::vector<int> walls; // walls whose scene changed
    std::vector<SimTourNotice> windowTours;
    std::vector<SimTourNotice> collectionTours;
    std::vector<std::pair<std::string, int>> startedWindowTours; // block id, window id
    std::vector<int> startedCollectionTours;
    void wallChanged(int wall)
    {
        for (int w : walls)
            if (w == wall)
                return;
        walls.push_back(wall);
    }
};

} // namespace sim
} // namespace velmora

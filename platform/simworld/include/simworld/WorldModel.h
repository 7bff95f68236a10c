#pragma once
// State of the simulated devices. Decoders and video platforms keep what the
// SDK calls read and write; keys this build does not know yet are kept in
// `extra` so later features can grow the same records.

#include <simworld/PlatformWallModel.h>
#include <simworld/SimWorldExport.h>
#include <simworld/VideoPattern.h>
#include <simworld/WallModel.h>

#include <QJsonArray>
#include <QJsonObject>

#include <map>
#include <string>
#include <vector>

namespace velmora {
namespace sim {

struct SIMWORLD_API SimAccount {
    std::string user;
    std::string password;
    bool locked = false;
    int failures = 0; // wrong passwords in a row
};

struct SIMWORLD_API SimDecoder {
    std::string id; // world key; "ip:port" when the file gives none
    std::string name;
    std::string ip;
    int port = 37777;
    std::vector<SimAccount> accounts;
    int lockAfterFailures = 0; // 0 = never lock
    int answerMs = 0;          // every SDK call to it answers after this many simulated ms
    std::string model;
    int vendorType = 26;                // login information byte 51
    std::string deviceTypeText = "NVD"; // shown by a search
    std::string serialNumber;
    std::string softwareVersion;
    int buildYear = 2024, buildMonth = 1, buildDay = 1;
    std::string mac, submask = "255.255.255.0", gateway;
    int alarmIn = 0, alarmOut = 0, disks = 0;
    int channels = 0;       // video channels, login information byte 52
    bool searchable = true; // answers a LAN search
    bool linkUp = true;
    // Named configuration tables in their text form: one JSON object per
    // channel or entry ("ChannelTitle", "RemoteDevice", "RemoteChannel",
    // "VideoIn", "VideoInputGroup", and any other name the world gives).
    std::map<std::string, QJsonArray> configs;
    std::map<std::string, bool> remoteOnline; // remote device id -> online (absent = online)
    // {"name": "...", "channels": [{"name","device","channel"}], "directories": [...]}
    QJsonObject videoInDirectory;
    // Video walls (at most 16) and what belongs to them.
    std::vector<SimWall> walls;
    std::vector<SimFile> files; // pictures held by the decoder
    std::vector<SimNetInterface> netInterfaces;
    bool showOutputNumbers = false;
    SimClock clock;
    SimPtzCommand lastPtz;
    SimVideo video; // what every channel's camera sends
    QJsonObject extra;
};

struct SIMWORLD_API SimPlatformChannel {
    std::string code;
    std::string name; // UTF-8
    int channelNo = 0;
    bool online = true;
    int cameraType = 0;
};

struct SIMWORLD_API SimPlatformDevice {
    std::string code;
    std::string name;
    std::string ip;
    int port = 0;
    bool online = true;
    int type = 0;                                  // platform device type
    std::vector<SimPlatformChannel> channels;      // encoder channels
    std::vector<SimPlatformChannel> extraChannels; // second list
};

struct SIMWORLD_API SimOrgGroup {
    std::string code;
    std::string name;
    std::vector<SimOrgGroup> groups;
    std::vector<SimPlatformDevice> devices;
};

struct SIMWORLD_API SimPlatform {
    std::string id;
    std::string name;
    std::string ip;
    int port = 443;
    std::vector<SimAccount> accounts;
    int lockAfterFailures = 0;
    int answerMs = 0;              // every SDK call to it answers after this many simulated ms
    int serverType = 1;            // 1 Nimbra, 2 Tessaro
    std::string transport = "any"; // "any", "https" or "http"
    bool linkUp = true;
    SimOrgGroup root;
    SimVideo video; // what every channel's camera sends
    std::vector<SimPlatformWall> walls;
    std::map<std::string, SimProjectFile> projectFiles; // by file name
    QJsonObject extra;
};

struct SIMWORLD_API SimWorldData {
    std::vector<SimDecoder> decoders;
    std::vector<SimPlatform> platforms;
};

} // namespace sim
} // namespace velmora

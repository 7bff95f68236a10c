/*
 * Gives wall tests a logged-in decoder and turns the SDK's record-based calls into plain vectors
 * and strings. WallFixture loads the world of wallWorld, logs in and keeps the handle in m_login
 * for its own readers, while the free functions take a login as an argument. The readers set the
 * size fields and lend buffers with their capacities, then make the call and cut the result to the
 * count returned. They record a test failure when the call does not answer 1 and carry on, whereas
 * setOneBlockScene hands the result back for the test to judge.
 */
#pragma once
// A decoder with walls, logged in, and small readers of its windows, scenes
// and configuration texts through the SDK's own calls.

#include "SimTestSupport.h"

#include <SizedRecord.h>

#include <vqconfigsdk/VqConfigSdk.h>
#include <vqnetsdk/VqNetSdk.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace simtest {

// Wall 0 "Main": "big" over outputs 0 and 1 (2 windows each, one window
// open), "left" on output 2 (4 windows), "right" on network output 3.
// Wall 1 "Second" is disabled. Collections "Plan A" (video) and "Plan B"
// (captions), combined as "Both".
inline const char* wallWorld()
{
    // Parts of this text depend on each other: output 3 lies in the range 3 to 3 of eth1, the open
    // window shows channel 1 of the decoder's own address, and "Both" finds its plans by name.
    // SetUp logs in with the address, port and user given here, so a change must be made in both
    // places.
    return R"({
  "decoders": [
    { "id": "dec", "ip": "10.0.0.1", "port": 37777, "users": [ {"name": "admin", "password": "pw1"} ],
      "channels": 2, "channelTitles": ["Cam A", "Cam B"], "clock": "2024-05-01 14:03:09",
      "files": [ {"path": "/pictures/a.jpg", "size": 10} ],
      "netInterfaces": [ {"name": "eth1", "type": "RJ45", "firstChannel": 3, "lastChannel": 3} ],
      "walls": [
        { "name": "Main",
          "blocks": [
            { "id": "big", "name": "Big", "rect": [0, 0, 1, 0],
              "outputs": [ {"channel": 0, "windowLimit": 2}, {"channel": 1, "windowLimit": 2} ],
              "windows": [ {"id": 0, "name": "First", "rect": [0, 0, 4096, 8192],
                            "source": {"address": "10.0.0.1", "port": 37777, "channel": 1}} ] },
            { "id": "left", "rect": [0, 1, 0, 1], "outputs": [ {"channel": 2, "windowLimit": 4} ],
              "captions": [ {"text": "Hello"} ] },
            { "id": "right", "rect": [1, 1, 1, 1],
              "outputs": [ {"channel": 3, "network": true, "width": 3840, "height": 2160} ] } ],
          "collections": [ {"name": "Plan A", "controlId": "7", "type": 1},
                           {"name": "Plan B", "controlId": "8", "type": 2} ],
          "combinedPlans": [ {"name": "Both", "videoPlan": "Plan A", "additionalPlan": "Plan B", "controlId": "9"} ] },
        { "name": "Second", "disabled": true, "blocks": [ {"id": "s1", "outputs": [ {"channel": 9} ]} ] } ] }
  ]
})";
}

using ::sizedRecord;

// The names the decoder lists for a folder (null, empty or "/": the root).
inline std::vector<std::string> listFiles(long login, const char* folder)
{
    // The SDK gets only a pointer to these records, so 64 must stay both the size of the vector
    // and the capacity set in nMaxFileCount.
    std::vector<VQ_REMOTE_FILE_INFO> files(64);
    auto in = sizedRecord<VQ_IN_LIST_REMOTE_FILE>();
    in.pszPath = folder;
    in.nReserved1 = 1;
    auto out = sizedRecord<VQ_OUT_LIST_REMOTE_FILE>();
    out.pstuFiles = files.data();
    out.nMaxFileCount = 64;
    EXPECT_EQ(VQNET_ListRemoteFile(login, &in, &out, 1000), 1);
    std::vector<std::string> names;
    // Only records counted in nRetFileCount are taken: with 3 files listed, records 3 to 63 are
    // ignored.
    for (int i = 0; i < out.nRetFileCount; ++i)
        names.emplace_back(files[i].szPath);
    return names;
}

// Writes wall 0's scene as one block of the given windows (the blocks it
// does not name keep theirs); the SDK's return value.
inline int setOneBlockScene(long login, const char* blockId, VQ_SPLIT_WINDOW* windows, int count,
                            VQ_OUT_RESULT* out)
{
    // Only the block and the scene get their sizes here. The caller owns the windows and must have
    // set dwSize in each of them.
    VQ_SPLIT_SCENE block{};
    block.dwSize = sizeof block;
    std::strcpy(block.szCompositeID, blockId);
    block.nSplitMode = VQ_SPLIT_MODE_FREE;
    block.pWindows = windows;
    // One count serves as room and as number of filled entries, so 2 windows give 2 in both
    // fields.
    block.nMaxWndCount = block.nRetWndCount = count;
    auto in = std::make_unique<VQ_IN_MONITORWALL_SET_SCENE>();
    // Nothing below sets a wall number, so it is these zeros that select wall 0. The sizes and
    // pointers must therefore be written after the clearing.
    std::memset(in.get(), 0, sizeof *in);
    in->dwSize = sizeof *in;
    in->stuScene.dwSize = sizeof in->stuScene;
    in->stuScene.pSplitScenes = &block;
    in->stuScene.nMaxSplitSceneCount = in->stuScene.nRetSplitSceneCount = 1;
    return VQNET_SetMonitorWallScene(login, in.get(), out, 5000);
}

class WallFixture : public ::testing::Test {
public:
    // The world must be in place before the login, which uses its address and user, and VQNET_Init
    // must come before VQNET_Login. A failed ASSERT ends SetUp and keeps GoogleTest from running
    // the test body.
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(SimControl::loadWorldText(wallWorld(), &error)) << error;
        SimControl::setTimeScale(0.001);
        ASSERT_EQ(VQNET_Init(nullptr, nullptr), 1);
        m_login = VQNET_Login("10.0.0.1", 37777, "admin", "pw1", nullptr, nullptr);
        ASSERT_GT(m_login, 0);
    }
    // GoogleTest calls this even after a failed SetUp. It needs no open session, so a test may log
    // out by itself.
    void TearDown() override { VQNET_Cleanup(); }

    // The windows of the block on channel, front last, read into records
    // that hold fill bytes but for their sizes.
    std::vector<VQ_SPLIT_WINDOW> windows(int channel, int capacity = 8, unsigned char fill = 0)
    {
        // A nonzero fill lets a test tell fields the SDK wrote from those it left alone. The size
        // is set after the fill, which would otherwise overwrite it.
        std::vector<VQ_SPLIT_WINDOW> out(capacity);
        for (auto& w : out) {
            std::memset(static_cast<void*>(&w), fill, sizeof w);
            w.dwSize = sizeof w;
        }
        auto in = sizedRecord<VQ_IN_SPLIT_GET_WINDOWS>();
        in.nChannel = channel;
        auto ans = sizedRecord<VQ_OUT_SPLIT_GET_WINDOWS>();
        // The scene nested in the answer carries a size of its own, besides that of the outer
        // record.
        ans.stuScene.dwSize = sizeof ans.stuScene;
        ans.stuScene.pWindows = out.data();
        ans.stuScene.nMaxWndCount = capacity;
        EXPECT_EQ(VQNET_OperateSplit(m_login, VQ_SPLIT_OPERATE_GET_WINDOWS, &in, &ans, 5000), 1)
            << VQNET_GetLastError();
        // A negative count becomes an empty list instead of a huge unsigned size.
        out.resize(std::max(0, ans.stuScene.nRetWndCount));
        return out;
    }

    struct Block {
        std::string id;
        int splitMode = 0;
        std::vector<VQ_SPLIT_WINDOW> windows;
    };

    // The wall's scene as the capacity query and the scene read give it.
    std::vector<Block> scene(int wall)
    {
        auto in = sizedRecord<VQ_IN_MONITORWALL_SCENE>();
        in.nWallID = wall;
        auto caps = sizedRecord<VQ_OUT_MONITORWALL_SCENE_CAPS>();
        EXPECT_EQ(VQNET_GetMonitorWallSceneCaps(m_login, &in, &caps, 5000), 1);
        // The capacity query comes first because its counts size both the list of blocks and each
        // block's window buffer.
        std::vector<VQ_SPLIT_SCENE> scenes(caps.nMaxSplitSceneCount);
        std::vector<std::vector<VQ_SPLIT_WINDOW>> wins(scenes.size());
        for (std::size_t i = 0; i < scenes.size(); ++i) {
            wins[i].resize(caps.nMaxWndCount[i]);
            for (auto& w : wins[i])
                w.dwSize = sizeof w;
            scenes[i] = VQ_SPLIT_SCENE{};
            scenes[i].dwSize = sizeof scenes[i];
            // The pointer stays valid because no window buffer is resized after this point.
            scenes[i].pWindows = wins[i].data();
            scenes[i].nMaxWndCount = caps.nMaxWndCount[i];
        }
        auto out = std::make_unique<VQ_OUT_MONITORWALL_GET_SCENE>();
        std::memset(out.get(), 0, sizeof *out);
        out->dwSize = sizeof *out;
        out->stuScene.dwSize = sizeof out->stuScene;
        out->stuScene.pSplitScenes = scenes.data();
        out->stuScene.nMaxSplitSceneCount = static_cast<int>(scenes.size());
        EXPECT_EQ(VQNET_GetMonitorWallScene(m_login, &in, out.get(), 5000), 1);
        std::vector<Block> blocks;
        for (int i = 0; i < out->stuScene.nRetSplitSceneCount; ++i) {
            Block b;
            b.id = scenes[i].szCompositeID;
            b.splitMode = scenes[i].nSplitMode;
            // The buffer has room for the block's maximum; only the windows reported as present
            // are copied.
            b.windows.assign(wins[i].begin(), wins[i].begin() + scenes[i].nRetWndCount);
            blocks.push_back(std::move(b));
        }
        return blocks;
    }

    std::string configText(const char* name, int channel)
    {
        // The buffer holds 1,048,576 zeroed characters, so an answer that writes nothing reads as
        // an empty string.
        std::vector<char> text(1 << 20);
        int error = -1;
        EXPECT_EQ(VQNET_GetDevConfig(m_login, name, channel, text.data(), static_cast<int>(text.size()), &error, 5000),
                  1);
        // The conversion to a string stops at the first zero character and drops the rest of the
        // buffer.
        return text.data();
    }

    long m_login = 0;
};

// Builds an enabled source whose region spans 0 to 8192 on both axes. The channel goes into both
// channel fields, and the user and password are fixed, with a password other than the one SetUp
// logs in with.
inline VQ_SPLIT_SOURCE splitSource(const char* address, int port, int channel, int streamOption = 0)
{
    auto s = sizedRecord<VQ_SPLIT_SOURCE>();
    s.bEnable = 1;
    std::strcpy(s.szDeviceIp, address);
    s.nPort = port;
    s.nChannelID = channel;
    s.nRemoteChannelID = channel;
    s.nStreamOption = streamOption;
    std::strcpy(s.szUser, "admin");
    std::strcpy(s.szPassword, "pw");
    s.stuRegion = VQ_RECT{0, 0, 8192, 8192};
    return s;
}

} // namespace simtest

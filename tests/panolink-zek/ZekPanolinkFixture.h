#pragma once

// Nodolink.so and Panolink.so through the program's loader with a simulated
// video platform logged in through the device-manager proxy; only ITVWall
// and IPrePlan are driven. Every answer and update event is recorded as one
// line of text, in publishing order, and checked against the simulator.

#include "PanolinkFixture.h"

#include <services/tvwall/IPrePlan.h>
#include <services/tvwall/ITVWall.h>
#include <simworld/SimControl.h>

#include <log4cpp/StringQueueAppender.hh>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace zektest {

using namespace Panolink;
using velmora::sim::SimControl;
using velmora::sim::SimPlatform;
using velmora::sim::SimPlatformScreen;
using velmora::sim::SimPlatformWall;
using velmora::sim::SimPlatformWindow;

// The platform's wall 7 (extra 3): screen 1 "S1" (output 11, 4 windows, 100
// units wide at x 0), screen 2 "Joined screen" (outputs 21 and 22, 8
// windows, 200 wide at x 100), screen 3 disabled, screen 4 "S4" without
// outputs and left out of the capability list. Stored tasks 0 "Zero",
// 5 "Morning" and 9 "Evening". Wall 8 is unusable (state 0), wall 9 has
// screens of zero and negative size, wall 10 a screen code of 60 characters.
constexpr const char* kPlatformIp = "10.4.0.50";
std::string PlatformWorld();

class ZekPanolinkFixture : public PanolinkFixture {
public:
    // Sources of platform channels as the page builds them.
    static WindowSource_t Source(const std::string& channelCode, const std::string& channelName, int stay = 0);
    static TVWallRect_t Rect(int left, int top, int right, int bottom);

protected:
    std::string WorldText() override { return PlatformWorld(); }
    void SetUp() override;
    void TearDown() override;

    // Loads a wall (getSingleTVWall) and forgets the lines so far.
    void Load(int tvWallId);
    // The key of a screen of the last loaded wall, by screen id.
    std::string Key(int screenId);
    // The lines since the last Clear, then forgets them.
    std::vector<std::string> Take();
    void Clear();
    std::vector<ITVWall::GetSingleTVWallEvent> Loads();
    std::vector<ITVWall::GetTVWallSceneEvent> Scenes();
    std::vector<IPrePlan::GetPrePlanDetailsEvent> Details();
    std::vector<IPrePlan::LoadPrePlansEvent> PlanLoads();
    // The program log's lines that mention the text.
    std::vector<std::string> LogLines(const std::string& text);

    static SimPlatform State();
    static const SimPlatformWall& WallOf(const SimPlatform& p, int wall);
    static const SimPlatformScreen& ScreenOf(const SimPlatform& p, int wall, int screen);
    static std::vector<int> WindowIds(const SimPlatform& p, int wall, int screen);
    static const SimPlatformWindow* WindowOf(const SimPlatform& p, int wall, int screen, int window);

    // Polls a condition for at most three seconds.
    static bool WaitFor(const std::function<bool()>& condition);

    long m_device = 0;
    ITVWall* m_wall = nullptr;
    IPrePlan* m_plans = nullptr;

private:
    template <typename E, typename F>
    void Record(F format);
    void Add(const std::string& line);

    std::mutex m_mutex;
    std::vector<std::string> m_lines;
    std::vector<ITVWall::GetSingleTVWallEvent> m_loads;
    std::vector<ITVWall::GetTVWallSceneEvent> m_scenes;
    std::vector<IPrePlan::GetPrePlanDetailsEvent> m_details;
    std::vector<IPrePlan::LoadPrePlansEvent> m_planLoads;
    log4cpp::StringQueueAppender* m_pLog = nullptr;
};

// The screen code a key ends with, as lines show it.
std::string CodeOf(const std::string& key);
std::string RectText(const TVWallRect_t& r);

} // namespace zektest

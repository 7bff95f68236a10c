#pragma once
// Finds a wall, screen or window in a copy of a simulated platform's state.
// A wall or screen that is not there fails the test and reads as empty.

#include <simworld/WorldModel.h>

#include <gtest/gtest.h>

namespace simtest {

inline const velmora::sim::SimPlatformWall& platformWallOf(const velmora::sim::SimPlatform& p, int wall)
{
    for (const auto& w : p.walls)
        if (w.id == wall)
            return w;
    ADD_FAILURE() << "no wall " << wall;
    static const velmora::sim::SimPlatformWall none;
    return none;
}

inline const velmora::sim::SimPlatformScreen& platformScreenOf(const velmora::sim::SimPlatform& p, int wall, int screen)
{
    for (const auto& s : platformWallOf(p, wall).screens)
        if (s.id == screen)
            return s;
    ADD_FAILURE() << "no screen " << screen;
    static const velmora::sim::SimPlatformScreen none;
    return none;
}

// Null when the screen has no such window.
inline const velmora::sim::SimPlatformWindow* platformWindowOf(const velmora::sim::SimPlatform& p, int wall, int screen,
                                                               int window)
{
    for (const auto& w : platformScreenOf(p, wall, screen).windows)
        if (w.id == window)
            return &w;
    return nullptr;
}

} // namespace simtest

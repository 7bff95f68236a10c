#pragma once

#include <services/tvwall/ITVWall.h>

#include <string>
#include <vector>

// What the split dialog is given each time it opens. pTVWall is null while
// the page previews a scene locally.
struct ScreenSplitInfo_t {
    long devId = 0;
    int tvWallId = 0;
    std::vector<Panolink::TVWallScreen_t> screens;
    std::vector<Panolink::TVWallScene_t> scenes;
    Panolink::ITVWall* pTVWall = nullptr;
    // The block the canvas has selected; the dialog opens on it (the first
    // block when it is empty or not among the screens).
    std::string selectedCompositeId;
};

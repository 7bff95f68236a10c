#pragma once

// A screen block as the caption panels take it: the service's record and,
// beside it, the block's size in pixels as the wall canvas works it out
// (0 x 0 when its outputs do not fill its grid).

#include <services/tvwall/TVWallRecords.h>

struct PanelScreen_t {
    Panolink::TVWallScreen_t screen;
    int width = 0;
    int height = 0;
};

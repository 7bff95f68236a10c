#pragma once

// How the video-platform back ends name a platform screen and place windows:
// the block key (composite id) that packs a screen's wall and ids, percent
// rectangles on the platform against 0..8192 rectangles on the interface,
// the grid cells of a screen in a wall layout, and task ids written as text.

#include <services/tvwall/TVWallRecords.h>

#include <algorithm>
#include <string>

namespace Panolink {

// The screen code travels in 56-byte fields.
const std::size_t kScreenCodeBytes = 55;

// What a platform screen's block key packs.
struct WallKey {
    int wallExtra = 0;
    int tvWallId = 0;
    int screenId = 0;
    int outputId = 0;
    std::string screenCode; // at most kScreenCodeBytes bytes
};

// The four integers in signed decimal, each followed by a line feed, then
// the screen code unchanged: "0\n7\n3\n12\nS3".
std::string encodeWallKey(int wallExtra, int tvWallId, int screenId, int outputId, const std::string& screenCode);
// False for a key that is no platform key (a decoder's composite id, missing
// or malformed numbers). The code is all the text after the fourth line
// feed, blanks included, cut to kScreenCodeBytes bytes.
bool decodeWallKey(const std::string& key, WallKey* out);

// A window's place on the platform: percent of its screen.
struct PercentRect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};
PercentRect toPercent(const TVWallRect_t& rect);
TVWallRect_t fromPercent(float x, float y, float width, float height);

// The first and last grid cell (both included) that a screen at x, y of that
// width and height covers, in cells of unitW x unitH; a unit below 1 counts
// as 1 and every value stays within int.
TVWallRect_t gridRect(float x, float y, float width, float height, float unitW, float unitH);

// The grid cell that count records with fWidth and fHeight (screens or
// outputs) count in: their smallest width and height; 0 and 0 for none.
template <typename Record>
void smallestCell(const Record* records, int count, float* unitW, float* unitH)
{
    *unitW = count > 0 ? records[0].fWidth : 0;
    *unitH = count > 0 ? records[0].fHeight : 0;
    for (int i = 1; i < count; ++i) {
        *unitW = std::min(*unitW, records[i].fWidth);
        *unitH = std::min(*unitH, records[i].fHeight);
    }
}

// A control id as a platform task id: decimal digits only, within int.
bool parseTaskId(const std::string& ctrlId, int* taskId);

// A count a platform record reports, within 0..capacity.
int clampCount(long long count, int capacity);

} // namespace Panolink

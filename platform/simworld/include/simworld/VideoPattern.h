#pragma once
// The picture every simulated camera sends: seven colour bars over the top
// two thirds, and below them, on black, the channel number and the frame
// counter as large block digits (3 x 5 cells each). The layout is a pure
// function of the picture size (and, for the bars, of where the camera
// looks), so a reader of a decoded picture finds the bars and digits where
// the encoder drew them.

#include <simworld/SimWorldExport.h>

#include <cstdint>

namespace velmora {
namespace sim {

struct SIMWORLD_API SimVideo {
    int width = 1280;
    int height = 720;
    int fps = 25;
};

struct VideoRgb {
    uint8_t r, g, b;
};

constexpr int kPatternBars = 7;
// 75% bars: white, yellow, cyan, green, magenta, red, blue.
constexpr VideoRgb kPatternBarColours[kPatternBars] = {{191, 191, 191}, {191, 191, 0}, {0, 191, 191}, {0, 191, 0},
                                                       {191, 0, 191},   {191, 0, 0},   {0, 0, 191}};

constexpr int kChannelDigits = 3;
constexpr int kCounterDigits = 4;
constexpr int kGlyphColumns = 3;
constexpr int kGlyphRows = 5;

// Rows of each digit's glyph, top first; bit 2 is the left column.
constexpr uint8_t kDigitGlyphs[10][kGlyphRows] = {{7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7},
                                                  {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1},
                                                  {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};

inline bool glyphCellOn(int digit, int row, int column)
{
    return (kDigitGlyphs[digit][row] >> (kGlyphColumns - 1 - column)) & 1;
}

struct PatternLayout {
    int barsBottom = 0;  // bars cover rows [0, barsBottom)
    int cell = 0;        // side of one glyph cell in pixels
    int digitsTop = 0;   // top row of the digits
    int channelLeft = 0; // left of the first channel digit
    int counterLeft = 0; // left of the first counter digit

    int barLeft(int bar, int width) const { return bar * width / kPatternBars; }
    // Left of digit i of a group starting at groupLeft (one cell between digits).
    int digitLeft(int groupLeft, int i) const { return groupLeft + i * (kGlyphColumns + 1) * cell; }
};

// Fits both digit groups into the bottom third: 3 + 4 digits of 4 cells, a
// gap of 2 cells and a margin of 1 cell on each side.
inline PatternLayout patternLayout(int width, int height)
{
    PatternLayout l;
    l.barsBottom = height * 2 / 3;
    const int band = height - l.barsBottom;
    const int byHeight = band / (kGlyphRows + 2);
    const int byWidth = width / ((kChannelDigits + kCounterDigits) * (kGlyphColumns + 1) + 4);
    l.cell = byHeight < byWidth ? byHeight : byWidth;
    l.digitsTop = l.barsBottom + (band - kGlyphRows * l.cell) / 2;
    l.channelLeft = l.cell;
    l.counterLeft = width - l.cell - (kCounterDigits * (kGlyphColumns + 1) - 1) * l.cell;
    return l;
}

// Where a camera looks: pan 0..360, tilt -90..90 (up is positive), zoom 1..30
// (SimCameras.h).
struct SimView {
    double pan = 0.0;
    double tilt = 0.0;
    double zoom = 1.0;

    bool home() const { return pan == 0.0 && tilt == 0.0 && zoom == 1.0; }
};

// The scene in the bars band follows the view. Its bars scroll by the pan (a
// whole set of bars each 90 degrees; turning right moves them left), shift by
// the tilt (a whole band each 90 degrees; looking up moves them down and shows
// the sky above them, looking down the ground below them) and scale about the
// band's centre by the zoom. At home the band is the still pattern. The
// digits below stay where they are, as a camera's own text does.
constexpr VideoRgb kSceneSky = {48, 48, 96};
constexpr VideoRgb kSceneGround = {96, 64, 32};

// The bar the scene shows at column x (whatever the row).
inline int sceneBar(const SimView& v, int width, int x)
{
    const double centre = width / 2.0;
    const double at = (x + 0.5 - centre) / v.zoom + centre + v.pan / 90.0 * width;
    long long column = static_cast<long long>(at < 0 ? at - 1 : at) % width; // floor, then wrap
    if (column < 0)
        column += width;
    int bar = kPatternBars - 1;
    while (bar > 0 && column < bar * static_cast<long long>(width) / kPatternBars)
        --bar;
    return bar;
}

enum class SceneRow {
    Sky,
    Bars,
    Ground
};

// What the scene shows in row y of the bars band (whatever the column).
inline SceneRow sceneRow(const SimView& v, const PatternLayout& l, int y)
{
    const double centre = l.barsBottom / 2.0;
    const double at = (y + 0.5 - centre) / v.zoom + centre - v.tilt / 90.0 * l.barsBottom;
    return at < 0 ? SceneRow::Sky : at >= l.barsBottom ? SceneRow::Ground : SceneRow::Bars;
}

inline VideoRgb sceneColour(const SimView& v, const PatternLayout& l, int width, int x, int y)
{
    const SceneRow row = sceneRow(v, l, y);
    return row == SceneRow::Sky      ? kSceneSky
           : row == SceneRow::Ground ? kSceneGround
                                     : kPatternBarColours[sceneBar(v, width, x)];
}

// A camera away from home says where it looks in the top left corner, in
// smaller block digits on black: the pan in whole degrees (3 digits), the
// tilt in whole degrees (a sign and 2 digits) and the zoom in tenths (3
// digits), a gap of 2 cells between the groups.
constexpr int kViewCaptionChars = 9;
// The sign glyphs: minus, plus.
constexpr uint8_t kSignGlyphs[2][kGlyphRows] = {{0, 0, 7, 0, 0}, {0, 2, 7, 2, 0}};

struct ViewCaption {
    int pan = 0;   // 0..359
    int tilt = 0;  // -90..90
    int zoom = 10; // tenths: 10..300
};

inline ViewCaption viewCaption(const SimView& v)
{
    auto whole = [](double x) { return static_cast<int>(x < 0 ? x - 0.5 : x + 0.5); };
    return ViewCaption{whole(v.pan) % 360, whole(v.tilt), whole(v.zoom * 10)};
}

struct ViewCaptionLayout {
    int cell = 0;
    int left = 0; // of the first character
    int top = 0;

    // Left of character i (0..8): one cell between characters, two more between groups.
    int charLeft(int i) const { return left + (i * (kGlyphColumns + 1) + 2 * (i / 3)) * cell; }
    int right() const { return charLeft(kViewCaptionChars - 1) + kGlyphColumns * cell; }
    int bottom() const { return top + kGlyphRows * cell; }
};

inline ViewCaptionLayout viewCaptionLayout(const PatternLayout& l)
{
    ViewCaptionLayout c;
    c.cell = l.cell / 3 > 3 ? l.cell / 3 : 3;
    c.left = c.cell;
    c.top = c.cell;
    return c;
}

// Frames in one loop of a camera's clip, and frames per closed group of
// pictures (one key frame a second).
inline int clipFrames(const SimVideo& v)
{
    return v.fps * 10;
}
inline int gopFrames(const SimVideo& v)
{
    return v.fps;
}

} // namespace sim
} // namespace velmora

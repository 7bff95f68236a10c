// The wall's geometry rules as tables: split counts, screen placement, docking,
// pixel and caption-unit conversions, caption line formatting.
#include "WallFixture.h"

#include <formkit/TVWall/NxTVWallGeometry.h>
#include <formkit/TVWall/QOSDShowLabel.h>

#include <QFontMetrics>

namespace {

using NXGUI::StructScaleRect;
using WallTest::SameScale;

// The range from start to end is a fraction of the wall's side, which is cut into the given number
// of cells; expected is how many cells the range spans.
struct SplitCase {
    int cells;
    double start, end;
    int expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it a failed case is printed as raw bytes.
void PrintTo(const SplitCase& c, std::ostream* os)
{
    *os << c.cells << " cells, " << c.start << " to " << c.end;
}

class SplitCountTable : public ::testing::TestWithParam<SplitCase> {};

// Half of 6 cells gives 3. A range of 0.1 over 4 cells is 0.4 of a cell and still has to give 1,
// because callers may divide by the result.
TEST_P(SplitCountTable, CoversTheWallCellsAndNeverDropsToZero)
{
    const SplitCase& c = GetParam();
    EXPECT_EQ(NXGUI::SplitCount(c.cells, c.start, c.end), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SplitCountTable,
                         ::testing::Values(SplitCase{4, 0.0, 0.5, 2}, SplitCase{6, 0.0, 0.5, 3},
                                           SplitCase{3, 0.0, 1.0 / 3, 1}, SplitCase{4, 0.5, 1.0, 2},
                                           // Under half a cell: 0 before, which divided the grid paint by zero.
                                           SplitCase{4, 0.0, 0.1, 1}, SplitCase{3, 0.5, 0.6, 1}));

struct PlacementCase {
    StructScaleRect scale;
    // When set, a screen runs right up to its neighbour instead of leaving the last pixel free.
    bool noGap;
    QRect expected; // in a 1000 × 500 wall
};

void PrintTo(const PlacementCase& c, std::ostream* os)
{
    *os << c.scale.dLeft << ',' << c.scale.dTop << ' ' << c.scale.dRight << ',' << c.scale.dBottom << (c.noGap ? ", no gap" : "");
}

class ScreenPlacementTable : public ::testing::TestWithParam<PlacementCase> {};

// QRect corners are inclusive: half of 1000 ends at pixel 499, and the gap takes it back to 498.
// An edge that lies on the wall's own border gives up no pixel, so the full-height case still ends
// at 499.
TEST_P(ScreenPlacementTable, LeavesAOnePixelGapInsideTheWall)
{
    const PlacementCase& c = GetParam();
    EXPECT_EQ(NXGUI::ScreenRectInWall(c.scale, QRect(0, 0, 1000, 500), c.noGap), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenPlacementTable,
    ::testing::Values(PlacementCase{{0, 0, 0.5, 1}, false, QRect(QPoint(0, 0), QPoint(498, 499))},
                      PlacementCase{{0, 0, 0.5, 1}, true, QRect(QPoint(0, 0), QPoint(499, 499))},
                      PlacementCase{{0.5, 0.5, 1, 1}, false, QRect(QPoint(500, 250), QPoint(999, 499))},
                      PlacementCase{{0, 0, 0.5, 0.5}, false, QRect(QPoint(0, 0), QPoint(498, 248))},
                      PlacementCase{{0, 0, 1, 1}, false, QRect(0, 0, 1000, 500)}));

struct DockCase {
    int rows, cols;
    StructScaleRect rect;
    // The docked rectangle, with its edges on grid lines, again as fractions of the wall.
    StructScaleRect expected;
};

void PrintTo(const DockCase& c, std::ostream* os)
{
    *os << c.rows << 'x' << c.cols << " grid, " << c.rect.dLeft << ',' << c.rect.dTop << ' ' << c.rect.dRight << ',' << c.rect.dBottom;
}

class DockTable : public ::testing::TestWithParam<DockCase> {};

// An edge that reaches into a cell by more than the tolerance pulls in that whole cell. On three
// columns, a right edge of 0.6675 is 2.0025 cells and takes the third column, while 0.6672 is
// 2.0016 cells, under the tolerance of 0.002, and stays at two.
TEST_P(DockTable, SnapsToTheCellsCoveredBeyondThePrecision)
{
    const DockCase& c = GetParam();
    EXPECT_TRUE(SameScale(NXGUI::DockScaleRect(c.rect, c.rows, c.cols, 0.001), c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DockTable,
    ::testing::Values(DockCase{2, 2, {0.1, 0.1, 0.4, 0.4}, {0, 0, 0.5, 0.5}},
                      // Left edge 0.0015 cells short of the middle: still the first column.
                      DockCase{2, 2, {0.4985, 0.0, 0.9, 0.5}, {0, 0, 1.0, 0.5}},
                      // Left edge 0.0005 short of the middle: within twice the precision, the second column.
                      DockCase{2, 2, {0.4995, 0.0, 0.9, 0.5}, {0.5, 0, 1.0, 0.5}},
                      DockCase{2, 2, {0.5, 0.5, 1.0, 1.0}, {0.5, 0.5, 1.0, 1.0}},
                      // Right edge just past two thirds by more than twice the precision: the third column too.
                      DockCase{3, 3, {0.0, 0.0, 0.6675, 0.3}, {0, 0, 1.0, 1.0 / 3}},
                      DockCase{3, 3, {0.0, 0.0, 0.6672, 0.3}, {0, 0, 2.0 / 3, 1.0 / 3}},
                      DockCase{3, 3, {0.34, 0.34, 0.66, 0.66}, {1.0 / 3, 1.0 / 3, 2.0 / 3, 2.0 / 3}},
                      // A split of 0 is taken as 1.
                      DockCase{0, 0, {0.2, 0.2, 0.3, 0.3}, {0, 0, 1, 1}}));

// Both directions treat the right and bottom fractions as exclusive ends: 0.25 to 0.75 of 1000 is
// 500 pixels starting at 250. Mixing in QRect's inclusive right() would make a window shrink or
// grow by a pixel on each conversion.
TEST(WallConversions, PixelsAndFractionsRoundTrip)
{
    EXPECT_EQ(NXGUI::ScaleRectToPixels({0.25, 0.5, 0.75, 1.0}, QSize(1000, 500)), QRect(250, 250, 500, 250));
    StructScaleRect scale;
    ASSERT_TRUE(NXGUI::PixelsToScaleRect(QRect(250, 250, 500, 250), QSize(1000, 500), &scale));
    EXPECT_TRUE(SameScale(scale, {0.25, 0.5, 0.75, 1.0}));
}

// A size with a zero side would mean dividing by zero, so the conversion returns false and leaves
// the output as the caller had it.
TEST(WallConversions, NoAreaConvertsNothing)
{
    // Distinct starting values, so that a partial write or a reset to defaults would show.
    StructScaleRect scale(0.1, 0.2, 0.3, 0.4, false);
    EXPECT_FALSE(NXGUI::PixelsToScaleRect(QRect(1, 1, 5, 5), QSize(0, 300), &scale));
    EXPECT_FALSE(NXGUI::PixelsToScaleRect(QRect(1, 1, 5, 5), QSize(400, 0), &scale));
    EXPECT_TRUE(SameScale(scale, {0.1, 0.2, 0.3, 0.4, false}));
    QRect units(1, 2, 3, 4);
    EXPECT_FALSE(NXGUI::PixelsToOsdUnits(QRect(100, 50, 200, 40), QSize(0, 600), &units));
    EXPECT_EQ(units, QRect(1, 2, 3, 4));
}

// A full side is 8192 units whatever the pixel size. On an 800 × 600 area, x 100 becomes 100 *
// 8192 / 800 = 1024, and y 50 becomes 682.67, which is truncated to 682; the height of 40 gives
// 546.13 and so 546.
TEST(WallConversions, CaptionUnits)
{
    EXPECT_EQ(NXGUI::OsdRegionToPixels({0, 0, 8192, 8192}, QSize(400, 300)), QRect(0, 0, 400, 300));
    QRect units;
    ASSERT_TRUE(NXGUI::PixelsToOsdUnits(QRect(100, 50, 200, 40), QSize(800, 600), &units));
    EXPECT_EQ(units, QRect(1024, 682, 2048, 546));
}

struct LinesCase {
    const char* text;
    // 0 adds no padding, 1 pads both sides and 2 pads the front, as the expected strings show.
    int alignment;
    const char* expected;
};

void PrintTo(const LinesCase& c, std::ostream* os)
{
    *os << '"' << c.text << "\", alignment " << c.alignment;
}

class CaptionLinesTable : public ::testing::TestWithParam<LinesCase> {};

// Shorter lines are padded against the widest one. With alignment 1, "ab" under "abcd" gets one
// space on each side, and under "abcde", three characters short, two on each side. Carriage
// returns and empty lines are dropped, so a trailing line break adds no line.
TEST_P(CaptionLinesTable, KeepsEveryCharacterAndPadsForAlignment)
{
    // A fixed-pitch font with whole-pixel advances: one space per missing character.
    QFont font("DejaVu Sans Mono");
    // A pixel size rather than a point size keeps the metrics independent of the screen's
    // resolution.
    font.setPixelSize(12);
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setStyleStrategy(QFont::NoAntialias);
    const LinesCase& c = GetParam();
    EXPECT_EQ(NXGUI::FormatCaptionLines(QString::fromUtf8(c.text), c.alignment, QFontMetrics(font)),
              QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CaptionLinesTable,
    ::testing::Values(LinesCase{"ab\ncd", 0, "ab\ncd"}, // before, every line but the last lost its last character
                      LinesCase{"ab\r\ncd\r\n", 0, "ab\ncd"}, LinesCase{"a\nb\nc", 1, "a\nb\nc"},
                      LinesCase{"abcd\nab", 1, "abcd\n ab "}, LinesCase{"abcde\nab", 1, "abcde\n  ab  "},
                      LinesCase{"abcd\nab", 2, "abcd\n   ab"}, LinesCase{"abcd\nab", 0, "abcd\nab"},
                      LinesCase{"one\n\ntwo", 0, "one\ntwo"}));

TEST(CaptionLines, AtMostTwentyLines)
{
    QStringList lines;
    // Each line holds its own index, so the text tells which lines were kept.
    for (int i = 0; i < 25; ++i)
        lines << QString::number(i);
    const QString shown = NXGUI::FormatCaptionLines(lines.join('\n'), 0, QFontMetrics(QFont()));
    EXPECT_EQ(shown.split('\n').size(), 20);
    // Ending in 19 proves that the first twenty lines are kept and the tail is cut, which the
    // count alone would not.
    EXPECT_TRUE(shown.endsWith("19"));
}

TEST(CaptionLines, AFontWhoseSpaceHasNoWidthGetsNoPadding)
{
    // One-pixel text: letters may be wider than a space of width 0, which the
    // padding divided by.
    QFont font("DejaVu Sans");
    font.setPixelSize(1);
    const QFontMetrics metrics(font);
    // Alignment 1 and a much shorter second line are both needed here: without a shortfall to
    // fill, the padding would never be worked out.
    const QString shown = NXGUI::FormatCaptionLines("abcdefghijklmnopqrstuvwxyz\nab", 1, metrics);
    EXPECT_TRUE(shown.startsWith("abcdefghijklmnopqrstuvwxyz\n"));
    // Looser than an exact match, since the width of a space at this size depends on the installed
    // font.
    EXPECT_TRUE(shown.contains("ab"));
}

} // namespace

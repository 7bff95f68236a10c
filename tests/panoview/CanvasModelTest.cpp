// The canvas's model without a page: layouts, scenes, the read-back in
// 0..8192 units, fitting and screen resolutions.
#include "canvas/QTvWallManager.h"
#include "canvas/QTvWallOperateWidget.h"
#include "canvas/UnnoticedMoves.h"
#include "canvas/WallUnits.h"

#include <gtest/gtest.h>

#include <memory>

using Panolink::TVWallLayout_t;
using Panolink::TVWallScene_t;
using Panolink::TVWallScreen_t;
using Panolink::WindowInfo_t;

namespace {

// End cells are inclusive: columns 2 to 2 and rows 1 to 1 are one cell, while 0, 0, 1, 1 covers
// two by two.
TVWallScreen_t Screen(const std::string& id, int startColumn, int startRow, int endColumn, int endRow)
{
    TVWallScreen_t screen;
    screen.compositeId = id;
    screen.name = id;
    screen.rect = {startColumn, startRow, endColumn, endRow};
    return screen;
}

// The rectangle is left, top, right, bottom in 0..8192 units of the screen, not of the whole wall.
WindowInfo_t Window(int id, Panolink::TVWallRect_t rect)
{
    WindowInfo_t window;
    window.windowId = id;
    window.rect = rect;
    return window;
}

// A canvas with a registry but no page, in a parent that is never shown. The parent owns the
// canvas, so nothing here deletes it.
struct Canvas {
    QWidget parent;
    QTvWallManager registry;
    QTvWallOperateWidget* canvas;
    Canvas() : canvas(new QTvWallOperateWidget(&parent))
    {
        canvas->SetShowMode(1);
        canvas->Init(nullptr, &registry);
        // The size the fitting test's numbers are worked out from.
        parent.resize(1920, 1080);
    }
    // Device 5's wall of one screen "A" holding those windows.
    void LoadScreenA(const std::vector<WindowInfo_t>& windows)
    {
        TVWallLayout_t layout;
        layout.screens = {Screen("A", 0, 0, 0, 0)};
        canvas->loadTvWall(5, layout);
        TVWallScene_t scene;
        scene.compositeId = "A";
        scene.windows = windows;
        // The device and wall must be those of the layout just loaded, and the scene's id that of
        // its screen, or the windows would not be taken.
        canvas->loadTvWallScene(5, 0, {scene}, true);
    }
};

} // namespace

TEST(CanvasModel, GridBoundsAreRelativeToTheFirstCell)
{
    Canvas c;
    TVWallLayout_t layout;
    layout.tvWallId = 2;
    // The wall starts at column 2, row 1. Columns 2 to 3 make two and row 1 makes one, so L spans
    // 0 to 0.5 of the width and R 0.5 to 1, as if the wall began at cell 0.
    layout.screens = {Screen("L", 2, 1, 2, 1), Screen("R", 3, 1, 3, 1)};
    c.canvas->loadTvWall(7, layout);
    int rows = 0;
    int cols = 0;
    c.canvas->GetGridCount(&rows, &cols);
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(cols, 2);
    ASSERT_EQ(c.canvas->GetScreenCount(), 2);
    NXGUI::StructScaleRect left;
    NXGUI::StructScaleRect right;
    c.canvas->GetScreenScale(0, left);
    c.canvas->GetScreenScale(1, right);
    EXPECT_DOUBLE_EQ(left.dLeft, 0.0);
    EXPECT_DOUBLE_EQ(left.dRight, 0.5);
    EXPECT_DOUBLE_EQ(right.dLeft, 0.5);
    EXPECT_DOUBLE_EQ(right.dRight, 1.0);
    EXPECT_EQ(c.canvas->FindScreenIndex("R"), 1);
    EXPECT_EQ(c.canvas->FindScreenIndex("nothing"), -1);
    EXPECT_EQ(c.canvas->GetDeviceId(), 7);
    EXPECT_EQ(c.canvas->GetTvWallId(), 2);
}

TEST(CanvasModel, SceneWindowsAndTheReadBack)
{
    Canvas c;
    TVWallLayout_t layout;
    layout.tvWallId = 0;
    layout.screens = {Screen("A", 0, 0, 0, 0)};
    c.canvas->loadTvWall(5, layout);
    TVWallScene_t scene;
    scene.compositeId = "A";
    scene.splitMode = 16;
    // The right edge 4097 is one unit past the middle, so a read-back that is off by a single unit
    // shows. Window 4 has no area and must leave no trace in the canvas or the registry.
    scene.windows = {Window(3, {0, 0, 4097, 4096}), Window(4, {0, 0, 0, 0}), Window(9, {4096, 4096, 8192, 8192})};
    scene.windows[0].name = "left";
    c.canvas->loadTvWallScene(5, 0, {scene}, true);
    EXPECT_EQ(c.canvas->GetWindowCount(0), 2) << "an all-zero rectangle is no window";
    EXPECT_EQ(c.registry.Count(), 2);
    EXPECT_EQ(c.registry.GetWindowName(5, "A", 3), "left");
    EXPECT_EQ(c.canvas->FindWindowIndex(0, 4), -1);
    // The maximum comes from the split mode, not from the two windows present; an unknown screen
    // has none.
    EXPECT_EQ(c.canvas->GetMaxWindowCount("A"), 16);
    EXPECT_EQ(c.canvas->GetMaxWindowCount("B"), 0);

    std::vector<TVWallScene_t> current;
    c.canvas->GetCurrentScene(current);
    ASSERT_EQ(current.size(), 1u);
    ASSERT_EQ(current[0].windows.size(), 2u);
    EXPECT_EQ(current[0].windows[0].windowId, 3);
    EXPECT_EQ(current[0].windows[0].rect.right, 4097);
    EXPECT_EQ(current[0].windows[0].name, "left");
    // Window 9 comes second in the read-back, because the dropped window 4 leaves no gap.
    EXPECT_EQ(current[0].windows[1].rect.left, 4096);

    // Another device's or wall's scene is ignored.
    c.canvas->loadTvWallScene(6, 0, {TVWallScene_t()}, true);
    c.canvas->loadTvWallScene(5, 1, {TVWallScene_t()}, true);
    EXPECT_EQ(c.canvas->GetWindowCount(0), 2);
}

TEST(CanvasModel, UnitsRoundToTheNearest)
{
    // Cutting off the fraction would give 4096 here; the next line checks that rounding does not
    // go up every time.
    EXPECT_EQ(WallUnits::Rounded(4096.512 / 8192.0), 4097);
    EXPECT_EQ(WallUnits::Rounded(4096.49 / 8192.0), 4096);
    EXPECT_EQ(WallUnits::Rounded(0.5), 4096);
}

TEST(CanvasModel, FitsSixteenToNineCellsIntoItsParent)
{
    Canvas c;
    c.canvas->SetGridCount(2, 2);
    c.canvas->FitToParent();
    // Two by two cells of 16:9 are 16:9 again: 1892 * 9 / 16 is 1064.25, cut to 1064. The rest of
    // the 1920 x 1080 parent is shared evenly, (1920 - 1892) / 2 = 14 at the sides and (1080 -
    // 1064) / 2 = 8 above and below.
    EXPECT_EQ(c.canvas->geometry(), QRect(14, 8, 1892, 1064));
}

TEST(CanvasModel, ScreenResolutionSumsTheFirstRowAndColumn)
{
    Canvas c;
    TVWallLayout_t layout;
    // Two by two cells with one output each. The first row gives 2 * 1920 = 3840 and the first
    // column 2 * 1080 = 2160; summing all four outputs would double both.
    TVWallScreen_t big = Screen("B", 0, 0, 1, 1);
    for (int i = 0; i < 4; ++i) {
        Panolink::TVWallOutput_t output;
        output.stateValue1 = 1920;
        output.stateValue2 = 1080;
        big.outputs.push_back(output);
    }
    TVWallScreen_t partial = Screen("P", 2, 0, 3, 0);
    // One output for two cells: the resolution cannot be told, so the call fails rather than
    // giving a part of it.
    partial.outputs.resize(1);
    layout.screens = {big, partial};
    c.canvas->loadTvWall(1, layout);
    int width = -1;
    int height = -1;
    EXPECT_TRUE(c.canvas->GetScreenResolution("B", &width, &height));
    EXPECT_EQ(width, 3840);
    EXPECT_EQ(height, 2160);
    EXPECT_FALSE(c.canvas->GetScreenResolution("P", &width, &height));
    EXPECT_FALSE(c.canvas->GetScreenResolution("none", &width, &height));
    // The failures leave zeros, not the 3840 and 2160 from screen B.
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
}

// The decoder's scene notice of a new window can come before the answer to the
// open that made it: the answer finds the window shown and places it, one window.
TEST(CanvasModel, AnOpenAnswerAfterTheSceneNoticeOpensNoTwin)
{
    Canvas c;
    c.LoadScreenA({});
    // Stands for the notice: window 3 appears, filling the screen.
    c.canvas->OpenWindows("A", {}, {Window(3, {0, 0, 8192, 8192})}, true);
    // Stands for the answer, with the same id but half the width. The id decides that it is the
    // same window, and the later rectangle wins: 4096 / 8192 = 0.5.
    c.canvas->OpenWindows("A", {}, {Window(3, {0, 0, 4096, 8192})}, true);
    EXPECT_EQ(c.canvas->GetWindowCount(0), 1);
    NXGUI::StructScaleRect placed;
    c.canvas->GetWindowScale(0, c.canvas->FindWindowIndex(0, 3), placed);
    EXPECT_DOUBLE_EQ(placed.dRight, 0.5);
}

TEST(CanvasModel, LocalMovesAndClosesFollowTheAnswers)
{
    Canvas c;
    c.LoadScreenA({Window(1, {0, 0, 4096, 4096}), Window(2, {4096, 0, 8192, 4096})});
    // Left, top, right, bottom: the top goes to 4096 / 8192 = 0.5 and the right edge to 2048 /
    // 8192 = 0.25.
    c.canvas->MoveWindowLocal(5, 1, "A", 0, 4096, 2048, 8192);
    NXGUI::StructScaleRect moved;
    c.canvas->GetWindowScale(0, c.canvas->FindWindowIndex(0, 1), moved);
    EXPECT_DOUBLE_EQ(moved.dTop, 0.5);
    EXPECT_DOUBLE_EQ(moved.dRight, 0.25);
    c.canvas->MoveWindowLocal(5, 2, "A", 0, 0, 0, 0);
    EXPECT_EQ(c.canvas->FindWindowIndex(0, 2), -1) << "an all-zero move closes the window";
    // The registry must drop the window together with the canvas, here and at the close below.
    EXPECT_EQ(c.registry.Count(), 1);
    c.canvas->CloseWindowLocal(5, 1, "A");
    EXPECT_EQ(c.canvas->GetWindowCount(0), 0);
    EXPECT_EQ(c.registry.Count(), 0);
}

// A window moved by the operator, and the device's notices and answer in the
// orders they may come: a notice older than the move leaves the window's
// place, and nothing keeps later notices out once the move is told of.
namespace {

// One event after the move was asked for. The rectangle is where the notice or answer puts the
// window; Gone uses none.
struct MoveStep {
    enum What { Notice, Answer, Refused, Gone } what;
    Panolink::TVWallRect_t rect;
    bool older; // for a notice: taken as older than the move
};

struct MoveStory {
    // Also the suffix of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    std::vector<MoveStep> steps;
};

// Found by GoogleTest through the type's namespace, so it has to stay beside MoveStory; failures
// then show the name instead of raw bytes.
void PrintTo(const MoveStory& c, std::ostream* os)
{
    *os << c.name;
}

class UnnoticedMoveStories : public ::testing::TestWithParam<MoveStory> {};

constexpr Panolink::TVWallRect_t kBefore{0, 0, 4096, 8192};
constexpr Panolink::TVWallRect_t kAsked{0, 0, 8192, 8192};
// The device took the move but made it narrower than asked, so its answer differs from the
// request.
constexpr Panolink::TVWallRect_t kClamped{0, 0, 8000, 8192};
// Matches neither the old place nor the asked one: once the move is settled, a notice like this
// must be believed.
constexpr Panolink::TVWallRect_t kElsewhere{100, 100, 2000, 2000};

TEST_P(UnnoticedMoveStories, TellOlderNoticesFromLaterOnes)
{
    auto window = std::make_unique<QObject>();
    UnnoticedMoves moves;
    // Every story starts with the move already asked for and not yet answered.
    moves.Asked(window.get(), kAsked);
    int step = 0;
    for (const MoveStep& s : GetParam().steps) {
        switch (s.what) {
        case MoveStep::Notice:
            // The order of these calls matters, because a notice can settle the move. After an
            // answer of kAsked, kBefore is older; once a notice of kAsked has come, even
            // kElsewhere is taken as new.
            EXPECT_EQ(moves.IsOlder(window.get(), s.rect), s.older) << "step " << step;
            break;
        case MoveStep::Answer:
            // The answer's own rectangle counts, not the one asked for. With kClamped noticed
            // first and then answered, the move is settled and kElsewhere passes.
            moves.Answered(window.get(), true, &s.rect);
            break;
        case MoveStep::Refused:
            // A refusal ends the wait: the window never left kBefore, so a notice showing it there
            // is current.
            moves.Answered(window.get(), false, &s.rect);
            break;
        // Nothing was asked of the new window, so its first notice must pass although the old
        // one's move was never answered.
        case MoveStep::Gone:
            window = std::make_unique<QObject>(); // another window, maybe at the same address
            break;
        }
        ++step;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Orders, UnnoticedMoveStories,
    ::testing::Values(
        MoveStory{"NoticeBeforeTheMoveComesAfterItsAnswer",
                  {{MoveStep::Answer, kAsked, false}, {MoveStep::Notice, kBefore, true},
                   {MoveStep::Notice, kAsked, false}, {MoveStep::Notice, kElsewhere, false}}},
        MoveStory{"TheMovesNoticeBeforeItsAnswer",
                  {{MoveStep::Notice, kAsked, false}, {MoveStep::Answer, kAsked, false},
                   {MoveStep::Notice, kElsewhere, false}}},
        MoveStory{"ClampedByTheDeviceNoticedBeforeTheAnswer",
                  {{MoveStep::Notice, kClamped, true}, {MoveStep::Answer, kClamped, false},
                   {MoveStep::Notice, kElsewhere, false}}},
        MoveStory{"ClampedByTheDeviceNoticedAfterTheAnswer",
                  {{MoveStep::Answer, kClamped, false}, {MoveStep::Notice, kBefore, true},
                   {MoveStep::Notice, kClamped, false}, {MoveStep::Notice, kElsewhere, false}}},
        MoveStory{"RefusedByTheDevice", {{MoveStep::Refused, kBefore, false}, {MoveStep::Notice, kBefore, false}}},
        MoveStory{"TheWindowWent", {{MoveStep::Gone, {}, false}, {MoveStep::Notice, kBefore, false}}}),
    [](const ::testing::TestParamInfo<MoveStory>& info) { return std::string(info.param.name); });

} // namespace

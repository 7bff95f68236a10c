// The split dialog: the windows it builds, its refusals and its confirmation.
#include "RefusingTvWall.h"

#include "canvas/QTvWallOperateWidget.h"
#include "split/QScreenSplitWidget.h"

#include <MessageBoxScript.h>
#include <formkit/feedback/NxFeedbackScript.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Records the split requests of the dialog; every other call is refused.
class SplitRecorder : public RefusingTvWall {
public:
    // Holds the composite id as a std::string, a copy that stays valid after the call whose
    // pointer it came from.
    struct Split {
        long devId;
        int wallId;
        std::string compositeId;
        std::vector<Panolink::TVWallRect_t> rects;
    };
    std::vector<Split> splits;
    int tvWallSplit(long devId, int wallId, const char* compositeId, std::vector<Panolink::TVWallRect_t> rects,
                    unsigned) override
    {
        // The unsigned argument is left out of the record, so no test here checks it. A null
        // compositeId would break the conversion to std::string.
        splits.push_back({devId, wallId, compositeId, rects});
        return 0;
    }
};

// Only screen A gets a scene, and its splitMode carries the capability under test; B has none,
// which the last test relies on. The wall pointer is just stored, so callers declare the recorder
// before the dialog, and it is destroyed after it.
ScreenSplitInfo_t TwoScreens(Panolink::ITVWall* pTVWall, int splitModeA)
{
    ScreenSplitInfo_t info;
    info.devId = 42;
    info.tvWallId = 1;
    Panolink::TVWallScreen_t a;
    a.compositeId = "A";
    a.name = "Block A";
    Panolink::TVWallScreen_t b;
    b.compositeId = "B";
    b.name = "Block B";
    info.screens = {a, b};
    Panolink::TVWallScene_t scene;
    scene.compositeId = "A";
    scene.splitMode = splitModeA;
    info.scenes = {scene};
    info.pTVWall = pTVWall;
    return info;
}

// Flattens a rectangle to left, top, right, bottom, so that one comparison covers the four edges
// and a failure prints them.
std::vector<int> Row(const Panolink::TVWallRect_t& r)
{
    return {r.left, r.top, r.right, r.bottom};
}

} // namespace

TEST(SplitDialog, BuildsAnEvenGrid)
{
    std::vector<Panolink::WindowInfo_t> windows;
    ASSERT_TRUE(QScreenSplitWidget::BuildSplitWindows(2, 2, "A", windows));
    ASSERT_EQ(windows.size(), 4u);
    // Windows run row by row over a square of 8192 units: with two columns each is 8192 / 2 = 4096
    // wide, and window 2 starts the second row.
    EXPECT_EQ(Row(windows[0].rect), std::vector<int>({0, 0, 4096, 4096}));
    EXPECT_EQ(Row(windows[1].rect), std::vector<int>({4096, 0, 8192, 4096}));
    EXPECT_EQ(Row(windows[2].rect), std::vector<int>({0, 4096, 4096, 8192}));
    EXPECT_EQ(Row(windows[3].rect), std::vector<int>({4096, 4096, 8192, 8192}));
    EXPECT_EQ(windows[3].windowId, 3);
    EXPECT_EQ(windows[3].zOrder, 3);
    // Emptied so that the indexes below count from the new grid, whatever the previous call left.
    windows.clear();
    ASSERT_TRUE(QScreenSplitWidget::BuildSplitWindows(1, 3, "A", windows));
    // Edges are rounded one by one: 8192 / 3 = 2730.67 gives 2731 and 16384 / 3 = 5461.33 gives
    // 5461. Adding up a rounded width would give 5462 instead.
    EXPECT_EQ(windows[1].rect.left, 2731);
    EXPECT_EQ(windows[2].rect.left, 5461);
    EXPECT_EQ(windows[2].rect.right, 8192);
    windows.clear();
    EXPECT_FALSE(QScreenSplitWidget::BuildSplitWindows(0, 3, "A", windows));
    EXPECT_FALSE(QScreenSplitWidget::BuildSplitWindows(1, 200, "A", windows));
}

TEST(SplitDialog, PresetsManualEntryAndRefusals)
{
    using Box = TestSupport::MessageBoxScript;
    struct Case {
        const char* button;
        const char* rows;
        const char* cols;
        // Becomes the splitMode of A's scene: 16 refuses the 25 windows of the second case but
        // allows 2 x 3 = 6.
        int capability;
        Box::Button press;
        const char* toast; // empty: none
        // Also picks the branch of checks: with 0 the dialog must stay open, otherwise it must
        // have closed.
        size_t windowsSent; // 0: nothing sent
        const char* grid; // as the question names it, kept on one line (no-break spaces)
    };
    const Case cases[] = {
        {"pLayout4Btn", "", "", 4, Box::First, "", 4, "2\u00a0x\u00a02"},
        {"pLayout25Btn", "", "", 16, Box::First, "Split failed! Exceeding the Split capability!", 0, ""},
        {"pLayout_mxnBtn", "", "3", 16, Box::First, "Please Input Valid Rows and Cols!", 0, ""},
        {"pLayout_mxnBtn", "2", "3", 16, Box::First, "", 6, "2\u00a0x\u00a03"},
        {"pLayout9Btn", "", "", 16, Box::Second, "", 0, ""},
        {"pLayout1Btn", "", "", 16, Box::TitleClose, "", 0, ""},
    };
    for (const Case& c : cases) {
        SplitRecorder recorder;
        NXGUI::NxToastRecorder toasts;
        TestSupport::MessageBoxScript boxes;
        // Set before the click, because the question is asked and answered within it.
        boxes.PressByDefault(c.press);
        QScreenSplitWidget dialog(nullptr, nullptr);
        dialog.InitSplitInfo(TwoScreens(&recorder, c.capability));
        dialog.RowEdit()->setText(c.rows);
        dialog.ColumnEdit()->setText(c.cols);
        dialog.show();
        dialog.findChild<QPushButton*>(c.button)->click();
        // An empty text also matches the join of an empty list, so these cases check that no toast
        // appeared.
        const QString expected = QString::fromLatin1(c.toast);
        EXPECT_EQ(toasts.Texts().join("|"), expected) << c.button << " " << c.rows << "x" << c.cols;
        if (c.windowsSent == 0) {
            EXPECT_TRUE(recorder.splits.empty()) << c.button;
            EXPECT_TRUE(dialog.isVisible()) << c.button;
            continue;
        }
        // Stops the test here on a mismatch, since the next lines read the first element.
        ASSERT_EQ(recorder.splits.size(), 1u) << c.button;
        EXPECT_EQ(recorder.splits[0].devId, 42);
        EXPECT_EQ(recorder.splits[0].wallId, 1);
        EXPECT_EQ(recorder.splits[0].compositeId, "A");
        EXPECT_EQ(recorder.splits[0].rects.size(), c.windowsSent);
        EXPECT_FALSE(dialog.isVisible());
        // A second box would add its text after a bar and fail the comparison. The grid needs
        // fromUtf8 because its no-break spaces are not ASCII.
        EXPECT_EQ(boxes.Texts().join("|"), QString("Splitting \"Block A\" into %1 windows will clear its current "
                                                   "scene. Are you sure you want to split?")
                                               .arg(QString::fromUtf8(c.grid)));
        EXPECT_EQ(boxes.Boxes().value(0).title, "Prompt") << "a titled question";
    }
}

TEST(SplitDialog, AScreenWithoutASceneAlwaysFails)
{
    SplitRecorder recorder;
    NXGUI::NxToastRecorder toasts;
    QScreenSplitWidget dialog(nullptr, nullptr);
    // With 36 for A, a refusal on B can't come from a low capability of the other screen.
    dialog.InitSplitInfo(TwoScreens(&recorder, 36));
    ASSERT_EQ(dialog.ScreenCombo()->count(), 2);
    EXPECT_EQ(dialog.ScreenCombo()->itemText(1), "Block B");
    dialog.ScreenCombo()->setCurrentIndex(1);
    EXPECT_EQ(dialog.GetSplitCapability("B"), -1);
    // Even a single window is refused, as 1 exceeds the -1 reported for B.
    dialog.findChild<QPushButton*>("pLayout1Btn")->click();
    EXPECT_EQ(toasts.Texts().join("|"), "Split failed! Exceeding the Split capability!");
    EXPECT_TRUE(recorder.splits.empty());
}

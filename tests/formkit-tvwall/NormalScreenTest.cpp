// A graphics-view screen in its scene: placement that follows the scene
// rectangle, selection signals, item data, and its frames painted.
#include <formkit/TVWall/NxTVWallNormalScene.h>
#include <formkit/TVWall/NxTVWallNormalScreen.h>

#include <QImage>
#include <QPainter>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using NXGUI::NxTVWallNormalScreen;
using NXGUI::StructScaleRect;

// The scene owns the screens added to it and deletes them with itself, so the tests keep plain
// pointers and delete a screen only after taking it out.
class NormalScreenTest : public ::testing::Test {
protected:
    // Odd sizes put a half or a quarter on a fractional pixel, which makes the rounding visible.
    void SetUp() override { scene.setSceneRect(0, 0, 1001, 601); }

    // Added to the scene as the wall does: made without a parent, then added.
    NxTVWallNormalScreen* AddScreen(const StructScaleRect& scale)
    {
        auto* screen = new NxTVWallNormalScreen(nullptr, 2, 3);
        // The scale is stored while there is no scene to measure against; the geometry is worked
        // out when the screen is added.
        screen->SetScale(scale);
        scene.addItem(screen);
        return screen;
    }

    NXGUI::NxTVWallNormalScene scene{nullptr};
};

// Three things trigger a new placement: joining a scene, a change of the scene rectangle and a new
// scale. The first gives 250.25 truncated to 250, and 500.5 and 300.5 rounded up to 501 and 301.
TEST_F(NormalScreenTest, PlacesItselfWhenAddedAndFollowsTheSceneRectangle)
{
    NxTVWallNormalScreen* screen = AddScreen({0.25, 0, 0.5, 0.5});
    EXPECT_EQ(screen->geometry(), QRectF(QPointF(250, 0), QPointF(501, 301)));
    scene.setSceneRect(0, 0, 2000, 1000);
    EXPECT_EQ(screen->geometry(), QRectF(QPointF(500, 0), QPointF(1000, 500)));
    screen->SetScale({0.5, 0.5, 1, 1, false});
    EXPECT_EQ(screen->geometry(), QRectF(QPointF(1000, 500), QPointF(2000, 1000)));
    // The whole scale is handed back, including the interactive flag, which was set to false above
    // and plays no part in the placement.
    StructScaleRect out;
    EXPECT_TRUE(screen->GetScale(out));
    EXPECT_EQ(out.dLeft, 0.5);
    EXPECT_FALSE(out.bInteractive);
    EXPECT_EQ(screen->GetRowCount(), 2);
    EXPECT_EQ(screen->GetColumnCount(), 3);

    // Out of the scene it no longer follows it.
    scene.removeItem(screen);
    scene.setSceneRect(0, 0, 100, 100);
    EXPECT_EQ(screen->geometry(), QRectF(QPointF(1000, 500), QPointF(2000, 1000)));
    // QGraphicsScene::removeItem hands ownership back to the caller, so the scene will not delete
    // this one.
    delete screen;
}

// A listener learns from the signal which screen became selected, but has to ask HasSelection to
// find out that one no longer is.
TEST_F(NormalScreenTest, BecomingSelectedSignalsOnceAndBecomingUnselectedNotAtAll)
{
    NxTVWallNormalScreen* screen = AddScreen({0, 0, 1, 1});
    QSignalSpy selected(screen, &NxTVWallNormalScreen::SignalSelected);
    EXPECT_FALSE(screen->HasSelection());
    // Qt ignores this call on an item without the selectable flag, so the screen has to set that
    // flag itself for the signal to come.
    screen->setSelected(true);
    EXPECT_EQ(selected.count(), 1);
    EXPECT_TRUE(screen->HasSelection());
    screen->setSelected(false);
    EXPECT_EQ(selected.count(), 1);
    EXPECT_FALSE(screen->HasSelection());
}

// The setters write to QGraphicsItem's data under fixed keys, so code that holds a plain item can
// read the same values without knowing the screen's type. A key never set yields an invalid
// QVariant, which converts to false.
TEST_F(NormalScreenTest, KeepsUserDataAndFreeModeInTheItemData)
{
    NxTVWallNormalScreen* screen = AddScreen({0, 0, 1, 1});
    EXPECT_FALSE(screen->IsFreeMode()); // no value reads as false
    EXPECT_FALSE(screen->GetUserData().isValid());
    screen->SetFreeMode(true);
    screen->SetUserData(QStringLiteral("east"));
    EXPECT_TRUE(screen->IsFreeMode());
    EXPECT_EQ(screen->data(NXGUI::kItemDataFreeMode), QVariant(true));
    EXPECT_EQ(screen->data(NXGUI::kItemDataUserData), QVariant(QStringLiteral("east")));
    EXPECT_EQ(screen->GetUserData(), QVariant(QStringLiteral("east")));
}

struct ScreenPaintCase {
    const char* name;
    bool selected;
    QString content;
    bool titleShow;
    // This and the next field are what the image must show; the fields above are what is set on
    // the screen.
    bool selectionFrame;
    bool text;
};

void PrintTo(const ScreenPaintCase& c, std::ostream* os)
{
    *os << c.name;
}

class ScreenPaintTable : public NormalScreenTest, public ::testing::WithParamInterface<ScreenPaintCase> {};

// Counts the white pixels of the text in the screen's middle band.
int WhitePixels(const QImage& image, const QRect& band)
{
    // A pixel counts when it is pure opaque white. Smoothed glyph edges are blends and are left
    // out, so the count depends on the font and is good for a zero or non-zero answer.
    int count = 0;
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x)
            count += image.pixel(x, y) == qRgba(255, 255, 255, 255) ? 1 : 0;
    return count;
}

// The content text needs both a non-empty string and the window titles switched on; the selection
// frame follows the selected state alone.
TEST_P(ScreenPaintTable, DrawsTheFrameTheSelectionAndTheContentText)
{
    const ScreenPaintCase& c = GetParam();
    scene.setSceneRect(0, 0, 400, 240);
    NxTVWallNormalScreen* screen = AddScreen({0, 0, 1, 1});
    screen->SetContentText(c.content);
    screen->SetWindowTitleShow(c.titleShow);
    screen->setSelected(c.selected);
    QImage image(400, 240, QImage::Format_ARGB32);
    // Black shows through wherever the screen paints nothing, and it is what makes both the light
    // frame and the white text detectable.
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        scene.render(&painter, QRectF(image.rect()), QRectF(image.rect()));
    }
    // The frame, 2 pixels wide on the border, covers the outer pixels; the
    // selection frame is drawn over it.
    const QRgb border = c.selectionFrame ? qRgba(219, 221, 225, 255) : qRgba(233, 234, 236, 255);
    for (const QPoint& p : {QPoint(0, 120), QPoint(399, 120), QPoint(200, 0)})
        EXPECT_EQ(image.pixel(p), border) << p.x() << "," << p.y();
    // A pen 2 wide centred on the edge puts one pixel inside the image and one outside, so the
    // second pixel is already free of the frame.
    EXPECT_EQ(image.pixel(1, 120), qRgba(0, 0, 0, 255)); // no background filled
    // The band starts 20 pixels in from the sides and 60 from the top, clear of the frame, so that
    // text is the one thing in it that could be white.
    EXPECT_EQ(WhitePixels(image, QRect(20, 60, 360, 120)) > 0, c.text);
}

// The last argument names each test after its case. GoogleTest accepts letters, digits and
// underscores there and needs the names to be unique, which is why they are written without
// spaces. The third case has a text but hides the titles, and so must look like the first.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenPaintTable,
    ::testing::Values(ScreenPaintCase{"Plain", false, QString(), true, false, false},
                      ScreenPaintCase{"SelectedWithText", true, QStringLiteral("Camera 12"), true, true, true},
                      ScreenPaintCase{"TextHiddenWithTitles", false, QStringLiteral("Camera 12"), false, false, false}),
    [](const ::testing::TestParamInfo<ScreenPaintCase>& info) { return std::string(info.param.name); });

} // namespace

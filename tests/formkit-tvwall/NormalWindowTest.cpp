// Graphics-view wall windows on a screen item: title bar layout, rectangle
// changes within the precision, maximise, restore and self-adaption, the
// screen's window list, numbering, stacking, selection and free mode.
#include <formkit/TVWall/NxTVWallGeometry.h>
#include <formkit/TVWall/NxTVWallNormalScene.h>
#include <formkit/TVWall/NxTVWallNormalScreen.h>
#include <formkit/TVWall/NxTVWallNormalTitleItem.h>
#include <formkit/TVWall/NxTVWallNormalWindow.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QGraphicsPixmapItem>
#include <QPixmap>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using NXGUI::NxTVWallNormalScreen;
using NXGUI::NxTVWallNormalTitleItem;
using NXGUI::NxTVWallNormalWindow;
using NXGUI::StructScaleRect;

::testing::AssertionResult Same(const StructScaleRect& a, const StructScaleRect& e)
{
    // The tolerance absorbs rounding in fractions such as 1.0 / 3, which the snap cases compare.
    // The interactive flag must be equal, so an expected rectangle has to carry the right flag
    // too.
    const double t = 1e-9;
    if (std::fabs(a.dLeft - e.dLeft) <= t && std::fabs(a.dTop - e.dTop) <= t && std::fabs(a.dRight - e.dRight) <= t &&
        std::fabs(a.dBottom - e.dBottom) <= t && a.bInteractive == e.bInteractive)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << a.dLeft << ", " << a.dTop << ", " << a.dRight << ", "
                                         << a.dBottom << ", " << a.bInteractive << ")";
}

// The scene owns what addItem() gives it, so the tests create screens with new and do not delete
// them; the screens go when the fixture's scene is destroyed.
class NormalWindowTest : public ::testing::Test {
protected:
    void SetUp() override { scene.setSceneRect(0, 0, 1000, 500); }

    NxTVWallNormalScreen* AddScreen(int rows = 2, int cols = 2, bool free = true)
    {
        auto* screen = new NxTVWallNormalScreen(nullptr, rows, cols);
        // The screen fills the scene, so a window's fractions turn straight into scene units: a
        // left edge of 0.2 lies at x = 200, a top edge of 0.2 at y = 100.
        screen->SetScale({0, 0, 1, 1});
        screen->SetFreeMode(free);
        scene.addItem(screen);
        return screen;
    }

    // No event loop runs around the tests, so an object given to deleteLater() stays alive until
    // its DeferredDelete event is sent by hand. Tests that delete windows call this to reach the
    // point where the object is really gone.
    static void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    NXGUI::NxTVWallNormalScene scene{nullptr};
};

TEST_F(NormalWindowTest, TitleBarLinesUpButtonsFromTheRightAndHidesThoseThatDoNotFit)
{
    NxTVWallNormalScreen* screen = AddScreen();
    screen->OpenWindow({0, 0, 0.1, 0.5}, QVariant(), false); // 100 wide
    NxTVWallNormalWindow* window = screen->GetWindow(0);
    for (bool interactive : {true, false}) {
        auto* title = new NxTVWallNormalTitleItem(window);
        QList<QGraphicsPixmapItem*> buttons;
        for (int i = 0; i < 8; ++i) {
            QPixmap picture(16, 16);
            picture.fill(Qt::red);
            buttons << new QGraphicsPixmapItem(picture, title);
            title->AddButton(buttons.last());
        }
        title->SetInteractive(interactive);
        window->setGeometry(window->geometry().adjusted(0, 0, 0, 1)); // a geometry change lays out
        // The bar starts 1 inside the window and ends at x = 98 of 100, so it is 97 × 23. Only the
        // window's height grows between the passes, so the same rectangle holds for both.
        EXPECT_EQ(title->geometry(), QRectF(QPointF(1, 1), QPointF(98, 24)));
        // In the bar's own coordinates the first button ends at 75 + 16 = 91, 6 short of the right
        // edge. The next ones follow leftwards in steps of 23, the picture's 16 plus a gap of 7.
        // Vertically, (23 - 16) / 2 = 3.5 centres them.
        const qreal xs[] = {75, 52, 29, 6};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(buttons[i]->pos(), QPointF(xs[i], 3.5)) << i;
            EXPECT_EQ(buttons[i]->isVisible(), interactive) << i;
        }
        // The fifth button would start at 6 - 23 = -17, outside the bar, so it and those after it
        // stay hidden even when the bar is interactive.
        for (int i = 4; i < 8; ++i)
            EXPECT_FALSE(buttons[i]->isVisible()) << i;
        QList<QGraphicsPixmapItem*> out;
        EXPECT_TRUE(title->GetButtons(out));
        EXPECT_EQ(out, buttons);
        delete title;
    }
}

// The rightmost column where the title bar's own painting left white title text.
int TitleTextEnd(NxTVWallNormalTitleItem* title)
{
    // paint() is called directly, so only the bar itself is drawn: the buttons are child items,
    // which a scene paints separately, and cannot be taken for text. The option and widget
    // pointers are null, so paint() must do without them.
    const QSizeF size = title->boundingRect().size();
    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    title->paint(&painter, nullptr, nullptr);
    painter.end();
    int end = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) > 160)
                end = std::max(end, x);
    return end;
}

TEST_F(NormalWindowTest, TitleTextEndsBeforeTheLeftmostButtonShown)
{
    NxTVWallNormalScreen* screen = AddScreen();
    screen->OpenWindow({0, 0, 0.3, 0.5}, QVariant(), false); // 300 wide
    NxTVWallNormalWindow* window = screen->GetWindow(0);
    auto* title = new NxTVWallNormalTitleItem(window);
    QList<QGraphicsPixmapItem*> buttons;
    for (int i = 0; i < 5; ++i) {
        QPixmap picture(16, 16);
        picture.fill(Qt::red);
        buttons << new QGraphicsPixmapItem(picture, title);
        title->AddButton(buttons.last());
    }
    title->SetTitleShow(true);
    // The text is too long for the bar, so the last white column shows where the space for the
    // title ends, not where the text happens to end.
    title->SetTitle("Window #1 of the hall decoder, showing camera 3 of the east recorder");
    for (bool interactive : {true, false}) {
        title->SetInteractive(interactive);
        // One pass makes the window 1 higher and the next takes that back, so each pass changes
        // the geometry and has the bar laid out with the new interactive state.
        window->setGeometry(window->geometry().adjusted(0, 0, 0, interactive ? 1 : -1));
        // Starting from the right edge covers the pass without visible buttons. In the other, the
        // bar is 297 wide and the buttons start at 275, 252, 229, 206 and 183, so the text has to
        // end left of 183.
        qreal leftmost = title->boundingRect().right();
        for (QGraphicsPixmapItem* b : buttons)
            if (b->isVisible())
                leftmost = std::min(leftmost, b->x());
        const int end = TitleTextEnd(title);
        ASSERT_GT(end, 0) << "no title drawn";
        if (interactive)
            EXPECT_LT(end, leftmost) << "the title runs under the buttons";
        else
            EXPECT_GT(end, buttons.last()->x()) << "without buttons the title takes the bar";
    }
}

TEST_F(NormalWindowTest, WindowButtonsCarryTheirIdsAndTheVolumeButtonOnlyWhenWantedAndInteractive)
{
    // Outside free mode the flag in a window's rectangle decides whether it is interactive. The
    // three windows are interactive with a volume button wanted, interactive without one, and
    // display-only with one wanted; only the first gets the button.
    NxTVWallNormalScreen* screen = AddScreen(2, 2, false);
    screen->OpenWindow({0, 0, 0.5, 0.5, true}, QVariant(), true);
    screen->OpenWindow({0, 0, 0.5, 0.5, true}, QVariant(), false);
    screen->OpenWindow({0, 0, 0.5, 0.5, false}, QVariant(), true);
    NxTVWallNormalWindow* full = screen->GetWindow(0);
    for (int id = 0; id < 8; ++id) {
        QGraphicsPixmapItem* button = full->Button(NxTVWallNormalWindow::ButtonId(id));
        ASSERT_NE(button, nullptr) << id;
        EXPECT_EQ(button->data(NXGUI::kItemDataButtonId).toUInt(), unsigned(id));
        EXPECT_EQ(button->parentItem(), full->TitleItem());
    }
    EXPECT_EQ(full->Button(NxTVWallNormalWindow::kCloseBtn)->toolTip(), QStringLiteral("Close"));
    EXPECT_EQ(screen->GetWindow(1)->Button(NxTVWallNormalWindow::kVolumeBtn), nullptr);
    EXPECT_EQ(screen->GetWindow(2)->Button(NxTVWallNormalWindow::kVolumeBtn), nullptr);

    // Display-only with its title shown: the bar is there without the three window buttons.
    NxTVWallNormalWindow* shown = screen->GetWindow(2);
    shown->SetTitleShow(true);
    EXPECT_TRUE(shown->TitleItem()->isVisible());
    for (auto id :
         {NxTVWallNormalWindow::kCloseBtn, NxTVWallNormalWindow::kMaxBtn, NxTVWallNormalWindow::kSelfAdaptionBtn})
        EXPECT_FALSE(shown->Button(id)->isVisible()) << id;
    shown->SetTitleShow(false);
    EXPECT_FALSE(shown->TitleItem()->isVisible());
    EXPECT_FALSE(shown->IsInTitle(QPointF(10, 10)));
    EXPECT_TRUE(full->IsInTitle(QPointF(10, 10)));
    EXPECT_FALSE(full->IsInTitle(QPointF(10, 40)));
}

struct PrecisionCase {
    const char* name;
    double leftShift;
    bool changes;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name in place of the
// object's raw bytes, so it has to stay in the namespace of the struct.
void PrintTo(const PrecisionCase& c, std::ostream* os)
{
    *os << c.name;
}

class PrecisionTable : public NormalWindowTest, public ::testing::WithParamInterface<PrecisionCase> {};

TEST_P(PrecisionTable, ChangesWithinThePrecisionAreIgnored)
{
    NxTVWallNormalScreen* screen = AddScreen();
    screen->OpenWindow({0.2, 0.2, 0.4, 0.4}, QVariant(), false);
    NxTVWallNormalWindow* window = screen->GetWindow(0);
    // 0.002 is 2 units on the 1000 wide screen: a shift of 1.5 is dropped and one of 2.5 is
    // applied, which moves the window from x = 200 to 202.5. A single edge beyond the precision is
    // enough.
    window->SetScalePrecision(0.002);
    const QRectF before = window->geometry();
    QSignalSpy geo(window, &NxTVWallNormalWindow::SignalGeoChanged);
    window->SetScale({0.2 + GetParam().leftShift, 0.2, 0.4, 0.4});
    EXPECT_EQ(geo.count(), GetParam().changes ? 1 : 0);
    EXPECT_EQ(window->geometry() != before, GetParam().changes);
    // The stored scale and the geometry must agree in both cases. If an ignored change still
    // stored its 0.2015, this would expect 201.5 while the window stands at 200.
    EXPECT_EQ(window->geometry().x(), 1000 * window->GetScale().dLeft);
}

INSTANTIATE_TEST_SUITE_P(Cases, PrecisionTable,
                         ::testing::Values(PrecisionCase{"Within", 0.0015, false},
                                           PrecisionCase{"Beyond", 0.0025, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NormalWindowTest, MaximiseAndRestoreReturnToTheFormerRectangleAndSwapTheToolTip)
{
    NxTVWallNormalScreen* screen = AddScreen();
    screen->OpenWindow({0.1, 0.2, 0.3, 0.4}, QVariant(), true);
    NxTVWallNormalWindow* window = screen->GetWindow(0);
    QGraphicsPixmapItem* max = window->Button(NxTVWallNormalWindow::kMaxBtn);
    window->Maximize();
    EXPECT_TRUE(Same(window->GetScale(), {0, 0, 1, 1}));
    EXPECT_EQ(window->geometry(), QRectF(0, 0, 1000, 500));
    EXPECT_EQ(max->toolTip(), QStringLiteral("Restore"));
    window->Restore();
    EXPECT_TRUE(Same(window->GetScale(), {0.1, 0.2, 0.3, 0.4}));
    EXPECT_EQ(max->toolTip(), QStringLiteral("Max"));
    EXPECT_FALSE(window->IsMax());
    // Restore without a maximised or snapped state changes nothing.
    QSignalSpy geo(window, &NxTVWallNormalWindow::SignalGeoChanged);
    window->Restore();
    EXPECT_EQ(geo.count(), 0);
}

struct SnapCase {
    const char* name;
    int rows, cols;
    StructScaleRect from;
    StructScaleRect to;
    bool snaps;
};

void PrintTo(const SnapCase& c, std::ostream* os)
{
    *os << c.name;
}

class SnapTable : public NormalWindowTest, public ::testing::WithParamInterface<SnapCase> {};

// The left and top edges go back to the cell border before them, the right and bottom edges on to
// the one after. With 2 × 2 cells, 0.1, 0.1, 0.4, 0.6 becomes 0, 0, 0.5, 1.
TEST_P(SnapTable, SelfAdaptionSnapsOutwardToTheSplitCells)
{
    const SnapCase& c = GetParam();
    NxTVWallNormalScreen* screen = AddScreen(c.rows, c.cols);
    screen->OpenWindow(c.from, QVariant(), false);
    NxTVWallNormalWindow* window = screen->GetWindow(0);
    window->SetScalePrecision(0.002);
    QGraphicsPixmapItem* snap = window->Button(NxTVWallNormalWindow::kSelfAdaptionBtn);
    window->SelfAdaption();
    EXPECT_TRUE(Same(window->GetScale(), c.to));
    // A window that already stands on the borders does not enter the snapped state, so its button
    // keeps offering SelfAdaption and there is nothing to restore.
    EXPECT_EQ(window->IsSelfAdaption(), c.snaps);
    EXPECT_EQ(snap->toolTip(), c.snaps ? QStringLiteral("Restore") : QStringLiteral("SelfAdaption"));
    if (c.snaps) {
        window->Restore();
        EXPECT_TRUE(Same(window->GetScale(), c.from));
    }
}

// The precision of 0.002 decides what counts as on a border: 0.0005 is close enough to 0 and the
// window stays, while 0.34 is about 0.0067 past 1 / 3 and snaps back to it. In ThreeByThree the
// right edge 0.7 has passed 2 / 3, so it goes on to 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, SnapTable,
    ::testing::Values(
        SnapCase{"TwoByTwo", 2, 2, {0.1, 0.1, 0.4, 0.6}, {0, 0, 0.5, 1}, true},
        SnapCase{"OnCellBorders", 2, 2, {0, 0, 0.5, 0.5}, {0, 0, 0.5, 0.5}, false},
        SnapCase{"WithinPrecisionOfABorder", 2, 2, {0.0005, 0, 0.5005, 0.5}, {0.0005, 0, 0.5005, 0.5}, false},
        SnapCase{"ThreeByThree", 3, 3, {0.4, 0.1, 0.7, 0.5}, {1.0 / 3, 0, 1, 2.0 / 3}, true},
        SnapCase{
            "ThreeByThreeEdgeJustInside", 3, 3, {0.34, 0.34, 0.66, 0.66}, {1.0 / 3, 1.0 / 3, 2.0 / 3, 2.0 / 3}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NormalWindowTest, MaximiseAndSelfAdaptionEachClearTheOther)
{
    NxTVWallNormalScreen* screen = AddScreen(2, 2);
    screen->OpenWindow({0.1, 0.1, 0.4, 0.4}, QVariant(), false);
    NxTVWallNormalWindow* window = screen->GetWindow(0);
    window->SelfAdaption();
    EXPECT_TRUE(window->IsSelfAdaption());
    // The window is snapped to 0, 0, 0.5, 0.5 at this point. Maximising ends that state, so the
    // two flags are not set together.
    window->Maximize();
    EXPECT_TRUE(window->IsMax());
    EXPECT_FALSE(window->IsSelfAdaption());
    window->SetScale({0.2, 0.2, 0.3, 0.3});
    EXPECT_FALSE(window->IsMax());
    EXPECT_EQ(window->Button(NxTVWallNormalWindow::kMaxBtn)->toolTip(), QStringLiteral("Max"));
}

TEST_F(NormalWindowTest, VolumeStateIsKeptEvenWithoutAVolumeButton)
{
    NxTVWallNormalScreen* screen = AddScreen();
    screen->OpenWindow({0, 0, 0.5, 0.5}, QVariant(), true);
    screen->OpenWindow({0, 0, 0.5, 0.5}, QVariant(), false);
    screen->SetWindowVolumeBtn(0, true);
    EXPECT_TRUE(screen->GetWindowVolumeBtnStatus(0));
    EXPECT_EQ(screen->GetWindow(0)->Button(NxTVWallNormalWindow::kVolumeBtn)->toolTip(),
              QStringLiteral("Close Volume"));
    // This window was opened without a volume button. The state belongs to the window and not to
    // the button, so it is stored and read back all the same.
    screen->SetWindowVolumeBtn(1, true);
    EXPECT_TRUE(screen->GetWindowVolumeBtnStatus(1));
    screen->SetWindowVolumeBtn(0, false);
    EXPECT_EQ(screen->GetWindow(0)->Button(NxTVWallNormalWindow::kVolumeBtn)->toolTip(), QStringLiteral("Open Volume"));
    EXPECT_FALSE(screen->GetWindowVolumeBtnStatus(7));
}

TEST_F(NormalWindowTest, WindowsAreNumberedStackedAndRenumberedWhenOneIsDeleted)
{
    NxTVWallNormalScreen* screen = AddScreen();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(screen->OpenWindow({0, 0, 0.5, 0.5}, QString("w%1").arg(i), false), i);
    EXPECT_EQ(screen->GetWindowZValue(0), 1.0);
    EXPECT_EQ(screen->GetWindowZValue(1), 2.0);
    EXPECT_EQ(screen->GetWindow(1)->TitleItem()->GetTitle(), QStringLiteral("Window 2"));
    EXPECT_EQ(screen->GetWindowUserData(2), QVariant(QStringLiteral("w2")));

    QPointer<NxTVWallNormalWindow> first = screen->GetWindow(0);
    EXPECT_TRUE(screen->DeleteWindow(0));
    // Out of the list at once, destroyed later.
    EXPECT_EQ(screen->GetWindowCount(), 2);
    // The QPointer goes null when the window is destroyed. That it is still set here proves the
    // deletion is deferred, and the next line needs a live object.
    ASSERT_FALSE(first.isNull());
    EXPECT_FALSE(first->isVisible());
    Settle();
    EXPECT_TRUE(first.isNull());
    // The windows behind the deleted one move up: the former window 1 now has index 0 and the
    // title Window 1, but it keeps its user data w1.
    EXPECT_EQ(screen->GetWindow(0)->TitleItem()->GetTitle(), QStringLiteral("Window 1"));
    EXPECT_EQ(screen->GetWindow(1)->TitleItem()->GetTitle(), QStringLiteral("Window 2"));
    EXPECT_EQ(screen->GetWindowUserData(0), QVariant(QStringLiteral("w1")));
    EXPECT_FALSE(screen->DeleteWindow(2));
    EXPECT_FALSE(screen->DeleteWindow(-1));
    EXPECT_EQ(screen->GetWindowCount(), 2);
    EXPECT_EQ(screen->GetAllWindowIndexs(), (QList<int>{0, 1}));

    // The maximum counts 0 when every window lies below it.
    EXPECT_TRUE(screen->SetWindowZValue(0, -3));
    EXPECT_TRUE(screen->SetWindowZValue(1, -2));
    EXPECT_EQ(screen->GetMaxWindowZValue(), 0.0);
    EXPECT_FALSE(screen->SetWindowZValue(5, 1));
    EXPECT_EQ(screen->GetWindowZValue(5), -1.0);
    screen->DeleteAllWindows();
    EXPECT_EQ(screen->GetWindowCount(), 0);
    Settle();
}

TEST_F(NormalWindowTest, SelectionSignalsFollowTheirRules)
{
    NxTVWallNormalScreen* screen = AddScreen();
    for (int i = 0; i < 3; ++i)
        screen->OpenWindow({0, 0, 0.5, 0.5}, QVariant(), false);
    QSignalSpy changed(screen, &NxTVWallNormalScreen::SignalWindowSelectedChanged);
    screen->SetSelectedWindowIndex(-1);
    EXPECT_EQ(changed.count(), 0);
    screen->SetSelectedWindowIndex(1);
    screen->SetSelectedWindowIndex(1); // again, still reported
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(screen->GetSelectedWindowIndexs(), QList<int>{1});
    EXPECT_EQ(screen->GetUnSelectedWindowIndexs(), (QList<int>{0, 2}));
    EXPECT_TRUE(screen->HasSelection());
    // After this the selected window has index 0 instead of 1, so the same call below removes the
    // selected one.
    EXPECT_TRUE(screen->DeleteWindow(0)); // unselected: no signal
    EXPECT_EQ(changed.count(), 2);
    EXPECT_TRUE(screen->DeleteWindow(0)); // the selected one
    EXPECT_EQ(changed.count(), 3);
    EXPECT_FALSE(screen->HasSelection());
    screen->ClearWindowSelection(); // nothing selected: no signal
    EXPECT_EQ(changed.count(), 3);
    Settle();
}

TEST_F(NormalWindowTest, FreeModeDecidesWhichWindowsRelayTheirSignals)
{
    NxTVWallNormalScreen* screen = AddScreen(2, 2, false);
    screen->OpenWindow({0, 0, 0.5, 0.5, false}, QVariant(), true);
    StructScaleRect own;
    screen->GetScale(own);
    EXPECT_FALSE(own.bInteractive);
    QSignalSpy geo(screen, &NxTVWallNormalScreen::SignalWindowGeoChanged);
    screen->SetWindowScale(0, {0.1, 0.1, 0.5, 0.5, false});
    EXPECT_EQ(geo.count(), 0);
    // Free mode makes the window interactive although its rectangle was set with false, and from
    // then on its changes are relayed with the window's index as the first argument.
    screen->SetFreeMode(true);
    EXPECT_TRUE(screen->GetWindow(0)->IsInteractive());
    screen->SetWindowScale(0, {0.2, 0.1, 0.5, 0.5});
    ASSERT_EQ(geo.count(), 1);
    EXPECT_EQ(geo.at(0).at(0).toInt(), 0);
    screen->SetFreeMode(false);
    screen->SetWindowScale(0, {0.3, 0.1, 0.5, 0.5});
    EXPECT_EQ(geo.count(), 1);
}

TEST(NormalEagleEyeGrid, CellLinesInsideTheFrame)
{
    // A 1 × 1 grid draws nothing; 3 rows draw two lines across the picture.
    EXPECT_TRUE(NXGUI::EagleEyeGridLines(QRectF(0, 0, 160, 90), 1, 1).isEmpty());
    // Three rows and two columns give 2 + 1 = 3 lines, the horizontal ones first. A margin of 4 on
    // each side leaves 90 - 8 = 82 of the height to divide, and the result is cut to a whole
    // number: 31.83 becomes 31 and 59.17 becomes 59.
    const QVector<QLine> lines = NXGUI::EagleEyeGridLines(QRectF(0, 0, 160, 90), 3, 2);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QLine(1, 31, 159, 31)); // 4 + 82 / 3 + 0.5
    EXPECT_EQ(lines[1], QLine(1, 59, 159, 59));
    EXPECT_EQ(lines[2], QLine(80, 1, 80, 89));
    // A polygon item's bounds reach half a pixel past its polygon.
    EXPECT_EQ(NXGUI::EagleEyeGridLines(QRectF(-0.5, -0.5, 161, 91), 2, 1), (QVector<QLine>{QLine(1, 45, 160, 45)}));
}

} // namespace

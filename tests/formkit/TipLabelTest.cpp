// The shared error bubble: sizes, outline, placement, display time.
#include <gtest/gtest.h>

#include <formkit/feedback/NxTipLabel.h>
#include <formkit/inputs/NxLineEdit.h>

#include <QFontMetrics>
#include <QImage>
#include <QRegion>
#include <QTextEdit>

namespace {

using NXGUI::NxTipLabel;

TEST(TipLabelSize, WorkedWidths)
{
    struct Case {
        int textWidth, lineSpacing, leading;
        QSize box;
    };
    // Box width is the text width plus 18, with the text part capped at 300, so 318 is the widest.
    // A width of 650 needs three lines: 3 x 17 + 18 = 69 high, or 3 x (17 + 2) + 18 = 75 with a
    // leading of 1. The rows below 300 all give a height of 28.
    const Case cases[] = {
        {80, 17, 0, {98, 28}},                                                     // short text: narrow box
        {200, 17, 0, {218, 28}}, {250, 17, 0, {268, 28}}, {300, 17, 0, {318, 35}}, // one full line: 1 x 17 + 16 + 2
        {310, 17, 0, {318, 26}}, // two lines counted, but it fits the widened box
        {650, 17, 0, {318, 69}}, // three lines
        {650, 17, 1, {318, 75}}, // leading counts twice per line
        {0, 17, 0, {18, 28}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NxTipLabel::BoxSize(c.textWidth, c.lineSpacing, c.leading), c.box) << c.textWidth;
}

TEST(TipLabelPlace, PositionNextToTheAnchor)
{
    // QRect::right() is the last column inside, 100 + 120 - 1 = 219, so direction 0 starts at 219
    // + 5 = 224. Direction 1 gives x = -3: the function does not clamp to the screen. Above and
    // below there is no added gap, as 50 - 33 = 17 and 73 show.
    const QRect g(100, 50, 120, 24); // right 219, bottom 73
    const QSize label(98, 33);
    EXPECT_EQ(NxTipLabel::PlaceNextTo(g, label, 0), QPoint(224, 50));
    EXPECT_EQ(NxTipLabel::PlaceNextTo(g, label, 1), QPoint(100 - 98 - 5, 50));
    EXPECT_EQ(NxTipLabel::PlaceNextTo(g, label, 2), QPoint(100, 50 - 33));
    EXPECT_EQ(NxTipLabel::PlaceNextTo(g, label, 3), QPoint(100, 73));
}

TEST(TipLabelOutline, ArrowPointsToTheAnchorSide)
{
    struct Case {
        int direction;
        QSize size;
        QPointF inArrow; // inside the arrow only
        QPointF outside; // beside the arrow, outside the bubble
    };
    // Each size is a 98x28 bubble plus 5 pixels on the arrow's side: left for 0, right for 1,
    // bottom for 2, top for 3. Both test points lie in that added strip, one at the middle of the
    // side and one near its end.
    const Case cases[] = {
        {0, {103, 28}, {1.5, 14}, {1.5, 3}},
        {1, {103, 28}, {101.5, 14}, {101.5, 3}},
        {2, {98, 33}, {49, 30.5}, {3, 31}},
        {3, {98, 33}, {49, 2.5}, {3, 2}},
    };
    for (const Case& c : cases) {
        const QPainterPath path = NxTipLabel::Outline(c.size, c.direction);
        EXPECT_TRUE(path.contains(c.inArrow)) << c.direction;
        EXPECT_FALSE(path.contains(c.outside)) << c.direction;
        // A path reaching past the label's rectangle would be cut off when painted.
        EXPECT_TRUE(QRectF(0, 0, c.size.width(), c.size.height()).contains(path.boundingRect())) << c.direction;
    }
}

// All tests share the one label, so its text, direction, position and display time carry over from
// test to test. TearDown only hides it.
class TipLabelShow : public ::testing::Test {
protected:
    void TearDown() override { NxTipLabel::Instance()->hide(); }
    NxTipLabel* tip = NxTipLabel::Instance();
};

TEST_F(TipLabelShow, SizesTheLabelAndTextBoxByDirection)
{
    const QString text = "Digits only";
    const QFontMetrics fm = tip->TextBox()->fontMetrics();
    // The expected box is computed from the metrics of the text box's real font, so the test holds
    // for whatever font is installed.
    const QSize box = NxTipLabel::BoxSize(fm.boundingRect(text).width(), fm.lineSpacing(), fm.leading());

    tip->ShowTip(nullptr, text, 2);
    EXPECT_EQ(tip->size(), QSize(box.width(), box.height() + 5));
    // The text box sits 1 pixel inside the bubble on each side. It moves by the arrow's 5 pixels
    // only when the arrow is on top or at the left, to y = 6 or x = 6.
    EXPECT_EQ(tip->TextBox()->geometry(), QRect(1, 1, box.width() - 2, box.height() - 2));
    EXPECT_TRUE(tip->isVisible());
    EXPECT_TRUE(tip->IsDisplayTimerActive());
    EXPECT_EQ(tip->TextBox()->toPlainText(), text);

    tip->ShowTip(nullptr, text, 3);
    EXPECT_EQ(tip->TextBox()->geometry(), QRect(1, 6, box.width() - 2, box.height() - 2));
    tip->ShowTip(nullptr, text, 1);
    EXPECT_EQ(tip->size(), QSize(box.width() + 5, box.height()));
    EXPECT_EQ(tip->TextBox()->geometry(), QRect(1, 1, box.width() - 2, box.height() - 2));

    tip->ShowTip(nullptr, text, 7); // unknown: laid out and stored as 0
    EXPECT_EQ(tip->Direction(), 0);
    EXPECT_EQ(tip->size(), QSize(box.width() + 5, box.height()));
    EXPECT_EQ(tip->TextBox()->geometry(), QRect(6, 1, box.width() - 2, box.height() - 2));
}

TEST_F(TipLabelShow, ShortDisplayTimesAreIgnored)
{
    const int before = tip->ShowTime();
    tip->SetShowTime(300);
    EXPECT_EQ(tip->ShowTime(), before);
    tip->SetShowTime(-1);
    EXPECT_EQ(tip->ShowTime(), before);
    tip->SetShowTime(301);
    EXPECT_EQ(tip->ShowTime(), 301);
    // The time is kept in the shared label, so 301 would stay in force for later tests.
    tip->SetShowTime(3000);
}

TEST_F(TipLabelShow, OneLabelMovesToTheFieldThatShowsAHint)
{
    // The page is declared before its fields, so they are destroyed first; otherwise it would try
    // to delete child objects that live on the stack.
    QWidget page;
    page.resize(600, 400);
    NXGUI::NxLineEdit first(&page), second(&page);
    first.setGeometry(20, 100, 150, 24);
    second.setGeometry(300, 200, 150, 24);
    page.show();

    first.showErrorHint(true, "first");
    const QPoint atFirst = tip->pos();
    // The hint stands above the field, left edges aligned. The height is read after the hint is
    // shown, because showing it sets the size.
    EXPECT_EQ(atFirst, page.mapToGlobal(QPoint(20, 100 - tip->height())));

    second.showErrorHint(true, "second");
    EXPECT_EQ(NxTipLabel::Instance(), tip);
    EXPECT_EQ(tip->pos(), page.mapToGlobal(QPoint(300, 200 - tip->height())));
    EXPECT_EQ(tip->TextBox()->toPlainText(), "second");
}

// With no compositing manager (the headless platform composes nothing, as a
// bare X server) the hint is opaque and shaped to its outline: no black corner,
// its text inside the shape.
TEST_F(TipLabelShow, OpaqueAndShapedToItsOutlineWithoutACompositor)
{
    for (int direction : {0, 1, 2, 3}) {
        tip->ShowTip(nullptr, "Digits only", direction);
        EXPECT_FALSE(tip->testAttribute(Qt::WA_TranslucentBackground)) << direction;
        const QRegion shape = tip->mask();
        const QRect all = tip->rect();
        for (const QPoint& corner : {all.topLeft(), all.topRight(), all.bottomLeft(), all.bottomRight()})
            EXPECT_FALSE(shape.contains(corner)) << direction << ": " << corner.x() << "," << corner.y();
        // The text box's rounded corners aside, it lies inside.
        EXPECT_TRUE((QRegion(tip->TextBox()->geometry().adjusted(4, 4, -4, -4)) - shape).isEmpty()) << direction;
        const QImage image = tip->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        int clear = 0;
        // Only the rectangles that make up the mask are walked, so pixels outside the shape do not
        // count. QRect's right and bottom are inclusive, hence the <= in the loops.
        for (const QRect& part : shape)
            for (int y = part.top(); y <= part.bottom(); ++y)
                for (int x = part.left(); x <= part.right(); ++x)
                    clear += qAlpha(image.pixel(x, y)) == 255 ? 0 : 1;
        EXPECT_EQ(clear, 0) << direction;
    }
}

TEST_F(TipLabelShow, NullAnchorKeepsThePosition)
{
    // Without an anchor there is nothing to stand next to, so ShowTip must leave the label where
    // the caller put it.
    tip->move(40, 60);
    tip->ShowTip(nullptr, "x", 0);
    EXPECT_EQ(tip->pos(), QPoint(40, 60));
}

} // namespace

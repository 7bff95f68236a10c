/*
 * Checks the tip balloon: its margins and label style, the outline that balloonPath() gives for
 * each pointer setting, the skin colours and the shaped window. Tests that depend on real geometry
 * show the balloon and wait until it is visible before they read the label's position or the path.
 * The skin lives in the shared NxSetting instance and is not put back at the end of a test, so a
 * test that depends on colours has to choose its skin first.
 */
#include "BalloonShape.h"
#include "ModalDriver.h"

#include <formkit/base/NxSetting.h>
#include <formkit/feedback/TipWidget.h>

#include <QLabel>
#include <QLayout>
#include <QPainterPath>

#include <gtest/gtest.h>

namespace {

void setSkin(const QString& name)
{
    NXGUI::NxSetting::GetInstance()->WriteValue(QStringLiteral("SkinStyle"), QStringLiteral("SkinFolder"), name);
}

} // namespace

TEST(TipWidget, FreshBalloonLayoutAndText)
{
    TipWidget tip(QStringLiteral("Name is required"), nullptr);
    // The bottom margin is 10 larger than the other three, which is the room a default pointer of
    // height 10 takes below the body.
    EXPECT_EQ(tip.layout()->contentsMargins(), QMargins(10, 10, 10, 20));
    EXPECT_EQ(tip.textLabel()->contentsMargins(), QMargins(10, 3, 10, 3));
    EXPECT_EQ(tip.textLabel()->styleSheet(), QStringLiteral("color:red;"));
    EXPECT_TRUE(tip.textLabel()->wordWrap());
    EXPECT_TRUE(tip.isWindow());
    EXPECT_TRUE(tip.windowFlags() & Qt::FramelessWindowHint);
    tip.setTipTextColor(QColor(0, 128, 255));
    EXPECT_EQ(tip.textLabel()->styleSheet(), QStringLiteral("color:rgb(0, 128, 255);"));
}

TEST(TipWidget, PointerBelowCentredByDefault)
{
    TipWidget tip(QStringLiteral("hint"), nullptr);
    tip.resize(200, 80);
    tip.show();
    ASSERT_TRUE(ModalDriver::WaitFor([&] { return tip.isVisible(); }));
    // Only top() and bottom() of this rectangle are read below, so the trim on the right does not
    // change any check.
    const QRect body = tip.textLabel()->geometry().adjusted(0, 0, -1, 0);
    const QPainterPath path = tip.balloonPath();
    // Tip of the pointer at (100, B + 10), base from 90 to 110.
    EXPECT_TRUE(path.contains(QPointF(100, body.bottom() + 9)));
    // Halfway down, the pointer has narrowed to about x 95 to 105, so 80 lies outside it; 11 below
    // the body is already past the tip.
    EXPECT_FALSE(path.contains(QPointF(80, body.bottom() + 5)));
    EXPECT_FALSE(path.contains(QPointF(100, body.bottom() + 11)));

    tip.setTriangleOnTop(true);
    tip.setTriangleHeight(15);
    const QPainterPath top = tip.balloonPath();
    // The x is the left end of the base plus the height, 85 + 15 = 100. The tip lies 15 above the
    // body, so a point 14 above is just inside.
    EXPECT_TRUE(top.contains(QPointF(100 - 15 + 15, body.top() - 14)));
    EXPECT_EQ(tip.layout()->contentsMargins(), QMargins(10, 10, 10, 20)); // margins never follow

    // With offset 0 and the height back at 10 the base runs from 0 to 20, which puts the tip at x
    // = 10.
    tip.setTriangleLeft(0);
    tip.setTriangleOnTop(false);
    tip.setTriangleHeight(10);
    const QPainterPath left = tip.balloonPath();
    EXPECT_TRUE(left.contains(QPointF(10, body.bottom() + 8)));
}

TEST(TipWidget, ContentWidgetAndSkinColours)
{
    setSkin(QStringLiteral("Dark"));
    TipWidget tip(QStringLiteral("text"), nullptr);
    // setWidget() makes the balloon its parent, as checked below, so the label is deleted with the
    // balloon.
    auto* content = new QLabel(QStringLiteral("panel"));
    tip.setWidget(content);
    tip.show();
    ASSERT_TRUE(ModalDriver::WaitFor([&] { return tip.isVisible(); }));
    EXPECT_TRUE(tip.textLabel()->isHidden());
    EXPECT_EQ(content->parentWidget(), &tip);
    EXPECT_EQ(tip.fillColor(), QColor(81, 81, 81));
    EXPECT_EQ(tip.borderColor(), QColor(98, 98, 98));
    EXPECT_TRUE(tip.balloonPath().boundingRect().contains(QRectF(content->geometry()).adjusted(1, 1, -2, -1)));
    // The fill is read only after a hide and a show, so a new skin need not reach a balloon that
    // is already on the screen.
    setSkin(QStringLiteral("DustyBlue"));
    tip.hide();
    tip.show();
    EXPECT_EQ(tip.fillColor(), QColor(255, 255, 255));
}

// With no compositing manager (the headless platform has none, as a bare X
// server) a balloon is opaque and shaped to its outline, its text whole inside.
struct ShapedCase {
    const char* skin;
    bool onTop;
    int triangleHeight; // -1: the default
    const char* text;
};

// gtest prints a failing parameter through this operator, which it finds because it stands in the
// same namespace as ShapedCase.
std::ostream& operator<<(std::ostream& out, const ShapedCase& c)
{
    return out << c.skin << (c.onTop ? ", pointer on top " : ", pointer below ") << c.triangleHeight << ", \"" << c.text
               << "\"";
}

class TipWidgetShaped : public ::testing::TestWithParam<ShapedCase> {};

TEST_P(TipWidgetShaped, OpaqueShapedAndItsTextWhole)
{
    const ShapedCase& c = GetParam();
    setSkin(QString::fromLatin1(c.skin));
    TipWidget tip(QString(), nullptr);
    // The text is white on the dark fill and black on the light one, so that it stands out from
    // the balloon.
    tip.setTipTextColor(QString::fromLatin1(c.skin) == QLatin1String("Dark") ? QColor(255, 255, 255) : QColor(0, 0, 0));
    // With -1 the setter is not called at all, so the case runs with the height the constructor
    // chose.
    if (c.triangleHeight >= 0)
        tip.setTriangleHeight(c.triangleHeight);
    tip.setTriangleOnTop(c.onTop);
    tip.setTipText(QString::fromUtf8(c.text));
    tip.adjustSize();
    tip.show();
    ASSERT_TRUE(ModalDriver::WaitFor([&] { return tip.isVisible(); }));
    EXPECT_TRUE(TestSupport::ShapedWithTextWhole(tip));

    // A new text of another size: the shape follows the balloon's new size.
    tip.setTipText(QStringLiteral("480 480 480"));
    tip.adjustSize();
    EXPECT_TRUE(TestSupport::ShapedWithTextWhole(tip));
    // Hidden and shown again it stays shaped.
    tip.hide();
    tip.show();
    EXPECT_TRUE(TestSupport::ShapedWithTextWhole(tip));
}

INSTANTIATE_TEST_SUITE_P(SkinsAndPointers, TipWidgetShaped,
                         ::testing::Values(ShapedCase{"Dark", false, 5, "40"}, ShapedCase{"DustyBlue", false, 5, "480"},
                                           ShapedCase{"DustyBlue", true, -1, "名称不能为空"},
                                           ShapedCase{"Dark", true, 8, "名称不能为空"}),
                         [](const ::testing::TestParamInfo<ShapedCase>& info) {
                             // gtest wants unique names made of letters, digits and underscores.
                             // The index keeps them unique even if a second case with the same
                             // skin and side is added.
                             return std::string(info.param.skin) + (info.param.onTop ? "PointerOnTop" : "PointerBelow") +
                                    std::to_string(info.index);
                         });

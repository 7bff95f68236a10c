#include "ModalDriver.h"

#include <formkit/base/ShadowEffect.h>

#include <QImage>

#include <gtest/gtest.h>

namespace {

const ShadowEffect::Frame kAll = ShadowEffect::Left | ShadowEffect::Top | ShadowEffect::Right | ShadowEffect::Bottom;

QImage renderShadow(ShadowEffect& shadow)
{
    QImage image(shadow.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    shadow.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace

TEST(ShadowEffect, RingAlphasAndCornerReaches)
{
    const struct {
        int width;
        std::vector<int> alphas;
        std::vector<int> reaches;
    } cases[] = {
        {5, {80, 44, 29, 18, 8}, {0, 1, 1, 0, -3}},
        {8, {80, 51, 40, 31, 23, 16, 10, 5}, {0, 1, 2, 3, 3, 2, 0, -3}},
        {3, {80, 33, 14}, {0, 0, -3}},
    };
    for (const auto& c : cases) {
        for (int i = 0; i < c.width; ++i) {
            EXPECT_EQ(ShadowEffect::RingAlpha(i, c.width, 80), c.alphas[i]) << c.width << " ring " << i;
            EXPECT_EQ(ShadowEffect::RingCornerReach(i, c.width), c.reaches[i]) << c.width << " ring " << i;
        }
    }
}

TEST(ShadowEffect, FollowsChildWidgetAndValidRect)
{
    QWidget parent;
    parent.resize(500, 400);
    auto* child = new QWidget(&parent);
    child->setGeometry(100, 50, 200, 100);
    auto* shadow = new ShadowEffect(QColor(0, 0, 0), 5, kAll, false, 80);
    shadow->attachWidget(child);
    EXPECT_EQ(shadow->parentWidget(), &parent);
    EXPECT_EQ(shadow->geometry(), QRect(95, 45, 210, 110));
    // Stacked directly under the widget.
    const QObjectList kids = parent.children();
    EXPECT_EQ(kids.indexOf(shadow) + 1, kids.indexOf(child));

    parent.show(); // a hidden widget's moves arrive only when it is shown
    ASSERT_TRUE(ModalDriver::WaitFor([&] { return child->isVisible(); }));
    shadow->setValidRect(QRect(10, 10, 50, 20));
    EXPECT_EQ(shadow->geometry(), QRect(95, 45, 210, 110)); // only at the next move or resize
    child->move(100, 50 + 1);
    child->move(100, 50);
    EXPECT_EQ(shadow->geometry(), QRect(105, 55, 60, 30));
}

TEST(ShadowEffect, RingAlphasInRenderedImage)
{
    QWidget parent;
    parent.resize(400, 300);
    auto* child = new QWidget(&parent);
    child->setGeometry(100, 50, 200, 100);
    auto* shadow = new ShadowEffect(QColor(0, 0, 0), 5, kAll, false, 80);
    shadow->attachWidget(child);
    parent.show();
    ASSERT_TRUE(ModalDriver::WaitFor([&] { return shadow->isVisible(); }));
    const QImage image = renderShadow(*shadow);

    // Along the middle of the left edge the rings fade outward, strongest inside.
    const int y = image.height() / 2;
    int previous = 256;
    for (int x = 4; x >= 0; --x) {
        const int alpha = qAlpha(image.pixel(x, y));
        EXPECT_LT(alpha, previous) << "column " << x;
        EXPECT_GT(alpha, 0) << "column " << x;
        previous = alpha;
    }
    // Ring i lies on column 5 - i; antialiasing splits each one-pixel line over the
    // two columns it straddles, so column k holds half of ring 5 - k under half of
    // ring 4 - k (drawn later, on top).
    auto half = [](int ring) { return ring < 5 ? ShadowEffect::RingAlpha(ring, 5, 80) / 2.0 : 0.0; };
    for (int k = 0; k <= 4; ++k) {
        const double under = half(5 - k), over = half(4 - k);
        const double expected = over + under * (1.0 - over / 255.0);
        EXPECT_NEAR(qAlpha(image.pixel(k, y)), expected, 3.0) << "column " << k;
    }
    // Inside the inner rectangle nothing is painted.
    EXPECT_EQ(qAlpha(image.pixel(image.width() / 2, y)), 0);
    // Each side is shadowed alike.
    EXPECT_EQ(qAlpha(image.pixel(2, y)), qAlpha(image.pixel(image.width() - 3, y)));
    EXPECT_EQ(qAlpha(image.pixel(image.width() / 2, 2)), qAlpha(image.pixel(image.width() / 2, image.height() - 3)));
}

TEST(ShadowEffect, UnshadowedEdgesStayClear)
{
    QWidget parent;
    parent.resize(400, 300);
    auto* child = new QWidget(&parent);
    child->setGeometry(100, 50, 200, 100);
    auto* shadow = new ShadowEffect(QColor(0, 0, 0), 5, ShadowEffect::Left | ShadowEffect::Bottom, false, 80);
    shadow->attachWidget(child);
    parent.show();
    ASSERT_TRUE(ModalDriver::WaitFor([&] { return shadow->isVisible(); }));
    const QImage image = renderShadow(*shadow);
    const int y = image.height() / 2;
    EXPECT_GT(qAlpha(image.pixel(2, y)), 0);
    EXPECT_EQ(qAlpha(image.pixel(image.width() - 3, y)), 0); // right edge
    EXPECT_EQ(qAlpha(image.pixel(image.width() / 2, 2)), 0); // top edge
    EXPECT_GT(qAlpha(image.pixel(image.width() / 2, image.height() - 3)), 0);
}

TEST(ShadowEffect, VisibilityFollowsWidgetAndStartHidden)
{
    QWidget parent;
    parent.resize(400, 300);
    auto* child = new QWidget(&parent);
    child->setGeometry(10, 10, 100, 100);
    auto* shadow = new ShadowEffect(QColor(0, 0, 0), 5, kAll, false, 80);
    shadow->attachWidget(child);
    auto* hiddenShadow = new ShadowEffect(QColor(0, 0, 0), 8, ShadowEffect::Top, true, 80);
    auto* other = new QWidget(&parent);
    other->setGeometry(200, 10, 100, 100);
    hiddenShadow->attachWidget(other);
    parent.show();
    ASSERT_TRUE(ModalDriver::WaitFor([&] { return parent.isVisible(); }));
    EXPECT_TRUE(shadow->isVisible());
    EXPECT_FALSE(hiddenShadow->isVisible());

    child->hide();
    EXPECT_FALSE(shadow->isVisible());
    child->show();
    EXPECT_TRUE(shadow->isVisible());
    shadow->dettachWidget();
    EXPECT_FALSE(shadow->isVisible());
    child->hide();
    child->show();
    EXPECT_TRUE(shadow->isVisible());

    hiddenShadow->setDefaultVisible(true);
    EXPECT_TRUE(hiddenShadow->isVisible());
    other->hide();
    other->show();
    EXPECT_TRUE(hiddenShadow->isVisible());
}

TEST(ShadowEffect, WindowShadowIsFramelessToolWindow)
{
    QWidget window;
    window.setGeometry(100, 100, 200, 150);
    ShadowEffect shadow(QColor(0, 0, 0), 5, kAll, false, 80);
    window.show();
    ASSERT_TRUE(ModalDriver::WaitFor([&] { return window.isVisible(); }));
    shadow.attachWidget(&window);
    // Attaching to a visible widget never shows the shadow by itself.
    EXPECT_FALSE(shadow.isVisible());
    EXPECT_TRUE(shadow.windowFlags() & Qt::Tool);
    EXPECT_TRUE(shadow.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(shadow.testAttribute(Qt::WA_TransparentForMouseEvents));
    window.hide();
    window.show();
    // The headless platform composes nothing: a translucent window of its own
    // would show black there, so the shadow stays away (DialogX11Probe shows it
    // under a compositing manager). It still follows the window.
    EXPECT_FALSE(shadow.isVisible());
    shadow.setDefaultVisible(true);
    EXPECT_FALSE(shadow.isVisible());
    EXPECT_EQ(shadow.geometry(), window.geometry().adjusted(-5, -5, 5, 5));
}

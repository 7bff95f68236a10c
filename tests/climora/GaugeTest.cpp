// The painted gauges and buttons of the controls, rendered offscreen into
// images and checked by the pixels the paint rules put where they say.
#include "gauges/QAirconditionerDiaplayWidget.h"
#include "gauges/QCpuControl.h"
#include "gauges/QIconButton.h"
#include "gauges/QTemperatureWidget.h"
#include "gauges/QVolumeRoundDiaplayWidget.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// Renders into an image that starts fully transparent, so in the tests an alpha of 0 means the
// paint code left that pixel alone.
QImage Render(QWidget* widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // An empty region stands for the whole widget. DrawChildren without DrawWindowBackground keeps
    // Qt from filling the background first, which would hide unpainted pixels.
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The pixel at `radius` from the centre in the direction `degrees`
// (counter-clockwise from 3 o'clock, as Qt's arcs count).
QColor PixelAt(const QImage& image, QPointF centre, double radius, double degrees)
{
    // The y offset is subtracted because image rows grow downwards: at 90 degrees the point is
    // `radius` rows above the centre. The result is rounded to the nearest pixel and must lie
    // inside the image.
    const double a = degrees * M_PI / 180.0;
    return image.pixelColor(QPointF(centre.x() + radius * std::cos(a), centre.y() - radius * std::sin(a)).toPoint());
}

// The order of the arguments matters: only `a`, the painted pixel, has its alpha checked, so
// transparent and faint edge pixels match no colour. The tolerance is inclusive and holds for each
// channel on its own.
bool Near(const QColor& a, const QColor& b, int tolerance = 40)
{
    return a.alpha() > 200 && std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Pixels of roughly this colour inside the rectangle.
int CountColour(const QImage& image, const QRect& box, const QColor& colour)
{
    // Both loops include the last row and column, as QRect's bottom() and right() do. Parts of the
    // box outside the image count nothing. The tolerance of 60 lets partly blended text pixels
    // count too.
    int count = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            count += image.rect().contains(x, y) && Near(image.pixelColor(x, y), colour, 60);
    return count;
}

// The rightmost column left of `limit` holding a pixel of roughly this colour in the rows.
int RightmostColumn(const QImage& image, int top, int bottom, int limit, const QColor& colour)
{
    // The scan goes from right to left, so the first hit is the answer. `limit` itself is left
    // out, both rows are included, and -1 means that no pixel matched.
    for (int x = limit - 1; x >= 0; --x)
        for (int y = top; y <= bottom; ++y)
            if (Near(image.pixelColor(x, y), colour, 60))
                return x;
    return -1;
}

const QColor kRing("#2080d8");

struct DialCase {
    int volume;
    bool mute;
    bool enabled;
    int percent;
    std::vector<double> ringAt; // angles with ring pixels
    std::vector<double> noRingAt;
    bool digits; // pen-coloured pixels in the value box
};

TEST(Gauges, TheVolumeDialShowsThePercentageAndItsRing)
{
    const double r = 58 - 0.5 - 2.25; // the ring's middle
    // The percentages run linearly from -56 to 12, a span of 68, and are cut to whole numbers: -50
    // gives 6/68, so 8, and 0 gives 56/68, so 82. The ring starts at 90 degrees and grows
    // counter-clockwise by 3.6 degrees per percent: 8 percent ends near 119, which puts 110 on the
    // ring and 125 off it.
    const std::vector<DialCase> cases = {
        {-56, false, true, 0, {}, {90, 180, 270, 0}, true},
        {12, false, true, 100, {86, 180, 270, 0, 80}, {}, true},
        {-50, false, true, 8, {95, 110}, {85, 125, 270}, true},
        {-22, false, true, 50, {100, 180, 260}, {280, 0, 45}, true},
        {0, true, true, 82, {}, {100, 180, 270}, false}, // muted: only the picture
        {0, false, false, 82, {}, {100, 180, 270}, true},
    };
    for (const DialCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << (c.mute ? " muted" : "")
                                        << (c.enabled ? "" : " disabled"));
        QVolumeRoundDiaplayWidget dial;
        dial.resize(144, 144);
        dial.setVolume(c.volume);
        dial.setMute(c.mute);
        dial.setEnabled(c.enabled);
        EXPECT_EQ(QVolumeRoundDiaplayWidget::Percent(c.volume), c.percent);
        const QImage image = Render(&dial);
        // Pixel indices name the left and top edges of pixels, so the geometric centre (72, 72) is
        // (71.5, 71.5) in index terms. The ring sample at 90 degrees is then (71.5, 16.25),
        // rounded to (72, 16).
        const QPointF centre = QRectF(dial.rect()).center() - QPointF(0.5, 0.5);
        for (double angle : c.ringAt)
            EXPECT_TRUE(Near(PixelAt(image, centre, r, angle), kRing)) << "ring at " << angle;
        for (double angle : c.noRingAt)
            EXPECT_FALSE(Near(PixelAt(image, centre, r, angle), kRing)) << "no ring at " << angle;
        const QColor pen(c.enabled ? "#1890ff" : "#B4B4B4");
        // The box must stay inside the ring, since the enabled pen colour is close enough to the
        // ring's to be counted with it. Its farthest corner is about 48 pixels from the centre,
        // the ring's middle 55.25.
        const QRect digits(30, 50, 85, 45);
        // The comparison works both ways: with digits expected more than 20 pixels must match, and
        // for the muted dial 20 or fewer.
        EXPECT_EQ(CountColour(image, digits, pen) > 20, c.digits);
    }
}

TEST(Gauges, TheDialMutesOnALeftPressInsideItsCircleOnly)
{
    struct Press {
        QPoint at;
        Qt::MouseButton button;
        bool toggles;
    };
    // The second press is 52 pixels above the centre and still toggles; the corner press is about
    // 99 pixels away.
    const std::vector<Press> presses = {
        {{72, 72}, Qt::LeftButton, true},
        {{72, 20}, Qt::LeftButton, true},
        {{2, 2}, Qt::LeftButton, false}, // a corner, outside the circle
        {{72, 72}, Qt::RightButton, false},
    };
    for (const Press& p : presses) {
        // Each press gets a new dial, which starts unmuted, so isMute() afterwards tells directly
        // whether this press toggled it.
        QVolumeRoundDiaplayWidget dial;
        dial.resize(144, 144);
        QSignalSpy spy(&dial, &QVolumeRoundDiaplayWidget::volumeMute);
        QTest::mousePress(&dial, p.button, Qt::NoModifier, p.at);
        EXPECT_EQ(dial.isMute(), p.toggles) << p.at.x() << "," << p.at.y();
        // This check is fatal because the signal's argument is read from the spy's first entry
        // below.
        ASSERT_EQ(spy.count(), p.toggles ? 1 : 0);
        if (p.toggles) {
            EXPECT_TRUE(spy.at(0).at(0).toBool());
        }
    }
}

TEST(Gauges, ThePmPointerTurnsOverItsScale)
{
    struct PointerCase {
        int value;
        bool online;
        double screenAngle; // where the pointer points, counter-clockwise from 3 o'clock
    };
    const QColor red(255, 7, 5);
    const QColor grey("#B2B2B2");
    // The scale runs clockwise from 225 degrees over a span of 270, with 300 at its end: 0.9
    // degrees per unit. So 150 points to 225 - 135 = 90 and 300 to -45, which is 315. A value of
    // 450 stays at the end of the scale.
    const std::vector<PointerCase> cases = {
        {0, true, 225}, {150, true, 90}, {300, true, 315}, {450, true, 315}, {150, false, 90},
    };
    for (const PointerCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << (c.online ? " online" : " offline"));
        QCpuControl gauge;
        gauge.resize(166, 166);
        gauge.setAngleOffset(-45);
        gauge.setRadius(63);
        gauge.setPointerInset(3);
        gauge.setSpanAngle(270);
        gauge.setOnline(c.online);
        gauge.setValue(c.value);
        const QImage image = Render(&gauge);
        const QPointF centre(83, 83);
        EXPECT_TRUE(Near(PixelAt(image, centre, 40, c.screenAngle), c.online ? red : grey));
        EXPECT_FALSE(Near(PixelAt(image, centre, 40, c.screenAngle + 90), red)) << "one pointer";
        // The hub has the same colour online and offline. The tolerance of 40 still tells it from
        // the grey pointer, whose channels are 56 lower.
        EXPECT_TRUE(Near(image.pixelColor(83, 83), QColor(234, 234, 234))) << "the hub";
    }
    QCpuControl gauge;
    // A span beyond the full circle is limited to 360, neither refused nor wrapped round to 40.
    gauge.setSpanAngle(400);
    EXPECT_EQ(gauge.spanAngle(), 360);
}

TEST(Gauges, TheTemperatureReadOutShiftsItsDigitsAndGreysOffline)
{
    const QColor online("#d64539");
    const QColor offline("#B4B4B4");
    // Returns the rightmost column of the digits for one value, from a new read-out each time so
    // that no earlier state carries over. The search starts at column 61, left of the frame.
    const auto right = [&](int value, bool on) {
        QTemperatureWidget readout;
        readout.resize(70, 70);
        readout.setOnline(on);
        readout.setTemperature(value);
        // The digits' upper half: the unit sits lower, the frame further right.
        return RightmostColumn(Render(&readout), 12, 24, 62, on ? online : offline);
    };
    // The two-digit value is the baseline for the others. All the values measured end in 9, so the
    // same glyph forms the right edge and the difference in columns is the shift itself.
    const int two = right(19, true);
    // Without this stop, a result of -1 for no digits found would be used as a baseline.
    ASSERT_GT(two, 0);
    EXPECT_NEAR(right(9, true), two - 5, 1) << "below 10: 5 pixels left";
    EXPECT_NEAR(right(-9, true), two - 5, 1) << "negative values too";
    EXPECT_NEAR(right(109, true), two + 5, 1) << "100 and more: 5 pixels right";

    QTemperatureWidget readout;
    readout.resize(70, 70);
    readout.setTemperature(21);
    readout.setOnline(true);
    EXPECT_TRUE(Near(Render(&readout).pixelColor(0, 35), online)) << "the frame";
    // The same read-out is switched after it was painted, so this also checks that a later change
    // of state reaches the frame.
    readout.setOnline(false);
    EXPECT_TRUE(Near(Render(&readout).pixelColor(0, 35), offline));
}

// The two columns before a unit hold no ink of the digits, whatever font is at hand.
TEST(Gauges, DigitsEndBeforeTheirUnit)
{
    struct UnitCase {
        const char* gauge;
        // A function rather than a finished image, so that each widget is built and painted only
        // when its case runs.
        std::function<QImage()> render;
        QColor digits;
        int unitLeft;          // the unit's first column
        int top, bottom;       // the digits' rows
    };
    const std::vector<UnitCase> cases = {
        {"air conditioner's set temperature",
         [] {
             QAirconditionerDiaplayWidget display;
             display.resize(200, 110); // centre (99, 54): digits from (69, 10), the unit from column 110
             display.setTemperature(22);
             return Render(&display);
         },
         QColor("#272e36"), 110, 10, 58},
        {"PM2.5",
         [] {
             QCpuControl gauge;
             gauge.resize(166, 166);
             gauge.setOnline(true);
             gauge.setValue(11);
             return Render(&gauge);
         },
         QColor("#1fb04a"), 89, 105, 134},
    };
    for (const UnitCase& c : cases) {
        SCOPED_TRACE(c.gauge);
        const QImage image = c.render();
        // Covers the 38 columns before the gap, 70 to 107 for a unit at 110. It shows that digits
        // were drawn at all; otherwise the empty gap checked next would prove nothing.
        EXPECT_GT(CountColour(image, QRect(c.unitLeft - 40, c.top, 38, c.bottom - c.top + 1), c.digits), 0)
            << "digits drawn";
        // The gap is the last two columns before the unit, 108 and 109 for a unit at 110. The
        // height adds 1 because `bottom` is itself a row of the digits.
        EXPECT_EQ(CountColour(image, QRect(c.unitLeft - 2, c.top, 2, c.bottom - c.top + 1), c.digits), 0)
            << "the digits touch the unit";
    }
}

TEST(Gauges, TheIconButtonPaintsThePictureOfItsState)
{
    QTemporaryDir dir;
    // Each state has its own colour, so the centre pixel alone tells which picture was painted. No
    // check expects green: it would show that the button took itself for hovered.
    const std::vector<std::pair<const char*, QColor>> pictures = {
        {"_n", Qt::red}, {"_h", Qt::green}, {"_p", Qt::blue}, {"_d", Qt::yellow}};
    for (const auto& [suffix, colour] : pictures) {
        QImage picture(52, 52, QImage::Format_ARGB32);
        picture.fill(colour);
        ASSERT_TRUE(picture.save(dir.filePath(QString("full%1.png").arg(suffix))));
        // The second set of pictures is left without its _d file on purpose, for the last check of
        // this test.
        if (QString(suffix) != "_d") {
            ASSERT_TRUE(picture.save(dir.filePath(QString("nodis%1.png").arg(suffix))));
        }
    }
    QIconButton button;
    button.setGeometry(4000, 4000, 52, 52); // far from the pointer: not hovered
    EXPECT_EQ(Render(&button).pixelColor(26, 26).alpha(), 0) << "no pictures: nothing painted";

    button.setPixmaps("full", QDir(dir.path()));
    // The pictures are plain colours in a lossless format and of the button's own size, so the
    // colour is compared exactly here.
    EXPECT_EQ(Render(&button).pixelColor(26, 26), QColor(Qt::red));
    button.setDown(true);
    EXPECT_EQ(Render(&button).pixelColor(26, 26), QColor(Qt::blue));
    button.setDown(false);
    button.setEnabled(false);
    EXPECT_EQ(Render(&button).pixelColor(26, 26), QColor(Qt::yellow));

    // The button is still disabled. The new set must replace the old one entirely: a _d picture
    // left over from "full" would show yellow here.
    button.setPixmaps("nodis", QDir(dir.path()));
    EXPECT_EQ(Render(&button).pixelColor(26, 26).alpha(), 0) << "a missing _d picture paints nothing";
}

} // namespace

/*
 * Checks the on/off switch and the colour swatch button through mouse events, signals and the
 * pixels they paint. The switch tests cover jumping against sliding, the disabled state and the
 * colours taken from the skin. The swatch tests cover the stored colour, the legibility of its
 * code, and the colour dialog, which blocks inside click() and is therefore answered by a callback
 * set up beforehand. Pixel checks read fixed coordinates, so they depend on the sizes set in each
 * test.
 */
#include "ModalDriver.h"

#include <formkit/base/NxSetting.h>
#include <formkit/inputs/ColorSelector.h>
#include <formkit/inputs/NxSwitchButton.h>

#include <QApplication>
#include <QColorDialog>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

using NXGUI::NxSwitchButton;

namespace {

// Sends the events directly to the widget, so it need not be shown and the release may lie outside
// it. The press is always at (2, 2), inside the widget.
void click(QWidget* w, QPoint releaseAt)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPoint(2, 2), w->mapToGlobal(QPoint(2, 2)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, releaseAt, w->mapToGlobal(releaseAt), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

} // namespace

// Setting the state from code puts the thumb at its end at once and stays silent, unlike a click.
TEST(SwitchButton, SetToggleJumpsWithoutSignal)
{
    NxSwitchButton sw;
    QSignalSpy toggled(&sw, &NxSwitchButton::toggled);
    sw.setToggle(true, false);
    // The size comes after the state on purpose: the thumb's end depends on the width, so it has
    // to be worked out again for a switch that is already on.
    sw.resize(30, 15);
    sw.show(); // the size, and with it the thumb's end, arrives with the show
    ASSERT_TRUE(ModalDriver::WaitFor([&] { return sw.isVisible(); }));
    EXPECT_TRUE(sw.isToggled());
    // On a switch of 30 by 15 the thumb rests at 15 when on and at 2 when off.
    EXPECT_DOUBLE_EQ(sw.thumbX(), 15.0);
    sw.setToggle(false, false);
    EXPECT_DOUBLE_EQ(sw.thumbX(), 2.0);
    EXPECT_EQ(toggled.count(), 0);
    EXPECT_EQ(sw.cursor().shape(), Qt::PointingHandCursor);
}

TEST(SwitchButton, ReleaseTogglesAndSlides)
{
    NxSwitchButton sw;
    sw.resize(30, 15);
    QSignalSpy toggled(&sw, &NxSwitchButton::toggled);
    click(&sw, QPoint(100, 100)); // released outside still toggles
    // Must hold before the next line reads the first signal's argument.
    ASSERT_EQ(toggled.count(), 1);
    EXPECT_TRUE(toggled.first().first().toBool());
    EXPECT_TRUE(sw.isSliding());
    // The slide runs on real time, so the event loop has to turn until it ends, for two seconds at
    // most.
    ASSERT_TRUE(ModalDriver::WaitFor([&] { return !sw.isSliding(); }, 2000));
    EXPECT_DOUBLE_EQ(sw.thumbX(), 15.0);

    // Painted: track in the open colour, thumb white at the right end.
    const QImage image = sw.grab().toImage();
    // Row 7 is the middle of the 15 rows. Column 1 lies left of the thumb, which now starts at 15,
    // and column 20 lies within it.
    EXPECT_EQ(QColor(image.pixel(1, 7)), QColor(24, 144, 255));
    EXPECT_EQ(QColor(image.pixel(20, 7)), QColor(255, 255, 255));

    sw.setEnabled(false);
    click(&sw, QPoint(5, 5));
    // Still the one signal from before: a disabled switch ignores the click.
    EXPECT_EQ(toggled.count(), 1);
    // Disabled, the same switch faded: never a black box.
    const QImage disabled = sw.grab().toImage();
    EXPECT_NE(QColor(disabled.pixel(1, 7)), QColor(Qt::black));
    EXPECT_NE(QColor(disabled.pixel(20, 7)), QColor(Qt::black));
}

// A separate switch is built after each change of skin, so each is checked against the skin it was
// created under. The light skin comes last and stays set for later tests.
TEST(SwitchButton, CloseColourFollowsSkinType)
{
    NXGUI::NxSetting::GetInstance()->WriteValue(QStringLiteral("SkinStyle"), QStringLiteral("SkinFolder"),
                                                QStringLiteral("Dark"));
    NxSwitchButton dark;
    EXPECT_EQ(dark.normalCloseColor(), QColor(QStringLiteral("#808080")));
    NXGUI::NxSetting::GetInstance()->WriteValue(QStringLiteral("SkinStyle"), QStringLiteral("SkinFolder"),
                                                QStringLiteral("DustyBlue"));
    NxSwitchButton light;
    // A grey, not black: an off switch must not read as a hole in the light skin.
    EXPECT_EQ(light.normalCloseColor(), QColor(QStringLiteral("#788393")));
    // Disabled colours: the enabled ones faded (an unset colour fills black).
    EXPECT_EQ(light.disableOpenColor().rgb(), light.normalOpenColor().rgb());
    EXPECT_LT(light.disableOpenColor().alpha(), 255);
    // rgb() leaves the alpha out, so the hue is compared here and the fading is checked
    // separately.
    EXPECT_EQ(light.disableCloseColor().rgb(), light.normalCloseColor().rgb());
    EXPECT_LT(light.disableCloseColor().alpha(), 255);
}

TEST(ColorSelector, StoresOpaqueColourAndPicksTextColour)
{
    ColorSelector selector;
    selector.resize(80, 24);
    // No colour chosen is a state of its own, an invalid QColor, although the text then reads like
    // black.
    EXPECT_FALSE(selector.getColor().isValid());
    EXPECT_EQ(selector.colorText(), QStringLiteral("000000"));

    selector.setColor(QColor(255, 128, 0, 100));
    // The alpha of 100 is dropped and the stored colour is opaque. Its code is FF for 255, 80 for
    // 128 and 00 for 0.
    EXPECT_EQ(selector.getColor(), QColor(255, 128, 0, 255));
    EXPECT_EQ(selector.colorText(), QStringLiteral("FF8000"));

    const QImage image = selector.grab().toImage();
    // The corner belongs to the grey border, and the fill has begun by (2, 2).
    EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(180, 180, 180));
    EXPECT_EQ(QColor(image.pixel(2, 2)), QColor(255, 128, 0));
}

// The code on the swatch reads on every colour: white on a saturated red or
// blue (black letters blur there), black on light colours.
struct SwatchCase {
    QColor ground;
    QColor letters;
};

// GoogleTest finds this by the type of its argument and uses it to name the case in failure
// messages. It must stay in the same namespace as SwatchCase.
void PrintTo(const SwatchCase& c, std::ostream* out)
{
    *out << c.ground.name().toStdString() << " with " << c.letters.name().toStdString() << " letters";
}

class ColorSelectorText : public ::testing::TestWithParam<SwatchCase> {};

TEST_P(ColorSelectorText, DrawsTheCodeInTheColourThatReads)
{
    ColorSelector selector;
    selector.resize(60, 25);
    selector.setColor(GetParam().ground);
    const QImage image = selector.grab().toImage();
    // Letters are smoothed at their edges: a pixel nearer the letters' colour
    // than the swatch's is a letter's.
    auto distance = [](const QColor& a, const QColor& b) {
        // The squared distance is enough, as only two distances are compared and no root is
        // needed.
        const int r = a.red() - b.red(), g = a.green() - b.green(), bl = a.blue() - b.blue();
        return r * r + g * g + bl * bl;
    };
    int letterPixels = 0;
    // Skips two pixels on each side to leave out the border. Its grey of 180 is nearer to white
    // than to black, so on the black swatch it would count as letters.
    for (int y = 2; y < image.height() - 2; ++y) {
        for (int x = 2; x < image.width() - 2; ++x) {
            const QColor pixel(image.pixel(x, y));
            // On red with white letters, a smoothed pixel (255, 200, 200) is 6050 from white and
            // 80000 from red, so it counts. Black letters there would be nearer to red and would
            // not.
            letterPixels += distance(pixel, GetParam().letters) < distance(pixel, GetParam().ground) ? 1 : 0;
        }
    }
    EXPECT_GT(letterPixels, 20) << qPrintable(selector.colorText());
}

INSTANTIATE_TEST_SUITE_P(Swatches, ColorSelectorText,
                         ::testing::Values(SwatchCase{QColor(255, 0, 0), Qt::white},
                                           SwatchCase{QColor(120, 0, 0), Qt::white},
                                           SwatchCase{QColor(24, 144, 255), Qt::white},
                                           SwatchCase{QColor(0, 0, 0), Qt::white},
                                           SwatchCase{QColor(255, 128, 0), Qt::black},
                                           SwatchCase{QColor(255, 255, 255), Qt::black},
                                           SwatchCase{QColor(255, 255, 0), Qt::black}),
                         [](const ::testing::TestParamInfo<SwatchCase>& info) {
                             // Test names allow no "#", so "#ff0000" becomes FF0000. Two cases
                             // with the same ground would clash.
                             return info.param.ground.name().mid(1).toUpper().toStdString();
                         });

TEST(ColorSelector, ClickOpensColourDialogAndKeepsOnlyAChoice)
{
    ColorSelector selector;
    selector.setColor(QColor(10, 20, 30));

    // Cancelled: nothing changes.
    ModalDriver::WhenModal([](QWidget* modal) {
        auto* dialog = qobject_cast<QColorDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->currentColor(), QColor(10, 20, 30));
        // A colour is picked before cancelling, to show that a choice in the dialog does not reach
        // the selector until it is accepted.
        dialog->setCurrentColor(QColor(200, 100, 50));
        dialog->reject();
    });
    // Returns only once the dialog has closed, so the callback has to be in place before this
    // call.
    selector.click();
    EXPECT_EQ(selector.getColor(), QColor(10, 20, 30));

    // Accepted: the colour chosen is kept.
    ModalDriver::WhenModal([](QWidget* modal) {
        auto* dialog = qobject_cast<QColorDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->setCurrentColor(QColor(200, 100, 50));
        dialog->accept();
    });
    selector.click();
    EXPECT_EQ(selector.getColor(), QColor(200, 100, 50));
    // 200, 100 and 50 are C8, 64 and 32 in hexadecimal.
    EXPECT_EQ(selector.colorText(), QStringLiteral("C86432"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The parent, and the selector with it, is deleted from within the dialog's event loop while
// click() is still running. Nothing that follows the dialog in there may use the selector's
// members.
TEST(ColorSelector, TableDroppedWhileTheColourDialogIsOpen)
{
    // Has no owner in the test because the callback deletes it.
    auto* table = new QWidget;
    QPointer<ColorSelector> selector = new ColorSelector(table);
    ModalDriver::WhenModal([table](QWidget*) { delete table; });
    selector->click();
    // The guarded pointer turns null when the parent's deletion takes the selector along.
    EXPECT_TRUE(selector.isNull());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

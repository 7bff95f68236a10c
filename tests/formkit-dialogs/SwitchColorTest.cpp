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

TEST(SwitchButton, SetToggleJumpsWithoutSignal)
{
    NxSwitchButton sw;
    QSignalSpy toggled(&sw, &NxSwitchButton::toggled);
    sw.setToggle(true, false);
    sw.resize(30, 15);
    sw.show(); // the size, and with it the thumb's end, arrives with the show
    ASSERT_TRUE(ModalDriver::WaitFor([&] { return sw.isVisible(); }));
    EXPECT_TRUE(sw.isToggled());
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
    ASSERT_EQ(toggled.count(), 1);
    EXPECT_TRUE(toggled.first().first().toBool());
    EXPECT_TRUE(sw.isSliding());
    ASSERT_TRUE(ModalDriver::WaitFor([&] { return !sw.isSliding(); }, 2000));
    EXPECT_DOUBLE_EQ(sw.thumbX(), 15.0);

    // Painted: track in the open colour, thumb white at the right end.
    const QImage image = sw.grab().toImage();
    EXPECT_EQ(QColor(image.pixel(1, 7)), QColor(24, 144, 255));
    EXPECT_EQ(QColor(image.pixel(20, 7)), QColor(255, 255, 255));

    sw.setEnabled(false);
    click(&sw, QPoint(5, 5));
    EXPECT_EQ(toggled.count(), 1);
}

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
    EXPECT_FALSE(light.disableOpenColor().isValid());
}

TEST(ColorSelector, StoresOpaqueColourAndPicksTextColour)
{
    ColorSelector selector;
    selector.resize(80, 24);
    EXPECT_FALSE(selector.getColor().isValid());
    EXPECT_EQ(selector.colorText(), QStringLiteral("000000"));

    selector.setColor(QColor(255, 128, 0, 100));
    EXPECT_EQ(selector.getColor(), QColor(255, 128, 0, 255));
    EXPECT_EQ(selector.colorText(), QStringLiteral("FF8000"));

    const QImage image = selector.grab().toImage();
    EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(180, 180, 180));
    EXPECT_EQ(QColor(image.pixel(2, 2)), QColor(255, 128, 0));
}

TEST(ColorSelector, ClickOpensColourDialogAndKeepsOnlyAChoice)
{
    ColorSelector selector;
    selector.setColor(QColor(10, 20, 30));

    // Cancelled: nothing changes.
    ModalDriver::WhenModal([](QWidget* modal) {
        auto* dialog = qobject_cast<QColorDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->currentColor(), QColor(10, 20, 30));
        dialog->setCurrentColor(QColor(200, 100, 50));
        dialog->reject();
    });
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
    EXPECT_EQ(selector.colorText(), QStringLiteral("C86432"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(ColorSelector, TableDroppedWhileTheColourDialogIsOpen)
{
    auto* table = new QWidget;
    QPointer<ColorSelector> selector = new ColorSelector(table);
    ModalDriver::WhenModal([table](QWidget*) { delete table; });
    selector->click();
    EXPECT_TRUE(selector.isNull());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

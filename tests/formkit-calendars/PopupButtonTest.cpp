// The pop-up button: opens centred under itself, closes without reopening, and
// keeps a widget to show whatever happens to the one it was given.
#include "CalendarDriver.h"

#include <formkit/inputs/NxPopupButton.h>

#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Opens the protected pop-up calls to the test.
class PopupButton : public NXGUI::NxPopupButton {
public:
    using NxPopupButton::hidePopup;
    using NxPopupButton::NxPopupButton;
    using NxPopupButton::showPopup;
};

class PopupButtonTest : public CalendarDriver::ControlInWindow<PopupButton> {
protected:
    void SetUp() override
    {
        ControlInWindow::SetUp();
        button = control;
        content = new QLabel("content");
        content->setFixedSize(100, 60);
        button->SetPopupWidget(content);
    }

    QWidget* Container() { return content ? content->parentWidget() : nullptr; }

    PopupButton* button = nullptr;
    QPointer<QLabel> content;
};

TEST_F(PopupButtonTest, OpensCentredUnderTheButton)
{
    QTest::mouseClick(button, Qt::LeftButton);
    QWidget* container = Container();
    ASSERT_TRUE(container && container->isVisible());
    EXPECT_TRUE(container->isWindow());
    // Button middle at 100 + 20 + 115 = 235, bottom at 600 + 20 + 28 = 648.
    EXPECT_EQ(container->geometry(), QRect(185, 648, 100, 60));
    EXPECT_TRUE(content->isVisible());
    EXPECT_FALSE(button->isDown());

    // Opening again only moves it under the button.
    window.move(250, 500);
    QApplication::processEvents();
    button->showPopup();
    EXPECT_TRUE(container->isVisible());
    EXPECT_EQ(container->geometry().topLeft(), button->mapToGlobal(QPoint(115, 28)) - QPoint(50, 0));
}

TEST_F(PopupButtonTest, PressOnTheButtonClosesWithoutReopening)
{
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(Container()->isVisible());
    PressOnWindow(QPoint(140, 34));
    EXPECT_FALSE(Container()->isVisible());
    EXPECT_TRUE(Container()->testAttribute(Qt::WA_NoMouseReplay)) << "the closing press is not replayed";
}

TEST_F(PopupButtonTest, PressOutsideClosesAndIsReplayed)
{
    QTest::mouseClick(button, Qt::LeftButton);
    PressOnWindow(QPoint(10, 90));
    EXPECT_FALSE(Container()->isVisible());
    EXPECT_FALSE(Container()->testAttribute(Qt::WA_NoMouseReplay));
}

TEST_F(PopupButtonTest, KeysOnTheButtonClose)
{
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(Container()->isVisible());
        QTest::keyClick(button, key);
        EXPECT_FALSE(Container()->isVisible()) << key;
    }
    QTest::keyClick(button, Qt::Key_A);
    EXPECT_FALSE(Container()->isVisible());
}

TEST_F(PopupButtonTest, ASecondWidgetReplacesAndDeletesTheFirst)
{
    QWidget* container = Container();
    auto* second = new QLabel("second");
    second->setFixedSize(120, 40);
    button->SetPopupWidget(second);
    EXPECT_TRUE(content.isNull()) << "the first widget is deleted";
    EXPECT_EQ(second->parentWidget(), container);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(second->isVisible());
}

TEST_F(PopupButtonTest, SurvivesItsWidgetDeletedFromOutside)
{
    QWidget* container = Container();
    delete content;
    // An empty widget takes the place; the next opening shows it.
    QList<QWidget*> hosted = container->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(hosted.size(), 1);
    button->showPopup();
    EXPECT_TRUE(container->isVisible());
    EXPECT_TRUE(hosted.first()->isVisible());
    button->hidePopup();
    EXPECT_FALSE(container->isVisible());
}

TEST(PopupButtonLifetime, DiesWithItsWidget)
{
    // The hosted widget dies with the button; its container must not try to
    // rebuild itself while it is being destroyed.
    QPointer<QLabel> content = new QLabel("content");
    {
        NXGUI::NxPopupButton button;
        button.SetPopupWidget(content);
        button.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    }
    EXPECT_TRUE(content.isNull());

    // Also when it was never shown, and right after a widget was replaced.
    auto* button = new NXGUI::NxPopupButton();
    button->SetPopupWidget(new QLabel("a"));
    button->SetPopupWidget(new QLabel("b"));
    delete button;
}

} // namespace

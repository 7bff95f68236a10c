/*
 * Clicks the headers of a FolderBar and compares where headers and sections come to rest, which
 * section is current and which headers carry a border. Three of the tests share a bar of 200 by
 * 300 with sections A, B and C; the others build their own. A click starts a slide, so positions
 * are compared only after a header has reached its final y. The last test works on a picture of
 * the bar instead, counting the red pixels of a closed section.
 */
#include "ModalDriver.h"

#include <formkit/inputs/FolderBar.h>

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QPalette>

#include <gtest/gtest.h>

namespace {

struct Bar {
    Bar()
    {
        bar.resize(200, 300);
        for (const char* title : {"A", "B", "C"}) {
            auto* w = new QLabel(QString::fromLatin1(title));
            widgets.append(w);
            bar.addItem(w, QString::fromLatin1(title));
        }
        // Collected once, before any click, so that index i means the same section in headers and
        // widgets throughout a test.
        headers = bar.findChildren<QAbstractButton*>();
        bar.show();
    }
    void click(int i) { headers[i]->click(); }
    // Waits for the slide to bring the sections to their places (bounded).
    bool settleAt(int header, int y)
    {
        // Gives false if the header has not arrived within 5000 ms, so a stuck slide fails the
        // test rather than hanging it.
        const bool there = ModalDriver::WaitFor([=] { return headers[header]->y() == y; }, 5000);
        ModalDriver::WaitFor([] { return false; }, 30); // let the sibling animations finish their tick
        return there;
    }
    QList<bool> borders() const
    {
        QList<bool> list;
        // A header on which the property was never set reads as false.
        for (auto* h : headers)
            list.append(h->property("hasBottomBorder").toBool());
        return list;
    }

    FolderBar bar;
    QList<QWidget*> widgets;
    QList<QAbstractButton*> headers;
};

} // namespace

TEST(FolderBar, InitialLayout)
{
    Bar b;
    EXPECT_EQ(b.headers[0]->geometry(), QRect(0, 0, 200, 30));
    // The open section gets what the three headers leave: 300 - 3 * 30 = 210. Header B then starts
    // at 30 + 210 = 240 and C at 270.
    EXPECT_EQ(b.widgets[0]->geometry(), QRect(0, 30, 200, 210));
    EXPECT_EQ(b.headers[1]->y(), 240);
    EXPECT_EQ(b.headers[2]->y(), 270);
    EXPECT_EQ(b.bar.currentIndex(), 0);
    EXPECT_EQ(b.borders(), QList<bool>({true, false, false}));
}

TEST(FolderBar, SwitchingSlidesAndReturnsToPrevious)
{
    Bar b;
    b.click(2);
    // With the last section open all headers stack at the top, at 0, 30 and 60, and its widget
    // starts at 90.
    ASSERT_TRUE(b.settleAt(2, 60));
    EXPECT_EQ(b.headers[1]->y(), 30);
    EXPECT_EQ(b.headers[2]->y(), 60);
    EXPECT_EQ(b.widgets[2]->y(), 90);
    EXPECT_EQ(b.bar.currentIndex(), 2);
    EXPECT_EQ(b.borders(), QList<bool>({false, false, true}));

    b.click(2); // the open header reopens the previous section
    ASSERT_TRUE(b.settleAt(2, 270));
    EXPECT_EQ(b.bar.currentIndex(), 0);
    EXPECT_EQ(b.headers[1]->y(), 240);
    EXPECT_EQ(b.headers[2]->y(), 270);
    // Header C keeps its border after its section has closed, beside that of the open A.
    EXPECT_EQ(b.borders(), QList<bool>({true, false, true}));

    b.click(0);
    // Checked before the slide has settled: the index changes with the click itself. A was open,
    // so its click goes back to C, the section open before it.
    EXPECT_EQ(b.bar.currentIndex(), 2);
    ASSERT_TRUE(b.settleAt(2, 60));
}

TEST(FolderBar, SingleSectionStaysOpen)
{
    FolderBar bar;
    bar.resize(100, 100);
    bar.addItem(new QLabel(QStringLiteral("only")), QStringLiteral("Only"));
    // There is no previous section to go back to, so the click must leave the only one open and
    // its header checked.
    bar.findChild<QAbstractButton*>()->click();
    EXPECT_EQ(bar.currentIndex(), 0);
    EXPECT_TRUE(bar.findChild<QAbstractButton*>()->isChecked());
}

TEST(FolderBar, ClickDuringSlideEndsInPlace)
{
    Bar b;
    b.click(2);
    // The condition never holds, so this just lets 60 ms of the slide pass before the second
    // click.
    ModalDriver::WaitFor([] { return false; }, 60);
    b.click(1);
    ASSERT_TRUE(b.settleAt(1, 30));
    ASSERT_TRUE(b.settleAt(2, 270));
    EXPECT_EQ(b.bar.currentIndex(), 1);
    EXPECT_EQ(b.headers[1]->y(), 30);
    EXPECT_EQ(b.widgets[1]->y(), 60);
    EXPECT_EQ(b.headers[2]->y(), 270);
}

// The open section's widget need not be opaque: where it draws nothing (the gap
// between a search field and its tree), the closed section lying under it must
// not show through.
TEST(FolderBar, ClosedSectionDoesNotShowThroughTheOpenOne)
{
    FolderBar bar;
    bar.resize(200, 300);
    auto* below = new QLabel(QStringLiteral("below"));
    below->setAutoFillBackground(true);
    QPalette red = below->palette();
    red.setColor(QPalette::Window, Qt::red);
    below->setPalette(red);
    bar.addItem(below, QStringLiteral("A"));
    bar.addItem(new QWidget(), QStringLiteral("B")); // draws nothing of its own
    bar.show();
    QList<QAbstractButton*> headers = bar.findChildren<QAbstractButton*>();
    headers[1]->click();
    ASSERT_TRUE(ModalDriver::WaitFor([&] { return headers[1]->y() == 30; }, 5000));
    ModalDriver::WaitFor([] { return false; }, 30);

    const QImage shot = bar.grab().toImage();
    int redPixels = 0;
    // Starts at 60, below the two headers of 30 each, where the open section B lies over the red
    // A.
    for (int y = 60; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            redPixels += QColor(shot.pixel(x, y)) == QColor(Qt::red);
    EXPECT_EQ(redPixels, 0);

    // Going back shows it again.
    headers[0]->click();
    ASSERT_TRUE(ModalDriver::WaitFor([&] { return headers[1]->y() == 270; }, 5000));
    ModalDriver::WaitFor([] { return false; }, 30);
    EXPECT_TRUE(below->isVisible());
    // With A open its widget covers y 30 to 270. The point (100, 100) lies above the label's
    // vertically centred text, so it shows plain background.
    EXPECT_EQ(QColor(bar.grab().toImage().pixel(100, 100)), QColor(Qt::red));
}

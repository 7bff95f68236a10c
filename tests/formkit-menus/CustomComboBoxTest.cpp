// The custom combo box: where its pop-up opens, the keys that close it, the
// container it is handed, and its tooltip for long texts.
#include "MenuTestKit.h"

#include <gtest/gtest.h>

#include <formkit/menus/NxComboBoxPopupContainer.h>
#include <formkit/menus/NxCustomComboBox.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {

// One placement with its outcome. Below, the top is y + 30 - 1: a box at y 100 gives 129. Above,
// the last row is the box's top row: for y 621 and height 300 the top is 621 + 1 - 300 = 322. On
// the screen starting at y 521, 101 rows are left above and 150 below, so the container goes
// below, cut to 150. A box at x 700 on a screen 800 wide has its container moved left to 800 - 200
// = 600.
struct PlaceCase {
    const char* name;
    QList<QRect> screens;
    QRect box; // global
    int popupHeight;
    QRect expected; // the container's global geometry
};

// gtest finds this by argument-dependent lookup and prints the case's name in a failure instead of
// its raw bytes.
void PrintTo(const PlaceCase& c, std::ostream* os)
{
    *os << c.name;
}

// Box 200 x 30; the container goes to (x, box bottom - 1) below, or ends on
// the box's top row above.
const PlaceCase kPlaces[] = {
    {"RoomBelow", {QRect(0, 0, 800, 600)}, QRect(100, 100, 200, 30), 300, QRect(100, 129, 200, 300)},
    {"MoreRoomAbove", {QRect(0, 0, 1000, 800)}, QRect(100, 621, 200, 30), 300, QRect(100, 322, 200, 300)},
    {"EnoughRoomBelowStaysBelow", {QRect(0, 0, 1000, 800)}, QRect(100, 371, 200, 30), 300, QRect(100, 400, 200, 300)},
    {"FitsNowhereCutToTheLargerRoom",
     {QRect(0, 521, 800, 279)},
     QRect(100, 621, 200, 30),
     300,
     QRect(100, 650, 200, 150)},
    {"PastTheRightEdge", {QRect(0, 0, 800, 600)}, QRect(700, 100, 200, 30), 100, QRect(600, 129, 200, 100)},
    {"WiderThanTheScreen", {QRect(0, 0, 150, 600)}, QRect(-20, 100, 200, 30), 100, QRect(0, 129, 150, 100)},
    {"OffsetSecondScreen",
     {QRect(0, 0, 800, 600), QRect(800, 0, 1024, 768)},
     QRect(1600, 700, 200, 30),
     300,
     QRect(1600, 401, 200, 300)},
};

class Placement : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(Placement, ContainerGeometry)
{
    const PlaceCase& c = GetParam();
    // Declared before the box, so the areas are in force when the container is placed and are
    // removed only after the box is gone.
    MenuTest::FakeScreens screens(c.screens);
    NXGUI::NxCustomComboBox box;
    box.setGeometry(c.box);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    auto* container = new NXGUI::NxComboBoxPopupContainer;
    // Only the height counts: the expected widths are the box's 200, or 150 on the screen that is
    // narrower than the box.
    container->resize(50, c.popupHeight);
    box.SetPopupContainer(container);
    box.showPopup();
    ASSERT_TRUE(container->isVisible());
    EXPECT_EQ(container->geometry(), c.expected);
    // Opening again only places it again.
    box.showPopup();
    EXPECT_EQ(container->geometry(), c.expected);
    box.hidePopup();
    EXPECT_FALSE(container->isVisible());
}

// The case names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Screens, Placement, ::testing::ValuesIn(kPlaces),
                         [](const ::testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

// A box with a container, shown.
struct Box {
    Box()
    {
        box.resize(200, 30);
        box.move(100, 100);
        box.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&box));
        container = new NXGUI::NxComboBoxPopupContainer;
        container->resize(200, 100);
        box.SetPopupContainer(container);
    }
    NXGUI::NxCustomComboBox box;
    // A QPointer, because the box may delete the container when it is handed another one; it then
    // reads null.
    QPointer<NXGUI::NxComboBoxPopupContainer> container;
};

class ClosingKey : public ::testing::TestWithParam<Qt::Key> {};

TEST_P(ClosingKey, ClosesAndIsConsumedOpenOrClosed)
{
    Box b;
    b.box.showPopup();
    ASSERT_TRUE(b.container->isVisible());
    // Sent with sendEvent, whose return value tells whether the key was consumed; QTest::keyClick
    // would not say.
    QKeyEvent open(QEvent::KeyPress, GetParam(), Qt::NoModifier);
    EXPECT_TRUE(QApplication::sendEvent(&b.box, &open));
    EXPECT_FALSE(b.container->isVisible());

    // Closed, and on an editable box: the key still goes no further.
    b.box.setEditable(true);
    // The line edit exists only once the box is editable. It would emit returnPressed if Return or
    // Enter were passed on to it.
    QSignalSpy returned(b.box.lineEdit(), &QLineEdit::returnPressed);
    QKeyEvent closed(QEvent::KeyPress, GetParam(), Qt::NoModifier);
    EXPECT_TRUE(QApplication::sendEvent(&b.box, &closed));
    EXPECT_EQ(returned.count(), 0);
    EXPECT_FALSE(b.container->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Keys, ClosingKey, ::testing::Values(Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter));

TEST(CustomComboBox, OpensItsContainerOnAClickOrAKey)
{
    Box b;
    QTest::mouseClick(&b.box, Qt::LeftButton);
    EXPECT_TRUE(b.container->isVisible());
    // Closed first, so that the F4 check cannot pass on the container the click opened.
    b.box.hidePopup();
    QTest::keyClick(&b.box, Qt::Key_F4);
    EXPECT_TRUE(b.container->isVisible());
    b.box.hidePopup();
}

TEST(CustomComboBox, WithoutAContainerNothingOpens)
{
    NXGUI::NxCustomComboBox box;
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    box.showPopup();
    QTest::mouseClick(&box, Qt::LeftButton);
    QTest::keyClick(&box, Qt::Key_F4);
    EXPECT_EQ(box.GetPopupContainer(), nullptr);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(box.view()->isVisible(), false) << "Qt's own list never shows";
}

TEST(CustomComboBox, SettingContainers)
{
    Box b;
    // A null container is ignored; it does not remove the one in place.
    b.box.SetPopupContainer(nullptr);
    EXPECT_EQ(b.box.GetPopupContainer(), b.container.data());
    // The same container again stays in place.
    b.box.SetPopupContainer(b.container);
    // Treating the same pointer as a replacement would delete the container just handed in. The
    // test stops here in that case, as the lines below use it.
    ASSERT_FALSE(b.container.isNull());
    EXPECT_EQ(b.box.GetPopupContainer(), b.container.data());
    b.box.showPopup();
    EXPECT_TRUE(b.container->isVisible());

    // Another container replaces it: the old one goes, the new one is the box's child, hidden.
    QWidget elsewhere;
    auto* next = new NXGUI::NxComboBoxPopupContainer(&elsewhere);
    // Shown and owned by another widget on purpose: the box has to take it over and hide it.
    next->show();
    b.box.SetPopupContainer(next);
    // No event loop runs since the call, so the old container was deleted at once and not merely
    // scheduled for deletion.
    EXPECT_TRUE(b.container.isNull());
    EXPECT_EQ(next->parentWidget(), &b.box);
    EXPECT_FALSE(next->isVisible());
    // QWidget::setParent without flags resets the window flags, so taking the container over must
    // keep or restore the pop-up ones.
    EXPECT_EQ(next->windowFlags() & Qt::Popup, Qt::Popup);
}

TEST(AutoTooltip, FromNoneToTheTextToCommaLines)
{
    MenuTest::FakeScreens screens({QRect(0, 0, 600, 400)});
    NXGUI::NxCustomComboBox box;
    box.resize(200, 30);
    const QFontMetrics fm(box.font());
    box.setToolTip("earlier");
    // A text that fits clears the tooltip, even one set by hand before.
    box.SetAutoTooltip("Wall 1");
    EXPECT_EQ(box.toolTip(), QString());

    QString medium = "Wall 1";
    // Grows the text to at least 172 pixels, the box's width less 28, where it no longer counts as
    // fitting and the tooltip repeats it unchanged.
    while (fm.boundingRect(medium).width() < 200 - 28)
        medium += ", Wall";
    box.SetAutoTooltip(medium);
    EXPECT_EQ(box.toolTip(), medium);

    QStringList names;
    // At 1400 pixels or more, on a screen 600 wide, the text has to be broken into several lines.
    for (int i = 0; fm.boundingRect(names.join(", ")).width() < 1400; ++i)
        names << QString("Decoder %1").arg(i);
    // An empty part adds nothing, not even its comma.
    const QString longText = names.join(", ").replace("Decoder 3,", "Decoder 3,,");
    box.SetAutoTooltip(longText);
    const QStringList lines = box.toolTip().split('\n');
    ASSERT_GE(lines.size(), 2);
    for (int i = 0; i < lines.size(); ++i) {
        if (i + 1 < lines.size()) {
            EXPECT_TRUE(lines[i].endsWith(',')) << lines[i].toStdString();
            // A line is broken only after a comma and only once it is at least 500 pixels wide;
            // the last line takes what remains.
            EXPECT_GE(fm.boundingRect(lines[i]).width(), 500);
        } else {
            EXPECT_FALSE(lines[i].endsWith(','));
        }
    }
    // The broken form drops the space after each comma along with the empty part: "Decoder 0,
    // Decoder 1" becomes "Decoder 0,Decoder 1".
    EXPECT_EQ(lines.join(""), names.join(","));
}

} // namespace

// Actions with a three-state check mark from the skin, and the menu that
// keeps its bottom edge on the screen.
#include "MenuTestKit.h"

#include <gtest/gtest.h>

#include <formkit/base/CommonFun.h>
#include <formkit/menus/NxAction.h>
#include <formkit/menus/NxMenu.h>

#include <QImage>
#include <QTest>

namespace {

// Brings icons to one size and one pixel format, so that comparing two images compares their
// pixels and cannot fail on the format alone.
QImage IconImage(const QIcon& icon)
{
    return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Takes the expected picture from the current skin and through the same QIcon rendering as the
// action's icon, so both sides are scaled alike.
QImage Picture(const char* file)
{
    return IconImage(QIcon(QPixmap(NXGUI::CommonFun::GetSkinPath("NxGui/CheckBox", file))));
}

// The state passed in is set and the state read back is stored. They differ only for a partial
// state on an entry without a sub menu, which is kept as checked.
struct StateCase {
    const char* name;
    bool hasSubMenu;
    Qt::CheckState set;
    Qt::CheckState stored;
    const char* picture;
};

// gtest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const StateCase& c, std::ostream* os)
{
    *os << c.name;
}

class ActionState : public ::testing::TestWithParam<StateCase> {};

TEST_P(ActionState, StoresTheStateAndShowsItsPicture)
{
    const StateCase& c = GetParam();
    NXGUI::NxAction action("Wall 1");
    // A new action reports Unchecked but has no icon yet. The first SetCheckState() brings the
    // picture, even when it sets Unchecked again.
    EXPECT_TRUE(action.icon().isNull());
    EXPECT_EQ(action.CheckState(), Qt::Unchecked);
    // The flag has to come before the state, because SetCheckState() consults it at the moment of
    // the call.
    action.SetHasSubMenu(c.hasSubMenu);
    action.SetCheckState(c.set);
    EXPECT_EQ(action.CheckState(), c.stored);
    // Two null images compare equal, so without this check a missing icon would match a missing
    // picture file.
    ASSERT_FALSE(action.icon().isNull());
    EXPECT_EQ(IconImage(action.icon()), Picture(c.picture));
    EXPECT_FALSE(action.isCheckable()) << "QAction's own check state is not touched";
}

INSTANTIATE_TEST_SUITE_P(States, ActionState,
                         ::testing::Values(StateCase{"Unchecked", false, Qt::Unchecked, Qt::Unchecked,
                                                     "unselect-n.svg"},
                                           StateCase{"Checked", false, Qt::Checked, Qt::Checked, "select-n.svg"},
                                           StateCase{"PartialOnAPlainEntryIsChecked", false, Qt::PartiallyChecked,
                                                     Qt::Checked, "select-n.svg"},
                                           StateCase{"PartialOnASubMenuEntry", true, Qt::PartiallyChecked,
                                                     Qt::PartiallyChecked, "indeterminate-n.svg"}),
                         [](const ::testing::TestParamInfo<StateCase>& info) { return std::string(info.param.name); });

TEST(Action, FlagTakesEffectAtTheNextStateAndOddValuesKeepTheIcon)
{
    NXGUI::NxAction action;
    // The flag is still off, so the partial state is stored as checked. Switching the flag on does
    // not revise that; only the next SetCheckState() does.
    action.SetCheckState(Qt::PartiallyChecked);
    action.SetHasSubMenu(true);
    EXPECT_TRUE(action.HasSubMenu());
    EXPECT_EQ(action.CheckState(), Qt::Checked);
    EXPECT_EQ(IconImage(action.icon()), Picture("select-n.svg"));
    action.SetCheckState(Qt::PartiallyChecked);
    EXPECT_EQ(IconImage(action.icon()), Picture("indeterminate-n.svg"));
    // 3 is not a Qt::CheckState value. It is stored as given, but no picture belongs to it, so the
    // indeterminate one stays.
    action.SetCheckState(Qt::CheckState(3));
    EXPECT_EQ(action.CheckState(), Qt::CheckState(3));
    EXPECT_EQ(IconImage(action.icon()), Picture("indeterminate-n.svg"));
}

TEST(Action, MissingSkinGivesAnEmptyIcon)
{
    // The skin version is global and Picture() depends on it, so it is saved here and put back at
    // the end for the tests that follow.
    const QString skin = NXGUI::GetSkinVersion();
    NXGUI::SetSkinVersion("NoSuchSkin");
    NXGUI::NxAction action;
    action.SetCheckState(Qt::Checked);
    EXPECT_TRUE(action.icon().isNull());
    NXGUI::SetSkinVersion(skin);
}

struct MoveCase {
    const char* name;
    QPoint at;
    int expectedTop; // -1: where Qt put it
};

void PrintTo(const MoveCase& c, std::ostream* os)
{
    *os << c.name;
}

class MenuMove : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MenuMove, BottomEdgeStaysOnTheScreen)
{
    const MoveCase& c = GetParam();
    // The simulated screen is 400 high, so its last row is 399.
    MenuTest::FakeScreens screens({QRect(0, 0, 800, 400)});
    NXGUI::NxMenu menu;
    for (int i = 0; i < 8; ++i)
        menu.addAction(QString("Entry %1").arg(i));
    // A fixed height keeps the result independent of font and style. Opened at y = 300 the menu
    // would end at 550, so it moves up to 400 - 250 = 150; opened at 100 it ends at 350 and stays.
    menu.setFixedHeight(250);
    menu.popup(c.at);
    ASSERT_TRUE(MenuTest::WaitFor([&] { return menu.isVisible(); }));
    EXPECT_EQ(menu.geometry().left(), c.at.x());
    EXPECT_EQ(menu.geometry().top(), c.expectedTop < 0 ? c.at.y() : c.expectedTop);
    menu.hide();
}

// Qt itself keeps the menu on the real (800 x 600) screen; the kit's menu keeps
// it above the available area's bottom (399 here).
INSTANTIATE_TEST_SUITE_P(Places, MenuMove,
                         ::testing::Values(MoveCase{"OverTheBottomMovesUp", QPoint(100, 300), 150},
                                           MoveCase{"FitsStays", QPoint(100, 100), -1},
                                           MoveCase{"LeftEdgeIsNotItsBusiness", QPoint(0, 120), -1}),
                         [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

} // namespace

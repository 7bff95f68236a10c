// Title bar: module tabs in step with the page stack (opened from the home page's
// buttons, clicked, closed), elided tab names, and the stored maximised state.
#include "MainPage/HomePageDlg.h"
#include "MainPage/MainDlg.h"
#include "MainPage/ModuleButton.h"
#include "MainPage/TitleBar.h"
#include "MainPage/ToolButton.h"
#include "ShownWindow.h"
#include "StartupSteps.h"

#include <formkit/base/NxSetting.h>
#include <formkit/inputs/PicButton.h>
#include <host/PlatSvrMgr.h>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QDir>
#include <QScreen>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QTest>

#include <memory>

namespace {

// The window as the program builds it: in the application directory, so that the
// home page reads the shipped application list.
class TitleBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_oldDir = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(VELMORA_APP_BIN_DIR));
        NXGUI::NxSetting::GetInstance()->WriteValue("SkinStyle", "SkinFolder", "DustyBlue");
    }
    void TearDown() override
    {
        m_dlg.Reset();
        QDir::setCurrent(m_oldDir);
    }
    CMainDlg* Build() { return m_dlg.Build(); }

    CTitleBar* Bar() const { return m_dlg->TitleBar(); }
    int Page() const { return m_dlg->Pages()->currentIndex(); }
    // Page indices of the highlighted tabs.
    QList<int> Highlighted() const
    {
        QList<int> on;
        for (ModuleButton* tab : Bar()->findChildren<ModuleButton*>())
            if (tab->isSelected())
                on << tab->index();
        return on;
    }
    // Page indices of the visible tabs, left to right.
    QList<int> Row() const
    {
        Bar()->layout()->activate();
        QMap<int, int> byX;
        for (ModuleButton* tab : Bar()->findChildren<ModuleButton*>())
            if (tab->isVisible())
                byX.insert(tab->mapTo(Bar(), QPoint(0, 0)).x(), tab->index());
        return byX.values();
    }

    // One step of the operator.
    void Step(char action, int index)
    {
        switch (action) {
        case 'o': { // the home page's button of that page, or the window for a page without one
            ToolButton* button = nullptr;
            for (ToolButton* b : m_dlg->HomePage()->findChildren<ToolButton*>())
                if (b->index() == index)
                    button = b;
            if (button)
                QTest::mouseClick(button, Qt::LeftButton);
            else
                m_dlg->sltChangePage(index);
            break;
        }
        case 'c': // click on the tab's name
            QTest::mouseClick(Bar()->tab(index), Qt::LeftButton, Qt::NoModifier, QPoint(40, 12));
            break;
        case 'x': // click on the tab's close box
            QTest::mouseClick(Bar()->tab(index), Qt::LeftButton, Qt::NoModifier, Bar()->tab(index)->CloseRect().center());
            break;
        case 'h':
            QTest::mouseClick(Bar()->findChild<PicButton*>("HomeButton"), Qt::LeftButton);
            break;
        }
    }

    QString m_oldDir;
    ShownWindow m_dlg;
};

struct TabStep {
    char action; // o open, c click tab, x close tab, h home button
    int index;
    int page;             // current page afterwards
    QList<int> highlight; // highlighted tabs afterwards
    QList<int> row;       // visible tabs, left to right
};

struct TabSequence {
    const char* name;
    std::vector<TabStep> steps;
};

void PrintTo(const TabSequence& c, std::ostream* os)
{
    *os << c.name;
}

class TabSequenceTest : public TitleBarTest, public ::testing::WithParamInterface<TabSequence> {};

TEST_P(TabSequenceTest, PageAndHighlightAfterEachStep)
{
    Build();
    int n = 0;
    for (const TabStep& s : GetParam().steps) {
        Step(s.action, s.index);
        ++n;
        EXPECT_EQ(Page(), s.page) << "step " << n;
        EXPECT_EQ(Highlighted(), s.highlight) << "step " << n;
        EXPECT_EQ(Row(), s.row) << "step " << n;
        EXPECT_EQ(Bar()->currentIndex(), s.page) << "step " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tabs, TabSequenceTest,
    ::testing::Values(
        // Closing the last opened tab goes to the one after it in opening order, or before
        // it when it was the last; the last one closed shows the home page.
        TabSequence{"CloseInOpeningOrder",
                    {{'o', 1, 1, {1}, {1}},
                     {'o', 4, 4, {4}, {1, 4}},
                     {'o', 2, 2, {2}, {1, 4, 2}},
                     {'x', 4, 2, {2}, {1, 2}},
                     {'x', 2, 1, {1}, {1}},
                     {'x', 1, 0, {}, {}}}},
        // Closing a tab that is not the current one still moves to its neighbour.
        TabSequence{
            "CloseNotCurrent",
            {{'o', 1, 1, {1}, {1}}, {'o', 4, 4, {4}, {1, 4}}, {'o', 2, 2, {2}, {1, 4, 2}}, {'x', 1, 4, {4}, {4, 2}}}},
        // A re-opened page shows its old tab in its old place.
        TabSequence{"ReopenKeepsThePlace",
                    {{'o', 1, 1, {1}, {1}},
                     {'o', 4, 4, {4}, {1, 4}},
                     {'x', 1, 4, {4}, {4}},
                     {'o', 1, 1, {1}, {1, 4}},
                     {'x', 4, 1, {1}, {1}}}},
        // Home, then the tab of the page that was current; the current tab does nothing.
        TabSequence{"HomeThenTab",
                    {{'o', 2, 2, {2}, {2}},
                     {'o', 4, 4, {4}, {2, 4}},
                     {'h', 0, 0, {}, {2, 4}},
                     {'c', 4, 4, {4}, {2, 4}},
                     {'c', 4, 4, {4}, {2, 4}},
                     {'c', 2, 2, {2}, {2, 4}}}},
        // The empty page 3 has no application button but gets a tab.
        TabSequence{"EmptyPage", {{'o', 3, 3, {3}, {3}}, {'o', 1, 1, {1}, {3, 1}}, {'x', 3, 1, {1}, {1}}}}),
    [](const ::testing::TestParamInfo<TabSequence>& info) { return std::string(info.param.name); });

TEST_F(TitleBarTest, SystemSettingsOpenCentredOnTheMainWindow)
{
    CMainDlg* dlg = Build();
    dlg->setGeometry(10, 10, 780, 580);
    QRect shown;
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        shown = modal->geometry();
        static_cast<QDialog*>(modal)->reject();
    });
    QTest::mouseClick(Bar()->findChild<QAbstractButton*>("SettingButton"), Qt::LeftButton);
    ASSERT_TRUE(shown.isValid());
    // Centred on the window, as far as the screen lets the whole dialog be seen.
    QRect expected(QPoint(0, 0), shown.size());
    expected.moveCenter(dlg->frameGeometry().center());
    const QRect room = dlg->screen()->availableGeometry();
    expected.moveLeft(qBound(room.left(), expected.left(), qMax(room.left(), room.right() - expected.width() + 1)));
    expected.moveTop(qBound(room.top(), expected.top(), qMax(room.top(), room.bottom() - expected.height() + 1)));
    EXPECT_LE((shown.topLeft() - expected.topLeft()).manhattanLength(), 1)
        << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
}

TEST_F(TitleBarTest, OnlyAReleaseWherePressedOnTheCloseBoxCloses)
{
    Build();
    Step('o', 1);
    Step('o', 4);
    ModuleButton* tab = Bar()->tab(1);
    // Pressed on the close box, moved a little, released: a click that selects.
    const QPoint box = tab->CloseRect().center();
    QTest::mousePress(tab, Qt::LeftButton, Qt::NoModifier, box);
    QTest::mouseRelease(tab, Qt::LeftButton, Qt::NoModifier, box + QPoint(1, 0));
    EXPECT_EQ(Page(), 1);
    EXPECT_EQ(Row(), QList<int>({1, 4}));
    // Pressed on the name and released on the close box: selects too (here: no change).
    QTest::mousePress(tab, Qt::LeftButton, Qt::NoModifier, QPoint(30, 12));
    QTest::mouseRelease(tab, Qt::LeftButton, Qt::NoModifier, box);
    EXPECT_EQ(Page(), 1);
    EXPECT_EQ(Row(), QList<int>({1, 4}));
    // Pressed and released on the close box: closes.
    QTest::mouseClick(tab, Qt::LeftButton, Qt::NoModifier, box);
    EXPECT_EQ(Page(), 4);
    EXPECT_EQ(Row(), QList<int>({4}));
}

TEST_F(TitleBarTest, TabsTakeTheirNameAndLogoFromTheHomePage)
{
    Build();
    Step('o', 4);
    ModuleButton* tab = Bar()->tab(4);
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->name(), m_dlg->HomePage()->getAppName(4));
    EXPECT_FALSE(tab->name().isEmpty());
    EXPECT_EQ(tab->size(), QSize(98, 24));
}

struct TabName {
    const char* name;
    bool elided;
};

void PrintTo(const TabName& c, std::ostream* os)
{
    *os << c.name;
}

class TabNameTest : public ::testing::TestWithParam<TabName> {};

TEST_P(TabNameTest, TabsGrowWithTheirNameAndOnlyTooWideNamesAreElidedWithATip)
{
    const QString name = QString::fromUtf8(GetParam().name);
    ModuleButton tab(name, ":/MainPage/TabTvWall");
    QFont font("MicrosoftYaHei");
    font.setPointSize(10);
    const int advance = QFontMetrics(font).horizontalAdvance(name);
    const bool wide = advance >= ModuleButton::kMaxWidth - ModuleButton::kTextLeft - ModuleButton::kTextRight;
    ASSERT_EQ(wide, GetParam().elided) << "the case does not test what it says";
    tab.show();
    tab.repaint();
    EXPECT_GE(tab.width(), int(ModuleButton::kWidth));
    EXPECT_LE(tab.width(), int(ModuleButton::kMaxWidth));
    if (GetParam().elided) {
        EXPECT_EQ(tab.width(), int(ModuleButton::kMaxWidth));
        EXPECT_NE(tab.shownText(), name);
        EXPECT_TRUE(tab.shownText().endsWith(QChar(0x2026)));
        EXPECT_EQ(tab.toolTip(), name);
    } else {
        EXPECT_EQ(tab.shownText(), name);
        EXPECT_LT(advance, tab.TextWidth());
        EXPECT_TRUE(tab.toolTip().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Names, TabNameTest,
                         ::testing::Values(TabName{"TV", false}, TabName{"设备管理", false},
                                           TabName{"Device Manager", false}, TabName{"Environment", false},
                                           TabName{"A rather long module name for one tab of the bar", true},
                                           TabName{"设备管理设备管理设备管理设备管理", true}),
                         [](const ::testing::TestParamInfo<TabName>& info) { return std::to_string(info.index); });

} // namespace

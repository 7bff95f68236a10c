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

#include <QDir>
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
            QTest::mouseClick(Bar()->tab(index), Qt::LeftButton, Qt::NoModifier, ModuleButton::CloseRect().center());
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

TEST_F(TitleBarTest, OnlyAReleaseWherePressedOnTheCloseBoxCloses)
{
    Build();
    Step('o', 1);
    Step('o', 4);
    ModuleButton* tab = Bar()->tab(1);
    // Pressed on the close box, moved a little, released: a click that selects.
    const QPoint box = ModuleButton::CloseRect().center();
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

class TabNameTest : public ::testing::TestWithParam<TabName> {};

TEST_P(TabNameTest, WideNamesAreElidedWithTheFullNameAsToolTip)
{
    const QString name = QString::fromUtf8(GetParam().name);
    ModuleButton tab(name, ":/MainPage/TabTvWall");
    QFont font("MicrosoftYaHei");
    font.setPointSize(10);
    const bool wide = QFontMetrics(font).horizontalAdvance(name) >= 70;
    ASSERT_EQ(wide, GetParam().elided) << "the case does not test what it says";
    tab.show();
    tab.repaint();
    if (GetParam().elided) {
        EXPECT_NE(tab.shownText(), name);
        EXPECT_TRUE(tab.shownText().endsWith(QChar(0x2026)));
        EXPECT_EQ(tab.toolTip(), name);
    } else {
        EXPECT_EQ(tab.shownText(), name);
        EXPECT_TRUE(tab.toolTip().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Names, TabNameTest,
                         ::testing::Values(TabName{"TV", false}, TabName{"Wall", false},
                                           TabName{"A rather long module name", true},
                                           TabName{"设备管理设备管理设备管理", true}),
                         [](const ::testing::TestParamInfo<TabName>& info) { return std::to_string(info.index); });

TEST_F(TitleBarTest, WithoutAStoredStateTheFirstStartIsMaximisedAndWritesIt)
{
    NXGUI::NxSetting* settings = NXGUI::NxSetting::GetInstance();
    settings->remove("MainDlgStatus/IsMainDlgMax");
    CMainDlg* dlg = Build();
    EXPECT_EQ(settings->value("MainDlgStatus/IsMainDlgMax").toInt(), 1);
    dlg->hide();
    ShowMainWindow(dlg);
    EXPECT_TRUE(dlg->isMaximized());
    EXPECT_EQ(Bar()->MaxButton()->getPicName(), ":/MainPage/MainRecovery");
    EXPECT_EQ(Bar()->MaxButton()->toolTip(), "Restore");

    // The maximise button and a double click on the bar switch the state; the bar's end
    // stores the last one.
    QTest::mouseClick(Bar()->MaxButton(), Qt::LeftButton);
    EXPECT_FALSE(dlg->isMaximized());
    EXPECT_EQ(Bar()->MaxButton()->toolTip(), "Maximize");
    QTest::mouseDClick(Bar(), Qt::LeftButton, Qt::NoModifier, QPoint(600, 20));
    EXPECT_TRUE(dlg->isMaximized());
    QTest::mouseDClick(Bar(), Qt::LeftButton, Qt::NoModifier, QPoint(600, 20));
    EXPECT_FALSE(dlg->isMaximized());
    m_dlg.Reset();
    EXPECT_EQ(settings->value("MainDlgStatus/IsMainDlgMax").toInt(), 0);
}

TEST_F(TitleBarTest, EveryPictureOfTheBarExistsWithItsHoverAndPressedForms)
{
    Build();
    const QList<PicButton*> buttons = Bar()->findChildren<PicButton*>();
    EXPECT_EQ(buttons.size(), 7);
    for (PicButton* button : buttons) {
        for (const char* form : {"", "_hover", "_pressed"}) {
            const QString name = button->getPicName() + form;
            EXPECT_FALSE(QPixmap(name).isNull()) << name.toStdString();
        }
        EXPECT_FALSE(button->size().isEmpty()) << button->objectName().toStdString();
    }
    EXPECT_FALSE(QPixmap(":/MainPage/MainMaximize_hover").isNull());
    EXPECT_FALSE(QPixmap(":/MainPage/MainRecovery_pressed").isNull());
    EXPECT_FALSE(QPixmap(":/MainPage/MainLogo").isNull());
    EXPECT_FALSE(QPixmap(":/MainPage/ModuleClose").isNull());
}

} // namespace

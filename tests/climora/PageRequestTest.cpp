// The page requests of the main window, through the program's loader.
#include "ClimoraFixture.h"

#include <QGridLayout>
#include <QPushButton>
#include <QStackedWidget>

namespace {

using PageRequests = ClimoraFixture;

TEST_F(PageRequests, EnvironmentWidgetBuildsThePageOnceIntoTheLayout)
{
    QWidget* page = RequestPage("EnvironmentWidget");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->objectName(), "QAmbixMainWidget");
    EXPECT_EQ(page->parentWidget(), m_host.get()) << "the layout's widget is the page's parent";
    auto* layout = qobject_cast<QGridLayout*>(m_host->layout());
    ASSERT_EQ(layout->count(), 1);
    // None of these start values is an expected one, so an output that getItemPosition left
    // untouched would fail the checks below.
    int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
    layout->getItemPosition(0, &row, &column, &rowSpan, &columnSpan);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(rowSpan, 1);
    EXPECT_EQ(columnSpan, 1);
    ASSERT_NE(Stack(), nullptr);
    EXPECT_EQ(Stack()->currentIndex(), 0) << "the blank page";
    EXPECT_TRUE(m_files.Requests().isEmpty()) << "no stored layout: no file dialog";
    EXPECT_TRUE(m_boxes.Boxes().isEmpty());

    // The return value is ignored here, as the rule under test is that the layout still holds its
    // single item.
    RequestPage("EnvironmentWidget");
    EXPECT_EQ(layout->count(), 1) << "a second request builds no second page";
}

TEST_F(PageRequests, OtherPagesLeaveTheModuleAlone)
{
    // The null result and the empty layout are checked after each name, so a page built for the
    // first one cannot hide behind the second.
    for (const char* name : {"TvWallWidget", "DevManager"}) {
        EXPECT_EQ(RequestPage(name), nullptr) << name;
        EXPECT_EQ(m_host->layout()->count(), 0) << name;
    }
    EXPECT_NE(RequestPage("EnvironmentWidget"), nullptr) << "still built on its own request";
}

TEST_F(PageRequests, AControllerArrivingBeforeThePageIsDropped)
{
    // The order matters: controller and plan exist before the page is requested, and Pump(100)
    // then gives a wrongly kept arrival time to show its plan button.
    AddController();
    MakeScene("Evening");
    ASSERT_NE(RequestPage(), nullptr);
    Pump(100);
    EXPECT_TRUE(PlanButtons().empty()) << "the arrival before the page was not kept";
    // From the next arrival on the page follows the controller.
    LogoutController();
    // Logging in again makes a fresh arrival. The plan was not made anew, so the one button that
    // appears must come from reading what the controller still holds.
    LoginController();
    ASSERT_TRUE(WaitFor([&] { return PlanButtons().size() == 1; }));
    EXPECT_EQ(PlanTexts(), QStringList({"Evening"}));
}

TEST_F(PageRequests, TheMenuButtonsCarryTheirTextsAndIcons)
{
    ASSERT_NE(RequestPage(), nullptr);
    const struct {
        const char* name;
        const char* text;
    } buttons[] = {{"btnNewPlan", "新建预案"}, {"btnImport", "导入"}, {"btnManager", "管理"}};
    // The expected texts are narrow literals and go through fromUtf8, so the comparison does not
    // depend on the local encoding.
    for (const auto& b : buttons) {
        QPushButton* button = Button(b.name);
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->text(), QString::fromUtf8(b.text));
        EXPECT_FALSE(button->icon().isNull()) << b.name << ": its skin picture was found";
    }
}

} // namespace

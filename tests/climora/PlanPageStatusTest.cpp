// The plan page of the configuration dialog, its controller silent: the page
// says it is reading the plans while it waits, and then why none came.
#include "PanelFixture.h"

#include "plans/QProManagerWidget.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

namespace {

// Holds back the fake controller's answers before the dialog opens, samples the status label once
// while the read is pending and once after loading has ended, and compares both with the page's
// own translated texts after the dialog has closed.
class PlanPageStatus : public PanelFixture {};

QString Tr(const char* text)
{
    return QCoreApplication::translate("QProManagerWidget", text);
}

TEST_F(PlanPageStatus, ASilentControllersPlanPageSaysItReadsThenWhyNothingCame)
{
    ASSERT_NO_FATAL_FAILURE(OpenPage());
    ASSERT_NO_FATAL_FAILURE(AddController());
    ASSERT_TRUE(WaitFor([&] { return SceneRequests() >= 1; }));
    // Holding starts only after the room page's own first plan request, so the one held below
    // comes from the dialog.
    m_controller->HoldSceneModeAnswers();
    QString whileReading;
    QString after;
    RunConfigDialog([&](QWidget* dialog) {
        auto* page = dialog->findChild<QProManagerWidget*>();
        auto* status = page->findChild<QLabel*>("labPlanStatus");
        ASSERT_NE(status, nullptr);
        Click(dialog->findChild<QPushButton*>("btnProgram"));
        ASSERT_TRUE(WaitFor([&] { return m_controller->Held() >= 1; }));
        // A hidden label is recorded as an empty text, so it fails the comparison below whatever
        // it holds.
        whileReading = status->isVisible() ? status->text() : QString();
        ASSERT_TRUE(WaitFor([&] { return !page->loading(); }));
        Pump();
        after = status->isVisible() ? status->text() : QString();
    });
    EXPECT_EQ(whileReading, Tr("Reading the controller's plans..."));
    EXPECT_EQ(after, Tr("The plans were not read: %1").arg(Tr("the controller did not answer in time")));
    EXPECT_EQ(m_boxes.Texts(), QStringList{PlansNotReadText(ControllerAddress(), false)});
    m_controller->ReleaseHeld();
}

} // namespace

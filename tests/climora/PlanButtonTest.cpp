// The plan buttons: loaded from the controller when it arrives (five tries,
// and again later until it gives them),
// run by a click, cleared when it goes, renamed and removed by ID.
#include "ClimoraFixture.h"

#include <ProgramLogLines.h>
#include <ambixsim/SimDevice.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPushButton>
#include <QVariant>

namespace {

// The page loads a controller's plans when the controller arrives, so scenes made later stay
// unknown to it until the next login. The tests use this to choose the moment of the load.
class PlanRow : public ClimoraFixture {
protected:
    // The page, then a controller with the scenes named, then a fresh arrival
    // so the page loads them.
    void ArriveWithScenes(const std::vector<std::string>& names)
    {
        ASSERT_NE(RequestPage(), nullptr);
        AddController();
        // The first arrival's own load has to be over before the requests are cleared, or it could
        // be counted in the test. The Pump lets the page take in the answer.
        ASSERT_TRUE(WaitFor([&] { return SceneRequests() >= 1; }));
        Pump();
        for (const std::string& name : names)
            MakeScene(name);
        LogoutController();
        // From here SceneRequests() starts at 0 and counts only what the test's own login causes.
        m_controller->ClearRequests();
    }
};

TEST_F(PlanRow, AnArrivalAddsOneButtonPerSceneInTheControllersOrder)
{
    ArriveWithScenes({"Morning", "Evening", "Meeting"});
    // An ASSERT inside a helper leaves only that helper; this wrapper makes the test stop as well
    // when the login fails.
    ASSERT_NO_FATAL_FAILURE(LoginController());
    ASSERT_TRUE(WaitFor([&] { return PlanButtons().size() == 3; }));
    EXPECT_EQ(PlanTexts(), QStringList({"Morning", "Evening", "Meeting"}));
    const std::vector<AmbixSim::SimScene> scenes = m_controller->Scenes();
    for (std::size_t i = 0; i < 3; ++i) {
        QPushButton* button = PlanButtons()[i];
        // The scene's ID travels with its button as a property, and this is how a rename or a
        // deletion finds the button later.
        EXPECT_EQ(button->property("ModeID").toString().toStdString(), scenes[i].id);
        EXPECT_EQ(button->toolTip(), PlanTexts()[static_cast<int>(i)]);
        EXPECT_TRUE(button->isCheckable());
        EXPECT_EQ(button->height(), 26);
    }
    EXPECT_EQ(SceneRequests(), 1);
}

TEST_F(PlanRow, ScenesWithoutIdOrNameGetNoButton)
{
    // Two different gaps: the second scene has a name but loses its ID on the next line, while the
    // third has an ID but an empty name.
    ArriveWithScenes({"Morning", "Lost", "", "Evening"});
    ASSERT_TRUE(m_controller->SetSceneId(m_controller->Scenes()[1].id, ""));
    ASSERT_NO_FATAL_FAILURE(LoginController());
    // The request is counted when the controller sees it, which is before the page has its answer.
    // Buttons that must not appear give nothing to wait for, so a fixed time follows.
    ASSERT_TRUE(WaitFor([&] { return SceneRequests() == 1; }));
    Pump(100);
    EXPECT_EQ(PlanTexts(), QStringList({"Morning", "Evening"}));
}

TEST_F(PlanRow, TheLoadSucceedsOnItsThirdTry)
{
    ArriveWithScenes({"Evening"});
    // Two refusals and then an answer: tries 1 and 2 fail and try 3 loads the plan, which makes
    // the 3 requests checked at the end. Set before the login, because the first try follows it at
    // once.
    m_controller->FailNextAnswers(2, 500, "ConfigSceneMode");
    TestSupport::ProgramLogLines programLog;
    ASSERT_NO_FATAL_FAILURE(LoginController());
    const bool shown = WaitFor([&] { return PlanButtons().size() == 1; });
    const std::string console = programLog.Text();
    ASSERT_TRUE(shown);
    EXPECT_NE(console.find("第1次自动加载预案失败\n"), std::string::npos) << console;
    EXPECT_NE(console.find("第2次自动加载预案失败\n"), std::string::npos) << console;
    EXPECT_NE(console.find("第3次自动加载预案成功\n"), std::string::npos) << console;
    // A failure names the controller: several may be loading their plans.
    const std::string named = "[127.0.0.1:" + std::to_string(m_controller->Port()) + "] ";
    EXPECT_NE(console.find(named + "第1次自动加载预案失败\n"), std::string::npos) << console;
    EXPECT_NE(console.find(named + "第2次自动加载预案失败\n"), std::string::npos) << console;
    EXPECT_EQ(SceneRequests(), 3);
}

// Five failures in a row end a round of tries without buttons; the plans of
// a controller still here are asked for again later, until it gives them.
TEST_F(PlanRow, FiveFailuresEndARoundWithoutButtonsAndTheLoadIsTriedAgainLater)
{
    ArriveWithScenes({"Evening"});
    // One refusal more than a round has tries: 5 end the round, the 6th fails the first later try
    // and the 7th request is answered, hence the 7 below.
    m_controller->FailNextAnswers(6, 500, "ConfigSceneMode");
    TestSupport::ProgramLogLines programLog;
    ASSERT_NO_FATAL_FAILURE(LoginController());
    const bool tried = WaitFor([&] { return SceneRequests() >= 5; });
    const std::string console = programLog.Text();
    ASSERT_TRUE(tried);
    EXPECT_NE(console.find("第5次自动加载预案失败\n"), std::string::npos) << console;
    // The sixth request is refused too, so a later try that starts early cannot put a button here
    // before this check.
    EXPECT_TRUE(PlanButtons().empty());
    // Asked again later, one try at a time: the first fails too, the next gives the plans.
    ASSERT_TRUE(WaitFor([&] { return PlanButtons().size() == 1; })) << SceneRequests();
    EXPECT_EQ(PlanTexts(), QStringList{"Evening"});
    EXPECT_EQ(SceneRequests(), 7);
    // The count of tries starts again with each later attempt, so the seventh request is logged as
    // a first try.
    EXPECT_NE(programLog.Text().find("第1次自动加载预案成功\n"), std::string::npos) << programLog.Text();
    EXPECT_TRUE(m_boxes.Boxes().isEmpty()) << "the load reports to the console and log only";
}

TEST_F(PlanRow, AClickRunsTheSceneOnTheController)
{
    ArriveWithScenes({"Lights on"});
    ASSERT_NO_FATAL_FAILURE(LoginController());
    ASSERT_TRUE(WaitFor([&] { return PlanButtons().size() == 1; }));
    AmbixSim::SimDevice lamp;
    ASSERT_TRUE(m_controller->Find("lamp-1", &lamp));
    // The scene must find the lamp off, or the lamp being on afterwards would say nothing about
    // the click.
    ASSERT_EQ(lamp.on, 0);
    Click(PlanButtons()[0]);
    // Sent off the GUI thread: the controller's lamp follows.
    EXPECT_TRUE(WaitFor([&] { return m_controller->Find("lamp-1", &lamp) && lamp.on == 1; }))
        << "the scene switched the lamp on";
    EXPECT_TRUE(PlanButtons()[0]->isChecked());
    EXPECT_TRUE(m_boxes.Boxes().isEmpty());
}

TEST_F(PlanRow, ARefusedSceneShowsTheBoxAndStaysSelected)
{
    ArriveWithScenes({"Lights on"});
    ASSERT_NO_FATAL_FAILURE(LoginController());
    ASSERT_TRUE(WaitFor([&] { return PlanButtons().size() == 1; }));
    // Set once the plans are loaded, so the refusal meets the click and not the load.
    m_controller->SetControlResult(0);
    Click(PlanButtons()[0]);
    // Told when the answer comes.
    ASSERT_TRUE(WaitFor([&] { return m_boxes.Boxes().size() == 1; }));
    EXPECT_EQ(m_boxes.Boxes()[0].title, QString::fromUtf8("提示"));
    EXPECT_EQ(m_boxes.Boxes()[0].text, QString::fromUtf8("控制情景模式失败"));
    EXPECT_EQ(m_boxes.Boxes()[0].buttonTexts, QStringList({"Yes"}));
    // The refusal does not undo the selection; the button stays as the click left it.
    EXPECT_TRUE(PlanButtons()[0]->isChecked());
}

// A controller logged out keeps its plans on the row, waiting for it: a
// click runs nothing. Logged in again, its plans run again.
TEST_F(PlanRow, LogoutLeavesTheButtonsWaitingAndLoginRestoresThem)
{
    ArriveWithScenes({"Morning", "Evening"});
    ASSERT_NO_FATAL_FAILURE(LoginController());
    ASSERT_TRUE(WaitFor([&] { return PlanButtons().size() == 2; }));
    LogoutController();
    // Looked up with the page's own context and source text, so the comparison holds whichever
    // translation is loaded. For the first button it becomes "Morning, waiting for its
    // controller".
    const QString waiting = QCoreApplication::translate("QAmbixMainWidget", "%1, waiting for its controller");
    // The size is tested first because index 1 is out of range on a shorter row, which the row may
    // be for a moment while it changes.
    ASSERT_TRUE(WaitFor([&] { return PlanButtons().size() == 2 && !PlanButtons()[1]->isEnabled(); }));
    EXPECT_EQ(PlanButtons()[0]->toolTip(), waiting.arg("Morning"));
    EXPECT_EQ(PlanButtons()[1]->toolTip(), waiting.arg("Evening"));
    EXPECT_FALSE(PlanButtons()[0]->isEnabled());
    ASSERT_NO_FATAL_FAILURE(LoginController());
    // The buttons are fetched anew on each pass and not held across the login, so the test does
    // not depend on whether the row keeps its buttons or builds new ones.
    ASSERT_TRUE(WaitFor([&] { return PlanButtons().size() == 2 && PlanButtons()[0]->isEnabled(); }));
    EXPECT_EQ(PlanTexts(), QStringList({"Morning", "Evening"}));
    EXPECT_EQ(PlanButtons()[0]->toolTip(), "Morning");
}

TEST_F(PlanRow, RenameAndDeleteFindTheirButtonByID)
{
    ArriveWithScenes({"Morning", "Evening"});
    ASSERT_NO_FATAL_FAILURE(LoginController());
    ASSERT_TRUE(WaitFor([&] { return PlanButtons().size() == 2; }));
    // Kept as a copy, because it is needed again after the rename and for the deletion.
    const QString second = PlanButtons()[1]->property("ModeID").toString();
    // The slot is called by name, and invokeMethod returns false when no slot takes these argument
    // types, so the assert catches a changed signature. The call is direct on the same thread, and
    // the new text can be read on the next line.
    ASSERT_TRUE(QMetaObject::invokeMethod(m_page, "sltUpdateProgram", Q_ARG(QString, second), Q_ARG(QString, "Night")));
    EXPECT_EQ(PlanTexts(), QStringList({"Morning", "Night"}));
    EXPECT_EQ(PlanButtons()[1]->toolTip(), "Night");

    // True here means only that the slot was called, not that a button was found.
    ASSERT_TRUE(QMetaObject::invokeMethod(m_page, "sltDelProgram", Q_ARG(QString, "no-such-id")));
    Pump();
    EXPECT_EQ(PlanButtons().size(), 2u) << "an unknown ID changes nothing";
    ASSERT_TRUE(QMetaObject::invokeMethod(m_page, "sltDelProgram", Q_ARG(QString, second)));
    // The row is looked at only after the event loop has run, so a button whose removal is
    // finished there is gone too.
    Pump();
    EXPECT_EQ(PlanTexts(), QStringList({"Morning"}));
}

TEST_F(PlanRow, ALongNameIsCutInTheMiddleThenAtTheEndAfterARename)
{
    ASSERT_NE(RequestPage(), nullptr);
    const QString name = "A plan with a name far longer than the two hundred pixels of its button";
    // The button is added directly, so the width rules are tested without a controller or a load.
    ASSERT_TRUE(QMetaObject::invokeMethod(m_page, "sltNewButton", Q_ARG(QString, name), Q_ARG(QString, "id-1")));
    ASSERT_EQ(PlanButtons().size(), 1u);
    const QString shown = PlanButtons()[0]->text();
    // The ellipsis character, a single sign and not three dots; it marks the place of the cut.
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith("A ")) << "cut in the middle: " << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("button")) << "cut in the middle: " << shown.toStdString();
    // The text may take 180 of the button's 200 pixels, measured in the button's own font because
    // the width depends on it.
    EXPECT_LE(QFontMetrics(PlanButtons()[0]->font()).horizontalAdvance(shown), 180);
    // The whole name is kept beside the shortened text, which could not give it back.
    EXPECT_EQ(PlanButtons()[0]->property("AllName").toString(), name);

    const QString renamed = "Another very long name for the very same plan, still far too long";
    ASSERT_TRUE(QMetaObject::invokeMethod(m_page, "sltUpdateProgram", Q_ARG(QString, "id-1"), Q_ARG(QString, renamed)));
    const QString after = PlanButtons()[0]->text();
    // Start kept and ellipsis last means the end was cut, unlike the new button above, where both
    // ends of the name survive.
    EXPECT_TRUE(after.endsWith(QChar(0x2026))) << "cut at the end: " << after.toStdString();
    EXPECT_TRUE(after.startsWith("Another")) << after.toStdString();
    ASSERT_TRUE(QMetaObject::invokeMethod(m_page, "sltUpdateProgram", Q_ARG(QString, "id-1"), Q_ARG(QString, "Short")));
    EXPECT_EQ(PlanButtons()[0]->text(), "Short") << "a name that fits is shown whole";
}

TEST_F(PlanRow, AfterTheControllerIsDeletedTheDialogSaysItDoesNotExist)
{
    ArriveWithScenes({"Evening"});
    ASSERT_NO_FATAL_FAILURE(LoginController());
    ASSERT_TRUE(WaitFor([&] { return PlanButtons().size() == 1; }));
    DeleteController();
    // The click below opens a box that waits for an answer; pressing its first button by default
    // lets the click return.
    m_boxes.PressByDefault(TestSupport::MessageBoxScript::First);
    QStringList seen;
    RunConfigDialog([&](QWidget* dialog) {
        Click(dialog->findChild<QPushButton*>("btnProgram"));
        // Read while the dialog is still open. The list holds every box since the test began, so
        // the comparison below also shows that neither the load nor the deletion raised one.
        seen = m_boxes.Texts();
        // Closes the dialog so that RunConfigDialog can come to its end.
        Click(dialog->findChild<QPushButton*>("btnCancel"));
    });
    EXPECT_EQ(seen, QStringList({"device is not exist"}));
}

} // namespace

// A room-equipment controller that holds its scene-mode answers while the
// page is given it, a plan button is pressed, the configuration dialog's plan
// page is opened, a plan is deleted or renamed there, or a new plan is
// confirmed: the GUI thread goes on meanwhile (a timer of its own ticks while
// the controller's request is out, and releases the answers from there), and
// what the answer brings shows once it comes: the plan buttons and tiles once
// each, the scene run, made, renamed or deleted on the controller, a refusal
// in its box; a button whose request is out waits, disabled. A controller
// still logged in whose plan reads were given up shows its plans once it
// answers again.
#include "CaseName.h"
#include "PanelFixture.h"

#include "plans/QComManagerWidgetPlan.h"
#include "plans/QComponentPlanWidget.h"
#include "plans/QPlanWidget.h"
#include "plans/QProManagerWidget.h"
#include "plans/QProgramWidget.h"

#include <ambixsim/SimDevice.h>
#include <foundation/TaskPool.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

class SilentPlans;

struct SilentCase {
    const char* what;
    std::function<void(SilentPlans*)> act;
    QStringList buttons;             // the page's plan buttons afterwards
    QStringList tiles;               // the plan page's tiles the act saw last
    QStringList boxesWhileHeld;      // boxes shown when the GUI thread first saw a request held
    QStringList boxes;               // every box shown
    int lampOn;                      // the controller's lamp afterwards
    std::vector<std::string> scenes; // the page's controller's scenes afterwards
};

void PrintTo(const SilentCase& c, std::ostream* os)
{
    *os << c.what;
}

const QString kRefused = QString::fromUtf8("控制情景模式失败");
// Boxes that name the controller, by its address known once it runs (Told).
const QString kNotRead = "<the plans of the controller were not read>";
const QString kDeleteQuestion = "<delete Morning of the controller?>";

class SilentPlans : public PanelFixture, public ::testing::WithParamInterface<SilentCase> {
public:
    using ClimoraFixture::AddController;
    using ClimoraFixture::Click;
    using ClimoraFixture::LoginController;
    using ClimoraFixture::m_boxes;
    using ClimoraFixture::m_controller;
    using ClimoraFixture::PlanButtons;
    using ClimoraFixture::Pump;
    using ClimoraFixture::SceneRequests;
    using ClimoraFixture::WaitFor;
    using PanelFixture::RunPlanDialog;

    // The page, then a controller whose scenes "Morning" and "Lights on"
    // (the lamp switched on) the page has not read yet: it is logged out.
    void ControllerWithScenes()
    {
        ASSERT_NO_FATAL_FAILURE(OpenPage());
        ASSERT_NO_FATAL_FAILURE(AddController());
        ASSERT_TRUE(WaitFor([&] { return SceneRequests() >= 1; }));
        Pump();
        MakeScene("Morning", "lamp-1", 0);
        MakeScene("Lights on", "lamp-1", 1);
        LogoutController();
        m_controller->ClearRequests();
    }
    // ... and logged in again: the page has its buttons.
    void ButtonsShown()
    {
        ASSERT_NO_FATAL_FAILURE(ControllerWithScenes());
        ASSERT_NO_FATAL_FAILURE(LoginController());
        ASSERT_TRUE(WaitFor([&] { return PlanButtons().size() == 2; }));
    }

    // The page with one lamp control bound to the controller's lamp, which
    // has arrived and whose lamp's state the control has read.
    void RoomWithLamp()
    {
        WriteBindings({{"lamp-1", "Ceiling lamp", "CommLight", "1"}});
        ASSERT_NO_FATAL_FAILURE(StartWithLayout({LayoutComponent(7, 0, 0, 616, 430)}));
        ASSERT_NO_FATAL_FAILURE(AddController());
        ASSERT_TRUE(WaitFor([&] { return m_pagePtr->deviceOnline() && SceneRequests() >= 1; }));
        ASSERT_TRUE(WaitFor([&] {
            std::vector<AmbixDeviceInfo*> infos;
            Operator()->getControlInfos(infos);
            return !AControlWaits() && infos.size() == 1 && infos[0]->deviceId != 0;
        }));
        CallsEnded();
    }
    // From now on the controller holds its scene-mode answers. A timer of the
    // GUI thread notes what the page shows when it first sees a request held,
    // and with `release` answers them from there.
    void HoldAndWatch(bool release)
    {
        AmbixSim::FakeController* controller = m_controller.get();
        controller->HoldSceneModeAnswers();
        m_ticker = std::make_unique<QTimer>();
        m_ticker->setInterval(1);
        QObject::connect(m_ticker.get(), &QTimer::timeout, [this, controller, release] {
            const int held = controller->Held();
            if (held == 0)
                return;
            m_firstHeldSeen = held;
            m_boxesWhileHeld = m_boxes.Texts();
            if (release)
                controller->ReleaseHeld();
            m_ticker->stop();
        });
        m_ticker->start();
    }

    // Opens the configuration dialog's plan page, runs `action` on it, and
    // notes the tiles it shows then.
    void OnPlanPage(const std::function<void(QWidget* dialog, QProManagerWidget* page)>& action)
    {
        RunConfigDialog([&](QWidget* dialog) {
            Click(dialog->findChild<QPushButton*>("btnProgram"));
            auto* page = dialog->findChild<QProManagerWidget*>();
            action(dialog, page);
            m_tiles.clear();
            for (QProgramWidget* tile : page->tiles())
                m_tiles << tile->planName();
        });
    }

    QPushButton* PlanButton(const QString& name) const
    {
        for (QPushButton* button : PlanButtons())
            if (button->property("AllName").toString() == name)
                return button;
        return nullptr;
    }
    int LampOn() const
    {
        AmbixSim::SimDevice lamp;
        return m_controller->Find("lamp-1", &lamp) ? lamp.on : -1;
    }
    // Returns once no scene-mode call is being made and the page took what they brought.
    void CallsEnded()
    {
        Foundation::TaskPool* pool = m_bus->GetContext()->pTaskPool;
        ASSERT_TRUE(WaitFor([&] { return PoolAt(*pool); }));
        Pump(100);
    }

    // The boxes of a case as the operator sees them.
    QStringList Told(QStringList texts) const
    {
        for (QString& text : texts)
            text = text == kNotRead          ? PlansNotReadText(ControllerAddress())
                   : text == kDeleteQuestion ? DeleteQuestion("Morning", ControllerAddress())
                                             : text;
        return texts;
    }

    std::unique_ptr<QTimer> m_ticker;
    int m_firstHeldSeen = 0;
    QStringList m_boxesWhileHeld;
    QStringList m_tiles;
    // A controller moved aside for another; it goes after the device manager.
    std::unique_ptr<AmbixSim::FakeController> m_firstController;
};

TEST_P(SilentPlans, TheGuiGoesOnAndTheAnswerActsOnceItComes)
{
    const SilentCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(c.act(this));
    ASSERT_NO_FATAL_FAILURE(CallsEnded());
    EXPECT_EQ(m_firstHeldSeen, 1) << "the GUI thread ran while the first request was out";
    EXPECT_EQ(m_boxesWhileHeld, Told(c.boxesWhileHeld));
    EXPECT_EQ(PlanTexts(), c.buttons);
    EXPECT_EQ(m_tiles, c.tiles);
    EXPECT_EQ(m_boxes.Texts(), Told(c.boxes));
    EXPECT_EQ(LampOn(), c.lampOn);
    std::vector<std::string> scenes;
    for (const AmbixSim::SimScene& scene : m_controller->Scenes())
        scenes.push_back(scene.name);
    EXPECT_EQ(scenes, c.scenes);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SilentPlans,
    ::testing::Values(
        SilentCase{"a controller set on the page while silent brings its buttons once it answers",
                   [](SilentPlans* t) {
                       ASSERT_NO_FATAL_FAILURE(t->ControllerWithScenes());
                       t->HoldAndWatch(true);
                       ASSERT_NO_FATAL_FAILURE(t->LoginController());
                       ASSERT_TRUE(t->WaitFor([t] { return t->PlanButtons().size() == 2; }));
                       t->CallsEnded();
                       t->Click(t->PlanButton("Lights on"));
                   },
                   {"Morning", "Lights on"},
                   {},
                   {},
                   {},
                   1,
                   {"Morning", "Lights on"}},
        SilentCase{"a plan pressed while the controller is silent runs once it answers",
                   [](SilentPlans* t) {
                       ASSERT_NO_FATAL_FAILURE(t->ButtonsShown());
                       t->HoldAndWatch(true);
                       t->Click(t->PlanButton("Lights on"));
                       EXPECT_TRUE(t->PlanButton("Lights on")->isChecked());
                       ASSERT_TRUE(t->WaitFor([t] { return t->LampOn() == 1; }));
                   },
                   {"Morning", "Lights on"},
                   {},
                   {},
                   {},
                   1,
                   {"Morning", "Lights on"}},
        SilentCase{"a plan refused after a silence is told when the answer comes",
                   [](SilentPlans* t) {
                       ASSERT_NO_FATAL_FAILURE(t->ButtonsShown());
                       t->m_controller->SetControlResult(0);
                       t->HoldAndWatch(true);
                       t->Click(t->PlanButton("Lights on"));
                       ASSERT_TRUE(t->WaitFor([t] { return t->m_boxes.Boxes().size() == 1; }));
                       EXPECT_TRUE(t->PlanButton("Lights on")->isChecked());
                   },
                   {"Morning", "Lights on"},
                   {},
                   {},
                   {kRefused},
                   0,
                   {"Morning", "Lights on"}},
        SilentCase{"the plans of a controller still here that answers after a round given up show once it answers",
                   [](SilentPlans* t) {
                       ASSERT_NO_FATAL_FAILURE(t->ControllerWithScenes());
                       t->HoldAndWatch(false);
                       ASSERT_NO_FATAL_FAILURE(t->LoginController());
                       ASSERT_TRUE(t->WaitFor([t] { return t->m_firstHeldSeen > 0; }));
                       // Another controller arrives, without plans; then the first answers.
                       t->m_firstController = std::move(t->m_controller);
                       ASSERT_NO_FATAL_FAILURE(t->AddController());
                       ASSERT_TRUE(t->WaitFor([t] { return t->SceneRequests() == 1; }));
                       t->CallsEnded();
                       t->m_firstController->ReleaseHeld();
                       ASSERT_TRUE(t->WaitFor([t] {
                           for (const AmbixSim::SeenRequest& r : t->m_firstController->Requests())
                               if (r.action == "ConfigSceneMode")
                                   return true;
                           return false;
                       }));
                       // The first is still logged in: its plans are read again until it gives them.
                       ASSERT_TRUE(t->WaitFor([t] { return t->PlanButtons().size() == 2; }));
                   },
                   {"Morning", "Lights on"},
                   {},
                   {},
                   {},
                   0,
                   {}},
        SilentCase{"the plan page of a silent controller shows its tiles once it answers",
                   [](SilentPlans* t) {
                       ASSERT_NO_FATAL_FAILURE(t->ButtonsShown());
                       t->HoldAndWatch(true);
                       t->OnPlanPage([t](QWidget*, QProManagerWidget* page) {
                           ASSERT_TRUE(t->WaitFor([page] { return !page->loading(); }));
                       });
                   },
                   {"Morning", "Lights on"},
                   {"Morning", "Lights on"},
                   {},
                   {},
                   0,
                   {"Morning", "Lights on"}},
        SilentCase{"a plan read refused after a silence is told when the answer comes",
                   [](SilentPlans* t) {
                       ASSERT_NO_FATAL_FAILURE(t->ButtonsShown());
                       t->m_controller->FailNextAnswers(1, 500, "ConfigSceneMode");
                       t->HoldAndWatch(true);
                       t->OnPlanPage([t](QWidget*, QProManagerWidget* page) {
                           ASSERT_TRUE(t->WaitFor([page] { return !page->loading(); }));
                       });
                   },
                   {"Morning", "Lights on"},
                   {},
                   {},
                   {kNotRead},
                   0,
                   {"Morning", "Lights on"}},
        SilentCase{"the plan page opened twice while silent makes its tiles once",
                   [](SilentPlans* t) {
                       ASSERT_NO_FATAL_FAILURE(t->ButtonsShown());
                       t->HoldAndWatch(false);
                       t->OnPlanPage([t](QWidget* dialog, QProManagerWidget* page) {
                           ASSERT_TRUE(t->WaitFor([t] { return t->m_firstHeldSeen > 0; }));
                           t->Click(dialog->findChild<QPushButton*>("btnProgram"));
                           ASSERT_TRUE(t->WaitFor([t] { return t->m_controller->Held() == 2; }));
                           t->m_controller->ReleaseHeld();
                           ASSERT_TRUE(t->WaitFor([page] { return !page->loading(); }));
                           t->CallsEnded();
                       });
                   },
                   {"Morning", "Lights on"},
                   {"Morning", "Lights on"},
                   {},
                   {},
                   0,
                   {"Morning", "Lights on"}},
        SilentCase{"a plan deleted on the plan page while silent goes once the controller answers",
                   [](SilentPlans* t) {
                       ASSERT_NO_FATAL_FAILURE(t->ButtonsShown());
                       t->OnPlanPage([t](QWidget*, QProManagerWidget* page) {
                           ASSERT_TRUE(t->WaitFor([page] { return page->tiles().size() == 2; }));
                           t->HoldAndWatch(true);
                           auto* remove = page->tiles()[0]->findChild<QPushButton*>("btnDelete");
                           t->Click(remove);
                           EXPECT_FALSE(remove->isEnabled()) << "not pressed twice while the deletion is out";
                           ASSERT_TRUE(t->WaitFor([page] { return page->tiles().size() == 1; }));
                       });
                   },
                   {"Lights on"},
                   {"Lights on"},
                   {kDeleteQuestion},
                   {kDeleteQuestion},
                   0,
                   {"Lights on"}},
        SilentCase{"a plan renamed while silent closes the dialog with the answer and its button follows",
                   [](SilentPlans* t) {
                       ASSERT_NO_FATAL_FAILURE(t->ButtonsShown());
                       t->OnPlanPage([t](QWidget* dialog, QProManagerWidget* page) {
                           ASSERT_TRUE(t->WaitFor([page] { return page->tiles().size() == 2; }));
                           QLineEdit* name = page->tiles()[0]->findChild<QLineEdit*>("letName");
                           name->selectAll();
                           QTest::keyClicks(name, "Evening");
                           t->HoldAndWatch(false);
                           auto* confirm = dialog->findChild<QPushButton*>("btnConform");
                           t->Click(confirm);
                           EXPECT_TRUE(dialog->isVisible()) << "waits for the answer";
                           EXPECT_FALSE(confirm->isEnabled()) << "not confirmed twice meanwhile";
                           ASSERT_TRUE(t->WaitFor([t] { return t->m_firstHeldSeen > 0; }));
                           t->m_controller->ReleaseHeld();
                           EXPECT_TRUE(t->WaitFor([dialog] { return !dialog->isVisible(); }));
                       });
                   },
                   {"Evening", "Lights on"},
                   {"Evening", "Lights on"},
                   {},
                   {},
                   0,
                   {"Evening", "Lights on"}},
        SilentCase{"a new plan confirmed while silent is made once the controller answers",
                   [](SilentPlans* t) {
                       ASSERT_NO_FATAL_FAILURE(t->RoomWithLamp());
                       // The lamp's state read for the step is held as well.
                       t->m_controller->HoldAnswersNaming("lamp-1");
                       t->HoldAndWatch(true);
                       t->RunPlanDialog([t](QPlanWidget* dialog) {
                           QTest::keyClicks(dialog->findChild<QLineEdit*>("letPlanName"), "Evening");
                           ASSERT_EQ(dialog->componentList()->rows().size(), 1u);
                           dialog->componentList()->rows()[0]->findChild<QCheckBox*>("cbxSelect")->setChecked(true);
                           auto* confirm = dialog->findChild<QPushButton*>("btnConform");
                           t->Click(confirm);
                           EXPECT_TRUE(dialog->isVisible()) << "waits for the answers";
                           EXPECT_FALSE(confirm->isEnabled()) << "not confirmed twice meanwhile";
                           EXPECT_TRUE(t->WaitFor([dialog] { return !dialog->isVisible(); }));
                       });
                   },
                   {"Evening"},
                   {},
                   {},
                   {},
                   0,
                   {"Evening"}}),
    [](const ::testing::TestParamInfo<SilentCase>& info) { return CaseName(info.param.what); });

} // namespace

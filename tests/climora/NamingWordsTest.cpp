// What the page tells the operator, in Chinese as the program shows it, with
// two controllers, "Hall A" and "Hall B": every word says which plan and
// which controller, in one language with one kind of comma; a box over a
// control sits over the page; a control bound to another device drops the
// last device's state while it waits for the new one's.
#include "TwoControllersFixture.h"

#include "controls/QControlFrame.h"

#include <MessageBoxScript.h>

#include <QApplication>
#include <QTranslator>

#include <string>
#include <vector>

namespace {

class ChineseWords : public TwoControllers {
protected:
    void SetUp() override
    {
        TwoControllers::SetUp();
        ASSERT_TRUE(m_translator.load("./Languages/Language_zh/climora_zh.qm"));
        QCoreApplication::installTranslator(&m_translator);
    }
    void TearDown() override
    {
        TwoControllers::TearDown();
        QCoreApplication::removeTranslator(&m_translator);
    }

    // A lamp and a dimmer on the panel; Hall A and Hall B each with a
    // morning plan, in the device list in that order.
    void StartHalls()
    {
        ASSERT_NO_FATAL_FAILURE(
            StartWithLayout({LayoutComponent(7, 0, 0, 400, 260), LayoutComponent(12, 410, 0, 400, 260)}));
        ASSERT_NO_FATAL_FAILURE(StartController(m_a, DevicesA(), &MorningOf<'A'>, "Hall A"));
        ASSERT_NO_FATAL_FAILURE(StartController(m_b, DevicesB(), &MorningOf<'B'>, "Hall B"));
        ASSERT_TRUE(WaitFor([this] { return PlanButtons().size() == 2 && Settled(); }));
    }
    template <char hall>
    static void MorningOf(AmbixSim::FakeController& c)
    {
        c.AddScene(std::string(1, hall) + "-Morning", {Step("lamp-1", "CommLight", "<Power>On</Power>")});
    }

    // On the configuration dialog's plan page, once both halls' plans are read (or not).
    void OnPlanPage(const std::function<void(QProManagerWidget*)>& action)
    {
        RunConfigDialog([&](QWidget* dialog) {
            auto* page = dialog->findChild<QProManagerWidget*>();
            Click(dialog->findChild<QPushButton*>("btnProgram"));
            ASSERT_TRUE(WaitFor([page] { return !page->loading(); }));
            Pump();
            action(page);
        });
    }

    QTranslator m_translator;
};

// Only Hall A is up, Hall B is configured and away: A's plans name A, as
// they will once B is up.
TEST_F(ChineseWords, WithOneOfTwoConfiguredHallsUpItsPlansNameIt)
{
    ASSERT_NO_FATAL_FAILURE(StartWithLayout({LayoutComponent(7, 0, 0, 400, 260)}));
    int portB = 0;
    ASSERT_NO_FATAL_FAILURE(AddAway(m_b, "Hall B", portB));
    ASSERT_NO_FATAL_FAILURE(StartController(m_a, DevicesA(), &MorningOf<'A'>, "Hall A"));
    ASSERT_TRUE(WaitFor([this] { return PlanButtons().size() == 1 && Settled(); }));
    EXPECT_EQ(PlanButtons()[0]->text(), QString::fromUtf8("A-Morning（Hall A）"));
    EXPECT_EQ(PlanButtons()[0]->toolTip(), QString::fromUtf8("A-Morning（Hall A）"));
}

// Deleting a plan on the plan page asks about that plan of that hall.
TEST_F(ChineseWords, TheDeleteQuestionNamesThePlanAndItsHall)
{
    ASSERT_NO_FATAL_FAILURE(StartHalls());
    m_boxes.Press(TestSupport::MessageBoxScript::Second);
    OnPlanPage([&](QProManagerWidget* page) {
        ASSERT_EQ(page->tiles().size(), 2u);
        Click(page->tiles()[1]->findChild<QPushButton*>("btnDelete"));
    });
    EXPECT_EQ(m_boxes.Texts(), QStringList{QString::fromUtf8("Hall B 的预案“B-Morning”：确定删除此预案吗？")});
    EXPECT_EQ(m_b.sim->Scenes().size(), 1u) << "cancelled";
}

// A hall whose plans cannot be read is named with the reason.
TEST_F(ChineseWords, APlanReadThatFailsSaysWhichHallAndWhy)
{
    ASSERT_NO_FATAL_FAILURE(StartHalls());
    m_b.sim->FailNextAnswers(1, 500, "ConfigSceneMode");
    OnPlanPage([](QProManagerWidget* page) { EXPECT_EQ(page->tiles().size(), 1u); });
    EXPECT_EQ(m_boxes.Texts(), QStringList{QString::fromUtf8("获取预案失败（Hall B：控制器拒绝了请求）")});
}

// Hall A's record is deleted while its lamp and dimmer are bound: the box
// lists both with the Chinese comma only.
TEST_F(ChineseWords, TheLostControllerBoxUsesOneKindOfComma)
{
    ASSERT_NO_FATAL_FAILURE(StartHalls());
    ASSERT_NO_FATAL_FAILURE(BindRows({1, 1}));
    ASSERT_TRUE(m_proxy->DeleteDevice(m_a.uniqueId));
    ASSERT_TRUE(WaitFor([this] { return !m_boxes.Texts().isEmpty(); }));
    const QString text = m_boxes.Texts().value(0);
    EXPECT_TRUE(text.contains(QString::fromUtf8("Ceiling lamp（控制器 127.0.0.1:%1），Desk dimmer")
                                  .arg(m_a.sim->Port())))
        << text.toStdString();
    EXPECT_FALSE(text.contains(", ")) << text.toStdString();
}

// With no window active (no window manager gave one the focus), the box of
// a control whose device is gone sits over the page's window.
TEST_F(ChineseWords, TheNoDeviceBoxSitsOverThePage)
{
    ASSERT_NO_FATAL_FAILURE(StartHalls());
    ASSERT_NO_FATAL_FAILURE(BindRows({1, 0}));
    m_host->move(0, 0);
    ASSERT_TRUE(m_proxy->DeleteDevice(m_a.uniqueId));
    ASSERT_TRUE(WaitFor([this] { return m_boxes.Texts().size() == 1; }));
    QPoint centre;
    QWidget* over = nullptr;
    m_boxes.WhileShown([&](const TestSupport::SeenMessageBox&) {
        QWidget* box = QApplication::activeModalWidget();
        centre = box ? box->frameGeometry().center() : QPoint();
        over = box && box->parentWidget() ? box->parentWidget()->window() : nullptr;
    });
    QApplication::setActiveWindow(nullptr);
    ClickCheck(Switch(0));
    m_boxes.WhileShown(nullptr);
    ASSERT_EQ(m_boxes.Texts().size(), 2);
    EXPECT_EQ(m_boxes.Texts()[1], QString::fromUtf8("设备不存在"));
    EXPECT_EQ(over, m_host.get());
    const QPoint page = m_host->frameGeometry().center();
    EXPECT_LE((centre - page).manhattanLength(), 2) << "box centred at " << centre.x() << "," << centre.y()
                                                    << ", the page at " << page.x() << "," << page.y();
}

// The dimmer, bound to Hall A's (on, at 40), is bound to Hall B's while B
// holds its answer: the control shows that it waits, not A's lamp lit;
// once B answers, B's dimmer's state.
TEST_F(ChineseWords, AControlReboundToASlowHallsDeviceDropsTheLastDevicesState)
{
    ASSERT_NO_FATAL_FAILURE(StartHalls());
    ASSERT_NO_FATAL_FAILURE(BindRows({0, 1}));
    ASSERT_EQ(Look(1), "Desk dimmer（Hall A）, bound, online, exists, on 40");
    m_b.sim->HoldAnswersNaming("dimmer-1");
    RunConfigDialog([&](QWidget* dialog) {
        const QList<QComponentWidget*> rows = Rows(dialog);
        ASSERT_EQ(rows.size(), 2);
        rows[1]->findChild<QComboBox*>("cbxDevice")->setCurrentIndex(2);
        Click(dialog->findChild<QPushButton*>("btnConform"));
        EXPECT_TRUE(WaitFor([dialog] { return !dialog->isVisible(); }));
    });
    ASSERT_TRUE(WaitFor([this] { return m_b.sim->Held() >= 1; }));
    Pump();
    auto* dimmer = dynamic_cast<QControlFrame*>(Operator()->control(1));
    ASSERT_NE(dimmer, nullptr);
    EXPECT_TRUE(dimmer->isStatusWaiting());
    EXPECT_EQ(Look(1), "B dimmer（Hall B）, bound, offline, exists, off 0");
    m_b.sim->ReleaseHeld();
    ASSERT_TRUE(WaitFor([this] { return Look(1) == "B dimmer（Hall B）, bound, online, exists, off 40"; })) << Look(1);
    EXPECT_FALSE(dimmer->isStatusWaiting());
}

} // namespace

// Logging in through the login dialog on a data folder of a day's work: the hall
// decoder and the room's controller added and online, the hall's wall with windows
// showing cameras under the shipped world's opaque caption (128 is opaque on the
// hall's decoder model), or under that caption made clear (its letters alone over
// the video), a home-page plan. The program is started
// again on that folder; the operator logs in with the pointer and the keys, and the
// main window must then take what the operator does: the title bar's user menu
// opens, a tile opens its page, a window of the wall closes on the decoder.
#include "OperatorDay.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <WorldCaptions.h>

namespace OperatorDayTest {

namespace {

enum class Way { Button, Enter, WrongPasswordFirst, LogOutAndIn };

struct LoginRow {
    const char* skin;
    const char* name;
    Way way;
    // The hall's caption clear: the wall, loaded behind the dialog, shapes it to
    // its letters, which renders them while the main window is still hidden.
    bool clearCaption = false;
};

std::ostream& operator<<(std::ostream& out, const LoginRow& row)
{
    return out << row.skin << ' ' << row.name;
}

int TopBlockWindows(ProgramUnderX& day)
{
    return WindowSources(day.Ask("walls decoder-hall")["json"].toString(), "Hall 2x2", "hall-top").size();
}

} // namespace

class DialogLogin : public OperatorStage, public ::testing::WithParamInterface<LoginRow> {
protected:
    const char* Skin() const override { return GetParam().skin; }
    QString ShotsFolder() const override { return QString("dialog-login/%1-%2").arg(GetParam().skin, GetParam().name); }

    // The day's folder: the operator set up, the devices added, a home-page plan;
    // the program ended.
    void PopulateDataFolder()
    {
        if (GetParam().clearCaption) {
            ASSERT_NO_FATAL_FAILURE(MakeTheHallsCaptionClear());
        }
        ASSERT_TRUE(m_day.StartProgram(Skin())) << m_day.ProgramOutput().toStdString();
        ASSERT_NO_FATAL_FAILURE(TypeInto(InModal("LoginUserEdit", 60000), kOperator));
        ASSERT_NO_FATAL_FAILURE(TypeInto(InModal("LoginPasswordEdit"), kPassword, false));
        ASSERT_NO_FATAL_FAILURE(TypeInto(InModal("LoginConfirmEdit"), kPassword, false));
        ASSERT_NO_FATAL_FAILURE(Click(InModal("OkButton")));
        ASSERT_NO_FATAL_FAILURE(Click(Named("DevManager", 30000)));
        ASSERT_NO_FATAL_FAILURE(AddDevice("Hall decoder", kWallDevice, kHallDecoder, 37777, "admin", "admin123"));
        ASSERT_NO_FATAL_FAILURE(
            AddDevice("Meeting room controller", kIntelligence, "127.0.0.1", m_controllerPort, "any", "any"));
        const QStringList addresses{kHallDecoder, kLocalAddress};
        ASSERT_TRUE(m_day.WaitScreen([&](const Screen& s) { return OnlineRows(s, addresses) == 2; }))
            << "not every device came online";
        ASSERT_NO_FATAL_FAILURE(Click(Named("HomeButton")));
        ASSERT_NO_FATAL_FAILURE(Click(Named("addPrePlanBtn")));
        ASSERT_NO_FATAL_FAILURE(TypeInto(InModal("prePlanNameEdit"), "Hall opening"));
        ASSERT_NO_FATAL_FAILURE(Tick("ambixPlanList", QString(), "Meeting"));
        ASSERT_NO_FATAL_FAILURE(Click(InModal("OkButton")));
        ASSERT_TRUE(NoModal()) << "the home-plan dialog stayed";
        ASSERT_EQ(TopBlockWindows(m_day), 2) << "the hall's top block does not show its two cameras";
        ASSERT_NO_FATAL_FAILURE(Click(Named("CloseButton")));
        ASSERT_EQ(m_day.WaitForExit(30000), 0);
    }

    // The shipped world with the hall's caption on a clear background (alpha 0 on
    // the hall's decoder model), as the simulated decoder keeps it from the start.
    void MakeTheHallsCaptionClear()
    {
        QFile shipped(QStringLiteral(VELMORA_APP_BIN_DIR "/Config/default-world.json"));
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        QJsonObject world = QJsonDocument::fromJson(shipped.readAll()).object();
        QJsonArray decoders = world["decoders"].toArray();
        int made = 0;
        for (int d = 0; d < decoders.size(); ++d)
            decoders[d] = TestSupport::WithEachCaption(
                decoders[d].toObject(),
                [](QJsonObject& caption) {
                    QJsonArray back = caption["backColor"].toArray();
                    if (back.size() == 4)
                        back[3] = 0;
                    caption["backColor"] = back;
                },
                &made);
        world["decoders"] = decoders;
        ASSERT_GT(made, 0) << "the shipped world has no caption";
        QFile file(m_day.WorldFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_GT(file.write(QJsonDocument(world).toJson()), 0);
    }

    // The login dialog answered with the operator's name and password, given by
    // the button or by Return in the password field.
    void AnswerLogin(const QString& password, bool byReturn)
    {
        const ShownWidget user = InModal("LoginUserEdit", 60000);
        ASSERT_FALSE(user.classes.isEmpty()) << "no login dialog";
        // An operator takes seconds to type: by then the main window has loaded the
        // hall's wall behind the dialog.
        ASSERT_TRUE(Eventually([&] { return m_day.Ask("canvas")["windows"].toInt() >= 2; }))
            << "the hall's wall did not load behind the login dialog";
        ASSERT_NO_FATAL_FAILURE(TypeInto(user, kOperator));
        ASSERT_NO_FATAL_FAILURE(TypeInto(InModal("LoginPasswordEdit"), password, false));
        if (byReturn)
            m_day.Hands().Key(XTestHands::kReturn);
        else
            ASSERT_NO_FATAL_FAILURE(Click(InModal("OkButton")));
    }

    void LogInTheRowsWay()
    {
        const Way way = GetParam().way;
        if (way == Way::WrongPasswordFirst) {
            ASSERT_NO_FATAL_FAILURE(AnswerLogin("not-the-password", false));
            // Refused: the dialog stays, its password field emptied.
            ASSERT_TRUE(m_day.WaitScreen([](const Screen& s) {
                const ShownWidget* field = FindNamed(s, "LoginPasswordEdit");
                return FindModal(s) && field && field->text.isEmpty();
            })) << "the wrong password was not refused";
            Keep("wrong-password");
        }
        ASSERT_NO_FATAL_FAILURE(AnswerLogin(kPassword, way == Way::Enter));
        ASSERT_TRUE(NoModal()) << "the login dialog stayed";
        if (way != Way::LogOutAndIn)
            return;
        ASSERT_FALSE(Named("TvWall", 30000).classes.isEmpty()) << "no home page after the login";
        ASSERT_NO_FATAL_FAILURE(ChooseUserMenuEntry("ExitAction"));
        ASSERT_NO_FATAL_FAILURE(AnswerLogin(kPassword, false));
        ASSERT_TRUE(NoModal()) << "the login dialog stayed after the log-out";
    }

    // The title bar's user menu opened; the entry of that action clicked, or the menu closed by Escape.
    void ChooseUserMenuEntry(const QString& action)
    {
        ASSERT_NO_FATAL_FAILURE(Click(Named("UserButton", 30000)));
        const ShownWidget menu =
            m_day.WaitWidget([](const ShownWidget& w) { return w.name == "menu" && !w.items.empty(); });
        ASSERT_FALSE(menu.classes.isEmpty()) << "the user menu did not open";
        if (action.isEmpty()) {
            Keep("user-menu");
            m_day.Hands().Key(XTestHands::kEscape);
            ASSERT_TRUE(m_day.WaitScreen([](const Screen& s) {
                return std::none_of(s.begin(), s.end(), [](const ShownWidget& w) { return w.popup; });
            })) << "the user menu stayed";
            return;
        }
        const auto entry = std::find_if(menu.items.begin(), menu.items.end(),
                                        [&](const ShownItem& i) { return i.name == action; });
        ASSERT_NE(entry, menu.items.end()) << "no " << action.toStdString() << " in the user menu";
        ClickAt(entry->rect.center());
    }

    // The hall's top block's left window, selected, closed by its close button.
    void CloseTopLeftWindow()
    {
        ASSERT_NO_FATAL_FAILURE(ShowHallWall());
        ShownWidget window;
        ASSERT_TRUE(m_day.WaitScreen([&](const Screen& s) {
            const ShownWidget* leftmost = nullptr;
            for (const ShownWidget& w : s)
                if (w.Is("NXGUI::NxTVWallDisplayWindow") && (!leftmost || w.rect.top() < leftmost->rect.top() ||
                                                              (w.rect.top() == leftmost->rect.top() && w.rect.left() < leftmost->rect.left())))
                    leftmost = &w;
            if (leftmost)
                window = *leftmost;
            return leftmost != nullptr;
        })) << "the hall's wall shows no window";
        // Below the caption, which lies over the window's upper part.
        ClickAt(QPoint(window.rect.center().x(), window.rect.top() + window.rect.height() * 3 / 4));
        const ShownWidget close = m_day.WaitWidget([&](const ShownWidget& w) {
            return w.name == "pWindowCloseBtn" && window.rect.contains(w.rect) && w.enabled;
        });
        ASSERT_FALSE(close.classes.isEmpty()) << "the window took no selection: no close button";
        Keep("window-selected");
        ASSERT_NO_FATAL_FAILURE(Click(close));
        EXPECT_TRUE(Eventually([&] { return TopBlockWindows(m_day) == 1; })) << "the window did not close on the decoder";
    }
};

TEST_P(DialogLogin, TheMainWindowTakesTheOperatorsInput)
{
    ASSERT_NO_FATAL_FAILURE(PopulateDataFolder());
    ASSERT_TRUE(m_day.StartProgram(QString())) << m_day.ProgramOutput().toStdString();
    ASSERT_NO_FATAL_FAILURE(LogInTheRowsWay());
    Keep("logged-in");
    ASSERT_NO_FATAL_FAILURE(ChooseUserMenuEntry(QString()));
    ASSERT_NO_FATAL_FAILURE(Click(Named("TvWall", 30000)));
    ASSERT_FALSE(m_day.WaitWidget([](const ShownWidget& w) { return w.Is("NXGUI::NxTVWallDisplayScreen"); }).classes.isEmpty())
        << "the TV-wall tile did not open its page";
    ASSERT_NO_FATAL_FAILURE(CloseTopLeftWindow());
    Keep("window-closed");
    ASSERT_NO_FATAL_FAILURE(Click(Named("CloseButton")));
    EXPECT_EQ(m_day.WaitForExit(30000), 0) << "the program did not end by its close button";
}

INSTANTIATE_TEST_SUITE_P(Ways, DialogLogin,
                         ::testing::Values(LoginRow{"Dark", "button", Way::Button},
                                           LoginRow{"DustyBlue", "button", Way::Button},
                                           LoginRow{"Dark", "enter", Way::Enter},
                                           LoginRow{"DustyBlue", "enter", Way::Enter},
                                           LoginRow{"Dark", "wrong_password_first", Way::WrongPasswordFirst},
                                           LoginRow{"DustyBlue", "wrong_password_first", Way::WrongPasswordFirst},
                                           LoginRow{"Dark", "log_out_and_in", Way::LogOutAndIn},
                                           LoginRow{"DustyBlue", "log_out_and_in", Way::LogOutAndIn},
                                           LoginRow{"Dark", "clear_caption", Way::Button, true},
                                           LoginRow{"DustyBlue", "clear_caption", Way::Button, true}),
                         [](const ::testing::TestParamInfo<LoginRow>& info) {
                             return std::string(info.param.skin) + "_" + info.param.name;
                         });

} // namespace OperatorDayTest

// An operator's day: the real program, started from the application directory on
// a fresh data directory and the shipped simulated world, with the room-equipment
// controller program on 127.0.0.1, driven under a virtual X server with pointer
// and key events only, once per skin. Each step saves a picture of the screen
// (operator-day/<skin>/NN-step.png in the build's test folder) and checks its
// result where it lands: the data directory, the simulated devices, the controller.
#include "ProgramUnderX.h"

#include <gtest/gtest.h>

#include <QDir>

#include <algorithm>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>
#include <QThread>

namespace {

const QString kOperator = "operator";
const QString kPassword = "control-room-1";
// Rows of the add dialog's kind list.
const int kWallDevice = 1;
const int kIntelligence = 2;
const int kPlatform = 4;
// The README's table: the hall decoder, the control room wall and the city platform.
const char* const kHallDecoder = "192.168.10.21";
const char* const kWallController = "192.168.10.22";
const char* const kCityPlatform = "192.168.10.50";
// The device table shows 127.0.0.1 as 「本机」 (this machine).
const QString kLocalAddress = QString::fromUtf8("本机");

class OperatorDay : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        const QString why = m_day.StartServer();
        if (!why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        m_shots = QString(VELMORA_DAY_SHOTS "/%1").arg(GetParam());
        QDir(m_shots).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(m_shots));
        m_controllerPort = m_day.StartController();
        ASSERT_GT(m_controllerPort, 0) << "ambix-controller did not start";
    }

    void TearDown() override
    {
        if (HasFailure() && !m_shots.isEmpty())
            Keep("failure");
    }

    // The picture of a step, and what the screen held (for a person reading a failure).
    void Keep(const QString& step)
    {
        const QString base = QString("%1/%2-%3").arg(m_shots).arg(++m_shot, 2, 10, QChar('0')).arg(step);
        EXPECT_TRUE(m_day.Grab(base + ".png")) << "no picture of " << step.toStdString();
        QFile list(base + ".txt");
        if (!list.open(QIODevice::WriteOnly))
            return;
        QTextStream out(&list);
        for (const ShownWidget& w : m_day.Look()) {
            out << w.classes.section(',', 0, 0) << " '" << w.name << "' '" << w.text << "' " << w.rect.x() << ','
                << w.rect.y() << ' ' << w.rect.width() << 'x' << w.rect.height() << (w.modal ? " modal" : "")
                << (w.enabled ? "" : " disabled") << (w.checked == 1 ? " checked" : "") << '\n';
            for (const ShownItem& item : w.items)
                out << "    item '" << item.path << "' '" << item.text << "' " << item.rect.x() << ','
                    << item.rect.y() << ' ' << item.rect.width() << 'x' << item.rect.height() << '\n';
        }
    }

    // The shown widget of that object name (in the modal dialog when one is up), enabled.
    ShownWidget Named(const QString& name, int timeoutMs = 10000)
    {
        return m_day.WaitWidget(
            [&](const ShownWidget& w) { return w.name == name && w.enabled && !w.rect.isEmpty(); }, timeoutMs);
    }
    ShownWidget Texted(const QString& text, const char* className = nullptr, int timeoutMs = 10000)
    {
        return m_day.WaitWidget(
            [&](const ShownWidget& w) {
                return w.text == text && w.enabled && !w.rect.isEmpty() && (!className || w.Is(className));
            },
            timeoutMs);
    }
    // A modal dialog's widget of that name.
    ShownWidget InModal(const QString& name, int timeoutMs = 10000)
    {
        ShownWidget found;
        m_day.WaitScreen(
            [&](const Screen& screen) {
                const ShownWidget* modal = FindModal(screen);
                if (!modal)
                    return false;
                for (const ShownWidget& w : screen) {
                    if (w.window == modal->window && w.name == name && w.enabled && !w.rect.isEmpty()) {
                        found = w;
                        return true;
                    }
                }
                return false;
            },
            timeoutMs);
        return found;
    }

    void Click(const ShownWidget& w)
    {
        ASSERT_FALSE(w.classes.isEmpty()) << "nothing to click";
        m_day.Hands().Click(w.Centre());
    }
    void ClickAt(const QPoint& at) { m_day.Hands().Click(at); }

    // Clicks into the field, clears it and types; waits until the field holds the text.
    void TypeInto(const ShownWidget& field, const QString& text, bool echoed = true)
    {
        ASSERT_FALSE(field.classes.isEmpty()) << "no field to type into";
        m_day.Hands().Click(field.Centre());
        ASSERT_TRUE(m_day.WaitScreen([&](const Screen& s) {
            for (const ShownWidget& w : s)
                if (w.id == field.id)
                    return w.focus;
            return false;
        })) << "the field " << field.name.toStdString() << " took no focus";
        m_day.Hands().Key('a', true);
        m_day.Hands().Key(XTestHands::kBackSpace);
        m_day.Hands().Type(text);
        if (!echoed)
            return;
        ASSERT_TRUE(m_day.WaitScreen([&](const Screen& s) {
            for (const ShownWidget& w : s)
                if (w.id == field.id)
                    return w.text == text;
            return false;
        })) << "the field " << field.name.toStdString() << " does not show " << text.toStdString();
    }

    bool NoModal(int timeoutMs = 10000)
    {
        return m_day.WaitScreen([](const Screen& s) { return FindModal(s) == nullptr; }, timeoutMs);
    }

    void FirstStart();
    void AddDevice(const QString& name, int kind, const QString& ip, int port, const QString& user,
                   const QString& password, bool keep = false);
    void Devices();
    void LogOutAndIn();
    void ExitAndStartAgain();
    // The device table's rows that show the address and 「在线」 (online).
    int OnlineRows(const Screen& screen, const QStringList& addresses);
    void LogIn(const QString& title);

    ProgramUnderX m_day;
    QString m_shots;
    int m_shot = 0;
    int m_controllerPort = 0;
};

// 1. First start: the operator is set up, the home page shows its tiles.
void OperatorDay::FirstStart()
{
    ASSERT_TRUE(m_day.StartProgram(GetParam())) << m_day.ProgramOutput().toStdString();
    ShownWidget user = InModal("LoginUserEdit", 60000);
    ASSERT_FALSE(user.classes.isEmpty()) << "no set-up dialog";
    ASSERT_NO_FATAL_FAILURE(TypeInto(user, kOperator));
    ASSERT_NO_FATAL_FAILURE(TypeInto(InModal("LoginPasswordEdit"), kPassword, false));
    ASSERT_NO_FATAL_FAILURE(TypeInto(InModal("LoginConfirmEdit"), kPassword, false));
    Keep("operator-set-up");
    ASSERT_NO_FATAL_FAILURE(Click(InModal("OkButton")));

    // The home page with its application tiles.
    for (const char* tile : {"TvWall", "Environment", "DevManager"})
        ASSERT_FALSE(Named(tile, 30000).classes.isEmpty()) << "no home-page tile " << tile;
    EXPECT_TRUE(NoModal());
    EXPECT_TRUE(QFile::exists(m_day.DataDir() + "/Operators.json"));
    Keep("home-page");
}

// The add dialog of the device-manager page filled in as the README's table says.
void OperatorDay::AddDevice(const QString& name, int kind, const QString& ip, int port, const QString& user,
                            const QString& password, bool keep)
{
    ASSERT_NO_FATAL_FAILURE(Click(Named("btnAdd")));
    ASSERT_NO_FATAL_FAILURE(TypeInto(InModal("editDevName"), name));
    ASSERT_NO_FATAL_FAILURE(Click(InModal("cmbDevType")));
    const ShownWidget list = m_day.WaitWidget([](const ShownWidget& w) { return w.Is("QListView") && !w.items.empty(); });
    ASSERT_FALSE(list.classes.isEmpty()) << "the kind list did not open";
    const auto item = std::find_if(list.items.begin(), list.items.end(), [&](const ShownItem& i) { return i.row == kind; });
    ASSERT_NE(item, list.items.end());
    ClickAt(item->rect.center());
    ASSERT_TRUE(m_day.WaitScreen([&](const Screen& s) {
        const ShownWidget* combo = FindNamed(s, "cmbDevType");
        return combo && combo->text == item->text && !std::any_of(s.begin(), s.end(), [](const ShownWidget& w) { return w.popup; });
    })) << "the kind was not taken";
    // The address is typed into its first part; a full part or a dot moves on to the next.
    const QStringList parts = ip.split('.');
    ASSERT_NO_FATAL_FAILURE(TypeInto(InModal("ipPart0"), parts[0]));
    m_day.Hands().Type(ip.mid(parts[0].size()));
    ASSERT_TRUE(m_day.WaitScreen([&](const Screen& s) {
        for (int i = 0; i < 4; ++i) {
            const ShownWidget* part = FindNamed(s, QString("ipPart%1").arg(i));
            if (!part || part->text != parts.value(i))
                return false;
        }
        return true;
    })) << "the address parts do not show " << ip.toStdString();
    ASSERT_NO_FATAL_FAILURE(TypeInto(InModal("editDevPort"), QString::number(port)));
    // A controller's dialog asks for no credentials.
    if (kind != kIntelligence) {
        ASSERT_NO_FATAL_FAILURE(TypeInto(InModal("editUserName"), user));
        ASSERT_NO_FATAL_FAILURE(TypeInto(InModal("editPassWord"), password, false));
    }
    if (keep)
        Keep("add-device");
    ASSERT_NO_FATAL_FAILURE(Click(InModal("OkButton")));
    ASSERT_TRUE(NoModal());
}

int OperatorDay::OnlineRows(const Screen& screen, const QStringList& addresses)
{
    const ShownWidget* table = FindNamed(screen, "tableView");
    if (!table)
        return 0;
    int online = 0;
    for (const ShownItem& address : table->items) {
        if (!addresses.contains(address.text))
            continue;
        for (const ShownItem& cell : table->items)
            online += cell.row == address.row && cell.text == QString::fromUtf8("在线");
    }
    return online;
}

// 2. The device manager: the hall decoder, the wall controller and the platform
// from the README's table, and the controller as a room-equipment device; all online.
void OperatorDay::Devices()
{
    ASSERT_NO_FATAL_FAILURE(Click(Named("DevManager")));
    ASSERT_NO_FATAL_FAILURE(AddDevice("Hall decoder", kWallDevice, kHallDecoder, 37777, "admin", "admin123", true));
    ASSERT_NO_FATAL_FAILURE(AddDevice("Control room wall", kWallDevice, kWallController, 37777, "admin", "admin123"));
    ASSERT_NO_FATAL_FAILURE(AddDevice("City platform", kPlatform, kCityPlatform, 443, "system", "platform123"));
    ASSERT_NO_FATAL_FAILURE(
        AddDevice("Meeting room controller", kIntelligence, "127.0.0.1", m_controllerPort, "any", "any"));
    const QStringList addresses{kHallDecoder, kWallController, kCityPlatform, kLocalAddress};
    EXPECT_TRUE(m_day.WaitScreen([&](const Screen& s) { return OnlineRows(s, addresses) == 4; }, 20000))
        << "not every device came online";
    // The simulated devices hold the program's sessions.
    for (const char* id : {"decoder-hall", "wall-controller", "platform-city"})
        EXPECT_GE(m_day.Ask(QString("sessions ") + id)["count"].toInt(), 1) << id;
    Keep("devices-online");
}

// 9a. Log out from the user menu and in again.
void OperatorDay::LogOutAndIn()
{
    ASSERT_NO_FATAL_FAILURE(Click(Named("UserButton")));
    const ShownWidget menu = m_day.WaitWidget([](const ShownWidget& w) { return w.name == "menu" && !w.items.empty(); });
    ASSERT_FALSE(menu.classes.isEmpty()) << "no user menu";
    const auto exit = std::find_if(menu.items.begin(), menu.items.end(), [](const ShownItem& i) { return i.name == "ExitAction"; });
    ASSERT_NE(exit, menu.items.end()) << "no log-out entry";
    ClickAt(exit->rect.center());
    ShownWidget user = InModal("LoginUserEdit", 20000);
    ASSERT_FALSE(user.classes.isEmpty()) << "no login dialog after the log-out";
    ASSERT_NO_FATAL_FAILURE(TypeInto(user, kOperator));
    ASSERT_NO_FATAL_FAILURE(TypeInto(InModal("LoginPasswordEdit"), kPassword, false));
    Keep("log-in-again");
    ASSERT_NO_FATAL_FAILURE(Click(InModal("OkButton")));
    ASSERT_TRUE(NoModal(20000)) << "the login dialog stayed";
}

// 9b. Exit; a second start shows the same state.
void OperatorDay::ExitAndStartAgain()
{
    ASSERT_NO_FATAL_FAILURE(Click(Named("CloseButton")));
    EXPECT_EQ(m_day.WaitForExit(30000), 0);
    ASSERT_TRUE(m_day.StartProgram(QString())) << m_day.ProgramOutput().toStdString();
    ShownWidget user = InModal("LoginUserEdit", 60000);
    ASSERT_FALSE(user.classes.isEmpty()) << "no login dialog at the second start";
    ASSERT_NO_FATAL_FAILURE(TypeInto(user, kOperator));
    ASSERT_NO_FATAL_FAILURE(TypeInto(InModal("LoginPasswordEdit"), kPassword, false));
    ASSERT_NO_FATAL_FAILURE(Click(InModal("OkButton")));
    ASSERT_TRUE(NoModal(20000));
    ASSERT_NO_FATAL_FAILURE(Click(Named("DevManager", 30000)));
    const QStringList addresses{kHallDecoder, kWallController, kCityPlatform, kLocalAddress};
    EXPECT_TRUE(m_day.WaitScreen([&](const Screen& s) { return OnlineRows(s, addresses) == 4; }, 20000))
        << "the second start does not show the day's devices online";
    Keep("second-start");
}

TEST_P(OperatorDay, AnOperatorsDay)
{
    ASSERT_NO_FATAL_FAILURE(FirstStart());
    ASSERT_NO_FATAL_FAILURE(Devices());
    ASSERT_NO_FATAL_FAILURE(LogOutAndIn());
    ASSERT_NO_FATAL_FAILURE(ExitAndStartAgain());
}

INSTANTIATE_TEST_SUITE_P(Skins, OperatorDay, ::testing::Values("Dark", "DustyBlue"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace

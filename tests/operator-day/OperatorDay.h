// An operator's day: the real program, started from the application directory on
// a fresh data directory and the shipped simulated world, with the room-equipment
// controller program on 127.0.0.1, driven under a virtual X server with pointer
// and key events only. Each step saves a picture of the screen
// (operator-day/<skin>/NN-step.png in the build's test folder) and checks its
// result where it lands: the data directory, the simulated devices, the controller.
// The test runs the day once per skin; bench_operator_day times its steps.
#pragma once

#include "PatternReading.h"
#include "ProgramUnderX.h"

#include <climolink/AmbixApi.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

namespace OperatorDayTest {

const QString kOperator = "operator";
const QString kPassword = "control-room-1";
// A window's request turns to "timeout" when no picture came within 10 s: the
// bound of every open, a tour step's reopen too.
const int kOpenBoundMs = 10000;
// The simulated cameras' picture (the shipped world's size).
const int kCameraWidth = 1280;
const int kCameraHeight = 720;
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

// The windows of a block of the simulated decoder's wall, by their source's channel name.
QStringList WindowSources(const QString& wallsJson, const QString& wall, const QString& block);
// The hall decoder's block of that id.
QJsonObject HallBlock(const QString& wallsJson, const QString& blockId);
// The decoder's rectangle (left, top, right, bottom in 0..8192) of the window of
// channel 3 on the hall's bottom right screen; empty when there is none.
QList<int> HallWindowRect(const QString& wallsJson);
// Waits (bounded) until done() holds.
bool Eventually(const std::function<bool()>& done, int timeoutMs = ProgramUnderX::kPatienceMs);

// The stage and the operator's hands and steps; a test says which skin it runs in
// and where its pictures go.
class OperatorStage : public ::testing::Test {
protected:
    // The skin the program starts in.
    virtual const char* Skin() const = 0;
    // The folder of the test's pictures, below the build's test folder.
    virtual QString ShotsFolder() const { return Skin(); }

    void SetUp() override
    {
        const QString why = m_day.StartServer();
        if (!why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        // The benchmark keeps its pictures apart from the test's.
        const QByteArray shots = qgetenv("VELMORA_DAY_SHOTS");
        m_shots = QString("%1/%2").arg(shots.isEmpty() ? QString(VELMORA_DAY_SHOTS) : QString::fromLocal8Bit(shots)).arg(ShotsFolder());
        QDir(m_shots).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(m_shots));
        m_controllerPort = m_day.StartController();
        ASSERT_GT(m_controllerPort, 0) << "ambix-controller did not start";
        ASSERT_EQ(AMBIX_API_Init(nullptr, nullptr), 1);
        m_climolink = true;
    }

    void TearDown() override
    {
        if (HasFailure() && !m_shots.isEmpty())
            Keep("failure");
        if (m_climolink)
            AMBIX_API_UnInit();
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
                << (w.enabled ? "" : " disabled") << (w.active ? " active" : "") << (w.focus ? " focus" : "") << (w.checked == 1 ? " checked" : "") << '\n';
            for (const ShownItem& item : w.items)
                out << "    item '" << item.path << "' '" << item.text << "' " << item.rect.x() << ','
                    << item.rect.y() << ' ' << item.rect.width() << 'x' << item.rect.height() << '\n';
        }
    }

    // The shown widget of that object name (in the modal dialog when one is up), enabled.
    ShownWidget Named(const QString& name, int timeoutMs = ProgramUnderX::kPatienceMs)
    {
        return m_day.WaitWidget(
            [&](const ShownWidget& w) { return w.name == name && w.enabled && !w.rect.isEmpty(); }, timeoutMs);
    }
    ShownWidget Texted(const QString& text, const char* className = nullptr, int timeoutMs = ProgramUnderX::kPatienceMs)
    {
        return m_day.WaitWidget(
            [&](const ShownWidget& w) {
                return w.text == text && w.enabled && !w.rect.isEmpty() && (!className || w.Is(className));
            },
            timeoutMs);
    }
    // A modal dialog's widget of that name.
    ShownWidget InModal(const QString& name, int timeoutMs = ProgramUnderX::kPatienceMs)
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
    // Clicks the check box that `box` finds on the screen (`inset` pixels into
    // its cell) and waits until it shows ticked; `what` names its row.
    void Tick(const std::function<const ShownItem*(const Screen&)>& box, int inset, const QString& what)
    {
        QPoint at;
        ASSERT_TRUE(m_day.WaitScreen([&](const Screen& s) {
            const ShownItem* cell = box(s);
            at = cell ? QPoint(cell->rect.x() + inset, cell->rect.center().y()) : QPoint();
            return cell != nullptr;
        })) << "no " << what.toStdString();
        ClickAt(at);
        ASSERT_TRUE(m_day.WaitScreen([&](const Screen& s) {
            const ShownItem* cell = box(s);
            return cell && cell->check == Qt::Checked;
        })) << what.toStdString() << " is not ticked";
    }
    // A child of that name inside the shown widget of another name (a control of the room panel).
    ShownWidget Inside(const QString& outer, const QString& name, int timeoutMs = ProgramUnderX::kPatienceMs)
    {
        ShownWidget found;
        m_day.WaitScreen(
            [&](const Screen& s) {
                const ShownWidget* form = FindNamed(s, outer);
                for (const ShownWidget& w : s) {
                    if (form && w.name == name && w.enabled && w.window == form->window && form->rect.contains(w.rect)) {
                        found = w;
                        return true;
                    }
                }
                return false;
            },
            timeoutMs);
        return found;
    }
    // Presses at one place, moves there in steps and lets go: a drag as a hand
    // makes it. The program reads the X server on a thread of its own, so an
    // answer to a request says nothing of the pointer events sent before it:
    // each event is waited for until the program has handled it (it reports
    // the last one), so that the press lands where the pointer was moved to
    // and every move follows it.
    void Drag(const QPoint& from, const QPoint& to)
    {
        XTestHands& hands = m_day.Hands();
        hands.MoveTo(from);
        ASSERT_TRUE(PointerHandled(from, Qt::NoButton)) << "the program did not follow the pointer to " << from.x()
                                                        << "," << from.y();
        const int presses = m_day.Ask("pointer")["presses"].toInt(-1);
        ASSERT_GE(presses, 0) << "the program does not answer";
        hands.Press();
        ASSERT_TRUE(PointerHandled(from, Qt::LeftButton, presses + 1)) << "the program did not take the press";
        const int steps = 12;
        for (int i = 1; i <= steps; ++i) {
            const QPoint at = from + (to - from) * i / steps;
            hands.MoveTo(at);
            ASSERT_TRUE(PointerHandled(at, Qt::LeftButton)) << "the program did not follow the drag to " << at.x()
                                                            << "," << at.y();
        }
        hands.Release();
        ASSERT_TRUE(PointerHandled(to, Qt::NoButton)) << "the program did not take the release";
    }
    // Whether the program has handled pointer events up to one at that place
    // with those buttons held (and, given, that many presses in all).
    bool PointerHandled(const QPoint& at, int buttons, int presses = -1)
    {
        return Eventually([&] {
            const QJsonObject pointer = m_day.Ask("pointer");
            return pointer["x"].toInt(-1) == at.x() && pointer["y"].toInt(-1) == at.y() &&
                   pointer["buttons"].toInt(-1) == buttons && (presses < 0 || pointer["presses"].toInt() == presses);
        });
    }

    // A source dragged from a view and dropped at a place. The program reads the
    // X server on a thread of its own, which a loaded machine can run late: the
    // moves then reach it in a bunch, of which it keeps the last, and an item view
    // starts its drag only at its second move after the press. So the hand goes
    // on moving by a pixel at the end of the way, each move on its own, until the
    // program holds one more drag than before the press (bounded), and lets go at
    // the drop place.
    void DragAndDrop(const QPoint& from, const QPoint& to)
    {
        auto drags = [&] { return m_day.Ask("drags")["count"].toInt(-1); };
        const int before = drags();
        ASSERT_GE(before, 0) << "the program does not answer";
        XTestHands& hands = m_day.Hands();
        hands.MoveTo(from);
        hands.Press();
        const int steps = 12;
        bool started = false;
        for (int i = 1; i <= steps; ++i) {
            hands.MoveTo(from + (to - from) * i / steps);
            started = started || drags() > before;
        }
        m_nudgedDrags += started ? 0 : 1;
        for (int nudge = 0; nudge < 200 && !started; ++nudge) {
            hands.MoveTo(to + QPoint(nudge % 2, 0));
            started = drags() > before;
        }
        hands.MoveTo(to);
        ASSERT_TRUE(m_day.Ask("ping").contains("pid")) << "the program stopped answering during a drag";
        hands.Release();
        ASSERT_TRUE(started) << "no drag started from " << from.x() << "," << from.y();
    }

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

    // The file chooser that is up given a whole path and Return. Its name field
    // may take a typed path apart while it completes (a folder of the path opened,
    // the field left with the rest): typed again until the field holds it whole.
    // Its completer's list of the folder's entries, when it pops up, takes the
    // Return for itself: the list is closed and Return given again until the
    // chooser has gone.
    void ChooseFile(const QString& path)
    {
        bool whole = false;
        ShownWidget field;
        for (int attempt = 0; attempt < 3 && !whole; ++attempt) {
            field = InModal("fileNameEdit");
            ASSERT_NO_FATAL_FAILURE(TypeInto(field, path, false));
            whole = m_day.WaitScreen([&](const Screen& s) {
                for (const ShownWidget& w : s)
                    if (w.id == field.id)
                        return w.text == path;
                return false;
            }, 3000);
        }
        ASSERT_TRUE(whole) << "the file chooser does not hold " << path.toStdString();
        auto popup = [](const Screen& s) { return std::any_of(s.begin(), s.end(), [](const ShownWidget& w) { return w.popup; }); };
        bool gone = false;
        for (int attempt = 0; attempt < 3 && !gone; ++attempt) {
            if (popup(m_day.Look())) {
                m_day.Hands().Key(XTestHands::kEscape);
                m_day.WaitScreen([&](const Screen& s) { return !popup(s); }, 3000);
            }
            m_day.Hands().Key(XTestHands::kReturn);
            m_day.WaitScreen([&](const Screen& s) {
                gone = std::none_of(s.begin(), s.end(), [&](const ShownWidget& w) { return w.id == field.id; });
                return gone || popup(s);
            });
        }
        ASSERT_TRUE(gone) << "the file chooser did not take " << path.toStdString();
    }

    // Answers the message box that is up with its first button (Ok, Yes); its text.
    QString AnswerBox(int timeoutMs = ProgramUnderX::kPatienceMs)
    {
        const ShownWidget text = InModal("msgbox_label", timeoutMs);
        const ShownWidget ok = InModal("MsgBtnOk", 1000);
        if (text.classes.isEmpty() || ok.classes.isEmpty())
            return QString();
        Click(ok);
        // The box stays modal while its closing animation runs.
        if (!m_day.WaitScreen([&](const Screen& s) { return !FindModal(s) && !FindNamed(s, "msgbox_label"); }, timeoutMs))
            return "the box stayed: " + text.text;
        return text.text;
    }

    bool NoModal(int timeoutMs = ProgramUnderX::kPatienceMs)
    {
        return m_day.WaitScreen([](const Screen& s) { return FindModal(s) == nullptr; }, timeoutMs);
    }

    // Grabs the screen until the place shows the camera test pattern's colour bars
    // (bounded); how long that took, -1 when it never did.
    // A camera's first picture waits for its clip, encoded when it is first streamed.
    qint64 WaitForPicture(const QRect& place, int timeoutMs = 120000);
    // Grabs the screen until every window of the hall decoder's wall that has a
    // source shows its camera's pattern with its channel number in the canvas's
    // window at that place (bounded); how long that took, -1 when some never
    // did (named in unseen).
    qint64 WaitForCameras(QStringList* unseen, int timeoutMs);
    void FirstStart();
    void AddDevice(const QString& name, int kind, const QString& ip, int port, const QString& user,
                   const QString& password, bool keep = false);
    void Devices();
    void TvWall();
    void ShowHallWall();
    void OpenSourceTree();
    void Room();
    void RoomPlan();
    void WallPlan();
    void OpenVideoPlans();
    void SaveWallAsPlan(QString* added);
    void LoadWallPlan(const QString& plan, const QList<int>& window);
    void HomePlan();
    void HomePlanControllerAway();
    void PlanTour();
    void ChooseTour(const QStringList& tour, bool clearStored);
    void CityTour();
    void ShowWall(const QString& name);
    void WallSettings();
    void OpenPictures();
    void CloseFurtherTools();
    void PicturesPanelCloses();
    void WindowToolsFromTheFurtherTools();
    void SplitAndDrop();
    void DropAndSavePlan();
    void AddCaption();
    void TitleBarOverCaption();
    void DeletePicture(const QString& picture);
    void ClearWall();
    void ChooseRow(const ShownWidget& combo, int row);
    // A tool of the TV-wall page's bar (its name carries its look: "_N", "_S").
    ShownWidget Tool(const QString& name)
    {
        return m_day.WaitWidget([&](const ShownWidget& w) { return w.name.startsWith(name + "_") && w.enabled && !w.rect.isEmpty(); });
    }
    void CloseHallWindow();
    // The canvas's window on the hall's bottom right screen (an empty class when none).
    ShownWidget HallWindow();
    // Step 3's resize and move of the window that fills that screen (its pictures kept when asked).
    void ResizeAndMoveWindow(bool pictures = true);
    // Window video on ("回显" among the tool bar's further tools).
    void WindowVideoOn();
    void Tick(const QString& list, const QString& parent, const QString& text);
    // Opens the top row of that text in a list of the home-plan dialog by its arrow.
    void OpenRow(const QString& list, const QString& text);
    void LogOutAndIn();
    void ExitAndStartAgain();
    void QuietConsole();
    void DeleteHomePlan();
    void DeleteDevice(const QString& address);
    // The device table's rows that show the address and 「在线」 (online).
    int OnlineRows(const Screen& screen, const QStringList& addresses);
    void LogIn();
    void LogSearch();
    void BackupAndRestore();
    void WallPlansFoundAgain();

    ProgramUnderX m_day;
    QString m_shots;
    int m_shot = 0;
    int m_controllerPort = 0;
    bool m_climolink = false;
    QRect m_hallBottomRight; // the hall's empty screen, where the day's window opens
    QString m_wallPlan;
    QList<int> m_wallPlanWindow; // the day's window as the wall plan holds it
    int m_nudgedDrags = 0; // drags not yet started when the hand reached the drop place
};

// The operator's day, once per skin.
class OperatorDay : public OperatorStage, public ::testing::WithParamInterface<const char*> {
protected:
    const char* Skin() const override { return GetParam(); }

    // The day's steps in their order.
    struct Step {
        const char* name;
        void (OperatorDay::*run)();
    };
    static const std::vector<Step>& DaySteps();
    // Runs the day's steps up to the first fatal failure; timed, when given, hears
    // each whole step's name and time (from its first input to its last result).
    void RunDay(const std::function<void(const char*, qint64)>& timed = nullptr);
};

} // namespace OperatorDayTest

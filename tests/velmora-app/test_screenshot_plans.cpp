// The program under a virtual X server with the real device-manager and TV-wall
// modules on the shipped simulated world and a fake room-equipment controller: the
// home page's pre-plan cards, one of them run and selected, and the add dialog with
// its three choice lists, in both skins.
#include "AppDirFixture.h"
#include "ProbeLog.h"

#include <VirtualX.h>
#include <ambixsim/FakeController.h>
#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QRegularExpression>
#include <QSettings>

namespace {

// Reads x, y, width and height from four neighbouring fields of a probe line already split at
// spaces. Where they start depends on the kind of line: 1 for "card" and "chip", 2 for "list", 3
// for "button". The list must reach at least first + 3; a field that is no number becomes 0.
QRect Rect(const QStringList& f, int first)
{
    return QRect(f[first].toInt(), f[first + 1].toInt(), f[first + 2].toInt(), f[first + 3].toInt());
}

// Keeps a capture for a person to look at when VELMORA_KEEP_SHOTS names a folder.
void Keep(const QString& shot, const QString& name)
{
    // An unset variable reads as an empty string, so an ordinary run keeps nothing.
    const QString dir = qEnvironmentVariable("VELMORA_KEEP_SHOTS");
    if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        // QFile::copy refuses to overwrite, so without this removal the capture of an earlier run
        // would stay in place.
        QFile::remove(dir + "/" + name);
        QFile::copy(shot, dir + "/" + name);
    }
}

// The folder serves as the skin setting, as part of the kept pictures' names and as the test
// name's suffix, so it must suit all three.
struct PlanSkin {
    const char* folder;
    const char* accent; // the skin's accent: the border of a selected card
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PlanSkin; otherwise a failure would print the parameter as raw bytes.
void PrintTo(const PlanSkin& c, std::ostream* os)
{
    *os << c.folder;
}

// The real device-manager and TV-wall modules on the shipped simulated world, and a
// fake room-equipment controller of this test on 127.0.0.1.
class ProgramPlanScreenTest : public ::testing::TestWithParam<PlanSkin> {
protected:
    ProgramPlanScreenTest() : m_app(QStringList{"Nodolink", "Panolink"}) {}
    void SetUp() override
    {
#if defined(__SANITIZE_THREAD__)
        GTEST_SKIP() << "not run under the thread sanitizer: Qt's own X11/D-Bus threads";
#endif
        if (TestSupport::XvfbRun().isEmpty())
            GTEST_SKIP() << "xvfb-run is not installed";
        ASSERT_TRUE(m_app.IsValid());
        // Must be running before the test body, which puts the controller's port into the login
        // text.
        ASSERT_TRUE(m_controller.Start());
        // The scene names are those the plan file of the first test refers to in its AMBIXPlanName
        // attributes.
        m_controller.AddScene("Meeting", {Step("lamp-1", "On")});
        m_controller.AddScene("Leave", {Step("lamp-1", "Off")});
    }
    // The skin, and the plan file the program starts with.
    void Prepare(const PlanSkin& skin, const QByteArray& plans)
    {
        // Both files have to be written before the program is launched, so the tests call Prepare
        // first.
        QSettings settings(m_app.DataDir() + "/SystemConfig.ini", QSettings::IniFormat);
        settings.setValue("SkinStyle/SkinFolder", skin.folder);
        settings.sync();
        QFile file(m_app.DataDir() + "/MainPagePrePlan.xml");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(plans);
    }
    // Builds the XML of one scene step. Both arguments go in unescaped, so they must hold no
    // markup characters.
    static std::string Step(const char* lamp, const char* power)
    {
        return std::string("<Device><DeviceID>") + lamp + "</DeviceID><Type>CommLight</Type><DelayTime>0</DelayTime>"
               "<State><Power>" + power + "</Power></State></Device>";
    }

    AppDirFixture m_app;
    // GoogleTest builds a new fixture for each test, so scenes don't pile up from one test to the
    // next.
    AmbixSim::FakeController m_controller;
};

TEST_P(ProgramPlanScreenTest, HomePageShowsPlanCardsOneSelectedAndTheAddDialogWithItsLists)
{
    const PlanSkin& skin = GetParam();
    // The four plans cover the combinations: a wall plan with a room scene, a wall plan alone, a
    // scene alone, and neither. The devices they name are the ones logged in below.
    Prepare(skin, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<MainPagePreplan>\r\n"
                "<MainPlan ScreenStatus=\"-1\" MainPlanName=\"Morning\"><TVWallPrePlans>"
                "<TVWallPlan TVWallPlanName=\"Morning\" DevIP=\"192.168.10.21\" TVWallName=\"Hall 2x2\"/>"
                "</TVWallPrePlans><AMBIXPrePlans><AMBIXPlan AMBIXPlanName=\"Meeting\" DevIP=\"127.0.0.1\"/>"
                "</AMBIXPrePlans></MainPlan>\r\n"
                "<MainPlan ScreenStatus=\"1\" MainPlanName=\"City night\"><TVWallPrePlans>"
                "<TVWallPlan TVWallPlanName=\"Morning\" DevIP=\"192.168.10.50\" TVWallName=\"City 2x2\"/>"
                "</TVWallPrePlans></MainPlan>\r\n"
                "<MainPlan ScreenStatus=\"-1\" MainPlanName=\"Leave the room\"><AMBIXPrePlans>"
                "<AMBIXPlan AMBIXPlanName=\"Leave\" DevIP=\"127.0.0.1\"/></AMBIXPrePlans></MainPlan>\r\n"
                "<MainPlan ScreenStatus=\"-1\" MainPlanName=\"Empty\"/>\r\n</MainPagePreplan>\r\n");

    const QString shot = m_app.Path("plans.png");
    const QString add = m_app.Path("add.png");
    // Semicolons part the logins and colons their fields. Commas part the probe's steps, so this
    // text must contain none. The controller's port is known only at run time and fills %1.
    const QString logins = QString("login=hall:192.168.10.21:37777:admin:admin123:1;"
                                   "city:192.168.10.50:443:system:platform123:4;room:127.0.0.1:%1:::2")
                               .arg(m_controller.Port());
    // Morning is run ahead of the first snapshot, so that picture is expected to show its card as
    // selected.
    QProcessEnvironment env =
        m_app.Environment(logins + ",run-plan=Morning,snapshot=" + shot + ",snapshot-add=" + add + ",close-after=0");
    env.insert("VELMORA_NODOLINK_TIME_SCALE", "0.01");
    const TestSupport::VirtualXRun run =
        TestSupport::RunUnderVirtualX(m_app.Program(), {}, env, m_app.StartDir(), add, true);
    ASSERT_TRUE(run.finished) << qPrintable(ProbeTexts(m_app.ProbeLog()).join('\n'));
    EXPECT_EQ(run.exitCode, 0);
    // Kept before the pictures are examined, so a failed check below still leaves them to look at.
    // The skin in the name stops one parameter's run from replacing the other's.
    Keep(shot, QString("home-plans-%1.png").arg(skin.folder));
    Keep(add, QString("home-plans-add-%1.png").arg(skin.folder));

    const QStringList probe = ProbeTexts(m_app.ProbeLog());
    // QStringList::contains compares whole entries, so a line with anything added to it doesn't
    // count.
    for (const char* line : {"login 192.168.10.21 ok", "login 192.168.10.50 ok", "login 127.0.0.1 ok",
                             "run-plan ok selected=1", "snapshot ok", "add-tile ok", "snapshot-add ok"})
        EXPECT_TRUE(probe.contains(line)) << line << "\n" << qPrintable(probe.join('\n'));
    QFile boxes(m_app.MessageBoxLog());
    ASSERT_TRUE(boxes.open(QIODevice::ReadOnly));
    // Comparing the entire log, title, tab, text and newline, also proves that no second box was
    // logged, such as an error from a login or from the plan.
    EXPECT_EQ(QString::fromUtf8(boxes.readAll()), ProgramText("CMainPrePlanDlg", "Prompt") + "\t" +
                                                       ProgramText("CMainPrePlanDlg", "enable main preplan success") +
                                                       "\n");

    // Four cards, one selected in the skin's accent; none blank.
    QImage image(shot);
    ASSERT_FALSE(image.isNull());
    const QStringList cards = probe.filter(QRegularExpression("^card "));
    ASSERT_EQ(cards.size(), 4) << qPrintable(probe.join('\n'));
    int selected = 0;
    for (const QString& line : cards) {
        const QStringList f = line.split(' ');
        const QRect r = Rect(f, 1);
        // Has to hold before the pixel below is read, as QImage::pixel is only meaningful inside
        // the image.
        ASSERT_TRUE(image.rect().contains(r)) << qPrintable(line);
        EXPECT_GE(TestSupport::ColourCount(image, r), 6) << "blank: " << qPrintable(line);
        const bool isSelected = f[5] == "selected=1";
        selected += isSelected ? 1 : 0;
        // Samples the middle of the top border. For x=10 and width 300, QRect's centre is (10 +
        // 309) / 2 = 159.
        const QColor edge(image.pixel(r.center().x(), r.top()));
        // Works both ways: a selected card must have the accent and an unselected one must not, so
        // the log and the picture have to agree.
        EXPECT_EQ(edge == QColor(skin.accent), isSelected) << qPrintable(line) << " " << qPrintable(edge.name());
    }
    EXPECT_EQ(selected, 1);

    // The add dialog with its three lists, each holding rows and drawn.
    QImage dialog(add);
    ASSERT_FALSE(dialog.isNull());
    EXPECT_TRUE(TestSupport::LooksDrawn(dialog));
    QMap<QString, int> rows;
    for (const QString& line : probe.filter(QRegularExpression("^list "))) {
        const QStringList f = line.split(' ');
        ASSERT_EQ(f.size(), 7) << qPrintable(line);
        const QRect r = Rect(f, 2);
        ASSERT_TRUE(dialog.rect().contains(r)) << qPrintable(line);
        EXPECT_GE(TestSupport::ColourCount(dialog, r), 8) << "blank: " << qPrintable(line);
        // Skips a five-character prefix to reach the row count. With no number behind it the
        // result is 0, as for a list missing from the map, and the checks at the end fail.
        rows.insert(f[1], f[6].mid(5).toInt());
    }
    // The first choice of each list was checked: a chip each, drawn.
    const QStringList chips = probe.filter(QRegularExpression("^chip "));
    EXPECT_EQ(chips.size(), 3) << qPrintable(probe.join('\n'));
    for (const QString& line : chips) {
        const QRect r = Rect(line.split(' '), 1);
        ASSERT_TRUE(dialog.rect().contains(r)) << qPrintable(line);
        EXPECT_GE(TestSupport::ColourCount(dialog, r), 4) << "blank: " << qPrintable(line);
    }
    EXPECT_GE(rows.value("tvWallPlanList"), 2); // the hall decoder and the city platform, the first open
    // As many as the scenes SetUp gives the controller.
    EXPECT_EQ(rows.value("ambixPlanList"), 2);
    EXPECT_EQ(rows.value("screenSwitchList"), 2);
}

TEST_P(ProgramPlanScreenTest, InEditModeEveryCardShowsItsButtons)
{
    const PlanSkin& skin = GetParam();
    // These plans name no wall plan or scene, so the test needs no login. The long name checks
    // that the buttons still lie inside the window and are drawn.
    Prepare(skin, "<MainPagePreplan><MainPlan ScreenStatus=\"0\" MainPlanName=\"A plan with a name too long for its "
                "card, cut at its end\"/><MainPlan ScreenStatus=\"-1\" MainPlanName=\"Second\"/></MainPagePreplan>");
    const QString shot = m_app.Path("edit.png");
    const TestSupport::VirtualXRun run = TestSupport::RunUnderVirtualX(
        m_app.Program(), {}, m_app.Environment("click=prePlanEdit,snapshot=" + shot + ",close-after=0"),
        m_app.StartDir(), shot, true);
    ASSERT_TRUE(run.finished) << qPrintable(ProbeTexts(m_app.ProbeLog()).join('\n'));
    EXPECT_EQ(run.exitCode, 0);
    Keep(shot, QString("home-plans-edit-%1.png").arg(skin.folder));
    const QStringList probe = ProbeTexts(m_app.ProbeLog());
    EXPECT_TRUE(probe.contains("click ok"));
    QImage image(shot);
    ASSERT_FALSE(image.isNull());
    int buttons = 0;
    // The space after the group makes the object name match in full, so a longer name starting
    // with btnEdit isn't counted.
    for (const QString& line : probe.filter(QRegularExpression("^button QPushButton (btnEdit|btnDelete|prePlanEdit) "))) {
        const QRect r = Rect(line.split(' '), 3);
        ASSERT_TRUE(image.rect().contains(r)) << qPrintable(line);
        EXPECT_GE(TestSupport::ColourCount(image, r), 3) << "blank: " << qPrintable(line);
        ++buttons;
    }
    // 1 + 2 cards * 2 buttons = 5.
    EXPECT_EQ(buttons, 5); // the toggle, and an edit and a delete button on each card
}

// Two skins times two tests give four program runs. Each accent must equal the border colour its
// skin really draws, since the card check compares colours exactly.
INSTANTIATE_TEST_SUITE_P(Skins, ProgramPlanScreenTest,
                         ::testing::Values(PlanSkin{"Dark", "#2f8cf0"}, PlanSkin{"DustyBlue", "#5a7fa8"}),
                         [](const ::testing::TestParamInfo<PlanSkin>& info) {
                             // GoogleTest accepts only letters, digits and underscores here, and
                             // the names must differ.
                             return std::string(info.param.folder);
                         });

} // namespace

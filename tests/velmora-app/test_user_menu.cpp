// User menu, skin chooser and about dialog: the entries and icons of each skin, the
// log-out's system row, help, the skin choices, and the build date.
#include "MainPage/AboutDialog.h"
#include "MainPage/MainDlg.h"
#include "MainPage/MainMenu.h"
#include "MainPage/SkinWidget.h"
#include "MainPage/TitleBar.h"
#include "ShownWindow.h"
#include "StartupSteps.h"

#include <FullDisk.h>
#include <MessageBoxScript.h>
#include <chronica/QOperatorDB.h>
#include <formkit/base/NxSetting.h>
#include <formkit/inputs/PicButton.h>
#include <host/PlatSvrMgr.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLockFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

void SetSkin(const QString& folder)
{
    NXGUI::NxSetting::GetInstance()->WriteValue("SkinStyle", "SkinFolder", folder);
}
QString Skin()
{
    return NXGUI::NxSetting::GetInstance()->ReadValue("SkinStyle", "SkinFolder").toString();
}

class UserMenuTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        m_dlg.Reset();
        SetLoginRunner(nullptr);
        SetSkin("DustyBlue");
    }
    CMainDlg* Build() { return m_dlg.Build(); }
    // Opens the menu where the user button opens it and clicks the entry.
    static void ClickEntry(MainMenu* menu, const char* name)
    {
        QAction* action = menu->findChild<QAction*>(name);
        ASSERT_NE(action, nullptr) << name;
        menu->popup(QPoint(100, 100));
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
    }

    ShownWindow m_dlg;
};

struct MenuSkin {
    const char* skin;
    const char* help;
    const char* about;
    const char* exit;
};

void PrintTo(const MenuSkin& c, std::ostream* os)
{
    *os << c.skin;
}

class MenuSkinTest : public UserMenuTest, public ::testing::WithParamInterface<MenuSkin> {};

TEST_P(MenuSkinTest, VisibleEntriesAndTheirIcons)
{
    const MenuSkin& c = GetParam();
    SetSkin(c.skin);
    MainMenu menu;
    QStringList visible;
    for (QAction* action : menu.actions())
        if (action->isVisible())
            visible << (action->isSeparator() ? QString("-") : action->text());
    // The hidden greeting and skin entry leave their separators at the top.
    EXPECT_EQ(visible, QStringList({"-", "-", "Help", "About Us", "-", "Exit"}));
    const struct {
        const char* action;
        const char* icon;
    } icons[] = {{"HelpAction", c.help}, {"AboutAction", c.about}, {"ExitAction", c.exit}};
    for (const auto& icon : icons) {
        QAction* action = menu.findChild<QAction*>(icon.action);
        ASSERT_NE(action, nullptr);
        const QImage expected = QIcon(icon.icon).pixmap(16, 16).toImage();
        ASSERT_FALSE(expected.isNull()) << icon.icon;
        EXPECT_EQ(action->icon().pixmap(16, 16).toImage(), expected) << icon.action;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Skins, MenuSkinTest,
    ::testing::Values(MenuSkin{"DustyBlue", ":/MainPage/MenuHelp.svg", ":/MainPage/MenuAbout.svg", ":/MainPage/MenuExit.svg"},
                      MenuSkin{"Dark", ":/MainPage/User_help.svg", ":/MainPage/User_about.svg", ":/MainPage/User_exit.svg"}),
    [](const ::testing::TestParamInfo<MenuSkin>& info) { return std::string(info.param.skin); });

int g_logins = 0;
int CountLogin(QWidget*, bool relogin)
{
    g_logins += relogin ? 1 : 100;
    return 0;
}

TEST_F(UserMenuTest, ExitWritesItsSystemRowAndLogsInAgain)
{
    ASSERT_TRUE(InitOperatorDb());
    CMainDlg* dlg = Build();
    g_logins = 0;
    SetLoginRunner(&CountLogin);
    const QString begin = QDateTime::currentDateTime().addSecs(-1).toString("yyyy-MM-dd hh:mm:ss");
    ClickEntry(dlg->Menu(), "ExitAction");
    EXPECT_EQ(g_logins, 1);
    EXPECT_TRUE(dlg->isVisible());
    const QString end = QDateTime::currentDateTime().addSecs(2).toString("yyyy-MM-dd hh:mm:ss");
    std::vector<tagOperatorLog> rows;
    ASSERT_TRUE(
        QOperatorDB::GetInstance()->queryTable(begin.toUtf8().constData(), end.toUtf8().constData(), E_LOG_SYS, rows));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_STREQ(rows[0].content, "Cancel");
    EXPECT_STREQ(rows[0].type, "sysLog");
}

struct UrlCatcher : QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

// Qt's warnings and worse while the object lives (the console's share of them).
class QtWarnings {
public:
    QtWarnings() : m_previous(qInstallMessageHandler(Take)) { s_taken.clear(); }
    ~QtWarnings() { qInstallMessageHandler(m_previous); }
    QStringList Taken() const { return s_taken; }

private:
    static void Take(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        // The offscreen platform's own notes on what it cannot do are no console words
        // of the program's.
        if (type != QtDebugMsg && type != QtInfoMsg && !message.startsWith("This plugin does not support "))
            s_taken << message;
        else if (message.contains("manual.pdf"))
            s_taken << message;
    }
    static QStringList s_taken;
    QtMessageHandler m_previous;
};
QStringList QtWarnings::s_taken;

// The manual in the application directory for the life of the object (none ships).
// The Help tests run side by side in processes of this same executable, so each
// holds the manual's place under a lock file while it sets the manual up and
// reads what Help did with it.
struct ManualFile {
    explicit ManualFile(bool present) : lock(MainMenu::HelpFilePath() + ".lock")
    {
        lock.setStaleLockTime(0); // only a lock left by a process that ended is stale
        EXPECT_TRUE(lock.tryLock(300000)) << "another test held the manual for five minutes";
        if (present) {
            QFile file(MainMenu::HelpFilePath());
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("%PDF-1.4\n");
        }
    }
    ~ManualFile() { QFile::remove(MainMenu::HelpFilePath()); }
    QLockFile lock;
};

TEST_F(UserMenuTest, HelpHandsTheManualOfTheApplicationDirectoryToTheDesktop)
{
    ManualFile manual(true);
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("file", &catcher, "open");
    TestSupport::MessageBoxScript boxes;
    CMainDlg* dlg = Build();
    ClickEntry(dlg->Menu(), "HelpAction");
    QDesktopServices::unsetUrlHandler("file");
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls.first(), QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + "/manual.pdf"));
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

TEST_F(UserMenuTest, HelpWithoutAManualOrAViewerNamesTheManualsPathInABox)
{
    // Shown with a word joiner after each hyphen: no line breaks inside a folder's name.
    QString path = QCoreApplication::applicationDirPath() + "/manual.pdf";
    path.replace('-', QStringLiteral("-\u2060"));
    const struct {
        bool present;
        const char* text; // %1: the path
    } cases[] = {
        {false, "The manual %1 cannot be found."},
        // The offscreen platform has no desktop services: nothing can show the file.
        {true, "No viewer could open the manual %1."},
    };
    for (const auto& c : cases) {
        ManualFile manual(c.present);
        TestSupport::MessageBoxScript boxes;
        CMainDlg* dlg = Build();
        QtWarnings warnings;
        ClickEntry(dlg->Menu(), "HelpAction");
        EXPECT_EQ(boxes.Texts(), QStringList(QString(c.text).arg(path))) << c.present;
        // The box says it; Qt's own English words stay off the console.
        EXPECT_EQ(warnings.Taken().join("\n").toStdString(), "") << c.present;
    }
}

TEST_F(UserMenuTest, AboutShowsTheVersionAndTheBuildDate)
{
    CMainDlg* dlg = Build();
    dlg->setGeometry(10, 10, 780, 580);
    QString version;
    QString date;
    QString title;
    QRect shown;
    QTimer::singleShot(0, [&] {
        auto* about = qobject_cast<QAboutDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(about, nullptr);
        shown = about->geometry();
        version = about->findChild<QLabel*>("labelV")->text();
        date = about->findChild<QLabel*>("labelT")->text();
        title = about->windowTitle();
        EXPECT_EQ(about->size(), QSize(280, 177));
        about->reject();
    });
    ClickEntry(dlg->Menu(), "AboutAction");
    // Centred on the main window, though it has no parent.
    EXPECT_LE((shown.center() - dlg->frameGeometry().center()).manhattanLength(), 1);
    EXPECT_EQ(version, "V1.001.0000000.0");
    // The program's date is its own compile's: a build that runs past
    // midnight compiles it a day before or after this test.
    const QDate built = QDate::fromString(date, "yyyy-M-d");
    const QDate here = QDate::fromString(QAboutDialog::BuildDateText(__DATE__), "yyyy-M-d");
    ASSERT_TRUE(built.isValid()) << date.toStdString();
    EXPECT_LE(std::abs(built.daysTo(here)), 1) << date.toStdString();
}

TEST(AboutDateTest, CompilerDatesBecomeYearMonthDay)
{
    const struct {
        const char* compiler;
        const char* shown;
    } cases[] = {{"Feb  3 2021", "2021-2-3"},
                 {"Jan 15 2020", "2020-1-15"},
                 {"Dec 31 1999", "1999-12-31"},
                 {"Oct  1 2030", "2030-10-1"},
                 {"Xyz  9 2024", "2024-0-9"}};
    for (const auto& c : cases)
        EXPECT_EQ(QAboutDialog::BuildDateText(c.compiler), c.shown) << c.compiler;
}

struct SkinChoice {
    const char* name;
    const char* current;
    const char* button; // "SkinWhite" or "SkinBlack"
    TestSupport::MessageBoxScript::Button press; // on the box, when one is asked
    bool asked;
    const char* stored;
    bool restart;
};

void PrintTo(const SkinChoice& c, std::ostream* os)
{
    *os << c.name;
}

class SkinChoiceTest : public UserMenuTest, public ::testing::WithParamInterface<SkinChoice> {};

TEST_P(SkinChoiceTest, StoresRestartsAndClosesOnlyForAConfirmedChange)
{
    const SkinChoice& c = GetParam();
    SetSkin(c.current);
    CMainDlg* dlg = Build();
    CloseCounter closes;
    dlg->installEventFilter(&closes);
    TestSupport::MessageBoxScript boxes;
    if (c.asked)
        boxes.Press(c.press);

    QTest::mouseClick(dlg->TitleBar()->findChild<PicButton*>("SkinButton"), Qt::LeftButton);
    SkinWidget* chooser = dlg->TitleBar()->skinWidget();
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(chooser->isVisible());
    EXPECT_EQ(chooser->size(), QSize(120, 80));
    QSignalSpy changed(chooser, &SkinWidget::sgChangeSkin);
    QTest::mouseClick(chooser->findChild<QPushButton*>(c.button), Qt::LeftButton);

    EXPECT_FALSE(chooser->isVisible());
    ASSERT_EQ(boxes.Boxes().size(), c.asked ? 1 : 0);
    if (c.asked) {
        EXPECT_EQ(boxes.Boxes().first().text, "Reboot to change the skin?");
        EXPECT_EQ(boxes.Boxes().first().title, "Prompt");
    }
    EXPECT_EQ(Skin(), c.stored);
    EXPECT_EQ(dlg->IsRestartRequested(), c.restart);
    EXPECT_EQ(closes.closes, c.restart ? 1 : 0);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.first().at(0).toString(), QString(c.button) == "SkinWhite" ? "DustyBlue" : "Dark");
}

using Box = TestSupport::MessageBoxScript;
INSTANTIATE_TEST_SUITE_P(
    Choices, SkinChoiceTest,
    ::testing::Values(SkinChoice{"LightToWhite", "DustyBlue", "SkinWhite", Box::First, false, "DustyBlue", false},
                      SkinChoice{"DarkToBlack", "Dark", "SkinBlack", Box::First, false, "Dark", false},
                      SkinChoice{"LightToBlackCancel", "DustyBlue", "SkinBlack", Box::Second, true, "DustyBlue", false},
                      SkinChoice{"LightToBlackClosedBox", "DustyBlue", "SkinBlack", Box::TitleClose, true, "DustyBlue",
                                 false},
                      SkinChoice{"LightToBlackOk", "DustyBlue", "SkinBlack", Box::First, true, "Dark", true},
                      SkinChoice{"DarkToWhiteOk", "Dark", "SkinWhite", Box::First, true, "DustyBlue", true}),
    [](const ::testing::TestParamInfo<SkinChoice>& info) { return std::string(info.param.name); });

// The chooser closes as any pop-up does, and choosing nothing changes nothing.
TEST_F(UserMenuTest, TheSkinChooserClosesOnEscapeAClickElsewhereAndItsButton)
{
    CMainDlg* dlg = Build();
    auto* opener = dlg->TitleBar()->findChild<PicButton*>("SkinButton");
    ASSERT_NE(opener, nullptr);
    const struct {
        const char* how;
        std::function<void()> close;
    } cases[] = {
        {"Escape", [] { QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape); }},
        // Through the main window's native window, as the display server sends them: the
        // pop-up takes the press first.
        {"a click elsewhere",
         [&] { QTest::mouseClick(dlg->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(5, dlg->height() - 5)); }},
        {"its button again",
         [&] {
             QTest::mouseClick(dlg->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                               opener->mapTo(dlg, opener->rect().center()));
         }},
    };
    const QString skin = Skin();
    for (const auto& c : cases) {
        QTest::mouseClick(opener, Qt::LeftButton);
        SkinWidget* chooser = dlg->TitleBar()->skinWidget();
        ASSERT_NE(chooser, nullptr);
        ASSERT_TRUE(chooser->isVisible()) << c.how;
        ASSERT_EQ(QApplication::activePopupWidget(), chooser) << c.how;
        c.close();
        QCoreApplication::processEvents();
        EXPECT_FALSE(chooser->isVisible()) << c.how;
        EXPECT_EQ(Skin(), skin) << c.how;
    }
}

// The disk takes no more: the confirmed change says it was not saved and
// why, and the program keeps the stored skin without restarting.
TEST_F(UserMenuTest, ASkinTheFullDiskRefusesIsToldAndNotTaken)
{
    SetSkin("DustyBlue");
    CMainDlg* dlg = Build();
    CloseCounter closes;
    dlg->installEventFilter(&closes);
    TestSupport::MessageBoxScript boxes;
    boxes.Press(Box::First);
    boxes.Press(Box::First);
    QFile ini(NXGUI::NxSetting::GetInstance()->fileName());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray before = ini.readAll();
    ini.close();

    QTest::mouseClick(dlg->TitleBar()->findChild<PicButton*>("SkinButton"), Qt::LeftButton);
    SkinWidget* chooser = dlg->TitleBar()->skinWidget();
    ASSERT_NE(chooser, nullptr);
    QSignalSpy changed(chooser, &SkinWidget::sgChangeSkin);
    {
        testsupport::FullDisk disk(before.size() / 2);
        ASSERT_TRUE(disk.active());
        QTest::mouseClick(chooser->findChild<QPushButton*>("SkinBlack"), Qt::LeftButton);
    }
    EXPECT_EQ(boxes.Texts(), QStringList({"Reboot to change the skin?", "The skin could not be saved: the disk is full"}));
    // Both read as the kit's other questions and notices: OK, not Yes.
    ASSERT_EQ(boxes.Boxes().size(), 2);
    EXPECT_EQ(boxes.Boxes()[0].buttonTexts, QStringList({"OK", "Cancel"}));
    EXPECT_EQ(boxes.Boxes()[1].buttonTexts, QStringList{"OK"});
    EXPECT_EQ(Skin(), "DustyBlue");
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_EQ(ini.readAll(), before);
    EXPECT_FALSE(dlg->IsRestartRequested());
    EXPECT_EQ(closes.closes, 0);
    EXPECT_TRUE(changed.isEmpty());
}

// The ink in the button's right end, beyond its text's room, where the chooser marks the skin in use.
int MarkInk(QPushButton* button)
{
    const QImage shot = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor text = button->palette().color(QPalette::ButtonText);
    const QColor ground = shot.pixelColor(shot.width() - 2, 1);
    const int full = std::abs(text.lightness() - ground.lightness());
    int ink = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = shot.height() / 2 + 71; x < shot.width(); ++x)
            if (std::abs(shot.pixelColor(x, y).lightness() - ground.lightness()) * 2 > full)
                ++ink;
    return ink;
}

class SkinMarkTest : public UserMenuTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SkinMarkTest, TheChooserMarksTheSkinInUse)
{
    const QString skin = GetParam();
    SetSkin(skin);
    CMainDlg* dlg = Build();
    QTest::mouseClick(dlg->TitleBar()->findChild<PicButton*>("SkinButton"), Qt::LeftButton);
    SkinWidget* chooser = dlg->TitleBar()->skinWidget();
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(chooser->isVisible());
    auto* inUse = chooser->findChild<QPushButton*>(skin == "Dark" ? "SkinBlack" : "SkinWhite");
    auto* other = chooser->findChild<QPushButton*>(skin == "Dark" ? "SkinWhite" : "SkinBlack");
    ASSERT_TRUE(inUse && other);
    EXPECT_GT(MarkInk(inUse), 8) << "the skin in use carries a mark";
    EXPECT_EQ(MarkInk(other), 0) << "the other skin carries none";
}

INSTANTIATE_TEST_SUITE_P(Skins, SkinMarkTest, ::testing::Values("DustyBlue", "Dark"));

TEST_F(UserMenuTest, TheChooserHidesWhenAnotherWindowIsActivated)
{
    CMainDlg* dlg = Build();
    QTest::mouseClick(dlg->TitleBar()->findChild<PicButton*>("SkinButton"), Qt::LeftButton);
    SkinWidget* chooser = dlg->TitleBar()->skinWidget();
    ASSERT_TRUE(chooser->isVisible());
    QApplication::setActiveWindow(chooser);
    QWidget elsewhere;
    elsewhere.show();
    QApplication::setActiveWindow(&elsewhere);
    EXPECT_FALSE(chooser->isVisible());
    // Shown again by the next click, the same chooser.
    QTest::mouseClick(dlg->TitleBar()->findChild<PicButton*>("SkinButton"), Qt::LeftButton);
    EXPECT_EQ(dlg->TitleBar()->skinWidget(), chooser);
    EXPECT_TRUE(chooser->isVisible());
}

TEST_F(UserMenuTest, ChooserButtonsPaintTheirSwatchAndText)
{
    CMainDlg* dlg = Build();
    QTest::mouseClick(dlg->TitleBar()->findChild<PicButton*>("SkinButton"), Qt::LeftButton);
    SkinWidget* chooser = dlg->TitleBar()->skinWidget();
    const struct {
        QPushButton* button;
        QColor swatch;
    } cases[] = {{chooser->whiteButton(), Qt::white}, {chooser->blackButton(), Qt::black}};
    for (const auto& c : cases) {
        ASSERT_EQ(c.button->height(), 25);
        const QImage image = c.button->grab().toImage();
        // Inside the 12-pixel swatch at (10, 6).
        EXPECT_EQ(QColor(image.pixel(16, 12)), c.swatch);
    }
}

} // namespace

#include "test_user_menu.moc"

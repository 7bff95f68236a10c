// Runs under a real X server (xvfb-run): the program's main window as the start-up
// builds it (its skin, the "zh" translators, the real modules on the default simulated
// world), then the device-manager page with the world's devices, its dialogs, the
// TV-wall page with its tool panels, dialogs and plan pages (TvWallScreens.cpp), the
// room-equipment page with a fake controller's plans, its configuration dialog and the
// new-plan dialog, the system settings with the log search, the drop-down lists, the
// skin chooser and its restart question, the user menu, the about dialog and the help's
// box. Each screen is saved as <screen>-<skin>.png, its texts judged (TextInspector) and
// its controls (ControlInspector). Prints one line per finding and per screen.
//
//   velmora_screens_probe <output folder> <skin> <file.ts>...
#include "ControlInspector.h"
#include "ProbeSteps.h"
#include "TextInspector.h"
#include "TvWallScreens.h"

#include "MainPage/MainDlg.h"
#include "MainPage/SkinWidget.h"
#include "MainPage/TitleBar.h"
#include "StartupSteps.h"

#include <FileChooserScript.h>
#include <QtTestSupport.h>
#include <ScreenProbe.h>
#include <ambixsim/FakeController.h>
#include <chronica/QOperatorDB.h>
#include <formkit/base/CommonFun.h>
#include <formkit/base/NxSetting.h>
#include <formkit/views/NxTableView.h>
#include <formkit/views/NxTableViewItemDelegate.h>
#include <formkit/views/NxViewItemData.h>
#include <host/PlatSvrMgr.h>
#include <host/SvrBus.h>
#include <services/devicemgr/DeviceCodes.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>
#include <simworld/SimControl.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <thread>

namespace {

using NXGUI::struTreeViewData;
using TestSupport::Pump;
using TestSupport::WaitFor;

QString g_out;
QString g_skin;
TextInspector g_inspector;
ControlInspector g_controls;
int g_problems = 0;
QWidget* g_main = nullptr;

} // namespace

void Fail(const QString& what)
{
    ++g_problems;
    std::printf("FAILED: %s\n", what.toUtf8().constData());
    std::fflush(stdout);
}

void CheckCentred(const QString& name, QWidget* modal)
{
    // Windows with a frame are placed for the window manager's frame, which a
    // virtual screen does not draw.
    if (!(modal->windowFlags() & Qt::FramelessWindowHint))
        return;
    const QRect room = modal->screen()->availableGeometry();
    QRect expected(QPoint(0, 0), modal->frameGeometry().size());
    expected.moveCenter(g_main->frameGeometry().center());
    if (!room.contains(expected))
        return;
    const QPoint off = modal->frameGeometry().center() - expected.center();
    if (off.manhattanLength() > 4) {
        std::printf("off centre: %s by %d,%d (%d,%d %dx%d moved=%d parent=%s, main %d,%d %dx%d)\n", name.toUtf8().constData(), off.x(), off.y(),
                    modal->x(), modal->y(), modal->width(), modal->height(), modal->testAttribute(Qt::WA_Moved),
                    modal->parentWidget() ? modal->parentWidget()->metaObject()->className() : "-", g_main->x(),
                    g_main->y(), g_main->width(), g_main->height());
        std::fflush(stdout);
    }
}

void Screen(const QString& name, QWidget* window)
{
    if (!window || !window->isVisible()) {
        Fail(name + " is not shown");
        return;
    }
    Pump(200);
    const QRect frame = window->frameGeometry();
    // A dialog or pop-up is taken from its own window (the screen may not show
    // it at its place yet, or something else over it); the main window as the
    // screen shows it, and so a shaped or see-through pop-up, whose own pixels
    // do not tell what shows around its outline.
    const bool own =
        window != g_main && window->mask().isEmpty() && !window->testAttribute(Qt::WA_TranslucentBackground);
    const QImage shot = QGuiApplication::primaryScreen()
                            ->grabWindow(own ? window->winId() : 0, own ? 0 : frame.x(), own ? 0 : frame.y(),
                                         frame.width(), frame.height())
                            .toImage();
    if (!shot.save(QString("%1/%2-%3.png").arg(g_out, name, g_skin)))
        Fail(name + " could not be saved");
    g_inspector.Inspect(name, window);
    g_controls.Inspect(name, window);
}

void WhileModal(const QString& name, const std::function<void()>& open, const std::function<void(QWidget*)>& inside,
                bool centred)
{
    bool seen = false;
    QTimer::singleShot(300, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        seen = true;
        if (centred)
            CheckCentred(name, modal);
        inside(modal);
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    });
    open();
    Pump(100);
    if (!seen)
        Fail(name + " did not open");
}

void DropDown(const QString& name, QComboBox* combo)
{
    if (!combo) {
        Fail(name + ": no drop-down");
        return;
    }
    combo->showPopup();
    Pump(300);
    QWidget* popup = combo->view()->window();
    Screen(name, popup);
    combo->hidePopup();
    Pump(100);
}

void Press(QAbstractButton* button, const QString& what)
{
    if (!button || !button->isVisible()) {
        Fail("no button " + what);
        return;
    }
    QTest::mouseClick(button, Qt::LeftButton);
}

namespace {

// The kit's own hit test: where the table's delegate puts each picture.
class PictureProbe : public NXGUI::NxTableViewItemDelegate {
public:
    using NxTableViewItemDelegate::GetItemPixmapRect;
};

struct WorldDevice {
    const char* ip;
    unsigned short port;
    const char* user;
    const char* password;
    int kind;
};

const WorldDevice kDevices[] = {
    {"192.168.10.21", 37777, "admin", "admin123", 1}, {"192.168.10.22", 37777, "admin", "admin123", 1},
    {"192.168.10.31", 37777, "admin", "admin123", 0}, {"192.168.10.50", 443, "system", "platform123", 4},
    {"192.168.10.51", 443, "system", "platform123", 4},
};
constexpr int kDeviceCount = int(sizeof(kDevices) / sizeof(kDevices[0]));

void DevicePage(CMainDlg* dlg)
{
    dlg->sltChangePage(4);
    Pump(300);
    QWidget* page = dlg->Pages()->currentWidget();
    auto* view = page ? page->findChild<NXGUI::NxTableView*>("tableView") : nullptr;
    if (!view) {
        Fail("the device page has no table");
        return;
    }
    DeviceMgr::SDKDeviceMgrSvr proxy(dlg->SvrMgr()->GetSvrBus()->GetContext());
    std::thread adder([&] {
        for (const WorldDevice& d : kDevices)
            proxy.AddDevice(d.ip, d.ip, d.port, d.user, d.password, d.kind);
    });
    adder.join();
    QAbstractItemModel* model = view->model();
    const bool online = WaitFor(
        [&] {
            if (model->rowCount() != kDeviceCount)
                return false;
            for (int row = 0; row < kDeviceCount; ++row)
                if (!model->index(row, 6).data(Qt::UserRole).toBool())
                    return false;
            return true;
        },
        20000);
    if (!online)
        Fail("the world's devices did not come online");
    Pump(300);
    Screen("devices", dlg);

    auto click = [&](const char* name) {
        if (auto* b = page->findChild<QAbstractButton*>(name))
            QTest::mouseClick(b, Qt::LeftButton);
        else
            Fail(QString("no button ") + name);
    };
    WhileModal("add dialog", [&] { click("btnAdd"); },
               [&](QWidget* modal) {
                   Screen("add-dialog", modal);
                   DropDown("add-dialog-types", modal->findChild<QComboBox*>());
                   // A room-equipment controller takes no user and password:
                   // the dialog closes up where they were.
                   if (auto* kinds = modal->findChild<QComboBox*>()) {
                       kinds->setCurrentIndex(2);
                       Pump(100);
                       Screen("add-dialog-controller", modal);
                       kinds->setCurrentIndex(0);
                   }
               });
    const QRect info = [&] {
        const QModelIndex index = model->index(0, 8);
        QStyleOptionViewItem option;
        option.rect = view->visualRect(index);
        option.widget = view;
        const auto alignment = static_cast<Qt::Alignment>(index.data(struTreeViewData::PixmapAlignmentRole).toInt());
        return PictureProbe().GetItemPixmapRect(struTreeViewData::PixmapRole(2), option, index, alignment);
    }();
    WhileModal("information dialog",
               [&] { QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, info.center()); },
               [&](QWidget* modal) { Screen("information-dialog", modal); });
    WhileModal("search dialog", [&] { click("btnSearch"); },
               [&](QWidget* modal) { Screen("search-dialog", modal); });
    WhileModal("export file dialog", [&] { click("btnExportDev"); },
               [&](QWidget* modal) { Screen("file-dialog", modal); });
    {
        // The list exported to a file the operator chose: its success box.
        QTemporaryDir folder;
        TestSupport::FileChooserScript files;
        files.PushAnswer(folder.filePath("device.velmoradevices"));
        WhileModal("device export box", [&] { click("btnExportDev"); },
                   [&](QWidget* modal) { Screen("device-export-box", modal); });
    }
    QTest::mouseClick(page->findChild<QPushButton*>("btnChart"), Qt::LeftButton);
    Pump(300);
    Screen("device-cards", dlg);
    QTest::mouseClick(page->findChild<QPushButton*>("btnList"), Qt::LeftButton);
    Pump(100);
}

// The sample layout's panel shows whole in the main window at its normal size:
// no scroll bar, and each control has the room its contents need.
void RoomPanelFits(CMainDlg* dlg, QWidget* page)
{
    if (dlg->size() != QSize(1280, 720)) {
        Fail(QString("the main window is %1x%2, not at its normal 1280x720").arg(dlg->width()).arg(dlg->height()));
        return;
    }
    auto* area = page->findChild<QScrollArea*>("scrollArea");
    QWidget* panel = area ? area->widget() : nullptr;
    if (!panel) {
        Fail("the room panel is not shown");
        return;
    }
    if (area->horizontalScrollBar()->isVisible() || area->verticalScrollBar()->isVisible())
        Fail(QString("the room panel (%1x%2) needs scroll bars in its %3x%4 at 1280x720")
                 .arg(panel->width())
                 .arg(panel->height())
                 .arg(area->viewport()->width())
                 .arg(area->viewport()->height()));
    for (QWidget* control : panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        const QSize need = control->minimumSizeHint();
        if (control->isVisible() && (control->width() < need.width() || control->height() < need.height()))
            Fail(QString("the room control %1 is cut: %2x%3 of the %4x%5 it needs")
                     .arg(control->objectName())
                     .arg(control->width())
                     .arg(control->height())
                     .arg(need.width())
                     .arg(need.height()));
    }
}

// The room-equipment page: blank, then with the sample layout imported, and its
// configuration dialog with a fake controller's devices.
void RoomPage(CMainDlg* dlg)
{
    dlg->sltChangePage(2);
    Pump(300);
    QWidget* page = dlg->Pages()->currentWidget();
    auto* manage = page ? page->findChild<QPushButton*>("btnManager") : nullptr;
    if (!manage) {
        Fail("the room-equipment page is not shown");
        return;
    }
    Screen("room-blank", dlg);
    static AmbixSim::FakeController controller;
    if (!controller.Start()) {
        Fail("the fake room-equipment controller does not start");
        return;
    }
    DeviceMgr::SDKDeviceMgrSvr proxy(dlg->SvrMgr()->GetSvrBus()->GetContext());
    proxy.AddDevice("Meeting room", "127.0.0.1", static_cast<unsigned short>(controller.Port()), "", "",
                    DeviceMgr::DEVICE_KIND_AMBIX);
    if (!WaitFor([&] { return controller.Subscribers() == 1; }, 20000))
        Fail("the room-equipment controller did not come online");
    Pump(300);
    // The import's own question first, as the operator meets it: Open waits for a file.
    WhileModal(
        "room import file dialog",
        [&] { QTest::mouseClick(page->findChild<QPushButton*>("btnImport"), Qt::LeftButton); },
        [&](QWidget* dialog) { Screen("room-import-file-dialog", dialog); }, false);
    TestSupport::FileChooserScript files;
    files.PushAnswer(QStringLiteral(VELMORA_APP_BIN_DIR) + "/Config/room-layout.json");
    WhileModal("room import box", [&] { QTest::mouseClick(page->findChild<QPushButton*>("btnImport"), Qt::LeftButton); },
               [&](QWidget* modal) { Screen("room-import-box", modal); });
    Screen("room-panel", dlg);
    RoomPanelFits(dlg, page);
    WhileModal("room configuration dialog", [&] { QTest::mouseClick(manage, Qt::LeftButton); },
               [&](QWidget* modal) {
                   Screen("room-config", modal);
                   DropDown("room-config-devices", modal->findChild<QComboBox*>("cbxDevice"));
                   Press(modal->findChild<QPushButton*>("btnProgram"), "the configuration's plan page");
                   Pump(300);
                   Screen("room-config-plans", modal);
               });
    WhileModal(
        "new room plan dialog", [&] { Press(page->findChild<QPushButton*>("btnNewPlan"), "new plan"); },
        [&](QWidget* modal) { Screen("room-new-plan", modal); });
}

void SystemSettings(CMainDlg* dlg)
{
    auto* settings = dlg->TitleBar()->findChild<QAbstractButton*>("SettingButton");
    WhileModal("system settings", [&] { QTest::mouseClick(settings, Qt::LeftButton); },
               [&](QWidget* modal) {
                   // Centred on the window, it leaves the title bar's tabs in sight.
                   const int barBottom = dlg->TitleBar()->mapToGlobal(QPoint(0, dlg->TitleBar()->height())).y();
                   if (modal->frameGeometry().top() < barBottom)
                       Fail(QString("the system settings (top at y %1) cover the title bar's tabs (down to y %2)")
                                .arg(modal->frameGeometry().top())
                                .arg(barBottom));
                   if (auto* search = modal->findChild<QAbstractButton*>("btnSearchDevice"))
                       QTest::mouseClick(search, Qt::LeftButton);
                   Pump(300);
                   Screen("log-search", modal);
                   DropDown("log-types", modal->findChild<QComboBox*>("cbxLogType"));
                   auto* list = modal->findChild<QListView*>("listView");
                   if (list && list->model()) {
                       const QRect backup = list->visualRect(list->model()->index(1, 0));
                       QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, backup.center());
                   }
                   Pump(200);
                   Screen("backup", modal);
                   auto* exportButton = modal->findChild<QAbstractButton*>("btnExport");
                   WhileModal(
                       "backup file dialog", [&] { Press(exportButton, "export the configuration"); },
                       [&](QWidget* dialog) { Screen("backup-file-dialog", dialog); }, false);
                   // Exported to a file the operator chose, and read back: their success boxes.
                   QTemporaryDir folder;
                   const QString archive = folder.filePath("device.velmoradata");
                   TestSupport::FileChooserScript files;
                   files.PushAnswer(archive);
                   WhileModal(
                       "backup export box", [&] { Press(exportButton, "export the configuration"); },
                       [&](QWidget* box) { Screen("backup-export-box", box); });
                   files.PushAnswer(archive);
                   WhileModal(
                       "backup import box",
                       [&] { Press(modal->findChild<QAbstractButton*>("btnImport"), "import the configuration"); },
                       [&](QWidget* box) { Screen("backup-import-box", box); });
               });
}

void TitleBarPopups(CMainDlg* dlg)
{
    dlg->TitleBar()->sltChangeSkin();
    Pump(300);
    Screen("skin-chooser", static_cast<QWidget*>(dlg->TitleBar()->skinWidget()));
    // The other skin asks for a restart, its question shown whole; closed, nothing changes.
    if (QWidget* chooser = static_cast<QWidget*>(dlg->TitleBar()->skinWidget())) {
        auto* other = chooser->findChild<QPushButton*>(g_skin == "Dark" ? "SkinWhite" : "SkinBlack");
        WhileModal(
            "skin restart box", [&] { QTest::mouseClick(other, Qt::LeftButton); },
            [&](QWidget* modal) { Screen("skin-restart-box", modal); }, false);
        chooser->hide();
    }
    Pump(200);

    QTimer::singleShot(400, [&] {
        QWidget* menu = QApplication::activePopupWidget();
        Screen("user-menu", menu);
        if (menu)
            menu->close();
    });
    dlg->sltShowMainMenu();
    Pump(800);

    auto* menu = dlg->findChild<QMenu*>("menu");
    QAction* about = menu ? menu->findChild<QAction*>("AboutAction") : nullptr;
    if (!about) {
        Fail("no about entry");
        return;
    }
    // Without a manual the help tells where it was looked for: the whole path shown.
    if (QAction* help = menu->findChild<QAction*>("HelpAction"))
        WhileModal(
            "help box", [&] { help->trigger(); }, [&](QWidget* modal) { Screen("help-box", modal); }, false);
    else
        Fail("no help entry");
    // The last screen: the test waits for its picture.
    WhileModal("about dialog", [&] { about->trigger(); }, [&](QWidget* modal) { Screen("about-dialog", modal); });
}

// The home page's plan editor, from its add tile, once the walls' devices are online.
void HomePlanEditor(CMainDlg* dlg)
{
    dlg->sltChangePage(0);
    Pump(500);
    auto* add = dlg->findChild<QAbstractButton*>("addPrePlanBtn");
    if (!add || !add->isVisible()) {
        Fail("the home page shows no add tile");
        return;
    }
    WhileModal(
        "home plan editor", [&] { Press(add, "add a home plan"); },
        [&](QWidget* modal) {
            Pump(500);
            Screen("home-plan-editor", modal);
        });
}

} // namespace

int main(int argc, char** argv)
{
    TestSupport::PrepareQtTestProcess();
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <output folder> <skin> <file.ts>...\n", argv[0]);
        return 2;
    }
    g_out = QString::fromLocal8Bit(argv[1]);
    g_skin = QString::fromLocal8Bit(argv[2]);
    g_inspector.SetDarkSkin(g_skin.contains("Dark"));
    g_controls.SetDarkSkin(g_skin.contains("Dark"));
    // The simulated hall's screen names, which a translated program text happens to share.
    g_inspector.AddDataTexts({"Top"});
    QStringList tsFiles;
    for (int i = 3; i < argc; ++i)
        tsFiles << QString::fromLocal8Bit(argv[i]);
    QString error;
    if (!g_inspector.LoadTranslations(tsFiles, &error)) {
        Fail(error);
        return 1;
    }

    // The program's own start-up steps, on a private data directory.
    QTemporaryDir user;
    qputenv("VELMORA_USER_DIR", user.path().toUtf8());
    QString appDir = QStringLiteral(VELMORA_APP_BIN_DIR);
    qputenv("VELMORA_APP_DIR", appDir.toUtf8());
    QDir::setCurrent(appDir);
    NXGUI::NxDir::SetCurrentPath(appDir);
    NXGUI::NxSetting::setIniPath(user.filePath("SystemConfig.ini"));
    NXGUI::NxSetting::GetInstance()->WriteValue("SkinStyle", "SkinFolder", g_skin);
    LoadSkin();
    InstallTranslators(2);
    InitOperatorDb();
    velmora::sim::SimControl::setTimeScale(0.001);
    QOperatorDB::GetInstance()->setUserName("operator");
    QOperatorDB::GetInstance()->insertTable(E_LOG_OPERATOR, "添加设备192.168.10.21");
    QOperatorDB::GetInstance()->insertTable(E_LOG_SYS, "设备 IP：192.168.10.21，端口：37777 重新连接");

    auto* dlg = new CMainDlg(nullptr, Qt::WindowFlags(), appDir);
    g_main = dlg;
    ShowMainWindow(dlg);
    if (!QTest::qWaitForWindowExposed(dlg))
        Fail("the main window is not on screen");
    Pump(500);
    Screen("home", dlg);
    DevicePage(dlg);
    TvWallScreens(dlg);
    HomePlanEditor(dlg);
    RoomPage(dlg);
    SystemSettings(dlg);
    TitleBarPopups(dlg);
    std::printf("done: %d findings, %d failures\n", g_inspector.Findings() + g_controls.Findings(), g_problems);
    std::fflush(stdout);
    // The program never tears its modules down; neither does this probe.
    std::_Exit(g_problems == 0 ? 0 : 1);
}

// Run under a real X server (xvfb-run): the room-equipment page, loaded
// through the program's loader with the device-manager service and a fake
// controller (and a second one at another port whose devices share the
// first's IDs and names, so the page names each device's controller), in
// each skin: the blank page, the plan buttons of the
// controller's scenes after the sample layout's import, the configuration
// dialog with a row per component and a row's list opened, the panel with every control bound to the
// controller's device of its type, the air conditioner's mode pop-up open,
// the new-plan dialog and the configuration dialog's plan page. Each is
// captured and every picture, label and button must show a drawing. Prints
// one line per check; exit code 0 when all held.
//
//   climora_screen_probe <output folder>
#include <FileChooserScript.h>
#include <PageRequest.h>
#include <QtTestSupport.h>
#include <ScreenProbe.h>
#include <StartupSteps.h>

#include <MessageBoxScript.h>
#include <ambixsim/FakeController.h>
#include <chronica/QOperatorDB.h>
#include <climolink/AmbixApi.h>
#include <formkit/base/NxSetting.h>
#include <host/PlatSvrMgr.h>
#include <host/SvrBus.h>
#include <services/devicemgr/DeviceCodes.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

namespace {

using TestSupport::Check;
using TestSupport::Drawn;
using TestSupport::Pump;
using TestSupport::WaitFor;

// Every visible label with a text or picture, and every button and combo box
// inside `root`, drawn on `image` (a capture of `window`); the blank ones are named.
int BlankParts(const QImage& image, QWidget* window, QWidget* root, bool report = true)
{
    auto judged = [](QWidget* part) {
        if (auto* label = qobject_cast<QLabel*>(part))
            return !label->text().isEmpty() || !label->pixmap(Qt::ReturnByValue).isNull() ||
                   label->objectName() == "labelPic";
        return qobject_cast<QAbstractButton*>(part) || qobject_cast<QComboBox*>(part);
    };
    return TestSupport::BlankParts(image, window, root, judged, report);
}

std::vector<QPushButton*> PlanButtons(QWidget* page)
{
    std::vector<QPushButton*> buttons;
    auto* row = page->findChild<QHBoxLayout*>("hLayout");
    for (int i = 0; row && i < row->count(); ++i)
        if (auto* b = qobject_cast<QPushButton*>(row->itemAt(i)->widget()))
            buttons.push_back(b);
    return buttons;
}

void MakeScene(DeviceMgr::IDevice& device, const char* name)
{
    auto mode = std::make_unique<tagAmbixSceneMode>();
    std::memset(mode.get(), 0, sizeof *mode);
    mode->Mode = "New";
    std::strcpy(mode->Scenes[0].Name, name);
    std::strcpy(mode->Scenes[0].CommLight[0].DeviceID, "lamp-1");
    std::strcpy(mode->Scenes[0].CommLight[0].DeviceType, "CommLight");
    mode->Scenes[0].CommLight[0].On = 1;
    device.ManagerSceneMode(mode.get());
}

// Clicks `opener`, and once its modal dialog shows runs `look` on it and
// captures it into `file`; `look` counts the dialog's items and may click on;
// a dialog still open afterwards is closed. True when the capture holds
// `expected` items and no blank part.
bool CaptureModal(QWidget* opener, const QString& file, int expected, const std::function<int(QDialog*)>& count,
                  const std::function<void(QDialog*)>& after)
{
    bool drawn = false;
    QTimer::singleShot(300, [&] {
        auto* dialog = qobject_cast<QDialog*>(TestSupport::WaitForModal(10000));
        if (!dialog)
            return;
        const int items = count(dialog);
        Pump(300);
        const QImage image = TestSupport::CaptureOnceDrawn(
            dialog, [&](const QImage& capture) { return BlankParts(capture, dialog, dialog, false); }, 10000);
        image.save(file);
        const int blankParts = BlankParts(image, dialog, dialog);
        drawn = !image.isNull() && items == expected && blankParts == 0;
        std::printf("%s: %d items, %d blank parts\n", file.toUtf8().constData(), items, blankParts);
        after(dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    QTest::mouseClick(opener, Qt::LeftButton);
    Pump(100);
    return drawn;
}

void ShowSkin(const QString& skin, const QString& outDir, const QString& appDir)
{
    NXGUI::NxSetting::GetInstance()->WriteValue("SkinStyle", "SkinFolder", skin);
    LoadSkin();
    // No layout from the run before: the page starts blank (the settings are
    // shared in the process, so they are cleared the same way).
    QSettings(QString::fromLocal8Bit(qgetenv("VELMORA_USER_DIR")) + "/SystemConfig.ini", QSettings::IniFormat).clear();

    AmbixSim::FakeController controller;
    AmbixSim::FakeController second;
    if (!controller.Start() || !second.Start()) {
        Check(false, skin + " fake controllers start");
        return;
    }
    nsPlatSvrMgr::CPlatSvrMgr loader(appDir);
    nsPlatSvrMgr::CSvrBus* bus = loader.GetSvrBus();
    const bool loaded = bus && loader.LoadSvr("Nodolink.dll") && loader.LoadSvr("Climora.dll");
    Check(loaded, skin + " modules load");
    if (!loaded)
        return;
    TestSupport::MessageBoxScript boxes;
    boxes.PressByDefault(TestSupport::MessageBoxScript::First);
    TestSupport::FileChooserScript files;

    auto host = std::make_unique<QWidget>();
    host->resize(1280, 720);
    QWidget* page = TestSupport::RequestPage(bus, host.get(), "EnvironmentWidget");
    Check(page != nullptr, skin + " page is built");
    if (!page)
        return;
    host->move(0, 0);
    host->show();
    Check(QTest::qWaitForWindowExposed(host.get()), skin + " page is on screen");
    Pump(300);

    const QImage blank = TestSupport::CaptureWindow(host.get());
    blank.save(outDir + "/blank-" + skin + ".png");
    Check(page->findChild<QStackedWidget*>("stackedWgtAmbix")->currentIndex() == 0 &&
              BlankParts(blank, host.get(), page) == 0,
          skin + " blank page drawn");

    // A controller with two scenes arrives; the sample layout is imported.
    DeviceMgr::SDKDeviceMgrSvr proxy(bus->GetContext());
    proxy.AddDevice("Meeting room", "127.0.0.1", static_cast<unsigned short>(controller.Port()), "", "",
                    DeviceMgr::DEVICE_KIND_AMBIX);
    // The second one arrives too.
    proxy.AddDevice("Hall", "127.0.0.1", static_cast<unsigned short>(second.Port()), "", "",
                    DeviceMgr::DEVICE_KIND_AMBIX);
    // Each arrival's plan load has run (no scenes yet).
    for (const AmbixSim::FakeController* arrived : {&second, &controller})
        WaitFor(
            [&] {
                for (const AmbixSim::SeenRequest& r : arrived->Requests())
                    if (r.action == "ConfigSceneMode")
                        return true;
                return false;
            },
            10000);
    Pump(100);
    std::vector<DeviceMgr::tagOrgDevice> records;
    proxy.GetSignalSource(&records);
    const DeviceMgr::tagOrgDevice* first = nullptr;
    for (const DeviceMgr::tagOrgDevice& record : records)
        if (record.port == controller.Port())
            first = &record;
    if (!first) {
        Check(false, skin + " first controller listed");
        return;
    }
    if (std::shared_ptr<DeviceMgr::IDevice> device = proxy.FindDevice(static_cast<long>(first->deviceId)).lock()) {
        MakeScene(*device, "Morning");
        MakeScene(*device, "Evening meeting");
    }
    const long long firstId = first->uniqueId;
    proxy.LogoutDevice(firstId);
    Pump(100);
    proxy.LoginDeviceAsync(firstId);
    Check(WaitFor([&] { return PlanButtons(page).size() == 2; }, 10000), skin + " plan buttons shown");
    files.PushAnswer(appDir + "/Config/room-layout.json");
    QTest::mouseClick(page->findChild<QPushButton*>("btnImport"), Qt::LeftButton);
    Check(page->findChild<QStackedWidget*>("stackedWgtAmbix")->currentIndex() == 1, skin + " sample layout imported");
    if (!PlanButtons(page).empty())
        QTest::mouseClick(PlanButtons(page)[0], Qt::LeftButton);
    Pump(300);
    const QImage plans = TestSupport::CaptureWindow(host.get());
    plans.save(outDir + "/plans-" + skin + ".png");
    Check(BlankParts(plans, host.get(), page->findChild<QWidget*>("menuWgt")) == 0, skin + " plan buttons drawn");

    // Each row proposes the controller's device of its type: confirming binds the controls.
    const bool drawn = CaptureModal(
        page->findChild<QPushButton*>("btnManager"), outDir + "/dialog-" + skin + ".png", 6,
        [](QDialog* dialog) { return dialog->findChildren<QWidget*>("QComponentWidget").size(); },
        [](QDialog* dialog) { QTest::mouseClick(dialog->findChild<QPushButton*>("btnConform"), Qt::LeftButton); });
    Check(drawn, skin + " configuration dialog drawn");

    // A row's list opened: each device with its controller's name, whole.
    bool listed = false;
    QTimer::singleShot(300, [&] {
        auto* dialog = qobject_cast<QDialog*>(TestSupport::WaitForModal(10000));
        auto* box = dialog ? dialog->findChild<QComboBox*>("cbxDevice") : nullptr;
        if (!box) {
            if (dialog)
                dialog->reject();
            return;
        }
        box->showPopup();
        Pump(300);
        QWidget* list = box->view()->window();
        QImage image = TestSupport::CaptureWindow(dialog);
        const QImage listImage = TestSupport::CaptureWindow(list);
        QPainter painter(&image);
        painter.drawImage(list->mapToGlobal(QPoint(0, 0)) - dialog->mapToGlobal(QPoint(0, 0)), listImage);
        painter.end();
        image.save(outDir + "/dialog-list-" + skin + ".png");
        QStringList shown;
        for (int i = 1; i < box->count(); ++i)
            shown.append(box->itemData(i, Qt::UserRole + 1).toString());
        std::printf("%s: %s\n", qPrintable(outDir + "/dialog-list-" + skin + ".png"), qPrintable(shown.join(" | ")));
        listed = list->isVisible() && shown.size() == 2 && list->width() >= box->width() &&
                 BlankParts(listImage, list, list) == 0;
        box->hidePopup();
        dialog->reject();
    });
    QTest::mouseClick(page->findChild<QPushButton*>("btnManager"), Qt::LeftButton);
    Pump(100);
    Check(listed, skin + " a row's list names each device's controller");
    Check(boxes.Texts() == QStringList({"import file success"}), skin + " only the import's box was shown");

    // Every control bound reads its device's state.
    const auto statusReads = [&] {
        int reads = 0;
        for (const AmbixSim::FakeController* c : {&controller, &second})
            for (const AmbixSim::SeenRequest& r : c->Requests())
                reads += r.action == "GetStatus";
        return reads;
    };
    Check(WaitFor([&] { return statusReads() >= 6; }, 10000), skin + " controls bound");
    Pump(300);
    auto* area = page->findChild<QScrollArea*>("scrollArea");
    QWidget* panel = area ? area->widget() : nullptr;
    const QImage controls = TestSupport::CaptureWindow(host.get());
    controls.save(outDir + "/controls-" + skin + ".png");
    Check(panel && BlankParts(controls, host.get(), panel) == 0, skin + " bound controls drawn");

    // The air conditioner's mode pop-up, over the panel.
    if (auto* mode = page->findChild<QWidget*>("m_btnMode"))
        QTest::mouseClick(mode, Qt::LeftButton, Qt::NoModifier, QPoint(mode->width() / 2, mode->height() / 2));
    Pump(300);
    QWidget* popup = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == "ModePopup" && top->isVisible())
            popup = top;
    // The pop-up is a window of its own: drawn over the page's capture where it shows.
    QImage overPage = TestSupport::CaptureWindow(host.get());
    const QImage popupImage = popup ? TestSupport::CaptureWindow(popup) : QImage();
    if (popup) {
        QPainter painter(&overPage);
        painter.drawImage(popup->mapToGlobal(QPoint(0, 0)) - host->mapToGlobal(QPoint(0, 0)), popupImage);
    }
    overPage.save(outDir + "/popup-" + skin + ".png");
    Check(popup && BlankParts(popupImage, popup, popup) == 0, skin + " mode pop-up drawn");
    if (popup)
        popup->hide();
    Pump(100);

    // The new-plan dialog: a row per lamp, dimmer, curtain and air conditioner.
    Check(CaptureModal(
              page->findChild<QPushButton*>("btnNewPlan"), outDir + "/new-plan-" + skin + ".png", 4,
              [](QDialog* dialog) { return dialog->findChildren<QWidget*>("QComponentPlanWidget").size(); },
              [](QDialog*) {}),
          skin + " new-plan dialog drawn");
    // The configuration dialog's plan page: a tile per scene.
    Check(CaptureModal(
              page->findChild<QPushButton*>("btnManager"), outDir + "/plan-page-" + skin + ".png", 2,
              [](QDialog* dialog) {
                  QTest::mouseClick(dialog->findChild<QPushButton*>("btnProgram"), Qt::LeftButton);
                  // The page's plans come from the controller off the GUI thread.
                  const auto tiles = [dialog] { return dialog->findChildren<QWidget*>("QProgramWidget").size(); };
                  WaitFor([&] { return tiles() >= 2; }, 10000);
                  return tiles();
              },
              [](QDialog*) {}),
          skin + " plan page drawn");
    Check(boxes.Texts() == QStringList({"import file success"}), skin + " no box but the import's");

    // Rows too long for the window: the second controller takes plans (up
    // to the 16 a controller holds, then the first) until the row holds 7,
    // 16 and 19, each seen at 1280 x 720 and as large as the screen allows;
    // the buttons shown and the row's arrows are drawn.
    bool rowsDrawn = true;
    int onHall = 0;
    int onRoom = 2;
    for (int total : {7, 16, 19}) {
        for (AmbixSim::FakeController* taking : {&second, &controller}) {
            std::vector<DeviceMgr::tagOrgDevice> now;
            proxy.GetSignalSource(&now);
            const auto record = std::find_if(now.begin(), now.end(), [&](const DeviceMgr::tagOrgDevice& r) {
                return r.port == taking->Port();
            });
            std::shared_ptr<DeviceMgr::IDevice> device =
                record == now.end() ? nullptr : proxy.FindDevice(static_cast<long>(record->deviceId)).lock();
            int& made = taking == &second ? onHall : onRoom;
            const int before = made;
            for (; device && made < 16 && onHall + onRoom < total; ++made)
                MakeScene(*device, QString("%1-Plan %2")
                                       .arg(taking == &second ? "Hall" : "Room")
                                       .arg(made + 1, 2, 10, QChar('0'))
                                       .toUtf8()
                                       .constData());
            if (made == before)
                continue;
            // Its plans are read again at its next login.
            proxy.LogoutDevice(record->uniqueId);
            Pump(100);
            proxy.LoginDeviceAsync(record->uniqueId);
        }
        rowsDrawn = WaitFor([&] { return static_cast<int>(PlanButtons(page).size()) == total; }, 10000) && rowsDrawn;
        const QScreen* screen = host->screen();
        for (const QRect& place : {QRect(0, 0, 1280, 720), screen ? screen->availableGeometry() : QRect()}) {
            host->setGeometry(place);
            Pump(300);
            const QImage row = TestSupport::CaptureWindow(host.get());
            const QString file = QString("%1/row-%2-%3x%4-%5.png")
                                     .arg(outDir)
                                     .arg(total)
                                     .arg(place.width())
                                     .arg(place.height())
                                     .arg(skin);
            row.save(file);
            auto* forward = page->findChild<QWidget*>("btnPlansForward");
            const bool arrows = forward && forward->isVisible();
            std::printf("%s: %d plans, arrows %s\n", qPrintable(file), total, arrows ? "shown" : "hidden");
            rowsDrawn = BlankParts(row, host.get(), page->findChild<QWidget*>("menuWgt")) == 0 && rowsDrawn;
        }
    }
    host->setGeometry(0, 0, 1280, 720);
    Pump(100);
    Check(rowsDrawn, skin + " full plan rows drawn");

    // The controllers' records are deleted while the page runs (the list is
    // whole): each box names a few of the controls that lost theirs and
    // counts the others, its text shown whole.
    proxy.SetDeviceListLoaded();
    Pump(100);
    int lostBoxes = 0;
    bool lostWhole = true;
    boxes.WhileShown([&](const TestSupport::SeenMessageBox& seen) {
        QWidget* box = QApplication::activeModalWidget();
        if (!box)
            return;
        Pump(300);
        const QImage image = TestSupport::CaptureOnceDrawn(
            box, [&](const QImage& capture) { return BlankParts(capture, box, box, false); }, 10000);
        const QString file = outDir + "/lost-controller-" + skin + "-" + QString::number(++lostBoxes) + ".png";
        image.save(file);
        auto* label = box->findChild<QLabel*>("msgbox_label");
        const bool whole = label && label->heightForWidth(label->width()) <= label->height() &&
                           label->geometry().right() < box->width() && BlankParts(image, box, box) == 0;
        lostWhole = lostWhole && whole;
        std::printf("%s: %s: %s\n", qPrintable(file), whole ? "whole" : "cut", qPrintable(seen.text));
    });
    for (DeviceMgr::tagOrgDevice& record : records) {
        proxy.DeleteDevice(record.uniqueId);
        Pump(500);
    }
    boxes.WhileShown(nullptr);
    Check(lostBoxes > 0 && lostWhole, skin + " lost-controller boxes drawn whole");

    host.reset();
    QApplication::processEvents();
}

} // namespace

int main(int argc, char** argv)
{
    TestSupport::PrepareQtTestProcess();
    QApplication app(argc, argv);
    const QString outDir = TestSupport::ProbeOutputFolder(argc, argv);
    if (outDir.isEmpty())
        return 2;
    const QString appDir = QString::fromLocal8Bit(qgetenv("VELMORA_APP_DIR"));
    QDir::setCurrent(appDir);
    NXGUI::NxDir::SetCurrentPath(appDir);
    QTemporaryDir user;
    qputenv("VELMORA_USER_DIR", user.path().toUtf8());
    qputenv("VELMORA_CLIMOLINK_TIME_SCALE", "0.1");
    NXGUI::NxSetting::setIniPath(user.filePath("KitConfig.ini"));
    QOperatorDB::GetInstance()->connectDataBase("QSQLITE", "climora-screen-probe");
    QOperatorDB::GetInstance()->createTable();
    for (const QString& skin : {QString("DustyBlue"), QString("Dark")})
        ShowSkin(skin, outDir, appDir);
    return TestSupport::CheckFailures() == 0 ? 0 : 1;
}

// Run under a real X server (xvfb-run): the room-equipment page, loaded
// through the program's loader with the device-manager service and a fake
// controller, in each skin: the blank page, the plan buttons of the
// controller's scenes after the sample layout's import, and the
// configuration dialog with a row per component. Each is captured and every
// picture, label and button must show a drawing. Prints one line per check;
// exit code 0 when all held.
//
//   climora_screen_probe <output folder>
#include <FileChooserScript.h>
#include <PageRequest.h>
#include <QtTestSupport.h>
#include <ScreenProbe.h>
#include <StartupSteps.h>

#include <ambixsim/FakeController.h>
#include <chronica/QOperatorDB.h>
#include <climolink/AmbixApi.h>
#include <formkit/base/NxSetting.h>
#include <formkit/feedback/NxFeedbackScript.h>
#include <host/PlatSvrMgr.h>
#include <host/SvrBus.h>
#include <services/devicemgr/DeviceCodes.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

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
int BlankParts(const QImage& image, QWidget* window, QWidget* root)
{
    int blank = 0;
    for (QWidget* part : root->findChildren<QWidget*>()) {
        auto* label = qobject_cast<QLabel*>(part);
        if (!part->isVisible() || part->visibleRegion().isEmpty() ||
            !(label || qobject_cast<QAbstractButton*>(part) || qobject_cast<QComboBox*>(part)))
            continue;
        if (label && label->text().isEmpty() && label->pixmap(Qt::ReturnByValue).isNull() &&
            label->objectName() != "labelPic")
            continue;
        if (!Drawn(image, QRect(part->mapTo(window, QPoint(0, 0)), part->size()))) {
            ++blank;
            std::printf("blank: %s %s\n", part->metaObject()->className(), part->objectName().toUtf8().constData());
        }
    }
    return blank;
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

void ShowSkin(const QString& skin, const QString& outDir, const QString& appDir)
{
    NXGUI::NxSetting::GetInstance()->WriteValue("SkinStyle", "SkinFolder", skin);
    LoadSkin();
    // No layout from the run before: the page starts blank (the settings are
    // shared in the process, so they are cleared the same way).
    QSettings(QString::fromLocal8Bit(qgetenv("VELMORA_USER_DIR")) + "/SystemConfig.ini", QSettings::IniFormat).clear();

    AmbixSim::FakeController controller;
    if (!controller.Start()) {
        Check(false, skin + " fake controller starts");
        return;
    }
    nsPlatSvrMgr::CPlatSvrMgr loader(appDir);
    nsPlatSvrMgr::CSvrBus* bus = loader.GetSvrBus();
    const bool loaded = bus && loader.LoadSvr("Nodolink.dll") && loader.LoadSvr("Climora.dll");
    Check(loaded, skin + " modules load");
    if (!loaded)
        return;
    NXGUI::NxMessageBoxScript boxes;
    boxes.SetDefaultAnswer(0x4000);
    TestSupport::FileChooserScript files;

    auto host = std::make_unique<QWidget>();
    host->resize(1280, 760);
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
    // Its arrival's plan load has run (no scenes yet).
    WaitFor(
        [&] {
            for (const AmbixSim::SeenRequest& r : controller.Requests())
                if (r.action == "ConfigSceneMode")
                    return true;
            return false;
        },
        10000);
    Pump(100);
    std::vector<DeviceMgr::tagOrgDevice> records;
    proxy.GetSignalSource(&records);
    const long handle = records.empty() ? 0 : static_cast<long>(records.back().deviceId);
    if (std::shared_ptr<DeviceMgr::IDevice> device = proxy.FindDevice(handle).lock()) {
        MakeScene(*device, "Morning");
        MakeScene(*device, "Evening meeting");
    }
    proxy.LogoutDevice(records.back().uniqueId);
    Pump(100);
    proxy.LoginDeviceAsync(records.back().uniqueId);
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

    bool drawn = false;
    QTimer::singleShot(300, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        Pump(300);
        const QImage image = TestSupport::CaptureWindow(dialog);
        image.save(outDir + "/dialog-" + skin + ".png");
        const int rows = dialog->findChildren<QWidget*>("QComponentWidget").size();
        const int blankParts = BlankParts(image, dialog, dialog);
        drawn = !image.isNull() && rows == 6 && blankParts == 0;
        std::printf("%s dialog: %d rows, %d blank parts\n", skin.toUtf8().constData(), rows, blankParts);
        dialog->reject();
    });
    QTest::mouseClick(page->findChild<QPushButton*>("btnManager"), Qt::LeftButton);
    Pump(100);
    Check(drawn, skin + " configuration dialog drawn");
    Check(boxes.Texts() == QStringList({"import file success"}), skin + " only the import's box was shown");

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

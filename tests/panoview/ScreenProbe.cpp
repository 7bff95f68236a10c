// Run under a real X server (xvfb-run): the TV-wall page, built by its module
// object with the real device-manager and TV-wall modules on the default
// simulated world, shows the hall wall in each skin; the screen is captured,
// every tool button must show a drawing, the split dialog opens from its
// tool, and each wall settings panel and dialog opens and is drawn. Prints
// one line per check; exit code 0 when all held.
//
//   panoview_screen_probe <output folder>
#include "PrePlan/PrePlanDlg.h"
#include "PrePlan/PrePlanMgr.h"
#include "PrePlan/PrePlanThumbnail.h"
#include "canvas/QTvWallManager.h"
#include "canvas/QTvWallOperateWidget.h"
#include "channellist/ChannelListDialog.h"
#include "module/QPanoview.h"
#include "page/QTvWallWidget.h"
#include "popups/QTvMenuButton.h"
#include "selector/QTvWallNav.h"
#include "selector/QTvWallNavWidget.h"
#include "settings/DecodePolicyWidget.h"
#include "settings/DisplayRegionWidget.h"
#include "settings/ImageManageWidget.h"
#include "settings/QScreenSwitchWidget.h"
#include "settings/SignalAdjustWidget.h"
#include "settings/SubTitleManageWidget.h"
#include "split/QScreenSplitWidget.h"
#include "plantour/PlanTourSelectorDlg.h"
#include "plantour/PrePlanTourDlg.h"
#include "plantour/PrePlanTourThumbnail.h"
#include "plantour/QPrePlanTourWidget.h"

#include <KitEnvironment.h>
#include <QtTestSupport.h>
#include <StartupSteps.h>
#include <formkit/base/CommonFun.h>
#include <formkit/base/NxKitTime.h>
#include <formkit/base/NxSetting.h>
#include <formkit/dialogs/NxCustomDialog.h>
#include <formkit/inputs/FolderBar.h>
#include <formkit/inputs/NxSwitchButton.h>
#include <foundation/EventBus.h>
#include <foundation/HostEvents.h>
#include <foundation/ImplObjectRegistry.h>
#include <host/PlatSvrMgr.h>
#include <host/SvrBus.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>
#include <simworld/SimControl.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

using velmora::sim::SimControl;

// Failed checks of the whole run, both skins added together. Check raises it and main turns it
// into the exit code, so a failure does not end the run by itself; callers return early where the
// next step has nothing to work on.
int g_failures = 0;

// The printed line is an interface: ScreenTest searches the output for "ok: " followed by the same
// words, so a changed text must be changed there too. It is flushed at once because piped output
// is buffered, and the lines written so far would be lost if a later step crashed.
void Check(bool ok, const QString& what)
{
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.toUtf8().constData());
    std::fflush(stdout);
    if (!ok)
        ++g_failures;
}

// Polls the condition and runs the event loop between polls, so timers, queued signals and
// repaints go on while a check waits. The condition is tested before the time, so one that already
// holds returns true at once. Callers also pass a condition that never holds to get a plain pause
// with events running; its false result is then expected.
bool WaitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Takes the pixels from the X server instead of asking the widget to render itself, so the widget
// must be shown and painted first and nothing may lie over it. That is why callers pause before a
// capture and hide each panel before the next one opens.
QImage Capture(QWidget* window)
{
    return QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage();
}

// Judges a picture by its colours: at least three different ones inside the rectangle count as
// drawn. A blank area has one colour and a flat fill with a plain border has two, so both fail.
// The rectangle is in image pixels while callers pass widget coordinates, which agree at a device
// pixel ratio of 1.
bool Drawn(const QImage& image, const QRect& rect)
{
    // A widget partly outside the picture is judged by the part inside. Less than 4 pixels of
    // width or height left counts as not drawn, which also covers an empty image, since the
    // intersection is then empty.
    const QRect area = rect.intersected(image.rect());
    if (area.width() < 4 || area.height() < 4)
        return false;
    QSet<QRgb> colours;
    // QRect's bottom and right are the last row and column inside it, hence the inclusive limits.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            colours.insert(image.pixel(x, y));
    return colours.size() >= 3;
}

// The plan panel of the hall wall: its tiles, the combine chooser, and the
// "Channel List" of a window with a tour.
void ShowPlans(QTvWallWidget* page, QWidget* host, const QString& skin, const QString& outDir)
{
    QTest::mouseClick(page->Form().prePlanBtn, Qt::LeftButton);
    CTVWallPrePlan* panel = PrePlanManager() ? PrePlanManager()->currentPrePlan() : nullptr;
    // A missing panel fails here without any waiting, because the && stops before the lambda would
    // use the pointer.
    Check(panel && WaitFor([panel] { return panel->videoPage()->thumbNails().size() == 1; }, 10000),
          skin + " plan tiles shown");
    if (!panel)
        return;
    QTest::mouseClick(panel->videoPage()->addButton(), Qt::LeftButton);
    // Waits for the second tile so that the layout has settled before the pointer is put on the
    // first one and the picture is taken. The result is not a check of its own.
    WaitFor([panel] { return panel->videoPage()->thumbNails().size() == 2; }, 10000);
    QTest::mouseMove(panel->videoPage()->thumbNails().first());
    WaitFor([] { return false; }, 300);
    QImage shot = Capture(host);
    shot.save(outDir + "/plans-" + skin + ".png");
    CPrePlanThumbNailDlg* tile = panel->videoPage()->thumbNails().first();
    Check(Drawn(shot, QRect(tile->mapTo(host, QPoint(0, 0)), tile->size())), skin + " plan tile drawn");

    // The section headers are found by their translated text, so the string and its CTVWallPrePlan
    // context have to match what the panel uses. With no match nothing is clicked and the chooser
    // check further down fails.
    for (QPushButton* header : panel->folderBar()->findChildren<QPushButton*>())
        if (header->text() == CTVWallPrePlan::tr("ComBinePlan"))
            QTest::mouseClick(header, Qt::LeftButton);
    WaitFor([] { return false; }, 400);
    QTest::mouseClick(panel->combinePage()->addButton(), Qt::LeftButton);
    CombinePlanSelectorDlg* chooser = panel->combinePage()->combineSelector();
    WaitFor([chooser] { return chooser->isVisible(); }, 5000);
    WaitFor([] { return false; }, 300);
    shot = Capture(host);
    shot.save(outDir + "/chooser-" + skin + ".png");
    // The chooser is cut out of the page's picture, not captured as a window of its own. mapTo
    // needs host to be one of its ancestors.
    Check(chooser->isVisible() && Drawn(shot, QRect(chooser->mapTo(host, QPoint(0, 0)), chooser->size())),
          skin + " combine chooser drawn");
    chooser->hide();

    std::vector<Panolink::WindowSource_t> tour;
    const long devId = page->ShownDeviceId();
    // Each poll asks the registry again and refills the list until both sources of the tour are
    // there. Capturing by reference is fine, as WaitFor calls the lambda only before it returns.
    // The dialog then opens with the list as last read.
    WaitFor(
        [&] {
            page->WindowRegistry()->GetWindowTourSources(devId, "hall-top", 1, tour);
            return tour.size() == 2;
        },
        10000);
    // The pointer owns the dialog, so it is deleted when this function ends, while the page handed
    // to it still exists. It is opened with show, which returns at once and lets the checks below
    // run.
    std::unique_ptr<NXGUI::NxCustomDialog> dialog(CreateChannelListDialog(page, devId, "hall-top", 1, tour, false));
    Check(dialog != nullptr, skin + " channel list opens");
    if (!dialog)
        return;
    dialog->show();
    Check(QTest::qWaitForWindowExposed(dialog.get()), skin + " channel list on screen");
    WaitFor([] { return false; }, 300);
    const QImage list = Capture(dialog.get());
    list.save(outDir + "/channellist-" + skin + ".png");
    Check(Drawn(list, list.rect()), skin + " channel list drawn");
}

// The "PlanTour" section with the stored tour, its chooser, and the bar over
// the canvas while a tour runs (one step lasts long enough to look at it).
void ShowTours(QTvWallWidget* page, QWidget* host, const QString& skin, const QString& outDir)
{
    // Depends on ShowPlans having run before, because the click that opens the plan panel is made
    // there. A missing panel ends this quietly, as ShowPlans has already counted that failure.
    CTVWallPrePlan* panel = PrePlanManager() ? PrePlanManager()->currentPrePlan() : nullptr;
    if (!panel)
        return;
    CPrePlanTourDlg* editor = panel->tourEditor();
    for (QPushButton* header : panel->folderBar()->findChildren<QPushButton*>())
        if (header->text() == CTVWallPrePlan::tr("PlanTour"))
            QTest::mouseClick(header, Qt::LeftButton);
    // Asks for both conditions: the two tiles could be loaded while the section is still folded,
    // and a folded section has nothing to picture.
    Check(WaitFor([editor] { return editor->thumbNails().size() == 2 && editor->isVisible(); }, 10000),
          skin + " stored tour shown");
    QTest::mouseClick(editor->addButton(), Qt::LeftButton);
    CPlanTourSelectorDlg* chooser = editor->selector();
    Check(QTest::qWaitForWindowExposed(chooser), skin + " tour chooser on screen");
    // Ticks a tile so that the picture shows the checked look as well. The chooser is then left by
    // its cancel button, not confirmed.
    if (!chooser->tiles().isEmpty())
        chooser->tiles().last()->setChecked(true);
    WaitFor([] { return false; }, 300);
    const QImage chosen = Capture(chooser);
    chosen.save(outDir + "/tourchooser-" + skin + ".png");
    Check(Drawn(chosen, chosen.rect()), skin + " tour chooser drawn");
    QTest::mouseClick(chooser->cancelButton(), Qt::LeftButton);

    // Interval and time scale are both set before the start so that they hold from the first step.
    // At the 0.001 chosen in main, an interval of 300 would shrink to 0.3 and the bar could be
    // gone before its picture is taken.
    editor->intervalEdit()->setText("300");
    SimControl::setTimeScale(1.0);
    QTest::mouseClick(editor->startButton(), Qt::LeftButton);
    QPrePlanTourWidget* bar = page->findChild<QPrePlanTourWidget*>("pPrePlanTourWidget");
    // The bar is found by its object name, so renaming it fails this check. Being visible is not
    // enough: the plan's name must have arrived, or the picture could show an empty label.
    Check(bar && WaitFor([bar] { return bar->isVisible() && !bar->planNameLabel()->text().isEmpty(); }, 10000),
          skin + " current-tour bar shows the plan");
    WaitFor([] { return false; }, 300);
    const QImage shot = Capture(host);
    shot.save(outDir + "/tours-" + skin + ".png");
    Check(Drawn(shot, QRect(editor->mapTo(host, QPoint(0, 0)), editor->size())), skin + " tour section drawn");
    if (bar) {
        QWidget* strip = bar->findChild<QWidget*>("widget");
        Check(strip && Drawn(shot, QRect(strip->mapTo(host, QPoint(0, 0)), strip->size())),
              skin + " current-tour bar drawn");
        // The tour is stopped before the time scale drops again, since it would otherwise rush
        // through its plans and keep changing the wall under the later steps.
        QTest::mouseClick(bar->stopButton(), Qt::LeftButton);
    }
    // Puts back the value main set; the two have to stay the same for the steps that follow.
    SimControl::setTimeScale(0.001);
    WaitFor([] { return false; }, 300);
}

// Saves a shown panel's picture and checks it is drawn.
void CapturePanel(QWidget* panel, const QString& name, const QString& skin, const QString& outDir)
{
    // A null panel is allowed and reported as not open, so callers can pass an accessor's result
    // straight in. For skin Dark and name power, the lines are "Dark power open" and "Dark power
    // drawn", and the picture is power-Dark.png.
    const bool open = panel && WaitFor([panel] { return panel->isVisible(); }, 5000);
    Check(open, skin + " " + name + " open");
    if (!open)
        return;
    WaitFor([] { return false; }, 300);
    const QImage image = Capture(panel);
    image.save(outDir + "/" + name + "-" + skin + ".png");
    Check(Drawn(image, image.rect()), skin + " " + name + " drawn");
}

// A modal dialog the next call runs: captured once shown, then closed.
void CaptureNextDialog(const QString& name, const QString& skin, const QString& outDir)
{
    // The timer fires inside the event loop of the modal dialog, 600 ms after this call. The
    // lambda copies the strings, because this function has long returned by then and references to
    // its arguments could be dangling. If no modal dialog is up at that moment, the check fails.
    QTimer::singleShot(600, [=] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) {
            Check(false, skin + " " + name + " open");
            return;
        }
        CapturePanel(dialog, name, skin, outDir);
        // Closing ends the dialog's loop; until then the click that opened it does not return and
        // the probe stands still.
        dialog->close();
    });
}

// The wall settings panels, each from its tool button (signal adjust, whose
// tool the bar does not show, made as its page slot makes it).
void ShowSettings(QTvWallWidget* page, const QString& skin, const QString& outDir)
{
    QTvWallOperateWidget* canvas = page->Form().pTvWallOperateWidget;
    page->ToolButton("ScreenSwitch")->click();
    // Captured once every block's power has come.
    if (QScreenSwitchWidget* power = page->ScreenSwitchPanel())
        WaitFor([power] { return !power->IsReadingPower(); }, 5000);
    CapturePanel(page->ScreenSwitchPanel(), "power", skin, outDir);
    if (QScreenSwitchWidget* power = page->ScreenSwitchPanel()) {
        // A switch the decoder holds: the panel's busy look, then its word once
        // it gave up (its own wait made short); the call let go, read again.
        SimControl::holdCalls("VQNET_SetWallPower");
        NXGUI::SetKitTimeScale(0.1);
        // Clicked after the call is held and the kit's time scale is lowered, so that both already
        // apply to this switch.
        if (NXGUI::NxSwitchButton* toggle = power->RowSwitch(1))
            QTest::mouseClick(toggle, Qt::LeftButton);
        // Looked at right after the click with no wait between, so the panel has to turn busy
        // within the click itself. A missing row switch means no click and fails here too.
        Check(power->IsSwitching(), skin + " power switch waits");
        CapturePanel(power, "power-switching", skin, outDir);
        WaitFor([power] { return !power->IsSwitching(); }, 5000);
        CapturePanel(power, "power-given-up", skin, outDir);
        // The normal scale returns before the held call is let go, so the shortened wait covers
        // just the giving up and not the reading that follows.
        NXGUI::SetKitTimeScale(1.0);
        SimControl::releaseCalls("VQNET_SetWallPower");
        WaitFor([power] { return !power->PowerState()->isVisible(); }, 5000);
        // Armed before the click, because the click comes back only once the dialog has closed.
        // Swapping the two lines would leave the dialog open with nothing to capture or close it.
        CaptureNextDialog("power-schedule", skin, outDir);
        power->TimerButton()->click();
        power->hide();
    }
    page->ToolButton("BGPicture")->click();
    ImageManageWidget* pictures = page->BackgroundPanel();
    // The pictures arrive after the panel opens, so the capture waits for both names. Running out
    // of time is not a failure here; the picture is taken with what has come.
    if (pictures)
        WaitFor([pictures] { return pictures->ImageNames().size() == 2; }, 5000);
    CapturePanel(pictures, "pictures", skin, outDir);
    if (pictures) {
        pictures->ManagePageButton()->click();
        CapturePanel(pictures, "pictures-manage", skin, outDir);
        pictures->hide();
    }
    page->ToolButton("VirtualLED")->click();
    SubTitleManageWidget* captions = page->CaptionPanel();
    CapturePanel(captions, "captions", skin, outDir);
    // Without a caption to edit, the editor step is skipped and prints no line. ScreenTest notices
    // this because it looks for "caption-editor drawn" in the output.
    if (captions && captions->EditButton(0)) {
        CaptureNextDialog("caption-editor", skin, outDir);
        captions->EditButton(0)->click();
    }
    if (captions)
        captions->hide();
    // Keeps ahead of the two tool clicks below, so that the decode policy and display region
    // panels open with a window selected.
    canvas->SelectWindow(0, 0);
    page->ToolButton("DecodePolicy")->click();
    CapturePanel(page->DecodePolicyPanel(), "decode-policy", skin, outDir);
    if (page->DecodePolicyPanel())
        page->DecodePolicyPanel()->hide();
    page->ToolButton("DisplayRegion")->click();
    DisplayRegionWidget* region = page->DisplayRegionPanel();
    // The panel can be visible before its picture has come, so the capture waits for one. The
    // ReturnByValue form gives a null pixmap when none is set, which makes isNull usable at any
    // time.
    if (region)
        WaitFor([region] { return !region->Display()->pixmap(Qt::ReturnByValue).isNull(); }, 8000);
    CapturePanel(region, "display-region", skin, outDir);
    if (region)
        region->hide();
    // Positioned in screen coordinates, hence mapToGlobal, and initialised before it is shown.
    // Although the page is its parent, it is deleted by hand after the capture so that it does not
    // lie over the wall in the next pictures; the destructor also takes it off the parent's child
    // list.
    auto* adjust = new SignalAdjustWidget(page->GetSDKTvWallSvr(), page);
    adjust->init(page->ShownDeviceId(), "hall-top", 0);
    adjust->move(page->mapToGlobal(QPoint(200, 120)));
    adjust->show();
    CapturePanel(adjust, "signal-adjust", skin, outDir);
    delete adjust;
}

// The city platform's wall: nothing is known yet of the windows it shows,
// and the line over the wall says so, whole.
void ShowPlatformWall(QTvWallWidget* page, QWidget* host, const QString& skin, const QString& outDir)
{
    QTvWallNavWidget* selector = page->Form().wgtTvWall;
    QTvWallNav* city = nullptr;
    for (QTvWallNav* nav : selector->Buttons())
        if (nav->GetTvWallName() == "City 2x2")
            city = nav;
    if (!city) {
        Check(false, skin + " city wall listed");
        return;
    }
    // Turns pages until the button is no longer hidden. The limit of four keeps the loop from
    // running forever should the button never come up.
    for (int i = 0; i < 4 && city->isHidden(); ++i)
        selector->nextPage();
    QTest::mouseClick(city->Button(), Qt::LeftButton);
    QLabel* notice = page->WindowsNotice();
    // The page must be ready, show the city's device and have the line visible, all at the same
    // poll; the earlier wall also counts as ready, so readiness alone would be met too soon.
    Check(WaitFor([&] { return page->IsReady() && page->ShownDeviceId() == city->GetDevID() && notice->isVisible(); },
                  20000),
          skin + " city wall shown with its windows told unknown");
    WaitFor([] { return false; }, 300);
    const QImage shot = Capture(host);
    shot.save(outDir + "/platform-" + skin + ".png");
    // Colours alone cannot show that a wrapped text is cut off, so the label must also be as high
    // as its text needs at the present width. A text needing 34 pixels in a label 17 high would
    // fail.
    Check(Drawn(shot, QRect(notice->mapTo(host, QPoint(0, 0)), notice->size())) &&
              notice->height() >= notice->heightForWidth(notice->width()),
          skin + " unknown-windows line drawn whole");
}

// Runs one whole pass for a skin with its own user folder, a freshly loaded world and a newly
// built module loader, so the second skin does not start with the first one's devices. The order
// matters: skin and world come first, then the modules, the page, and the devices once the page
// listens.
void ShowSkin(const QString& skin, const QString& outDir)
{
    // Declared before the loader and therefore destroyed after it, so the folder still exists
    // while the modules go down.
    QTemporaryDir user;
    qputenv("VELMORA_USER_DIR", user.path().toUtf8());
    // LoadSkin takes no argument, so the skin's name has to be in the settings before it is
    // called, and both come before any widget of this pass is built.
    NXGUI::NxSetting::GetInstance()->WriteValue("SkinStyle", "SkinFolder", skin);
    LoadSkin();
    std::string error;
    Check(SimControl::loadWorldFile(SimControl::defaultWorldPath(), &error), skin + " default world loads");

    nsPlatSvrMgr::CPlatSvrMgr loader(NXGUI::NxDir::GetCurrentPath());
    nsPlatSvrMgr::CSvrBus* bus = loader.GetSvrBus();
    // The && chain fixes the order and stops at the first failure: the objects are created only
    // when there is a bus and both modules are loaded.
    const bool loaded = bus && loader.LoadSvr("Nodolink.dll") && loader.LoadSvr("Panolink.dll") &&
                        Foundation::ImplObjectRegistry::Instance().LoadAll(bus->GetContext(), "");
    Check(loaded, skin + " modules load");
    if (!loaded)
        return;
    // Declared after the loader, so it is destroyed first on the early returns too, and the page
    // goes while the modules it works with are still loaded.
    auto host = std::make_unique<QWidget>();
    host->resize(1280, 760);
    auto* layout = new QGridLayout(host.get());
    layout->setContentsMargins(0, 0, 0, 0);
    Panoview::SubModuleEvent request;
    request.strModuleName = "TvWallWidget";
    request.strAction = "Open";
    request.pLayout = layout;
    bus->GetEventBus()->Publish(request);
    // Read straight after Publish, so the page has to be built within that call; a queued event
    // would leave nothing here.
    auto* page = Panoview::g_pPanoview ? Panoview::g_pPanoview->Page() : nullptr;
    Check(page != nullptr, skin + " page is built");
    if (!page)
        return;
    host->move(0, 0);
    host->show();
    Check(QTest::qWaitForWindowExposed(host.get()), skin + " page is on screen");
    // Devices are added only after this wait, so that the page is there to hear of them.
    WaitFor([page] { return page->IsListening(); }, 5000);

    DeviceMgr::SDKDeviceMgrSvr proxy(bus->GetContext());
    proxy.AddDevice("Hall decoder", "192.168.10.21", 37777, "admin", "admin123", 1);
    proxy.AddDevice("Control room wall", "192.168.10.22", 37777, "admin", "admin123", 1);
    proxy.AddDevice("City platform", "192.168.10.50", 443, "system", "platform123", 4);
    QTvWallNavWidget* selector = page->Form().wgtTvWall;
    // Three devices were added but four walls are expected, so at least one device brings more
    // than one.
    Check(WaitFor([selector] { return selector->Buttons().size() == 4; }, 20000), skin + " selector lists four walls");
    WaitFor([page] { return page->IsReady() && page->ShownDeviceId() > 0; }, 20000);
    QTvWallNav* hall = nullptr;
    for (QTvWallNav* nav : selector->Buttons())
        if (nav->GetTvWallName() == "Hall 2x2")
            hall = nav;
    // A wall is known by its device and layout id together, so both are compared. The click is
    // left out when the page has already picked this wall by itself.
    if (hall && (page->ShownDeviceId() != hall->GetDevID() || page->ShownWallId() != hall->GetLayoutID())) {
        // One page turn is enough: the selector shows three buttons, so of four walls the first
        // page holds 0, 1, 2 and the next one 1, 2, 3.
        if (hall->isHidden())
            selector->nextPage();
        QTest::mouseClick(hall->Button(), Qt::LeftButton);
    }
    QTvWallOperateWidget* canvas = page->Form().pTvWallOperateWidget;
    Check(hall && WaitFor(
                      [&] {
                          return page->IsReady() && page->ShownWallId() == hall->GetLayoutID() &&
                                 page->ShownDeviceId() == hall->GetDevID() && canvas->GetTotalWindowCount() == 6;
                      },
                      20000),
          skin + " hall wall shown with its six windows");
    WaitFor([] { return false; }, 300);
    const QImage shot = Capture(host.get());
    shot.save(outDir + "/page-" + skin + ".png");
    bool toolsDrawn = true;
    for (QTvMenuButton* button : page->ToolButtons()) {
        if (!button->isVisible())
            continue;
        const QRect rect(button->mapTo(host.get(), QPoint(0, 0)), button->size());
        // Looks at an inner part of the button, where its drawing sits, so that the surroundings
        // do not add colours. For a button at (100, 50) this covers x 120 to 157 and y 56 to 89.
        if (!Drawn(shot, QRect(rect.x() + 20, rect.y() + 6, 38, 34))) {
            toolsDrawn = false;
            std::printf("blank tool button %s\n", qPrintable(button->objectName()));
        }
    }
    Check(toolsDrawn, skin + " tool buttons drawn");
    const QRect wallArea(canvas->mapTo(host.get(), QPoint(0, 0)), canvas->size());
    Check(Drawn(shot, wallArea), skin + " wall drawn");

    QTest::mouseClick(page->ToolButton("SplitScreen"), Qt::LeftButton);
    QScreenSplitWidget* split = page->SplitDialog();
    Check(split && WaitFor([split] { return split->isVisible(); }, 5000), skin + " split dialog open");
    if (split) {
        WaitFor([] { return false; }, 300);
        const QImage dialog = Capture(split);
        dialog.save(outDir + "/split-" + skin + ".png");
        // Window 0 stands for the whole screen. This picture shows the dialog over the page for
        // someone looking at the results; it is saved but not checked.
        const QImage whole = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        whole.save(outDir + "/screen-split-" + skin + ".png");
        Check(Drawn(dialog, dialog.rect()), skin + " split dialog drawn");
        split->hide();
    }
    // The order counts: ShowTours needs the panel ShowPlans opened, ShowSettings needs the hall
    // wall still shown, and ShowPlatformWall comes last because it leaves that wall.
    ShowPlans(page, host.get(), skin, outDir);
    ShowTours(page, host.get(), skin, outDir);
    ShowSettings(page, skin, outDir);
    ShowPlatformWall(page, host.get(), skin, outDir);
    // Deletes the page while the loader is still alive, then lets events already posted run before
    // the modules go down at the end of this function.
    host.reset();
    QApplication::processEvents();
    qunsetenv("VELMORA_USER_DIR");
}

} // namespace

// Returns 0 when all checks held, 1 when at least one failed and 2 when the output folder is
// missing from the command line.
int main(int argc, char** argv)
{
    // Comes before the QApplication, which takes its platform settings when it is built.
    TestSupport::PrepareQtTestProcess();
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir settings;
    TestSupport::EnterApplicationDirectory();
    // Set before ShowSkin first asks for the settings object, so the skin is written to a
    // temporary file and not to the user's own settings.
    NXGUI::NxSetting::setIniPath(settings.filePath("SystemConfig.ini"));
    SimControl::setTimeScale(0.001);
    for (const QString& skin : {QString("DustyBlue"), QString("Dark")})
        ShowSkin(skin, outDir);
    return g_failures == 0 ? 0 : 1;
}

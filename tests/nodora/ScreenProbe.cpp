// Run under a real X server (xvfb-run): the device-manager page, loaded
// through the program's loader with the device-manager service on the default
// simulated world, shows the world's devices in each skin, as a list and as
// cards; the screen is captured and every row picture and card picture must
// show a drawing. Then the add, information and search dialogs open from
// their clicks, and every label, field and button of each must show one. Prints one line per check; exit code 0 when
// all held.
//
//   nodora_screen_probe <output folder>
#include "PageHost.h"

#include <ScreenProbe.h>

#include <QtTestSupport.h>
#include <StartupSteps.h>
#include <chronica/QOperatorDB.h>
#include <formkit/base/CommonFun.h>
#include <formkit/base/NxSetting.h>
#include <formkit/views/NxTableView.h>
#include <formkit/views/NxTableViewItemDelegate.h>
#include <formkit/views/NxViewItemData.h>
#include <foundation/EventBus.h>
#include <host/PlatSvrMgr.h>
#include <host/SvrBus.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>
#include <simworld/SimControl.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>
#include <thread>

namespace {

using NXGUI::struTreeViewData;
using velmora::sim::SimControl;

using TestSupport::Check;
using TestSupport::Drawn;
using TestSupport::Pump;
using TestSupport::WaitFor;

QImage Capture(QWidget* window)
{
    return TestSupport::CaptureWindow(window);
}

// The kit's own hit test: where the table's delegate puts each picture.
class PictureProbe : public NXGUI::NxTableViewItemDelegate {
public:
    using NxTableViewItemDelegate::GetItemPixmapRect;
};

// One device to register. The fields stand in the order in which ShowSkin passes them to
// AddDevice.
struct WorldDevice {
    const char* name;
    const char* ip;
    unsigned short port;
    const char* user;
    const char* password;
    int kind;
};

// The default world's devices: three decoders and two platforms.
const WorldDevice kDevices[] = {
    {"Hall decoder", "192.168.10.21", 37777, "admin", "admin123", 1},
    {"Wall controller", "192.168.10.22", 37777, "admin", "admin123", 1},
    {"East recorder", "192.168.10.31", 37777, "admin", "admin123", 1},
    {"City platform", "192.168.10.50", 443, "system", "platform123", 4},
    {"Campus platform", "192.168.10.51", 443, "system", "platform123", 4},
};
// Taken from the table, so adding a device there also raises the expected row, picture and card
// counts.
constexpr int kDeviceCount = static_cast<int>(sizeof(kDevices) / sizeof(kDevices[0]));

// Takes one skin through the whole run: settings, world, modules, page, list, cards, dialogs. A
// failed module load or a missing page ends the run for this skin early, since every later step
// works on the bus or the page; the other checks record their result and let the run go on.
void ShowSkin(const QString& skin, const QString& outDir)
{
    // A fresh folder for each skin keeps user data of one run out of the next. Being declared
    // first, it is destroyed last, after the loader and the page.
    QTemporaryDir user;
    qputenv("VELMORA_USER_DIR", user.path().toUtf8());
    // The skin as the program loads it: its style sheets over the whole application.
    NXGUI::NxSetting::GetInstance()->WriteValue("SkinStyle", "SkinFolder", skin);
    LoadSkin();
    std::string error;
    Check(SimControl::loadWorldFile(SimControl::defaultWorldPath(), &error), skin + " default world loads");

    nsPlatSvrMgr::CPlatSvrMgr loader(NXGUI::NxDir::GetCurrentPath());
    nsPlatSvrMgr::CSvrBus* bus = loader.GetSvrBus();
    // Short-circuits in order: without a bus nothing is loaded, and Nodora.dll is tried only once
    // Nodolink.dll has loaded.
    const bool loaded = bus && loader.LoadSvr("Nodolink.dll") && loader.LoadSvr("Nodora.dll");
    Check(loaded, skin + " modules load");
    if (!loaded)
        return;
    auto host = std::make_unique<QWidget>();
    host->resize(1280, 760);
    QWidget* page = NodoraTest::RequestPage(bus, host.get());
    Check(page != nullptr, skin + " page is built");
    if (!page)
        return;
    auto* view = page->findChild<NXGUI::NxTableView*>("tableView");
    host->move(0, 0);
    host->show();
    Check(QTest::qWaitForWindowExposed(host.get()), skin + " page is on screen");

    DeviceMgr::SDKDeviceMgrSvr proxy(bus->GetContext());
    // The AddDevice calls run off the GUI thread. The lambda captures the proxy by reference, and
    // a std::thread destroyed while joinable terminates the process, so the join below has to stay
    // in this scope.
    std::thread adder([&] {
        for (const WorldDevice& d : kDevices)
            proxy.AddDevice(d.name, d.ip, d.port, d.user, d.password, d.kind);
    });
    adder.join();
    QAbstractItemModel* model = view->model();
    // The exact row count is tested first, so the loop only asks for rows that exist. Column 6
    // holds the online state under Qt::UserRole, and a single row still offline keeps the wait
    // going.
    const bool online = WaitFor(
        [&] {
            if (model->rowCount() != kDeviceCount)
                return false;
            for (int row = 0; row < kDeviceCount; ++row) {
                if (!model->index(row, 6).data(Qt::UserRole).toBool())
                    return false;
            }
            return true;
        },
        10000);
    Check(online, skin + " list shows the world's devices online");
    Pump(300);

    // One capture serves all the row checks below, so every rectangle has to be translated into
    // the host's coordinates before it is judged.
    const QImage list = Capture(host.get());
    list.save(outDir + "/list-" + skin + ".png");
    int pictures = 0, blank = 0;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 8);
        // The delegate is called outside a paint event, so the cell rectangle and the widget are
        // filled in by hand.
        QStyleOptionViewItem option;
        option.rect = view->visualRect(index);
        option.widget = view;
        const auto alignment = static_cast<Qt::Alignment>(index.data(struTreeViewData::PixmapAlignmentRole).toInt());
        // Column 8 holds four pictures per row, with roles numbered from 1.
        for (int n = 1; n <= 4; ++n) {
            const QRect where =
                PictureProbe().GetItemPixmapRect(struTreeViewData::PixmapRole(n), option, index, alignment);
            // The delegate answers in viewport coordinates while the image covers the whole host;
            // only the corner needs mapping, the size stays the same.
            const QRect onHost(view->viewport()->mapTo(host.get(), where.topLeft()), where.size());
            ++pictures;
            if (!Drawn(list, onHost))
                ++blank;
        }
        const QRect state = view->visualRect(model->index(row, 6));
        // Only the left 30 pixels of the state cell are judged, so anything drawn further right
        // cannot make up for a missing icon.
        const QRect icon(view->viewport()->mapTo(host.get(), state.topLeft()), QSize(30, state.height()));
        ++pictures;
        if (!Drawn(list, icon))
            ++blank;
    }
    // Each row adds four pictures from column 8 and one state icon: 5 devices give 5 * 5 = 25.
    // Checking the total as well keeps an empty table, with 0 blank of 0, from passing.
    Check(pictures == kDeviceCount * 5 && blank == 0,
          QString("%1 row pictures drawn (%2 of %3 blank)").arg(skin).arg(blank).arg(pictures));

    QTest::mouseClick(page->findChild<QPushButton*>("btnChart"), Qt::LeftButton);
    Pump(300);
    const QImage cards = Capture(host.get());
    cards.save(outDir + "/cards-" + skin + ".png");
    const QList<QWidget*> cardWidgets = page->findChildren<QWidget*>("CDeviceWidget");
    int shown = 0, blankCards = 0;
    for (QWidget* card : cardWidgets) {
        // The search by object name also returns hidden cards, which count neither as shown nor as
        // blank.
        if (!card->isVisible())
            continue;
        ++shown;
        QLabel* picture = card->findChild<QLabel*>("lablePic");
        // The order matters: the label must exist before its pixmap is asked for. After that both
        // the picture area and the card as a whole must show something in the capture.
        const bool drawn = picture && !picture->pixmap(Qt::ReturnByValue).isNull() &&
                           Drawn(cards, QRect(picture->mapTo(host.get(), QPoint(0, 0)), picture->size())) &&
                           Drawn(cards, QRect(card->mapTo(host.get(), QPoint(0, 0)), card->size()));
        if (!drawn)
            ++blankCards;
    }
    Check(shown == kDeviceCount && blankCards == 0,
          QString("%1 cards drawn (%2 shown, %3 blank)").arg(skin).arg(shown).arg(blankCards));

    // The page's dialogs, each opened by its own click and captured while it shows.
    QTest::mouseClick(page->findChild<QPushButton*>("btnList"), Qt::LeftButton);
    Pump(100);
    struct DialogShot {
        const char* name;
        std::function<void()> open;
    };
    // Worked out once the list is showing again: the second picture of the first row, whose click
    // opens the information dialog. It stays in viewport coordinates because the click is sent to
    // the viewport itself.
    const QRect infoPlace = [&] {
        const QModelIndex index = model->index(0, 8);
        QStyleOptionViewItem option;
        option.rect = view->visualRect(index);
        option.widget = view;
        const auto alignment = static_cast<Qt::Alignment>(index.data(struTreeViewData::PixmapAlignmentRole).toInt());
        return PictureProbe().GetItemPixmapRect(struTreeViewData::PixmapRole(2), option, index, alignment);
    }();
    const DialogShot shots[] = {
        {"add", [&] { QTest::mouseClick(page->findChild<QPushButton*>("btnAdd"), Qt::LeftButton); }},
        {"information",
         [&] { QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, infoPlace.center()); }},
        {"search", [&] { QTest::mouseClick(page->findChild<QPushButton*>("btnSearch"), Qt::LeftButton); }},
    };
    for (const DialogShot& shot : shots) {
        bool drawn = false;
        // Armed before the click, because a modal dialog may hold open() in its own event loop;
        // the timer then fires inside that loop. If no dialog turns up, drawn stays false and the
        // check fails.
        QTimer::singleShot(300, [&] {
            QWidget* dialog = TestSupport::WaitForModal(10000);
            if (!dialog)
                return;
            // Every label, field and button of the dialog shows a drawing.
            auto judged = [](QWidget* part) {
                // Too thin to judge (the editor's dots).
                if (part->width() < 4)
                    return false;
                // Empty labels, and the IPv4 editor's borderless parts while empty, show nothing by design.
                if (auto* label = qobject_cast<QLabel*>(part))
                    return !label->text().isEmpty() || !label->pixmap(Qt::ReturnByValue).isNull();
                if (auto* field = qobject_cast<QLineEdit*>(part))
                    return !part->objectName().startsWith("ipPart") || !field->text().isEmpty();
                // Buttons are always judged; any other kind of widget, such as a plain container,
                // is left out.
                return qobject_cast<QAbstractButton*>(part) != nullptr;
            };
            auto blank = [&](const QImage& image, bool report) {
                return TestSupport::BlankParts(image, dialog, dialog, judged, report);
            };
            // The same test decides when the capture is ready and then gives the final count, with
            // reporting on only for that last pass.
            const QImage image =
                TestSupport::CaptureOnceDrawn(dialog, [&](const QImage& capture) { return blank(capture, false); }, 10000);
            image.save(outDir + "/dialog-" + shot.name + "-" + skin + ".png");
            const int blankParts = blank(image, true);
            // A null image fails even when no blank part was counted.
            drawn = !image.isNull() && blankParts == 0;
            if (blankParts > 0)
                std::printf("%s %s dialog: %d blank parts\n", skin.toUtf8().constData(), shot.name, blankParts);
            // Closes the dialog without accepting it, which also lets a blocked open() return so
            // that the next dialog can be tried.
            static_cast<QDialog*>(dialog)->reject();
        });
        shot.open();
        Pump(100);
        Check(drawn, QString("%1 %2 dialog drawn").arg(skin, shot.name));
    }

    // The page goes first, while the loader and its bus still exist, and pending events are
    // handled before those are destroyed at the end of the function.
    host.reset();
    QApplication::processEvents();
    qunsetenv("VELMORA_USER_DIR");
}

} // namespace

// Exit code 2 means there was no usable output folder, 1 that at least one check failed.
int main(int argc, char** argv)
{
    TestSupport::PrepareQtTestProcess();
    QApplication app(argc, argv);
    const QString outDir = TestSupport::ProbeOutputFolder(argc, argv);
    if (outDir.isEmpty())
        return 2;
    // Holds the settings file for both skins; the folder is deleted with this object, so it must
    // live until main ends.
    QTemporaryDir settings;
    NodoraTest::PreparePageProcess(settings.filePath("SystemConfig.ini"));
    QOperatorDB::GetInstance()->connectDataBase("QSQLITE", "nodora-screen-probe");
    QOperatorDB::GetInstance()->createTable();
    SimControl::setTimeScale(0.001);
    // Both skins run in one process, and the second runs even if the first stopped early; failures
    // from both count towards the exit code.
    for (const QString& skin : {QString("DustyBlue"), QString("Dark")})
        ShowSkin(skin, outDir);
    return TestSupport::CheckFailures() == 0 ? 0 : 1;
}

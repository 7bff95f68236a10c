// Run under a real X server (xvfb-run): the TV-wall page on the default
// simulated world with back display on. In each skin every window of the
// hall wall plays its channel (the camera's pattern with that channel number
// in the window's video host), the state goes "request" then "play", the
// window list and a window's menu are captured; back display off leaves no
// stream and no video over the windows, and on again every window shows its
// camera in the native window its host had. A refusal's notice over the playing wall shows on the X server as
// it is drawn alone; captions show the video around their letters or their
// own colour, also after another page took the wall's place. Then, in one
// skin, the request states against the kit's clock: a stream whose start
// fails times out after 10 s of it (not at 10), a stale first frame and a
// four-line refresh parameter change nothing, play keys count 1, 2, 3. Last, the hall's plan tour with back display on: at each
// step every window shows its camera under the current-tour bar. Prints one
// line per check; exit code 0 when all held.
//
//   panoview_video_probe <output folder>
#include "CanvasDriver.h"
#include "PrePlan/PrePlanMgr.h"
#include "PrePlan/PrePlanModules.h"
#include "canvas/QTvWallManager.h"
#include "canvas/QTvWallOperateWidget.h"
#include "module/QPanoview.h"
#include "page/QTvWallWidget.h"
#include "selector/QTvWallNavWidget.h"
#include "map/QTvWallMapWidget.h"
#include "map/TVWallEagleEye.h"
#include "plantour/PrePlanTourDlg.h"
#include "plantour/QPrePlanTourWidget.h"
#include "preview/QRealPlayWidget.h"
#include "preview/QVideoWidget.h"
#include "trees/GroupTree.h"
#include "windowinfo/QWindowInfoDialog.h"
#include "windowlist/QWndMgrWidget.h"

#include <PageRequest.h>
#include <QtTestSupport.h>
#include <KitEnvironment.h>
#include <ScreenProbe.h>
#include <StartupSteps.h>
#include <VideoTestSupport.h>
#include <formkit/base/CommonFun.h>
#include <formkit/base/NxKitTime.h>
#include <formkit/base/NxSetting.h>
#include <formkit/TVWall/OsdCaptionLabel.h>
#include <formkit/feedback/NotifyManager.h>
#include <formkit/feedback/NotifyWidget.h>
#include <formkit/inputs/FolderBar.h>
#include <foundation/EventBus.h>
#include <foundation/ImplObjectRegistry.h>
#include <host/PlatSvrMgr.h>
#include <host/SvrBus.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>
#include <simworld/SimControl.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMdiArea>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

using TestSupport::Check;
using TestSupport::Pump;
using TestSupport::WaitFor;
using velmora::sim::SimControl;

constexpr int kPictureWidth = 1280;
constexpr int kPictureHeight = 720;

// The kit's clock for the request states: a moment the probe moves.
QDateTime g_now;
QDateTime ProbeClock()
{
    return g_now;
}

// Whether a caption's label shows on screen as the decoder sets it (an
// opaque black box) rather than the video of the window beneath it.
bool CaptionOnTop(QWidget* canvas, const QString& text)
{
    QLabel* caption = nullptr;
    for (QLabel* label : canvas->findChildren<QLabel*>())
        if (label->text() == text && label->isVisible())
            caption = label;
    if (!caption)
        return false;
    const QPoint at = caption->mapToGlobal(QPoint(0, 0));
    const QImage shot =
        QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), caption->width(), caption->height()).toImage();
    int dark = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            dark += qGray(shot.pixel(x, y)) < 40 ? 1 : 0;
    const int all = shot.width() * shot.height();
    if (all == 0 || dark * 10 < all * 7)
        std::printf("caption '%s': %d of %d pixels dark\n", qPrintable(text), dark, all);
    return all > 0 && dark * 10 >= all * 7;
}

videotest::PatternReading PatternOf(QWidget* host)
{
    const QImage image = QGuiApplication::primaryScreen()->grabWindow(host->winId()).toImage();
    if (image.isNull() || image.width() < 8 || image.height() < 8)
        return videotest::PatternReading();
    return videotest::readPattern(kPictureWidth, kPictureHeight, [&](int x, int y) {
        const QRgb c = image.pixel(x * image.width() / kPictureWidth, y * image.height() / kPictureHeight);
        return videotest::Rgb{qRed(c), qGreen(c), qBlue(c)};
    });
}

struct Session {
    std::unique_ptr<nsPlatSvrMgr::CPlatSvrMgr> loader;
    nsPlatSvrMgr::CSvrBus* bus = nullptr;
    std::unique_ptr<QWidget> host;
    QTvWallWidget* page = nullptr;
    long hall = 0;

    QTvWallOperateWidget* Canvas() const { return page->Form().pTvWallOperateWidget; }
};

// The page with the hall decoder's 2x2 wall shown; false when it did not come.
bool OpenHall(Session& s, const QString& skin, const QString& world = QString())
{
    std::string error;
    const std::string path = world.isEmpty() ? SimControl::defaultWorldPath() : world.toStdString();
    Check(SimControl::loadWorldFile(path, &error), skin + " world loads");
    s.loader = std::make_unique<nsPlatSvrMgr::CPlatSvrMgr>(NXGUI::NxDir::GetCurrentPath());
    s.bus = s.loader->GetSvrBus();
    const bool loaded = s.bus && s.loader->LoadSvr("Nodolink.dll") && s.loader->LoadSvr("Panolink.dll") &&
                        Foundation::ImplObjectRegistry::Instance().LoadAll(s.bus->GetContext(), "");
    Check(loaded, skin + " modules load");
    if (!loaded)
        return false;
    s.host = std::make_unique<QWidget>();
    s.host->resize(1280, 760);
    s.page = qobject_cast<QTvWallWidget*>(TestSupport::RequestPage(s.bus, s.host.get(), "TvWallWidget"));
    Check(s.page != nullptr, skin + " page is built");
    if (!s.page)
        return false;
    s.host->move(0, 0);
    s.host->show();
    Check(QTest::qWaitForWindowExposed(s.host.get()), skin + " page is on screen");
    WaitFor([&] { return s.page->IsListening(); }, 5000);
    DeviceMgr::SDKDeviceMgrSvr proxy(s.bus->GetContext());
    proxy.AddDevice("Hall decoder", "192.168.10.21", 37777, "admin", "admin123", 1);
    const bool shown = WaitFor(
        [&] {
            return s.page->IsReady() && s.page->ShownDeviceId() > 0 && s.Canvas()->GetTotalWindowCount() == 6;
        },
        20000);
    Check(shown, skin + " hall wall shown with its six windows");
    s.hall = s.page->ShownDeviceId();
    return shown;
}

void Close(Session& s)
{
    s.host.reset();
    QApplication::processEvents();
    s.loader.reset();
}

// What the X server shows of a widget's rectangle, grown by `margin` rows above it.
QImage OnScreen(QWidget* widget, int margin = 0)
{
    const QPoint at = widget->mapToGlobal(QPoint(0, 0));
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, at.x(), at.y() - margin, widget->width(), widget->height() + margin)
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

bool Near(QRgb a, QRgb b, int tolerance = 24)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

QLabel* ShownLabel(QWidget* canvas, const QString& text)
{
    for (QLabel* label : canvas->findChildren<QLabel*>())
        if (label->text() == text && label->isVisible())
            return label;
    return nullptr;
}

// A refusal raised while the wall plays: the notice the X server shows is the
// notice as it is drawn alone, pixel for pixel.
void NoticeOverVideo(Session& s, const QString& skin, const QString& outDir)
{
    s.page->OnDecodePolicyBtnClicked(); // no window chosen yet
    NotifyWidget* toast = nullptr;
    const bool raised = WaitFor(
        [&] {
            const QVector<NotifyWidget*> toasts = NotifyManager::instance()->toasts();
            toast = toasts.isEmpty() ? nullptr : toasts.last();
            return toast && toast->y() >= 0 && toast->fadeTimerId() != -1;
        },
        5000);
    Check(raised, skin + " a refusal over the video raises a notice");
    if (!raised)
        return;
    Pump(300);
    const QImage alone = toast->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage shown = OnScreen(toast);
    shown.save(outDir + "/notice-" + skin + ".png");
    int same = 0;
    for (int y = 0; y < shown.height() && y < alone.height(); ++y)
        for (int x = 0; x < shown.width() && x < alone.width(); ++x)
            same += Near(shown.pixel(x, y), alone.pixel(x, y), 8) ? 1 : 0;
    const int all = alone.width() * alone.height();
    if (same * 100 < all * 98)
        std::printf("notice '%s': %d of %d pixels as drawn\n", qPrintable(toast->text()), same, all);
    Check(all > 0 && shown.size() == alone.size() && same * 100 >= all * 98,
          skin + " the notice reads over the video as it is drawn");
    Check(WaitFor([] { return NotifyManager::instance()->toasts().isEmpty(); }, 8000), skin + " the notice leaves");
}

// Colours of the captions the hall carries besides its own (see CaptionWorld).
const QRgb kClearCaptionText = qRgb(255, 230, 0);
const QRgb kBoxCaptionBack = qRgb(200, 40, 40);
const QRgb kOtherPage = qRgb(255, 0, 255);

// The default world with two more captions on the hall's top block, in the bars
// of its two windows' video: yellow letters on a clear background, and white
// letters on an opaque red one (128 is opaque on the hall's decoder model).
QString CaptionWorld(const QTemporaryDir& dir)
{
    QFile file(QString::fromStdString(SimControl::defaultWorldPath()));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QJsonObject world = QJsonDocument::fromJson(file.readAll()).object();
    QJsonArray decoders = world["decoders"].toArray();
    QJsonObject hall = decoders[0].toObject();
    QJsonArray walls = hall["walls"].toArray();
    QJsonObject wall = walls[0].toObject();
    QJsonArray blocks = wall["blocks"].toArray();
    QJsonObject top = blocks[0].toObject();
    QJsonArray captions = top["captions"].toArray();
    const auto caption = [](const char* text, QJsonArray font, QJsonArray back, QJsonArray rect) {
        return QJsonObject{{"text", text}, {"fontColor", font}, {"backColor", back},
                           {"fontRect", rect}, {"fontSize", 80}, {"fontType", "Sans"}};
    };
    captions.append(caption("Clear letters", {255, 230, 0, 255}, {0, 0, 0, 0}, {200, 3900, 1900, 4900}));
    captions.append(caption("Red box", {255, 255, 255, 255}, {200, 40, 40, 128}, {4300, 3900, 6000, 4900}));
    top["captions"] = captions;
    blocks[0] = top;
    wall["blocks"] = blocks;
    walls[0] = wall;
    hall["walls"] = walls;
    decoders[0] = hall;
    world["decoders"] = decoders;
    const QString path = dir.filePath("caption-world.json");
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(QJsonDocument(world).toJson()) <= 0)
        return QString();
    return path;
}

// How a caption over the playing video shows on the X server: per pixel, the
// video of its column just above the caption, its letters, its background, or
// anything else (another page's pixels among them).
struct CaptionLook {
    int all = 0;
    int video = 0;
    int letters = 0;
    int back = 0;
    int other = 0;
    int otherPage = 0;
};

CaptionLook LookOf(QLabel* label, QRgb letters, QRgb back, QRgb ring)
{
    constexpr int kAbove = 4;
    const QImage shot = OnScreen(label, kAbove);
    CaptionLook look;
    for (int y = kAbove; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb c = shot.pixel(x, y);
            ++look.all;
            if (Near(c, shot.pixel(x, 0)))
                ++look.video;
            else if (Near(c, letters) || Near(c, ring))
                ++look.letters;
            else if (Near(c, back))
                ++look.back;
            else
                ++look.other;
            look.otherPage += Near(c, kOtherPage, 8) ? 1 : 0;
        }
    return look;
}

void PrintLook(const char* name, const CaptionLook& l)
{
    std::printf("caption '%s': %d pixels, %d video, %d letters, %d background, %d other, %d of the other page\n",
                name, l.all, l.video, l.letters, l.back, l.other, l.otherPage);
}

// The clear caption shows the video around its letters and the opaque one its
// colour, none of them anything else but the smoothed edges of letters.
bool CaptionsShowTheirLook(QWidget* canvas, bool print)
{
    QLabel* clear = ShownLabel(canvas, "Clear letters");
    QLabel* box = ShownLabel(canvas, "Red box");
    if (!clear || !box) {
        if (print)
            std::printf("captions shown: clear %d, box %d\n", clear != nullptr, box != nullptr);
        return false;
    }
    // A clear caption's letters are ringed in a contrasting colour: the ring
    // is part of its letters.
    const QRgb ring = NXGUI::OsdCaptionLabel::OutlineFor(QColor(kClearCaptionText)).rgb();
    const CaptionLook c = LookOf(clear, kClearCaptionText, kClearCaptionText, ring);
    const CaptionLook b = LookOf(box, qRgb(255, 255, 255), kBoxCaptionBack, qRgb(255, 255, 255));
    // Ringed, the letters take more of the caption than bare ones did: the
    // video still shows round them over most of it.
    const bool clearRight = c.all > 0 && c.video * 100 >= c.all * 60 && c.letters * 100 >= c.all * 2 &&
                            c.other * 100 <= c.all * 10 && c.otherPage == 0;
    const bool boxRight = b.all > 0 && b.back * 100 >= b.all * 70 && b.letters * 100 >= b.all / 2 &&
                          b.other * 100 <= b.all * 10 && b.otherPage == 0;
    if (print && !clearRight)
        PrintLook("Clear letters", c);
    if (print && !boxRight)
        PrintLook("Red box", b);
    return clearRight && boxRight;
}

// The captions over the video, then again after another page has covered the
// wall's place and given it back.
void CaptionsOverVideo(Session& s, const QString& skin, const QString& outDir)
{
    QTvWallOperateWidget* canvas = s.Canvas();
    const bool right = WaitFor([&] { return CaptionsShowTheirLook(canvas, false); }, 5000);
    if (!right)
        CaptionsShowTheirLook(canvas, true);
    Check(right, skin + " captions show the video around their letters or their own colour");
    QWidget other(s.host.get());
    other.setAutoFillBackground(true);
    QPalette palette = other.palette();
    palette.setColor(QPalette::Window, QColor(kOtherPage));
    other.setPalette(palette);
    other.setGeometry(s.page->geometry());
    s.page->hide();
    other.show();
    Pump(500);
    other.hide();
    s.page->show();
    const bool back = WaitFor([&] { return CaptionsShowTheirLook(canvas, false); }, 5000);
    if (!back)
        CaptionsShowTheirLook(canvas, true);
    TestSupport::CaptureWindow(s.host.get()).save(outDir + "/captions-" + skin + ".png");
    Check(back, skin + " after another page the captions show none of its pixels");
}

struct HostRef {
    int screen;
    int window;
    int channel;
};

std::vector<HostRef> WindowsWithSources(Session& s)
{
    std::vector<HostRef> refs;
    QTvWallOperateWidget* canvas = s.Canvas();
    for (int screen = 0; screen < canvas->GetScreenCount(); ++screen)
        for (int window : canvas->GetAllWindowIndexs(screen)) {
            Panolink::WindowSource_t source;
            s.page->WindowRegistry()->GetWindowSource(s.hall, canvas->GetScreenUserData(screen).toString(),
                                                      canvas->GetWindowUserData(screen, window).toInt(), source);
            if (source.enabled)
                refs.push_back({screen, window, source.channelB});
        }
    return refs;
}

QString StateOf(Session& s, const HostRef& ref)
{
    QWidget* host = s.Canvas()->VideoHost(ref.screen, ref.window);
    return host ? host->property("state").toString() : QString();
}

// The preview strip under the hall wall: its first seven tiles play their
// channels; the page is captured with the trees, the strip and the open
// eagle eye.
void PreviewStrip(Session& s, const QString& skin, const QString& outDir)
{
    s.page->OnPreviewBtnClicked();
    QRealPlayWidget* strip = s.page->Form().wgtPreview;
    Check(strip->isVisible() && strip->StripChannels().size() >= 7, skin + " preview strip open with its channels");
    if (strip->StripChannels().size() < 7)
        return;
    const std::vector<PreviewChannel_t> channels = strip->StripChannels();
    bool right = true;
    for (int i = 0; i < 7; ++i) {
        QVideoWidget* tile = strip->TileAt(i);
        QWidget* video = tile ? tile->findChild<QWidget*>("videoWgt") : nullptr;
        const bool shows = video && WaitFor(
                                        [&] {
                                            const videotest::PatternReading p = PatternOf(video);
                                            return p.barsMatch && p.channel == channels[i].channelId;
                                        },
                                        15000);
        if (!shows)
            std::printf("tile %d does not show channel %d\n", i, channels[i].channelId);
        right = right && shows;
    }
    Check(right, skin + " the first seven tiles show their channels");
    TVWallEagleEye* eye = s.page->Form().pTvWallMapWidget->EagleEye();
    QTest::mouseClick(eye, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    Check(!eye->IsCollapsed(), skin + " eagle eye open");
    Pump(300);
    const QImage page = TestSupport::CaptureWindow(s.host.get());
    page.save(outDir + "/sources-" + skin + ".png");
    const auto drawn = [&](QWidget* widget) {
        return TestSupport::Drawn(page, QRect(widget->mapTo(s.host.get(), QPoint(0, 0)), widget->size()));
    };
    Check(drawn(s.page->findChild<GroupTree*>()), skin + " source tree drawn");
    Check(drawn(eye), skin + " eagle eye drawn");
    Check(drawn(strip), skin + " preview strip drawn");
    s.page->OnPreviewBtnClicked();
    Check(WaitFor([] { return SimControl::streamCount() == 0; }, 15000), skin + " closing the strip leaves no stream");
}

bool EveryWindowPlays(Session& s, const std::vector<HostRef>& refs)
{
    return WaitFor(
        [&] {
            for (const HostRef& ref : refs)
                if (StateOf(s, ref) != "play")
                    return false;
            return true;
        },
        30000);
}

bool EveryWindowShowsItsCamera(Session& s, const std::vector<HostRef>& refs)
{
    bool right = true;
    for (const HostRef& ref : refs) {
        QWidget* host = s.Canvas()->VideoHost(ref.screen, ref.window);
        const bool shows = host && WaitFor(
                                       [&] {
                                           const videotest::PatternReading p = PatternOf(host);
                                           return p.barsMatch && p.channel == ref.channel;
                                       },
                                       15000);
        if (!shows)
            std::printf("window %d of screen %d does not show channel %d\n", ref.window, ref.screen, ref.channel);
        right = right && shows;
    }
    return right;
}

std::vector<WId> HostHandles(Session& s, const std::vector<HostRef>& refs)
{
    std::vector<WId> handles;
    for (const HostRef& ref : refs) {
        QWidget* host = s.Canvas()->VideoHost(ref.screen, ref.window);
        handles.push_back(host ? host->winId() : 0);
    }
    return handles;
}

// Back display off and on again, as an operator checks the wall: off leaves
// no picture over the windows; on again, every window shows its camera in
// the native window its host had (none is made anew).
void BackDisplayAgain(Session& s, const std::vector<HostRef>& refs, const QString& skin)
{
    const std::vector<WId> handles = HostHandles(s, refs);
    s.page->OnBackDisplayBtnClicked();
    Check(WaitFor([] { return SimControl::streamCount() == 0; }, 15000), skin + " back display off leaves no stream");
    bool hidden = true;
    for (const HostRef& ref : refs) {
        QWidget* host = s.Canvas()->VideoHost(ref.screen, ref.window);
        hidden = hidden && (!host || !host->isVisible());
    }
    Check(hidden, skin + " back display off leaves no video over the windows");
    s.page->OnBackDisplayBtnClicked();
    Check(EveryWindowPlays(s, refs) && EveryWindowShowsItsCamera(s, refs),
          skin + " back display on again shows every camera");
    Check(HostHandles(s, refs) == handles, skin + " back display on again plays in the native windows it had");
    s.page->OnBackDisplayBtnClicked();
    Check(WaitFor([] { return SimControl::streamCount() == 0; }, 15000),
          skin + " back display off again leaves no stream");
}

void ShowSkin(const QString& skin, const QString& outDir)
{
    QTemporaryDir user;
    qputenv("VELMORA_USER_DIR", user.path().toUtf8());
    NXGUI::NxSetting::GetInstance()->WriteValue("SkinStyle", "SkinFolder", skin);
    LoadSkin();
    Session s;
    QTemporaryDir worldDir;
    if (!OpenHall(s, skin, CaptionWorld(worldDir))) {
        Close(s);
        return;
    }
    const std::vector<HostRef> refs = WindowsWithSources(s);
    Check(refs.size() == 6, skin + " six windows have sources");

    s.page->OnBackDisplayBtnClicked();
    bool requested = true;
    for (const HostRef& ref : refs)
        requested = requested && StateOf(s, ref) == "request";
    Check(requested, skin + " every window requests its video");
    Check(EveryWindowPlays(s, refs), skin + " every window plays");
    Check(EveryWindowShowsItsCamera(s, refs), skin + " every window shows its camera with its channel number");
    Pump(300);
    const QImage page = TestSupport::CaptureWindow(s.host.get());
    page.save(outDir + "/video-" + skin + ".png");
    Check(TestSupport::Drawn(page, QRect(s.Canvas()->mapTo(s.host.get(), QPoint(0, 0)), s.Canvas()->size())),
          skin + " wall with video drawn");
    Check(CaptionOnTop(s.Canvas(), "Main hall"), skin + " the block's caption stays above the video");
    NoticeOverVideo(s, skin, outDir);
    CaptionsOverVideo(s, skin, outDir);

    // The window list of the first screen.
    s.page->OnWindowMgrBtnClicked();
    QWndMgrWidget* list = s.page->findChild<QWndMgrWidget*>();
    Check(list && WaitFor([list] { return list->isVisible(); }, 5000), skin + " window list open");
    if (list) {
        Pump(300);
        const QImage listShot = TestSupport::CaptureWindow(list);
        listShot.save(outDir + "/list-" + skin + ".png");
        Check(TestSupport::Drawn(listShot, listShot.rect()) && list->Table()->rowCount() > 0,
              skin + " window list drawn with rows");
        list->hide();
    }

    // A window's menu, captured while it is up.
    const HostRef first = refs.front();
    QMdiSubWindow* sub = CanvasDriver::WindowWidget(s.Canvas(), first.screen, first.window);
    bool menuShown = false;
    if (sub) {
        QTimer::singleShot(400, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            menuShown = menu->actions().size() == 10;
            const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
            shot.save(outDir + "/menu-" + skin + ".png");
            menuShown = menuShown && TestSupport::Drawn(shot, menu->geometry());
            menu->close();
        });
        const QPoint pos = sub->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, sub->mapToGlobal(pos));
        QApplication::sendEvent(sub, &event);
    }
    Check(menuShown, skin + " window menu drawn with ten items");

    // The window's information dialog, shown as its menu item shows it.
    if (sub) {
        NXGUI::StructScaleRect scale;
        s.Canvas()->GetWindowScale(first.screen, first.window, scale);
        QWindowInfoDialog info(s.page->ShownDeviceId(), s.Canvas()->GetScreenUserData(first.screen).toString(),
                               s.Canvas()->GetWindowUserData(first.screen, first.window).toInt(), "Entrance", scale,
                               nullptr, false, false, s.Canvas());
        info.moveToCenter();
        info.show();
        Check(QTest::qWaitForWindowExposed(&info), skin + " window information open");
        Pump(300);
        const QImage infoShot = TestSupport::CaptureWindow(&info);
        infoShot.save(outDir + "/window-info-" + skin + ".png");
        Check(TestSupport::Drawn(infoShot, infoShot.rect()) && !info.WidthEdit()->text().isEmpty(),
              skin + " window information drawn with its values");
        info.close();
    }

    BackDisplayAgain(s, refs, skin);
    PreviewStrip(s, skin, outDir);
    Close(s);
    qunsetenv("VELMORA_USER_DIR");
}

// Whether the window's host shows its camera: the bars, and the channel
// number unless the current-tour bar stands over it.
bool ShowsCamera(QWidget* host, int channel, const QWidget* bar)
{
    const videotest::PatternReading p = PatternOf(host);
    if (!p.barsMatch)
        return false;
    if (p.channel == channel)
        return true;
    const videotest::PatternBox box = videotest::channelDigitsBox(kPictureWidth, kPictureHeight);
    const QRect digits(host->mapToGlobal(QPoint(box.left * host->width() / kPictureWidth,
                                                box.top * host->height() / kPictureHeight)),
                       host->mapToGlobal(QPoint(box.right * host->width() / kPictureWidth,
                                                box.bottom * host->height() / kPictureHeight)));
    return bar && bar->isVisible() && digits.intersects(QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size()));
}

QString HallCollection()
{
    const QJsonObject hall = QJsonDocument::fromJson(QByteArray::fromStdString(SimControl::wallsJson("decoder-hall")))
                                 .object()["walls"]
                                 .toArray()[0]
                                 .toObject();
    return hall["touring"].toBool() ? hall["currentCollection"].toString() : QString();
}

// The hall's stored plan tour started from the plan panel with back display
// on: every step reloads the wall, and every window shows its camera under
// the current-tour bar within an open's bound (10 s, after which a request
// reads "timeout").
void TourKeepsTheVideo()
{
    Session s;
    if (!OpenHall(s, "tour"))
        return;
    s.page->OnBackDisplayBtnClicked();
    QTest::mouseClick(s.page->Form().prePlanBtn, Qt::LeftButton);
    CTVWallPrePlan* panel = PrePlanManager() ? PrePlanManager()->currentPrePlan() : nullptr;
    CPrePlanTourDlg* editor = panel ? panel->tourEditor() : nullptr;
    Check(editor != nullptr, "tour: the hall's plan panel has its tour editor");
    if (!editor) {
        Close(s);
        return;
    }
    for (QPushButton* header : panel->folderBar()->findChildren<QPushButton*>())
        if (header->text() == QString::fromUtf8("预案轮巡")) // "PlanTour" in the program's Chinese
            QTest::mouseClick(header, Qt::LeftButton);
    Check(WaitFor([&] { return editor->thumbNails().size() == 2; }, 10000), "tour: the stored tour of two plans shows");
    QPrePlanTourWidget* tourBar = s.page->findChild<QPrePlanTourWidget*>("pPrePlanTourWidget");
    const QWidget* bar = tourBar ? tourBar->findChild<QWidget*>("widget") : nullptr;
    editor->intervalEdit()->clear();
    QTest::keyClicks(editor->intervalEdit(), "10");
    SimControl::setTimeScale(0.6); // a step of 10 s lasts 6 s
    QTest::mouseClick(editor->startButton(), Qt::LeftButton);
    for (const QString& plan : {QString("Morning"), QString("Day")}) {
        const bool stepped = WaitFor(
            [&] {
                return HallCollection() == plan && tourBar && tourBar->isVisible() &&
                       tourBar->planNameLabel()->text() == plan;
            },
            20000);
        Check(stepped, "tour: the bar and the decoder show " + plan);
        QElapsedTimer clock;
        clock.start();
        const bool shown = WaitFor(
            [&] {
                const std::vector<HostRef> refs = WindowsWithSources(s);
                for (const HostRef& ref : refs) {
                    QWidget* host = s.Canvas()->VideoHost(ref.screen, ref.window);
                    if (!host || !ShowsCamera(host, ref.channel, bar))
                        return false;
                }
                return !refs.empty();
            },
            10000);
        if (!shown)
            std::printf("tour step %s: not every window showed its camera in %lld ms\n", qPrintable(plan),
                        static_cast<long long>(clock.elapsed()));
        Check(shown, "tour: every window shows its camera at the step " + plan);
    }
    if (tourBar)
        QTest::mouseClick(tourBar->stopButton(), Qt::LeftButton);
    Check(WaitFor([] { return HallCollection().isEmpty(); }, 10000), "tour: stopped from the bar");
    SimControl::setTimeScale(0.001);
    s.page->OnBackDisplayBtnClicked();
    Check(WaitFor([] { return SimControl::streamCount() == 0; }, 15000), "tour: back display off leaves no stream");
    Close(s);
}

// The request states against the kit's clock, on the hall wall.
void RequestStates()
{
    Session s;
    if (!OpenHall(s, "states"))
        return;
    g_now = QDateTime::fromSecsSinceEpoch(1800000000);
    NXGUI::SetKitClock(&ProbeClock);
    const std::vector<HostRef> refs = WindowsWithSources(s);
    const HostRef ref = refs.front();
    QTvWallOperateWidget* canvas = s.Canvas();
    // The stream of every window fails to start.
    SimControl::failCall("VQNET_RealPlayEx", 1, -1, "decoder-hall");
    s.page->OnBackDisplayBtnClicked();
    Check(StateOf(s, ref) == "request", "states: a failing stream is requested");
    g_now = g_now.addSecs(10);
    Pump(1300);
    Check(StateOf(s, ref) == "request", "states: still requesting after 10 s");
    // A first frame for another window handle changes nothing.
    QWidget* host = canvas->VideoHost(ref.screen, ref.window);
    Panolink::IRealPlay::FirstFrameEvent stale;
    stale.screenId = ref.screen;
    stale.windowId = canvas->GetWindowUserData(ref.screen, ref.window).toInt();
    stale.windowHandle = host ? host->winId() + 1 : 1;
    s.bus->GetEventBus()->Publish(stale);
    Pump(1300);
    Check(StateOf(s, ref) == "request", "states: a stale first frame changes nothing");
    // A refresh parameter of four lines is ignored.
    RefreshWindowVideo("1\n2\n3\n4");
    Check(StateOf(s, ref) == "request", "states: a four-line refresh parameter changes nothing");
    g_now = g_now.addSecs(1);
    Check(WaitFor([&] { return StateOf(s, ref) == "timeout"; }, 3000), "states: timeout after 11 s");
    // Play keys: the first open was 1; two reopens make 2 and 3.
    const int windowId = canvas->GetWindowUserData(ref.screen, ref.window).toInt();
    const int first = canvas->PlayKey(ref.screen, windowId);
    canvas->ReopenWindowVideo(ref.screen, ref.window);
    const int second = canvas->PlayKey(ref.screen, windowId);
    canvas->ReopenWindowVideo(ref.screen, ref.window);
    Check(first == 1 && second == 2 && canvas->PlayKey(ref.screen, windowId) == 3, "states: play keys 1, 2, 3");
    SimControl::clearFaults();
    // With the stream starting, the real first frame makes it play.
    canvas->ReopenWindowVideo(ref.screen, ref.window);
    Check(WaitFor([&] { return StateOf(s, ref) == "play"; }, 20000), "states: a started stream plays");
    s.page->OnBackDisplayBtnClicked();
    Check(WaitFor([] { return SimControl::streamCount() == 0; }, 15000), "states: back display off leaves no stream");
    NXGUI::SetKitClock(nullptr);
    Close(s);
}

} // namespace

int main(int argc, char** argv)
{
    TestSupport::PrepareQtTestProcess();
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir settings;
    TestSupport::EnterApplicationDirectory();
    NXGUI::NxSetting::setIniPath(settings.filePath("SystemConfig.ini"));
    SimControl::setTimeScale(0.001);
    InstallTranslators(2); // "zh", as the program does
    for (const QString& skin : {QString("DustyBlue"), QString("Dark")})
        ShowSkin(skin, outDir);
    RequestStates();
    TourKeepsTheVideo();
    return TestSupport::CheckFailures() == 0 ? 0 : 1;
}

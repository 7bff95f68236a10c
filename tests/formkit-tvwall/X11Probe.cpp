// Run under a real X server (xvfb-run): shows a populated wall in each skin, in
// show mode 1 and in show mode 0, and captures the screen, then draws a colour into a window's video host from
// outside Qt, as a decoder does, and checks that repaints, selection changes
// and a window move leave it there. Prints one line per check; exit code 0
// when all held.
//
//   formkit_tvwall_x11_probe <output folder>
#include "WallTestApp.h"

#include <QtTestSupport.h>
#include <VirtualX.h>
#include <formkit/TVWall/NxTVWallOperateWnd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdio>

namespace {

using NXGUI::StructScaleRect;

const QRgb kDecoded = qRgb(255, 0, 255);
int g_failures = 0;

void Check(bool ok, const char* what)
{
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
    std::fflush(stdout);
    if (!ok)
        ++g_failures;
}

void Pump(int ms)
{
    QElapsedTimer timer;
    timer.start();
    do {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    } while (timer.elapsed() < ms);
}

QImage Screen()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
}

void Populate(NXGUI::NxTVWallOperateWnd& wall, int mode)
{
    wall.SetShowMode(mode);
    wall.SetWindowTitleShow(true);
    wall.SetTVWallGridCount(2, 2);
    for (int i = 0; i < 4; ++i)
        wall.AddScreen(StructScaleRect((i % 2) * 0.5, (i / 2) * 0.5, (i % 2) * 0.5 + 0.5, (i / 2) * 0.5 + 0.5), i);
    wall.OpenWindow(0, StructScaleRect(0.05, 0.05, 0.6, 0.7), 0);
    wall.OpenWindow(0, StructScaleRect(0.6, 0.6, 0.95, 0.95), 1);
    for (int s = 1; s < 4; ++s) {
        for (int w = 0; w < s; ++w) {
            const int index = wall.OpenWindow(s, StructScaleRect(w * 0.3, w * 0.2, w * 0.3 + 0.5, w * 0.2 + 0.5), w);
            wall.SetWindowContentText(s, index, QString("Camera %1\nMain Stream").arg(s * 10 + w));
        }
    }
    if (mode != 1)
        return;
    std::vector<NXGUI::StructOSDInfo> captions(1);
    captions[0].bEnable = true;
    captions[0].stuRegion = {500, 6000, 7500, 7800};
    captions[0].strText = "Caption";
    captions[0].nFontSize = 60;
    captions[0].stuFontColor = {255, 220, 0, 255};
    wall.SetScreenOSDInfo(3, captions);
}

// Fills a window with a colour through a connection of its own.
bool DrawFromOutside(WId window, QRgb colour)
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    const xcb_window_t target = xcb_window_t(window);
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, target), nullptr);
    if (!geometry) {
        xcb_disconnect(connection);
        return false;
    }
    const xcb_gcontext_t gc = xcb_generate_id(connection);
    const uint32_t values[] = {colour & 0xffffff};
    xcb_create_gc(connection, gc, target, XCB_GC_FOREGROUND, values);
    const xcb_rectangle_t all{0, 0, geometry->width, geometry->height};
    xcb_poly_fill_rectangle(connection, target, gc, 1, &all);
    xcb_free_gc(connection, gc);
    free(geometry);
    // A round trip: the drawing is done when it returns.
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    xcb_disconnect(connection);
    return true;
}

bool DecodedAt(QWidget* host)
{
    const QPoint centre = host->mapToGlobal(host->rect().center());
    const QImage screen = Screen();
    return screen.pixel(centre) == kDecoded && screen.pixel(centre + QPoint(-20, -10)) == kDecoded;
}

} // namespace

int main(int argc, char** argv)
{
    TestSupport::PrepareQtTestProcess();
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: formkit_tvwall_x11_probe <output folder>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir settings;
    for (const char* skin : {"DustyBlue", "Dark"}) {
        WallTest::UseAppDirectory(settings.filePath("SystemConfig.ini"), skin);
        {
            NXGUI::NxTVWallOperateWnd normal;
            normal.setWindowFlags(Qt::FramelessWindowHint);
            Populate(normal, 0);
            normal.setGeometry(0, 0, 1024, 640);
            normal.show();
            normal.SetSelectedScreenIndex(0);
            normal.SetSelectedWindowIndexs(0, 0, true);
            Pump(500);
            const QImage shot = Screen().copy(0, 0, 1024, 640);
            shot.save(QDir(out).filePath(QString("normal-wall-%1.png").arg(skin)));
            Check(TestSupport::LooksDrawn(shot), qPrintable(QString("%1 graphics-view wall is drawn").arg(skin)));
        }
        NXGUI::NxTVWallOperateWnd wall;
        wall.setWindowFlags(Qt::FramelessWindowHint);
        Populate(wall, 1);
        wall.setGeometry(0, 0, 1024, 640);
        wall.show();
        Pump(500);
        const QImage shot = Screen().copy(0, 0, 1024, 640);
        shot.save(QDir(out).filePath(QString("wall-%1.png").arg(skin)));
        Check(TestSupport::LooksDrawn(shot), qPrintable(QString("%1 wall is drawn").arg(skin)));
        if (QString(skin) != "DustyBlue")
            continue;

        // A playing window: the page turns its host's updates off and hands its
        // handle to the decoder, which draws into it.
        wall.SetSelectedScreenIndex(0);
        wall.SetSelectedWindowIndexs(0, 0, true);
        QWidget* host = wall.GetWindowWidget(0, 0);
        // Its own native window, made without a search for a GL visual.
        Check(host->windowHandle() && host->windowHandle()->surfaceType() == QSurface::RasterSurface,
              "the host's window is a raster surface");
        host->setProperty("state", QString("request"));
        Pump(200);
        wall.SetWindowUpdateEnable(0, 0, false);
        Check(DrawFromOutside(host->winId(), kDecoded), "decoded picture drawn into the host's window");
        Pump(100);
        Check(DecodedAt(host), "decoded picture on screen");

        wall.repaint();
        wall.update();
        host->parentWidget()->update();
        Pump(300);
        Check(DecodedAt(host), "decoded picture kept over repaints");

        wall.SetSelectedWindowIndexs(0, 1, true);
        Pump(200);
        Check(DecodedAt(host), "decoded picture kept when the window is deselected");
        wall.SetSelectedWindowIndexs(0, 0, true);
        Pump(200);
        Check(DecodedAt(host), "decoded picture kept when the window is selected again");

        wall.SetWindowScale(0, 0, StructScaleRect(0.2, 0.1, 0.75, 0.75));
        Pump(300);
        Check(DecodedAt(host), "decoded picture moved with its window");
        wall.repaint();
        Pump(200);
        Check(DecodedAt(host), "decoded picture kept over repaints after the move");
    }
    return g_failures == 0 ? 0 : 1;
}

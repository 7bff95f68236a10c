// velmora-snapshot <file.png>: saves the whole screen of the X display named by
// DISPLAY as a PNG file; exit code 0 when it was written.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <file.png>\n", argv[0]);
        return 2;
    }
    // Always the X display: the picture is of what an X server shows.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || !screen->grabWindow(0).save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "velmora-snapshot: %s could not be written\n", argv[1]);
        return 1;
    }
    return 0;
}

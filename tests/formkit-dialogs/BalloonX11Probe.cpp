// Run under a real X server (xvfb-run, which runs no compositing manager): a
// balloon over a green window in each skin, taken from the screen, then again
// while a stand-in compositing manager owns the screen's selection, and once
// more after it left. Prints one line per check; exit code 0 when all held.
//
//   formkit_balloon_x11_probe <output folder>
#include "SeeThroughProbe.h"

#include <QtTestSupport.h>
#include <ScreenProbe.h>
#include <formkit/base/Compositing.h>
#include <formkit/base/NxSetting.h>
#include <formkit/feedback/NxTipLabel.h>
#include <formkit/feedback/TipWidget.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGraphicsEffect>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>

#include <cstdio>

namespace {

using TestSupport::Check;
using TestSupport::Pump;

// The balloon as the screen shows it, judged and saved.
void JudgeShaped(TipWidget& tip, const QString& skin, const QString& out)
{
    const QString what = skin + " balloon";
    Check(!tip.testAttribute(Qt::WA_TranslucentBackground) && !tip.mask().isEmpty() && tip.windowHandle() &&
              !tip.windowHandle()->format().hasAlpha(),
          what + " is opaque and shaped without a compositor");
    const QRect frame = tip.frameGeometry();
    const QImage shot = QGuiApplication::primaryScreen()
                            ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
    shot.save(QDir(out).filePath("balloon-" + skin + ".png"));
    const QRect all = shot.rect();
    bool backdrop = true;
    for (const QPoint& corner : {all.topLeft(), all.topRight(), all.bottomLeft(), all.bottomRight()})
        backdrop = backdrop && Near(shot.pixel(corner), kBackdrop);
    Check(backdrop, what + " shows the window beneath around its outline");
    // The text's room: the skin's fill and the text's colour, nothing black or green.
    QLabel* label = tip.textLabel();
    const QRect room = label->contentsRect().translated(label->pos());
    const QColor ink = label->palette().color(QPalette::WindowText);
    int inked = 0, foreign = 0;
    for (int y = room.top(); y <= room.bottom(); ++y)
        for (int x = room.left(); x <= room.right(); ++x) {
            const QRgb pixel = shot.pixel(x, y);
            inked += Near(pixel, ink) ? 1 : 0;
            foreign += Near(pixel, kBackdrop) || (Near(pixel, Qt::black) && !Near(ink.rgb(), Qt::black)) ? 1 : 0;
        }
    // Thin digits of a small font: a few pixels of the full colour each.
    Check(inked >= 4 * label->text().size() && foreign == 0,
          what +
              QString(" shows its text whole (%1 pixels of its colour, %2 of other windows)").arg(inked).arg(foreign));
}

} // namespace

int main(int argc, char** argv)
{
    TestSupport::PrepareQtTestProcess();
    QApplication app(argc, argv);
    const QString out = TestSupport::ProbeOutputFolder(argc, argv);
    if (out.isEmpty())
        return 2;
    SeeThroughStage stage(QSize(400, 300));
    QWidget& backdrop = stage.Backdrop();
    for (const QString& skin : SeeThroughStage::Skins()) {
        SeeThroughStage::UseSkin(skin);
        TipWidget tip(QString(), &backdrop);
        tip.setTriangleHeight(5);
        tip.setTipTextColor(skin == "Dark" ? QColor(255, 255, 255) : QColor(0, 0, 0));
        tip.setTipText("480");
        tip.adjustSize();
        tip.move(backdrop.mapToGlobal(QPoint(100, 100)));
        tip.show();
        Pump(300);
        JudgeShaped(tip, skin, out);

        tip.hide();
        {
            StandInCompositor compositor;
            Check(compositor.Owning() && NXGUI::CompositingActive(), skin + " a compositing manager is seen");
            tip.show();
            Pump(200);
            Check(tip.testAttribute(Qt::WA_TranslucentBackground) && tip.mask().isEmpty() && tip.windowHandle() &&
                      tip.windowHandle()->format().hasAlpha() && tip.graphicsEffect() &&
                      tip.graphicsEffect()->isEnabled(),
                  skin + " balloon is translucent with its shadow under a compositor");
            tip.hide();
        }
        Pump(100);
        tip.show();
        Pump(300);
        JudgeShaped(tip, skin + "-again", out);
        tip.hide();
    }
    // The kit's hint beside a field, shaped the same way.
    NXGUI::NxTipLabel* hint = NXGUI::NxTipLabel::Instance();
    hint->move(backdrop.mapToGlobal(QPoint(40, 200)));
    hint->ShowTip(nullptr, "Digits only", NXGUI::NxTipLabel::ShowAbove);
    Pump(300);
    const QRect frame = hint->frameGeometry();
    const QImage shot = QGuiApplication::primaryScreen()
                            ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
    shot.save(QDir(out).filePath("hint.png"));
    Check(!hint->testAttribute(Qt::WA_TranslucentBackground) && !hint->mask().isEmpty() &&
              Near(shot.pixel(0, 0), kBackdrop) && Near(shot.pixel(shot.width() - 1, shot.height() - 1), kBackdrop),
          "the hint is opaque and shaped without a compositor");
    hint->hide();

    std::printf("done: %d failures\n", TestSupport::CheckFailures());
    std::fflush(stdout);
    QFile done(QDir(out).filePath("done"));
    done.open(QIODevice::WriteOnly);
    return TestSupport::CheckFailures() == 0 ? 0 : 1;
}

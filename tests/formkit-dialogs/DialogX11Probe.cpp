// Run under a real X server (xvfb-run, which runs no compositing manager): the
// kit's frameless dialog over a green window in each skin, taken from the
// screen, then again while a stand-in compositing manager owns the screen's
// selection, and once more after it left. Without a compositing manager the
// dialog has no shadow (its translucent window would show a black frame); with
// one, the shadow lies round it. Each time the dialog opens with the keys in
// its first field, the field's text selected. Prints one line per check; exit
// code 0 when all held.
//
//   formkit_dialog_x11_probe <output folder>
#include "SeeThroughProbe.h"

#include <QtTestSupport.h>
#include <ScreenProbe.h>
#include <formkit/base/Compositing.h>
#include <formkit/base/NxSetting.h>
#include <formkit/base/ShadowEffect.h>
#include <formkit/dialogs/NxCustomDialog.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QImage>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using TestSupport::Check;
using TestSupport::Pump;

// How far outside the dialog a shadow (5 pixels wide) would lie.
const int kRing = 5;

// The dialog with the screen round it, as the X server shows it.
QImage Grab(const QWidget& dialog, const QString& path)
{
    const QRect around = dialog.frameGeometry().adjusted(-2 * kRing, -2 * kRing, 2 * kRing, 2 * kRing);
    const QImage shot = QGuiApplication::primaryScreen()
                            ->grabWindow(0, around.x(), around.y(), around.width(), around.height())
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
    shot.save(path);
    return shot;
}

// The colour the style sheet gives the edge a window draws without a compositor.
const QColor kEdge(255, 0, 255);

// Pixels of the dialog's outermost rows and columns (in the grab) not of the edge's colour.
int EdgeGaps(const QImage& shot)
{
    const QRect dialog = shot.rect().adjusted(2 * kRing, 2 * kRing, -2 * kRing, -2 * kRing);
    int gaps = 0;
    for (int x = dialog.left(); x <= dialog.right(); ++x)
        gaps += (Near(shot.pixel(x, dialog.top()), kEdge) ? 0 : 1) + (Near(shot.pixel(x, dialog.bottom()), kEdge) ? 0 : 1);
    for (int y = dialog.top(); y <= dialog.bottom(); ++y)
        gaps += (Near(shot.pixel(dialog.left(), y), kEdge) ? 0 : 1) + (Near(shot.pixel(dialog.right(), y), kEdge) ? 0 : 1);
    return gaps;
}

// Pixels of the ring round the dialog (in the grab) that do not show the backdrop.
int ForeignRingPixels(const QImage& shot)
{
    const QRect dialog = shot.rect().adjusted(2 * kRing, 2 * kRing, -2 * kRing, -2 * kRing);
    int foreign = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QPoint at(x, y);
            if (!dialog.contains(at) && dialog.adjusted(-kRing, -kRing, kRing, kRing).contains(at))
                foreign += Near(shot.pixel(at), kBackdrop) ? 0 : 1;
        }
    return foreign;
}

// The dialog shown until its window is active (bounded).
void ShowActive(QWidget& dialog)
{
    dialog.show();
    dialog.activateWindow();
    TestSupport::WaitFor([&] { return dialog.isActiveWindow(); }, 3000);
    Pump(300);
}

} // namespace

int main(int argc, char** argv)
{
    TestSupport::PrepareQtTestProcess();
    QApplication app(argc, argv);
    const QString out = TestSupport::ProbeOutputFolder(argc, argv);
    if (out.isEmpty())
        return 2;
    SeeThroughStage stage(QSize(700, 500));
    app.setStyleSheet(QString("QWidget#pWindowEdge { color: %1; }").arg(kEdge.name()));
    QWidget& backdrop = stage.Backdrop();
    for (const QString& skin : SeeThroughStage::Skins()) {
        SeeThroughStage::UseSkin(skin);
        NXGUI::NxCustomDialog dialog(NXGUI::NxCustomDialog::Ok | NXGUI::NxCustomDialog::Cancel, &backdrop,
                                     NXGUI::NxDialog::CloseButtonHint);
        dialog.SetCloseAnimaEnable(false);
        dialog.SetTitle("Address");
        auto* content = new QWidget;
        auto* form = new QFormLayout(content);
        auto* address = new QLineEdit("192.168.1.1");
        form->addRow("Address", address);
        form->addRow("Port", new QLineEdit("37777"));
        dialog.AddCentralWidget(content);
        dialog.resize(360, 220);
        dialog.move(150, 120);
        dialog.setAttribute(Qt::WA_Moved);

        // Without a window manager the X server passes over a request for the
        // input focus that carries an older time than its last focus change (the
        // dialog's own hiding, with no input event since): shown again, the
        // dialog may stay inactive, and then only its own focus is judged.
        auto judgeBare = [&](const QString& when, bool mustBeActive) {
            const QString what = skin + " dialog " + when;
            Check(dialog.shadow() && !dialog.shadow()->isVisible(), what + " has no shadow without a compositor");
            const QImage shot = Grab(dialog, QDir(out).filePath("dialog-" + skin + "-" + when + ".png"));
            const int foreign = ForeignRingPixels(shot);
            Check(foreign == 0,
                  what + QString(" shows the window beneath round it (%1 pixels of another colour)").arg(foreign));
            const int gaps = EdgeGaps(shot);
            Check(gaps == 0, what + QString(" has a one-pixel edge all round (%1 pixels of another colour)").arg(gaps));
            TestSupport::WaitFor([&] { return QApplication::focusWidget() == address; }, 3000);
            const QWidget* focus =
                mustBeActive || dialog.isActiveWindow() ? QApplication::focusWidget() : dialog.focusWidget();
            if (focus != address || address->selectedText() != address->text())
                std::printf("keys: %s '%s', selected '%s', active %d\n",
                            focus ? focus->metaObject()->className() : "nothing",
                            focus ? qPrintable(focus->objectName()) : "", qPrintable(address->selectedText()),
                            int(dialog.isActiveWindow()));
            Check(focus == address && address->selectedText() == address->text(),
                  what + " takes the keys in its first field, its text selected");
        };

        ShowActive(dialog);
        judgeBare("first", true);
        dialog.hide();
        {
            StandInCompositor compositor;
            Check(compositor.Owning() && NXGUI::CompositingActive(), skin + " a compositing manager is seen");
            ShowActive(dialog);
            ShadowEffect* shadow = dialog.shadow();
            Check(shadow && shadow->isVisible() &&
                      shadow->geometry() == dialog.geometry().adjusted(-kRing, -kRing, kRing, kRing),
                  skin + " dialog has its shadow round it under a compositor");
            const QWidget* edge = dialog.findChild<QWidget*>("pWindowEdge");
            Check(!edge || !edge->isVisible(), skin + " dialog has no edge of its own under a compositor");
            dialog.hide();
            Check(shadow && !shadow->isVisible(), skin + " dialog's shadow goes with it");
        }
        Pump(100);
        ShowActive(dialog);
        judgeBare("again", false);
        dialog.hide();
    }

    std::printf("done: %d failures\n", TestSupport::CheckFailures());
    std::fflush(stdout);
    QFile done(QDir(out).filePath("done"));
    done.open(QIODevice::WriteOnly);
    return TestSupport::CheckFailures() == 0 ? 0 : 1;
}

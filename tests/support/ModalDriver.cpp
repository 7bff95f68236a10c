/*
 * Drives modal dialogs from inside the event loop. WhenModal only arms a timer and returns, so it
 * must be called before the code that opens the dialog and blocks; the timer then fires within
 * that dialog's own loop. WaitFor instead processes events itself until its condition holds.
 */
#include "ModalDriver.h"

#include <formkit/dialogs/NxDialog.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace {

bool isFreshModal(QWidget* w)
{
    // A message box a script answers is the script's (MessageBoxScript.h).
    if (!w || !w->isVisible() || w->property("answeredByScript").toBool())
        return false;
    // A dialog on its way out can still be visible, so visibility alone is not enough.
    if (auto* dialog = qobject_cast<NXGUI::NxDialog*>(w))
        return !dialog->isClosing();
    return true;
}

} // namespace

void ModalDriver::WhenModal(std::function<void(QWidget*)> action, int maxWaitMs)
{
    // Has no parent, so each way out of the callback must delete it.
    auto timer = new QTimer();
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    timer->setInterval(2);
    // The dialog already running (the one whose action asks for the next) is not the one awaited.
    const QPointer<QWidget> running = QApplication::activeModalWidget();
    QObject::connect(timer, &QTimer::timeout, [timer, clock, action, maxWaitMs, running]() {
        QWidget* modal = QApplication::activeModalWidget();
        if (isFreshModal(modal) && modal != running) {
            // Stopped before the action, which may run a loop of its own where the timer would
            // fire again.
            timer->stop();
            timer->deleteLater();
            action(modal);
        } else if (clock->elapsed() > maxWaitMs) {
            // Gives up silently: the action never runs.
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

bool ModalDriver::ClickChild(QWidget* parent, const QString& objectName)
{
    if (!parent)
        return false;
    auto* button = parent->findChild<QAbstractButton*>(objectName);
    if (!button)
        return false;
    button->click();
    return true;
}

bool ModalDriver::WaitFor(std::function<bool()> pred, int maxWaitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!pred() && clock.elapsed() < maxWaitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Asked once more, as the last events may have met the condition just as time ran out.
    return pred();
}

int ModalDriver::TopLevelCount()
{
    return QApplication::topLevelWidgets().size();
}

/*
 * Replaces the kit's screen areas for a test's lifetime, and acts on pop-ups and dialogs from
 * timers that fire inside their own event loops.
 */
#include "MenuTestKit.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

namespace MenuTest {

FakeScreens::FakeScreens(QList<QRect> areas) : m_areas(std::move(areas))
{
    NXGUI::NxScreenProvider::SetCurrent(this);
}

FakeScreens::~FakeScreens()
{
    NXGUI::NxScreenProvider::SetCurrent(nullptr);
}

void Script(QList<std::function<void(QWidget*)>> steps)
{
    if (steps.isEmpty())
        return;
    QTimer::singleShot(20, [steps]() mutable {
        QWidget* target = QApplication::activePopupWidget();
        if (!target)
            target = QApplication::activeModalWidget();
        // Taken off the list before it runs; the rest is queued only after it returns, so steps
        // never overlap.
        const auto step = steps.takeFirst();
        step(target);
        Script(steps);
    });
}

bool WaitFor(const std::function<bool()>& pred)
{
    return QTest::qWaitFor(pred, 2000);
}

} // namespace MenuTest

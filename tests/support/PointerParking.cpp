/*
 * Moves both pointer records far outside the screens and processes the events this causes.
 */
#include "PointerParking.h"

#include <QCoreApplication>
#include <QCursor>
#include <QTest>

namespace TestSupport {

void ParkPointerOffEveryWindow()
{
    const QPoint away(-10000, -10000);
    QCursor::setPos(away);
    // The raised timestamp keeps QTest's later mouse events in time order.
    qt_handleMouseEvent(nullptr, away, away, Qt::NoButton, Qt::NoButton, QEvent::MouseMove, Qt::NoModifier,
                        ++QTest::lastMouseTimestamp);
    QCoreApplication::processEvents();
}

} // namespace TestSupport

/*
 * Corrects the menu's position on the Show event, before QMenu handles it: with a bottom edge at
 * 1100 and an area ending at 1079, the menu moves up 21 pixels.
 */
#include "NxMenu.h"

#include <formkit/base/NxHelpers.h>

#include <QEvent>

namespace NXGUI {

NxMenu::NxMenu(QWidget* parent) : QMenu(parent) {}

NxMenu::NxMenu(const QString& title, QWidget* parent) : QMenu(title, parent) {}

NxMenu::~NxMenu() = default;

bool NxMenu::event(QEvent* event)
{
    if (event->type() == QEvent::Show) {
        const QRect area = AvailableAreaOf(this);
        const QRect g = geometry();
        if (g.bottom() > area.bottom())
            move(g.x(), g.top() - (g.bottom() - area.bottom()));
    }
    return QMenu::event(event);
}

} // namespace NXGUI

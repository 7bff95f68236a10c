/*
 * Works in global pixels in three steps: limit the width, shift sideways, then choose the side.
 */
#include "NxDropDownPlacement.h"

#include <formkit/base/NxHelpers.h>

#include <QWidget>

namespace NXGUI {

DropDownPlace PlaceDropDown(const QWidget* box, int popupHeight)
{
    const QRect screen = AvailableAreaOf(box);
    const int boxHeight = box->height();
    QPoint p = box->mapToGlobal(QPoint(0, boxHeight - 2));
    const int width = qMin(box->width(), screen.width());
    int height = popupHeight;
    if (p.x() + width > screen.x() + screen.width())
        p.setX(screen.x() + screen.width() - width);
    if (p.x() < screen.x())
        p.setX(screen.x());
    // The anchor lies 2 pixels above the box's bottom edge, so above is the room over the box's
    // top. On a screen from 0 to 1079, a 24-pixel box at y 900 has 900 above and 157 below; a
    // 300-pixel pop-up then opens at y 600.
    const int above = p.y() - boxHeight - screen.top() + 2;
    const int below = screen.bottom() - p.y();
    if (height > below) {
        height = qMin(qMax(above, below), height);
        if (above > below)
            p.setY(p.y() - height - boxHeight + 2);
    }
    return {p, width, height};
}

} // namespace NXGUI

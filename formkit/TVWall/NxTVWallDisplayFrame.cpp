/*
 * Paints one bordered rectangle over its whole area: the band as a white outline, the drawn window
 * as a filled box in the light or dark style.
 */
#include <formkit/TVWall/NxTVWallDisplayFrame.h>

#include <QPainter>

namespace NXGUI {

NxTVWallDisplayFrame::NxTVWallDisplayFrame(int kind, QWidget* parent) : QWidget(parent), m_nKind(kind) {}

void NxTVWallDisplayFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The outline reaches one pixel past the rectangle's size, so a widget 100 wide needs 99 here
    // to show its right side.
    const QRect r(0, 0, width() - 1, height() - 1);
    if (m_nKind == BandFrame) {
        painter.setPen(Qt::white);
        painter.setBrush(QColor(255, 255, 255, 0));
        painter.drawRect(r);
    } else if (m_nKind == DrawFrame) {
        painter.setPen(QColor(76, 81, 87));
        painter.setBrush(m_bLightStyle ? QColor(233, 234, 236) : QColor(41, 41, 41));
        painter.drawRect(r);
    }
}

} // namespace NXGUI

/*
 * Paints a stored pixmap stretched over the whole widget, whatever its proportions, so the picture
 * shrinks along with the window; a null pixmap draws nothing.
 */
#include <formkit/dialogs/NxDialogFlash.h>

#include <QPainter>

namespace NXGUI {

NxDialogFlash::NxDialogFlash(QWidget* parent) : QWidget(parent) {}

void NxDialogFlash::SetPixmap(const QPixmap& pixmap)
{
    m_pixmap = pixmap;
}

void NxDialogFlash::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (m_pixmap.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), m_pixmap);
}

} // namespace NXGUI

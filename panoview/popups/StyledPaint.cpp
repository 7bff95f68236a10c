/*
 * Shared paint routine for widgets that replace their own painting; call it only from the widget's
 * paintEvent, where Qt allows painting on it.
 */
#include "StyledPaint.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

void PaintStyledBackgroundAndText(QWidget* widget, const QString& text, const QRect& textRect, int alignment,
                                  QPalette::ColorRole role)
{
    QStyleOption option;
    // Copies state such as enabled and hover, which style-sheet rules select on.
    option.initFrom(widget);
    QPainter painter(widget);
    widget->style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, widget);
    if (text.isEmpty())
        return;
    painter.setPen(widget->palette().color(role));
    painter.drawText(textRect, alignment, text);
}

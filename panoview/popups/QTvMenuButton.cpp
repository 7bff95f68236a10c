/*
 * Draws a button as its style-sheet background with the text near the bottom edge.
 */
#include "QTvMenuButton.h"

#include "StyledPaint.h"

#include <QStyle>

QTvMenuButton::QTvMenuButton(QWidget* parent, const QString& toolId, bool fixed)
    : QPushButton(parent), m_strToolId(toolId), m_bFixed(fixed)
{
}

void QTvMenuButton::SetLook(const QString& baseName, const char* suffix)
{
    setObjectName(baseName + QString::fromLatin1(suffix));
    // Style-sheet rules are matched on polishing, so a new object name alone would keep the old
    // picture.
    style()->unpolish(this);
    style()->polish(this);
    update();
}

void QTvMenuButton::paintEvent(QPaintEvent*)
{
    PaintStyledBackgroundAndText(this, text(), rect().adjusted(0, 0, 0, -8), Qt::AlignHCenter | Qt::AlignBottom,
                                 QPalette::ButtonText);
}

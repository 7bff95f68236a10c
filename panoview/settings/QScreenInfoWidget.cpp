/*
 * Paints one selectable tile and keeps its selected state, which a press flips and a check state
 * from outside sets. The skin is read once, at construction, and picks the fill.
 */
#include "QScreenInfoWidget.h"

#include "PanelSupport.h"

#include <QPainter>

QScreenInfoWidget::QScreenInfoWidget(int row, int column, bool selected, QWidget* parent)
    : QWidget(parent), m_iRow(row), m_iColumn(column), m_bSelected(selected)
{
    setAttribute(Qt::WA_StyledBackground);
    // The light skin alternates its table rows, the dark one hides the grid.
    const Panoview::TableRowColors colors = Panoview::RowColorsOfSkin();
    m_iSkin = colors.alternating ? 1 : colors.gridHidden ? 2 : 0;
}

// Emits no signal, unlike a press, so an outside change is not reported back. A partly checked
// state counts as not selected.
void QScreenInfoWidget::slotSelectWidget(int state)
{
    m_bSelected = state == Qt::Checked;
    update();
}

void QScreenInfoWidget::mousePressEvent(QMouseEvent* event)
{
    (void)event;
    // Flipped before the signal, since the receiver reads isSelected() at once.
    m_bSelected = !m_bSelected;
    update();
    emit signSelectWidget();
}

void QScreenInfoWidget::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    const QRect area(0, 0, width() - 1, height() - 1);
    if (m_bSelected && m_iSkin != 0)
        painter.fillRect(area, QColor(24, 144, 255, m_iSkin == 1 ? 255 : 125));
    else if (m_iSkin == 1)
        painter.fillRect(area, QColor(qRgb(201, 201, 201)));
    else if (m_iSkin == 2)
        painter.fillRect(area, QColor(qRgb(30, 30, 30)));
    painter.setPen(m_bSelected || m_iSkin == 2 ? QColor(255, 255, 255) : QColor(43, 52, 64));
    painter.drawText(rect().center(), QString("%1-%2").arg(m_iRow).arg(m_iColumn));
}

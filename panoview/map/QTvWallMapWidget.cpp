#include "QTvWallMapWidget.h"

QTvWallMapWidget::QTvWallMapWidget(QWidget* parent) : QWidget(parent) {}

void QTvWallMapWidget::SetTvWallRowCol(int rows, int cols)
{
    m_iRows = rows;
    m_iCols = cols;
}

void QTvWallMapWidget::SetScrollValues(int, int) {}

void QTvWallMapWidget::OnWindowEvent() {}

void QTvWallMapWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    emit sgnResizeEvent();
}

#include "QTvWallMapWidget.h"

#include "MapBounds.h"
#include "TVWallEagleEye.h"

#include <formkit/base/CommonFun.h>

#include <QPainter>
#include <QWheelEvent>

using MapBounds::Round;

namespace {

// The eagle eye stands this far inside the view's corner, clear of the
// wall's bottom-right corner: the wall keeps 8 pixels from the map's edge
// on the side it fills, and a window's corner takes a drag 6 pixels inside.
constexpr int kEagleEyeInset = 16;

} // namespace

QTvWallMapWidget::QTvWallMapWidget(QWidget* parent) : QWidget(parent)
{
    // On the map's own parent, so it stays put while the map moves.
    m_pEagleEye = new TVWallEagleEye(parent);
    connect(m_pEagleEye, &TVWallEagleEye::sgnAreaChanged, this, &QTvWallMapWidget::OnEagleEyeAreaChanged);
    connect(m_pEagleEye, &TVWallEagleEye::sgnLocated, this, &QTvWallMapWidget::OnEagleEyeLocated);
}

void QTvWallMapWidget::SetTvWallRowCol(int rows, int cols)
{
    m_pEagleEye->SetRowCol(rows, cols);
}

void QTvWallMapWidget::SetOffset(int horizontal, int vertical)
{
    m_fOffsetX = -horizontal;
    m_fOffsetY = -vertical;
    UpdateEagleEyeArea();
    OnEagleEyeAreaChanged();
}

void QTvWallMapWidget::CollapseEagleEye()
{
    m_pEagleEye->Collapse();
}

void QTvWallMapWidget::UpdateEagleEyeArea()
{
    if (width() <= 0 || height() <= 0)
        return;
    m_pEagleEye->SetArea(-m_fOffsetX / width(), -m_fOffsetY / height(), m_fViewWidth / width(),
                         m_fViewHeight / height());
    m_pEagleEye->update();
}

void QTvWallMapWidget::OnEagleEyeAreaChanged()
{
    m_pEagleEye->move(Round(m_fViewWidth) - m_pEagleEye->width() - kEagleEyeInset,
                      Round(m_fViewHeight) - m_pEagleEye->height() - kEagleEyeInset);
    m_pEagleEye->raise();
}

void QTvWallMapWidget::OnEagleEyeLocated(float fX, float fY)
{
    if (!HasView())
        return;
    m_fOffsetX = MapBounds::Offset(-width() * fX, width(), m_fViewWidth);
    m_fOffsetY = MapBounds::Offset(-height() * fY, height(), m_fViewHeight);
    move(Round(m_fOffsetX), Round(m_fOffsetY));
    UpdateEagleEyeArea();
    emit sgnEagleEyeLocated(-(m_fOffsetX + 0.5f), -(m_fOffsetY + 0.5f));
}

void QTvWallMapWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setBrush(QBrush(QPixmap(NXGUI::CommonFun::GetSkinPath("TvWall", "TvWallWidget/bg.png"))));
    painter.drawRect(rect().adjusted(-1, -1, 0, 0));
    m_pEagleEye->raise();
}

void QTvWallMapWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    QWidget* view = parentWidget();
    if (!view)
        return;
    const float viewWidth = view->width() - 6;
    const float viewHeight = view->height() - 6;
    if (viewWidth <= 0 || viewHeight <= 0)
        return; // no view area yet: nothing to bound against
    const float ratioX = m_fViewWidth > 0 ? viewWidth / m_fViewWidth : 1;
    const float ratioY = m_fViewHeight > 0 ? viewHeight / m_fViewHeight : 1;
    m_fViewWidth = viewWidth;
    m_fViewHeight = viewHeight;
    const int newWidth = Round(MapBounds::Size(width() * ratioX, m_fViewWidth));
    const int newHeight = Round(MapBounds::Size(height() * ratioY, m_fViewHeight));
    if (newWidth != width() || newHeight != height())
        resize(newWidth, newHeight); // comes back here with ratios of 1
    m_fOffsetX = MapBounds::Offset(m_fOffsetX, width(), m_fViewWidth);
    m_fOffsetY = MapBounds::Offset(m_fOffsetY, height(), m_fViewHeight);
    move(Round(m_fOffsetX), Round(m_fOffsetY));
    UpdateEagleEyeArea();
    OnEagleEyeAreaChanged();
    emit sgnResizeEvent();
}

void QTvWallMapWidget::wheelEvent(QWheelEvent* event)
{
    if (!HasView() || width() <= 0 || height() <= 0)
        return;
    const QPointF cursor = event->position();
    const float fx = cursor.x() / width();
    const float fy = cursor.y() / height();
    const float oldWidth = width();
    const float oldHeight = height();
    const bool zoomIn = event->angleDelta().y() > 0;
    const int newWidth = Round(MapBounds::Size(zoomIn ? oldWidth * 1.5f : oldWidth / 1.5f, m_fViewWidth));
    const int newHeight = Round(MapBounds::Size(zoomIn ? oldHeight * 1.5f : oldHeight / 1.5f, m_fViewHeight));
    setFixedSize(newWidth, newHeight);
    m_fOffsetX = MapBounds::Offset(m_fOffsetX - (newWidth - oldWidth) * fx, newWidth, m_fViewWidth);
    m_fOffsetY = MapBounds::Offset(m_fOffsetY - (newHeight - oldHeight) * fy, newHeight, m_fViewHeight);
    emit sgnWheelEvent(static_cast<int>(-(m_fOffsetX + 0.5f)), static_cast<int>(-(m_fOffsetY + 0.5f)));
    UpdateEagleEyeArea();
    OnEagleEyeAreaChanged();
    event->accept();
}

void QTvWallMapWidget::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    m_pEagleEye->Collapse();
}

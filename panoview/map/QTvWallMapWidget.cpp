#include "QTvWallMapWidget.h"

#include "MapBounds.h"
#include "TVWallEagleEye.h"

#include <formkit/base/CommonFun.h>

#include <QAbstractScrollArea>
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

void QTvWallMapWidget::SetContent(QWidget* content)
{
    if (m_pContent)
        m_pContent->removeEventFilter(this);
    m_pContent = content;
    if (m_pContent)
        m_pContent->installEventFilter(this);
    UpdateEagleEyeArea();
}

bool QTvWallMapWidget::eventFilter(QObject* watched, QEvent* event)
{
    // The content is fitted to the map after the map changed: the box follows.
    if (watched == m_pContent && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        UpdateEagleEyeArea();
    return QWidget::eventFilter(watched, event);
}

QRectF QTvWallMapWidget::ContentRect() const
{
    if (m_pContent && m_pContent->width() > 0 && m_pContent->height() > 0)
        return QRectF(m_pContent->geometry());
    return QRectF(rect());
}

void QTvWallMapWidget::UpdateEagleEyeArea()
{
    const QRectF content = ContentRect();
    if (content.width() <= 0 || content.height() <= 0)
        return;
    // The part of the content on screen, as fractions of the content. In a
    // scroll area the view is its viewport where the area placed the map (not
    // the map's visible region: live video over the view's edge is a native
    // window of its own, left out of that region).
    QRectF view(-m_fOffsetX, -m_fOffsetY, m_fViewWidth, m_fViewHeight);
    QWidget* viewport = parentWidget();
    if (viewport && qobject_cast<QAbstractScrollArea*>(viewport->parentWidget()))
        view = QRectF(QPointF(-pos()), QSizeF(viewport->size()));
    const QRectF seen = view.intersected(content);
    m_pEagleEye->SetArea((seen.x() - content.x()) / content.width(), (seen.y() - content.y()) / content.height(),
                         seen.width() / content.width(), seen.height() / content.height());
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
    // fX, fY: where the view's top left goes, in fractions of the content.
    const QRectF content = ContentRect();
    m_fOffsetX = MapBounds::Offset(-(content.x() + content.width() * fX), width(), m_fViewWidth);
    m_fOffsetY = MapBounds::Offset(-(content.y() + content.height() * fY), height(), m_fViewHeight);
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
    // The view is the parent less a 3-pixel rim; in a scroll area (which the
    // page sets within that rim) it is the viewport without scroll bars, so
    // a map of that size needs none and unzoomed nothing scrolls.
    QSizeF area = QSizeF(view->size()) - QSizeF(6, 6);
    if (auto* scroll = qobject_cast<QAbstractScrollArea*>(view->parentWidget()))
        area = scroll->maximumViewportSize();
    const float viewWidth = area.width();
    const float viewHeight = area.height();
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
    // Back at the view's size nothing is out of sight: the miniature closes.
    if (newWidth <= Round(m_fViewWidth) && newHeight <= Round(m_fViewHeight))
        m_pEagleEye->Collapse();
    OnEagleEyeAreaChanged();
    event->accept();
}

void QTvWallMapWidget::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    m_pEagleEye->Collapse();
}

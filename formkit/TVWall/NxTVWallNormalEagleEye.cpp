#include <formkit/TVWall/NxTVWallNormalEagleEye.h>

#include <formkit/TVWall/NxTVWallGeometry.h>
#include <formkit/base/CommonFun.h>

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QPainter>

namespace NXGUI {

namespace {
QPixmap SkinPicture(const char* name)
{
    return QPixmap(CommonFun::GetSkinPath("UICommonModule", QString("TVWallOperateWnd/") + QLatin1String(name)));
}

QGraphicsView* FirstView(const QGraphicsScene* scene)
{
    if (!scene || scene->views().isEmpty())
        return nullptr;
    return scene->views().first();
}
} // namespace

NxTVWallNormalEagleEye::NxTVWallNormalEagleEye(QGraphicsItem* parent) : QObject(nullptr), QGraphicsPolygonItem(parent)
{
    m_pixArea = SkinPicture("EagleEyeArea.png");
    m_pixShrink = SkinPicture("ShrinkEagleEye.png");
    m_pixExpand = SkinPicture("ExpandEagleEye.png");
    const qreal wA = m_pixArea.width(), hA = m_pixArea.height();
    const qreal wS = m_pixShrink.width(), hS = m_pixShrink.height();
    m_polyArea << QPointF(0, 0) << QPointF(wA, 0) << QPointF(wA, hA) << QPointF(0, hA);
    m_polyExpand << QPointF(wS, 0) << QPointF(wS, hS) << QPointF(0, hS);
    m_polyShrink << QPointF(wA, hA - hS) << QPointF(wA, hA) << QPointF(wA - wS, hA);
    setFlags(ItemIsSelectable | ItemIgnoresTransformations);
    setAcceptHoverEvents(true);
    setPolygon(m_polyExpand);
    setZValue(6500.0);
}

NxTVWallNormalEagleEye::~NxTVWallNormalEagleEye() = default;

void NxTVWallNormalEagleEye::SetGridCount(int rows, int cols)
{
    m_nRows = rows;
    m_nCols = cols;
}

void NxTVWallNormalEagleEye::SetCollapsed(bool collapsed)
{
    m_bCollapsed = collapsed;
    setPolygon(collapsed ? m_polyExpand : m_polyArea);
    emit SignalAreaChanged();
}

void NxTVWallNormalEagleEye::Recover()
{
    if (!m_bCollapsed)
        SetCollapsed(true);
}

void NxTVWallNormalEagleEye::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (m_pixArea.isNull())
        return;
    const QRectF r = boundingRect();
    if (m_bCollapsed) {
        painter->drawPixmap(int(r.right() - m_pixExpand.width()), int(r.bottom() - m_pixExpand.height()), m_pixExpand);
        return;
    }
    painter->drawPixmap(r.topLeft(), m_pixArea);
    if (QGraphicsView* view = FirstView(scene())) {
        const QTransform t = view->transform();
        const QRectF sr = t.mapRect(scene()->sceneRect());
        // A view without area has no visible part to show.
        if (sr.width() > 0 && sr.height() > 0) {
            painter->setPen(QPen(QBrush(QColor(77, 77, 80, 255)), 1.0, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
            painter->drawLines(EagleEyeGridLines(r, m_nRows, m_nCols));
            const QPointF tl = t.map(view->mapToScene(QPoint(0, 0)));
            const QPointF br = t.map(view->mapToScene(QPoint(view->width(), view->height())));
            const QRectF b = r.adjusted(2, 2, -1, -1);
            const QRectF visible(
                QPointF(b.x() + b.width() * tl.x() / sr.width(), b.y() + b.height() * tl.y() / sr.height()),
                QPointF(b.width() * br.x() / sr.width(), b.height() * br.y() / sr.height()));
            painter->setPen(QPen(QBrush(Qt::red), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(visible.adjusted(1, 1, 0, 0));
        }
    }
    painter->drawPixmap(int(r.right() - m_pixShrink.width()), int(r.bottom() - m_pixShrink.height()), m_pixShrink);
}

void NxTVWallNormalEagleEye::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    const QPoint p = event->pos().toPoint();
    if (m_bCollapsed) {
        if (m_polyExpand.toPolygon().containsPoint(p, Qt::OddEvenFill))
            SetCollapsed(false);
        return;
    }
    if (m_polyShrink.toPolygon().containsPoint(p, Qt::OddEvenFill)) {
        SetCollapsed(true);
        return;
    }
    QGraphicsView* view = FirstView(scene());
    const QRectF r = boundingRect();
    if (!view || r.width() <= 0 || r.height() <= 0)
        return;
    const QTransform t = view->transform();
    const QRectF sr = t.mapRect(scene()->sceneRect());
    if (sr.width() <= 0 || sr.height() <= 0 || t.m11() == 0 || t.m22() == 0)
        return;
    const QPointF q(event->pos().x() * sr.width() / r.width(), event->pos().y() * sr.height() / r.height());
    view->centerOn(q.x() / t.m11(), q.y() / t.m22());
}

} // namespace NXGUI

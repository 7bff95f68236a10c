/*
 * Switches the wall's overview item between an expand button and a picture of the wall, and turns
 * clicks in the picture into view positions. The polygon set by SetCollapsed decides both the
 * drawing area, through boundingRect, and where clicks land, so painting and mouse handling share
 * the same item coordinates. Both read the transform of the scene's first view and skip the
 * view-dependent part when there is none.
 */
#include <formkit/TVWall/NxTVWallNormalEagleEye.h>

#include <formkit/TVWall/NxTVWallGeometry.h>

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QPainter>

namespace NXGUI {

namespace {
QGraphicsView* FirstView(const QGraphicsScene* scene)
{
    if (!scene || scene->views().isEmpty())
        return nullptr;
    return scene->views().first();
}
} // namespace

NxTVWallNormalEagleEye::NxTVWallNormalEagleEye(QGraphicsItem* parent) : QObject(nullptr), QGraphicsPolygonItem(parent)
{
    m_art = LoadEagleEyeArt("UICommonModule");
    // Ignoring transformations keeps the item at its pixel size while the view zooms. Being
    // selectable makes Qt's default press handler accept a left press; otherwise the item would
    // not receive the release that works it.
    setFlags(ItemIsSelectable | ItemIgnoresTransformations);
    setAcceptHoverEvents(true);
    setPolygon(m_art.polyExpand);
    setZValue(6500.0);
}

NxTVWallNormalEagleEye::~NxTVWallNormalEagleEye() = default;

void NxTVWallNormalEagleEye::SetGridCount(int rows, int cols)
{
    m_nRows = rows;
    m_nCols = cols;
}

// The polygon changes before the signal goes out, so a receiver that reads boundingRect gets the
// new size.
void NxTVWallNormalEagleEye::SetCollapsed(bool collapsed)
{
    m_bCollapsed = collapsed;
    setPolygon(collapsed ? m_art.polyExpand : m_art.polyArea);
    emit SignalAreaChanged();
}

void NxTVWallNormalEagleEye::Recover()
{
    if (!m_bCollapsed)
        SetCollapsed(true);
}

void NxTVWallNormalEagleEye::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (m_art.area.isNull())
        return;
    const QRectF r = boundingRect();
    if (m_bCollapsed) {
        painter->drawPixmap(int(r.right() - m_art.expand.width()), int(r.bottom() - m_art.expand.height()),
                            m_art.expand);
        return;
    }
    painter->drawPixmap(r.topLeft(), m_art.area);
    if (QGraphicsView* view = FirstView(scene())) {
        const QTransform t = view->transform();
        const QRectF sr = t.mapRect(scene()->sceneRect());
        // A view without area has no visible part to show.
        if (sr.width() > 0 && sr.height() > 0) {
            painter->setPen(QPen(QBrush(QColor(77, 77, 80, 255)), 1.0, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
            painter->drawLines(EagleEyeGridLines(r, m_nRows, m_nCols));
            // Going through the view's transform puts the viewport corners in the same zoomed
            // units as sr, so dividing by its size gives fractions.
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
    painter->drawPixmap(int(r.right() - m_art.shrink.width()), int(r.bottom() - m_art.shrink.height()), m_art.shrink);
}

void NxTVWallNormalEagleEye::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    const QPoint p = event->pos().toPoint();
    if (m_bCollapsed) {
        if (m_art.polyExpand.toPolygon().containsPoint(p, Qt::OddEvenFill))
            SetCollapsed(false);
        return;
    }
    if (m_art.polyShrink.toPolygon().containsPoint(p, Qt::OddEvenFill)) {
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
    // Scales the click up to the zoomed scene, then divides the zoom out. With a picture 200 wide,
    // a scene 1000 wide and zoom 2, x = 50 becomes 500 and the view centres on 250, a quarter of
    // both.
    const QPointF q(event->pos().x() * sr.width() / r.width(), event->pos().y() * sr.height() / r.height());
    view->centerOn(q.x() / t.m11(), q.y() / t.m22());
}

} // namespace NXGUI

/*
 * Paints the wall's cell grid behind the scene's items, using the counts from SetGridCount, and
 * ends wheel events in the scene.
 */
#include <formkit/TVWall/NxTVWallNormalScene.h>

#include <formkit/TVWall/NxTVWallGeometry.h>

#include <QGraphicsSceneWheelEvent>
#include <QPainter>
#include <QPen>

namespace NXGUI {

NxTVWallNormalScene::NxTVWallNormalScene(QObject* parent) : QGraphicsScene(parent) {}

NxTVWallNormalScene::~NxTVWallNormalScene() = default;

void NxTVWallNormalScene::SetGridCount(int rows, int cols)
{
    m_nRows = rows;
    m_nCols = cols;
}

void NxTVWallNormalScene::wheelEvent(QGraphicsSceneWheelEvent* event)
{
    // The items get the wheel first; accepting afterwards overrides whatever they left in the
    // event.
    QGraphicsScene::wheelEvent(event);
    event->accept();
}

void NxTVWallNormalScene::drawBackground(QPainter* painter, const QRectF& rect)
{
    QGraphicsScene::drawBackground(painter, rect);
    QPen pen(QBrush(QColor(255, 255, 255, 50)), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    pen.setDashPattern({5, 10, 5, 10, 5, 10});
    painter->save();
    painter->setPen(pen);
    // Uses the whole scene rectangle, not the exposed rect, so a partial repaint puts the lines in
    // the same places.
    painter->drawLines(WallGridLines(sceneRect().toRect(), m_nRows, m_nCols));
    painter->restore();
}

} // namespace NXGUI

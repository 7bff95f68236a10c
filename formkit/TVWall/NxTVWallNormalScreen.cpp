#include <formkit/TVWall/NxTVWallNormalScreen.h>

#include <formkit/TVWall/NxTVWallGeometry.h>

#include <QFontMetrics>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QPen>

namespace NXGUI {

namespace {
QGraphicsRectItem* HiddenFrame(QGraphicsItem* parent, const QColor& fill, qreal z)
{
    auto* frame = new QGraphicsRectItem(parent);
    frame->setPen(QPen(Qt::white));
    frame->setBrush(fill);
    frame->setZValue(z);
    frame->hide();
    return frame;
}

QPen FramePen(const QColor& color, qreal width)
{
    return QPen(QBrush(color), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}
} // namespace

NxTVWallNormalScreen::NxTVWallNormalScreen(NxTVWallNormalWnd* wall, int rows, int cols, QGraphicsItem* parent)
    : QGraphicsWidget(parent), m_pWall(wall), m_nRows(rows), m_nCols(cols)
{
    setFlag(ItemIsSelectable);
    setAcceptDrops(true);
    if (scene())
        connect(scene(), &QGraphicsScene::sceneRectChanged, this, &NxTVWallNormalScreen::OnSceneRectChanged);
    m_pDrawFrame = HiddenFrame(this, QColor(233, 234, 236, 255), 65535);
    m_pBandFrame = HiddenFrame(this, QColor(255, 255, 255, 0), 65534);
}

NxTVWallNormalScreen::~NxTVWallNormalScreen() = default;

void NxTVWallNormalScreen::SetWindowTitleShow(bool show)
{
    if (m_bWindowTitleShow == show)
        return;
    m_bWindowTitleShow = show;
    update();
}

void NxTVWallNormalScreen::SetScale(const StructScaleRect& scale)
{
    m_stuScale = scale;
    if (scene())
        OnSceneRectChanged(scene()->sceneRect());
}

bool NxTVWallNormalScreen::GetScale(StructScaleRect& out) const
{
    out = m_stuScale;
    return true;
}

void NxTVWallNormalScreen::SetUserData(const QVariant& data)
{
    setData(kItemDataUserData, data);
}

QVariant NxTVWallNormalScreen::GetUserData() const
{
    return data(kItemDataUserData);
}

void NxTVWallNormalScreen::SetContentText(const QString& text)
{
    m_strContent = text;
    update();
}

void NxTVWallNormalScreen::SetFreeMode(bool free)
{
    setData(kItemDataFreeMode, free);
}

bool NxTVWallNormalScreen::IsFreeMode() const
{
    return data(kItemDataFreeMode).toBool();
}

bool NxTVWallNormalScreen::HasSelection() const
{
    return isSelected();
}

void NxTVWallNormalScreen::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    QGraphicsWidget::paint(painter, option, widget);
    const QRectF bounds = boundingRect();
    painter->save();
    painter->setPen(FramePen(QColor(233, 234, 236, 255), 2.0));
    painter->drawRect(bounds);
    if (HasSelection()) {
        painter->setPen(FramePen(QColor(219, 221, 225, 255), 1.0));
        painter->drawRect(bounds.adjusted(0, 0, -1, -1));
    }
    if (!m_strContent.isEmpty() && m_bWindowTitleShow) {
        QFont font = this->font();
        const int pointSize = int(bounds.height() / 12);
        if (pointSize > 0)
            font.setPointSize(pointSize);
        painter->setFont(font);
        painter->setPen(Qt::white);
        const QString text = QFontMetrics(font).elidedText(m_strContent, Qt::ElideRight, int(bounds.width()));
        painter->drawText(bounds, Qt::AlignCenter, text);
    }
    painter->restore();
}

QVariant NxTVWallNormalScreen::itemChange(GraphicsItemChange change, const QVariant& value)
{
    if (change == ItemSceneChange && scene()) {
        disconnect(scene(), &QGraphicsScene::sceneRectChanged, this, &NxTVWallNormalScreen::OnSceneRectChanged);
    } else if (change == ItemSceneHasChanged) {
        if (QGraphicsScene* now = value.value<QGraphicsScene*>()) {
            connect(now, &QGraphicsScene::sceneRectChanged, this, &NxTVWallNormalScreen::OnSceneRectChanged);
            OnSceneRectChanged(now->sceneRect());
        }
    } else if (change == ItemSelectedHasChanged && value.toBool()) {
        emit SignalSelected();
        // Every screen's selection frame changes with the selection.
        if (scene())
            scene()->update();
    }
    return QGraphicsWidget::itemChange(change, value);
}

void NxTVWallNormalScreen::OnSceneRectChanged(const QRectF& rect)
{
    setGeometry(ScreenRectInScene(m_stuScale, rect));
}

} // namespace NXGUI

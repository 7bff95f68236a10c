// Mouse handling of a graphics-view wall screen: its empty area in its own
// handlers, and every event of its windows in its scene event filter.
#include <formkit/TVWall/NxTVWallGeometry.h>
#include <formkit/TVWall/NxTVWallNormalScreen.h>
#include <formkit/TVWall/NxTVWallNormalWindow.h>

#include <QApplication>
#include <QCursor>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>

namespace NXGUI {

namespace {
// Border width of the resize regions; there is no minimum window size.
const double kRegionMargin = 6.0;

bool IsBorderRegion(int region)
{
    // ResetDrag stores 0 for no region, and every value outside 1 to 8 counts as no border.
    return region >= 1 && region <= 8;
}

int WindowRegion(const NxTVWallNormalWindow* window, const QPointF& point)
{
    // The point must be in the window's own coordinates, as event->pos() gives it in the scene
    // event filter.
    return GetResizeRegion(window->boundingRect(), point, kRegionMargin, kRegionMargin, kRegionMargin, kRegionMargin);
}

} // namespace

QRectF NxTVWallNormalScreen::RectInScreen(const QGraphicsItem* window) const
{
    // The result is in the screen's coordinates as long as the window is its direct child, so it
    // can be compared with the band and with the screen's boundingRect().
    return window->mapRectToParent(window->boundingRect());
}

void NxTVWallNormalScreen::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsWidget::mousePressEvent(event);
    // The base handler can ignore the press, and Qt sends the moves and the release to the item
    // that accepted it; without this line no frame could be drawn.
    event->accept();
    m_ptPress = event->pos();
    if (!isSelected()) {
        // Another button or Ctrl: the screen is still selected alone.
        if (!scene())
            return;
        scene()->clearSelection();
        setSelected(true);
        emit SignalSelected();
    }
    if (DeselectWindows())
        emit SignalWindowSelectedChanged();
}

void NxTVWallNormalScreen::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    // normalized() lets the drag run in any direction: from (100, 80) to (40, 20) it gives a
    // rectangle at (40, 20) of 60 by 60.
    const QRectF rect = QRectF(m_ptPress, event->pos()).normalized();
    if (SelectionMode() == ExtendedSelection) {
        m_pBandFrame->setRect(rect);
        m_pBandFrame->show();
        m_bBandSelecting = true;
    } else {
        // A window asked for past the screen's edge would lie outside its screen.
        m_pDrawFrame->setRect(rect.intersected(boundingRect()));
        m_pDrawFrame->show();
    }
}

void NxTVWallNormalScreen::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (QGraphicsItem* item = TopItemAt(scene(), event->scenePos())) {
        // An item without this data gives an invalid QVariant, whose toInt() is 0, so validity is
        // tested before the id.
        const QVariant mark = item->data(kItemDataButtonId);
        if (mark.isValid() && mark.toInt() == kScreenCloseButtonId)
            emit SignalCloseBtnClicked();
    }
    QGraphicsWidget::mouseReleaseEvent(event);
    if (SelectionMode() == ExtendedSelection) {
        if (m_bBandSelecting) {
            m_pBandFrame->hide();
            if (SelectWindowsInBand())
                emit SignalWindowSelectedChanged();
            m_bBandSelecting = false;
        }
        m_pDrawFrame->hide();
        return;
    }
    // mouseMoveEvent shows the draw frame, so a click without a move ends here.
    if (!m_pDrawFrame->isVisible())
        return;
    m_pDrawFrame->hide();
    const QRectF r = m_pDrawFrame->rect();
    const double w = boundingRect().width();
    const double h = boundingRect().height();
    // A screen without area has no fractions to give.
    if (w <= 0 || h <= 0)
        return;
    // The edges go out as fractions of the screen: on one of 800 by 600, a frame from (200, 150)
    // to (600, 450) gives 0.25, 0.25, 0.75, 0.75.
    emit SignalDrawAreaOpenWindow(StructScaleRect(r.x() / w, r.y() / h, r.right() / w, r.bottom() / h, true));
}

// Touching the band is enough, and windows already selected stay so. The result is true just when
// this call selected a window, which is when the callers emit the selection signal.
bool NxTVWallNormalScreen::SelectWindowsInBand()
{
    const QRectF band = m_pBandFrame->mapRectToParent(m_pBandFrame->boundingRect());
    bool any = false;
    for (NxTVWallNormalWindow* window : m_lstWindows) {
        if (!window->isSelected() && RectInScreen(window).intersects(band)) {
            window->setSelected(true);
            any = true;
        }
    }
    return any;
}

// Ends a window drag. m_bMoving and m_mapMoveStart have to be cleared together: WindowMove fills
// the map while the flag is false, so a flag left set would leave the next drag without start
// positions.
void NxTVWallNormalScreen::ResetDrag()
{
    m_nResizeRegion = 0;
    m_bResizing = false;
    m_bMoving = false;
    m_mapMoveStart.clear();
    m_dRightOffset = 0.0;
    m_dBottomOffset = 0.0;
}

// Returning true keeps an event from the window, false lets the window's own handler run next.
// Presses and moves stop here, which keeps Qt's built-in selecting and dragging out; double clicks
// go on to the window, and so does a release unless it ends a band.
bool NxTVWallNormalScreen::sceneEventFilter(QGraphicsItem* watched, QEvent* event)
{
    int index = -1;
    for (int i = 0; i < m_lstWindows.size(); ++i)
        if (m_lstWindows.at(i) == watched)
            index = i;
    if (index < 0)
        return false;
    NxTVWallNormalWindow* window = m_lstWindows.at(index);
    switch (event->type()) {
    case QEvent::GraphicsSceneDragEnter:
    case QEvent::GraphicsSceneDrop:
        emit SignalWindowEvent(index, event);
        return true;
    case QEvent::GraphicsSceneContextMenu:
        // Only the window on top offers a menu.
        if (window->zValue() == GetMaxWindowZValue())
            emit SignalWindowEvent(index, event);
        return true;
    case QEvent::GraphicsSceneMousePress:
        return WindowPress(index, window, static_cast<QGraphicsSceneMouseEvent*>(event));
    case QEvent::GraphicsSceneMouseMove:
        WindowMove(index, window, static_cast<QGraphicsSceneMouseEvent*>(event));
        return true;
    case QEvent::GraphicsSceneMouseRelease:
        return WindowRelease(index, window, static_cast<QGraphicsSceneMouseEvent*>(event));
    case QEvent::GraphicsSceneHoverMove:
        WindowHover(index, window, static_cast<QGraphicsSceneHoverEvent*>(event));
        return false;
    default:
        return QGraphicsWidget::sceneEventFilter(watched, event);
    }
}

bool NxTVWallNormalScreen::WindowPress(int index, NxTVWallNormalWindow* window, QGraphicsSceneMouseEvent* event)
{
    if (!scene())
        return false;
    // Kept in the screen's coordinates, as a drag from an unselected window in extended mode draws
    // its band from this point.
    m_ptPress = window->mapToParent(event->pos());
    m_nResizeRegion = WindowRegion(window, event->pos());
    if (event->button() == Qt::LeftButton && IsBorderRegion(m_nResizeRegion))
        m_bResizing = true;
    if (m_nResizeRegion >= 5 && m_nResizeRegion <= 7) {
        // Distances from the pointer to the window's right and bottom edges, for ResizeByRegion:
        // in a 300 by 200 window, a press at (296, 197) stores 4 and 3.
        m_dRightOffset = window->boundingRect().width() - event->pos().x();
        m_dBottomOffset = window->boundingRect().height() - event->pos().y();
    }
    const int mode = SelectionMode();
    if (mode == SingleSelection) {
        // Read before clearSelection() wipes it, so a press on the selected window reports no
        // change.
        const bool wasSelected = window->isSelected();
        scene()->clearSelection();
        setSelected(true);
        window->setSelected(true);
        if (!wasSelected)
            emit SignalWindowSelectedChanged();
    } else if (mode == ExtendedSelection && !HasSelection()) {
        // The press selects no window in this mode: WindowRelease toggles it after a click, and a
        // drag from an unselected window becomes a band.
        scene()->clearSelection();
        emit SignalWindowSelectedChanged();
    }
    if (window->IsInteractive())
        emit SignalWindowEvent(index, event);
    return true;
}

void NxTVWallNormalScreen::WindowMove(int index, NxTVWallNormalWindow* window, QGraphicsSceneMouseEvent* event)
{
    const int mode = SelectionMode();
    if (mode != SingleSelection && mode != ExtendedSelection) {
        emit SignalWindowEvent(index, event);
        return;
    }
    setSelected(true);
    if (!window->IsInteractive())
        return;
    if (mode == ExtendedSelection && !window->isSelected()) {
        m_bBandSelecting = true;
        m_pBandFrame->setRect(QRectF(m_ptPress, window->mapToParent(event->pos())).normalized());
        m_pBandFrame->show();
        return;
    }
    if (!m_bMoving) {
        // Start positions are taken once per drag, at its first move. WindowRelease writes back
        // the fractions of just these windows.
        for (NxTVWallNormalWindow* each : m_lstWindows)
            if (each->isSelected())
                m_mapMoveStart.insert(each, each->pos());
        m_bMoving = true;
    }
    if (m_bResizing) {
        window->SetReleaseValid(false);
        window->setGeometry(ResizeByRegion(m_nResizeRegion, window->mapToParent(event->pos()), boundingRect(),
                                           RectInScreen(window), event->buttonDownPos(Qt::LeftButton), m_dRightOffset,
                                           m_dBottomOffset));
    } else if ((event->buttons() & Qt::LeftButton) && (window->flags() & ItemIsMovable)) {
        window->SetReleaseValid(false);
        // Both points go through the scene into the screen's coordinates, so they do not shift
        // with the moving window. d is the whole way since the press: pressed at x 100 and now at
        // 130, a window that began at 50 is asked to go to 80, however many moves came between.
        const QPointF cur = window->mapToParent(window->mapFromScene(event->scenePos()));
        const QPointF down = window->mapToParent(window->mapFromScene(event->buttonDownScenePos(Qt::LeftButton)));
        const QPointF d = cur - down;
        if (d.manhattanLength() <= QApplication::startDragDistance())
            return;
        // The box around the group is complete before the first window moves, so each one is
        // clamped against the same box.
        QRectF group;
        for (auto it = m_mapMoveStart.cbegin(); it != m_mapMoveStart.cend(); ++it)
            group = group.united(RectInScreen(it.key()));
        for (auto it = m_mapMoveStart.cbegin(); it != m_mapMoveStart.cend(); ++it)
            it.key()->setPos(ClampGroupMove(it.value() + d, RectInScreen(it.key()), group, boundingRect()));
    }
    emit SignalWindowEvent(index, event);
}

bool NxTVWallNormalScreen::WindowRelease(int index, NxTVWallNormalWindow* window, QGraphicsSceneMouseEvent* event)
{
    const int mode = SelectionMode();
    if (mode == ExtendedSelection) {
        if (m_bBandSelecting) {
            m_bBandSelecting = false;
            m_pBandFrame->hide();
            if (SelectWindowsInBand())
                emit SignalWindowSelectedChanged();
            // A band that began on a window border must not leave a resize behind.
            ResetDrag();
            // The window must not see this release, or it could act on a title button under the
            // pointer.
            return true;
        }
        // No move came in between, so this is a click. In the title bar it leaves the window's
        // selection alone; elsewhere it toggles it, though a button other than the left can select
        // but not deselect.
        if (!m_bMoving) {
            setSelected(true);
            if (!window->IsInTitle(event->pos())) {
                if (!window->isSelected()) {
                    window->setSelected(true);
                    emit SignalWindowSelectedChanged();
                } else if (event->button() == Qt::LeftButton) {
                    window->setSelected(false);
                    emit SignalWindowSelectedChanged();
                }
            }
        }
    }
    if (mode == SingleSelection || mode == ExtendedSelection) {
        const QRectF s = boundingRect();
        if (s.right() > 0 && s.bottom() > 0) {
            // keys() is a copy: SetScale emits SignalGeoChanged, and a slot may run code that
            // changes the map.
            const QList<QGraphicsItem*> moved = m_mapMoveStart.keys();
            for (QGraphicsItem* item : moved) {
                auto* each = static_cast<NxTVWallNormalWindow*>(item);
                const QRectF r = RectInScreen(each);
                // The drag changed just the geometry; here it becomes fractions. On a screen 1000
                // wide, a window from 250 to 500 gets 0.25 and 0.5.
                each->SetScale(StructScaleRect(r.x() / s.right(), r.y() / s.bottom(), r.right() / s.right(),
                                               r.bottom() / s.bottom()));
            }
        }
    }
    // Comes after the loop, which still needs the map, and before the signal, so its receivers
    // find the drag ended.
    ResetDrag();
    emit SignalWindowEvent(index, event);
    return false;
}

void NxTVWallNormalScreen::WindowHover(int index, NxTVWallNormalWindow* window, QGraphicsSceneHoverEvent* event)
{
    const int region = WindowRegion(window, event->pos());
    if ((m_bResizing || (IsBorderRegion(region) && isSelected())) && IsFreeMode()) {
        // While a resize is under way, the cursor keeps its shape when the pointer is off the
        // border.
        if (IsBorderRegion(region))
            window->setCursor(RegionCursor(region));
    } else {
        window->setCursor(Qt::ArrowCursor);
    }
    emit SignalWindowEvent(index, event);
}

} // namespace NXGUI

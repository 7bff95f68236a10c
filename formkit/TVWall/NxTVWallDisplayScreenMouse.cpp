// How a screen of the MDI wall reacts to the mouse: selection by click and
// rubber band, drawing a rectangle to open a window, moving and resizing
// windows, lock refusals, and drag-and-drop relays.
#include <formkit/TVWall/NxTVWallDisplayScreen.h>

#include <formkit/TVWall/NxTVWallDisplayFrame.h>
#include <formkit/TVWall/NxTVWallDisplayWnd.h>
#include <formkit/TVWall/QOSDShowLabel.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>

#include <algorithm>

namespace NXGUI {

namespace {
// Accepts the corners in either order, so a drag up or to the left works too. QRect counts both
// corners as inside: (10,10) and (4,20) give left 4, right 10 and a width of 7.
QRect Spanning(const QPoint& a, const QPoint& b)
{
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

} // namespace

// Without a wall the screen behaves as in single selection.
int NxTVWallDisplayScreen::SelectionMode() const
{
    return m_pWall ? int(m_pWall->GetWindowSelectionMode()) : int(SingleSelection);
}

QRect NxTVWallDisplayScreen::DragRect() const
{
    return Spanning(m_ptPress, m_ptCurrent);
}

// Returns whether a window's selected state changed. In single selection the target becomes
// selected and the others are cleared. In other modes the others are left alone: with press set,
// the call only notes in m_bPressSelects whether the target was unselected; without it, a band
// begun on an unselected window adds the target, and a click or a band begun on the empty area
// toggles it.
bool NxTVWallDisplayScreen::UpdateWindowSelection(NxTVWallDisplayWindow* target, bool press)
{
    const bool single = SelectionMode() == SingleSelection;
    bool changed = false;
    for (NxTVWallDisplayWindow* window : m_lstWindows) {
        if (window == target) {
            if (single) {
                if (!target->IsSelected()) {
                    target->SetSelected(true);
                    changed = true;
                }
            } else if (press) {
                m_bPressSelects = !target->IsSelected();
            } else if (m_bPressSelects && m_bBand) {
                if (!target->IsSelected()) {
                    target->SetSelected(true);
                    changed = true;
                }
            } else {
                target->SetSelected(!target->IsSelected());
                changed = true;
            }
            // Sent even when the selection did not change, because working on a window must also
            // make its screen the selected one.
            if (!m_bSelected)
                emit SignalSelected();
        } else if (single && window->IsSelected()) {
            window->SetSelected(false);
            changed = true;
        }
    }
    return changed;
}

// Touching the band is enough; a window need not lie wholly inside it.
bool NxTVWallDisplayScreen::SelectTouchedWindows(const QRect& band)
{
    bool changed = false;
    // A slot of SignalSelected may change m_lstWindows; looping over a copy keeps this iteration
    // valid.
    const QList<NxTVWallDisplayWindow*> windows = m_lstWindows;
    for (NxTVWallDisplayWindow* window : windows) {
        if (window->geometry().intersects(band) && UpdateWindowSelection(window, false))
            changed = true;
    }
    return changed;
}

// Empty area of the screen.

void NxTVWallDisplayScreen::mousePressEvent(QMouseEvent* event)
{
    QMdiArea::mousePressEvent(event);
    // The base handler may leave the event ignored, and an ignored press would travel on to the
    // parent widget.
    event->accept();
    m_ptPress = event->pos();
    emit SignalSelected();
    ClearWindowSelection();
}

void NxTVWallDisplayScreen::mouseMoveEvent(QMouseEvent* event)
{
    // Without a button down the move only serves caption hovering and must not open a frame.
    if (event->buttons() == Qt::NoButton) {
        TrackOSDPointer(event->globalPos());
        return;
    }
    m_ptCurrent = event->pos();
    NxTVWallDisplayFrame* frame;
    // Extended selection draws a band; the other modes draw the rectangle of a new window.
    if (SelectionMode() == ExtendedSelection) {
        m_bBand = true;
        frame = m_pBandFrame;
    } else {
        m_bDrawing = true;
        frame = m_pDrawFrame;
    }
    frame->setGeometry(DragRect());
    frame->show();
    frame->raise();
}

void NxTVWallDisplayScreen::mouseReleaseEvent(QMouseEvent* event)
{
    m_ptCurrent = event->pos();
    const QSize area = AreaSize();
    QRect r = DragRect();
    // The pointer can be released outside the area, since the press keeps the mouse. The far edges
    // are held to the width and height themselves, so the fractions reach exactly 1.0: in 400 by
    // 200, a drag from (100,50) to (450,230) ends at (400,200).
    r.setTopLeft(QPoint(std::max(0, r.left()), std::max(0, r.top())));
    r.setBottomRight(QPoint(std::min(area.width(), r.right()), std::min(area.height(), r.bottom())));
    if (SelectionMode() == ExtendedSelection) {
        // m_bBand is set by a move, so a plain click on the empty area selects nothing.
        if (m_bBand && SelectTouchedWindows(r))
            emit SignalWindowSelectedChanged();
        m_bBand = false;
        m_pBandFrame->hide();
        return;
    }
    // A screen without area (not laid out yet) opens nothing.
    const bool hasArea = area.width() > 0 && area.height() > 0;
    // Both directions need at least three pixels, so a slight shake during a click opens no
    // window. The raw points are compared, not the clamped rectangle.
    if (hasArea && qAbs(m_ptPress.x() - m_ptCurrent.x()) > 2 && qAbs(m_ptPress.y() - m_ptCurrent.y()) > 2) {
        const double w = area.width();
        const double h = area.height();
        emit SignalDrawAreaOpenWindow(StructScaleRect(r.left() / w, r.top() / h, r.right() / w, r.bottom() / h, true));
    }
    m_bDrawing = false;
    m_pDrawFrame->hide();
}

void NxTVWallDisplayScreen::dragEnterEvent(QDragEnterEvent* event)
{
    // Nothing is accepted here: Qt delivers a drop only if a connected slot has accepted the drag.
    emit SignalScreenDropEvent(event);
}

void NxTVWallDisplayScreen::dropEvent(QDropEvent* event)
{
    emit SignalScreenDropEvent(event);
}

// Windows.

bool NxTVWallDisplayScreen::eventFilter(QObject* watched, QEvent* event)
{
    // Every event of every window passes here: most leave at once, and paints
    // (the bulk of a frame) need nothing from the area either.
    switch (event->type()) {
    case QEvent::Paint:
        return false;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
        // A window's title bar moved with it: the captions' holes follow; a
        // caption's letters moved in its label: its shape follows; a caption
        // that comes to show (its window shown) is shaped now.
        if (m_bOsdSlotsBuilt && (qobject_cast<NxTVWallDisplayWindow*>(watched) || qobject_cast<QLabel*>(watched)))
            ScheduleOSDMasks();
        return QMdiArea::eventFilter(watched, event);
    // Only the types listed here go on to the code below. A type to be handled there must be added
    // to this list too, or it leaves through the default case.
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::DragEnter:
    case QEvent::Drop:
    case QEvent::ContextMenu:
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        break;
    default:
        return QMdiArea::eventFilter(watched, event);
    }
    // Done before the label mode check, so caption hovering also follows moves over windows in
    // that mode.
    if (event->type() == QEvent::MouseMove && qobject_cast<NxTVWallDisplayWindow*>(watched))
        TrackOSDPointer(static_cast<QMouseEvent*>(event)->globalPos());
    if (OSDLabelEventFilter(watched, event))
        return QMdiArea::eventFilter(watched, event);
    if (m_bLabelEventMode) {
        // Captions take the mouse; windows get no handling from the screen.
        auto* label = qobject_cast<QLabel*>(watched);
        if (label && (event->type() == QEvent::MouseButtonDblClick ||
                      (event->type() == QEvent::MouseButtonPress &&
                       static_cast<QMouseEvent*>(event)->button() == Qt::RightButton))) {
            // Labels of another class, the movable captions among them, are reported with index 0.
            auto* dynamicLabel = qobject_cast<QOSDShowLabel*>(watched);
            emit SignalLabelEvent(dynamicLabel ? dynamicLabel->GetIndex() : 0, event);
        }
        return QMdiArea::eventFilter(watched, event);
    }
    auto* window = qobject_cast<NxTVWallDisplayWindow*>(watched);
    // A window already taken out of the list but not yet destroyed can still send events; it gets
    // -1 and no handling from the screen.
    const int index = window ? m_lstWindows.indexOf(window) : -1;
    if (index < 0)
        return QMdiArea::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::Drop:
    case QEvent::ContextMenu:
        emit SignalWindowEvent(index, event);
        // True keeps the event from the window, so its outcome is up to the receivers of the
        // signal.
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        return WindowMouseEvent(window, index, static_cast<QMouseEvent*>(event));
    // Double clicks end here and go on to the window itself.
    default:
        return QMdiArea::eventFilter(watched, event);
    }
}

bool NxTVWallDisplayScreen::WindowMouseEvent(NxTVWallDisplayWindow* window, int index, QMouseEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        WindowPress(window, index, event);
        break;
    case QEvent::MouseMove:
        WindowMove(window, event);
        break;
    default:
        WindowRelease(window, event);
        break;
    }
    // The window's own press, move and release handlers are bypassed, even when the handler above
    // returned early.
    return true;
}

// Only records the start of a possible drag. The selection is left alone until the first move or
// the release shows whether this is a drag or a click.
void NxTVWallDisplayScreen::WindowPress(NxTVWallDisplayWindow* window, int index, QMouseEvent* event)
{
    const QRect g = window->geometry();
    m_dragStart.topLeft = g.topLeft();
    m_dragStart.bottomRight = g.bottomRight();
    m_dragStart.topRight = g.topRight();
    m_dragStart.bottomLeft = g.bottomLeft();
    m_dragStart.pressInWindow = event->pos();
    m_bPressed = true;
    m_pPressedWindow = window;
    // Taken in viewport coordinates because the window moves under the pointer; a point relative
    // to the window would shift along with it.
    m_ptPress = viewport()->mapFromGlobal(event->globalPos());
    if (g.width() < kResizableWidth || g.height() < kResizableHeight)
        m_nResizeRegion = 0;
    else
        m_nResizeRegion = GetResizeRegion(QRectF(window->rect()), QPointF(event->pos()), kBorderMargin, kBorderMargin,
                                          kBorderMargin, kBorderMargin);
    // Other buttons may press on the border too, but they do not start a resize.
    if (event->button() == Qt::LeftButton && m_nResizeRegion >= 1 && m_nResizeRegion <= 8)
        m_bResizing = true;
    // Distance from the pointer to the right and bottom edges, kept for ResizeByRegion: pressing
    // at (197,96) in a window of 200 by 100 gives 3 and 4. For other regions the gaps stay at the
    // 0 that the end of a drag restores.
    if (m_nResizeRegion >= 5 && m_nResizeRegion <= 7) {
        m_dragStart.rightGap = g.width() - event->pos().x();
        m_dragStart.bottomGap = g.height() - event->pos().y();
    }
    if (window->GetScale().bInteractive)
        emit SignalWindowEvent(index, event);
}

void NxTVWallDisplayScreen::UpdateCursor(NxTVWallDisplayWindow* window, const QPoint& pos)
{
    const int region = GetResizeRegion(QRectF(window->rect()), QPointF(pos), kBorderMargin, kBorderMargin,
                                       kBorderMargin, kBorderMargin);
    const bool onBorder = region >= 1 && region <= 8;
    if (window->IsSelected() && (m_bResizing || (onBorder && m_bSelected))) {
        // During a resize the pointer can run off the border; the cursor then keeps its shape
        // instead of flickering back to the arrow.
        if (onBorder)
            window->setCursor(RegionCursor(region));
    } else {
        window->setCursor(Qt::ArrowCursor);
    }
}

void NxTVWallDisplayScreen::WindowMove(NxTVWallDisplayWindow* window, QMouseEvent* event)
{
    // The wall's lock comes before the window's own, so its text is the one reported when both are
    // set.
    if (window->GetTVWallLockStatus()) {
        m_bLocked = true;
        m_strLockText = tr("TVWall Locked!");
    } else if (window->GetLockBtnStatus()) {
        m_bLocked = true;
        m_strLockText = tr("Window locked!");
    } else {
        m_bLocked = false;
    }
    if (!window->GetScale().bInteractive)
        return;
    UpdateCursor(window, event->pos());
    const int mode = SelectionMode();
    // A move without a press, or in another selection mode, ends after the cursor update.
    if (!m_bPressed || (mode != SingleSelection && mode != ExtendedSelection))
        return;
    // Must come before the start positions are collected: in single selection it selects the
    // dragged window, which puts it among those to move. In extended selection it only settles
    // whether the drag is a band.
    if (UpdateWindowSelection(window, true))
        emit SignalWindowSelectedChanged();
    if (m_bPressSelects) {
        m_bBand = true;
        m_ptCurrent = viewport()->mapFromGlobal(event->globalPos());
        m_pBandFrame->setGeometry(DragRect());
        m_pBandFrame->show();
        m_pBandFrame->raise();
        return;
    }
    // Collected anew on each step until the move has begun, then frozen, because the offsets are
    // applied to these positions. A resize needs the map as well: at release its keys tell which
    // windows to commit.
    if (!m_bMoving) {
        m_mapMoveStart.clear();
        for (NxTVWallDisplayWindow* w : m_lstWindows) {
            if (w->IsSelected())
                m_mapMoveStart.insert(w, w->pos());
        }
    }
    const QPoint pointer = viewport()->mapFromGlobal(event->globalPos());
    if (m_bResizing && !m_bLocked) {
        window->setGeometry(ResizeByRegion(m_nResizeRegion, pointer, QRect(QPoint(0, 0), AreaSize()), m_dragStart));
        return;
    }
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // Measured from the press, not from the previous step, so clamped steps lose nothing.
    const QPoint delta = pointer - m_ptPress;
    // The sum of both directions must exceed the limit. With Qt's default of 10, an offset of
    // (6,4) does not count and (7,4) does.
    if (delta.manhattanLength() <= QApplication::startDragDistance())
        return;
    // Set before the lock check, so that the release knows a move was tried and can report the
    // refusal.
    m_bMoving = true;
    if (m_bLocked)
        return;
    MoveSelectedWindows(delta);
}

void NxTVWallDisplayScreen::MoveSelectedWindows(const QPoint& delta)
{
    // Bounding box of the group, worked out before the first window moves; inside the loop below
    // it would mix old and new places.
    QRect group;
    for (auto it = m_mapMoveStart.cbegin(); it != m_mapMoveStart.cend(); ++it)
        group = group.united(it.key()->geometry());
    const QRect screen(QPoint(0, 0), AreaSize());
    for (auto it = m_mapMoveStart.cbegin(); it != m_mapMoveStart.cend(); ++it) {
        NxTVWallDisplayWindow* window = it.key();
        // The wanted place is the start plus the whole offset: from (40,20) with an offset of
        // (30,-5) it is (70,15). It is then limited using the group's box and the screen.
        const QPoint to = ClampGroupMove(it.value() + delta, window->geometry(), group, screen);
        window->setUpdatesEnabled(false);
        window->move(to);
        window->setUpdatesEnabled(true);
    }
}

void NxTVWallDisplayScreen::WindowRelease(NxTVWallDisplayWindow* window, QMouseEvent* event)
{
    const QPoint released = viewport()->mapFromGlobal(event->globalPos());
    // Only a release on the very pixel of the press counts as a click.
    if (m_ptPress == released) {
        const bool left = event->button() == Qt::LeftButton;
        const bool right = event->button() == Qt::RightButton;
        // A right click selects an unselected window but leaves a selected one as it is, so it
        // does not take a window out of a group selection.
        if (left || (right && !window->IsSelected())) {
            if (UpdateWindowSelection(window, false))
                emit SignalWindowSelectedChanged();
            else
                emit SignalWindowClicked();
        }
    }
    m_bPressed = false;
    m_pPressedWindow = nullptr;
    if (m_bPressSelects && m_bBand) {
        m_ptCurrent = released;
        if (SelectTouchedWindows(DragRect()))
            emit SignalWindowSelectedChanged();
    }
    // Cleared only now: UpdateWindowSelection reads both flags to add the touched windows, and
    // without them it would toggle those already selected.
    m_bBand = false;
    m_bPressSelects = false;
    m_pBandFrame->hide();
    if (m_bMoving || m_bResizing) {
        // A refused drag commits no scale; the text is the one stored by the last move.
        if (m_bLocked) {
            emit SignalLockEvent(m_strLockText);
            m_bMoving = false;
            m_bResizing = false;
            return;
        }
        // Committing may make the page delete or move windows: work on a copy.
        const QMap<NxTVWallDisplayWindow*, QPoint> moved = m_mapMoveStart;
        const QSize area = AreaSize();
        for (auto it = moved.cbegin(); it != moved.cend(); ++it) {
            StructScaleRect scale;
            // An earlier SetScale in this loop may have removed this window, so the list is
            // checked before the pointer is used. A geometry that cannot be converted is skipped.
            if (m_lstWindows.contains(it.key()) && PixelsToScaleRect(it.key()->geometry(), area, &scale))
                it.key()->SetScale(scale);
        }
    }
    m_bMoving = false;
    m_nResizeRegion = 0;
    m_bResizing = false;
    m_mapMoveStart.clear();
    m_dragStart.rightGap = 0;
    m_dragStart.bottomGap = 0;
    // Looked up again because committing can shift or remove entries; a window that is gone sends
    // no event.
    const int index = m_lstWindows.indexOf(window);
    if (index >= 0)
        emit SignalWindowEvent(index, event);
}

// Drops a drag without committing scales or sending signals, and restores the state in which the
// next press starts. Windows stay at the pixels they had reached.
void NxTVWallDisplayScreen::EndWindowDrag()
{
    m_bPressed = false;
    m_pPressedWindow = nullptr;
    m_bMoving = false;
    m_bResizing = false;
    m_bBand = false;
    m_bPressSelects = false;
    m_nResizeRegion = 0;
    m_mapMoveStart.clear();
    m_dragStart.rightGap = 0;
    m_dragStart.bottomGap = 0;
    m_pBandFrame->hide();
}

} // namespace NXGUI

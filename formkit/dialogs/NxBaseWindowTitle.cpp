/*
 * Turns mouse input on the bar into window moves or stretch signals. A move over the bar records
 * the edge zone under the pointer, the next press reads that zone to choose between stretching and
 * dragging, and a release clears both. The resizing itself is left to whoever handles the signals.
 */
#include <formkit/dialogs/NxBaseWindowTitle.h>

#include <formkit/base/NxHelpers.h>

#include <QMouseEvent>

namespace NXGUI {

NxBaseWindowTitle::NxBaseWindowTitle(QWidget* parent) : QWidget(parent) {}

NxBaseWindowTitle::~NxBaseWindowTitle() = default;

QWidget* NxBaseWindowTitle::titleWindow() const
{
    // The callers all check for null before using the window.
    return GetTopWindow(const_cast<NxBaseWindowTitle*>(this), nullptr);
}

void NxBaseWindowTitle::SetOpenWidgetMoveEnable(bool enable)
{
    m_bMoveEnable = enable;
}

void NxBaseWindowTitle::SetOpenDoubleClickEnable(bool enable)
{
    m_bDoubleClickEnable = enable;
}

void NxBaseWindowTitle::calculateCurrentStrechRect()
{
    // The corners take their squares and the edges fill the gaps. On a 400 by 30 bar the top zone
    // covers x 4 to 395, the right zone covers y 4 to 25, and the lowest 4 rows belong to no zone.
    const int W = kZoneWidth, H = kZoneHeight;
    const int w = width(), h = height();
    m_rectTopLeft = QRect(0, 0, W, H);
    m_rectTopRight = QRect(w - W, 0, W, H);
    m_rectTop = QRect(W, 0, w - 2 * W, H);
    m_rectRight = QRect(w - W, H, W, h - 2 * H);
    m_rectLeft = QRect(0, H, W, h - 2 * H);
}

NxBaseWindowTitle::WindowStretchRectState NxBaseWindowTitle::getCurrentStretchState(QPoint pos)
{
    if (m_rectTopLeft.contains(pos))
        return StretchTopLeft;
    if (m_rectTopRight.contains(pos))
        return StretchTopRight;
    if (m_rectTop.contains(pos))
        return StretchTop;
    if (m_rectRight.contains(pos))
        return StretchRight;
    if (m_rectLeft.contains(pos))
        return StretchLeft;
    return StretchNone;
}

void NxBaseWindowTitle::updateMouseStyle(WindowStretchRectState state)
{
    switch (state) {
    case StretchTopLeft:
        setCursor(Qt::SizeFDiagCursor);
        break;
    case StretchTop:
        setCursor(Qt::SizeVerCursor);
        break;
    case StretchTopRight:
        setCursor(Qt::SizeBDiagCursor);
        break;
    case StretchRight:
    case StretchLeft:
        setCursor(Qt::SizeHorCursor);
        break;
    default:
        setCursor(Qt::ArrowCursor);
        break;
    }
}

void NxBaseWindowTitle::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_bMoveEnable)
        return;
    // The zone comes from the last move event, not from this press position. With moving disabled,
    // the check above stops stretching too.
    if (m_eStretchState != StretchNone) {
        m_bStretching = true;
        emit SignalStartTitleStretch(m_eStretchState, mapToGlobal(event->pos()));
        return;
    }
    QWidget* w = titleWindow();
    if (!w)
        return;
    // The anchor is the press point in the parent's coordinates, and (-1, -1) means no drag. A
    // maximised or full-screen window gets none, so moves leave it in place.
    if (!IsWindowMaximized(w) && !IsWindowFullScreen(w) && !w->isFullScreen())
        m_dragAnchor = mapToParent(event->pos());
}

void NxBaseWindowTitle::mouseMoveEvent(QMouseEvent* event)
{
    QWidget* w = titleWindow();
    // With anchor (50, 10) and an adjusted pointer position of (350, 210), the window goes to
    // (300, 200).
    if (m_eStretchState == StretchNone && m_dragAnchor.x() != -1 && m_dragAnchor.y() != -1 && w)
        w->move(NxPoint::GetDesktopAvailablePoint(event->globalPos()) - m_dragAnchor);
    if (w && !IsWindowMaximized(w)) {
        if (m_bStretching) {
            emit SignalTitleStretching(mapToGlobal(event->pos()));
        } else {
            m_eStretchState = getCurrentStretchState(event->pos());
            updateMouseStyle(m_eStretchState);
        }
    }
}

void NxBaseWindowTitle::mouseReleaseEvent(QMouseEvent*)
{
    m_dragAnchor = QPoint(-1, -1);
    if (m_eStretchState != StretchNone) {
        m_bStretching = false;
        // The zone is cleared after the signal, so a directly connected slot can still read it,
        // while isStretching() is already false.
        emit SignalEndTitleStretch();
        m_eStretchState = StretchNone;
    }
}

void NxBaseWindowTitle::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnImitateDoubleClick();
}

void NxBaseWindowTitle::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Zones of a shown bar follow its new width (its window was resized by code).
    if (isVisible() && !m_bStretching)
        calculateCurrentStrechRect();
    emit SignalWndSizeStatusChanged();
}

void NxBaseWindowTitle::showEvent(QShowEvent* event)
{
    // Resizes of a hidden bar skip the zones, so they are brought up to date here.
    calculateCurrentStrechRect();
    QWidget::showEvent(event);
}

void NxBaseWindowTitle::OnImitateDoubleClick()
{
    // Only this path honours the switch; OnShowMaxOrNormal() called directly ignores it.
    if (m_bDoubleClickEnable)
        OnShowMaxOrNormal();
}

void NxBaseWindowTitle::OnShowMaxOrNormal()
{
    QWidget* w = titleWindow();
    if (!w)
        return;
    // Toggling from full screen returns to normal, not to maximised.
    if (!IsWindowFullScreen(w) && !IsWindowMaximized(w))
        ShowWindowMaximized(w);
    else
        ShowWindowNormal(w, QSize());
    emit SignalWndSizeStatusChanged();
}

void NxBaseWindowTitle::OnShowMaximized()
{
    QWidget* w = titleWindow();
    if (!w)
        return;
    ShowWindowMaximized(w);
    emit SignalWndSizeStatusChanged();
}

void NxBaseWindowTitle::OnShowNormal()
{
    QWidget* w = titleWindow();
    if (!w)
        return;
    ShowWindowNormal(w, QSize());
    emit SignalWndSizeStatusChanged();
}

void NxBaseWindowTitle::OnShowMinimized()
{
    QWidget* w = titleWindow();
    if (!w)
        return;
    w->showMinimized();
    emit SignalWndSizeStatusChanged();
}

} // namespace NXGUI

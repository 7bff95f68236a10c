/*
 * Keeps an integer value and places three child widgets by hand to show it. layoutChildren turns
 * the value into pixels and valueAt turns a pixel back into a value, so the two must use the same
 * geometry. The handle's mouse events arrive through an event filter: a press starts a drag, moves
 * change the value, and the release reports the end.
 */
#include "SliderEx.h"

#include <QEvent>
#include <QFrame>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>

SliderEx::SliderEx(QWidget* parent) : QWidget(parent)
{
    m_pGroove = new QFrame(this);
    m_pGroove->setObjectName("groove");
    m_pGrooveCover = new QFrame(this);
    m_pGrooveCover->setObjectName("grooveCover");
    m_pHandle = new QPushButton(this);
    m_pHandle->setObjectName("handle");
    m_pHandle->setFocusPolicy(Qt::NoFocus);
    // The button receives the mouse events on the handle itself; the filter lets the slider see
    // them first.
    m_pHandle->installEventFilter(this);
    layoutChildren();
}

void SliderEx::setRange(int min, int max)
{
    m_iMin = min;
    m_iMax = max;
    m_iValue = min;
    layoutChildren();
}

void SliderEx::setValue(int value)
{
    const int bounded = std::max(m_iMin, std::min(value, m_iMax));
    if (bounded == m_iValue)
        return;
    m_iValue = bounded;
    // A slot already reads the new value here, though the handle is still at its old place.
    emit valueChanged(m_iValue);
    layoutChildren();
}

// The centre of the handle travels from hw / 2 to about W - hw / 2. With a width of 200, a handle
// of 20 and a range of 0..10, the value 5 gives c = 10 + 180 * 5 / 10 = 100: the cover ends at 100
// and the handle starts at 90. An empty range puts the handle at the left end without dividing by
// zero.
void SliderEx::layoutChildren()
{
    const int W = width();
    const int H = height();
    const int hw = m_handleSize.width();
    const int hh = m_handleSize.height();
    const int g = m_iGrooveHeight;
    const int x0 = hw / 2 - m_grooveEndSize.width() / 2;
    const int y0 = H / 2 - g / 2;
    const int span = m_iMax - m_iMin;
    const int c = hw / 2 + (span > 0 ? (W - hw) * (m_iValue - m_iMin) / span : 0);
    m_pGroove->setGeometry(x0, y0, W - 2 * x0, g);
    m_pGrooveCover->setGeometry(x0, y0, c - x0, g);
    m_pHandle->setGeometry(c - hw / 2, H / 2 - hh / 2, hw, hh);
}

int SliderEx::valueAt(int x) const
{
    const int hw = m_handleSize.width();
    const int span = m_iMax - m_iMin;
    if (span <= 0)
        return m_iMin;
    const double step = static_cast<double>(width() - hw) / span;
    if (step <= 0)
        return m_iMin;
    // Half a step is added so that the cut to int picks the nearest value. In the same example a
    // step is 18 pixels, and x from 91 to 108 gives 5. Positions beyond the ends are bounded
    // below.
    const int value = static_cast<int>((x - hw / 2 + step / 2) / step) + m_iMin;
    return std::max(m_iMin, std::min(value, m_iMax));
}

bool SliderEx::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_pHandle)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (m_pHandle->isEnabled()) {
            m_lastPos = static_cast<QMouseEvent*>(event)->globalPos();
            m_bPressed = true;
        }
        break;
    case QEvent::MouseMove: {
        const auto* move = static_cast<QMouseEvent*>(event);
        const QPoint global = move->globalPos();
        // Only a move with the button held drags: Qt also sends button-less
        // moves (a widget shown or hidden under the cursor) to the pressed
        // widget, carrying wherever the cursor is.
        if (m_bPressed && (move->buttons() & Qt::LeftButton)) {
            // Mapped from the global position, because the handle moves during the drag and a
            // position relative to it would shift with it.
            const int value = valueAt(mapFromGlobal(global).x());
            if (value != m_iValue) {
                m_iValue = value;
                emit valueChanged(m_iValue);
                layoutChildren();
            }
        }
        m_lastPos = global;
        break;
    }
    case QEvent::MouseButtonRelease:
        // Reported after a press even if the value did not change; a release without a press is
        // ignored.
        if (m_bPressed) {
            m_bPressed = false;
            emit sliderReleased();
        }
        break;
    default:
        break;
    }
    // The base filter returns false, so the button still handles its own press and release.
    return QWidget::eventFilter(watched, event);
}

void SliderEx::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The children are in no Qt layout, so a new size has to place them again.
    layoutChildren();
}

void SliderEx::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        m_pHandle->setEnabled(isEnabled());
    QWidget::changeEvent(event);
}

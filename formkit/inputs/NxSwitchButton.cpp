/*
 * Draws an on/off switch and moves its thumb one pixel per timer tick. A click or setToggle
 * changes the state at once; the thumb then either slides after it or is placed directly. Painting
 * takes the track colour from the state and the thumb's place from its own position, so during a
 * slide the track already has its new colour.
 */
#include <formkit/inputs/NxSwitchButton.h>

#include <formkit/base/CommonFun.h>

#include <QMouseEvent>
#include <QPainter>

namespace NXGUI {

NxSwitchButton::NxSwitchButton(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    connect(&m_timer, &QTimer::timeout, this, &NxSwitchButton::onTimeout);
    SetNormalOpenColor(QColor(24, 144, 255, 255));
    // Off is a grey that stands out from the skin's grounds as much as the
    // check boxes' frames do (black would read as a hole in the light skin).
    if (CommonFun::GetSkinType() == SKIN_TYPE_DARK)
        SetNormalCloseColor(QColor(QStringLiteral("#808080")));
    else
        SetNormalCloseColor(QColor(QStringLiteral("#788393")));
    SetThumbColor(QColor(255, 255, 255, 255));
    // Disabled (waiting for a device, say): the same switch faded, never an
    // unset colour, which fills black.
    auto faded = [](QColor colour) {
        // 90 of 255 leaves about a third of the colour's opacity.
        colour.setAlpha(90);
        return colour;
    };
    // The faded colours are computed from the normal ones, so those must be set before this point.
    SetDisableOpenColor(faded(normalOpenColor()));
    SetDisableCloseColor(faded(normalCloseColor()));
    SetDisableThumbColor(QColor(255, 255, 255, 200));
}

void NxSwitchButton::jumpThumb()
{
    // In a 60 by 20 switch the thumb is 18 wide: on puts it at 40, ending at 58, and off at 2, so
    // both ends keep a gap of 2.
    m_dThumbX = m_bToggled ? double(width() - height()) : 2.0;
}

void NxSwitchButton::setToggle(bool state, bool animate)
{
    m_bToggled = state;
    if (animate) {
        m_timer.start(10);
    } else {
        jumpThumb();
        update();
    }
}

bool NxSwitchButton::isToggled() const
{
    return m_bToggled;
}

QSize NxSwitchButton::sizeHint() const
{
    return QWidget::sizeHint();
}

QSize NxSwitchButton::minimumSizeHint() const
{
    return QWidget::minimumSizeHint();
}

void NxSwitchButton::mousePressEvent(QMouseEvent* event)
{
    if (!isEnabled())
        return;
    if (event->buttons() & Qt::LeftButton)
        event->accept();
    else
        event->ignore();
}

void NxSwitchButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (!isEnabled())
        return;
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    m_bToggled = !m_bToggled;
    // Listeners run before the slide starts. If one changes the state again, the slide heads for
    // that state, as each tick reads m_bToggled afresh.
    emit toggled(m_bToggled);
    m_timer.start(10);
}

void NxSwitchButton::resizeEvent(QResizeEvent* event)
{
    // The on position depends on the size, so the thumb is placed anew; a running slide jumps to
    // its end.
    jumpThumb();
    QWidget::resizeEvent(event);
}

void NxSwitchButton::onTimeout()
{
    if (m_bToggled) {
        m_dThumbX += 1.0;
        // At 60 by 20, 39 + 18 = 57 goes on and 40 + 18 = 58 stops, the same place jumpThumb
        // gives.
        if (m_dThumbX + (height() - 2) > width() - 3)
            m_timer.stop();
    } else {
        m_dThumbX -= 1.0;
        if (2.0 >= m_dThumbX)
            m_timer.stop();
    }
    update();
}

void NxSwitchButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QColor track;
    QColor thumb;
    if (isEnabled()) {
        track = m_bToggled ? m_normalOpenColor : m_normalCloseColor;
        thumb = m_thumbColor;
    } else {
        track = m_bToggled ? m_disableOpenColor : m_disableCloseColor;
        thumb = m_disableThumbColor;
    }
    painter.fillRect(QRect(0, 0, width(), height()), track);
    painter.fillRect(QRect(int(m_dThumbX), 2, height() - 2, height() - 4), thumb);
}

} // namespace NXGUI

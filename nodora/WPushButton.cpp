/*
 * Swaps the button's icon as the mouse enters and leaves.
 */
#include "WPushButton.h"

WPushButton::WPushButton(QWidget* parent) : QPushButton(parent) {}

void WPushButton::SetIcons(const QIcon* icons, int count)
{
    // Stored without being shown: the next enter or leave sets it.
    for (int i = 0; i < count && i < 2; ++i)
        m_icon[i] = icons[i];
}

void WPushButton::enterEvent(QEvent* event)
{
    setIcon(m_icon[1]);
    QPushButton::enterEvent(event);
}

void WPushButton::leaveEvent(QEvent* event)
{
    setIcon(m_icon[0]);
    QPushButton::leaveEvent(event);
}

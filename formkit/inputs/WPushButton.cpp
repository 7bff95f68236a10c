/*
 * Keeps copies of up to two icons, normal first and hover second, and puts one on the button at
 * each enter or leave.
 */
#include <formkit/inputs/WPushButton.h>

namespace NXGUI {

WPushButton::WPushButton(QWidget* parent) : QPushButton(parent) {}

void WPushButton::SetIcon(QIcon* const icons, int count)
{
    if (!icons)
        return;
    for (int i = 0; i < count && i < 2; ++i)
        m_icons[i] = icons[i];
}

void WPushButton::enterEvent(QEvent*)
{
    setIcon(m_icons[1]);
}

void WPushButton::leaveEvent(QEvent*)
{
    setIcon(m_icons[0]);
}

} // namespace NXGUI

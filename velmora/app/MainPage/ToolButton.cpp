#include "ToolButton.h"

#include <QMouseEvent>
#include <QPixmap>

ToolButton::ToolButton(QWidget* parent) : QToolButton(parent)
{
    m_pShadow = new ShadowEffect(QColor("#1890ff"), 5,
                                 ShadowEffect::Left | ShadowEffect::Top | ShadowEffect::Right | ShadowEffect::Bottom,
                                 true, 255);
    m_pShadow->attachWidget(this);
}

ToolButton::~ToolButton()
{
    // The shadow is a sibling of the button; it goes with it.
    delete m_pShadow.data();
}

void ToolButton::setIconPath(const QString& path)
{
    m_strIconPath = path;
    setIcon(QIcon(QPixmap(path)));
    setAutoRaise(false);
}

void ToolButton::mousePressEvent(QMouseEvent* event)
{
    // Not passed on: the button never shows a pressed look.
    if (event->button() != Qt::LeftButton)
        return;
    emit clicked(false);
    emit sgSendBtnIndex(m_nIndex);
}

void ToolButton::mouseReleaseEvent(QMouseEvent*)
{
    // Not passed on either, like the press.
}

void ToolButton::enterEvent(QEvent* event)
{
    if (m_pShadow)
        m_pShadow->setDefaultVisible(true);
    QToolButton::enterEvent(event);
}

void ToolButton::leaveEvent(QEvent* event)
{
    if (m_pShadow)
        m_pShadow->setDefaultVisible(false);
    QToolButton::leaveEvent(event);
}

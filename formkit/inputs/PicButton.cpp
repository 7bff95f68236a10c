#include <formkit/inputs/PicButton.h>

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

PicButton::PicButton(QWidget* parent) : QPushButton(parent) {}

void PicButton::setPicName(const QString& name)
{
    m_strPicName = name;
    setFixedSize(QPixmap(name).size());
}

QString PicButton::getPicName() const
{
    return m_strPicName;
}

void PicButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_bPressed = true;
    m_nState = 2;
    update();
}

void PicButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_bPressed && rect().contains(event->pos())) {
        m_bPressed = false;
        m_nState = 1;
        update();
        emit clicked(false);
    }
}

void PicButton::enterEvent(QEvent*)
{
    m_nState = 1;
    update();
}

void PicButton::leaveEvent(QEvent*)
{
    m_nState = 0;
    update();
}

void PicButton::paintEvent(QPaintEvent*)
{
    QString name = m_strPicName;
    if (m_nState == 1)
        name += QStringLiteral("_hover");
    else if (m_nState == 2)
        name += QStringLiteral("_pressed");
    const QPixmap pixmap(name);
    if (pixmap.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(rect(), pixmap);
}

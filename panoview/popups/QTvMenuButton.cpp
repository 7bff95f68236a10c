#include "QTvMenuButton.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

QTvMenuButton::QTvMenuButton(QWidget* parent, const QString& toolId, bool fixed)
    : QPushButton(parent), m_strToolId(toolId), m_bFixed(fixed)
{
}

void QTvMenuButton::SetLook(const QString& baseName, const char* suffix)
{
    setObjectName(baseName + QString::fromLatin1(suffix));
    style()->unpolish(this);
    style()->polish(this);
    update();
}

void QTvMenuButton::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    if (text().isEmpty())
        return;
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(rect().adjusted(0, 0, 0, -8), Qt::AlignHCenter | Qt::AlignBottom, text());
}

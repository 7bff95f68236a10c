/*
 * Keeps only the path: setPicture loads the picture once for its size, each paint loads it again,
 * and an unreadable file paints nothing.
 */
#include "PicLable.h"

#include <QPainter>
#include <QPixmap>

void PicLable::setPicture(const QString& path)
{
    m_strPath = path;
    setFixedSize(QPixmap(path).size());
}

void PicLable::paintEvent(QPaintEvent*)
{
    const QPixmap pixmap(m_strPath);
    if (pixmap.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), pixmap);
}

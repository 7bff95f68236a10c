/*
 * Shows one of four state pictures, chosen anew at each paint. setPixmaps refills the list in the
 * order paintEvent indexes it, so the two must change together.
 */
#include "QIconButton.h"

#include <QCursor>
#include <QPainter>

QIconButton::QIconButton(QWidget* parent) : QPushButton(parent)
{
    // Four empty pictures keep the indexes valid before setPixmaps is called.
    for (int i = 0; i < 4; ++i)
        m_pixmaps.append(QPixmap());
}

void QIconButton::setPixmaps(const QString& name, const QDir& dir)
{
    m_strName = dir.filePath(name);
    m_pixmaps.clear();
    for (const char* state : {"_n.png", "_h.png", "_p.png", "_d.png"})
        m_pixmaps.append(QPixmap(m_strName + state));
    update();
}

void QIconButton::paintEvent(QPaintEvent*)
{
    const QPixmap* picture = nullptr;
    // Disabled beats pressed, and pressed beats hover, which is read from the cursor's place at
    // paint time.
    if (!isEnabled() && m_pixmaps.size() >= 4)
        picture = &m_pixmaps[3];
    else if (isDown() && m_pixmaps.size() > 2)
        picture = &m_pixmaps[2];
    else if (m_pixmaps.size() >= 2 && hitButton(mapFromGlobal(QCursor::pos())))
        picture = &m_pixmaps[1];
    else if (!m_pixmaps.isEmpty())
        picture = &m_pixmaps[0];
    if (picture && !picture->isNull())
        QPainter(this).drawPixmap(0, 0, *picture);
}

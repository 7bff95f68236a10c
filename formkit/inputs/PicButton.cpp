/*
 * Draws a button as one of three pictures picked by the mouse: 0 normal, 1 hover, 2 pressed.
 * setPicName loads the normal picture at once because it fixes the button's size; the others wait
 * until they are first painted. The mouse handlers do not call QPushButton's, so clicked is
 * emitted here.
 */
#include <formkit/inputs/PicButton.h>

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>

namespace {

// A picture by name. Pictures built into the program (":/...") never change,
// so they go through Qt's shared picture cache; a file is read afresh at each
// setPicName.
QPixmap LoadPicture(const QString& name)
{
    if (!name.startsWith(QLatin1String(":/")))
        return QPixmap(name);
    QPixmap picture;
    if (!QPixmapCache::find(name, &picture)) {
        picture = QPixmap(name);
        QPixmapCache::insert(name, picture);
    }
    return picture;
}

} // namespace

PicButton::PicButton(QWidget* parent) : QPushButton(parent) {}

void PicButton::setPicName(const QString& name)
{
    m_strPicName = name;
    for (bool& loaded : m_loaded)
        loaded = false;
    m_pictures[0] = LoadPicture(name);
    m_loaded[0] = true;
    setFixedSize(m_pictures[0].size());
}

const QPixmap& PicButton::picture(int state)
{
    if (!m_loaded[state]) {
        QString name = m_strPicName;
        // The suffix goes at the very end: "play" becomes "play_hover", but "play.png" becomes
        // "play.png_hover".
        if (state == 1)
            name += QStringLiteral("_hover");
        else if (state == 2)
            name += QStringLiteral("_pressed");
        m_pictures[state] = LoadPicture(name);
        // Set even when loading failed, so a missing picture is not looked up at each repaint.
        m_loaded[state] = true;
    }
    return m_pictures[state];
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
        // The release was inside the button, so it goes back to hover, not normal.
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
    const QPixmap& pixmap = picture(m_nState);
    if (pixmap.isNull())
        return;
    QPainter painter(this);
    // Stretched to the button, so a hover or pressed picture of another size is scaled to the
    // normal one's.
    painter.drawPixmap(rect(), pixmap);
}

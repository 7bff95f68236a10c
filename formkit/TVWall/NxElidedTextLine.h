#pragma once

// One line of text elided at the right to a width and laid out once: walls
// repaint a thousand window texts a frame, and laying each out again at every
// paint costs more than all the rest of the frame.
#include <QFont>
#include <QRectF>
#include <QStaticText>
#include <QString>

class QPainter;

namespace NXGUI {

class NxElidedTextLine {
public:
    // Draws text in font at that point size (its own size when the size is
    // below 1, which fonts refuse), elided at the right to (int)rect's width,
    // placed in rect by align (horizontal and vertical flags).
    void Draw(QPainter* painter, const QRectF& rect, const QString& text, const QFont& font, int pointSize,
              Qt::Alignment align);

private:
    QString m_strSource;
    QFont m_baseFont;
    int m_iPointSize = 0;
    QFont m_font;
    int m_iWidth = -1;
    QStaticText m_text;
};

} // namespace NXGUI

/*
 * Draws one line of text from a cached layout. The layout is rebuilt only when the text, font,
 * point size or whole-pixel width differs from the last call; position and alignment are worked
 * out at each draw, so moving the line costs no new layout.
 */
#include <formkit/TVWall/NxElidedTextLine.h>

#include <QFontMetrics>
#include <QPainter>

namespace NXGUI {

void NxElidedTextLine::Draw(QPainter* painter, const QRectF& rect, const QString& text, const QFont& font,
                            int pointSize, Qt::Alignment align)
{
    const int width = int(rect.width());
    if (width != m_iWidth || pointSize != m_iPointSize || text != m_strSource || font != m_baseFont) {
        m_iWidth = width;
        m_iPointSize = pointSize;
        m_strSource = text;
        m_baseFont = font;
        m_font = font;
        if (pointSize > 0)
            m_font.setPointSize(pointSize);
        m_text.setTextFormat(Qt::PlainText);
        m_text.setText(QFontMetrics(m_font).elidedText(text, Qt::ElideRight, width));
        m_text.prepare(QTransform(), m_font);
    }
    const QSizeF size = m_text.size();
    qreal x = rect.left();
    if (align & Qt::AlignHCenter)
        x += (rect.width() - size.width()) / 2;
    else if (align & Qt::AlignRight)
        x = rect.right() - size.width();
    qreal y = rect.top();
    if (align & Qt::AlignVCenter)
        y += (rect.height() - size.height()) / 2;
    else if (align & Qt::AlignBottom)
        y = rect.bottom() - size.height();
    // The painter needs the font the text was prepared with; another one would make QStaticText
    // lay it out again.
    painter->setFont(m_font);
    painter->drawStaticText(QPointF(x, y), m_text);
}

} // namespace NXGUI

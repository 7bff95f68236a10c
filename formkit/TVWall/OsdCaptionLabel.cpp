#include <formkit/TVWall/OsdCaptionLabel.h>

#include <QPainter>
#include <QStyle>

namespace NXGUI {

namespace {
// Letters of at least this many pixels get a ring two pixels wide.
constexpr int kWideRingFromPixels = 24;
// Below this grey level (0..255) letters count as dark.
constexpr int kDarkLettersBelow = 64;
} // namespace

OsdCaptionLabel::OsdCaptionLabel(QWidget* parent) : QLabel(parent) {}

void OsdCaptionLabel::SetOutline(const QColor& colour)
{
    if (colour == m_outline)
        return;
    m_outline = colour;
    update();
}

QColor OsdCaptionLabel::OutlineFor(const QColor& letters)
{
    return qGray(letters.rgb()) < kDarkLettersBelow ? QColor(Qt::white) : QColor(Qt::black);
}

void OsdCaptionLabel::paintEvent(QPaintEvent* event)
{
    if (m_outline.isValid() && !text().isEmpty()) {
        // The text drawn in the ring's colour at every offset round its place,
        // then once in its own colour on top; both in the label's font, so a
        // caption drawn in whole pixels gets a ring of whole pixels.
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(m_outline);
        const int width = font().pixelSize() >= kWideRingFromPixels ? 2 : 1;
        const QRect place = contentsRect();
        const int flags = int(QStyle::visualAlignment(layoutDirection(), alignment()));
        for (int dy = -width; dy <= width; ++dy)
            for (int dx = -width; dx <= width; ++dx) {
                if ((dx == 0 && dy == 0) || dx * dx + dy * dy > width * width + 1)
                    continue;
                style()->drawItemText(&painter, place.translated(dx, dy), flags, palette(), true, text(),
                                      QPalette::NoRole);
            }
    }
    QLabel::paintEvent(event);
}

} // namespace NXGUI
